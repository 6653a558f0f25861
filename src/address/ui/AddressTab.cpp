// The "Adressen" tab: its pages and controls, the grids, the logo field and its preview.
#include "address/ui/AddressTab.h"

#include "address/core/LogoFit.h"
#include "address/ui/TAdrExportForm.h"
#include "address/ui/TAdrImportForm.h"
#include "address/ui/TNewAdrForm.h"
#include "widgets/Modal.h"
#include "base/ProgramPaths.h"
#include "render/core/DibDraw.h"
#include "widgets/PreviewBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Rows of the fields that make up a list entry.
constexpr int kFirstNameRow = 1; // "Vorname"
// This row and kFirstNameRow are the two fields EntryText joins into a list entry, so only edits
// in these two rows of AdrGrid refresh the lists.
constexpr int kNameRow = 2;      // "Name"

// A grid cell takes every keystroke at once, so placeholders on the card follow the typing
// and nothing typed is left behind in an open editor.
class LiveEditDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Wraps the default editor so that a line edit commits on every user edit. textEdited is not
    // emitted for programmatic setText, so writing the value back into the editor never triggers
    // another commit.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // createEditor is const, but the delegate must serve as the connection's context and
            // emit its own commitData signal, which needs a non-const pointer.
            auto *self = const_cast<LiveEditDelegate *>(this);
            connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
        }
        return editor;
    }
    // The editor already holds what it just committed; setting it again would move the cursor.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        // Only a line edit that already holds exactly the model's EditRole text is skipped. Any
        // other editor, or a value that changed from elsewhere while the editor is open, is still
        // written in.
        if (line && line->text() == index.data(Qt::EditRole).toString()) return;
        QStyledItemDelegate::setEditorData(editor, index);
    }
};

} // namespace

AddressTab::AddressTab(const QString &progPath, QWidget *parent) : QTabWidget(parent), progPath_(progPath)
{
    setObjectName(QStringLiteral("AddressTab"));
    // Gives the folder exactly one trailing slash for every later use, so "C:/Prog" becomes
    // "C:/Prog/". An empty path stays empty rather than becoming "/".
    if (!progPath_.isEmpty() && !progPath_.endsWith(QLatin1Char('/'))) progPath_ += QLatin1Char('/');
    // The pages must exist before LoadAllNames and UpdateEditability run below, because those fill
    // LabelGrid and touch AdrGrid, the hints and the logo controls.
    addTab(BuildSelectPage(), QStringLiteral("Auswahl"));
    addTab(BuildEditPage(), QStringLiteral("Bearbeiten"));
    addTab(BuildLogoPage(), QStringLiteral("Logo"));
    addTab(BuildLabelPage(), QStringLiteral("Beschriftung"));
    // The forms take the tab as parent, so Qt deletes them together with it.
    NewAdrForm = new TNewAdrForm(this);
    ImportForm = new TAdrImportForm(this);
    ExportForm = new TAdrExportForm(this);

    AktAdr = -1;
    // This runs before loading, so that a damaged-file message raised by LoadAllNames waits in
    // pendingMessage_ until the watched window shows.
    WatchWindow();
    LoadAllNames();
    // This only marks the standard address in the lists, with their handlers blocked. AktAdr stays
    // -1, so the grid stays empty and read-only until a list change reaches ChangeCurrent.
    SelectInLists(StdAdr);
    UpdateEditability();
}

// LogoDib is the only resource the tab frees by hand. Widgets and forms go with the Qt parent
// tree.
AddressTab::~AddressTab() { deldib(&LogoDib); }

