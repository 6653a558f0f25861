// The "Editor" tab: the document tool bar, the tool palette, the two millimetre rulers and the
// editing surface in its scroll box, with the interaction state of the mouse tools.
//
// The tab works on the document it is given and tells the main window of changes by signals;
// it never reaches into the main window. The arithmetic behind it (hit tests, drags, zoom
// steps, ruler ticks) lives in editor/core.
#pragma once

#include "address/core/Placeholders.h"
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"
#include "editor/core/BackgroundLayer.h"
#include "editor/core/ObjectClipboard.h"
#include "editor/core/RulerTicks.h"
#include "editor/core/EditorDrag.h"
#include "editor/core/LayoutArrange.h"
#include "editor/core/SnapSearch.h"
#include "widgets/TabContext.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CardDocument;
class CardHistory;
class ObjectMenu;
class PropertyPanel;
class Tbkgndform;
class EditorRuler;
class EditorSurface;
class QAction;
class QActionGroup;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPainter;
class QScrollArea;
class QToolBar;
class TBMPOpenForm;

// What the tab needs from the program around it: what every tab gets, nothing more.
using EditorContext = TabContext;

class EditorTab : public QWidget {
    Q_OBJECT
public:
    // Every change the tab makes to the card goes through history as one step (undo).
    EditorTab(CardDocument &doc, CardHistory &history, EditorContext context, QWidget *parent = nullptr);
    ~EditorTab() override;

    const Tobs *Selected() const;
    // An object is being moved or resized with the mouse (pressed, not yet released).
    bool Dragging() const { return MouseMode == 1; }
    // The view is being scrolled with the hand (pressed, not yet released).
    bool Scrolling() const { return MouseMode == 2; }
    // What a press at the pointer's last point on the surface would grab (editor/core/EditorHit.h).
    int32_t GrabUnderPointer() const { return DragMode; }

    // The view the main window keeps beside the tab: the scroll box and the surface in it.
    QScrollArea *ScrollView() const { return scrollView_; }
    EditorSurface *Surface() const { return surface_; }

    // The surface follows the document's zoom and pasteboard size (CardW, CardH as they stand).
    void SizeSurface();
    // Scrolls so that the card sits in the middle of the view (once the view is shown).
    void CenterView();
    // Repaints the surface and, at its end, both rulers.
    void Repaint();
    // The document was cleared, opened or replaced: no drag goes on, "Zeiger" is down.
    void DocumentReplaced();
    // Shows a face of the card ("Vorderseite", "Rückseite"): tools, commands, clipboard and the
    // background dialog work on it from now on. The selection goes; a drag in progress ends.
    void ShowSide(CardSide side);
    // "Seite wechseln": shows the other face.
    void SwitchSide() { ShowSide(doc_.ShownSide() == CardSide::Front ? CardSide::Back : CardSide::Front); }

    // The selected objects, ascending: SelObj alone, or the several selected with it (shift+click,
    // a frame drawn with "Zeiger", "Alles auswählen"). Empty when nothing is selected.
    std::vector<int> SelectedSlots() const;
    // Selects these objects; the frontmost becomes SelObj.
    void SelectSlots(const std::vector<int> &chosen);
    // "Alles auswählen" (Ctrl+A): every object of the face shown.
    void SelectAll();
    // "&Anordnen": each one undo step on the selected objects (to each other, or to the card
    // when one object is selected).
    void AlignSelected(AlignEdge edge);
    void DistributeSelected(bool horizontal);
    void CentreSelectedOnCard();
    // Moves the selected objects by (dx, dy) card units; the presses of one run of keys are one step.
    void NudgeSelected(int32_t dx, int32_t dy);
    // "Ganze Karte", "100 %" and one notch of the mouse wheel with Ctrl at a viewport point.
    void ZoomToCard();
    void ZoomRealSize();
    void ZoomWheel(QPoint viewportPoint, int angleDelta);
    // What snapping looks at, as switched in "&Ansicht" and kept in the settings.
    const SnapOptions &Snapping() const { return snap_; }
    void SetSnapping(const SnapOptions &options);
    // The guide lines ("Hilfslinien"), card units from the card's top-left corner (so they stay
    // on the card whatever its format), kept in the settings.
    const std::vector<int64_t> &GuidesX() const { return guidesX_; }
    const std::vector<int64_t> &GuidesY() const { return guidesY_; }
    void SetGuides(std::vector<int64_t> xs, std::vector<int64_t> ys);
    // The guide line a drag snapped to at its last move (none without a snap or after the drag).
    std::optional<int64_t> SnapLineX() const { return snapLineX_; }
    std::optional<int64_t> SnapLineY() const { return snapLineY_; }
    // The card on the pasteboard in card units.
    UnitRect CardRect() const;
    // The menus "&Anordnen" and "&Ansicht" the main window puts in its bar.
    QMenu *ArrangeMenu() const { return arrangeMenu_; }
    QMenu *ViewMenu() const { return viewMenu_; }

