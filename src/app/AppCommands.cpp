// Commands of the main window that replace the document or change its format.
#include "app/TSDIAppForm.h"

#include "widgets/Modal.h"
#include "app/TAboutBox.h"
#include "editor/core/CardHistory.h"
#include "document/ui/TNewETypForm.h"
#include "document/ui/TneuForm.h"

#include <utility>

bool TSDIAppForm::AskSaveFirst(const QString &caption)
{
    const auto answer = ShowMessage(this, QStringLiteral("Wollen Sie vorher speichern?"), caption, QMessageBox::Question,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) return SaveItemClick();
    return answer == QMessageBox::No;
}

bool TSDIAppForm::MayReplaceDocument(const QString &caption)
{
    const bool empty = std::as_const(doc).Face(CardSide::Front).IsEmpty() && std::as_const(doc).Face(CardSide::Back).IsEmpty();
    return empty || AskSaveFirst(caption);
}

void TSDIAppForm::NewItemClick()
{
    // Before the start-up chooser has run once there is nothing to save.
    if (StartDone && !AskSaveFirst(QStringLiteral("Neue Visitenkarte"))) return;
    if (Modal().execForm(neuForm) != QDialog::Accepted) return;
    clearall();
    UpdateFormatDescription();
    SizePasteboard();
    RepaintEditor();
    RepaintPreview();
    CenterView();
}

void TSDIAppForm::FormatItemClick()
{
    NewETypForm->Fill(FieldsFromEtt(doc.EttType));
    if (Modal().execForm(NewETypForm) != QDialog::Accepted) return;
    history_->SetFormat(EttFromFields(NewETypForm->Read()), QStringLiteral("Kartenformat ändern"));
    UpdateFormatDescription();
    // Objects keep their card-unit coordinates: they stay put relative to the pasteboard.
    SizePasteboard();
    RepaintEditor();
    RepaintPreview();
}

void TSDIAppForm::AboutItemClick() { Modal().execForm(AboutBox); }
