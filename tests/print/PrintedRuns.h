// Print runs on paper, checked against the printing arithmetic written out here on its own: the
// runs of the printer tests (two real sheets and the edge cases) and the check of a printed PDF,
// card corner by card corner, page by page.
#pragma once

#include "PdfPages.h"
#include "PrintTestUtil.h"

#include "print/core/Calibration.h"
#include "print/ui/TKalForm.h"

#include <QCheckBox>
#include <QSpinBox>

#include <cmath>
#include <string>
#include <vector>

struct PrintedRunCase {
    const char *name;
    const char *brand;
    const char *part;
    int used;
    int copies;
    Calibration calibration;
    bool cuttingLines;
    double leftMarginMm; // replaces the sheet's RL when not negative
};

// Avery C32011-10 (A4) and 5371 (Letter, cards touching each other) have ten positions in two
// columns.
inline const PrintedRunCase kPrintedRunCases[] = {
    {"C32011-10, three used, ten copies over two sheets", "Avery", "C32011-10", 3, 10, {0, 0, 100, 100}, false, -1},
    {"5371 with cutting lines", "Avery", "5371", 0, 4, {0, 0, 100, 100}, true, -1},
    {"used 0, copies 1: one page, one card", "Avery", "5371", 0, 1, {0, 0, 100, 100}, false, -1},
    {"used N - 1, copies 2: exactly one page break", "Avery", "C32011-10", 9, 2, {0, 0, 100, 100}, false, -1},
    {"LinksEd larger than RL cuts the first column", "Avery", "C32011-10", 0, 2, {6, 2.5, 100, 100}, false, 1.0},
    {"BreitEd 102 shrinks by 100/102", "Avery", "C32011-10", 0, 10, {1.5, 0.5, 102, 100}, false, -1},
};

// The test card for printed runs: a blue block over the card's top-left corner and a red one
// over its bottom-right corner, both reaching well beyond the card, so that the card's own
// clipping draws its corners exactly on any device (printer engines may place a figure's own
// edges a pixel apart from a raster's).
inline void MarkCardCorners(CardDocument &doc)
{
    const int cardW = doc.CardW / 3;
    const int cardH = doc.CardH / 3;
    auto block = [&](int slot, int x, int y, int w, int h, uint32_t color) {
        Tobs &o = doc.Obj(slot);
        o.Kind = KindFigure;
        o.Shape = ShapeRectangle;
        o.FillMode = 0;
        o.LineWidth = 0;
        o.Color = o.Color2 = color;
        o.x1 = x;
        o.y1 = y;
        o.x2 = w;
        o.y2 = h;
    };
    block(1, cardW - cardW / 8, cardH - cardH / 8, cardW / 8 + cardW / 4, cardH / 8 + cardH / 4, 0xFF0000); // blue
    block(2, cardW + cardW / 2, cardH + cardH / 2, cardW, cardH, 0x0000FF);                                 // red
}

inline TEttType CaseFormat(const PrintedRunCase &c)
{
    TEttType t = CardstockRow(QString::fromUtf8(c.brand), QString::fromUtf8(c.part)).type;
    if (c.leftMarginMm >= 0) t.RL = c.leftMarginMm;
    return t;
}
inline QPageSize CasePaper(const PrintedRunCase &c)
{
    return CardstockRow(QString::fromUtf8(c.brand), QString::fromUtf8(c.part)).paper;
}

// The cards of each sheet in printer pixels from the printable area's corner, by the printing
// formula: Trunc((RL - LinksEd) / mmX x dpi + AH / mmX x dpi x column), W = Trunc(Br / mmX x dpi)
// with mmX = BreitEd x 25.39995 / 100, likewise down; Used at most N - 1.
inline std::vector<std::vector<QRect>> ExpectedSheets(const TEttType &t, int used, int copies, const Calibration &cal,
                                                      int dpi)
{
    const int n = t.AnzH * t.AnzV;
    used = std::min(used, n - 1);
    const double mmX = cal.BreitEd * 25.39995 / 100;
    const double mmY = cal.HochEd * 25.39995 / 100;
    const int w = int(std::trunc(t.Br / mmX * dpi));
    const int h = int(std::trunc(t.Ho / mmY * dpi));
    std::vector<std::vector<QRect>> sheets;
    for (int i = used; i < used + copies; ++i) {
        const int column = i % t.AnzH;
        const int row = i / t.AnzH % t.AnzV;
        const int x = int(std::trunc((t.RL - cal.LinksEd) / mmX * dpi + t.AH / mmX * dpi * column));
        const int y = int(std::trunc((t.RO - cal.ObenEd) / mmY * dpi + t.AV / mmY * dpi * row));
        if (size_t(i / n) >= sheets.size()) sheets.resize(size_t(i / n) + 1);
        sheets[size_t(i / n)].push_back(QRect(x, y, w, h));
    }
    // Sheets before the first card are never printed.
    sheets.erase(sheets.begin(), sheets.begin() + used / n);
    return sheets;
}