    // Object commands on the selected object (each one undo step; nothing without a selection).
    void DeleteSelected();
    void ToFront();
    void ToBack();
    void SetShape(int shape);
    void SetFillMode(int fillMode);
    void SetLineWidth(int width);
    void SetAlign(int align);
    void SetKeepAspect(bool keep);
    // The selected QR code's content, error correction level and quiet zone.
    void SetQrContent(const QString &content);
    void SetQrLevel(int level);
    void SetQrQuietZone(bool quietZone);
    void ChooseColor(bool outline);
    void ChooseFont();
    void EditEffects();
    void EditTransparencyOfSelected();
    void Rotate(bool left);
    void EnterText();
    // "&Hintergrundbild...": the background dialog, applied as one step.
    void ChooseBackgroundPicture();
    // The clipboard: the selected object in the program's own format and as a picture.
    void CopySelected();
    void CutSelected();
    void PasteObject();
    void DuplicateSelected();
    // Whether the clipboard holds an object this program can paste.
    bool CanPaste() const;
    // Puts undo, redo and the clipboard commands into the program's "&Bearbeiten" menu, each
    // enabled as it applies whenever the menu opens.
    void FillEditMenu(QMenu *edit);
    // The document bar and the tool palette.
    QList<QToolBar *> ToolBars() const { return {DocToolBar, Toolbar}; }

    // The scale the surface is drawn at (card units to pixels).
    ViewScale View() const;
    // The number of the cursor the surface shows (0 = the I-beam).
    int SurfaceCursor() const { return surfaceCursor_; }

signals:
    // The card changed (an object was inserted, moved or resized).
    void cardChanged();
    void selectionChanged();
    // Document commands of the tab's tool bar and surface menu.
    void openRequested();
    void saveRequested();
    void newRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The surface paint handler: the visible part of the pasteboard with the card and marks.
    void PaintSurface(QPainter &painter, const QRect &dirty);
    // Draws the selection marks of SelObj shifted by (-dx, -dy).
    void markrec(QPainter &canvas, int dx, int dy) const;
    // Classifies a surface point: DragMode, DragX, DragY and the cursor.
    void setdragmod(int px, int py);
    void dragit(int px, int py);
    void Drag2Hand(int px, int py);
    void ZoomIn(int px, int py);
    void ZoomOut(int px, int py);
    // Surface mouse events, as the surface delivers them.
    void SurfacePress(QMouseEvent *event);
    void SurfaceMove(QMouseEvent *event);
    void SurfaceRelease(QMouseEvent *event);
    void SurfaceDoubleClick(QMouseEvent *event);
    void PopItUp(int x, int y);

