/*
 * Scales a picture into an area at its aspect ratio and centres it. Products of lengths are
 * computed in 64 bits, so large sizes cannot overflow.
 */
#include "address/core/LogoFit.h"

QRect FitLogo(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return QRect();
    qint64 w = areaWidth;
    qint64 h = qint64(pictureHeight) * w / pictureWidth;
    if (h > areaHeight) {
        h = areaHeight;
        w = qint64(pictureWidth) * h / pictureHeight;
    }
    return QRect(int((areaWidth - w) / 2), int((areaHeight - h) / 2), int(w), int(h));
}
