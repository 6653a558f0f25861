// The editing surface PaintBox1: the whole pasteboard (three times the card each way) at the
// current zoom, drawn through a paint routine the main window installs.
#pragma once

#include <QWidget>

#include <functional>

class EditorSurface : public QWidget {
    Q_OBJECT
public:
    explicit EditorSurface(QWidget *parent = nullptr);
    // Paints the part of the surface that needs it (the painter is on the surface).
    std::function<void(QPainter &, const QRect &)> paintRoutine;

protected:
    void paintEvent(QPaintEvent *event) override;
};
