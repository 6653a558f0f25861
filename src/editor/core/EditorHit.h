// Hit testing on the editor surface: the selected object's handles, the drag mode a press
// starts with its grab offsets, and the topmost object under a point. Positions are surface
// pixels at the document's zoom; nothing here reads the process-wide drawing mode.
#pragma once

#include <QPoint>

#include <cstdint>

class CardDocument;
class Tobs;

// Drag modes: 0 nothing, 1..8 a handle, 9 the body.
enum EditorDragMode : int32_t {
    DragNone = 0,
    DragTopLeft = 1,
    DragTopRight = 2,
    DragBottomLeft = 3,
    DragBottomRight = 4,
    DragTop = 5,
    DragBottom = 6,
    DragLeft = 7,
    DragRight = 8,
    DragBody = 9,
};

// Cursor numbers of the editor's table beyond the handles (1..8 share the drag mode's number).
enum EditorCursor : int { CursorGrab = 9, CursorArrow = 10, CursorMagnifier = 11, CursorInsert = 12 };

// Half the side of a handle's square and hit box.
inline constexpr int kHandleReach = 3;

// An object as it shows on the surface: top-left corner, width and height, each mapped on its
// own and truncated (so the right edge is X + W).
struct PixelBox {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
};

// left <= px <= right and top <= py <= bottom: every editor hit test has inclusive bounds.
bool HitRect(int px, int py, int left, int top, int right, int bottom);

// The object's box at the document's zoom (the screen mapping).
PixelBox ScreenBox(const CardDocument &doc, const Tobs &object);

// Centre of handle mode (1..8) of box.
QPoint HandleCentre(const PixelBox &box, int mode);

// What a press at (px, py) grabs on the selected object's box: the first handle in order 1..8
// whose box holds the point, else the body, else nothing; with the offsets between the point
// and the grabbed edges.
struct DragGrab {
    int32_t DragMode = DragNone;
    int32_t DragX = 0;
    int32_t DragY = 0;
};
DragGrab GrabAt(const PixelBox &selected, int px, int py);

// The cursor number shown over a point that grabs mode (the arrow where nothing is grabbed).
int CursorForDragMode(int32_t mode);

// The frontmost object (highest slot in use) whose box holds the point; 0 when none.
int TopmostObjectAt(const CardDocument &doc, int px, int py);
