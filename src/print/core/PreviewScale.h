// The sheet preview's resolution steps and the size of its paint box.
#pragma once

#include <QSize>

// The preview resolution a program run starts with, in pixels per inch.
inline constexpr int kPreviewStartDpi = 35;

// "Vergrößern": (dpi x 3) div 2 when that stays below 300, otherwise dpi unchanged.
int ZoomedIn(int previewDpi);
// "Verkleinern": (dpi x 2) div 3 when that stays above 10, otherwise dpi unchanged.
int ZoomedOut(int previewDpi);

// The paint box of the preview: the printable page (in printer pixels) divided per axis by the
// integer ratio printer dpi div preview dpi, which is at least 1 (a printer coarser than the
// preview would otherwise give a ratio of 0).
QSize PreviewBoxSize(QSize pagePixels, int dpiX, int dpiY, int previewDpi);
