// Painting a label's text shortened to its width, with the whole text as tool tip.
#include "widgets/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * qMax(margin(), 0);
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(room, 0));
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for the ellipsis alone; the height of one line as a plain label has it.
    const QSize plain = QLabel::minimumSizeHint();
    const QMargins frame = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(QChar(0x2026)) + 2 * qMax(margin(), 0) + frame.left() + frame.right();
    return QSize(qMin(width, plain.width()), plain.height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const int inset = qMax(margin(), 0);
    const QRect room = contentsRect().adjusted(inset, inset, -inset, -inset);
    style()->drawItemText(&painter, room, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), shownText(),
                          foregroundRole());
}

bool ElidedLabel::event(QEvent *e)
{
    // The whole text as tool tip while it is shortened; a tool tip set by hand wins.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(e);
        if (isElided()) QToolTip::showText(help->globalPos(), text(), this);
        else QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}
