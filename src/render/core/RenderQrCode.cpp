// QR code objects: square codes of the content filled for the current address, as one vector
// path on printers and PDF files and with whole-pixel modules everywhere else.
#include "render/core/Colors.h"
#include "render/core/QrCode.h"
#include "render/core/RenderParts.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Printers and PDF files take the modules as vectors of their exact size; a pixel device gets
// modules of whole pixels so that no edge is smeared.
bool DrawsVectors(QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    if (device && device->devType() == QInternal::Printer) return true;
    const QPaintEngine *engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;
}

// Module (x, y) of the code as drawn, for a code turned by quarter turns clockwise.
bool DarkTurned(const QrMatrix &m, int x, int y, int turns)
{
    const int last = m.width - 1;
    switch (turns) {
    case 1: return m.Dark(y, last - x);
    case 2: return m.Dark(last - x, last - y);
    case 3: return m.Dark(last - y, x);
    default: return m.Dark(x, y);
    }
}

// Where a code has nothing to show (no content, or more than the largest code holds): a grey
// square crossed in red, so the card never carries a code that says less than it should.
void DrawQrPlaceholder(QPainter &painter, const QRect &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(box, QColor(0xE0, 0xE0, 0xE0));
    QPen pen(QColor(0xD0, 0x00, 0x00));
    pen.setWidth(std::clamp(box.width() / 25, 1, 64));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
    painter.restore();
}

// Every horizontal run of dark modules of the turned code: row, first column, column after it.
template <class Visit>
void ForEachDarkRun(const QrMatrix &code, int turns, Visit visit)
{
    for (int row = 0; row < code.width; ++row) {
        for (int col = 0; col < code.width;) {
            if (!DarkTurned(code, col, row, turns)) {
                ++col;
                continue;
            }
            int end = col + 1;
            while (end < code.width && DarkTurned(code, end, row, turns)) ++end;
            visit(row, col, end);
            col = end;
        }
    }
}

} // namespace

void PaintQrCode(QPainter &painter, const QRect &box, const QString &text, int32_t level, bool quietZone,
                 const QColor &dark, int turns)
{
    const std::optional<QrMatrix> code = EncodeQr(text, level);
    if (!code) {
        DrawQrPlaceholder(painter, box);
        return;
    }
    const int quiet = quietZone ? kQrQuietModules : 0;
    const int modules = code->width + 2 * quiet;
    turns = ((turns % 4) + 4) % 4;
    painter.save();
    painter.setPen(Qt::NoPen);
    if (DrawsVectors(painter)) {
        const double module = double(box.width()) / modules;
        painter.fillRect(QRectF(box), Qt::white);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        ForEachDarkRun(*code, turns, [&](int row, int col, int end) {
            path.addRect(QRectF(box.x() + (quiet + col) * module, box.y() + (quiet + row) * module, (end - col) * module,
                                module));
        });
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(path, dark);
    } else {
        // Whole pixels per module, the code centred in its square.
        const int module = std::max(1, box.width() / modules);
        const int left = box.x() + (box.width() - module * modules) / 2;
        const int top = box.y() + (box.height() - module * modules) / 2;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(QRect(left, top, module * modules, module * modules), Qt::white);
        ForEachDarkRun(*code, turns, [&](int row, int col, int end) {
            painter.fillRect(QRect(left + (quiet + col) * module, top + (quiet + row) * module, (end - col) * module, module),
                             dark);
        });
    }
    painter.restore();
}

void DrawQrCode(RenderPass &pass, const Tobs &obj)
{
    const int64_t side = std::min(pass.Pixels(obj.x2), pass.Pixels(obj.y2));
    if (side <= 0) return;
    const int x = BoundedPixels(int64_t(pass.Pixels(obj.x1)) - pass.xOff);
    const int y = BoundedPixels(int64_t(pass.Pixels(obj.y1)) - pass.yOff);
    const QRect box(x, y, BoundedPixels(side), BoundedPixels(side));
    if (!pass.Shows(box, 1)) return;
    PaintQrCode(pass.painter, box, QrTextFor(obj.Data, pass.context.address), obj.Shape, obj.FillMode == 0,
                ColorFromRef(obj.Color), obj.Rotation);
}