QTableWidget *AddressTab::NewFieldGrid(QWidget *parent, const char *name)
{
    // One row per address field. Column 0 holds the field name and column 1 holds the value.
    auto *grid = new QTableWidget(kAddressFieldCount, 2, parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Inhalt")});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(0, 200);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing into a selected cell open its editor without a double-click first.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->setItemDelegate(new LiveEditDelegate(grid));
    for (int row = 0; row < kAddressFieldCount; ++row) {
        auto *fieldName = new QTableWidgetItem(AdrFieldNames[size_t(row)]);
        // Without ItemIsEditable the field names can be selected but never edited.
        fieldName->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, 0, fieldName);
        grid->setItem(row, 1, new QTableWidgetItem);
    }
    // The same handler serves both grids. loadingGrid_ silences programmatic fills, and changes to
    // column 0 are ignored.
    connect(grid, &QTableWidget::itemChanged, this, [this, grid](QTableWidgetItem *item) {
        if (loadingGrid_ || item->column() != 1) return;
        // A label edit in LabelGrid only emits the signals. RefreshEntry does nothing while AktAdr
        // is -1.
        if (grid == AdrGrid && (item->row() == kFirstNameRow || item->row() == kNameRow)) RefreshEntry(AktAdr);
        emit addressChanged();
        emit editsChanged();
    });
    return grid;
}

QWidget *AddressTab::BuildSelectPage()
{
    SelectPage = new QWidget(this);
    SelectPage->setObjectName(QStringLiteral("TabSheet4"));
    AdrList = new QListWidget(SelectPage);
    AdrList->setObjectName(QStringLiteral("AdrList"));
    StdAdrCheck = new QCheckBox(QStringLiteral("Standartadresse"), SelectPage);
    StdAdrCheck->setObjectName(QStringLiteral("StdAdrCheck"));
    ImportBtn = new QPushButton(QStringLiteral("&Importieren..."), SelectPage);
    ImportBtn->setObjectName(QStringLiteral("ImportBtn"));
    ImportBtn->setToolTip(QStringLiteral("Übernimmt Adressen aus einer CSV- oder vCard-Datei"));
    ImportBtn->setStatusTip(ImportBtn->toolTip());
    ExportBtn = new QPushButton(QStringLiteral("Ex&portieren..."), SelectPage);
    ExportBtn->setObjectName(QStringLiteral("ExportBtn"));
    ExportBtn->setToolTip(QStringLiteral("Speichert Adressen als CSV- oder vCard-Datei"));
    ExportBtn->setStatusTip(ExportBtn->toolTip());
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ImportBtn);
    buttons->addWidget(ExportBtn);
    buttons->addStretch(1);
    AdrListHint = new QLabel(QStringLiteral("Noch keine Adressen. Legen Sie auf „Bearbeiten“ mit „Neue Adresse“ eine an, "
                                            "oder übernehmen Sie Adressen aus einer Datei mit „Importieren...“."),
                             SelectPage);
    AdrListHint->setObjectName(QStringLiteral("AdrListHint"));
    AdrListHint->setWordWrap(true);
    auto *layout = new QVBoxLayout(SelectPage);
    layout->addWidget(AdrListHint);
    layout->addWidget(AdrList, 1);
    layout->addWidget(StdAdrCheck);
    layout->addLayout(buttons);

    connect(ImportBtn, &QPushButton::clicked, this, &AddressTab::ImportBtnClick);
    connect(ExportBtn, &QPushButton::clicked, this, &AddressTab::ExportBtnClick);
    // AdrListClick re-selects all three lists with their signals blocked, so a change here does
    // not bounce back through the combos' handlers.
    connect(AdrList, &QListWidget::currentRowChanged, this, &AddressTab::AdrListClick);
    connect(AdrList, &QListWidget::itemDoubleClicked, this, &AddressTab::AdrListDblClick);
    // toggled also fires on programmatic setChecked. ChangeCurrent and StdAdrCheckClick block it
    // around their own changes.
    connect(StdAdrCheck, &QCheckBox::toggled, this, &AddressTab::StdAdrCheckClick);
    return SelectPage;
}

