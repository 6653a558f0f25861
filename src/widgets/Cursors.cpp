/*
 * Builds the editor's numbered cursor table once and hands out cursors by number. The table has
 * one slot more than there are cursors, so a number indexes it directly and slot 0 stays unused.
 * RegisterCursors fills it from Qt's standard shapes and two pixmaps from the compiled-in
 * resource; CursorFor registers on first use if that has not happened yet.
 */
#include "widgets/Cursors.h"

#include <QPixmap>

#include <array>

namespace {
std::array<QCursor, kCursorCount + 1> &Table()
{
    static std::array<QCursor, kCursorCount + 1> table;
    return table;
}
bool gRegistered = false;
} // namespace

// The cursor images live in a resource of a static library, which must be registered by hand.
static void LoadCursorResources() { Q_INIT_RESOURCE(cursors); }

void RegisterCursors()
{
    LoadCursorResources();
    auto &t = Table();
    t[1] = t[4] = QCursor(Qt::SizeFDiagCursor);
    t[2] = t[3] = QCursor(Qt::SizeBDiagCursor);
    t[5] = t[6] = QCursor(Qt::SizeVerCursor);
    t[7] = t[8] = QCursor(Qt::SizeHorCursor);
    t[9] = QCursor(QPixmap(QStringLiteral(":/cursors/MYSB_DRAGC.xpm")), 15, 16);
    t[10] = QCursor(Qt::ArrowCursor);
    t[11] = QCursor(QPixmap(QStringLiteral(":/cursors/MYSB_LUPE.xpm")), 0, 0);
    t[12] = QCursor(Qt::DragCopyCursor);
    gRegistered = true;
}

QCursor CursorFor(int n)
{
    if (!gRegistered) RegisterCursors();
    // Checked before indexing, so 0 and numbers above 12 never reach the table.
    if (n < 1 || n > kCursorCount) return QCursor(Qt::ArrowCursor);
    return Table()[size_t(n)];
}
