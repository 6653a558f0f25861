#include "render/core/DibDraw.h"

#include "picture/DibView.h"
#include "render/core/VisibleArea.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QtDebug>

#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace {

const char *const kNoBitmap = "Konnte Bitmap nicht erzeugen!";
const char *const kNoSetDibits = "Das Gerät unterstützt die Funtkion setdibits nicht!";
const char *const kNoStretch = "Das Gerät unterstützt die Funktion StretchBlt nicht!";

// Pixels per band when a picture is built for a screen or a bitmap: bounds the memory of one
// pass whatever the size of the destination.
constexpr int64_t kBandPixels = int64_t(1) << 20;

std::function<void(const QString &)> &MessageSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

void Report(const char *message)
{
    const QString text = QString::fromUtf8(message);
    if (MessageSink())
        MessageSink()(text);
    else
        qWarning("%s", qPrintable(text));
}

// num / den rounded to the nearest integer, halves to the even neighbour (den > 0, num >= 0).
int64_t RoundHalfEven(int64_t num, int64_t den)
{
    const int64_t q = num / den;
    const int64_t twice = 2 * (num % den);
    if (twice > den || (twice == den && (q & 1))) return q + 1;
    return q;
}

struct Blit {
    QRect dst;
    QRect src;
};

// The source rectangle cut to the picture; the destination loses what the cut parts covered,
// in proportion to the requested stretch.
std::optional<Blit> ClipToPicture(int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                                  int srcHeight, int pictureWidth, int pictureHeight)
{
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return std::nullopt;
    auto axis = [](int64_t pos, int64_t len, int64_t srcPos, int64_t srcLen, int64_t limit, int64_t &outPos,
                   int64_t &outLen, int64_t &outSrcPos, int64_t &outSrcLen) {
        const int64_t cutBefore = srcPos < 0 ? -srcPos : 0;
        const int64_t end = srcPos + srcLen;
        const int64_t cutAfter = end > limit ? end - limit : 0;
        const int64_t removedBefore = RoundHalfEven(cutBefore * len, srcLen);
        const int64_t removedAfter = RoundHalfEven(cutAfter * len, srcLen);
        outPos = pos + removedBefore;
        outLen = len - removedBefore - removedAfter;
        outSrcPos = srcPos + cutBefore;
        outSrcLen = srcLen - cutBefore - cutAfter;
        return outLen > 0 && outSrcLen > 0;
    };
    int64_t dx, dw, sx, sw, dy, dh, sy, sh;
    if (!axis(x, width, srcX, srcWidth, pictureWidth, dx, dw, sx, sw)) return std::nullopt;
    if (!axis(y, height, srcY, srcHeight, pictureHeight, dy, dh, sy, sh)) return std::nullopt;
    return Blit{QRect(int(dx), int(dy), int(dw), int(dh)), QRect(int(sx), int(sy), int(sw), int(sh))};
}

// The part of dst (relative to its top-left) that can show on the target.
QRect VisiblePart(const QPainter &painter, const QRect &dst)
{
    const std::optional<QRect> visible = VisibleArea(painter);
    return (visible ? dst & *visible : dst).translated(-dst.topLeft());
}

// Builds and draws the visible part band by band.
void DrawSampled(QPainter &painter, const DibView &view, const QRect &src, const QRect &dst, const QRect &part,
                 const DibKey &key)
{
    if (part.isEmpty()) return;
    const int bandRows = int(std::max<int64_t>(1, kBandPixels / part.width()));
    for (int top = part.top(); top <= part.bottom(); top += bandRows) {
        const QRect band(part.left(), top, part.width(), std::min(bandRows, part.bottom() + 1 - top));
        const QImage image = SampleStretched(view, src, dst.size(), band, key);
        if (image.isNull()) return; // out of memory: the rest stays undrawn
        painter.drawImage(dst.topLeft() + band.topLeft(), image);
    }
}

