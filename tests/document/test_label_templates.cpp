// Card types from template files of label sheets: which templates count as business cards,
// how their layout becomes the card type's imposition, and duplicates.
#include "LabelTemplateFiles.h"

#include "document/core/LabelTemplates.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the three business-card sheets of the shared fixture set and checks that each becomes one
// card type, in file order, with its layout in millimetres. The name ends with the card count, so
// 2 × 5 gives "10 Karten je Bogen", 2 × 4 gives 8 and 2 × 6 gives 12.
TEST(LabelTemplates, TakesTheBusinessCardSheetsWithTheirLayoutInMillimetres)
{
    const std::vector<TEttType> types = ReadLabelTemplates(LabelTemplateXml(ThreeCardsAndAParcelLabel()));
    ASSERT_EQ(types.size(), 3u);
    // Each row lists the expected values in TEttType order: RL, RO, Br, Ho, AH, AV, then AnzH and
    // AnzV.
    struct Expected {
        const char *name;
        double rl, ro, br, ho, ah, av;
        int anzH, anzV;
    };
    const Expected expected[] = {
        {"Musterdruck VK-10 – 10 Karten je Bogen", 15, 11, 85, 55, 95, 55, 2, 5},
        {"Musterdruck VK-8 – 8 Karten je Bogen", 12.7, 25.4, 88.9, 50.8, 95.25, 57.15, 2, 4},
        {"Papierhaus P 12 – 12 Karten je Bogen", 15, 3, 90, 50, 90, 50, 2, 6},
    };
    // The sheet name is traced so that a failing measure reports which sheet it came from.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const TEttType &t = types[i];
        EXPECT_EQ(t.Name, QString::fromUtf8(expected[i].name));
        EXPECT_NEAR(t.RL, expected[i].rl, 1e-9);
        EXPECT_NEAR(t.RO, expected[i].ro, 1e-9);
        EXPECT_NEAR(t.Br, expected[i].br, 1e-9);
        EXPECT_NEAR(t.Ho, expected[i].ho, 1e-9);
        EXPECT_NEAR(t.AH, expected[i].ah, 1e-9);
        EXPECT_NEAR(t.AV, expected[i].av, 1e-9);
        EXPECT_EQ(t.AnzH, expected[i].anzH);
        EXPECT_EQ(t.AnzV, expected[i].anzV);
    }
}

