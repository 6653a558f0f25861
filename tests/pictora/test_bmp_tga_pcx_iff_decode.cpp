// Reading third-party BMP, DIB, RLE, TGA, PCX, IFF and LBM files: every input with a reference
// rendering decodes to it, the known pixels of the others are right, bad files are refused
// where they must be and never crash.
#include "BmpTgaPcxIffTestUtil.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <vector>

using namespace owncodecs;

namespace {

// The folders under the test images directory that hold inputs; the completeness test at the end
// walks the same list, so every file in a folder added here needs a reference or a KnownCases
// entry.
const char *const kFolders[] = {"bmp", "dib", "rle", "tga", "pcx", "iff", "lbm"};

// One parameterised case. The test passes when the decoded picture matches any one of the listed
// renderings.
struct InputCase {
    QString path;                // the input
    std::vector<QString> refs;   // acceptable renderings
};

QStringList References(const QDir &dir, const QString &name)
{
    // The pattern is the input's whole file name, extension included, then ".ref." or ".ref-":
    // "a.bmp" picks up "a.bmp.ref.png" and "a.bmp.ref-alt.png". Sorting by name keeps the order of
    // comparisons and failure messages stable.
    QStringList refs = dir.entryList({name + ".ref.*", name + ".ref-*"}, QDir::Files, QDir::Name);
    return refs;
}

// A file counts as a reference, never as an input, when either marker appears anywhere in its
// name.
bool IsReference(const QString &name) { return name.contains(".ref.") || name.contains(".ref-"); }

// Inputs that have no reference are dropped here; they must then appear in KnownCases, which
// EveryInputHasAReferenceOrAnExpectation enforces.
std::vector<InputCase> InputsWithReference()
{
    std::vector<InputCase> cases;
    for (const char *folder : kFolders) {
        QDir dir(TestImagesDir() + "/" + folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            if (IsReference(name)) continue;
            InputCase c{dir.filePath(name), {}};
            for (const QString &ref : References(dir, name)) c.refs.push_back(dir.filePath(ref));
            if (!c.refs.empty()) cases.push_back(c);
        }
    }
    return cases;
}

std::string CaseName(const QString &path)
{
    // gtest names allow only letters, digits and underscores, so every other byte becomes '_':
    // "bmp/a-b.bmp" gives "bmp_a_b_bmp".
    std::string s = (QFileInfo(path).dir().dirName() + "_" + QFileInfo(path).fileName()).toStdString();
    // The cast to unsigned char avoids passing a negative char to isalnum, which is undefined
    // behaviour.
    for (char &ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
}

// Lets gtest print a failing case as its path instead of as raw bytes.
void PrintTo(const InputCase &c, std::ostream *os) { *os << c.path.toStdString(); }

// References that are the same picture but not the same pixels.
struct Tolerance {
    // Both limits are handed to CompareWithImage. The defaults of zero apply to every file not
    // listed in ToleranceFor.
    int perChannel = 0;
    double mean = 0;
};
Tolerance ToleranceFor(const QString &name)
{
    // Keyed by bare file name, so the folder plays no part. For the damaged RLE8 file, 255 lets
    // any single channel differ completely, while the mean of 12 keeps the picture as a whole
    // close to the original.
    static const std::map<QString, Tolerance> tolerances = {
        // The reference is the 24-bit original of this damaged 256-colour file.
        {"pillow-hopper_rle8_row_overflow.bmp", {255, 12.0}},
        {"bmpsuite-q-rgb24jpeg.bmp", {4, 0}}, // embedded JPEG; decoders differ slightly
    };
    auto it = tolerances.find(name);
    return it == tolerances.end() ? Tolerance{} : it->second;
}

// Inputs whose reference we do not reach, and why.
const std::map<QString, const char *> &NotDecoded()
{
    // Each listed input must still fail to open. Once one decodes, the EXPECT below fails, so the
    // entry has to be removed and the reference comparison takes over.
    static const std::map<QString, const char *> files = {
        {"bmpsuite-q-pal1huff.bmp", "OS/2 Huffman (fax) bitmaps are refused"},
    };
    return files;
}

class ReferenceDecode : public ::testing::TestWithParam<InputCase> {};

TEST_P(ReferenceDecode, MatchesOneReference)
{
    const InputCase &c = GetParam();
    const QString name = QFileInfo(c.path).fileName();
    ScopedDib dib;
    const int ok = OpenDib(&dib, QFile::encodeName(c.path).constData(), 0, nullptr);
    auto skip = NotDecoded().find(name);
    if (skip != NotDecoded().end()) {
        EXPECT_EQ(ok, 0) << "now decodes; compare it with its reference instead";
        GTEST_SKIP() << skip->second;
    }
    // Embedded JPEG/PNG streams go to the other readers; refusing them is allowed.
    if (!ok && (name == "bmpsuite-q-rgb24jpeg.bmp" || name == "bmpsuite-q-rgb24png.bmp")) GTEST_SKIP();
    // Every other input with a reference must decode and leave pixel memory.
    ASSERT_EQ(ok, 1);
    ASSERT_NE(dib->Bits, nullptr);
    std::string why;
    for (const QString &ref : c.refs) {
        const Tolerance t = ToleranceFor(name);
        const std::string diff = CompareWithImage(dib.rec, QImage(ref), t.perChannel, t.mean);
        // The first reference that matches ends the test. Otherwise each reference's difference is
        // collected for the single failure message.
        if (diff.empty()) return;
        why += "\n  " + QFileInfo(ref).fileName().toStdString() + ": " + diff;
    }
    ADD_FAILURE() << "matches no reference:" << why;
}

// The case list is built from the files on disk when the program starts, so a missing or empty
// folder just contributes no cases.
INSTANTIATE_TEST_SUITE_P(BmpTgaPcxIff, ReferenceDecode, ::testing::ValuesIn(InputsWithReference()),
                         [](const auto &info) { return CaseName(info.param.path); });

// Inputs without a reference rendering: what their sources say about them.
enum class Expect { Refused, Either, Decoded };
// Red is the low byte: 0xFFFF00AD is opaque with blue 0xFF, green 0 and red 0xAD (173).
struct Point {
    int x, y;
    uint32_t rgba; // 0xAABBGGRR
};
// Width, height and points are checked only for Expect::Decoded; the other kinds leave them at
// zero and empty.
struct KnownCase {
    const char *file;
    Expect expect;
    int width = 0, height = 0;
    std::vector<Point> points = {};
};

const std::vector<KnownCase> &KnownCases()
{
    // Paths are relative to TestImagesDir and include the folder.
    static const std::vector<KnownCase> cases = {
        {"bmp/bmpsuite-b-badbitcount.bmp", Expect::Either},
        {"bmp/bmpsuite-b-badheadersize.bmp", Expect::Either},
        {"bmp/bmpsuite-b-badwidth.bmp", Expect::Either},
        {"bmp/bmpsuite-b-pal8badindex.bmp", Expect::Either},
        {"bmp/bmpsuite-b-reallybig.bmp", Expect::Either},
        {"bmp/bmpsuite-b-shortfile.bmp", Expect::Either},
        {"bmp/imagers-Bad_clrsUsed.bmp", Expect::Refused},
        {"bmp/serenity-oss-fuzz-62541.bmp", Expect::Refused},
        {"rle/bmpsuite-b-badrle.bmp", Expect::Either},
        {"rle/bmpsuite-b-badrlebis.bmp", Expect::Either},
        {"rle/bmpsuite-b-badrleter.bmp", Expect::Either},
        {"rle/bmpsuite-b-badrle4.bmp", Expect::Either},
        {"rle/bmpsuite-b-badrle4ter.bmp", Expect::Either},
        {"rle/bmpsuite-b-rletopdown.bmp", Expect::Either},
        {"rle/imagers-imagemagick_invalid_run_length_issue_2321.bmp", Expect::Decoded, 25, 22},
        {"rle/imagers-rle_overflow.bmp", Expect::Either},
        {"rle/imagers-Bad_unusual_extend_buffer_usage.bmp", Expect::Refused},
        // Pillow's own test expects green here (SOURCES.tsv quotes its top-right twin's value).
        {"tga/pillow-rgb32rle_bottom_right.tga", Expect::Decoded, 199, 199, {{90, 90, 0xFF00FF00}}},
        // Pillow gives red 172; we widen 5-bit channels by bit repetition (173), as the KDE
        // reference of kif-rgb16.tga requires.
        {"tga/pillow-rgba16.tga", Expect::Decoded, 2, 1, {{0, 0, 0xFFFF00AD}, {1, 0, 0x0052FF00}}},
        {"tga/pillow-p_8.tga", Expect::Refused},
        {"tga/pillow-cross_scan_line_truncated.tga", Expect::Refused},
        {"tga/pillow-tga_id_field.tga", Expect::Decoded, 100, 100},
        {"tga/imagers-regression-bad-color-map.tga", Expect::Either},
        {"tga/imagers-regression-flip-zero-height.tga", Expect::Either},
        {"tga/serenity-square-bottom-left.tga", Expect::Decoded, 2, 2,
         {{0, 0, 0xFF0000FF}, {1, 0, 0xFF00FF00}, {0, 1, 0xFFFF0000}, {1, 1, 0xFFFF00FF}}},
        {"tga/serenity-square-top-left.tga", Expect::Decoded, 2, 2,
         {{0, 0, 0xFF0000FF}, {1, 0, 0xFF00FF00}, {0, 1, 0xFFFF0000}, {1, 1, 0xFFFF00FF}}},
        {"tga/serenity-square-top-right.tga", Expect::Decoded, 2, 2,
         {{0, 0, 0xFF0000FF}, {1, 0, 0xFF00FF00}, {0, 1, 0xFFFF0000}, {1, 1, 0xFFFF00FF}}},
        {"tga/serenity-image-with-identifier.tga", Expect::Decoded, 24, 24, {{5, 5, 0xFFFFAC28}}},
        {"pcx/pillow-01r_00.pcx", Expect::Refused},
        {"pcx/pillow-pcx_overrun.bin", Expect::Refused},
        {"pcx/pillow-pcx_overrun2.bin", Expect::Refused},
        {"pcx/pillow-odd_stride.pcx", Expect::Decoded, 371, 150},
        {"pcx/pillow-p_4_planes.pcx", Expect::Decoded, 1, 1},
        {"pcx/pillow-pil184.pcx", Expect::Decoded, 447, 144},
        {"iff/kif-ps_testcard_rgb_maya.iff", Expect::Refused},
        {"iff/serenity-gradient.iff", Expect::Decoded, 320, 200, {{8, 0, 0xFF00BBEE}}},
        // SerenityOS expects #f04040: it leaves 4-bit HAM values unscaled. We widen them (v * 17,
        // #ff4444), which the KDE references of kif-ham5.iff and the 4-bit CMAP colours need.
        {"iff/serenity-ham6.iff", Expect::Decoded, 256, 256, {{77, 107, 0xFF4444FF}}},
        {"iff/serenity-brush-transparent-color.iff", Expect::Decoded, 266, 309, {{114, 103, 0xFF000000}}},
        {"iff/serenity-test-stencil.iff", Expect::Decoded, 320, 200, {{0, 4, 0xFF000000}}},
        {"iff/serenity-small-24bit.iff", Expect::Decoded, 10, 10, {{0, 4, 0xFF010001}}},
        {"iff/serenity-serenity-24bit.iff", Expect::Decoded, 640, 640, {{158, 270, 0xFF3C3DEE}}},
        {"iff/serenity-truncated-bmhd-chunk.iff", Expect::Refused},
        {"iff/serenity-incorrect-cmap-size.iff", Expect::Refused},
        {"iff/serenity-incorrect-uncompressed-size.iff", Expect::Refused},
        {"iff/libilbm-missing-BMHD.ilbm", Expect::Either},
    };
    return cases;
}

void PrintTo(const KnownCase &c, std::ostream *os) { *os << c.file; }

class KnownFile : public ::testing::TestWithParam<KnownCase> {};

TEST_P(KnownFile, BehavesAsItsSourceSays)
{
    const KnownCase &c = GetParam();
    const QString path = TestImagesDir() + "/" + c.file;
    // A missing file fails here, rather than passing as a refusal under Expect::Refused or
    // Expect::Either.
    ASSERT_TRUE(QFileInfo::exists(path)) << c.file;
    ScopedDib dib;
    const int ok = OpenDib(&dib, QFile::encodeName(path).constData(), 0, nullptr);
    // Holds for every expectation: the call reports success exactly when a pixel buffer was left
    // in the record.
    EXPECT_EQ(ok != 0, dib->Bits != nullptr);
    switch (c.expect) {
    case Expect::Refused:
        EXPECT_EQ(ok, 0);
        // A refused file must also leave no header behind, not just no pixels.
        EXPECT_EQ(dib->Info, nullptr);
        break;
    case Expect::Either:
        if (ok) { // whatever was decoded must be a whole picture
            EXPECT_GT(dib->Width, 0);
            EXPECT_GT(dib->Height, 0);
        }
        break;
    case Expect::Decoded:
        // Assert rather than expect, so the size and pixel reads never run on an empty record.
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(dib->Width, c.width);
        EXPECT_EQ(dib->Height, c.height);
        for (const Point &p : c.points) {
            // Compared as 0xAABBGGRR values, so a failure shows which channel is wrong.
            EXPECT_EQ(Rgba(dib.rec, p.x, p.y), p.rgba) << "pixel (" << p.x << "," << p.y << ")";
        }
        break;
    }
}

// Builds the name from the full path so it takes the same folder_file form as the reference cases.
INSTANTIATE_TEST_SUITE_P(BmpTgaPcxIff, KnownFile, ::testing::ValuesIn(KnownCases()),
                         [](const auto &info) { return CaseName(TestImagesDir() + "/" + info.param.file); });

// New files in the folders must be given a reference or an entry above.
TEST(BmpTgaPcxIffInputs, EveryInputHasAReferenceOrAnExpectation)
{
    // Both sets hold full paths built from TestImagesDir() and the folder, so the strings compare
    // equal with dir.filePath(name) below.
    std::set<QString> known;
    for (const KnownCase &c : KnownCases()) known.insert(TestImagesDir() + "/" + c.file);
    for (const InputCase &c : InputsWithReference()) known.insert(c.path);
    for (const char *folder : kFolders) {
        QDir dir(TestImagesDir() + "/" + folder);
        // Unsorted is fine here because only membership is tested.
        for (const QString &name : dir.entryList(QDir::Files)) {
            if (IsReference(name)) continue;
            EXPECT_TRUE(known.count(dir.filePath(name))) << folder << "/" << name.toStdString();
        }
    }
}

// Point checks from the files' sources that the reference comparison cannot show.
TEST(BmpTgaPcxIffInputs, PcxSpecialCases)
{
    ScopedDib planes;
    ASSERT_EQ(OpenDib(&planes, QFile::encodeName(TestImagesDir() + "/pcx/pillow-p_4_planes.pcx").constData(), 0, nullptr), 1);
    // The four-plane file must come out at 8 bpp or less, and the value getpixel returns at (0,0)
    // must then be 3.
    ASSERT_LE(Bpp(planes.rec), 8);
    EXPECT_EQ(getpixel(&planes.rec, 0, 0), 3u);

    ScopedDib mono;
    ASSERT_EQ(OpenDib(&mono, QFile::encodeName(TestImagesDir() + "/pcx/pillow-pil184.pcx").constData(), 0, nullptr), 1);
    // Every pixel of the monochrome file must be pure opaque black or white. ASSERT stops at the
    // first wrong pixel instead of reporting up to 447 × 144 = 64368 failures.
    for (int y = 0; y < mono->Height; ++y)
        for (int x = 0; x < mono->Width; ++x) {
            const uint32_t c = Rgba(mono.rec, x, y);
            ASSERT_TRUE(c == 0xFF000000u || c == 0xFFFFFFFFu) << x << "," << y;
        }
}

} // namespace
