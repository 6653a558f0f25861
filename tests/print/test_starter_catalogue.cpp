// The starter catalogue: the project's card-stock table turned into card types, what is left
// out and why, and a fresh program folder's chooser offering it until the user has a catalogue
// of his own.
#include "../app/MainWindowFixture.h"
#include "PrintTestUtil.h"

#include "document/ui/TneuForm.h"
#include "print/core/StarterCatalogue.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Reads the table from the source tree; a file that cannot be opened gives an empty array, which
// the first test rejects.
QByteArray ProjectTable()
{
    QFile f(SourceDir() + QStringLiteral("/data/cardstock/cardstock.csv"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pointer points into the given vector and is only valid while that vector is unchanged;
// nullptr comes with a recorded failure, so callers skip that entry.
const TEttType *Named(const std::vector<TEttType> &types, const QString &name)
{
    for (const TEttType &t : types)
        if (t.Name == name) return &t;
    ADD_FAILURE() << "no type " << name.toStdString();
    return nullptr;
}

// The column names a table needs; tests build their own tables by appending rows to it.
const char kHeader[] = "brand,part,card width mm,card height mm,cards across,cards down,left margin mm (x0),"
                       "top margin mm (y0),horizontal pitch mm (dx),vertical pitch mm (dy)\n";

} // namespace

TEST(StarterCatalogue, EveryProductOfTheTableBecomesOneCardType)
{
    const QByteArray table = ProjectTable();
    ASSERT_FALSE(table.isEmpty());
    // The copy in the test data must match byte for byte.
    QFile copy(TestDataDir() + QStringLiteral("/cardstock.csv"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), table) << "the program's table is the tests' third-party table";

    const StarterCatalogue c = StarterCatalogueFromCsv(table);
    EXPECT_TRUE(c.problems.isEmpty()) << c.problems.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(c.leftOut.isEmpty()) << c.leftOut.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(c.types.size(), 123u);
    QSet<QString> names;
    // A name is brand and part, a dash, then "1 Karte" or a count of one to three digits with
    // "Karten je Bogen".
    const QRegularExpression form(QStringLiteral("^\\S.* – (1 Karte|\\d\\d?\\d? Karten) je Bogen$"));
    for (const TEttType &t : c.types) {
        EXPECT_LE(t.Name.size(), 50);
        EXPECT_TRUE(form.match(t.Name).hasMatch()) << t.Name.toStdString();
        // Every name already satisfies the name limit, so LimitEttName leaves it as it is.
        EXPECT_EQ(LimitEttName(t.Name), t.Name);
        names.insert(t.Name);
        // A pitch at least as large as the card means that neighbouring cards never overlap.
        EXPECT_GE(t.AH, t.Br) << t.Name.toStdString();
        EXPECT_GE(t.AV, t.Ho) << t.Name.toStdString();
    }
    EXPECT_EQ(names.size(), 123) << "every product is told apart by its name";

    struct Expected {
        const char *name;
        double RL, RO, AH, AV, Br, Ho;
        int AnzH, AnzV;
    };
    // Millimetre values from the table; the comparison allows 1e-6 because values such as 53.975
    // do not come out exactly.
    const Expected expected[] = {
        {"Avery C32011-10 – 10 Karten je Bogen", 15, 13.5, 95, 54, 85, 54, 2, 5},
        {"Zweckform 32015 – 8 Karten je Bogen", 17, 31.5, 91, 60, 85, 54, 2, 4},
        {"Dymo 30374 – 1 Karte je Bogen", 0, 0, 51, 89, 51, 89, 1, 1},
        {"Russian A3 5x9 – 24 Karten je Bogen", 14, 10, 90, 50, 90, 50, 3, 8},
        // Two layouts side by side form one grid of two columns.
        {"Staples EU BC Supreme – 10 Karten je Bogen", 15.000005, 10.000015, 94.999987, 55.000172, 85.000042,
         55.000172, 2, 5},
        // Two layouts on the same positions (both sides of the sheet) are one.
        {"Sattleford VM-6356 – 5 Karten je Bogen", 20, 14, 170, 54, 170, 54, 1, 5},
        // 54 mm cards at a pitch of 53.975 mm: the card is the pitch.
        {"Zweckform 32010 – 10 Karten je Bogen", 14.111111, 14.111111, 94.897222, 53.975, 84.998278, 53.975, 2, 5},
    };
    for (const Expected &e : expected) {
        const TEttType *t = Named(c.types, QString::fromUtf8(e.name));
        if (!t) continue;
        SCOPED_TRACE(e.name);
        EXPECT_NEAR(t->RL, e.RL, 1e-6);
        EXPECT_NEAR(t->RO, e.RO, 1e-6);
        EXPECT_NEAR(t->AH, e.AH, 1e-6);
        EXPECT_NEAR(t->AV, e.AV, 1e-6);
        EXPECT_NEAR(t->Br, e.Br, 1e-6);
        EXPECT_NEAR(t->Ho, e.Ho, 1e-6);
        EXPECT_EQ(t->AnzH, e.AnzH);
        EXPECT_EQ(t->AnzV, e.AnzV);
    }
    // Sorted by brand, part numbers by their value.
    const auto at = [&](const char *name) {
        for (size_t i = 0; i < c.types.size(); ++i)
            if (c.types[i].Name == QString::fromUtf8(name)) return int(i);
        return -1;
    };
    EXPECT_LT(at("Agipa 119488 – 10 Karten je Bogen"), at("Avery 3612 – 8 Karten je Bogen"));
    EXPECT_LT(at("Avery 3612 – 8 Karten je Bogen"), at("Avery 5371 – 10 Karten je Bogen"));
    // Part numbers compare as numbers: 5371 comes before 25371 although, as text, "25371" would
    // come first.
    EXPECT_LT(at("Avery 5371 – 10 Karten je Bogen"), at("Avery 25371 – 10 Karten je Bogen"));
}

// One row per reason; Fine has exactly 10 × 10 = 100 positions, the most that is accepted.
TEST(StarterCatalogue, SheetsACardTypeCannotHoldAreLeftOutWithTheirReason)
{
    const QByteArray table = QByteArray(kHeader)
        + "Big,110,10,10,11,10,0,0,10,10\n"          // 110 positions
        + "Wide,W1,10,10,51,1,0,0,10,10\n"           // 51 across
        + "Odd,L2,10,10,1,2,0,0,10,10\n"             // two layouts off the grid
        + "Odd,L2,10,10,1,2,15,3,10,10\n"
        + "Sizes,S2,10,10,1,1,0,0,10,10\n"           // two layouts of different sizes
        + "Sizes,S2,12,10,1,1,20,0,12,10\n"
        + "Overlap,O1,10,10,2,1,0,0,9,10\n"          // cards overlap by a millimetre
        + "Broken,B1,ten,10,1,1,0,0,10,10\n"         // no number
        + "Fine,F1,10,10,10,10,0,0,10,10\n";
    const StarterCatalogue c = StarterCatalogueFromCsv(table);
    ASSERT_EQ(c.types.size(), 1u);
    EXPECT_EQ(c.types[0].Name, QStringLiteral("Fine F1 – 100 Karten je Bogen"));
    // Left-out products are listed by brand, one entry for each product even when it has two rows.
    EXPECT_EQ(c.leftOut, QStringList({QStringLiteral("Big 110: more than 100 positions"),
                                      QStringLiteral("Odd L2: layouts that form no regular grid"),
                                      QStringLiteral("Overlap O1: lengths outside what a card type holds"),
                                      QStringLiteral("Sizes S2: layouts of different card sizes"),
                                      QStringLiteral("Wide W1: more than 50 cards across or down")}));
    EXPECT_EQ(c.problems, QStringList({QStringLiteral("line 9 cannot be read")}));
    // A header missing any needed column is reported once instead of each line being read.
    EXPECT_EQ(StarterCatalogueFromCsv("brand,part\nA,1\n").problems,
              QStringList({QStringLiteral("the header lacks a needed column")}));
}

TEST(StarterCatalogue, LongNamesAreShortenedBeforeTheCount)
{
    const QString name = StarterTypeName(QStringLiteral("Allerbeste Visitenkartenmanufaktur"),
                                         QStringLiteral("Premium-Karton 300 g"), 10);
    // The count and the suffix stay whole; the brand and part are cut and end in an ellipsis, so
    // the name is exactly 50 characters.
    EXPECT_EQ(name.size(), 50);
    EXPECT_TRUE(name.endsWith(QStringLiteral("… – 10 Karten je Bogen"))) << name.toStdString();
    EXPECT_TRUE(name.startsWith(QStringLiteral("Allerbeste Visitenkarten"))) << name.toStdString();
    EXPECT_EQ(StarterTypeName(QStringLiteral("Sigel"), QStringLiteral("LP 795"), 10),
              QStringLiteral("Sigel LP 795 – 10 Karten je Bogen"));
}

// Before each test, writes the starter catalogue built from the project's table into the program
// folder under kStarterCatalogueName.
class StarterChooserTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        starter = StarterCatalogueFromCsv(ProjectTable()).types;
        ASSERT_TRUE(SaveEttCatalogue(ProgFile(kStarterCatalogueName), starter));
    }
    // Runs the new-card command; the chooser's handler picks.
    void Choose(const std::function<int(QDialog *)> &chooser)
    {
        ScriptedModal modal;
        modal.form(QStringLiteral("TneuForm"), chooser);
        w->action("Neu1")->trigger();
    }
    std::vector<TEttType> starter;
};

