// Draws a picture, or a rectangle of it, stretched into a destination rectangle of any
// painter: nearest neighbour, never blended.
#pragma once

#include "Pictora.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QImage;
class QPainter;

// Where a PDF file is written in two steps (a device draws, a second step writes the file), the
// pictures may go to the device as stand-ins that the second step replaces by the picture.
class PictureStandIns {
public:
    virtual ~PictureStandIns() = default;
    // The image handed to the device in place of a picture of `dib`, or a null image to hand
    // the picture itself. `asStored`: the whole picture at its own size, nothing left out;
    // `picture` makes the image the device would get.
    virtual QImage StandIn(const DibRecord &dib, bool asStored, const std::function<QImage()> &picture) = 0;
};

// The pictures of one print run or PDF file: while one is handed to DrawDib, a picture drawn on
// a printer or PDF painter goes to the device as one and the same QImage each time the same
// part of it is drawn at the same size, so that a PDF file or a print job holds it once however
// many cards show it (Qt's PDF engine keeps one copy per QImage::cacheKey), and it is converted
// once, not once per card. The pictures must stay as they are while it lives. Bounded, so a card
// of thousands of large pictures does not keep them all. One run, one thread.
class DevicePictures {
public:
    DevicePictures();
    ~DevicePictures();
    DevicePictures(const DevicePictures &) = delete;
    DevicePictures &operator=(const DevicePictures &) = delete;

    struct Store;
    Store &Kept() { return *store_; }

    // Pictures go to the device as the stand-ins `standIns` gives (null: as they are); it must
    // outlive the drawing.
    void SetStandIns(PictureStandIns *standIns) { standIns_ = standIns; }
    PictureStandIns *StandIns() const { return standIns_; }

private:
    std::unique_ptr<Store> store_;
    PictureStandIns *standIns_ = nullptr;
};

// Screens and bitmaps: the picture is scaled here, column by column and row by row
// (destination column j shows source column srcX + srcWidth * j / width), and only the part
// that can show on the target is built. Printers and PDF files: the source rectangle goes to
// the device once and the device stretches it. A source rectangle reaching beyond the picture
// is cut to it and the destination shrinks in proportion (rounded, halves to even). Pictures
// with an alpha channel are blended onto the target. Nothing is drawn for a record without
// picture or an empty rectangle. Printer pictures are reused through `reuse` when given.
void DrawDib(QPainter &painter, int x, int y, int width, int height, const DibRecord &dib, int srcX, int srcY,
             int srcWidth, int srcHeight, bool halftone = false, DevicePictures *reuse = nullptr);
// Where the messages of a failed device stretch go (the program shows them in a message box).
void SetDrawDibMessageSink(std::function<void(const QString &message)> sink);

// The whole picture stretched to width x height with the same column and row tables as the
// screen path, on every target, leaving out each pixel whose raw value (as getpixel gives it;
// for 32-bit pictures the colour bytes 0x00BBGGRR) equals key: what lies below shows through
// there. A negative key leaves nothing out.
void DrawDibTransparent(QPainter &painter, int x, int y, int width, int height, const DibRecord &dib, int64_t key,
                        DevicePictures *reuse = nullptr);

// Whether the painter draws for a printer or a PDF file (which cannot report a pixel and
// scales pictures by itself).
bool IsPrinterPainter(const QPainter &painter);
