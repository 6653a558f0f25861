// The printer set-up's choices without a printing system: which printer and which paper it
// preselects, and how it names papers and printers.
#include "print/core/PrinterList.h"

#include <QSize>

#include <gtest/gtest.h>

namespace {

// Only the name and the default flag matter for the choices tested here.
PrinterEntry Printer(const char *name, bool isDefault)
{
    PrinterEntry e;
    e.name = QString::fromUtf8(name);
    e.isDefault = isDefault;
    return e;
}

// Preselection looks for the printer in use by name, falls back to the default, then to the first
// entry, and gives -1 for an empty list.
TEST(PrinterSetUpChoice, ThePrinterInUseElseTheDefaultElseTheFirst)
{
    const std::vector<PrinterEntry> withDefault = {Printer("buero", false), Printer("flur", true), Printer("lager", false)};
    const std::vector<PrinterEntry> withoutDefault = {Printer("buero", false), Printer("lager", false)};
    struct Case {
        const char *what;
        const std::vector<PrinterEntry> &printers;
        const char *current;
        int chosen;
    };
    // Declared before the cases because a case holds it by reference.
    const std::vector<PrinterEntry> none;
    const Case cases[] = {
        {"the printer in use", withDefault, "lager", 2},
        {"a printer no longer installed", withDefault, "keller", 1},
        {"no printer in use (PDF)", withDefault, "", 1},
        {"no default printer", withoutDefault, "keller", 0},
        {"nothing installed", none, "buero", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(PreselectedPrinter(c.printers, QString::fromUtf8(c.current)), c.chosen) << c.what;
    // Only the default printer gets the suffix.
    EXPECT_EQ(PrinterListName(withDefault[1]), QStringLiteral("flur (Standarddrucker)"));
    EXPECT_EQ(PrinterListName(withDefault[0]), QStringLiteral("buero"));
}

TEST(PrinterSetUpChoice, PaperMatchesBySizeElseThePrintersDefault)
{
    // As a printer driver names its papers.
    const QList<QPageSize> offered = {
        QPageSize(QSize(612, 792), QStringLiteral("US Letter")),
        QPageSize(QSize(595, 842), QStringLiteral("A4")),
        QPageSize(QSize(420, 595), QStringLiteral("A5")),
    };
    struct Case {
        const char *what;
        QPageSize wanted;
        QPageSize fallback;
        int index;
    };
    // A5 is found by its 420 × 595 point size under the driver's own name; when neither size is
    // offered the first paper is taken; an empty QPageSize takes the fallback.
    const Case cases[] = {
        {"same size, other name", QPageSize(QPageSize::A5), QPageSize(QPageSize::A4), 2},
        {"Letter", QPageSize(QPageSize::Letter), QPageSize(QPageSize::A4), 0},
        {"not offered: the default", QPageSize(QPageSize::A3), QPageSize(QPageSize::A4), 1},
        {"neither offered", QPageSize(QPageSize::A3), QPageSize(QPageSize::B5), 0},
        {"none wanted", QPageSize(), QPageSize(QPageSize::A4), 1},
    };
    for (const Case &c : cases) EXPECT_EQ(PaperSizeIndex(offered, c.wanted, c.fallback), c.index) << c.what;
    EXPECT_EQ(PaperSizeIndex({}, QPageSize(QPageSize::A4), QPageSize(QPageSize::A4)), -1);
    // 612 × 792 points are 215.9 × 279.4 mm and are shown rounded to whole millimetres.
    EXPECT_EQ(PaperSizeText(offered[0]), QStringLiteral("US Letter (216 × 279 mm)"));
    EXPECT_EQ(PaperSizeText(offered[1]), QStringLiteral("A4 (210 × 297 mm)"));
}

} // namespace
