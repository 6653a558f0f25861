// "Neue Visitenkarte erstellen": the card type chooser with the catalogue "Derizev.dat".
// The catalogue is in memory only while the dialog is shown: loaded on show, saved and
// released whenever the dialog closes, so additions, changes and deletions are kept even
// when the dialog is cancelled. While the program folder has no catalogue of its own, the
// starter catalogue beside it (made at build time from real sheet products) is offered.
#pragma once

#include "document/core/CardFormat.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QPushButton;
class TNewETypForm;

// The starter catalogue's file name in the program folder.
inline constexpr char kStarterCatalogueName[] = "Derizev.start.dat";

class TneuForm : public QDialog {
    Q_OBJECT
public:
    // catalogueFile: "Derizev.dat" in the program folder; editor: the card type editor;
    // target: receives the chosen type on OK.
    TneuForm(const QString &catalogueFile, TNewETypForm *editor, TEttType *target, QWidget *parent = nullptr);

    void LoadEttTypes();
    // Writes the catalogue as edited; a failure is reported and the file stays as it was.
    void SaveEttTypes();
    void FreeEttTypes();
    void UpdateEttTypes();

    void NeuBtnClick();
    void AendernBtnClick();
    void LoeschenBtnClick();
    void OkBtnClick();

    const std::vector<TEttType> &EttTypes() const { return ettTypes_; }
    // The starter catalogue read while the user has none; by default the one beside the
    // catalogue file (an installed program keeps the user's catalogue elsewhere).
    QString StarterFile;

    QComboBox *TypeCombo;
    QPushButton *NeuBtn;
    QPushButton *AendernBtn;
    QPushButton *LoeschenBtn;
    QPushButton *OkBtn;
    QPushButton *AbbrechenBtn;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Shows the card type editor with this catalogue as the one its imports go to.
    int EditWithImports();

    QString catalogueFile_;
    TNewETypForm *editor_;
    TEttType *target_;
    std::vector<TEttType> ettTypes_;
    bool unreadableFile_ = false; // the catalogue file exists but could not be read
};