QWidget *AddressTab::BuildEditPage()
{
    EditPage = new QWidget(this);
    EditPage->setObjectName(QStringLiteral("TabSheet5"));
    EditAdrCombo = new QComboBox(EditPage);
    EditAdrCombo->setObjectName(QStringLiteral("AdrCombo1"));
    AdrGridHint = new QLabel(QStringLiteral("Legen Sie zuerst mit „Neue Adresse“ eine Adresse an."), EditPage);
    AdrGridHint->setObjectName(QStringLiteral("AdrGridHint"));
    AdrGridHint->setWordWrap(true);
    AdrGrid = NewFieldGrid(EditPage, "AdrGrid");
    NewAdrBtn = new QPushButton(QStringLiteral("&Neue Adresse"), EditPage);
    NewAdrBtn->setObjectName(QStringLiteral("NewAdrBtn"));
    NewAdrBtn->setToolTip(QStringLiteral("Fügt der Datenbank eine Adresse hinzu"));
    NewAdrBtn->setStatusTip(NewAdrBtn->toolTip());
    DelAdrBtn = new QPushButton(QStringLiteral("&Adresse löschen"), EditPage);
    DelAdrBtn->setObjectName(QStringLiteral("DelAdrBtn"));
    DelAdrBtn->setToolTip(QStringLiteral("Löscht eine Adresse aus der Datenbank"));
    DelAdrBtn->setStatusTip(DelAdrBtn->toolTip());

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(NewAdrBtn);
    buttons->addWidget(DelAdrBtn);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(EditPage);
    layout->addWidget(EditAdrCombo);
    layout->addWidget(AdrGridHint);
    layout->addWidget(AdrGrid, 1);
    layout->addLayout(buttons);

    connect(EditAdrCombo, &QComboBox::currentIndexChanged, this, &AddressTab::EditAdrComboChange);
    connect(NewAdrBtn, &QPushButton::clicked, this, &AddressTab::NewAdrBtnClick);
    connect(DelAdrBtn, &QPushButton::clicked, this, &AddressTab::DelAdrBtnClick);
    // The tab filters this page's Resize events to run EditPageResize.
    EditPage->installEventFilter(this);
    return EditPage;
}

QWidget *AddressTab::BuildLogoPage()
{
    LogoPage = new QWidget(this);
    LogoPage->setObjectName(QStringLiteral("TabSheet6"));
    LogoAdrCombo = new QComboBox(LogoPage);
    LogoAdrCombo->setObjectName(QStringLiteral("AdrCombo2"));
    auto *label = new QLabel(QStringLiteral("Dateiname:"), LogoPage);
    LogoFileEdit = new QLineEdit(LogoPage);
    LogoFileEdit->setObjectName(QStringLiteral("FilenameEdit1"));
    label->setBuddy(LogoFileEdit);
    FilenameBtn = new QToolButton(LogoPage);
    FilenameBtn->setObjectName(QStringLiteral("FilenameBtn"));
    FilenameBtn->setText(QStringLiteral("..."));
    // The preview draws through PaintLogoPreview, which loads the picture lazily when LogoDirty is
    // set.
    LogoPreview = new PreviewBox([this](QPainter &p) { PaintLogoPreview(p); }, LogoPage);
    LogoPreview->setObjectName(QStringLiteral("PaintBox3"));
    LogoPreview->setMinimumSize(64, 64);

    auto *file = new QHBoxLayout;
    file->addWidget(label);
    file->addWidget(LogoFileEdit, 1);
    file->addWidget(FilenameBtn);
    auto *layout = new QVBoxLayout(LogoPage);
    layout->addWidget(LogoAdrCombo);
    layout->addLayout(file);
    layout->addWidget(LogoPreview, 1);

    connect(LogoAdrCombo, &QComboBox::currentIndexChanged, this, &AddressTab::LogoAdrComboChange);
    // textChanged fires for typing and for programmatic setText alike (LoadFromDB,
    // FilenameBtnClick), so every new name marks the logo for reloading.
    connect(LogoFileEdit, &QLineEdit::textChanged, this, &AddressTab::LogoFileEditChange);
    connect(FilenameBtn, &QToolButton::clicked, this, &AddressTab::FilenameBtnClick);
    return LogoPage;
}

