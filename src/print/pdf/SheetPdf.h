// Sheets as a PDF file: the run on pages of the chosen paper, each card where the sheet's
// millimetres put it measured from the paper's corner (no printer offsets, no calibration).
// "Als PDF speichern..." and "kartensetzer-batch print" both write through here.
#pragma once

#include "print/core/CardRun.h"
#include "render/core/CardRenderer.h"

#include <QPageLayout>
#include <QString>

class QIODevice;

// Device pixels per inch of the sheet geometry in a PDF: positions and sizes are truncated to
// this grid, as on a printer of that resolution.
inline constexpr int kPdfDpi = 600;

// The title a PDF of sheets carries, like the print job.
QString SheetPdfTitle();

// A merge drawn on several threads goes out in parts of at most this many addresses, as many
// parts as a multiple of the threads: the sheets of a part are written while the next parts are
// drawn, and only the parts in hand are kept.
inline constexpr int kPdfAddressesPerPart = 1000;

// Writes the run's sheets as one PDF to `out` (open for writing), on pages of the paper's size
// and orientation (its margins do not matter). False when nothing useful
// could be written (the device failed); `out` may then hold part of a file. The cards of many
// addresses are drawn on `threads` threads side by side (0: one per processor core), in parts
// of `addressesPerPart`; the file shows the same whatever the numbers.
bool WriteRunPdf(const CardDocument &doc, const CardRun &run, const QPageLayout &paper, const RenderContext &context,
                 QIODevice &out, int threads = 0, int addressesPerPart = kPdfAddressesPerPart);

// The same into a file, written whole or not at all: false with a German message in *error
// when it cannot be written (a file of that name then stays as it was).
bool SaveRunPdf(const CardDocument &doc, const CardRun &run, const QPageLayout &paper, const RenderContext &context,
                const QString &fileName, QString *error);
