// Random layouts: how many there can be, how many the gallery shows, how the random numbers
// become grids, and the whole generation with elements and background.
#include "WizardTestUtil.h"

#include "wizard/core/TemplateState.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

TEST(TemplateLayouts, CountsOfPossibleAndShownLayouts)
{
    struct Case {
        int elements;
        int64_t possible;
        int32_t shown;
    };
    // The expected possible counts are the ordered placements of n elements in nine cells, 9 × 8 ×
    // … down to 10 − n, except that no elements gives 0. The gallery shows every layout up to 100,
    // and 100 beyond that.
    for (const Case &c : {Case{0, 0, 0}, Case{1, 9, 9}, Case{2, 72, 72}, Case{3, 504, 100}, Case{4, 3024, 100},
                          Case{5, 15120, 100}}) {
        SCOPED_TRACE(c.elements);
        EXPECT_EQ(PossibleLayouts(c.elements), c.possible);
        EXPECT_EQ(TemplateCountFor(c.possible), c.shown);
    }
    // CountLine puts the shown number first and the possible number second into the fixed
    // sentence.
    EXPECT_EQ(CountLine(9, 9), QStringLiteral("Dies ist eine zufällige Auswahl von 9 Karten aus 9 möglichen Karten"));
    EXPECT_EQ(CountLine(100, 15120),
              QStringLiteral("Dies ist eine zufällige Auswahl von 100 Karten aus 15120 möglichen Karten"));
}

TEST(TemplateLayouts, ScriptedDrawsGiveExactlyTheExpectedGrids)
{
    // Column before row; an occupied cell draws that element again; a grid equal to an earlier
    // one is drawn again whole.
    ScriptedRandom random({0, 0, /* e2 hits e1: */ 0, 0, 2, 1,   // layout 0
                           0, 0, 2, 1, /* equal to layout 0: */ 1, 1, 1, 2, // layout 1
                           2, 2, 0, 2});                     // layout 2
    // Layout 0: element 1 draws 0,0; element 2 also draws 0,0, which is taken, and redraws 2,1.
    // Layout 1 first comes out as 0,0 and 2,1, the same grid as layout 0, so it is redrawn as 1,1
    // and 1,2. Layout 2 is 2,2 and 0,2. That makes 6 + 8 + 4 = 18 draws, the whole script.
    const std::vector<TplGrid> layouts = DrawLayouts(2, 3, random);
    const std::vector<TplGrid> expected = {
        GridFromRows({{{1, 0, 0}, {0, 0, 2}, {0, 0, 0}}}),
        GridFromRows({{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}}),
        GridFromRows({{{0, 0, 0}, {0, 0, 0}, {2, 0, 1}}}),
    };
    EXPECT_EQ(layouts, expected);
    EXPECT_EQ(random.used(), 18u);
}

// Every grid holds the elements 1..n once each, and no two grids are equal.
void ExpectDistinctCompleteGrids(const std::vector<TplGrid> &layouts, int n)
{
    // A set keeps one copy of equal grids, so it comes out smaller than the list whenever two
    // grids are equal.
    std::set<TplGrid> seen(layouts.begin(), layouts.end());
    EXPECT_EQ(seen.size(), layouts.size()) << "two layouts are equal";
    for (const TplGrid &grid : layouts) {
        std::vector<int32_t> values;
        for (const auto &column : grid)
            for (int32_t v : column)
                if (v != 0) values.push_back(v);
        // Sorted, the non-zero cells must read exactly 1 to n: no element missing, doubled or out
        // of range.
        std::sort(values.begin(), values.end());
        std::vector<int32_t> wanted(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) wanted[size_t(i)] = i + 1;
        EXPECT_EQ(values, wanted);
    }
}

TEST(TemplateLayouts, AllLayoutsWhenFewAndDistinctOnesWhenMany)
{
    GlobalRandomSource random;
    // For one and two elements the 9 and 72 asked for are all the layouts there are, so every
    // possible grid must appear. From three elements on, 100 distinct grids are drawn out of more.
    const std::vector<TplGrid> one = DrawLayouts(1, 9, random);
    ASSERT_EQ(one.size(), 9u);
    ExpectDistinctCompleteGrids(one, 1); // the nine cells, each once
    const std::vector<TplGrid> two = DrawLayouts(2, 72, random);
    ASSERT_EQ(two.size(), 72u);
    ExpectDistinctCompleteGrids(two, 2);
    for (int n = 3; n <= 5; ++n) {
        const std::vector<TplGrid> many = DrawLayouts(n, 100, random);
        ASSERT_EQ(many.size(), 100u);
        ExpectDistinctCompleteGrids(many, n);
    }
    EXPECT_EQ(DrawLayouts(1, 50, random).size(), 9u) << "never more layouts than there are";
}

