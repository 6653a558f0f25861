// Placeholder until pictures and the renderer are written.
#include "render/core/CardRenderer.h"
#include "render/core/DibDraw.h"
#include "render/core/Pictures.h"

bool LoadDIBit(DibRecord &, const QString &, const QString &) { return false; }
bool LoadBit(QImage &, const QString &, const QString &) { return false; }
void RotLeft(DibRecord &) {}
void RotRight(DibRecord &) {}
void Rot180(DibRecord &) {}
void DrawDib(QPainter &, int, int, int, int, const DibRecord &, int, int, int, int, bool) {}
void SetDrawDibMessageSink(std::function<void(const QString &)>) {}
void DrawVCart(CardDocument &, QPainter &, int, int, int, int, double, bool, const RenderContext &) {}