    void BuildToolBars();
    // The face buttons of the document bar and "Seite wechseln".
    void BuildSideSwitch();
    // The face buttons follow the face the document shows (switched here, by an undo or redo,
    // or by a new or opened card).
    void FollowShownSide();
    void BuildView();
    void BuildCommands();
    // "&Anordnen" and "&Ansicht" with their actions, and "Alles auswählen".
    void BuildArrangeCommands();
    // The geometry of each selected object, in SelectedSlots' order.
    std::vector<ObjectGeometry> SelectedGeometries() const;
    // Gives the selected objects these geometries (in SelectedSlots' order) as one step.
    void MoveSelectedTo(const std::vector<ObjectGeometry> &geometries, const QString &text, int mergeId = -1);
    // Shift+click: adds or removes the object; SelObj stays one of the set.
    void ToggleSelected(int slot);
    // The lines the drag starting now may snap to, and the snap of the dragged geometry.
    void CollectSnapTargets();
    void SnapDrag();
    void LoadSettings();
    // The menu's check marks follow snap_.
    void FollowSnapping();
    void SaveSettings() const;
    // A press on a ruler starts a guide line, its release on the surface places it; a release
    // back on the ruler removes the line grabbed.
    bool RulerMouse(QWidget *ruler, QEvent *event);
    void PaintGridAndGuides(QPainter &painter, const QRect &dirty) const;
    // Records a change of the selected object's stored fields as one step.
    void ChangeSelected(const QString &text, const std::function<void(CardObject &)> &change, int mergeId = -1);
    // Puts an object into the lowest free slot as one step; false (with the message) when the
    // table is full.
    bool InsertObject(CardObject fields, DibRecord picture, const QString &text);
    void ShowFullTableMessage();
    // Deletes these objects as one step named text; nothing is selected afterwards.
    void DeleteSlots(const std::vector<int> &chosen, const QString &text);
    // Puts a copy of an object 2 mm right and down, its picture loaded again from picturePath.
    // Several at once (one step), all selected afterwards.
    void PlaceCopies(std::vector<ClipEntry> entries, const QString &text);
    // The picture of objects as the renderer draws them, for other programs on the clipboard.
    QImage ObjectImage(const std::vector<int> &chosen);
    void SetSurfaceCursor(int number);
    void Select(int slot);
    // Inserts an object of the down tool at (px, py); see the release handler.
    void InsertAt(int px, int py);
    // Shows a menu at a screen position and runs the chosen entry.
    void PopupMenu(QMenu *menu, const QPoint &globalPos);
    void ZoomAround(int px, int py, double screenDiv);
    // The selected object's geometry as the surface shows it: the dragged one during a drag.
    ObjectGeometry SelectedGeometry() const;
    // The geometries of the dragged objects as the drag stands (SelectedSlots' order when it began).
    std::vector<ObjectGeometry> DraggedGeometries() const;
    // What a drag step repaints: the dragged frames with their handles and the guide lines shown.
    QRegion DragRegion() const;
    void PaintTopRuler(QPainter &painter);
    void PaintLeftRuler(QPainter &painter);
    // Brings the property panel in line with the selection; runs at the start of every paint.
    void CheckAllPanelOptions();
    // The key handler of the keyboard sink; true when the key was used.
    bool EditorKeyPress(QKeyEvent *event);
    // Renders the card for the visible part of the surface onto buffer, whose origin is the
    // visible part's top left corner.
    void RenderVisible(QPainter &buffer, const QRect &visible);
    QRect VisibleSurface() const;