// The images handed to printers through a DevicePictures: one per picture, part, size and
// left-out colour.
struct DeviceImageKey {
    const void *bits;
    const void *info;
    int srcX, srcY, srcWidth, srcHeight;
    int width, height; // 0 x 0: the part at its own size
    bool keyed;
    uint32_t keyValue;
    bool operator<(const DeviceImageKey &o) const
    {
        return std::tie(bits, info, srcX, srcY, srcWidth, srcHeight, width, height, keyed, keyValue)
            < std::tie(o.bits, o.info, o.srcX, o.srcY, o.srcWidth, o.srcHeight, o.width, o.height, o.keyed, o.keyValue);
    }
};
constexpr qsizetype kMaxReusedBytes = qsizetype(256) << 20;

} // namespace

struct DevicePictures::Store {
    std::map<DeviceImageKey, QImage> images;
    qsizetype bytes = 0;
};

namespace {

// The image for key: the kept one, or a new one from make (kept while there is room), or the
// stand-in the run's stand-ins give for it.
QImage DeviceImage(DevicePictures *reuse, const DeviceImageKey &key, const DibRecord &dib,
                   const std::function<QImage()> &make)
{
    if (!reuse) return make();
    DevicePictures::Store &kept = reuse->Kept();
    const auto found = kept.images.find(key);
    if (found != kept.images.end()) return found->second;
    QImage image;
    if (PictureStandIns *standIns = reuse->StandIns()) {
        int width = 0;
        int height = 0;
        const bool asStored = DibHeaderSize(dib, width, height) && key.srcX == 0 && key.srcY == 0
            && key.srcWidth == width && key.srcHeight == height && key.width == 0 && key.height == 0 && !key.keyed;
        image = standIns->StandIn(dib, asStored, make);
    }
    if (image.isNull()) image = make();
    if (!image.isNull() && kept.bytes + image.sizeInBytes() <= kMaxReusedBytes) {
        kept.bytes += image.sizeInBytes();
        kept.images.emplace(key, image);
    }
    return image;
}

// The printer path: the source rectangle as one image, stretched by the device.
void DeviceStretch(QPainter &painter, const DibRecord &dib, const Blit &blit, DevicePictures *reuse)
{
    const DibView view = DibView::Of(dib);
    if (!view.Valid()) {
        Report(kNoSetDibits);
        return;
    }
    const DeviceImageKey key{dib.Bits, dib.Info, blit.src.x(), blit.src.y(), blit.src.width(), blit.src.height(),
                             0, 0, false, 0};
    const QImage image = DeviceImage(reuse, key, dib, [&] { return DibRectToImage(view, blit.src); });
    if (image.isNull()) {
        Report(kNoBitmap);
        return;
    }
    if (!painter.isActive()) {
        Report(kNoStretch);
        return;
    }
    painter.drawImage(QRectF(blit.dst), image, QRectF(image.rect()));
}

int DisplayDepth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 32;
}

// Displays of 256 colours or less show a true-colour picture through a halftoned copy.
// Returns false when no copy could be made; the caller then draws the picture itself.
bool DrawHalftoned(QPainter &painter, const DibRecord &dib, const Blit &blit, int pictureWidth, int pictureHeight)
{
    DibRecord copy{};
    QRect src = blit.src;
    int ok = 0;
    if (blit.dst.width() < blit.src.width() || blit.dst.height() < blit.src.height()) {
        const int copyWidth = int(RoundHalfEven(int64_t(pictureWidth) * blit.dst.width(), blit.src.width()));
        const int copyHeight = int(RoundHalfEven(int64_t(pictureHeight) * blit.dst.height(), blit.src.height()));
        ok = DIBHalftoneDIBXY(&copy, &dib, copyWidth, copyHeight);
        src = QRect(int(RoundHalfEven(int64_t(blit.src.x()) * copyWidth, pictureWidth)),
                    int(RoundHalfEven(int64_t(blit.src.y()) * copyHeight, pictureHeight)), blit.dst.width(),
                    blit.dst.height());
    } else {
        ok = DIBHalftoneDIB(&copy, &dib);
    }
    const DibView view = DibView::Of(copy);
    const bool drawn = ok && view.Valid() && QRect(0, 0, view.width, view.height).contains(src);
    if (drawn) {
        const QImage image = DibRectToImage(view, QRect(0, 0, view.width, view.height));
        if (!image.isNull()) painter.drawImage(QRectF(blit.dst), image, QRectF(src));
    }
    if (copy.Bits || copy.Info) deldib(&copy);
    return drawn;
}

