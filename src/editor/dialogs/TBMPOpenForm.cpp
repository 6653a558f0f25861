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
    const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
    const qsizetype close = entry.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open) return {QStringLiteral("*")};
    const QStringList masks =
        entry.mid(open + 1, close - open - 1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return masks.isEmpty() ? QStringList{QStringLiteral("*")} : masks;
}

QString WithClosingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TBMPOpenForm::TBMPOpenForm(const QString &progPath, QWidget *parent) : QDialog(parent), progPath_(progPath)
{
    setObjectName(QStringLiteral("TBMPOpenForm"));
    setWindowTitle(QStringLiteral("Bild öffnen"));
    setModal(true);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    model_->setNameFilterDisables(false);
    model_->setNameFilters({QStringLiteral("*")});

    auto *lookIn = new QLabel(QStringLiteral("Suchen in:"), this);
    JamShellCombo1 = new QComboBox(this);
    JamShellCombo1->setObjectName(QStringLiteral("JamShellCombo1"));
    JamShellCombo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    JamShellCombo1->setMinimumContentsLength(24);
    lookIn->setBuddy(JamShellCombo1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    SpeedButton1->setToolTip(QStringLiteral("Übergeordneter Ordner"));

    JamShellList1 = new QListView(this);
    JamShellList1->setObjectName(QStringLiteral("JamShellList1"));
    JamShellList1->setModel(model_);
    JamShellList1->setViewMode(QListView::ListMode);
    JamShellList1->setFlow(QListView::TopToBottom);
    JamShellList1->setWrapping(true);
    JamShellList1->setResizeMode(QListView::Adjust);
    JamShellList1->setSelectionMode(QAbstractItemView::SingleSelection);
    JamShellList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JamShellList1->setMinimumSize(380, 240);

    auto *nameLabel = new QLabel(QStringLiteral("Dateiname:"), this);
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    nameLabel->setBuddy(FileNameEdit);
    auto *typeLabel = new QLabel(QStringLiteral("Dateityp:"), this);
    FilterComboBox1 = new QComboBox(this);
    FilterComboBox1->setObjectName(QStringLiteral("FilterComboBox1"));
    FilterComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FilterComboBox1->setMinimumContentsLength(24);
    typeLabel->setBuddy(FilterComboBox1);
    BitBtn1 = new QPushButton(QStringLiteral("&Öffnen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = MakeFormButton(QStringLiteral("A&bbrechen"), "BitBtn2", this);

    PaintBox1 = new PreviewBox([this](QPainter &painter) { PaintBox1Paint(painter); });
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PreviewScroll = MakePreviewScroll(PaintBox1, QSize(220, 220), this);
    VSchauCheck = new QCheckBox(QStringLiteral("Vorschau"), this);
    VSchauCheck->setObjectName(QStringLiteral("VSchauCheck"));
    VSchauCheck->setChecked(true);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(lookIn);
    folderRow->addWidget(JamShellCombo1, 1);
    folderRow->addWidget(SpeedButton1);
    auto *fileRows = new QGridLayout;
    fileRows->addWidget(nameLabel, 0, 0);
    fileRows->addWidget(FileNameEdit, 0, 1);
    fileRows->addWidget(BitBtn1, 0, 2);
    fileRows->addWidget(typeLabel, 1, 0);
    fileRows->addWidget(FilterComboBox1, 1, 1);
    fileRows->addWidget(BitBtn2, 1, 2);
    fileRows->setColumnStretch(1, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(folderRow);
    left->addWidget(JamShellList1, 1);
    left->addLayout(fileRows);
    auto *right = new QVBoxLayout;
    right->addWidget(PreviewScroll, 1);
    right->addWidget(VSchauCheck);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    connect(JamShellCombo1, &QComboBox::activated, this,
            [this](int index) { SetFolder(JamShellCombo1->itemData(index).toString()); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TBMPOpenForm::SpeedButton1Click);
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, &TBMPOpenForm::FilterComboBox1Change);
    connect(JamShellList1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList selected = JamShellList1->selectionModel()->selectedIndexes();
        if (!selected.isEmpty()) JamShellList1Change(selected.first());
    });
    connect(JamShellList1, &QListView::doubleClicked, this, &TBMPOpenForm::JamShellList1DblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TBMPOpenForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(VSchauCheck, &QCheckBox::toggled, PaintBox1, qOverload<>(&QWidget::update));

    SetFolder(progPath_.isEmpty() ? QDir::currentPath() : progPath_);
}

TBMPOpenForm::~TBMPOpenForm()
{
    if (decoder_) {
        disconnect(decoder_, nullptr, this, nullptr);
        decoder_->wait();
        delete decoder_;
    }
}

void TBMPOpenForm::Prepare()
{
    SetFolder(progPath_);
    SetFilter(QtFilterFromPairs(QString::fromUtf8(GetDIBOpenFilter())));
    FileNameEdit->clear();
}

void TBMPOpenForm::SetFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    folder_ = WithClosingSlash(path);
    model_->setRootPath(path);
    JamShellList1->setRootIndex(model_->index(path));
    JamShellList1->selectionModel()->clear();
    FillFolderCombo();
}

void TBMPOpenForm::FillFolderCombo()
{
    QStringList chain;
    QDir dir(folder_);
    do
        chain.prepend(dir.absolutePath());
    while (dir.cdUp());
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QSignalBlocker blocker(JamShellCombo1);
    JamShellCombo1->clear();
    for (const QString &folder : chain) JamShellCombo1->addItem(folderIcon, folder, folder);
    JamShellCombo1->setCurrentIndex(JamShellCombo1->count() - 1);
}

void TBMPOpenForm::SetFilter(const QString &qtFilter)
{
    const QSignalBlocker blocker(FilterComboBox1);
    FilterComboBox1->clear();
    for (const QString &entry : qtFilter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
        FilterComboBox1->addItem(entry, MasksOfFilterEntry(entry));
    FilterComboBox1->setCurrentIndex(FilterComboBox1->count() > 0 ? 0 : -1);
    // The list follows the type shown, so it never lists files the type would not.
    FilterComboBox1Change(FilterComboBox1->currentIndex());
}

void TBMPOpenForm::SpeedButton1Click()
{
    QDir dir(folder_);
    if (dir.cdUp()) SetFolder(dir.absolutePath());
}

void TBMPOpenForm::FilterComboBox1Change(int index)
{
    if (index < 0) return;
    model_->setNameFilters(FilterComboBox1->itemData(index).toStringList());
}

void TBMPOpenForm::JamShellList1Change(const QModelIndex &current)
{
    if (!current.isValid() || model_->isDir(current)) return;
    const QString name = model_->fileName(current);
    FileNameEdit->setText(name);
    OpenFileNow(name);
}

void TBMPOpenForm::JamShellList1DblClick(const QModelIndex &index)
{
    if (!index.isValid()) return;
    if (model_->isDir(index)) {
        SetFolder(model_->filePath(index));
        return;
    }
    // The preview of this file is not decoded again: the dialog closes at once.
    ChosenFile = ShortenedPath(model_->fileName(index));
    accept();
}

void TBMPOpenForm::BitBtn1Click()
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
    if (!VSchauCheck->isChecked()) return;
    waitingPath_ = folder_ + name;
    waitingTicket_ = currentTicket_;
    StartNextDecode();
}

bool TBMPOpenForm::PreviewLoading() const { return decoder_ != nullptr || !waitingPath_.isEmpty(); }

void TBMPOpenForm::StartNextDecode()
{
    if (decoder_ || waitingPath_.isEmpty()) return;
    const QString path = std::exchange(waitingPath_, QString());
    const quint64 ticket = waitingTicket_;
    auto picture = std::make_shared<QImage>();
    decoder_ = QThread::create([path, picture] { *picture = LoadPreviewPicture(path); });
    connect(decoder_, &QThread::finished, this, [this, ticket, picture] { DecodeFinished(ticket, *picture); });
    decoder_->start(QThread::LowPriority);
}

void TBMPOpenForm::DecodeFinished(quint64 ticket, const QImage &picture)
{
    decoder_->wait();
    delete decoder_;
    decoder_ = nullptr;
    if (ticket == currentTicket_) SetPreview(picture);
    StartNextDecode();
}

void TBMPOpenForm::SetPreview(const QImage &picture)
{
    Preview = picture;
    fitted_ = QImage();
    fittedFor_ = QSize();
    PaintBox1->update();
    emit previewChanged();
}

void TBMPOpenForm::PaintBox1Paint(QPainter &painter)
{
    painter.fillRect(PaintBox1->rect(), WorkspaceColour());
    if (!VSchauCheck->isChecked() || Preview.isNull()) return;
    if (fittedFor_ != PaintBox1->size()) {
        fitted_ = FitPreviewPicture(Preview, PaintBox1->size());
        fittedFor_ = PaintBox1->size();
    }
    if (!fitted_.isNull()) painter.drawImage(QPoint(0, 0), fitted_); // anchored top-left
}

QString ChoosePicture(ModalSeam &modal, TBMPOpenForm &form)
{
    form.Prepare();
    form.ChosenFile.clear();
    if (modal.execForm(&form) != QDialog::Accepted) return QString();
    return form.ChosenFile;
}