class Generation : public ::testing::Test {
protected:
    // Each test runs GenerateTemplates on the one TemplateState, with a temporary program folder
    // holding a 40 × 20 mark.bmp and a 120 × 60 sky.bmp.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(WritePicture(TwoColourImage(40, 20, qRgb(200, 0, 0), qRgb(0, 0, 200)), Prog() + "mark.bmp"));
        ASSERT_TRUE(WritePicture(TwoColourImage(120, 60, qRgb(150, 200, 250), qRgb(220, 230, 250)), Prog() + "sky.bmp"));
    }
    QString Prog() const { return dir.path() + QLatin1Char('/'); }
    // Sets the named choices and clears titel and anschrift; the rest keep their WizardChoices
    // values.
    static WizardChoices Only(bool beruf, bool tel, bool firma, bool free1, TemplateImage image, const char *graphic = "")
    {
        WizardChoices c;
        c.titel = c.anschrift = false;
        c.beruf = beruf;
        c.tel = tel;
        c.firma = firma;
        c.free1 = free1;
        c.image = image;
        c.graphicFile = QString::fromUtf8(graphic);
        return c;
    }
    GenerateResult Generate(const WizardChoices &choices, const BackgroundChoice &background = {false, QString()})
    {
        // The possible count is written into possible, which starts at −1 so that a call leaving
        // it unwritten can be seen.
        return GenerateTemplates(state, choices, background, Prog(), random, &possible);
    }
    std::vector<TplGrid> Layouts() const
    {
        // Only the first TplCount grids belong to the current gallery.
        return std::vector<TplGrid>(state.TplLayout.begin(), state.TplLayout.begin() + state.TplCount);
    }

    QTemporaryDir dir;
    TemplateState state;
    GlobalRandomSource random;
    int64_t possible = -1;
};

TEST_F(Generation, CountsFollowTheElementsThatReallyExist)
{
    struct Case {
        const char *what;
        WizardChoices choices;
        int elements;
        int32_t shown;
        int64_t possible;
    };
    // beruf, tel, firma and free1 give one element each, and a readable graphic adds a fifth.
    // gone.bmp does not exist, so it drops out and the counts stay at three elements and 504
    // possible.
    const Case cases[] = {
        {"only Beruf", Only(true, false, false, false, TemplateImage::None), 1, 9, 9},
        {"two texts", Only(true, true, false, false, TemplateImage::None), 2, 72, 72},
        {"three texts", Only(true, true, true, false, TemplateImage::None), 3, 100, 504},
        {"four texts", Only(true, true, true, true, TemplateImage::None), 4, 100, 3024},
        {"four texts and a graphic", Only(true, true, true, true, TemplateImage::Graphic, "mark.bmp"), 5, 100, 15120},
        {"a graphic that is missing", Only(true, true, true, false, TemplateImage::Graphic, "gone.bmp"), 3, 100, 504},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Generate(c.choices), GenerateResult::Generated);
        EXPECT_EQ(state.ElemCount, c.elements);
        EXPECT_EQ(state.TplCount, c.shown);
        EXPECT_EQ(possible, c.possible);
        ExpectDistinctCompleteGrids(Layouts(), c.elements);
        if (c.elements == 5) {
            EXPECT_EQ(state.TplElem[5].ElemKind, ElemImage);
            // The image element comes last, as number 5, with its name joined to the program
            // folder and its picture loaded.
            EXPECT_EQ(state.TplElem[5].ElemText, Prog() + "mark.bmp");
            EXPECT_NE(state.TplElem[5].ElemDib.Bits, nullptr);
        }
    }
}

