// Decoding, fitting and sampling of picture previews.
#include "render/core/PicturePreview.h"

#include "address/core/LogoFit.h"
#include "picture/DibView.h"
#include "picture/Pictures.h"

namespace {

// A read-only view of a 32-bit image in the picture layout the sampler reads: the bytes of
// one pixel are blue, green, red, alpha in both.
DibView ViewOfImage(const QImage &image)
{
    DibView view;
    if (image.isNull()
        || (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32))
        return view;
    view.bits = image.constBits();
    view.width = image.width();
    view.height = image.height();
    view.bpp = 32;
    view.stride = int(image.bytesPerLine());
    return view;
}

} // namespace

QImage LoadPreviewPicture(const QString &path)
{
    QImage picture;
    if (!LoadBit(picture, path, QString()) || picture.isNull()) return QImage();
    const QImage::Format wanted = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (picture.format() != wanted) picture.convertTo(wanted);
    return picture;
}

QSize PreviewFitSize(QSize picture, QSize box)
{
    // The logo preview fits by the same rule; only where the result sits differs.
    return FitLogo(picture.width(), picture.height(), box.width(), box.height()).size();
}

QImage FitPreviewPicture(const QImage &picture, QSize box)
{
    const DibView view = ViewOfImage(picture);
    const QSize fitted = PreviewFitSize(picture.size(), box);
    if (!view.Valid() || fitted.isEmpty()) return QImage();
    return SampleStretched(view, QRect(0, 0, view.width, view.height), fitted, QRect(QPoint(0, 0), fitted));
}
