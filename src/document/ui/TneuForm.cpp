#include "document/ui/TneuForm.h"

#include "base/ProgramPaths.h"

#include "widgets/Modal.h"
#include "document/core/BinaryIO.h"
#include "document/ui/TNewETypForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Whether the editor, given a type and left as it was, gave back that type: the same name and
// the same lengths to the hundredth of a millimetre the fields show.
bool SameTypeAsShown(const TEttType &type, const TEttType &shown)
{
    auto near = [](double a, double b) { return std::fabs(a - b) < 0.005; };
    return type.Name == shown.Name && type.AnzH == shown.AnzH && type.AnzV == shown.AnzV && near(type.RL, shown.RL)
           && near(type.RO, shown.RO) && near(type.Br, shown.Br) && near(type.Ho, shown.Ho) && near(type.AH, shown.AH)
           && near(type.AV, shown.AV);
}

} // namespace

TneuForm::TneuForm(const QString &catalogueFile, TNewETypForm *editor, TEttType *target, QWidget *parent)
    : QDialog(parent), catalogueFile_(catalogueFile), editor_(editor), target_(target)
{
    setObjectName(QStringLiteral("TneuForm"));
    setWindowTitle(QStringLiteral("Neue Visitenkarte erstellen"));
    setModal(true);

    auto *group = new QGroupBox(QStringLiteral("Visitenkartentyp"), this);
    auto *label = new QLabel(QStringLiteral("Auswahl:"), group);
    TypeCombo = new QComboBox(group);
    TypeCombo->setObjectName(QStringLiteral("ComboBox1"));
    TypeCombo->setMinimumWidth(280);
    label->setBuddy(TypeCombo);
    auto *row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(TypeCombo, 1);

    auto makeButton = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    NeuBtn = makeButton(QStringLiteral("&Neu"), "NeuBtn");
    AendernBtn = makeButton(QStringLiteral("Ä&ndern"), "AendernBtn");
    LoeschenBtn = makeButton(QStringLiteral("&Löschen"), "LoeschenBtn");
    OkBtn = makeButton(QStringLiteral("&OK"), "OkBtn");
    OkBtn->setDefault(true);
    AbbrechenBtn = makeButton(QStringLiteral("&Abbrechen"), "AbbrechenBtn");

    connect(NeuBtn, &QPushButton::clicked, this, &TneuForm::NeuBtnClick);
    connect(AendernBtn, &QPushButton::clicked, this, &TneuForm::AendernBtnClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TneuForm::LoeschenBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &TneuForm::OkBtnClick);
    connect(AbbrechenBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(NeuBtn);
    buttons->addWidget(AendernBtn);
    buttons->addWidget(LoeschenBtn);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(AbbrechenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

void TneuForm::LoadEttTypes()
{
    if (!QFileInfo::exists(catalogueFile_)) {
        // No catalogue of the user's own yet: the starter catalogue, which the next save writes
        // as the user's own. Without it the list stays as it is.
        const QString starter = !StarterFile.isEmpty()
                                    ? StarterFile
                                    : QFileInfo(catalogueFile_).dir().filePath(QLatin1String(kStarterCatalogueName));
        LoadEttCatalogue(starter, ettTypes_);
        unreadableFile_ = false;
        return;
    }
    // A file that is there but is no catalogue (wrong identification) is ignored here and kept
    // aside before the next save writes the list in memory over it.
    unreadableFile_ = !LoadEttCatalogue(catalogueFile_, ettTypes_) && QFileInfo::exists(catalogueFile_);
}

void TneuForm::SaveEttTypes()
{
    // Another running program writes the data folder: the list changes only in memory.
    if (DataFilesReadOnly()) return;
    if (unreadableFile_) {
        if (SetAsideDamagedFile(catalogueFile_).isEmpty()) return; // never write over it
        unreadableFile_ = false;
    }
    QString error;
    if (!SaveEttCatalogue(catalogueFile_, ettTypes_, &error))
        ShowMessage(this, SaveFailedText(catalogueFile_, error), QStringLiteral("Fehler"), QMessageBox::Critical);
}

void TneuForm::FreeEttTypes() { std::vector<TEttType>().swap(ettTypes_); }

void TneuForm::UpdateEttTypes()
{
    TypeCombo->clear();
    for (const TEttType &t : ettTypes_) TypeCombo->addItem(t.Name);
    if (TypeCombo->currentIndex() < 0 && TypeCombo->count() > 0) TypeCombo->setCurrentIndex(0);
}

void TneuForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from its minimised state is shown again spontaneously: the catalogue
    // in memory holds what was changed since the dialog opened and must stay.
    if (event->spontaneous()) return;
    LoadEttTypes();
    UpdateEttTypes();
    if (TypeCombo->count() > 0) TypeCombo->setCurrentIndex(0);
}

void TneuForm::NeuBtnClick()
{
    editor_->SetName(QStringLiteral("Kein Name") + QString::number(ettTypes_.size()));
    const size_t before = ettTypes_.size();
    const int answer = EditWithImports();
    // Types imported meanwhile are in the list; the one the editor shows is not added twice.
    int shown = -1;
    if (answer == QDialog::Accepted) {
        const TEttType made = EttFromFields(editor_->Read());
        for (size_t i = before; i < ettTypes_.size() && shown < 0; ++i)
            if (SameTypeAsShown(ettTypes_[i], made)) shown = int(i);
        if (shown < 0) {
            ettTypes_.push_back(made);
            shown = int(ettTypes_.size()) - 1;
        }
    }
    if (answer != QDialog::Accepted && ettTypes_.size() == before) return;
    UpdateEttTypes();
    TypeCombo->setCurrentIndex(shown >= 0 ? shown : int(before));
}

int TneuForm::EditWithImports()
{
    editor_->OpenCatalogue = &ettTypes_;
    const int answer = Modal().execForm(editor_);
    editor_->OpenCatalogue = nullptr;
    return answer;
}

void TneuForm::AendernBtnClick()
{
    const int index = TypeCombo->currentIndex();
    if (index < 0 || index >= int(ettTypes_.size())) return;
    editor_->Fill(FieldsFromEtt(ettTypes_[size_t(index)]));
    const size_t before = ettTypes_.size();
    const int answer = EditWithImports();
    if (answer != QDialog::Accepted && ettTypes_.size() == before) return;
    if (answer == QDialog::Accepted) ettTypes_[size_t(index)] = EttFromFields(editor_->Read());
    UpdateEttTypes();
    TypeCombo->setCurrentIndex(index);
}

void TneuForm::LoeschenBtnClick()
{
    const int index = TypeCombo->currentIndex();
    if (index < 0 || index >= int(ettTypes_.size())) return;
    if (ShowMessage(this, QStringLiteral("Hiermit löschen Sie den Visitenkartentyp unwiederrufbar."),
                    QStringLiteral("Hinweis"), QMessageBox::Critical, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    ettTypes_.erase(ettTypes_.begin() + index);
    if (ettTypes_.empty()) FreeEttTypes();
    UpdateEttTypes();
}

void TneuForm::OkBtnClick()
{
    const int index = TypeCombo->currentIndex();
    if (index < 0 || index >= int(ettTypes_.size())) {
        ShowMessage(this, QStringLiteral("Sie haben keinen Visitenkartentyp ausgewählt."), QStringLiteral("Fehler"),
                    QMessageBox::Critical);
        return;
    }
    TEttType chosen = ettTypes_[size_t(index)];
    chosen.Name = LimitEttName(chosen.Name);
    *target_ = chosen;
    accept();
}

void TneuForm::done(int result)
{
    // Whichever way the dialog closes, the catalogue as edited is kept.
    SaveEttTypes();
    FreeEttTypes();
    QDialog::done(result);
}
