// The picture chooser: folder browsing on a file-system model, file types, the preview.
#include "editor/dialogs/TBMPOpenForm.h"

#include "Pictora.h"
#include "widgets/FormButtons.h"
#include "widgets/Modal.h"
#include "base/ProgramPaths.h"
#include "render/core/PicturePreview.h"
#include "widgets/PreviewBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// The masks of one Qt filter entry: the patterns inside its last parentheses, "*" when it has
// none.
QStringList MasksOfFilterEntry(const QString &entry)
{
    // Using the last parentheses lets a description that contains parentheses of its own still
    // find its mask list. For example, "Bilder (*.png *.bmp)" gives {"*.png", "*.bmp"}.
    const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
    const qsizetype close = entry.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open) return {QStringLiteral("*")};
    const QStringList masks =
        entry.mid(open + 1, close - open - 1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Parentheses holding only spaces also give "*".
    return masks.isEmpty() ? QStringList{QStringLiteral("*")} : masks;
}

QString WithClosingSlash(const QString &folder)
{
    // A slash is added only when it is missing, so a name can be appended directly.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TBMPOpenForm::TBMPOpenForm(const QString &progPath, QWidget *parent) : QDialog(parent), progPath_(progPath)
{
    setObjectName(QStringLiteral("TBMPOpenForm"));
    setWindowTitle(QStringLiteral("Bild öffnen"));
    setModal(true);

    model_ = new QFileSystemModel(this);
    // AllDirs keeps folders listed whatever the name filter says, and NoDotAndDotDot drops "." and
    // "..".
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // Files that do not match the filter are hidden, not greyed out.
    model_->setNameFilterDisables(false);
    model_->setNameFilters({QStringLiteral("*")});

    auto *lookIn = new QLabel(QStringLiteral("Suchen in:"), this);
    FolderCombo = new QComboBox(this);
    FolderCombo->setObjectName(QStringLiteral("JamShellCombo1"));
    FolderCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FolderCombo->setMinimumContentsLength(24);
    lookIn->setBuddy(FolderCombo);
    ParentFolderBtn = new QToolButton(this);
    ParentFolderBtn->setObjectName(QStringLiteral("SpeedButton1"));
    ParentFolderBtn->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    ParentFolderBtn->setToolTip(QStringLiteral("Übergeordneter Ordner"));

    FileList = new QListView(this);
    FileList->setObjectName(QStringLiteral("JamShellList1"));
    FileList->setModel(model_);
    FileList->setViewMode(QListView::ListMode);
    FileList->setFlow(QListView::TopToBottom);
    // With top-to-bottom flow, wrapping arranges the names in columns.
    FileList->setWrapping(true);
    FileList->setResizeMode(QListView::Adjust);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileList->setMinimumSize(380, 240);

    auto *nameLabel = new QLabel(QStringLiteral("Dateiname:"), this);
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    nameLabel->setBuddy(FileNameEdit);
    auto *typeLabel = new QLabel(QStringLiteral("Dateityp:"), this);
    FilterCombo = new QComboBox(this);
    FilterCombo->setObjectName(QStringLiteral("FilterComboBox1"));
    FilterCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FilterCombo->setMinimumContentsLength(24);
    typeLabel->setBuddy(FilterCombo);
    OeffnenBtn = new QPushButton(QStringLiteral("&Öffnen"), this);
    OeffnenBtn->setObjectName(QStringLiteral("BitBtn1"));
    OeffnenBtn->setDefault(true);
    AbbrechenBtn = MakeFormButton(QStringLiteral("A&bbrechen"), "BitBtn2", this);

    // The preview box hands its painting over to PaintPreview.
    PreviewPane = new PreviewBox([this](QPainter &painter) { PaintPreview(painter); });
    PreviewPane->setObjectName(QStringLiteral("PaintBox1"));
    PreviewScroll = MakePreviewScroll(PreviewPane, QSize(220, 220), this);
    VSchauCheck = new QCheckBox(QStringLiteral("Vorschau"), this);
    VSchauCheck->setObjectName(QStringLiteral("VSchauCheck"));
    VSchauCheck->setChecked(true);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(lookIn);
    folderRow->addWidget(FolderCombo, 1);
    folderRow->addWidget(ParentFolderBtn);
    auto *fileRows = new QGridLayout;
    fileRows->addWidget(nameLabel, 0, 0);
    fileRows->addWidget(FileNameEdit, 0, 1);
    fileRows->addWidget(OeffnenBtn, 0, 2);
    fileRows->addWidget(typeLabel, 1, 0);
    fileRows->addWidget(FilterCombo, 1, 1);
    fileRows->addWidget(AbbrechenBtn, 1, 2);
    fileRows->setColumnStretch(1, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(folderRow);
    left->addWidget(FileList, 1);
    left->addLayout(fileRows);
    auto *right = new QVBoxLayout;
    right->addWidget(PreviewScroll, 1);
    right->addWidget(VSchauCheck);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    // The item data holds the full path of the folder picked from the chain.
    connect(FolderCombo, &QComboBox::activated, this,
            [this](int index) { SetFolder(FolderCombo->itemData(index).toString()); });
    connect(ParentFolderBtn, &QToolButton::clicked, this, &TBMPOpenForm::ParentFolderBtnClick);
    connect(FilterCombo, &QComboBox::currentIndexChanged, this, &TBMPOpenForm::FilterComboChange);
    // With single selection, the first selected index is the only one.
    connect(FileList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList selected = FileList->selectionModel()->selectedIndexes();
        if (!selected.isEmpty()) FileListChange(selected.first());
    });
    connect(FileList, &QListView::doubleClicked, this, &TBMPOpenForm::FileListDblClick);
    connect(OeffnenBtn, &QPushButton::clicked, this, &TBMPOpenForm::OeffnenBtnClick);
    connect(AbbrechenBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Toggling only repaints; PaintPreview leaves the picture out while the box is unchecked.
    connect(VSchauCheck, &QCheckBox::toggled, PreviewPane, qOverload<>(&QWidget::update));

    // Falls back to the current folder when no program folder is given.
    SetFolder(progPath_.isEmpty() ? QDir::currentPath() : progPath_);
}

TBMPOpenForm::~TBMPOpenForm()
{
    if (decoder_) {
        // Disconnecting first keeps DecodeFinished from running on a form that is being destroyed.
        // wait then blocks until the worker has returned, so it can be deleted.
        disconnect(decoder_, nullptr, this, nullptr);
        decoder_->wait();
        delete decoder_;
    }
}

void TBMPOpenForm::Prepare()
{
    SetFolder(progPath_);
    // Converts the image library's filter pairs into a Qt filter.
    SetFilter(QtFilterFromPairs(QString::fromUtf8(GetDIBOpenFilter())));
    FileNameEdit->clear();
}

void TBMPOpenForm::SetFolder(const QString &folder)
{
    // The path is stored with its closing slash, because file names are appended to folder_.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    folder_ = WithClosingSlash(path);
    model_->setRootPath(path);
    FileList->setRootIndex(model_->index(path));
    // Clears the selection so that no index from the previous folder stays selected.
    FileList->selectionModel()->clear();
    FillFolderCombo();
}

void TBMPOpenForm::FillFolderCombo()
{
    QStringList chain;
    QDir dir(folder_);
    // The do-while includes the folder itself. Prepending puts the root first and the current
    // folder last, and that last item is selected below.
    do
        chain.prepend(dir.absolutePath());
    while (dir.cdUp());
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    // Blocks the combo's signals while it is refilled.
    const QSignalBlocker blocker(FolderCombo);
    FolderCombo->clear();
    for (const QString &folder : chain) FolderCombo->addItem(folderIcon, folder, folder);
    FolderCombo->setCurrentIndex(FolderCombo->count() - 1);
}

void TBMPOpenForm::SetFilter(const QString &qtFilter)
{
    // The blocker also swallows currentIndexChanged, which is why FilterComboChange is called by
    // hand below.
    const QSignalBlocker blocker(FilterCombo);
    FilterCombo->clear();
    for (const QString &entry : qtFilter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
        FilterCombo->addItem(entry, MasksOfFilterEntry(entry));
    // With an empty filter the index stays -1. FilterComboChange then returns at once, and the
    // list keeps its previous masks.
    FilterCombo->setCurrentIndex(FilterCombo->count() > 0 ? 0 : -1);
    // The list follows the type shown, so it never lists files the type would not.
    FilterComboChange(FilterCombo->currentIndex());
}

void TBMPOpenForm::ParentFolderBtnClick()
{
    QDir dir(folder_);
    // cdUp fails at the root, and then nothing changes.
    if (dir.cdUp()) SetFolder(dir.absolutePath());
}

void TBMPOpenForm::FilterComboChange(int index)
{
    if (index < 0) return;
    // The item data is the mask list that SetFilter stored.
    model_->setNameFilters(FilterCombo->itemData(index).toStringList());
}

void TBMPOpenForm::FileListChange(const QModelIndex &current)
{
    // Selecting a folder changes neither the file name nor the preview.
    if (!current.isValid() || model_->isDir(current)) return;
    const QString name = model_->fileName(current);
    FileNameEdit->setText(name);
    OpenFileNow(name);
}

void TBMPOpenForm::FileListDblClick(const QModelIndex &index)
{
    if (!index.isValid()) return;
    if (model_->isDir(index)) {
        // Double-clicking a folder opens it instead of choosing it.
        SetFolder(model_->filePath(index));
        return;
    }
    // The preview of this file is not decoded again: the dialog closes at once.
    ChosenFile = ShortenedPath(model_->fileName(index));
    accept();
}

void TBMPOpenForm::OeffnenBtnClick()
{
    // Whether the file exists is left to the caller, which reports a picture it cannot load.
    ChosenFile = ShortenedPath(FileNameEdit->text());
    accept();
}

QString TBMPOpenForm::ShortenedPath(const QString &name) const { return SubProgPath(folder_ + name, progPath_); }

void TBMPOpenForm::OpenFileNow(const QString &name)
{
    ++currentTicket_; // a decode still running for an earlier file no longer shows
    waitingPath_.clear();
    SetPreview(QImage());
    // While "Vorschau" is off, the preview stays empty and nothing is decoded.
    if (!VSchauCheck->isChecked()) return;
    waitingPath_ = folder_ + name;
    waitingTicket_ = currentTicket_;
    StartNextDecode();
}

bool TBMPOpenForm::PreviewLoading() const { return decoder_ != nullptr || !waitingPath_.isEmpty(); }

void TBMPOpenForm::StartNextDecode()
{
    // Runs only one worker at a time. A later OpenFileNow overwrites waitingPath_, so only the
    // newest request waits.
    if (decoder_ || waitingPath_.isEmpty()) return;
    const QString path = std::exchange(waitingPath_, QString());
    const quint64 ticket = waitingTicket_;
    // The worker writes into this shared picture, and the finished handler reads it afterwards;
    // path is captured by value.
    auto picture = std::make_shared<QImage>();
    decoder_ = QThread::create([path, picture] { *picture = LoadPreviewPicture(path); });
    // finished is emitted on the worker thread, so the handler runs later on this form's thread.
    // Example: while file A (ticket 1) decodes, B is picked (ticket 2) and waits. A's picture is
    // then dropped and B starts.
    connect(decoder_, &QThread::finished, this, [this, ticket, picture] { DecodeFinished(ticket, *picture); });
    decoder_->start(QThread::LowPriority);
}

void TBMPOpenForm::DecodeFinished(quint64 ticket, const QImage &picture)
{
    // Waiting ensures the thread has fully ended before it is deleted.
    decoder_->wait();
    delete decoder_;
    decoder_ = nullptr;
    // A picture whose ticket is no longer current is discarded.
    if (ticket == currentTicket_) SetPreview(picture);
    // Starts the request that waited meanwhile, if any.
    StartNextDecode();
}

void TBMPOpenForm::SetPreview(const QImage &picture)
{
    Preview = picture;
    // Clearing the fitted copy makes the next paint fit the new picture.
    fitted_ = QImage();
    fittedFor_ = QSize();
    PreviewPane->update();
    emit previewChanged();
}

void TBMPOpenForm::PaintPreview(QPainter &painter)
{
    painter.fillRect(PreviewPane->rect(), WorkspaceColour());
    if (!VSchauCheck->isChecked() || Preview.isNull()) return;
    // An empty QSize never equals a widget's size, so a cleared cache is always refitted.
    if (fittedFor_ != PreviewPane->size()) {
        fitted_ = FitPreviewPicture(Preview, PreviewPane->size());
        fittedFor_ = PreviewPane->size();
    }
    // The fitted picture may still be null, and then only the background shows.
    if (!fitted_.isNull()) painter.drawImage(QPoint(0, 0), fitted_); // anchored top-left
}

QString ChoosePicture(ModalSeam &modal, TBMPOpenForm &form)
{
    form.Prepare();
    // Cleared so that a cancelled showing does not keep an earlier choice.
    form.ChosenFile.clear();
    if (modal.execForm(&form) != QDialog::Accepted) return QString();
    return form.ChosenFile;
}
