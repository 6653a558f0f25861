// The preview surface of picture dialogs: a box its owner paints, and the scroll area it fills.
#pragma once

#include <QSize>
#include <QWidget>

#include <functional>

class QPainter;
class QScrollArea;

// Hands every paint of the box to paintRoutine (nothing is painted without one).
class PreviewBox final : public QWidget {
public:
    explicit PreviewBox(std::function<void(QPainter &)> paint, QWidget *parent = nullptr);

    std::function<void(QPainter &)> paintRoutine;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A scroll area named "PreviewScroll" around box: the box is resized with the area, so nothing
// of it is ever scrolled away, the area is at least minimum in size and shows the workspace
// colour around the box.
QScrollArea *MakePreviewScroll(QWidget *box, QSize minimum, QWidget *parent);