// Keeps the painter from smoothing pictures while one is drawn, and PDF output from storing
// them with lossy compression (which blends colours just like smoothing).
class NoSmoothing {
public:
    explicit NoSmoothing(QPainter &painter) : painter_(painter), hints_(painter.renderHints())
    {
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter_.setRenderHint(QPainter::LosslessImageRendering, true);
    }
    ~NoSmoothing()
    {
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, hints_.testFlag(QPainter::SmoothPixmapTransform));
        painter_.setRenderHint(QPainter::LosslessImageRendering, hints_.testFlag(QPainter::LosslessImageRendering));
    }
    NoSmoothing(const NoSmoothing &) = delete;
    NoSmoothing &operator=(const NoSmoothing &) = delete;

private:
    QPainter &painter_;
    QPainter::RenderHints hints_;
};

} // namespace

DevicePictures::DevicePictures() : store_(std::make_unique<Store>()) {}

DevicePictures::~DevicePictures() = default;

bool IsPrinterPainter(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    if (device && device->devType() == QInternal::Printer) return true;
    const QPaintEngine *engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;
}

void SetDrawDibMessageSink(std::function<void(const QString &message)> sink) { MessageSink() = std::move(sink); }

void DrawDib(QPainter &painter, int x, int y, int width, int height, const DibRecord &dib, int srcX, int srcY,
             int srcWidth, int srcHeight, bool halftone, DevicePictures *reuse)
{
    if (!dib.Bits) return;
    const bool printer = IsPrinterPainter(painter);
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (!DibHeaderSize(dib, pictureWidth, pictureHeight)) {
        if (printer) Report(kNoBitmap);
        return;
    }
    const auto blit = ClipToPicture(x, y, width, height, srcX, srcY, srcWidth, srcHeight, pictureWidth, pictureHeight);
    if (!blit) return;
    NoSmoothing noSmoothing(painter);

    const DibView view = DibView::Of(dib);
    if (halftone && view.Valid() && view.bpp == 24 && DisplayDepth() <= 8
        && DrawHalftoned(painter, dib, *blit, pictureWidth, pictureHeight))
        return;
    if (printer) {
        DeviceStretch(painter, dib, *blit, reuse);
        return;
    }
    if (!view.Valid()) return;
    DrawSampled(painter, view, blit->src, blit->dst, VisiblePart(painter, blit->dst), DibKey());
}

void DrawDibTransparent(QPainter &painter, int x, int y, int width, int height, const DibRecord &dib, int64_t key,
                        DevicePictures *reuse)
{
    const DibView view = DibView::Of(dib);
    if (!view.Valid() || width <= 0 || height <= 0) return;
    NoSmoothing noSmoothing(painter);
    DibKey dibKey;
    dibKey.active = key >= 0 && key <= int64_t(UINT32_MAX);
    dibKey.value = dibKey.active ? uint32_t(key) : 0;
    const QRect dst(x, y, width, height);
    const QRect src(0, 0, view.width, view.height);
    if (IsPrinterPainter(painter)) {
        // One picture for the page: bands could show seams where a viewer smooths their edges.
        const DeviceImageKey reuseKey{dib.Bits, dib.Info, 0, 0, view.width, view.height,
                                      width, height, dibKey.active, dibKey.value};
        const QImage image = DeviceImage(reuse, reuseKey, dib, [&] {
            return SampleStretched(view, src, dst.size(), QRect(QPoint(0, 0), dst.size()), dibKey);
        });
        if (!image.isNull()) painter.drawImage(dst.topLeft(), image);
        return;
    }
    DrawSampled(painter, view, src, dst, VisiblePart(painter, dst), dibKey);
}
