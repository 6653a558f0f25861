// The editing surface PaintBox1: the whole pasteboard (three times the card each way) at the
// current zoom. It paints and handles the mouse through the routines its tab installs.
#pragma once

#include <QWidget>

#include <functional>

class QMouseEvent;

class EditorSurface : public QWidget {
    Q_OBJECT
public:
    explicit EditorSurface(QWidget *parent = nullptr);
    // Paints the part of the surface that needs it (the painter is on the surface).
    std::function<void(QPainter &, const QRect &)> paintRoutine;
    std::function<void(QMouseEvent *)> onPress;
    std::function<void(QMouseEvent *)> onMove;
    std::function<void(QMouseEvent *)> onRelease;
    std::function<void(QMouseEvent *)> onDoubleClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A ruler beside the surface, painted by the routine its tab installs.
class EditorRuler : public QWidget {
    Q_OBJECT
public:
    explicit EditorRuler(const char *name, QWidget *parent = nullptr);
    std::function<void(QPainter &)> paintRoutine;

protected:
    void paintEvent(QPaintEvent *event) override;
};
