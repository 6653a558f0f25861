// The main window's part in crash recovery and in sharing the data folder: the lock taken at
// start, the recovery copy kept while the program runs, and what the next start offers.
#include "app/TSDIAppForm.h"

#include "address/core/RecoveryCopy.h"
#include "address/ui/AddressTab.h"
#include "app/RecoveryKeeper.h"
#include "base/DataFolderLock.h"
#include "base/ProgramPaths.h"
#include "document/core/BinaryIO.h"
#include "document/core/CardFile.h"
#include "editor/EditorTab.h"
#include "editor/core/CardHistory.h"
#include "widgets/Modal.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTabWidget>

namespace {

QString WithoutClosingSlash(QString folder)
{
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
}

// "die ungespeicherte Karte „karte.vis“ und noch nicht gespeicherte Adressänderungen"
QString WhatTheCopyHolds(const RecoveryCopy &copy)
{
    QStringList parts;
    if (copy.Card) {
        parts << (copy.CardFileName.isEmpty()
                      ? QStringLiteral("die ungespeicherte Karte")
                      : QStringLiteral("die ungespeicherte Karte „%1“").arg(FileNamePart(copy.CardFileName)));
    }
    if (copy.Addresses) parts << QStringLiteral("noch nicht gespeicherte Adressänderungen");
    return parts.join(QStringLiteral(" und "));
}

} // namespace

bool TSDIAppForm::DataFilesShared() const { return dataLock_ && dataLock_->HeldElsewhere(); }

void TSDIAppForm::TakeDataFolder()
{
    dataLock_ = std::make_unique<DataFolderLock>(DataFolder(ProgPath));
    SetDataFilesReadOnly(dataLock_->HeldElsewhere());
}

void TSDIAppForm::StartRecovery()
{
    // Only the program that writes the data folder keeps a copy there.
    if (!dataLock_->Held()) return;
    recovery_ = std::make_unique<RecoveryKeeper>(DataFolder(ProgPath), [this] { return UnsavedWork(); });
    // A copy left behind stays as it is until the start-up has asked about it.
    if (QFileInfo::exists(recovery_->FilePath())) recovery_->Hold();
    connect(AddressPage, &AddressTab::editsChanged, recovery_.get(), &RecoveryKeeper::Changed);
    // Another address becoming current stores the typing back: the copy may shrink.
    connect(AddressPage, &AddressTab::addressChanged, recovery_.get(), &RecoveryKeeper::Changed);
}

RecoveryCopy TSDIAppForm::UnsavedWork() const
{
    RecoveryCopy copy;
    copy.CardFileName = doc.CurFileName;
    if (cardUnsaved_) copy.Card = EncodeCard(doc);
    copy.Addresses = AddressPage->PendingEdits();
    return copy;
}

void TSDIAppForm::CardChanged()
{
    cardUnsaved_ = true;
    if (recovery_) recovery_->Changed();
}

void TSDIAppForm::CardSettled()
{
    cardUnsaved_ = false;
    if (recovery_) recovery_->UpdateNow();
}

bool TSDIAppForm::ShowStartNotes()
{
    if (startNotesShown_) return false;
    startNotesShown_ = true;
    const QString folder = WithoutClosingSlash(DataFolder(ProgPath));
    if (DataFilesShared()) {
        ShowMessage(this,
                    QStringLiteral("Kartensetzer läuft bereits mit den Datendateien in „%1“.\n\n"
                                   "Dieses Fenster liest Adressen, Kartentypen und Kalibrierung nur: Änderungen daran "
                                   "werden hier nicht gespeichert, damit nichts überschrieben wird, was das andere "
                                   "Fenster speichert. Karten speichern Sie wie gewohnt.")
                        .arg(folder),
                    QStringLiteral("Kartensetzer läuft bereits"), QMessageBox::Warning);
        return false;
    }
    if (!recovery_) return false;
    RecoveryCopy copy;
    const RecoveryRead read = ReadRecoveryFile(folder, copy);
    if (read == RecoveryRead::Damaged) {
        // Kept aside for whoever wants to look at it; the next copy starts afresh.
        SetAsideDamagedFile(RecoveryFilePath(folder));
    }
    if (read != RecoveryRead::Ok || copy.Empty()) {
        recovery_->Resume();
        recovery_->UpdateNow();
        return false;
    }
    const QLocale german(QLocale::German);
    const QDateTime written = copy.Written.toLocalTime();
    MessageRequest question;
    question.text = QStringLiteral("Kartensetzer wurde nicht ordnungsgemäß beendet.\n\n"
                                   "Die Sicherungskopie vom %1 um %2 Uhr enthält %3. Wollen Sie sie wiederherstellen "
                                   "oder verwerfen?")
                        .arg(german.toString(written, QStringLiteral("dd.MM.yyyy")),
                             german.toString(written, QStringLiteral("HH:mm:ss")), WhatTheCopyHolds(copy));
    question.caption = QStringLiteral("Wiederherstellung");
    question.icon = QMessageBox::Question;
    question.buttons = QMessageBox::Yes | QMessageBox::Discard;
    question.defaultButton = QMessageBox::Yes;
    question.buttonTexts = {{QMessageBox::Yes, QStringLiteral("Wiederherstellen")},
                            {QMessageBox::Discard, QStringLiteral("Verwerfen")}};
    const bool restore = ShowMessage(this, question) == QMessageBox::Yes;
    recovery_->Resume();
    if (!restore) {
        recovery_->UpdateNow(); // nothing unsaved now: the copy goes
        return false;
    }
    return RestoreCopy(copy);
}

bool TSDIAppForm::RestoreCopy(const RecoveryCopy &copy)
{
    bool restored = false;
    CardFileContent content;
    if (copy.Card && DecodeCard(*copy.Card, content) == CardReadStatus::Ok) {
        history_->Clear();
        ApplyCard(doc, content);
        EditorPage->DocumentReplaced();
        // The pictures are looked for as when the card's own file is opened; a card never saved
        // looks for them in the program folder.
        const QString cardFile = copy.CardFileName.isEmpty() ? ProgPath + QStringLiteral("NONAME01.vis")
                                                             : copy.CardFileName;
        for (const QString &message : LoadCardPictures(doc, cardFile, ProgPath))
            ShowMessage(this, message, QString(), QMessageBox::Critical);
        doc.CurFileName = copy.CardFileName;
        ShowReadCard();
        Tabs->setCurrentWidget(EditorPage);
        cardUnsaved_ = true; // still unsaved: the copy stays until it is saved
        restored = true;
    }
    if (copy.Addresses) restored = AddressPage->RestorePendingEdits(*copy.Addresses) || restored;
    recovery_->UpdateNow();
    return restored && copy.Card;
}
