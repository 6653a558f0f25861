/* Scanlet: scanning over SANE with German dialogs; pictures come back as DibRecords.
 *
 * A plain C interface so that any Qt Widgets program can link the library or dlopen() it and
 * look the functions up by name. The library knows nothing of its caller: it reports through a
 * notification callback that the caller registers.
 *
 * Call the TWAIN_ functions from the thread of the running QApplication. The owner argument is
 * the QWidget the library's dialogs belong to (a QWidget * converted to void *), or null. All SANE work (finding devices,
 * opening, scanning) runs on a worker thread of the library, so the user interface keeps
 * running meanwhile; the dialogs are modal.
 *
 * Messages passed to the callback:
 *   SCANLET_MSG_PROGRESS (1024): value = progress of the running scan, 0..100.
 *   SCANLET_MSG_PICTURE  (1025): value identifies a scanned picture; fetch it with GetScanedDib.
 * Progress comes from the worker thread, pictures from the caller's thread: the callback must
 * be safe to call from any thread (posting an event is) and must not call back into the
 * library.
 *
 * Pictures: 24-bit colour, 8-bit grey with a grey palette, or 1-bit black and white
 * (palette index 0 black, 1 white), rows top-down, as the image library lays them out.
 */
#ifndef SCANLET_H
#define SCANLET_H

#include <stdint.h>

#include "Pictora.h"

#if defined(SCANLET_BUILDING)
#define SCANLET_API __attribute__((visibility("default")))
#else
#define SCANLET_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define SCANLET_MSG_PROGRESS 1024
#define SCANLET_MSG_PICTURE 1025

typedef void (*ScanletNotifyFn)(void *context, int message, intptr_t value);

/* Registers the callback (null: none). context is handed back unchanged. When this returns,
   the previous callback is no longer running and will not be called again. */
SCANLET_API void Scanlet_SetNotify(ScanletNotifyFn fn, void *context);

/* Shows the list of scanners and keeps the chosen one in the settings (QSettings of the
   running application, key "Scanlet/Device"). Returns 1 when a scanner was chosen. */
SCANLET_API int TWAIN_SelectScanner(void *owner);

/* Shows the scan dialog for the chosen scanner (the first one found when none was chosen) and
   scans. Returns 1 when a picture was scanned and SCANLET_MSG_PICTURE has been sent, 0 when
   the user cancelled or the scan failed (the user has been told why). */
SCANLET_API int TWAIN_ScanImage(void *owner);

/* Hands picture `value` over to rec, once: the caller owns it then and releases it with
   deldib. Returns 1; for a value that names no picture (or one already fetched) returns 0
   and leaves rec empty (Bits null). */
SCANLET_API int GetScanedDib(DibRecord *rec, intptr_t value);

#ifdef __cplusplus
}
#endif

#endif
