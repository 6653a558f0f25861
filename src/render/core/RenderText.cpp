// Texts: word-wrapped blocks and rotated single lines, with shadow and outline.
#include "document/core/Mapping.h"
#include "render/core/Colors.h"
#include "render/core/RenderOutline.h"
#include "render/core/RenderParts.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The character height in target pixels: the font size in points as the screen shows it,
// taken to the target's scale.
int CharacterHeight(const RenderPass &pass, const Tobs &obj)
{
    const long double dpi = pass.context.screenDpi > 0 ? pass.context.screenDpi : 96;
    const long double ppi = pass.context.fontDialogPpi;
    const int32_t h = TruncToInt32(static_cast<long double>(pass.scale) * (20000.0L / dpi) * obj.FontSize * ppi / dpi);
    return std::max(1, h); // a zero height would mean "any size" to the font system
}

QFont TextFont(const RenderPass &pass, const Tobs &obj)
{
    QFont font(obj.FontName);
    font.setPixelSize(CharacterHeight(pass, obj));
    font.setWeight((obj.FontStyle & FontBold) ? QFont::Bold : QFont::Normal);
    font.setItalic(obj.FontStyle & FontItalic);
    font.setUnderline(obj.FontStyle & FontUnderline);
    font.setStrikeOut(obj.FontStyle & FontStrikeOut);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// The text as drawn: a rotated text is one line, each line break becoming a blank; then the
// placeholders of the current address, when there is one.
QString TextToDraw(const RenderPass &pass, const Tobs &obj)
{
    QString text = obj.Data;
    if (obj.Rotation != 0) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    if (pass.context.address) text = GetRepStr(text, *pass.context.address);
    return text;
}

// Line breaks of a word-wrapped text: a carriage return (alone or before a line feed).
QString WithLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int AlignmentFlags(int32_t align)
{
    const int horizontal = align == 1 ? Qt::AlignHCenter : (align == 2 ? Qt::AlignRight : Qt::AlignLeft);
    return Qt::TextWordWrap | Qt::AlignTop | horizontal;
}

struct TextEffects {
    long double sdx; // shadow offsets in target pixels (not yet truncated)
    long double sdy;
    int g;           // outline radius in target pixels
};

TextEffects Effects(const RenderPass &pass, const Tobs &obj)
{
    const long double scale = pass.scale;
    const CardMapping &mapping = pass.context.mapping;
    TextEffects fx;
    fx.sdx = scale * obj.ShadowDX * 2000.0L / mapping.mmPerInchX;
    fx.sdy = scale * obj.ShadowDY * 2000.0L / mapping.mmPerInchY;
    fx.g = std::max(1, int(TruncToInt32(scale * 4000.0L / mapping.mmPerInchX)));
    return fx;
}

// Everything a text written from (0, 0) on its baseline and turned by quarter turns can cover.
QRect RotatedTextBounds(const QFont &font, const QString &text, int rotation)
{
    const QFontMetrics metrics(font);
    const int margin = metrics.height() / 2 + 2; // overhangs of italic and accented glyphs
    const QRect line = metrics.boundingRect(text).adjusted(-margin, -margin, margin, margin);
    return QTransform().rotate(90.0 * rotation).mapRect(line);
}

} // namespace

