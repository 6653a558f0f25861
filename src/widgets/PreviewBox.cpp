// The preview box of the picture dialogs and its scroll area.
#include "widgets/PreviewBox.h"

#include "render/core/PicturePreview.h"

#include <QPainter>
#include <QScrollArea>

#include <utility>

PreviewBox::PreviewBox(std::function<void(QPainter &)> paint, QWidget *parent)
    : QWidget(parent), paintRoutine(std::move(paint))
{
}

void PreviewBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An empty routine leaves the box unpainted. Assigning paintRoutine later does not repaint the
    // box; the new routine runs at the next paint.
    if (paintRoutine) paintRoutine(painter);
}

QScrollArea *MakePreviewScroll(QWidget *box, QSize minimum, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("PreviewScroll"));
    // The box follows the viewport's size, so the area never shows scroll bars for it.
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of box and reparents it into its viewport.
    scroll->setWidget(box);
    scroll->setMinimumSize(minimum);
    // The workspace colour goes into the Window role. The filled viewport shows it wherever the
    // box leaves its own surface unpainted.
    QPalette workspace = scroll->palette();
    workspace.setColor(QPalette::Window, WorkspaceColour());
    scroll->setPalette(workspace);
    scroll->viewport()->setAutoFillBackground(true);
    return scroll;
}
