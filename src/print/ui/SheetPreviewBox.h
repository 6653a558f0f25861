// The paint box of the sheet preview (VPaint): a plain surface whose paint event runs a paint
// routine the print tab installs.
#pragma once

#include <QWidget>

#include <functional>

class SheetPreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit SheetPreviewBox(QWidget *parent = nullptr);
    std::function<void(QPainter &)> paintRoutine;

protected:
    void paintEvent(QPaintEvent *event) override;
};