TEST(LabelTemplates, LeavesOutWhatNoCardTypeCanHold)
{
    // Every case is paired with this sheet. Its fields are brand, part, card width and height, the
    // two counts, then the values that become RL, RO, AH and AV, so it reads back as the 10-card
    // type named below.
    const SheetTemplate card = {"Marke", "1", "85mm", "55mm", 2, 5, "15mm", "11mm", "95mm", "55mm"};
    struct Case {
        const char *what;
        SheetTemplate sheet;
    };
    // Each case changes one thing of the valid sheet: a round or elliptic shape in the optional
    // eleventh field, a card size below or above what is accepted, a unit the length parser does
    // not know, or a unit with no number. The others are an 80 mm pitch under an 85 mm width, 51 ×
    // 1 = 51 cards, zero cards across, and an equivalent naming part "99", which no sheet in the
    // file has.
    const Case cases[] = {
        {"a round label", {"Marke", "2", "85mm", "55mm", 2, 5, "15mm", "11mm", "95mm", "55mm", "Label-round"}},
        {"an ellipse", {"Marke", "3", "85mm", "55mm", 2, 5, "15mm", "11mm", "95mm", "55mm", "Label-ellipse"}},
        {"too small", {"Marke", "4", "70mm", "40mm", 2, 5, "15mm", "11mm", "95mm", "55mm"}},
        {"too large", {"Marke", "5", "100mm", "55mm", 2, 5, "5mm", "11mm", "100mm", "55mm"}},
        {"an unknown unit", {"Marke", "6", "85px", "55mm", 2, 5, "15mm", "11mm", "95mm", "55mm"}},
        {"no number", {"Marke", "7", "mm", "55mm", 2, 5, "15mm", "11mm", "95mm", "55mm"}},
        {"overlapping cards", {"Marke", "8", "85mm", "55mm", 2, 5, "15mm", "11mm", "80mm", "55mm"}},
        {"more cards than the editor counts", {"Marke", "9", "85mm", "55mm", 51, 1, "15mm", "11mm", "95mm", "55mm"}},
        {"no cards", {"Marke", "10", "85mm", "55mm", 0, 5, "15mm", "11mm", "95mm", "55mm"}},
        {"an equivalent of nothing", {"Marke", "11", "", "", 0, 0, "", "", "", "", "Label-rectangle", "99"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The business card beside it is still taken.
        const std::vector<TEttType> types = ReadLabelTemplates(LabelTemplateXml({c.sheet, card}));
        ASSERT_EQ(types.size(), 1u);
        EXPECT_EQ(types[0].Name, QStringLiteral("Marke 1 – 10 Karten je Bogen"));
    }
}

TEST(LabelTemplates, PortraitCardsBarePointsAndEquivalentParts)
{
    // Bare numbers are points: 144/72 × 25.4 = 50.8 mm wide, 252/72 × 25.4 = 88.9 mm high and 36
    // pt = 12.7 mm. The second sheet has no measures of its own and only names "Hoch" as its
    // equivalent.
    const std::vector<TEttType> types = ReadLabelTemplates(LabelTemplateXml({
        {"Marke", "Hoch", "144", "252", 4, 2, "36", "18", "144", "252"},
        {"Marke", "Hoch-2", "", "", 0, 0, "", "", "", "", "Label-rectangle", "Hoch"},
    }));
    ASSERT_EQ(types.size(), 2u);
    EXPECT_NEAR(types[0].Br, 50.8, 1e-9);
    EXPECT_NEAR(types[0].Ho, 88.9, 1e-9);
    EXPECT_NEAR(types[0].RL, 12.7, 1e-9);
    // The equivalent takes its 4 × 2 = 8 cards from "Hoch", and with the name swapped it equals
    // the first type in every field.
    EXPECT_EQ(types[1].Name, QStringLiteral("Marke Hoch-2 – 8 Karten je Bogen"));
    TEttType sameSheet = types[1];
    sameSheet.Name = types[0].Name;
    EXPECT_EQ(sameSheet, types[0]);
}

TEST(LabelTemplates, AFileCutShortGivesTheTemplatesReadWhole)
{
    const QByteArray xml = LabelTemplateXml(ThreeCardsAndAParcelLabel());
    // This is the position just past the second "</Template>", a tag 11 characters long. Twenty
    // more bytes keep both templates whole, while one byte less cuts the second closing tag and
    // leaves only the first template.
    const qsizetype secondEnds = xml.indexOf("</Template>", xml.indexOf("</Template>") + 1) + 11;
    EXPECT_EQ(ReadLabelTemplates(xml.left(secondEnds + 20)).size(), 2u);
    EXPECT_EQ(ReadLabelTemplates(xml.left(secondEnds - 1)).size(), 1u);
    // Text that is not XML at all yields an empty list.
    EXPECT_TRUE(ReadLabelTemplates("Kartensetzer Visitenkarte Datei 1.0").empty());
}

TEST(LabelTemplates, ImportAddsNewTypesOnceFromAFileOrAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("vorlagen")));
    const QString file = dir.filePath(QStringLiteral("vorlagen/musterdruck.xml"));
    ASSERT_TRUE(WriteLabelTemplates(file, ThreeCardsAndAParcelLabel()));
    ASSERT_TRUE(WriteLabelTemplates(dir.filePath(QStringLiteral("vorlagen/weitere.xml")),
                                    {{"Marke", "1", "85mm", "55mm", 2, 5, "15mm", "11mm", "95mm", "55mm"}}));

    // A type of the same name is there already, whatever its measures.
    TEttType known = DefaultEttType();
    // This name differs from the file's first type only in letter case and a doubled space, yet it
    // counts as known. Its measures are the defaults, so the name alone decides.
    known.Name = QStringLiteral("musterdruck  VK-10 – 10 Karten je Bogen");
    std::vector<TEttType> catalogue{known};
    TemplateImport result = ImportLabelTemplates({file}, catalogue);
    // The two new types are appended after the existing entry in file order, which puts VK-8 at
    // index 1.
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.known, 1);
    EXPECT_EQ(result.unread, 0);
    ASSERT_EQ(catalogue.size(), 3u);
    EXPECT_EQ(catalogue[1].Name, QStringLiteral("Musterdruck VK-8 – 8 Karten je Bogen"));

    // The folder: only the other file's type is new; a missing file is counted as unread.
    result = ImportLabelTemplates({dir.filePath(QStringLiteral("vorlagen")), dir.filePath(QStringLiteral("fehlt.xml"))},
                                  catalogue);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.known, 3);
    EXPECT_EQ(result.unread, 1);
    ASSERT_EQ(catalogue.size(), 4u);
    EXPECT_EQ(catalogue[3].Name, QStringLiteral("Marke 1 – 10 Karten je Bogen"));
}

TEST(LabelTemplates, LengthsInEveryUnitTheFormatKnows)
{
    struct Case {
        const char *text;
        bool ok;
        double mm;
    };
    // Seventy-two points make an inch, so "72", "72pt", "1in" and "6pc" (6 × 12 pt) all give 25.4
    // mm, and ".5in" gives 12.7. Outer spaces are trimmed. A negative value, "1e9in", an inner
    // space, empty text and an extra trailing letter are refused.
    for (const Case &c : {Case{"72", true, 25.4}, Case{"72pt", true, 25.4}, Case{"1in", true, 25.4}, Case{"2.5cm", true, 25},
                          Case{" 12.5mm ", true, 12.5}, Case{"6pc", true, 25.4}, Case{".5in", true, 12.7},
                          Case{"-1mm", false, 0}, Case{"1e9in", false, 0}, Case{"1 1mm", false, 0}, Case{"", false, 0},
                          Case{"1mmm", false, 0}}) {
        SCOPED_TRACE(c.text);
        double mm = -1;
        EXPECT_EQ(TemplateLengthMm(QString::fromUtf8(c.text), mm), c.ok);
        // A refused length's output is not compared; only accepted cases check the millimetres.
        if (c.ok) EXPECT_NEAR(mm, c.mm, 1e-9);
    }
}

} // namespace
