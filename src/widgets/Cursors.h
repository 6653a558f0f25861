// The editor's cursor table, 1..12: the eight resize handles, the program's own grabbing hand
// (9) and magnifier (11), the arrow (10) and the multiple-drag cursor (12).
#pragma once

#include <QCursor>

inline constexpr int kCursorCount = 12;

// Registers the table (loads the two cursors of the program's own); call once at start.
void RegisterCursors();
// Cursor number n; numbers outside 1..12 give the arrow.
QCursor CursorFor(int n);
