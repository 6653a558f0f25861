// Build-time tool: draws the template wizard's default pictures, a logo mark and a light sky,
// and writes them as JPEG files through the image library.
//
//   MakeWizardPictures <program folder>
#include "picture/ImageFiles.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// A clean mark on white, about 400 x 400: a deep blue rounded tile holding a white "K" drawn
// from three strokes, with an orange dot as accent.
QImage DrawLogo()
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x4e, 0x89));
    p.drawRoundedRect(QRectF(40, 40, 320, 320), 64, 64);

    p.setBrush(Qt::white);
    p.drawRect(QRectF(115, 100, 50, 200)); // the stem
    QPainterPath arms;
    arms.moveTo(165, 205);
    arms.lineTo(255, 100);
    arms.lineTo(315, 100);
    arms.lineTo(210, 215);
    arms.lineTo(315, 300);
    arms.lineTo(250, 300);
    arms.lineTo(165, 230);
    arms.closeSubpath();
    p.drawPath(arms);

    p.setBrush(QColor(0xf2, 0x9f, 0x05));
    p.drawEllipse(QPointF(300, 300), 22, 22);
    return image;
}

// One cloud: overlapping soft white puffs along a line.
void DrawCloud(QPainter &p, QPointF at, double size)
{
    struct Puff {
        double dx, dy, r;
    };
    static const Puff kPuffs[] = {{-1.1, 0.15, 0.55}, {-0.5, -0.2, 0.75}, {0.2, -0.35, 0.9},
                                  {0.85, -0.1, 0.7},  {1.4, 0.2, 0.5},    {0.1, 0.25, 0.7}};
    for (const Puff &puff : kPuffs) {
        const QPointF centre = at + QPointF(puff.dx * size, puff.dy * size);
        const double radius = puff.r * size;
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0.0, QColor(255, 255, 255, 215));
        glow.setColorAt(0.6, QColor(255, 255, 255, 150));
        glow.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(glow);
        p.drawEllipse(centre, radius, radius);
    }
}

// A landscape sky of 1200 x 750: light blue, paler towards the horizon, with soft clouds;
// light enough everywhere for dark text on top.
QImage DrawSky()
{
    QImage image(1200, 750, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient air(0, 0, 0, image.height());
    air.setColorAt(0.0, QColor(0x8c, 0xbd, 0xea));
    air.setColorAt(0.55, QColor(0xbd, 0xdb, 0xf5));
    air.setColorAt(1.0, QColor(0xee, 0xf6, 0xfd));
    p.fillRect(image.rect(), air);
    p.setPen(Qt::NoPen);
    struct Cloud {
        double x, y, size;
    };
    static const Cloud kClouds[] = {{170, 140, 95}, {620, 95, 70},  {1010, 190, 110}, {380, 330, 80},
                                    {860, 420, 90}, {150, 560, 105}, {600, 620, 75},  {1100, 650, 85}};
    for (const Cloud &cloud : kClouds) DrawCloud(p, QPointF(cloud.x, cloud.y), cloud.size);
    return image;
}

bool Write(const QImage &image, const QString &file)
{
    if (SaveImageFile(image, file, SaveFormatForFile(file))) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    SetJPEGQual(92);
    const bool written = Write(DrawLogo(), folder.filePath(QStringLiteral("logo.jpg")))
                         && Write(DrawSky(), folder.filePath(QStringLiteral("sky.jpg")));
    return written ? 0 : 1;
}
