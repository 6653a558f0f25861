// The real dialogs behind the modal seam, and the image library's filters in Qt's form.
#include "widgets/Modal.h"

#include "widgets/ProductInfo.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QFileInfo>
#include <QFontDialog>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <utility>

namespace {

QStringList FilterList(const QString &filter) { return filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts); }

// The name of a Qt filter entry without its pattern list: "JPEG (*.jpg *.jpeg)" gives "JPEG".
QString FilterName(const QString &entry)
{
    static const QRegularExpression patternTail(QStringLiteral("^(.*\\S)\\s*\\([^()]*\\*[^()]*\\)$"));
    const QRegularExpressionMatch m = patternTail.match(entry);
    return m.hasMatch() ? m.captured(1) : entry;
}

QSettings ProgramSettings()
{
    return QSettings(QString::fromUtf8(kSettingsOrganisation), QString::fromUtf8(kSettingsApplication));
}

// Qt's own file dialog, not the desktop's: it looks and behaves the same on every desktop and
// offscreen, and matches the filter patterns without regard to case.
void PrepareFileDialog(QFileDialog &dialog, const FileRequest &r)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(r.caption);
    if (!r.directory.isEmpty()) {
        const QFileInfo location(r.directory);
        if (location.isDir()) {
            dialog.setDirectory(r.directory);
        } else {
            dialog.setDirectory(location.absolutePath());
            dialog.selectFile(location.fileName());
        }
    }
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = FilterList(r.filter);
    dialog.setNameFilters(filters);
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dialog.selectNameFilter(filters.at(r.filterIndex - 1));
    // Long entries show only their name. The dialog filters by the position of the chosen
    // entry, not by its label, so relabelling leaves the filtering alone.
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    if (types && types->count() == filters.size()) {
        for (int i = 0; i < filters.size(); ++i)
            if (filters.at(i).size() > kLongestFilterLabel) types->setItemText(i, FilterName(filters.at(i)));
    }
    const QSize remembered = ProgramSettings().value(QString::fromUtf8(kFileDialogSizeKey)).toSize();
    dialog.resize(remembered.expandedTo(QSize(kFileDialogMinWidth, kFileDialogMinHeight)));
}

// The 1-based position of the filter in use (the type list may show shortened labels).
int ChosenFilterIndex(const QFileDialog &dialog, const FileRequest &r)
{
    const QStringList filters = FilterList(r.filter);
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    if (types && types->count() == filters.size()) return types->currentIndex() + 1;
    return filters.indexOf(dialog.selectedNameFilter()) + 1;
}

// Remembers the dialog's size and hands back its first chosen file (empty = cancelled), with
// the 1-based position of the filter in use in r.filterIndex.
QString FinishFileDialog(QFileDialog &dialog, int result, FileRequest &r)
{
    ProgramSettings().setValue(QString::fromUtf8(kFileDialogSizeKey), dialog.size());
    r.filterIndex = ChosenFilterIndex(dialog, r);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

// A save dialog that asks the overwrite question itself, while it is still open, about the name
// the caller will really write: "Nein" leaves the user in the dialog to choose another name.
class SaveDialog final : public QFileDialog {
public:
    SaveDialog(QWidget *parent, const FileRequest &request, ModalSeam &modal)
        : QFileDialog(parent), request_(request), modal_(modal)
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setOption(QFileDialog::DontConfirmOverwrite, true); // the question below replaces Qt's own
    }
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (request_.confirmOverwrite && !files.isEmpty() && !QFileInfo(files.first()).isDir()) {
            const QString target = request_.FinalName(files.first(), ChosenFilterIndex(*this, request_));
            if (QFileInfo(target).isFile() && !AskOverwrite(this, modal_)) return;
        }
        QFileDialog::accept();
    }

private:
    const FileRequest &request_;
    ModalSeam &modal_;
};

class RealDialogs final : public ModalSeam {
public:
    QMessageBox::StandardButton message(QWidget *parent, const MessageRequest &r) override
    {
        QMessageBox box(r.icon, r.caption, r.text, r.buttons, parent);
        box.setTextFormat(Qt::PlainText);
        if (r.defaultButton != QMessageBox::NoButton) box.setDefaultButton(r.defaultButton);
        for (const auto &[button, text] : r.buttonTexts)
            if (QAbstractButton *b = box.button(button)) b->setText(text);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }
    QString openFile(QWidget *parent, FileRequest &r) override
    {
        QFileDialog dialog(parent);
        dialog.setFileMode(QFileDialog::ExistingFile);
        PrepareFileDialog(dialog, r);
        const int result = dialog.exec();
        return FinishFileDialog(dialog, result, r);
    }
    QString saveFile(QWidget *parent, FileRequest &r) override
    {
        SaveDialog dialog(parent, r, *this);
        if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
        PrepareFileDialog(dialog, r);
        const int result = dialog.exec();
        const QString chosen = FinishFileDialog(dialog, result, r);
        return chosen.isEmpty() ? chosen : r.FinalName(chosen, r.filterIndex);
    }
    bool chooseColor(QWidget *parent, QColor &color) override
    {
        QColor c = QColorDialog::getColor(color, parent);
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
    int execForm(QDialog *form) override { return form->exec(); }
    QAction *popupMenu(QMenu *menu, const QPoint &globalPos) override { return menu->exec(globalPos); }
};

RealDialogs gRealDialogs;
ModalSeam *gSeam = nullptr;

} // namespace

ModalSeam &Modal() { return gSeam ? *gSeam : gRealDialogs; }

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
    return ShowMessage(parent, std::move(r));
}

QMessageBox::StandardButton ShowMessage(QWidget *parent, MessageRequest request)
{
    if (request.caption.isEmpty()) request.caption = QString::fromUtf8(kProductTitle);
    return Modal().message(parent, request);
}

QString QtFilterFromPairs(const QString &pairs)
{
    // Library names the program shows shorter.
    static const QHash<QString, QString> shorterNames = {
        {QStringLiteral("Alle Bildformate"), QStringLiteral("Alle Bilder")},
    };
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = FilterName(parts.at(i).trimmed());
        QStringList patterns;
        for (const QString &pattern : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            if (!p.isEmpty() && !patterns.contains(p, Qt::CaseInsensitive)) patterns << p;
        }
        out << shorterNames.value(name, name) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

bool AskOverwrite(QWidget *parent, ModalSeam &modal)
{
    MessageRequest request;
    request.text = QStringLiteral("Die Datei existiert schon, soll Sie überschrieben werden?");
    request.caption = QStringLiteral("Vorhandene Datei Überschreiben?");
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    return modal.message(parent, request) == QMessageBox::Yes;
}
