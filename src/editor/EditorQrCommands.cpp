// The Editor tab's commands for QR codes: the panel's content, level and quiet zone, each one
// step of the card's history, and the panel's note on a code that cannot be made.
#include "editor/EditorTab.h"

#include "document/core/ObjectKinds.h"
#include "editor/PropertyPanel.h"
#include "editor/core/CardHistory.h"
#include "render/core/QrCode.h"

void EditorTab::CheckAllPanelOptions()
{
    const Tobs *selected = Selected();
    Panel->CheckAllPanelOptions(selected);
    if (!selected || selected->Kind != KindQrCode) return;
    // The code as the card shows it: for the current address, when there is one.
    AddressFields storage;
    const AddressFields *address = context_.currentAddress ? context_.currentAddress(storage) : nullptr;
    const QString text = QrTextFor(selected->Data, address);
    QString message;
    if (text.isEmpty())
        message = QStringLiteral("Der QR-Code hat keinen Inhalt.");
    else if (!EncodeQr(text, selected->Shape))
        message = QStringLiteral("Der Inhalt ist zu lang für einen QR-Code. Kürzen Sie ihn oder wählen Sie eine "
                                 "niedrigere Fehlerkorrektur.");
    Panel->SetQrMessage(message);
}

void EditorTab::SetQrContent(const QString &content)
{
    const Tobs *o = Selected();
    if (!o || o->Kind != KindQrCode) return;
    ChangeSelected(QStringLiteral("QR-Code-Inhalt ändern"), [&content](CardObject &f) { f.Data = content; },
                   MergeQrContent);
}

void EditorTab::SetQrLevel(int level)
{
    const Tobs *o = Selected();
    if (!o || o->Kind != KindQrCode || level < 0 || level >= kQrLevelCount) return;
    ChangeSelected(QStringLiteral("Fehlerkorrektur ändern"), [level](CardObject &f) { f.Shape = level; });
}

void EditorTab::SetQrQuietZone(bool quietZone)
{
    const Tobs *o = Selected();
    if (!o || o->Kind != KindQrCode) return;
    ChangeSelected(QStringLiteral("Ruhezone ändern"), [quietZone](CardObject &f) { f.FillMode = quietZone ? 0 : 1; });
}
