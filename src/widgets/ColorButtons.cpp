// Colour buttons of the effect dialogs.
#include "widgets/ColorButtons.h"

#include "widgets/Modal.h"
#include "render/core/Colors.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>

bool PickWorkingColor(ModalSeam &modal, QWidget *parent, uint32_t &color)
{
    QColor chosen = ColorFromRef(color);
    // Cancel or an invalid colour returns false and leaves color unchanged.
    if (!modal.chooseColor(parent, chosen) || !chosen.isValid()) return false;
    color = RefFromColor(chosen);
    return true;
}

void ShowColorSwatch(QPushButton *button, uint32_t color)
{
    constexpr int side = 14;
    QPixmap swatch(side, side);
    swatch.fill(ColorFromRef(color));
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    // Drawing to side - 1 keeps the black one-pixel frame inside the 14-pixel swatch.
    painter.drawRect(0, 0, side - 1, side - 1);
    // The painter is ended before the pixmap becomes the icon.
    painter.end();
    button->setIcon(QIcon(swatch));
    button->setIconSize(QSize(side, side));
}
