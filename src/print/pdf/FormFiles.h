// The card pages of a PDF run drawn into PDF files of their own (in memory or, when there are
// many, in temporary files), and a merge's parts drawn on worker threads one file each, handed
// out in order as they are done.
#pragma once

#include "print/pdf/PdfOutlineStrokes.h"
#include "print/pdf/QtPdfObjects.h"

#include <QBuffer>
#include <QTemporaryFile>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Card pages drawn into a PDF of their own.
struct FormFile {
    QBuffer memory;
    QTemporaryFile file;
    QIODevice *device = nullptr;
    QtPdfObjects objects;
    PdfOutlineStrokes strokes; // the outlines marked in these pages
    bool checked = false;      // read once, and every mark of its outlines found

    // Opens the device for `pages` pages: memory for a few, a temporary file for more.
    void Open(size_t pages);
    // Drops what was drawn and opens the device again, for drawing the pages anew without marks.
    void DrawAnew(size_t pages);
    // Reads what was drawn; false when it is not the file expected.
    bool Read(size_t pages);
    // Lets go of what was read (the file's mapping), until it is read again.
    void Unread();

private:
    uchar *mapped_ = nullptr;
};

// Parts 0, 1, ... drawn in order by `workers` threads of their own and by the thread that waits
// for a part nobody has taken yet (with no workers, it draws each part it waits for); each
// part's file lives until it is let go.
class PartDrawing {
public:
    // Draws one part into the file (opened by the function); false when drawing failed.
    using DrawPart = std::function<bool(int part, FormFile &file)>;

    PartDrawing(int parts, int workers, DrawPart draw);
    ~PartDrawing();
    PartDrawing(const PartDrawing &) = delete;
    PartDrawing &operator=(const PartDrawing &) = delete;

    // The part's file once it is drawn (drawn here when no worker has taken it yet); null when
    // its drawing failed or the part was let go.
    FormFile *Wait(int part);
    // The part's file is not needed any more.
    void Release(int part);
    // No part is begun any more; returns when the workers are done.
    void Stop();

private:
    void Work();
    void Draw(int part);

    std::vector<std::unique_ptr<FormFile>> files_;
    std::vector<int> state_; // per part: 0 not drawn yet, 1 drawn, -1 failed
    DrawPart draw_;
    std::atomic<int> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::thread> workers_;
};
