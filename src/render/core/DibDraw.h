// Draws a picture, or a rectangle of it, stretched into a destination rectangle of any
// painter: nearest neighbour, never blended.
#pragma once

#include "Pictora.h"

#include <QString>

#include <functional>

class QPainter;

void DrawDib(QPainter &painter, int x, int y, int width, int height, const DibRecord &dib, int srcX, int srcY,
             int srcWidth, int srcHeight, bool halftone = false);
// Where the messages of a failed device stretch go (the program shows them in a message box).
void SetDrawDibMessageSink(std::function<void(const QString &message)> sink);
