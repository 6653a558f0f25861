// Build tool: draws an SVG icon as square PNGs into <folder>/<N>x<N>/apps/<name>.png.
#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

namespace {

// Draws the SVG at side by side pixels through Qt's "svg" image reader; a null image (no reader
// for the format, or an unreadable file) is reported on stderr with the reader's reason. The
// folder chain is made first, and QSaveFile writes the PNG only on commit, so a failed write
// leaves any earlier file at that path as it was.
bool WriteIcon(const QString &svgFile, int side, const QString &pngFile)
{
    QImageReader reader(svgFile, "svg");
    reader.setScaledSize(QSize(side, side));
    const QImage icon = reader.read();
    if (icon.isNull()) {
        std::fprintf(stderr, "cannot draw %s: %s\n", qPrintable(svgFile), qPrintable(reader.errorString()));
        return false;
    }
    QDir().mkpath(QFileInfo(pngFile).path());
    QSaveFile out(pngFile);
    if (!out.open(QIODevice::WriteOnly) || !icon.save(&out, "PNG") || !out.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pngFile));
        return false;
    }
    return true;
}

} // namespace

// Arguments are the SVG, the output folder and one or more sizes. Returns 2 for bad arguments and
// 1 when drawing or writing fails; it stops at the first failing size, so the sizes before it stay
// written.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: RenderIcon ICON.svg FOLDER SIZE...\n");
        return 2;
    }
    const QString svgFile = args.at(1);
    // completeBaseName drops only the last suffix: "app.icon.svg" gives "app.icon.png".
    const QString pngName = QFileInfo(svgFile).completeBaseName() + QStringLiteral(".png");
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int side = args.at(i).toInt(&ok);
        if (!ok || side <= 0 || side > 1024) {
            std::fprintf(stderr, "not a size: %s\n", qPrintable(args.at(i)));
            return 2;
        }
        // Both %2 markers take the side: folder "out", side 48 and "app.png" give
        // "out/48x48/apps/app.png".
        const QString pngFile = QStringLiteral("%1/%2x%2/apps/%3").arg(args.at(2)).arg(side).arg(pngName);
        if (!WriteIcon(svgFile, side, pngFile)) return 1;
    }
    return 0;
}
