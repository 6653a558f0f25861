// "Bild öffnen": the program's own picture chooser, a folder browser with a live preview.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class ModalSeam;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPainter;
class QPushButton;
class QScrollArea;
class QThread;
class QToolButton;

class TBMPOpenForm : public QDialog {
    Q_OBJECT
public:
    // progPath: the program folder with a closing "/"; a chosen file directly inside it is
    // returned as its bare name.
    explicit TBMPOpenForm(const QString &progPath, QWidget *parent = nullptr);
    ~TBMPOpenForm() override;

    // Before every showing: the list shows the program folder, the file types are the image
    // library's, the file name is empty.
    void Prepare();

    // The folder the list shows, always with one closing "/".
    QString Folder() const { return folder_; }
    void SetFolder(const QString &folder);
    // Fills the file type list from a Qt filter ("description (*.a *.b);;...") and shows the
    // first type's files. Before the first call the list shows every file ("*").
    void SetFilter(const QString &qtFilter);

    // Shows folder + name in the preview when "Vorschau" is set, otherwise empties it. The
    // picture is decoded on a worker thread; the preview stays empty until it is there and
    // stays empty when the file cannot be read.
    void OpenFileNow(const QString &name);
    // Whether a picture for the preview is still being decoded.
    bool PreviewLoading() const;

    void ParentFolderBtnClick();
    void FilterComboChange(int index);
    void FileListChange(const QModelIndex &current);
    void FileListDblClick(const QModelIndex &index);
    void OeffnenBtnClick();
    void PaintPreview(QPainter &painter);

    QString ChosenFile; // the result for the caller after OK
    QImage Preview;     // the picture shown in the preview; null = nothing to show

    QComboBox *FolderCombo;
    QToolButton *ParentFolderBtn;
    QListView *FileList;
    QLineEdit *FileNameEdit;
    QComboBox *FilterCombo;
    QPushButton *OeffnenBtn;
    QPushButton *AbbrechenBtn;
    QScrollArea *PreviewScroll;
    QWidget *PreviewPane;
    QCheckBox *VSchauCheck;

signals:
    // The preview picture changed (a decode finished, or the preview was emptied).
    void previewChanged();

private:
    void SetPreview(const QImage &picture);
    void StartNextDecode();
    void DecodeFinished(quint64 ticket, const QImage &picture);
    void FillFolderCombo();
    QString ShortenedPath(const QString &name) const;

    QString progPath_;
    QString folder_;
    QFileSystemModel *model_;

    // The decoding of preview pictures: at most one worker at a time; a request made meanwhile
    // waits, and only the newest request shows.
    QThread *decoder_ = nullptr;
    QString waitingPath_;
    quint64 waitingTicket_ = 0;
    quint64 currentTicket_ = 0;

    // The preview fitted to the box, kept until the picture or the box size changes.
    QImage fitted_;
    QSize fittedFor_;
};

// Runs the chooser through the modal seam after preparing it; returns ChosenFile on OK and an
// empty string otherwise.
QString ChoosePicture(ModalSeam &modal, TBMPOpenForm &form);
