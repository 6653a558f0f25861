// Cutting outlines down to the part near a rectangle: curves are halved until each piece either
// misses the rectangle wholly or is no larger than it.
#include "render/core/VisiblePath.h"

#include <algorithm>
#include <vector>

namespace {

// One piece of an outline: a line (c1, c2 unused) or a cubic curve from p0 to p3.
struct Piece {
    bool curve = false;
    QPointF p0, c1, c2, p3;
    bool near = false; // its control polygon comes within the area
};

struct Box {
    double left, top, right, bottom;
};

Box BoxOf(const Piece &p)
{
    Box b{p.p0.x(), p.p0.y(), p.p0.x(), p.p0.y()};
    auto add = [&b](const QPointF &q) {
        b.left = std::min(b.left, q.x());
        b.right = std::max(b.right, q.x());
        b.top = std::min(b.top, q.y());
        b.bottom = std::max(b.bottom, q.y());
    };
    add(p.p3);
    if (p.curve) add(p.c1), add(p.c2);
    return b;
}

// Closed intervals: a flat box (a straight edge) meets the area too.
bool Meets(const Box &b, const QRectF &area)
{
    return b.left <= area.right() && b.right >= area.left() && b.top <= area.bottom() && b.bottom >= area.top();
}

// Halves curves that come within `area` until a piece is no larger than `size` (lines stay
// whole: drawing them costs the same however long they are).
void Cut(const Piece &piece, const QRectF &area, double size, int depth, std::vector<Piece> &out)
{
    const Box b = BoxOf(piece);
    Piece kept = piece;
    kept.near = Meets(b, area);
    if (!kept.near || !piece.curve || depth == 0 || std::max(b.right - b.left, b.bottom - b.top) <= size) {
        out.push_back(kept);
        return;
    }
    // de Casteljau at one half: both halves are exactly the curve.
    const QPointF ab = (piece.p0 + piece.c1) / 2, bc = (piece.c1 + piece.c2) / 2, cd = (piece.c2 + piece.p3) / 2;
    const QPointF abc = (ab + bc) / 2, bcd = (bc + cd) / 2;
    const QPointF mid = (abc + bcd) / 2;
    Cut(Piece{true, piece.p0, ab, abc, mid}, area, size, depth - 1, out);
    Cut(Piece{true, mid, bcd, cd, piece.p3}, area, size, depth - 1, out);
}

// The closed subpaths of `path` as pieces cut against `area`.
std::vector<std::vector<Piece>> Subpaths(const QPainterPath &path, const QRectF &area)
{
    const double size = std::max(area.width(), area.height());
    std::vector<std::vector<Piece>> subpaths;
    QPointF at;
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            if (!subpaths.empty() && !subpaths.back().empty() && at != start)
                Cut(Piece{false, at, {}, {}, start}, area, size, 0, subpaths.back());
            subpaths.emplace_back();
            at = start = QPointF(e.x, e.y);
        } else if (e.isLineTo()) {
            const QPointF to(e.x, e.y);
            if (to != at) Cut(Piece{false, at, {}, {}, to}, area, size, 0, subpaths.back());
            at = to;
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c1(e.x, e.y);
            const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            const QPointF to(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            Cut(Piece{true, at, c1, c2, to}, area, size, 40, subpaths.back());
            at = to;
            i += 2;
        }
    }
    if (!subpaths.empty() && !subpaths.back().empty() && at != start)
        Cut(Piece{false, at, {}, {}, start}, area, size, 0, subpaths.back());
    return subpaths;
}

void Append(QPainterPath &out, const Piece &p)
{
    if (p.curve) out.cubicTo(p.c1, p.c2, p.p3);
    else out.lineTo(p.p3);
}

} // namespace

QPainterPath FillNear(const QPainterPath &path, const QRectF &area)
{
    // A far piece lies within its control points' box, which misses the area; its chord lies
    // there too. Bending the piece straight sweeps over no point of the area, so every point in
    // it keeps its winding, and a fill shows there what it showed.
    QPainterPath out;
    for (const std::vector<Piece> &pieces : Subpaths(path, area)) {
        if (pieces.empty()) continue;
        out.moveTo(pieces.front().p0);
        for (const Piece &p : pieces) {
            if (p.near) Append(out, p);
            else out.lineTo(p.p3);
        }
        out.closeSubpath();
    }
    return out;
}

QPainterPath StrokeNear(const QPainterPath &path, const QRectF &area)
{
    QPainterPath out;
    for (const std::vector<Piece> &pieces : Subpaths(path, area)) {
        const auto far = std::find_if(pieces.begin(), pieces.end(), [](const Piece &p) { return !p.near; });
        if (far == pieces.end()) {
            // All of it comes near: the closed outline as it is.
            if (pieces.empty()) continue;
            out.moveTo(pieces.front().p0);
            for (const Piece &p : pieces) Append(out, p);
            out.closeSubpath();
            continue;
        }
        // Runs of near pieces, starting after a far one so that a run across the start stays whole.
        const size_t first = size_t(far - pieces.begin());
        bool inRun = false;
        for (size_t k = 1; k <= pieces.size(); ++k) {
            const Piece &p = pieces[(first + k) % pieces.size()];
            if (!p.near) {
                inRun = false;
                continue;
            }
            if (!inRun) out.moveTo(p.p0);
            Append(out, p);
            inRun = true;
        }
    }
    return out;
}

bool ComesNear(const QPainterPath &path, const QRectF &area)
{
    for (const std::vector<Piece> &pieces : Subpaths(path, area))
        if (std::any_of(pieces.begin(), pieces.end(), [](const Piece &p) { return p.near; })) return true;
    return false;
}
