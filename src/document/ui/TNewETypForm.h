// "Visitenkartentyp bearbeiten": edits one card type (margins, size, gaps, counts, name), and
// imports card types from the template files of label sheets ("Importieren...").
#pragma once

#include "document/core/CardFormat.h"

#include <QDialog>

#include <vector>

class DecimalSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TNewETypForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewETypForm(QWidget *parent = nullptr);

    void Fill(const EttFields &fields);
    EttFields Read() const;
    void SetName(const QString &name);

    // "Importieren...": asks for a template file (and whether to take the other template files
    // of its folder too), adds the business-card types found to the catalogue, skipping those
    // it holds already, shows the first one added and reports what was done.
    void ImportBtnClick();
    // Where imported types go: the catalogue the card type chooser holds while it is open,
    // else the catalogue file, which starts from the starter catalogue while it does not exist.
    std::vector<TEttType> *OpenCatalogue = nullptr;
    QString CatalogueFile;
    QString StarterFile;

    QLineEdit *NameED;
    DecimalSpinBox *RLED;
    DecimalSpinBox *ROED;
    DecimalSpinBox *BrED;
    DecimalSpinBox *HoED;
    DecimalSpinBox *AHED;
    DecimalSpinBox *AVED;
    QSpinBox *AnzHED;
    QSpinBox *AnzVED;
    QPushButton *ImportBtn;
};
