// Saving a scanned picture (message 1025 of the scanner library) and passing the library's
// notifications to the main window as its private messages.
#pragma once

#include "Pictora.h"

#include <QEvent>

#include <cstdint>

class ModalSeam;
class QObject;
class QWidget;
class TJPEGQForm;

// The main window's private message 1025: a scanned picture is ready; value names it for
// GetScanedDib.
inline constexpr int kScannedEventType = QEvent::User + 1;
class ScannedEvent : public QEvent {
public:
    explicit ScannedEvent(intptr_t pictureValue) : QEvent(QEvent::Type(kScannedEventType)), value(pictureValue) {}
    intptr_t value;
};

// The scanner library's notification callback (Scanlet_SetNotify) with the main window as
// context: progress becomes a ProgressEvent, a ready picture a ScannedEvent, both posted, so
// it is safe from the library's worker thread.
void PostScannerMessage(void *window, int message, intptr_t value);

// WMUser2: fetches picture `value` from the scanner library and saves it (below). A value
// that names no picture does nothing.
void FetchScannedPicture(ModalSeam &modal, QWidget *parent, TJPEGQForm &qualityForm, intptr_t value);

// Asks for a file name (save filter of the image library; a name without extension gets the
// upper-case one of its format), asks before replacing an existing file, asks for the JPEG
// quality before JIF and JPG, saves and reports a failed save. The picture is released in
// every case, saved or not. The quality form's values are kept in the settings after OK.
void SaveScannedPicture(ModalSeam &modal, QWidget *parent, TJPEGQForm &qualityForm, DibRecord &picture);