    CardDocument &doc_;
    CardHistory &history_;
    EditorContext context_;
    // Interaction state of the mouse tools.
    int32_t MouseMode = 0; // 0 idle, 1 dragging the selected objects, 2 scrolling with the hand, 3 a selection frame
    int32_t DragMode = 0;  // what a press at the current point grabs (editor/core/EditorHit.h)
    int32_t DragX = 0;
    int32_t DragY = 0;
    bool NoPaint = false;
    int32_t HandX = 0;
    int32_t HandY = 0;
    bool DblClicked = false;
    // The font new objects take ("FontDialog1": shared with the font command).
    QFont FontDialogFont;
    QColor FontDialogColor = Qt::black;
    // The tab's widgets (tests find them by these object names).
    QToolBar *DocToolBar = nullptr;
    QToolBar *Toolbar = nullptr;
    QActionGroup *ToolGroup = nullptr;
    QAction *SpeedFigur = nullptr;  // "Figur"
    QAction *SpeedText = nullptr;  // "Text"
    QAction *SpeedZeiger = nullptr;  // "Zeiger"
    QAction *SpeedBild = nullptr; // "Bild"
    QAction *SpeedQrCode = nullptr; // "QR-Code"
    QAction *SpeedZoom = nullptr;   // "Lupe"
    QAction *SpeedHand = nullptr;   // "Hand"
    QAction *SpeedInhalt = nullptr; // "Inhalt" (not on the bar)
    // The face shown: "Vorderseite", "Rückseite" on the document bar, "Seite wechseln" (Ctrl+B)
    // in "&Bearbeiten".
    QActionGroup *SideGroup = nullptr;
    QAction *VorderseiteBtn = nullptr;
    QAction *RueckseiteBtn = nullptr;
    QAction *SeiteWechseln = nullptr;
    QWidget *TRulerPanel = nullptr;
    QWidget *LRulerPanel = nullptr;
    EditorRuler *TRuler = nullptr;
    EditorRuler *LRuler = nullptr;
    QScrollArea *scrollView_ = nullptr;
    EditorSurface *surface_ = nullptr;
    QWidget *KeyEdit = nullptr; // the keyboard sink of the surface
    QMenu *PBoxPopup = nullptr;
    ObjectMenu *ObjectPopup = nullptr;
    PropertyPanel *Panel = nullptr;
    // "&Bearbeiten": undo, redo and the clipboard (the main window puts them in its menu).
    QAction *UndoItem = nullptr;
    QAction *RedoItem = nullptr;
    QAction *CutItem = nullptr;
    QAction *CopyItem = nullptr;
    QAction *PasteItem = nullptr;
    QAction *DuplicateItem = nullptr;
    int surfaceCursor_ = -1;
    // The view of the card (without marks) a drag shows, and where it lies on the surface.
    QImage cache_;
    QRect cacheRect_;
    bool cacheValid_ = false; // false once the card, the view or the surface changed
    // The rulers as drawn last, drawn anew when what they show changed.
    struct RulerImage {
        QImage image;
        RulerGeometry geometry;
    };
    RulerImage topRuler_;
    RulerImage leftRuler_;
    // The background picture at the view's scale, kept across repaints.
    BackgroundLayer background_;
    // Set while the card is rendered: a paint entered meanwhile (through a message
    // the renderer shows) returns at once.
    bool rendering_ = false;
    bool centerPending_ = false;
    TBMPOpenForm *imageChooser_ = nullptr; // made at the first "Bild"
    Tbkgndform *backgroundForm_ = nullptr;   // made at the first "&Hintergrundbild..."
    // The selected object's geometry while it is dragged (the document keeps the old one
    // until the release), and what the press grabbed.
    ObjectGeometry dragGeometry_;
    int32_t dragStartMode_ = 0;
    // Several selected objects (with SelObj among them); see SelectedSlots.
    SelectionSet multi_;
    // The selected objects' geometries when a drag started (SelectedSlots' order).
    std::vector<int> dragSlots_;
    std::vector<ObjectGeometry> dragStart_;
    QPoint dragPressAt_; // where the press that began a drag was
    // The selection frame: where it was pressed and where the pointer is (surface pixels).
    QPoint frameFrom_;
    QPoint frameTo_;
    bool frameAdds_ = false;
    // Snapping.
    SnapOptions snap_;
    SnapTargets snapTargets_;
    bool snapFree_ = false; // Alt held: the drag goes free
    std::optional<int64_t> snapLineX_;
    std::optional<int64_t> snapLineY_;
    std::vector<int64_t> guidesX_;
    std::vector<int64_t> guidesY_;
    QWidget *guideRuler_ = nullptr; // the ruler a guide line is being dragged out of
    std::optional<int> guidePreview_; // where that line would go (surface pixels across it)
    // Runs of keys: presses of one run merge into one step; anything else starts a new run.
    int nudgeRun_ = 0;
    bool nudging_ = false;
    QMenu *arrangeMenu_ = nullptr;
    QMenu *viewMenu_ = nullptr;
    QAction *SelectAllItem = nullptr;
    QAction *SnapGridItem = nullptr;
    QAction *SnapCardItem = nullptr;
    QAction *SnapObjectsItem = nullptr;
    QActionGroup *gridSpacingGroup_ = nullptr;
};