void DrawTextObject(RenderPass &pass, const Tobs &obj)
{
    QPainter &painter = pass.painter;
    const QFont previousFont = painter.font();
    const QPen previousPen = painter.pen();
    painter.setFont(TextFont(pass, obj));
    const QString text = TextToDraw(pass, obj);
    const TextEffects fx = Effects(pass, obj);
    const QColor textColor = ColorFromRef(obj.Color);
    const QColor shadowColor = ColorFromRef(uint32_t(obj.FillMode));
    const QColor outlineColor = ColorFromRef(obj.Color2);
    const int64_t x = pass.Pixels(obj.x1);
    const int64_t y = pass.Pixels(obj.y1);
    const int64_t wd = pass.Pixels(obj.x2);
    const int64_t ht = pass.Pixels(obj.y2);
    const int g = fx.g;

    if (obj.Rotation == 0) {
        // A word-wrapped block starts at its rectangle's top and runs down as far as its lines
        // go; left-aligned lines start at its left edge, right-aligned ones end at its right.
        // Beyond those edges (and the effects' and glyphs' overhang) nothing of it shows.
        if (pass.visible && wd > 0 && ht > 0) {
            const QRect rect(BoundedPixels(x - pass.xOff), BoundedPixels(y - pass.yOff), BoundedPixels(wd),
                             BoundedPixels(ht));
            const int overhang = painter.font().pixelSize() + 2 * g + 2
                                 + int(std::min<long double>(kFarPixels, std::abs(fx.sdx) + std::abs(fx.sdy)));
            const QRect &v = *pass.visible;
            const int align = obj.Align;
            if (v.bottom() < rect.top() - overhang || (align != 1 && align != 2 && v.right() < rect.left() - overhang)
                || (align == 2 && v.left() > rect.right() + overhang)) {
                painter.setPen(previousPen);
                painter.setFont(previousFont);
                return;
            }
        }
        const QString shown = WithLineBreaks(text);
        const int flags = AlignmentFlags(obj.Align);
        auto draw = [&](const QColor &color, const QRect &rect) {
            painter.setPen(color);
            painter.drawText(rect, flags, shown);
        };
        auto drawMoved = [&](const QRect &rect) {
            return [&, rect](QPainter &target, QPoint offset) { target.drawText(rect.translated(offset), flags, shown); };
        };
        const QRect rect(BoundedPixels(x - pass.xOff), BoundedPixels(y - pass.yOff), BoundedPixels(wd), BoundedPixels(ht));
        if (obj.Shadow) {
            const int64_t left = TruncToInt32(x + fx.sdx);
            const int64_t top = TruncToInt32(y + fx.sdy);
            const int64_t right = TruncToInt32(x + wd + fx.sdx);
            const int64_t bottom = TruncToInt32(y + ht + fx.sdy);
            draw(shadowColor,
                 QRect(BoundedPixels(left - pass.xOff), BoundedPixels(top - pass.yOff), BoundedPixels(right - left),
                       BoundedPixels(bottom - top)));
        }
        // Offsets on the two axes are left out: a radius of 1 draws the four diagonal neighbours.
        if (obj.Outline) {
            QByteArray identity = "text\0" + shown.toUtf8();
            const int layout[] = {flags, rect.width(), rect.height()};
            identity.append(reinterpret_cast<const char *>(layout), sizeof layout);
            DrawTextOutline(painter, rect, g, outlineColor, drawMoved(rect), identity, pass.context.outlineStrokes);
        }
        draw(textColor, rect);
    } else if (obj.Rotation >= 1 && obj.Rotation <= 3) {
        // The baseline runs through the anchor; the text turns about it by quarter turns clockwise.
        int64_t ax = x;
        int64_t ay = y;
        if (obj.Rotation == 2) ax = x + wd;
        if (obj.Rotation == 3) {
            ax = x + wd;
            ay = y + ht;
        }
        ax -= pass.xOff;
        ay -= pass.yOff;
        const qreal angle = 90.0 * obj.Rotation;
        auto drawAt = [&](QPainter &target, QPoint at) {
            const QTransform base = target.worldTransform();
            target.setWorldTransform(QTransform(base).translate(at.x(), at.y()).rotate(angle));
            target.drawText(QPointF(0, 0), text);
            target.setWorldTransform(base);
        };
        const QPoint anchor{BoundedPixels(ax), BoundedPixels(ay)};
        if (obj.Shadow) {
            painter.setPen(shadowColor);
            drawAt(painter, anchor + QPoint(TruncToInt32(fx.sdx), TruncToInt32(fx.sdy)));
        }
        if (obj.Outline)
            DrawTextOutline(painter, RotatedTextBounds(painter.font(), text, obj.Rotation).translated(anchor), g,
                            outlineColor, [&](QPainter &target, QPoint offset) { drawAt(target, anchor + offset); },
                            "turned\0" + QByteArray::number(obj.Rotation) + '\0' + text.toUtf8(), pass.context.outlineStrokes);
        painter.setPen(textColor);
        drawAt(painter, anchor);
    }
    painter.setPen(previousPen);
    painter.setFont(previousFont);
}
