/*
 * A widget surface and a ruler that do nothing of their own: each paint and mouse event goes to
 * the function member its owner installed, when one is set. The surface falls back to the
 * palette's window colour when no paint routine is set.
 */
#include "editor/EditorSurface.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

EditorSurface::EditorSurface(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    // With this attribute Qt does not clear the widget before painting, so the paint routine must
    // cover the whole dirty rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive without a button held, so the cursor can follow what lies under the pointer.
    setMouseTracking(true);
}

void EditorSurface::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (paintRoutine) paintRoutine(p, event->rect());
    else p.fillRect(event->rect(), palette().window());
}

void EditorSurface::mousePressEvent(QMouseEvent *event)
{
    if (onPress) onPress(event);
}

void EditorSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (onMove) onMove(event);
}

void EditorSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (onRelease) onRelease(event);
}

// A double-click arrives in place of the second press: the double-click handler runs first,
// then the press, as the editor's tools expect.
void EditorSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (onDoubleClick) onDoubleClick(event);
    if (onPress) onPress(event);
}

EditorRuler::EditorRuler(const char *name, QWidget *parent) : QWidget(parent)
{
    setObjectName(QLatin1String(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EditorRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (paintRoutine) paintRoutine(p);
}
