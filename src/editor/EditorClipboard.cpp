// The clipboard of the Editor tab: the selected objects in the program's own format and as a
// picture for other programs, cut, paste and duplicate, each one step of the card's history.
#include "editor/EditorTab.h"

#include "base/ProgramPaths.h"
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "document/core/ObjectKinds.h"
#include "editor/core/CardHistory.h"
#include "editor/core/EditorHit.h"
#include "editor/core/ObjectClipboard.h"
#include "picture/Pictures.h"
#include "render/core/CardRenderer.h"
#include "widgets/Modal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

QImage EditorTab::ObjectImage(const std::vector<int> &chosen)
{
    // The objects alone, on a transparent picture, as the editor shows them at the current zoom.
    CardDocument single;
    // The chosen objects are copied into slots 1 to n of a temporary document with the same card
    // type, size, zoom and division, so the renderer draws them alone.
    single.EttType = doc_.EttType;
    single.CardW = doc_.CardW;
    single.CardH = doc_.CardH;
    single.Zoom = doc_.Zoom;
    single.ScreenDiv = doc_.ScreenDiv;
    QRect area;
    for (size_t i = 0; i < chosen.size(); ++i) {
        const Tobs &o = doc_.Obj(chosen[i]);
        Tobs &copy = single.Obj(int(i) + 1);
        PutStoredFields(copy, StoredFields(o, int(i) + 1));
        copy.Dib() = o.Dib(); // borrowed for the drawing, handed back below
        const PixelBox box = ScreenBox(single, copy);
        // Each screen box is turned round when its width or height is negative and given at least
        // one pixel; for example, X 100 with W -40 gives x 60 and width 40.
        area |= QRect(QPoint(std::min(box.X, box.X + box.W), std::min(box.Y, box.Y + box.H)),
                      QSize(std::max(1, std::abs(box.W)), std::max(1, std::abs(box.H))));
    }
    // The picture is at least 1 by 1 pixels, on a fully transparent ground.
    QImage image(std::max(1, area.width()), std::max(1, area.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the borrowed pictures are taken back.
        QPainter painter(&image);
        RenderContext context;
        context.mapping = CardMapping::Screen(single.Zoom, single.ScreenDiv);
        const QSize pasteboard = single.PasteboardPixels();
        DrawVCart(single, painter, pasteboard.width(), pasteboard.height(), area.x(), area.y(),
                  context.mapping.Scale(), true, context);
    }
    // Each borrowed picture record is reset to an empty one before single goes away, so the
    // temporary document ends holding none of doc_'s pictures.
    for (size_t i = 0; i < chosen.size(); ++i) single.Obj(int(i) + 1).Dib() = DibRecord{};
    return image;
}

void EditorTab::CopySelected()
{
    const std::vector<int> chosen = SelectedSlots();
    if (chosen.empty()) return;
    std::vector<ClipEntry> entries;
    for (const int slot : chosen) {
        const Tobs &o = doc_.Obj(slot);
        // Picture objects also carry their file's path resolved against the program folder, so a
        // paste can load the picture again.
        const QString picture = HasPictureFile(o.Kind) ? ResolveProgFile(o.Data, context_.progPath) : QString();
        entries.push_back({StoredFields(o, slot), picture});
    }
    // The clipboard takes ownership of the mime data, which holds the program's own format and a
    // picture for other programs.
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kObjectMimeType), EncodeClipObjects(entries));
    mime->setImageData(ObjectImage(chosen));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void EditorTab::CutSelected()
{
    const std::vector<int> chosen = SelectedSlots();
    if (chosen.empty()) return;
    // Copied first, while the objects still exist.
    CopySelected();
    DeleteSlots(chosen, QStringLiteral("Ausschneiden"));
}

bool EditorTab::CanPaste() const
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Only the program's own format counts; a clipboard holding just a picture cannot be pasted
    // here.
    return mime && mime->hasFormat(QString::fromLatin1(kObjectMimeType));
}

void EditorTab::PasteObject()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return;
    std::vector<ClipEntry> entries;
    // Clipboard data that does not decode is ignored without a message.
    if (!DecodeClipObjects(mime->data(QString::fromLatin1(kObjectMimeType)), entries)) return;
    PlaceCopies(std::move(entries), QStringLiteral("Einfügen"));
}

void EditorTab::DuplicateSelected()
{
    std::vector<ClipEntry> entries;
    // Builds the same entries as CopySelected and places them at once, leaving the clipboard as it
    // is.
    for (const int slot : SelectedSlots()) {
        const Tobs &o = doc_.Obj(slot);
        const QString picture = HasPictureFile(o.Kind) ? ResolveProgFile(o.Data, context_.progPath) : QString();
        entries.push_back({StoredFields(o, slot), picture});
    }
    if (entries.empty()) return;
    PlaceCopies(std::move(entries), QStringLiteral("Duplizieren"));
}

void EditorTab::PlaceCopies(std::vector<ClipEntry> entries, const QString &text)
{
    // Every picture first: a picture that cannot be read stops the whole paste.
    std::vector<PictureHold> pictures;
    for (const ClipEntry &e : entries) {
        DibRecord dib{};
        if (HasPictureFile(e.object.Kind)) {
            // An empty resolved path falls back to the name stored in Data.
            const QString file = e.picturePath.isEmpty() ? e.object.Data : e.picturePath;
            if (!LoadDIBit(dib, file, context_.progPath)) {
                ShowMessage(this, QStringLiteral("Konnte Bild (%1) nicht Laden.").arg(e.object.Data), QString(),
                            QMessageBox::Critical);
                return;
            }
        }
        // Every entry gets a hold, an empty one for objects without a picture, so pictures[i]
        // pairs with entries[i].
        pictures.emplace_back(dib);
    }
    int freeSlots = 0;
    // Counting stops once there are enough free slots; too few cancels the whole paste before
    // anything is inserted.
    for (int slot = 1; slot <= kMaxObjects && freeSlots < int(entries.size()); ++slot)
        if (doc_.Obj(slot).Kind <= KindFree) ++freeSlots;
    if (freeSlots < int(entries.size())) {
        ShowFullTableMessage();
        return;
    }
    if (entries.size() == 1) {
        CardObject fields = entries.front().object;
        // 2 mm right and down of where it was.
        fields.x1 += MmToUnits(2);
        fields.y1 += MmToUnits(2);
        InsertObject(fields, pictures.front().Release(), text);
        return;
    }
    std::vector<int> placed;
    // Several copies are inserted between BeginGroup and EndGroup under one text, and FreeSlot is
    // asked again for each copy after the previous one went in.
    history_.BeginGroup(text);
    for (size_t i = 0; i < entries.size(); ++i) {
        CardObject fields = entries[i].object;
        fields.x1 += MmToUnits(2);
        fields.y1 += MmToUnits(2);
        const DibRecord picture = pictures[i].Release();
        fields.Slot = doc_.FreeSlot();
        FollowAutomaticKey(fields, picture);
        history_.Insert(fields.Slot, fields, PictureHold(picture), text);
        placed.push_back(fields.Slot);
    }
    history_.EndGroup();
    // The copies become the selection, with the last one placed as the primary.
    SelectSlots(placed);
    emit cardChanged();
}