TEST_F(StarterChooserTest, FreshFolderOffersTheStarterCatalogueAndKeepsTheUsersOwnAfterwards)
{
    // A fresh folder has no catalogue of the user's own, so the starter one is expected to be
    // offered.
    ASSERT_FALSE(QFile::exists(ProgFile("Derizev.dat")));
    const QString pick = QStringLiteral("Avery C32011-10 – 10 Karten je Bogen");
    Choose([&](QDialog *f) {
        auto *list = Control<QComboBox>(f, "ComboBox1");
        EXPECT_EQ(list->count(), 123);
        EXPECT_EQ(list->itemText(0), starter.front().Name);
        list->setCurrentIndex(list->findText(pick));
        Control<QPushButton>(f, "OkBtn")->click();
        return f->result();
    });
    // The document takes over the chosen type exactly, every field included.
    EXPECT_EQ(w->Document().EttType, *Named(starter, pick));

    // The chooser's close wrote the user's own catalogue; from now on it is the one offered.
    std::vector<TEttType> own;
    ASSERT_TRUE(LoadEttCatalogue(ProgFile("Derizev.dat"), own));
    EXPECT_EQ(own.size(), 123u);
    // Replacing the user's catalogue with a single type shows which catalogue the next chooser
    // reads.
    ASSERT_TRUE(SaveEttCatalogue(ProgFile("Derizev.dat"), {starter[5]}));
    Choose([&](QDialog *f) {
        EXPECT_EQ(Control<QComboBox>(f, "ComboBox1")->count(), 1);
        Control<QPushButton>(f, "AbbrechenBtn")->click();
        return f->result();
    });
    ASSERT_TRUE(LoadEttCatalogue(ProgFile("Derizev.dat"), own));
    // A cancelled chooser leaves the user's catalogue exactly as it was.
    EXPECT_EQ(own, std::vector<TEttType>{starter[5]});
}

