// The third-party JPEG, PNG, GIF and TIFF files: every input with a reference rendering
// decodes to it, bad files are refused where their note demands it and never crash, and
// every other input decodes.
#include "LibraryCodecsTestUtil.h"

#include <QTextStream>

#include <cstring>
#include <map>
#include <sstream>

namespace {

using namespace libcodecs;

const QStringList kFolders = {"jpg", "jif", "png", "gif", "tif"};

// How far a decode may be from its reference. Lossless files must match exactly; JPEG files
// compared with another decoder's rendering differ by rounding in the inverse DCT and
// upsampling; JPEG files compared with the lossless picture they were made from differ by
// the compression; 16-bit files differ by how 16 bits are rounded to 8.
struct Tolerance {
    double mean;
    int max;
};

Tolerance ToleranceFor(const QString &input)
{
    static const std::map<QString, Tolerance> kLossy = {
        {"jpg/imagers-progressive-cat.jpg", {1.0, 8}},  // image-rs decode
        {"jpg/imagers-progressive-test.jpg", {1.0, 8}}, // image-rs decode
        {"jif/sdlimg-sample.jpg", {3.0, 16}},           // lossless source picture
        {"jif/serenity-rgb24.jpg", {6.0, 96}},          // lossless source picture, sharp edges
        {"tif/libtiff-rgb-3c-16b.tiff", {0.5, 1}},      // 16-bit PPM reference
    };
    const auto it = kLossy.find(input);
    return it == kLossy.end() ? Tolerance{0, 0} : it->second;
}

class LibraryReferenceDecode : public ::testing::TestWithParam<std::string> {};

TEST_P(LibraryReferenceDecode, MatchesOneReference)
{
    const QString input = Q(GetParam());
    const Reference ref = LoadReference(input);
    Picture pic;
    const bool ok = Decode(ReadAll(TestImagesDir() + "/" + input), pic);
    if (ref.mustFail) {
        EXPECT_FALSE(ok) << "the reference says the file has no picture";
        EXPECT_EQ(pic->Bits, nullptr);
        return;
    }
    ASSERT_FALSE(ref.images.empty()) << "no readable reference";
    ASSERT_TRUE(ok);
    const Tolerance tol = ToleranceFor(input);
    const QImage ours = ToImage(pic.rec);
    std::string report;
    for (const QImage &r : ref.images) {
        const Difference d = Compare(ours, r, r.hasAlphaChannel() || pic.Bpp() == 32);
        if (d.sameSize && d.mean <= tol.mean && d.max <= tol.max) return;
        std::ostringstream os;
        os << d << " (" << r.width() << "x" << r.height() << "); ";
        report += os.str();
    }
    ADD_FAILURE() << "ours " << pic->Width << "x" << pic->Height << ", references: " << report;
}

std::vector<std::string> AllReferencedInputs()
{
    std::vector<std::string> all;
    for (const QString &f : kFolders) {
        const std::vector<std::string> some = InputsWithReference(f);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(ThirdParty, LibraryReferenceDecode, ::testing::ValuesIn(AllReferencedInputs()),
                         [](const auto &info) { return TestName(info.param); });

// Files the decoders treat specially. Refused: the note or reference demands failure, or the
// file is damaged beyond showing. Either: the note allows refusing or decoding.
enum class Expect { Refused, Either };
const std::map<QString, Expect> kSpecial = {
    {"jpg/pillow-truncated_jpeg.jpg", Expect::Refused},            // data ends mid-scan
    {"jpg/serenity-oss-fuzz-testcase-59785.jpg", Expect::Refused}, // no frame header
    {"jpg/serenity-oss-fuzz-testcase-62584.jpg", Expect::Refused}, // no scan data
    {"jpg/serenity-12-bit.jpg", Expect::Either},                   // libjpeg-turbo here reads 8 bits only
    {"jpg/ljt-testimgari.jpg", Expect::Either},                    // arithmetic coding
    {"png/pngsuite-xc1n0g08.png", Expect::Refused},
    {"png/pngsuite-xd0n2c08.png", Expect::Refused},
    {"png/pngsuite-xs1n0g01.png", Expect::Refused},
    {"gif/pillow-zero_width.gif", Expect::Either},
    {"gif/pygif-invalid-colors.gif", Expect::Refused},
    {"tif/golang-0x0.tiff", Expect::Refused},
    {"tif/golang-invalid-palette-ref.tiff", Expect::Refused},
    {"tif/libtiff-test_ifd_loop_to_self.tif", Expect::Either},
    {"tif/libtiff-testfax3_bug_513.tiff", Expect::Either},
    {"tif/pillow-hopper_bigtiff.tif", Expect::Either},
};

std::vector<std::string> AllInputs()
{
    std::vector<std::string> all;
    for (const QString &f : kFolders) {
        const std::vector<std::string> some = Inputs(f);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

class LibraryInputDecode : public ::testing::TestWithParam<std::string> {};

TEST_P(LibraryInputDecode, RefusedOrDecodedAsExpected)
{
    const QString input = Q(GetParam());
    const QByteArray bytes = ReadAll(TestImagesDir() + "/" + input);
    ASSERT_FALSE(bytes.isEmpty());
    Picture pic;
    std::memset(&pic.rec, 0xA5, sizeof pic.rec); // the decoder must not rely on a cleared record
    pic.rec.Bits = nullptr;
    pic.rec.Info = nullptr;
    const bool ok = Decode(bytes, pic);
    const auto it = kSpecial.find(input);
    if (ok) {
        ASSERT_NE(pic->Bits, nullptr);
        EXPECT_GT(pic->Width, 0);
        EXPECT_GT(pic->Height, 0);
        EXPECT_EQ(pic.Header()->biHeight, -pic->Height);
        EXPECT_EQ(pic->Stride % 4, 0);
        const int bpp = pic.Bpp();
        EXPECT_TRUE(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32) << bpp;
        EXPECT_EQ(pic->HasPalette, bpp <= 8 ? 1 : 0);
    } else {
        EXPECT_EQ(pic->Bits, nullptr);
        EXPECT_EQ(pic->Info, nullptr);
    }
    if (it == kSpecial.end()) {
        EXPECT_TRUE(ok) << "a sound file was refused";
    } else if (it->second == Expect::Refused) {
        EXPECT_FALSE(ok) << "a damaged file was accepted";
    }

    // Every prefix of a file is a damaged file too: refused or shown, never a crash.
    for (const qsizetype cut : {qsizetype(1), bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
        Picture part;
        if (OpenDibMemory(&part.rec, bytes.constData(), size_t(cut))) {
            EXPECT_NE(part->Bits, nullptr);
        } else {
            EXPECT_EQ(part->Bits, nullptr);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ThirdParty, LibraryInputDecode, ::testing::ValuesIn(AllInputs()),
                         [](const auto &info) { return TestName(info.param); });

// Every file the sources list as bad is in the table above, so that new bad files get a
// decision rather than being taken for sound ones.
TEST(LibraryInputDecodeTable, CoversEveryBadFile)
{
    QFile f(TestImagesDir() + "/SOURCES.tsv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextStream in(&f);
    int bad = 0;
    while (!in.atEnd()) {
        const QStringList cols = in.readLine().split('\t');
        if (cols.size() < 7 || cols[6] != "input") continue;
        if (!kFolders.contains(cols[0].section('/', 0, 0))) continue;
        if (!cols[5].contains("bad:")) continue;
        ++bad;
        EXPECT_TRUE(kSpecial.count(cols[0])) << cols[0].toStdString();
    }
    EXPECT_GT(bad, 0);
}

} // namespace
