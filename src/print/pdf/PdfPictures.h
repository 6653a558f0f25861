// The pictures of a PDF of sheets, written by the sheet assembly rather than by Qt's PDF writer:
// while the cards are drawn, each picture goes to the writer as a small stand-in of the same
// size (a one-bit image that names the picture), and the assembly puts the picture in its
// place. A JPEG file shown as it is stored goes into the file with its own data; any other
// picture is compressed once, its rows filtered as PNG does.
#pragma once

#include "document/core/CardDocument.h"
#include "print/pdf/JpegHeader.h"
#include "print/pdf/QtPdfObjects.h"
#include "render/core/DibDraw.h"

#include <QByteArray>
#include <QImage>

#include <map>
#include <memory>
#include <vector>

class PdfPictures : public PictureStandIns {
public:
    // Finds the JPEG files among the document's pictures (on either face) that may be passed
    // through: image objects drawn without a transparent colour and not turned, and the
    // background, whose file the program's own decoder reads to exactly the picture the card
    // shows. `progPath` resolves bare file names as the card's loading does.
    PdfPictures(const CardDocument &doc, const QString &progPath);

    QImage StandIn(const DibRecord &dib, bool asStored, const std::function<QImage()> &picture) override;

    // The whole object ("N 0 obj ... endobj\n") that takes the place of object `number` of the
    // file Qt wrote, when that object is one of the stand-ins; empty otherwise.
    QByteArray Replacement(int number, QByteArrayView object, const QtPdfObjects &file) const;

    // How many JPEG files may be passed through (for tests and measurements).
    int JpegFiles() const { return int(jpegs_.size()); }

private:
    struct Jpeg {
        QByteArray file;
        JpegHeader header;
    };
    struct Picture {
        int width = 0;
        int height = 0;
        const Jpeg *jpeg = nullptr; // else the pixels
        QImage pixels;
    };
    void FindJpeg(const DibRecord &dib, const QStringList &candidates);

    std::map<const void *, std::unique_ptr<Jpeg>> jpegs_; // by the bits of the picture they show
    std::vector<Picture> pictures_;                       // by stand-in number
    qsizetype keptBytes_ = 0;
};
