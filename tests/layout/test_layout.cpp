// Every room includes only from rooms below it, as the README's layout table orders them.
#include "RoomFloors.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads the whole file through a single stream-buffer insertion, so line endings and any trailing
// text reach the table reader unchanged.
std::string ReadText(const fs::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds one line per breach. The include part is left out when the include is empty, so a file
// outside every room reads like "src/other/X.cpp: lies in no room".
std::string Describe(const std::vector<FloorBreach> &breaches)
{
    std::string text;
    for (const FloorBreach &b : breaches)
        text += b.file + (b.include.empty() ? "" : " includes \"" + b.include + "\"") + ": " + b.reason + "\n";
    return text;
}

// Creates the parent folders first because a fresh temporary checkout has none, and fixture paths
// such as src/tab/a/sub/Deep.h need several levels.
void WriteText(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A small checkout: a table of four rooms (two side by side) and one file in each.
const char *const kFixtureReadme = "# Fixture\n\n## Layout of the code\n\n"
                                   "| room | folder | floor | what |\n|---|---|---|---|\n"
                                   "| Lib | `src/lib` | 0 | a library |\n"
                                   "| Low | `src/low` | 1 | the ground floor |\n"
                                   "| TabA | `src/tab/a` | 2 | one tab |\n"
                                   "| TabB | `src/tab/b` | 2 | another tab |\n\n## After\n\n"
                                   "| Ignored | `src/low` | 9 | a table of another section |\n";

} // namespace

// Runs against the real checkout. The assertion stops the test when no table is found, so the
// failure names the README instead of judging includes against an empty room list.
TEST(Layout, SourceTreeKeepsTheFloorOrderOfTheReadme)
{
    const fs::path checkout = KS_SOURCE_DIR;
    const std::vector<Room> rooms = ReadRoomTable(ReadText(checkout / "README.md"));
    ASSERT_FALSE(rooms.empty()) << "no layout table in README.md";
    const std::vector<FloorBreach> breaches = FindFloorBreaches(checkout, rooms);
    EXPECT_TRUE(breaches.empty()) << Describe(breaches);
}

// The fixture's fifth row sits under "## After" with floor 9. A count of 4 shows that only rows of
// the layout section are read, and that they keep the table's order.
TEST(Layout, TableRowsGiveRoomFolderAndFloor)
{
    const std::vector<Room> rooms = ReadRoomTable(kFixtureReadme);
    ASSERT_EQ(rooms.size(), 4u);
    EXPECT_EQ(rooms[1].name, "Low");
    EXPECT_EQ(rooms[1].folder, "src/low");
    EXPECT_EQ(rooms[1].floor, 1);
    EXPECT_EQ(rooms[3].folder, "src/tab/b");
}

struct IncludeCase {
    const char *file;    // relative to the fixture checkout
    const char *include; // the line it carries
    const char *reason;  // the start of the expected complaint, empty for none
};

class LayoutIncludes : public testing::TestWithParam<IncludeCase> {};

// Each case builds a fresh fixture checkout with one header in every room plus a header in a
// subfolder of TabA, then adds the file under test.
TEST_P(LayoutIncludes, AreJudgedByTheFloorsOfBothRooms)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path checkout = dir.path().toStdString();
    WriteText(checkout / "src/lib/Lib.h", "#pragma once\n");
    WriteText(checkout / "src/low/Low.h", "#pragma once\n");
    WriteText(checkout / "src/tab/a/A.h", "#pragma once\n");
    WriteText(checkout / "src/tab/b/B.h", "#pragma once\n");
    WriteText(checkout / "src/tab/a/sub/Deep.h", "#pragma once\n");
    const IncludeCase c = GetParam();
    // The leading comment line puts the include on the second line, so the scan must look past the
    // first line of a file.
    WriteText(checkout / c.file, std::string("// under test\n") + c.include + "\n");

    const std::vector<FloorBreach> breaches = FindFloorBreaches(checkout, ReadRoomTable(kFixtureReadme));
    // An empty reason means that the case must pass with no breach at all.
    if (std::string(c.reason).empty()) {
        EXPECT_TRUE(breaches.empty()) << Describe(breaches);
    } else {
        ASSERT_EQ(breaches.size(), 1u) << Describe(breaches);
        EXPECT_EQ(breaches[0].file, c.file);
        // rfind with start position 0 can only match at the beginning, so this is a prefix test:
        // the expected "reaches up to TabA (floor 2)" also accepts any longer text that starts
        // with it.
        EXPECT_EQ(breaches[0].reason.rfind(c.reason, 0), 0u) << breaches[0].reason;
    }
}

// The first five cases must pass: one floor down, a bare "Lib.h", a subfolder of the file's own
// room, an angle-bracket include (only quoted includes are read), and a generated moc file. The
// last four each expect exactly one breach. They are an upward include, an upward include with
// spaces around '#', a sideways include between the two floor-2 rooms, and a file under a folder
// that no row names.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutIncludes,
    testing::Values(IncludeCase{"src/tab/a/A.cpp", "#include \"low/Low.h\"", ""},
                    IncludeCase{"src/tab/a/A.cpp", "#include \"Lib.h\"", ""},
                    IncludeCase{"src/tab/a/A.cpp", "#include \"tab/a/sub/Deep.h\"", ""},
                    IncludeCase{"src/tab/a/A.cpp", "#include <tab/b/B.h>", ""},
                    IncludeCase{"src/tab/a/A.cpp", "#include \"moc_A.cpp\"", ""},
                    IncludeCase{"src/low/Low.cpp", "#include \"tab/a/A.h\"", "reaches up to TabA (floor 2)"},
                    IncludeCase{"src/lib/Lib.cpp", "  #  include \"low/Low.h\"", "reaches up to Low (floor 1)"},
                    IncludeCase{"src/tab/a/A.cpp", "#include \"tab/b/B.h\"", "reaches sideways to TabB"},
                    IncludeCase{"src/other/X.cpp", "#include \"low/Low.h\"", "lies in no room"}));
