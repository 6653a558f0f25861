// Painting the editor surface: the pasteboard in the work-space colour, the card in white in
// its middle third, then the card's background and objects through the card renderer.
#include "app/TSDIAppForm.h"

#include "address/ui/AddressTab.h"
#include "document/core/Mapping.h"
#include "render/core/CardRenderer.h"

#include <QPainter>
#include <QTimer>

const AddressFields *TSDIAppForm::CurrentAddress(AddressFields &storage) const
{
    return AddressPage && AddressPage->CurrentFields(storage) ? &storage : nullptr;
}

void TSDIAppForm::PaintBox1Paint(QPainter &painter, const QRect &dirty)
{
    if (doc.Painting) return;
    if (centerPending_) QTimer::singleShot(0, this, [this] { CenterView(); });
    const QSize size = doc.PasteboardPixels();
    painter.fillRect(dirty, QColor(0x80, 0x80, 0x80));
    const QRect card(size.width() / 3, size.height() / 3, size.width() / 3, size.height() / 3);
    painter.fillRect(card.translated(4, 4), QColor(0x40, 0x40, 0x40)); // drop shadow
    painter.fillRect(card, Qt::white);
    DrawMode = 0;
    AddressFields fields;
    RenderContext context;
    context.address = CurrentAddress(fields);
    context.screenDpi = ScreenDpi;
    context.fontDialogPpi = ScreenDpi;
    DrawVCart(doc, painter, size.width(), size.height(), 0, 0, doc.Zoom / doc.ScreenDiv, true, context);
}
