// The property panel PageControl3 at the right of the Editor tab: the sheets "Figur", "Text",
// "Bild", "QR-Code" and "Allgemein", which follow the selected object. The panel only shows values and
// reports what the user chose; the tab applies it to the card.
#pragma once

#include "document/core/ObjectKinds.h"

#include <QTabWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class PropertyPanel : public QTabWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(QWidget *parent = nullptr);

    // Shows the sheets that fit the object and its values (null: no selection, no sheets).
    // Setting the controls never reports a user choice.
    void CheckAllPanelOptions(const Tobs *selected);
    // The "QR-Code" sheet's note on the selected code (empty: the code is fine).
    void SetQrMessage(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    void shapeChosen(int shape);
    void fillModeChosen(int fillMode);
    void lineWidthChosen(int width);
    void alignChosen(int align);
    void keepAspectChosen(bool keep);
    // "QR-Code": the content (typed or from a preset), the level, the quiet zone.
    void qrContentChosen(const QString &content);
    void qrLevelChosen(int level);
    void qrQuietZoneChosen(bool quietZone);
    // The panel's buttons: the fill or outline colour, the text, its font and effects, the
    // transparency, a quarter turn, delete, to front and to back.
    void colorRequested(bool outline);
    void textRequested();
    void fontRequested();
    void effectsRequested();
    void transparencyRequested();
    void rotateRequested(bool left);
    void deleteRequested();
    void toFrontRequested();
    void toBackRequested();

private:
    // One row per object kind: where its sheet is kept, how it is built and how it shows an
    // object's values.
    struct KindSheet {
        TobsKind Kind;
        QWidget *PropertyPanel::*Sheet;
        QWidget *(PropertyPanel::*Build)();
        void (PropertyPanel::*Show)(const Tobs &);
    };
    static constexpr std::array<KindSheet, kObjectKindCount> KindSheets();
    void ShowFigure(const Tobs &figure);
    void ShowText(const Tobs &text);
    void ShowImage(const Tobs &image);
    void ShowQrCode(const Tobs &code);

    QWidget *BuildFigureSheet();
    QWidget *BuildTextSheet();
    QWidget *BuildImageSheet();
    QWidget *BuildQrCodeSheet();
    QWidget *BuildGeneralSheet();

    // The sheets and their controls (tests find them by these object names).
    QWidget *FigurSheet;
    QWidget *TextSheet;
    QWidget *BildSheet;
    QWidget *QrCodeSheet;
    QWidget *AllgemeinSheet;
    // "Figur".
    std::array<QRadioButton *, 10> ShapeButtons{}; // RadioButton1 .. RadioButton10
    QPushButton *ColorBtn;
    QPushButton *UColorBtn;
    QRadioButton *FilledCheck;
    QRadioButton *BorderCheck;
    QRadioButton *FilledBorderCheck;
    QSpinBox *LinieEd;
    // "Text".
    QPushButton *EnterTextBtn;
    QPushButton *TextColorBtn;
    QPushButton *FontBtn;
    QPushButton *TextFXBtn;
    QRadioButton *Leftalign;
    QRadioButton *CenterAlign;
    QRadioButton *RightAlign;
    QPushButton *TextRotLeftBtn;  // BitBtn2
    QPushButton *TextRotRightBtn; // BitBtn1
    // "Bild".
    QCheckBox *SVerhCheck;
    QPushButton *RotLeftBtn;
    QPushButton *RotRightBtn;
    QPushButton *TranspBtn;
    // "QR-Code".
    QComboBox *QrVorlageBox;
    QPlainTextEdit *QrInhaltEd;
    QComboBox *QrStufeBox;
    QPushButton *QrFarbeBtn;
    QCheckBox *QrRuhezoneCheck;
    QPushButton *QrRotLeftBtn;
    QPushButton *QrRotRightBtn;
    QLabel *QrMeldung;
    // "Allgemein".
    QPushButton *DeleteBtn;
    QPushButton *FrontBtn;
    QPushButton *BackBtn;
    // Shown instead of the sheets while nothing is selected.
    QLabel *NoSelectionHint;
    QButtonGroup *shapeGroup_;
    QButtonGroup *fillGroup_;
    QButtonGroup *alignGroup_;
};
