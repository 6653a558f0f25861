// "Visitenkartentyp bearbeiten": builds the card type editor and moves values in and out of it.
#include "document/ui/TNewETypForm.h"

#include "document/core/BinaryIO.h"
#include "document/core/LabelTemplates.h"
#include "widgets/DecimalSpinBox.h"
#include "widgets/Modal.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Lengths in mm with two decimals; "," and "." both separate the decimals.
DecimalSpinBox *LengthEdit(const char *name, double max, double value, QWidget *parent)
{
    // Lengths start at 0 and move in half-millimetre steps; the upper limit depends on the field.
    auto *e = new DecimalSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(2);
    e->setRange(0, max);
    e->setSingleStep(0.5);
    e->setValue(value);
    return e;
}

QSpinBox *CountEdit(const char *name, int value, QWidget *parent)
{
    auto *e = new QSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    // Same 1 to 50 range that Count accepts in imported templates.
    e->setRange(1, 50);
    e->setValue(value);
    return e;
}

// A group with two labelled fields side by side.
QGroupBox *PairGroup(const QString &caption, const QString &label1, QWidget *edit1, const QString &label2,
                     QWidget *edit2, QWidget *parent)
{
    auto *group = new QGroupBox(caption, parent);
    auto *form = new QFormLayout(group);
    form->addRow(label1, edit1);
    form->addRow(label2, edit2);
    return group;
}

} // namespace

