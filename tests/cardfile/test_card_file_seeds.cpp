// Writes the seed files of the card file fuzz target from the program's own writer. Run on
// purpose only: test_cardfile --gtest_also_run_disabled_tests --gtest_filter='*Seeds*'
#include "CardFileTestUtil.h"

#include "document/core/AnsiText.h"

#include <QDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Writes into the source tree, so it is disabled and runs only on request; each file is either
// EncodeCard output or a copy of it with chosen bytes changed.
TEST(CardFileSeeds, DISABLED_WriteFuzzCorpus)
{
    const QString folder = QStringLiteral(KS_SOURCE_DIR "/fuzz/corpus/fuzz_cardfile/");
    ASSERT_TRUE(QDir().mkpath(folder));
    auto write = [&](const char *name, const QByteArray &bytes) { ASSERT_TRUE(WriteBytes(folder + name, bytes)); };

    CardDocument doc;
    write("empty.vis", EncodeCard(doc));

    FillEveryField(doc.Obj(1), KindFigure, 0);
    FillEveryField(doc.Obj(2), KindText, 1);
    FillEveryField(doc.Obj(3), KindImage, 2);
    doc.Face().BkMode = 3;
    doc.Face().BkFile = QStringLiteral("C:\\Bilder\\himmel.jpg");
    doc.EttType = UnusualFormat();
    const QByteArray everyKind = EncodeCard(doc);
    write("every-kind.vis", everyKind);

    CardDocument gaps;
    FillEveryField(gaps.Obj(3), KindText, 3);
    FillEveryField(gaps.Obj(10000), KindFigure, 4);
    const QByteArray withGaps = EncodeCard(gaps);
    write("slots-3-and-10000.vis", withGaps);

    QByteArray farEnd = withGaps;
    // The last four bytes of the encoded card are replaced with the largest int32, and text
    // follows after them.
    farEnd.replace(farEnd.size() - 4, 4, Le32(std::numeric_limits<int32_t>::max()));
    write("end-mark-far-above.vis", farEnd + "after the end");

    QByteArray slotZero = withGaps;
    slotZero.replace(176, 4, Le32(0));
    write("slot-zero.vis", slotZero);

    QByteArray zoomNaN = everyKind;
    // The position of the 8 bytes overwritten with NaN shifts by the ANSI length of the background
    // name, so it follows the name set above.
    const qsizetype zoomAt = 160 + ToAnsi(doc.Face().BkFile).size();
    zoomNaN.replace(zoomAt, 8, Le64(std::numeric_limits<double>::quiet_NaN()));
    write("zoom-nan.vis", zoomNaN);

    // Two truncations: half the file, and a file that ends after 159 bytes plus "himmel.jpg", with
    // no terminating byte after the string.
    write("cut-short.vis", everyKind.left(everyKind.size() / 2));
    write("string-without-zero.vis", everyKind.left(159) + "himmel.jpg");

    // The same slot twice: the later record wins.
    const QByteArray record = withGaps.mid(176, withGaps.size() - 180);
    // The bytes from 176 up to, but not including, the last four are written twice, and four new
    // last bytes follow.
    write("slot-twice.vis", withGaps.left(176) + record + record + Le32(10001));

    QByteArray longName = EncodeCard(CardDocument());
    // Sets the byte at 35 + 56 to 55 and the 55 bytes after it to alternating '&' and 0xE4; in the
    // format record, 56 and 57 are where the name length and the name begin, as test_card_format
    // checks.
    longName[35 + 56] = char(55);
    for (int i = 0; i < 55; ++i) longName[35 + 57 + i] = char(i % 2 ? 0xE4 : '&');
    write("type-name-55-bytes.vis", longName);
}

} // namespace
