// Font-size search for template texts.
#include "wizard/core/FontFit.h"

#include <QFontMetrics>
#include <QRect>

QFont TemplateFont(int size)
{
    QFont font(QStringLiteral("Arial"));
    // A size of 0 or below becomes 1 pixel.
    font.setPixelSize(size > 0 ? size : 1);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

int TemplateTextFlags(int column)
{
    // Any column other than 1 or 2 is left-aligned.
    const int horizontal = column == 1 ? Qt::AlignHCenter : (column == 2 ? Qt::AlignRight : Qt::AlignLeft);
    return Qt::TextWordWrap | Qt::AlignTop | horizontal;
}

QString TemplateLines(const QString &text)
{
    QString lines = text;
    // CRLF is replaced first, so it becomes one line break rather than two.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

int FitFontSize(const QString &text, int width, int height, int column, int start)
{
    const QString lines = TemplateLines(text);
    const int flags = TemplateTextFlags(column);
    int size = start;
    do {
        // The size is decremented before any measuring, so start itself is never tried. Reaching 1
        // stops the loop without measuring, and start 1 also ends at 1.
        --size;
        if (size <= 1) break;
        // The rectangle's zero height lets the text grow downwards. Its measured width can exceed
        // width when a single word cannot be wrapped.
        const QRect measured = QFontMetrics(TemplateFont(size)).boundingRect(QRect(0, 0, width, 0), flags, lines);
        if (measured.height() <= height && measured.width() <= width) break;
    } while (true);
    return size < 1 ? 1 : size;
}

int FontFitCache::FitFontSize(const QString &text, int width, int height, int column, int start)
{
    // The space after start keeps the numbers apart from the text, as in "120 40 1 40 Name".
    const QString key = QStringLiteral("%1 %2 %3 %4 ").arg(width).arg(height).arg(column).arg(start) + text;
    const auto found = sizes_.constFind(key);
    if (found != sizes_.cend()) return *found;
    const int size = ::FitFontSize(text, width, height, column, start);
    // A full table is emptied at once rather than entry by entry.
    if (sizes_.size() >= kMaxRemembered) sizes_.clear(); // texts change with every address: stay small
    sizes_.insert(key, size);
    return size;
}
