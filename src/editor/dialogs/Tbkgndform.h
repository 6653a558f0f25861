// "Hintergrundbild auswählen": the card's background picture and how it is laid out.
#pragma once

#include "Pictora.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class CardBackgroundChoice;
class ModalSeam;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStatusBar;
class TBMPOpenForm;

// Made once by its caller and shown again and again: the layout checked last stays checked
// when the card's own layout is none of the four.
//
// While shown, the form works on a picture and a name. The picture starts as the card's own,
// borrowed (never freed or changed here); a picture loaded through "Öffnen..." is the form's
// own until the form hands it on at closing or drops it ("Keins", another picture), when it
// is freed at once. See CardBackgroundChoice for the whole contract.
class Tbkgndform : public QDialog {
    Q_OBJECT
public:
    // progPath: the program folder with a closing "/" (bare picture names are looked for
    // there). chooser: the picture chooser "Öffnen..." runs; without one the form makes its own
    // when first needed.
    explicit Tbkgndform(const QString &progPath, QWidget *parent = nullptr, TBMPOpenForm *chooser = nullptr);
    ~Tbkgndform() override;

    // Before showing: checks the layout of current.BkMode (values outside 0..3 leave the
    // buttons as they are), takes its picture (borrowed) and name as the working ones, repaints
    // the preview. modal answers the chooser and the messages while the form is shown.
    void Activate(ModalSeam &modal, const CardBackgroundChoice &current);
    // After closing, however closed: with a working picture, the checked layout, the working
    // picture and name; without one, BkMode -1, no picture and no name. The form keeps nothing.
    void Finish(CardBackgroundChoice &choice);

    // The layout of the checked radio button, 0..3.
    int32_t CheckedLayout() const;
    const DibRecord &WorkingPicture() const { return picture_; }
    QString WorkingName() const { return name_; }
    TBMPOpenForm &Chooser();

    // "Öffnen...": the chooser; on OK the chosen picture is loaded. A picture that cannot be
    // loaded is reported and leaves the working picture and its name as they were.
    void OpenBtnClick();
    // "Keins": no working picture, no name.
    void NoBkGndBtnClick();
    // The working picture fitted into the box (aspect kept), centred, on the workspace colour.
    void PaintPreview(QPainter &painter);

    QPushButton *OpenBtn;
    QPushButton *NoBkGndBtn;
    QPushButton *ZurueckBtn;
    QGroupBox *Einstellungen;
    std::array<QRadioButton *, 4> LayoutButtons; // RadioButton1..RadioButton4, by BkMode
    QScrollArea *PreviewScroll;
    QWidget *PreviewPane;
    QStatusBar *StatusBar;

protected:
    // Shows the hint of the control under the mouse in the status bar.
    bool event(QEvent *event) override;

private:
    // Replaces the working picture; one the form owned is freed unless it is the same.
    void SetWorkingPicture(const DibRecord &picture, bool owned);
    void SetWorkingName(const QString &name);
    ModalSeam &CurrentModal() const;

    QString progPath_;
    TBMPOpenForm *chooser_;
    ModalSeam *modal_ = nullptr;
    DibRecord picture_{};
    bool ownsPicture_ = false;
    QString name_;
    QLabel *nameLabel_;
};

// The background dialog on the card's background: Activate, show through modal, Finish. Every
// way of closing applies the choice. Returns whether the layout, the name or the picture
// differs from what went in; the caller then puts the choice into the document as one step.
bool ChooseBackground(ModalSeam &modal, Tbkgndform &form, CardBackgroundChoice &choice);
