// A one-line label that shortens its text with "…" when it is too narrow, instead of cutting it
// off or widening the window; the whole text then shows as its tool tip.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    // text() stays the whole text; this is what the label shows at its present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};