TNewETypForm::TNewETypForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TNewETypForm"));
    setWindowTitle(QStringLiteral("Visitenkartentyp bearbeiten"));
    setModal(true);

    NameED = new QLineEdit(QStringLiteral("Kein Name"), this);
    NameED->setObjectName(QStringLiteral("NameED"));
    // Limits typing to the characters a card type record can store.
    NameED->setMaxLength(kEttNameMaxChars);
    RLED = LengthEdit("RLED", 3000, 0, this);
    ROED = LengthEdit("ROED", 1000, 0, this);
    BrED = LengthEdit("BrED", 3000, 90, this);
    HoED = LengthEdit("HoED", 1000, 55, this);
    // Despite their names, these two fields hold the gaps between cards, not the pitches; Read
    // returns them as GapH and GapV.
    AHED = LengthEdit("AHED", 3000, 0, this);
    AVED = LengthEdit("AVED", 1000, 0, this);
    AnzHED = CountEdit("AnzHED", 2, this);
    AnzVED = CountEdit("AnzVED", 5, this);

    auto *nameGroup = new QGroupBox(QStringLiteral("Bezeichnung für diesen Visitenkartentyp"), this);
    (new QVBoxLayout(nameGroup))->addWidget(NameED);

    auto *grid = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    left->addWidget(PairGroup(QStringLiteral("Ränder in mm"), QStringLiteral("Links:"), RLED, QStringLiteral("Oben:"), ROED, this));
    left->addWidget(PairGroup(QStringLiteral("Ausmaße in mm"), QStringLiteral("Breite:"), BrED, QStringLiteral("Höhe:"), HoED, this));
    right->addWidget(PairGroup(QStringLiteral("Abstände zwischen den Visitenkarten in mm"), QStringLiteral("Horizontaler:"),
                               AHED, QStringLiteral("Vertikal:"), AVED, this));
    right->addWidget(PairGroup(QStringLiteral("Anzahl der Visitenkarten pro Blatt"), QStringLiteral("Horizontal:"), AnzHED,
                               QStringLiteral("Vertikal:"), AnzVED, this));
    grid->addLayout(left);
    grid->addLayout(right);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("AbbrechenBtn"));
    ImportBtn = buttons->addButton(QStringLiteral("&Importieren..."), QDialogButtonBox::ActionRole);
    ImportBtn->setObjectName(QStringLiteral("ImportBtn"));
    // Without this, Enter in a field could press Import instead of the default OK button.
    ImportBtn->setAutoDefault(false);
    connect(ImportBtn, &QPushButton::clicked, this, &TNewETypForm::ImportBtnClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(nameGroup);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void TNewETypForm::SetName(const QString &name) { NameED->setText(name); }

// QSpinBox clamps values outside its range, so a stored count of 0 shows as 1, and an oversized
// length shows as the field's maximum.
void TNewETypForm::Fill(const EttFields &f)
{
    NameED->setText(f.Name);
    RLED->setValue(f.RL);
    ROED->setValue(f.RO);
    BrED->setValue(f.Br);
    HoED->setValue(f.Ho);
    AHED->setValue(f.GapH);
    AVED->setValue(f.GapV);
    AnzHED->setValue(int(f.AnzH));
    AnzVED->setValue(int(f.AnzV));
}

// Returns the fields as entered; turning gaps into pitches and limiting the name is left to
// EttFromFields.
EttFields TNewETypForm::Read() const
{
    EttFields f;
    f.Name = NameED->text();
    f.RL = RLED->value();
    f.RO = ROED->value();
    f.Br = BrED->value();
    f.Ho = HoED->value();
    f.GapH = AHED->value();
    f.GapV = AVED->value();
    f.AnzH = AnzHED->value();
    f.AnzV = AnzVED->value();
    return f;
}

void TNewETypForm::ImportBtnClick()
{
    const QString caption = QStringLiteral("Vorlagen importieren");
    FileRequest request;
    request.caption = caption;
    request.filter = QStringLiteral("Etikettenvorlagen (*.xml);;Alle Dateien (*)");
    const QString chosen = Modal().openFile(this, request);
    if (chosen.isEmpty()) return;
    QStringList files{chosen};
    const QFileInfo info(chosen);
    if (info.isFile()) {
        // Other readable .xml files beside the chosen one; if the user agrees, the folder replaces
        // the single file, and the import then reads every readable file in it, not just .xml.
        QStringList others = info.dir().entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable);
        others.removeAll(info.fileName());
        if (!others.isEmpty()
            && ShowMessage(this,
                           QStringLiteral("Im Ordner \"%1\" liegen weitere Vorlagendateien. Sollen sie auch importiert werden?")
                               .arg(QDir::toNativeSeparators(info.absolutePath())),
                           caption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   == QMessageBox::Yes)
            files = QStringList{info.absolutePath()};
    }

    std::vector<TEttType> fileCatalogue;
    // When OpenCatalogue is set, it is changed in memory and not saved here; otherwise the
    // catalogue is read from file, changed, and written back.
    std::vector<TEttType> *catalogue = OpenCatalogue;
    if (!catalogue) {
        // Without an own catalogue, the starter file is the base; if the starter also fails to
        // load, the import starts from an empty list, and the result is written to CatalogueFile,
        // never to the starter.
        const bool own = QFileInfo::exists(CatalogueFile);
        if (!LoadEttCatalogue(own ? CatalogueFile : StarterFile, fileCatalogue) && own) {
            // Never written over: a file that is no catalogue stays as it is.
            ShowMessage(this, QStringLiteral("Der Katalog \"%1\" kann nicht gelesen werden.").arg(CatalogueFile),
                        QStringLiteral("Fehler"), QMessageBox::Critical);
            return;
        }
        catalogue = &fileCatalogue;
    }
    // ImportLabelTemplates only appends, so this index is the first new type: with 12 types before
    // and 3 added, index 12 is shown.
    const size_t before = catalogue->size();
    const TemplateImport result = ImportLabelTemplates(files, *catalogue);
    // Nothing is written when nothing was added, so a run with only known types leaves the file
    // untouched.
    if (!OpenCatalogue && result.added > 0) {
        QString error;
        if (!SaveEttCatalogue(CatalogueFile, fileCatalogue, &error)) {
            ShowMessage(this, SaveFailedText(CatalogueFile, error), QStringLiteral("Fehler"), QMessageBox::Critical);
            return;
        }
    }
    // The editor shows the first new type; it is not saved as a type until the dialog's caller
    // takes its values.
    if (result.added > 0) Fill(FieldsFromEtt((*catalogue)[before]));
    QString report = QStringLiteral("Neue Visitenkartentypen: %1\nSchon im Katalog: %2").arg(result.added).arg(result.known);
    if (result.unread > 0) report += QStringLiteral("\nNicht lesbare Dateien: %1").arg(result.unread);
    ShowMessage(this, report, caption, QMessageBox::Information);
}
