// What we write must be readable by other programs: ImageMagick for BMP, DIB, PCX, RLE and TGA,
// netpbm's ilbmtoppm for IFF and LBM, at every depth we save.
#include "BmpTgaPcxIffTestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace owncodecs;

namespace {

struct ExternalCase {
    int format;
    const char *name;
    const char *magickPrefix; // explicit format for identify, or null for ilbmtoppm
};

const ExternalCase kExternal[] = {
    {3, "BMP", "bmp"}, {4, "DIB", "bmp"}, {10, "PCX", "pcx"}, {11, "RLE", "bmp"}, {12, "TGA", "tga"},
    {6, "IFF", nullptr}, {9, "LBM", nullptr},
};

void PrintTo(const ExternalCase &c, std::ostream *os) { *os << c.name; }

// Runs a program; returns its exit code (-1 when it could not run) and its standard output.
int RunTool(const QString &program, const QStringList &args, QByteArray &out)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return -1;
    out = p.readAllStandardOutput();
    return p.exitCode();
}

class ExternalReader : public ::testing::TestWithParam<ExternalCase> {};

TEST_P(ExternalReader, ReadsWhatWeWriteAtEveryDepth)
{
    const ExternalCase c = GetParam();
    const QString tool = c.magickPrefix ? "/usr/bin/identify" : "/usr/bin/ilbmtoppm";
    if (!QFileInfo(tool).isExecutable()) GTEST_SKIP() << tool.toStdString() << " is not installed";
    QTemporaryDir dir;
    for (int bpp : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(std::to_string(bpp) + " bpp");
        ScopedDib src;
        ASSERT_EQ(newdib(&src, 45, 17, bpp, nullptr, 0), 1);
        FillTestPattern(&src.rec);
        const QString path = dir.filePath(QString("picture%1").arg(bpp));
        ASSERT_EQ(SaveDib(&src.rec, QFile::encodeName(path).constData(), c.format, nullptr), 1);
        QByteArray out;
        if (c.magickPrefix) {
            ASSERT_EQ(RunTool(tool, {"-format", "%w %h", QString(c.magickPrefix) + ":" + path}, out), 0);
            EXPECT_EQ(out.trimmed(), "45 17");
        } else {
            ASSERT_EQ(RunTool(tool, {path}, out), 0);
            // A binary PPM: "P6", width, height, maximum, then the pixels.
            const QList<QByteArray> head = out.left(32).simplified().split(' ');
            ASSERT_GE(head.size(), 3);
            EXPECT_EQ(head[0], "P6");
            EXPECT_EQ(head[1], "45");
            EXPECT_EQ(head[2], "17");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BmpTgaPcxIff, ExternalReader, ::testing::ValuesIn(kExternal),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
