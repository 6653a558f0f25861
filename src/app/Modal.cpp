/*
 * Routes every modal dialog through one ModalSeam: Modal() returns the seam a caller installed, or
 * the file's own RealDialogs when none is set. RealDialogs shows Qt's standard dialogs. For file
 * dialogs it turns FileRequest's 1-based filterIndex into Qt's filter text before the dialog, and
 * turns the filter in use back into an index afterwards. ShowMessage fills a MessageRequest, with
 * the product title as the caption when none is given. QtFilterFromPairs rewrites pipe-separated
 * description/pattern pairs into Qt's filter syntax.
 */
#include "app/Modal.h"

#include "app/ProductInfo.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

namespace {

// Empty entries are dropped, so "A (*.a);;B (*.b)" with index 2 yields "B (*.b)"; an index of 0 or
// past the last entry yields an empty string, which leaves Qt's own default filter.
QString SelectedFilterFor(const FileRequest &request)
{
    const QStringList filters = request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) return filters.at(request.filterIndex - 1);
    return QString();
}

void StoreFilterIndex(FileRequest &request, const QString &selected)
{
    const QStringList filters = request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    // indexOf gives -1 for text that is not an entry (for example an empty string), so the index
    // becomes 0; the first entry gives 1.
    request.filterIndex = filters.indexOf(selected) + 1;
}

class RealDialogs final : public ModalSeam {
public:
    QMessageBox::StandardButton message(QWidget *parent, const MessageRequest &r) override
    {
        QMessageBox box(r.icon, r.caption, r.text, r.buttons, parent);
        // Plain text, so markup-like characters in the message are shown as typed.
        box.setTextFormat(Qt::PlainText);
        if (r.defaultButton != QMessageBox::NoButton) box.setDefaultButton(r.defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
    QString openFile(QWidget *parent, FileRequest &r) override
    {
        QString selected = SelectedFilterFor(r);
        QString name = QFileDialog::getOpenFileName(parent, r.caption, r.directory, r.filter, &selected);
        StoreFilterIndex(r, selected);
        return name;
    }
    QString saveFile(QWidget *parent, FileRequest &r) override
    {
        QFileDialog dialog(parent, r.caption, r.directory, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The program asks its own overwrite question where one is wanted.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
        const QString selected = SelectedFilterFor(r);
        if (!selected.isEmpty()) dialog.selectNameFilter(selected);
        // Cancelled or nothing chosen: an empty name comes back and request.filterIndex keeps its
        // value.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        StoreFilterIndex(r, dialog.selectedNameFilter());
        return dialog.selectedFiles().first();
    }
    bool chooseColor(QWidget *parent, QColor &color) override
    {
        QColor c = QColorDialog::getColor(color, parent);
        // An invalid colour means the dialog was cancelled; the caller's colour stays untouched.
        if (!c.isValid()) return false;
        color = c;
        return true;
    }
    bool chooseFont(QWidget *parent, QFont &font) override
    {
        bool ok = false;
        QFont f = QFontDialog::getFont(&ok, font, parent);
        if (ok) font = f;
        return ok;
    }
    bool setupPrinter(QWidget *parent, QPrinter &printer) override
    {
        // The dialog works directly on the caller's printer object.
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    int execForm(QDialog *form) override { return form->exec(); }
};

RealDialogs gRealDialogs;
// Null means Modal() falls back to gRealDialogs.
ModalSeam *gSeam = nullptr;

} // namespace

ModalSeam &Modal() { return gSeam ? *gSeam : gRealDialogs; }

// No ownership is taken, and Modal() dereferences the stored pointer, so SetModal(nullptr) must
// run before an installed seam is destroyed.
void SetModal(ModalSeam *seam) { gSeam = seam; }

QMessageBox::StandardButton ShowMessage(QWidget *parent, const QString &text, const QString &caption,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    MessageRequest r;
    r.text = text;
    r.caption = caption.isEmpty() ? QString::fromUtf8(kProductTitle) : caption;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return Modal().message(parent, r);
}

// Example: "Bitmap|*.bmp|JPEG|*.jpg;*.jpeg" becomes "Bitmap (*.bmp);;JPEG (*.jpg *.jpeg)". A
// trailing description without a pattern is dropped, and empty input gives an empty string.
QString QtFilterFromPairs(const QString &pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}
