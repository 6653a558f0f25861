/*
 * Loads pictures from files, either into the image library's record or into a Qt image for
 * previews. Both resolve the name against the program folder first. LoadBit tries the library
 * first and falls back to Qt's readers only when the library cannot open the file.
 */
#include "picture/Pictures.h"

#include "base/ProgramPaths.h"
#include "picture/DibView.h"

bool LoadDIBit(DibRecord &rec, const QString &fileName, const QString &progPath)
{
    const QByteArray path = ResolveProgFile(fileName, progPath).toUtf8();
    // Opening into a fresh record keeps rec untouched on failure. A record that gets a header but
    // no bits is released here.
    DibRecord fresh{};
    if (!OpenDib(&fresh, path.constData(), 0, nullptr) || !fresh.Bits) {
        if (fresh.Info) deldib(&fresh);
        return false;
    }
    // The previous picture is released only after the new one is in hand; the assignment then
    // hands fresh's pointers over to rec.
    if (rec.Bits || rec.Info) deldib(&rec);
    rec = fresh;
    return true;
}

bool LoadBit(QImage &image, const QString &fileName, const QString &progPath)
{
    // The 100×100 white placeholder stays in image when nothing loads, so a caller that ignores
    // false still has something to show.
    image = QImage(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString path = ResolveProgFile(fileName, progPath);
    const QByteArray utf8 = path.toUtf8();
    DibRecord dib{};
    if (OpenDib(&dib, utf8.constData(), 0, nullptr) && dib.Bits) {
        const DibView view = DibView::Of(dib);
        QImage loaded = view.Valid() ? DibRectToImage(view, QRect(0, 0, view.width, view.height)) : QImage();
        deldib(&dib);
        if (!loaded.isNull()) {
            image = std::move(loaded);
            return true;
        }
        // The library opened the file, but the conversion failed; Qt's readers are not tried then.
        return false;
    }
    if (dib.Info) deldib(&dib);
    QImage own;
    if (!own.load(path)) return false;
    image = std::move(own);
    return true;
}
