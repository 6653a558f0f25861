// The paint box of the sheet preview.
#include "print/ui/SheetPreviewBox.h"

#include <QPainter>

SheetPreviewBox::SheetPreviewBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VPaint"));
}

void SheetPreviewBox::paintEvent(QPaintEvent *)
{
    if (!paintRoutine) return;
    QPainter painter(this);
    paintRoutine(painter);
}
