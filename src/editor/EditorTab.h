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
#include "editor/core/EditorDrag.h"
#include "widgets/TabContext.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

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
    // Records a change of the selected object's stored fields as one step.
    void ChangeSelected(const QString &text, const std::function<void(CardObject &)> &change, int mergeId = -1);
    // Puts an object into the lowest free slot as one step; false (with the message) when the
    // table is full.
    bool InsertObject(CardObject fields, DibRecord picture, const QString &text);
    void ShowFullTableMessage();
    // Puts a copy of an object 2 mm right and down, its picture loaded again from picturePath.
    void PlaceCopy(CardObject fields, const QString &picturePath, const QString &text);
    // The picture of an object as the renderer draws it, for other programs on the clipboard.
    QImage ObjectImage(int slot);
    void SetSurfaceCursor(int number);
    void Select(int slot);
    // Inserts an object of the down tool at (px, py); see the release handler.
    void InsertAt(int px, int py);
    // Shows a menu at a screen position and runs the chosen entry.
    void PopupMenu(QMenu *menu, const QPoint &globalPos);
    void ZoomAround(int px, int py, double screenDiv);
    // The frame of the selected object on the surface while it is dragged.
    QRect DragFrame() const;
    // The selected object's geometry as the surface shows it: the dragged one during a drag.
    ObjectGeometry SelectedGeometry() const;
    void PaintTopRuler(QPainter &painter);
    void PaintLeftRuler(QPainter &painter);
    // Brings the property panel in line with the selection; runs at the start of every paint.
    void CheckAllPanelOptions();
    // The key handler of the keyboard sink; true when the key was used.
    bool EditorKeyPress(QKeyEvent *event);
    // Renders the card for the visible part into cache_.
    void RenderVisible(const QRect &visible);
    QRect VisibleSurface() const;

    CardDocument &doc_;
    CardHistory &history_;
    EditorContext context_;
    // Interaction state of the mouse tools.
    int32_t MouseMode = 0; // 0 idle, 1 dragging the selected object, 2 scrolling with the hand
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
    // The last rendered view of the card (without marks), and where it lies on the surface.
    QImage cache_;
    QRect cacheRect_;
    // The background picture at the view's scale, kept across repaints.
    BackgroundLayer background_;
    // Set while the card is rendered into cache_: a paint entered meanwhile (through a message
    // the renderer shows) returns at once.
    bool rendering_ = false;
    bool centerPending_ = false;
    TBMPOpenForm *imageChooser_ = nullptr; // made at the first "Bild"
    Tbkgndform *backgroundForm_ = nullptr;   // made at the first "&Hintergrundbild..."
    // The selected object's geometry while it is dragged (the document keeps the old one
    // until the release), and what the press grabbed.
    ObjectGeometry dragGeometry_;
    int32_t dragStartMode_ = 0;
};
