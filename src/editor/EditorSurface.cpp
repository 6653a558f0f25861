#include "editor/EditorSurface.h"

#include <QPaintEvent>
#include <QPainter>

EditorSurface::EditorSurface(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EditorSurface::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (paintRoutine) paintRoutine(p, event->rect());
    else p.fillRect(event->rect(), palette().window());
}