QWidget *AddressTab::BuildLabelPage()
{
    LabelPage = new QWidget(this);
    LabelPage->setObjectName(QStringLiteral("TabSheet7"));
    LabelGrid = NewFieldGrid(LabelPage, "LabelGrid");
    auto *layout = new QVBoxLayout(LabelPage);
    layout->addWidget(LabelGrid);
    LabelPage->installEventFilter(this);
    return LabelPage;
}

// Resize and Show are only observed here. The base result is returned, so no event is swallowed.
bool AddressTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == EditPage) EditPageResize();
        if (watched == LabelPage) LabelPageResize();
    }
    // The watched window has just been shown, so a message waiting from start-up is queued to
    // appear over it.
    if (event->type() == QEvent::Show && watched == watchedWindow_) QueuePendingMessage();
    return QTabWidget::eventFilter(watched, event);
}

void AddressTab::showEvent(QShowEvent *event)
{
    QTabWidget::showEvent(event);
    WatchWindow(); // an ancestor may have moved into another window meanwhile
    QueuePendingMessage();
}

void AddressTab::changeEvent(QEvent *event)
{
    // Reparenting can change window(), so the filter moves to the new top-level window.
    if (event->type() == QEvent::ParentChange) WatchWindow();
    QTabWidget::changeEvent(event);
}

void AddressTab::WatchWindow()
{
    QWidget *top = window();
    // If the top-level window is unchanged, nothing is reinstalled. If the old window is gone, the
    // QPointer is null and removal is skipped.
    if (top == watchedWindow_) return;
    // No filter was ever installed on the tab itself, so there is nothing to remove when it was
    // its own window.
    if (watchedWindow_ && watchedWindow_ != this) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    if (top != this) top->installEventFilter(this); // the tab's own showing reaches showEvent
}

// Queued, so that the window is on the screen when the message opens over it.
void AddressTab::QueuePendingMessage()
{
    // Queueing more than once does no harm. The first run empties pendingMessage_, and later runs
    // return at its isEmpty check.
    if (!pendingMessage_.isEmpty())
        QMetaObject::invokeMethod(this, &AddressTab::ShowPendingMessage, Qt::QueuedConnection);
}

void AddressTab::ShowPendingMessage()
{
    // While the window is hidden, the text stays pending for the next Show.
    if (pendingMessage_.isEmpty() || !window()->isVisible()) return;
    // The text is taken and pendingMessage_ is emptied before the modal box opens. A Show event
    // during the box therefore finds nothing to queue again.
    const QString text = std::exchange(pendingMessage_, QString());
    ShowMessage(window(), text, QStringLiteral("Adressdatenbank"), QMessageBox::Warning);
}

