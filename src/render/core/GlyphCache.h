// Large text drawn from Qt's glyph cache: on raster targets (the editor at a deep zoom, pictures
// exported at a high resolution) Qt fills each glyph's outline anew on every drawing once the
// glyph is larger than 64 pixels, which makes a repaint of large text several times slower than
// copying the glyphs it keeps. Up to 512 pixels (a quarter of a megabyte a glyph) they are kept.
#pragma once

// Call before the first text is drawn; a value the user set in QT_MAX_CACHED_GLYPH_SIZE stays.
void KeepLargeGlyphs();