TEST_F(Generation, OnlyBerufGivesTheNineCells)
{
    ASSERT_EQ(Generate(Only(true, false, false, false, TemplateImage::None)), GenerateResult::Generated);
    ASSERT_EQ(state.ElemCount, 1);
    EXPECT_EQ(state.TplElem[1].ElemText, QStringLiteral("[Beruf]"));
    std::set<std::pair<int, int>> cells;
    for (const TplGrid &grid : Layouts())
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                if (grid[size_t(c)][size_t(r)] == 1) cells.insert({c, r});
    // With one element, the nine layouts must put it in each of the nine cells once.
    EXPECT_EQ(cells.size(), 9u);
}

TEST_F(Generation, NoElementEmptiesTheGalleryAndKeepsSelectionAndBackground)
{
    // Beruf, tel and the graphic make three elements, the third holding a loaded picture, and the
    // background is loaded too.
    ASSERT_EQ(Generate(Only(true, true, false, false, TemplateImage::Graphic, "mark.bmp"), {true, "sky.bmp"}),
              GenerateResult::Generated);
    ASSERT_NE(state.TplElem[3].ElemDib.Bits, nullptr);
    state.TplSel = 7;
    possible = -1;
    // Nothing ticked returns NoElements. The elements and the gallery are emptied and their
    // pictures freed. The selection index, the possible count and the earlier background are left
    // as they were, and other.bmp is not loaded.
    EXPECT_EQ(Generate(Only(false, false, false, false, TemplateImage::None), {true, "other.bmp"}),
              GenerateResult::NoElements);
    EXPECT_EQ(state.ElemCount, 0);
    EXPECT_EQ(state.TplCount, 0);
    EXPECT_EQ(state.SelectedLayout(), nullptr);
    EXPECT_EQ(state.TplElem[3].ElemDib.Bits, nullptr) << "the old element pictures are freed";
    EXPECT_EQ(state.TplSel, 7);
    EXPECT_EQ(possible, -1);
    EXPECT_TRUE(state.TplBkPresent) << "the background step is skipped";
    EXPECT_EQ(state.TplBkFile, QStringLiteral("sky.bmp"));
}

// Only a selection inside the gallery names a layout to take over.
TEST(TemplateSelection, OnlyASelectionInsideTheGalleryNamesALayout)
{
    struct Case {
        int32_t count, selected;
        bool named;
    };
    // A selection names a layout only from 0 to TplCount − 1. A count past kMaxTemplates does not
    // stretch that range: selection kMaxTemplates is refused even with five more layouts counted.
    const Case cases[] = {
        {100, 0, true},       {100, 99, true},  {100, 100, false}, {100, 3000, false},
        {100, -1, false},     {9, 8, true},     {9, 60, false},    {0, 0, false},
        {kMaxTemplates + 5, kMaxTemplates, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << " of " << c.count);
        TemplateState state;
        state.TplCount = c.count;
        state.TplSel = c.selected;
        EXPECT_EQ(state.SelectedLayout(), c.named ? &state.TplLayout[size_t(c.selected)] : nullptr);
    }
}

TEST_F(Generation, BackgroundIsLoadedWhenTickedAndReadable)
{
    struct Case {
        bool use;
        const char *file;
        bool present;
        const char *kept;
    };
    const QString full = Prog() + "sky.bmp";
    const QByteArray fullName = full.toUtf8();
    // fullName owns the bytes the second case points at, so it must outlive the loop. The cases
    // run in order on one state. A missing file still records its name but loads nothing, and an
    // unticked background loads nothing and leaves TplBkFile at the missing.jpg of the case
    // before.
    for (const Case &c : {Case{true, "sky.bmp", true, "sky.bmp"}, Case{true, fullName.constData(), true, fullName.constData()},
                          Case{true, "missing.jpg", false, "missing.jpg"}, Case{false, "sky.bmp", false, "missing.jpg"}}) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Generate(Only(true, false, false, false, TemplateImage::None), {c.use, QString::fromUtf8(c.file)}),
                  GenerateResult::Generated);
        EXPECT_EQ(state.TplBkPresent, c.present);
        EXPECT_EQ(state.TplBkDib.Bits != nullptr, c.present);
        EXPECT_EQ(state.TplBkFile, QString::fromUtf8(c.kept)) << "the name as typed, kept from the last load";
        if (c.present) {
            // 120 is the width of the sky.bmp written in SetUp, which shows that the named file
            // was the one loaded.
            EXPECT_EQ(static_cast<const PictoraInfoHeader *>(state.TplBkDib.Info)->biWidth, 120);
        }
    }
}

} // namespace
