// Where the logo preview draws a picture: as large as the area allows, aspect ratio kept,
// centred.
#pragma once

#include <QRect>

// The picture is first made as wide as the area; when it is then too tall, as tall as the
// area. Lengths and the centring offsets are truncated toward zero. An empty picture gives an
// empty rectangle.
QRect FitLogo(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);
