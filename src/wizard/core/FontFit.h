// The largest font size at which a template text fits its cell.
#pragma once

#include <QFont>
#include <QHash>
#include <QString>

// The gallery's thumbnails search from 40 down, the card taken over into the editor from 100.
inline constexpr int kGalleryFontStart = 40;
inline constexpr int kCardFontStart = 100;

// "Arial" with a character height of size pixels, regular, upright, plain.
QFont TemplateFont(int size);
// Text flags of a template text in column 0 (left), 1 (centred) or 2 (right): word-wrapped,
// top-aligned, no mnemonic prefixes.
int TemplateTextFlags(int column);
// The text as laid out: every carriage return (alone or before a line feed) breaks the line.
QString TemplateLines(const QString &text);

// Tries the sizes start - 1, start - 2, ... and returns the first at which text, word-wrapped
// in a width of width pixels with the column's alignment, is at most width wide and height
// high; 1 when none fits.
int FitFontSize(const QString &text, int width, int height, int column, int start);

// The same answers, each measured only once: layouts share cells of equal size, and a new
// generation with the same ticks has the same texts and cells again.
class FontFitCache {
public:
    int FitFontSize(const QString &text, int width, int height, int column, int start);
    void clear() { sizes_.clear(); }

private:
    static constexpr qsizetype kMaxRemembered = 4096;
    QHash<QString, int> sizes_;
};