// The most black pixels on one of the three rows around `y`, over x .. x + length - 1.
inline int BlackOnRow(const QImage &grey, int x, int y, int length)
{
    int most = 0;
    for (int row = y - 1; row <= y + 1; ++row) {
        if (row < 0 || row >= grey.height()) continue;
        int count = 0;
        for (int i = std::max(x, 0); i < std::min(x + length, grey.width()); ++i)
            count += grey.constScanLine(row)[i] <= kGreyBlack + 10;
        most = std::max(most, count);
    }
    return most;
}

// The pixels a fill from `from` to `to` (page pixels, to exclusive) covers: those whose centres
// lie inside.
inline int FirstPixel(double from) { return int(std::ceil(from - 0.5)); }
inline int LastPixel(double to) { return int(std::ceil(to - 0.5)) - 1; }

// Checks a printed PDF of the test card (MarkCardCorners): the pages, and on each card the
// blue corner at the card's corner and the red corner at its far corner, both within +-1 pixel;
// cutting lines dotted along the top edge only when switched on. origin: where the printer's
// pixel (0, 0) lies on the page, in page pixels.
inline void CheckPrintedRun(const QString &pdf, const PrintedRunCase &c, QPointF origin, int dpi)
{
    SCOPED_TRACE(c.name);
    const TEttType t = CaseFormat(c);
    const auto sheets = ExpectedSheets(t, c.used, c.copies, c.calibration, dpi);
    ASSERT_EQ(PdfPageCount(pdf), int(sheets.size())) << "one page per sheet, no page before the first card";
    for (size_t s = 0; s < sheets.size(); ++s) {
        const QImage page = PdfPageGrey(pdf, int(s) + 1, dpi);
        ASSERT_FALSE(page.isNull());
        for (const QRect &printer : sheets[s]) {
            const QRect card(QPoint(FirstPixel(origin.x() + printer.left()), FirstPixel(origin.y() + printer.top())),
                             QPoint(LastPixel(origin.x() + printer.left() + printer.width()),
                                    LastPixel(origin.y() + printer.top() + printer.height())));
            SCOPED_TRACE("sheet " + std::to_string(s + 1) + ", card at " + std::to_string(printer.x()) + ", "
                         + std::to_string(printer.y()));
            // What the paper cannot hold is cut off at its edge.
            const QPoint corner(std::max(card.left(), 0), std::max(card.top(), 0));
            const QRect blue = GreyBox(page, QRect(corner - QPoint(3, 3), QSize(7, 7)), kGreyBlue - 6, kGreyBlue + 6);
            ASSERT_FALSE(blue.isNull()) << "no card corner near " << corner.x() << ", " << corner.y();
            EXPECT_LE(std::abs(blue.left() - corner.x()), 1);
            EXPECT_LE(std::abs(blue.top() - corner.y()), 1);
            const QRect red = GreyBox(page, QRect(card.bottomRight() - QPoint(3, 3), QSize(7, 7)), kGreyRed - 6, kGreyRed + 6);
            ASSERT_FALSE(red.isNull()) << "no far corner near " << card.right() << ", " << card.bottom();
            EXPECT_LE(std::abs(red.right() - card.right()), 1);
            EXPECT_LE(std::abs(red.bottom() - card.bottom()), 1);
            // Along the top edge's right half the card is white: only cutting lines are black there.
            const int black = BlackOnRow(page, card.center().x(), card.top(), card.width() / 2 - 2);
            if (c.cuttingLines) {
                EXPECT_GT(black, card.width() / 10) << "dotted cutting line";
                EXPECT_LT(black, card.width() * 9 / 20) << "dots, not a solid line";
            } else {
                EXPECT_EQ(black, 0) << "no cutting lines while switched off";
            }
        }
    }
}

// Sets a print tab's run fields, calibration and cutting lines for a case, and the printer's
// paper. The card's format is the fixture's to set (CaseFormat).
inline void SetUpCase(PrintTab &tab, QPrinter &printer, const PrintedRunCase &c)
{
    printer.setPageSize(CasePaper(c));
    Control<TKalForm>(&tab, "TKalForm")->SetValues(c.calibration);
    Control<QSpinBox>(&tab, "UsedED")->setValue(c.used);
    Control<QSpinBox>(&tab, "KopiesED")->setValue(c.copies);
    if (Control<QCheckBox>(&tab, "SchneidBtn")->isChecked() != c.cuttingLines) Control<QCheckBox>(&tab, "SchneidBtn")->click();
}