TEST_F(StarterChooserTest, ChosenSheetIsThePreviewsGeometry)
{
    const CardstockSheet sheet = CardstockRow(QStringLiteral("Avery"), QStringLiteral("8414"));
    Choose([&](QDialog *f) {
        auto *list = Control<QComboBox>(f, "ComboBox1");
        list->setCurrentIndex(list->findText(QStringLiteral("Avery 8414 – 10 Karten je Bogen")));
        Control<QPushButton>(f, "OkBtn")->click();
        return f->result();
    });
    const TEttType &t = w->Document().EttType;
    ASSERT_EQ(t.AnzH, 2);
    // A card that is blue all over, on a PDF printer with the sheet's paper.
    Tobs &o = w->Document().Obj(1);
    o.Kind = KindFigure;
    o.Shape = ShapeRectangle;
    o.FillMode = 0;
    o.Color = 0xFF0000;
    o.x1 = w->Document().CardW / 3;
    o.y1 = w->Document().CardH / 3;
    o.x2 = w->Document().CardW / 3;
    o.y2 = w->Document().CardH / 3;
    QPrinter printer(QPrinter::HighResolution);
    // The printer gets the paper that belongs to the sheet, so the preview lays the cards out on
    // it.
    SetUpPreviewPrinter(printer, ProgFile("sheet.pdf"), 600, sheet.paper);
    PrintContext context;
    context.progPath = ProgPath();
    context.printer = &printer;
    PrintTab tab(w->Document(), context);
    QImage image(Control<QWidget>(&tab, "VPaint")->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    ASSERT_TRUE(tab.VPaintPaint(painter));
    painter.end();
    // Ten cards at the corners the table's millimetres give.
    int cards = 0;
    // Two columns of five rows; ExpectedCorner is given the preview resolution of 35 that the tab
    // reports.
    for (int i = 0; i < 10; ++i) {
        const QPoint corner = ExpectedCorner(sheet.type, i % 2, i / 2, 35);
        // A card is counted where the pixel just inside its expected corner is blue and the pixel
        // two to the left is white, so the card's left edge falls between them.
        cards += image.pixel(corner + QPoint(2, 2)) == kCornerBlue && image.pixel(corner - QPoint(2, 0)) == qRgb(255, 255, 255);
    }
    EXPECT_EQ(cards, 10);
}