// Without a current address whatever is typed would have nowhere to go: the grid and the logo
// file name are read-only then, and the hint tells how to begin.
void AddressTab::UpdateEditability()
{
    // Input is accepted exactly while AktAdr lies in 0..AdrCount-1.
    const bool editable = ValidIndex(AktAdr);
    if (!editable) { // an editor still open on the address that is gone
        // Emitting closeEditor with NoHint closes the open cell editor without a final commit.
        if (QWidget *editor = AdrGrid->indexWidget(AdrGrid->currentIndex()))
            emit AdrGrid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // setFlags emits itemChanged. The flag guard keeps that from reporting addressChanged or
    // editsChanged.
    loadingGrid_ = true;
    for (int row = 0; row < kAddressFieldCount; ++row) {
        QTableWidgetItem *item = AdrGrid->item(row, 1);
        const Qt::ItemFlags flags = item->flags().setFlag(Qt::ItemIsEditable, editable);
        // Items whose flags already match are left alone, so repeated calls change nothing.
        if (flags != item->flags()) item->setFlags(flags);
    }
    loadingGrid_ = false;
    AdrGridHint->setVisible(!editable);
    // The list hint depends on the address count, not on the current address.
    AdrListHint->setVisible(AdrCount == 0);
    LogoFileEdit->setReadOnly(!editable);
    FilenameBtn->setEnabled(editable);
}

// Column "Feld" keeps 200 pixels; "Inhalt" stretches over the rest of the grid.
void AddressTab::EditPageResize() { AdrGrid->setColumnWidth(0, 200); }

// The text comes from the edit, not from Adrs, so a logo name typed but not yet stored back is
// included.
QString AddressTab::CurrentLogoFile() const { return LogoFileEdit->text(); }

// Column "Feld" of the label grid keeps 200 pixels, like the one on "Bearbeiten".
void AddressTab::LabelPageResize() { LabelGrid->setColumnWidth(0, 200); }

void AddressTab::SetGridValue(QTableWidget *grid, int field, const QString &text)
{
    // setText emits itemChanged. Callers filling a grid set loadingGrid_ around this call.
    grid->item(field, 1)->setText(text);
}

// Reads column 1. The field must be below kAddressFieldCount, since other rows have no items.
QString AddressTab::GridValue(const QTableWidget *grid, int field) const { return grid->item(field, 1)->text(); }

void AddressTab::LogoFileEditChange()
{
    QString name = LogoFileEdit->text();
    // Strips one leading and one trailing double quote, so a pasted "\"logo.bmp\"" becomes
    // "logo.bmp". The result then goes through SubProgPath with the program folder.
    if (name.startsWith(QLatin1Char('"'))) name.remove(0, 1);
    if (name.endsWith(QLatin1Char('"'))) name.chop(1);
    name = SubProgPath(name, progPath_);
    // The edit is written back only when the name changed. Blocking its signals keeps this handler
    // from running again for its own setText.
    if (name != LogoFileEdit->text()) {
        const QSignalBlocker block(LogoFileEdit);
        LogoFileEdit->setText(name);
    }
    // The picture is reopened on the next paint, not here.
    LogoDirty = true;
    LogoPreview->update(); // paints only while the "Logo" page shows
    emit editsChanged();
}

void AddressTab::FilenameBtnClick()
{
    FileRequest request;
    request.caption = QStringLiteral("Logo auswählen");
    request.directory = progPath_;
    request.filter = QtFilterFromPairs(QString::fromUtf8(GetDIBOpenFilter()));
    const QString chosen = Modal().openFile(this, request);
    // Cancelling returns an empty name and keeps the old file. A chosen file reaches
    // LogoFileEditChange through textChanged.
    if (!chosen.isEmpty()) LogoFileEdit->setText(chosen);
}

void AddressTab::PaintLogoPreview(QPainter &canvas)
{
    // The file is read at most once per name change, on the first paint after it.
    if (LogoDirty) {
        LogoDirty = false;
        deldib(&LogoDib);
        const QString name = LogoFileEdit->text();
        if (!name.isEmpty()) {
            const QByteArray file = ResolveProgFile(name, progPath_).toUtf8();
            // A failed open is freed again, so Bits and Info stay empty and nothing is drawn.
            if (!OpenDib(&LogoDib, file.constData(), 0, nullptr)) deldib(&LogoDib);
        }
    }
    if (!LogoDib.Bits || !LogoDib.Info) return;
    const auto *info = static_cast<const PictoraInfoHeader *>(LogoDib.Info);
    const int width = info->biWidth;
    // A negative biHeight marks a top-down bitmap, so only its magnitude is the height. Widening
    // to 64 bits keeps qAbs from overflowing on the lowest int.
    const int height = int(qAbs(qint64(info->biHeight)));
    const QRect to = FitLogo(width, height, LogoPreview->width(), LogoPreview->height());
    // FitLogo yields the target rectangle inside the preview. An empty result, such as from a
    // zero-sized picture, draws nothing.
    if (!to.isEmpty()) DrawDib(canvas, to.x(), to.y(), to.width(), to.height(), LogoDib, 0, 0, width, height);
}
