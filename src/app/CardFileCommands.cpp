// The card file commands of the main window: "&Speichern", "Speichern &unter...", "Ö&ffnen...".
#include "app/TSDIAppForm.h"

#include "widgets/Modal.h"
#include "document/core/BinaryIO.h"
#include "document/core/CardFile.h"
#include "editor/EditorTab.h"
#include "editor/core/CardHistory.h"

#include <QFileInfo>

namespace {

const QString kCardFilter = QStringLiteral("Visitenkarten (*.vis)");
const QString kCardSuffix = QStringLiteral("vis");

FileRequest CardFileRequest(const QString &directory)
{
    FileRequest r;
    r.directory = directory;
    r.filter = kCardFilter;
    r.defaultSuffix = kCardSuffix;
    r.filterIndex = 1;
    return r;
}

} // namespace

bool TSDIAppForm::Saveit(const QString &fileName)
{
    // Whole or nothing: a save that fails leaves the previous file as it was.
    if (!WriteWholeFile(fileName, EncodeCard(doc))) {
        ShowMessage(this, QStringLiteral("Beim Erstellen der Datei ist ein Fehler aufgetreten!"),
                    QStringLiteral("Fehler: Datei konnte nicht erstellt werden"), QMessageBox::Information);
        return false;
    }
    doc.CurFileName = fileName;
    UpdateCaption();
    CardSettled();
    return true;
}

bool TSDIAppForm::SaveItemClick()
{
    if (doc.CurFileName.isEmpty()) return SaveAsItemClick();
    return Saveit(doc.CurFileName);
}

bool TSDIAppForm::SaveAsItemClick()
{
    FileRequest request = CardFileRequest(doc.CurFileName.isEmpty() ? ProgPath : doc.CurFileName);
    request.finalName = [](const QString &chosen, int) {
        return QFileInfo(chosen).suffix().isEmpty() ? chosen + QLatin1Char('.') + kCardSuffix : chosen;
    };
    const QString name = Modal().saveFile(this, request); // an existing file was confirmed in the dialog
    if (name.isEmpty()) return false;
    return Saveit(name);
}

void TSDIAppForm::OpenItemClick()
{
    FileRequest request = CardFileRequest(ProgPath);
    const QString name = Modal().openFile(this, request);
    if (!name.isEmpty()) OpenItNow(name);
}

void TSDIAppForm::OpenItNow(const QString &fileName)
{
    if (!MayReplaceDocument(QStringLiteral("Visitenkarte öffnen"))) return;
    // The whole file is read and checked before anything of the open card changes.
    CardFileContent content;
    switch (ReadCardFile(fileName, content)) {
    case CardReadStatus::Ok:
        break;
    case CardReadStatus::CannotOpen:
        ShowMessage(this, QStringLiteral("Beim Öffnen der Datei ist ein Fehler aufgetreten!"),
                    QStringLiteral("Fehler: Datei konnte nicht geöffnet werden"), QMessageBox::Information);
        return;
    case CardReadStatus::NotACardFile:
        ShowMessage(this, QStringLiteral("Die Datei ist keine gültige Visitenkarten-Datei!"),
                    QStringLiteral("Fehler: Falsches Dateiformat"), QMessageBox::Critical);
        return;
    case CardReadStatus::Damaged:
        ShowMessage(this, QStringLiteral("Die Datei ist beschädigt und kann nicht geöffnet werden."),
                    QStringLiteral("Fehler: Datei beschädigt"), QMessageBox::Critical);
        return;
    }
    history_->Clear();
    ApplyCard(doc, content);
    EditorPage->DocumentReplaced();
    UpdateCaption(); // NONAME01 while the pictures load, as after clearall
    for (const QString &message : LoadCardPictures(doc, fileName, ProgPath))
        ShowMessage(this, message, QString(), QMessageBox::Critical);
    doc.CurFileName = fileName;
    CardSettled();
    ShowReadCard();
}

void TSDIAppForm::ShowReadCard()
{
    UpdateCaption();
    UpdateFormatDescription();
    // The pasteboard keeps the size stored in the file; it is not recomputed from the format.
    EditorPage->SizeSurface();
    RepaintEditor();
    RepaintPreview();
    CenterView();
}
