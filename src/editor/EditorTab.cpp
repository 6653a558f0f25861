// The Editor tab's widgets: document tool bar, tool palette, rulers, scroll box and surface.
#include "editor/EditorTab.h"

#include "widgets/Cursors.h"
#include "document/core/CardDocument.h"
#include "editor/EditorSurface.h"
#include "editor/PropertyPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QEvent>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QToolBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// The name and hint go on both the action and the button the bar makes for it. Widgets can then be
// found by object name, and the button shows the hint in the status bar.
QAction *AddTool(QToolBar *bar, const char *name, const char *caption, const char *hint)
{
    QAction *a = bar->addAction(QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    a->setStatusTip(QString::fromUtf8(hint));
    a->setToolTip(QString::fromUtf8(hint));
    if (QWidget *w = bar->widgetForAction(a)) {
        w->setObjectName(QLatin1String(name));
        w->setStatusTip(QString::fromUtf8(hint));
    }
    return a;
}

// Keys that may be a menu shortcut: with Ctrl or Alt, or a function key.
bool IsMenuKey(const QKeyEvent &event)
{
    // Any key held with Ctrl or Alt counts, as do F1 to F35.
    return (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
           (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35);
}

} // namespace

EditorTab::EditorTab(CardDocument &doc, CardHistory &history, EditorContext context, QWidget *parent)
    : QWidget(parent), doc_(doc), history_(history), context_(std::move(context))
{
    setObjectName(QStringLiteral("EditorPage"));
    FontDialogFont = QFont(QStringLiteral("Arial"), 10);
    // BuildSideSwitch runs inside BuildToolBars because it needs DocToolBar. SizeSurface runs last
    // because it needs the surface made in BuildView.
    BuildToolBars();
    BuildView();
    BuildCommands();
    BuildArrangeCommands();
    SizeSurface();
}

EditorTab::~EditorTab() = default;

void EditorTab::BuildToolBars()
{
    DocToolBar = new QToolBar(QStringLiteral("Dokument"), this);
    DocToolBar->setObjectName(QStringLiteral("DocToolBar"));
    connect(AddTool(DocToolBar, "SpeedItem4", "Öffnen...", "Öffnet eine Visitenkarte"), &QAction::triggered, this,
            &EditorTab::openRequested);
    connect(AddTool(DocToolBar, "SpeedItem5", "Speichern", "Speichert die Vistenkarte"), &QAction::triggered, this,
            &EditorTab::saveRequested);
    connect(AddTool(DocToolBar, "BkGndBtn", "Hintergrund", "Hintergrund auswählen"), &QAction::triggered, this,
            &EditorTab::ChooseBackgroundPicture);
    connect(AddTool(DocToolBar, "NewBtn", "Neu...", "Neue Datei erstellen"), &QAction::triggered, this,
            &EditorTab::newRequested);
    BuildSideSwitch();

    Toolbar = new QToolBar(QStringLiteral("Werkzeuge"), this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setOrientation(Qt::Vertical);
    // The group is exclusive: checking one tool unchecks the one before it.
    ToolGroup = new QActionGroup(Toolbar);
    ToolGroup->setExclusive(true);
    auto tool = [this](const char *name, const char *caption, const char *hint) {
        QAction *a = AddTool(Toolbar, name, caption, hint);
        a->setCheckable(true);
        ToolGroup->addAction(a);
        return a;
    };
    SpeedFigur = tool("SpeedItem1", "Figur", "Fügt eine geometrische Figur ein");
    SpeedText = tool("SpeedItem2", "Text",
                      "Fügt Text ein - Sie müssen auf das Textfeld doppelklicken, um Text einzugeben");
    SpeedZeiger = tool("SpeedItem3", "Zeiger", "Verändert Objekte");
    SpeedBild = tool("SpeedItem10", "Bild", "Fügt ein Bild ein");
    SpeedQrCode = tool("SpeedQrCode", "QR-Code",
                       "Fügt einen QR-Code ein - sein Inhalt (anfangs die Adresse als vCard) steht im Feld „QR-Code“");
    SpeedZoom = tool("SpeedZoom", "Lupe", "Vergrößert oder Verkleinert");
    SpeedHand = tool("SpeedHand", "Hand", "Verschiebt den sichtbaren Ausschnitt");
    // "Inhalt" belongs to the group but is not shown on the bar.
    SpeedInhalt = new QAction(QStringLiteral("Inhalt"), Toolbar);
    SpeedInhalt->setObjectName(QStringLiteral("SpeedInhalt"));
    SpeedInhalt->setStatusTip(QStringLiteral("Inhalt eines Textobjektes editieren"));
    SpeedInhalt->setCheckable(true);
    ToolGroup->addAction(SpeedInhalt);
    // "Zeiger" is the tool the tab starts with.
    SpeedZeiger->setChecked(true);
}

void EditorTab::BuildSideSwitch()
{
    SideGroup = new QActionGroup(DocToolBar);
    SideGroup->setExclusive(true);
    VorderseiteBtn = AddTool(DocToolBar, "VorderseiteBtn", "Vorderseite", "Zeigt die Vorderseite der Karte");
    RueckseiteBtn = AddTool(DocToolBar, "RueckseiteBtn", "Rückseite", "Zeigt die Rückseite der Karte");
    for (QAction *a : {VorderseiteBtn, RueckseiteBtn}) {
        a->setCheckable(true);
        SideGroup->addAction(a);
    }
    VorderseiteBtn->setChecked(true);
    // Only triggered is connected. FollowShownSide's setChecked does not emit triggered, so
    // following the document never calls ShowSide again.
    connect(VorderseiteBtn, &QAction::triggered, this, [this] { ShowSide(CardSide::Front); });
    connect(RueckseiteBtn, &QAction::triggered, this, [this] { ShowSide(CardSide::Back); });
    // In "&Bearbeiten" (the main window puts it there with the other commands of the tab).
    SeiteWechseln = new QAction(QStringLiteral("Seite &wechseln"), this);
    SeiteWechseln->setObjectName(QStringLiteral("SeiteWechseln"));
    SeiteWechseln->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    SeiteWechseln->setStatusTip(QStringLiteral("Wechselt zwischen Vorder- und Rückseite der Karte"));
    connect(SeiteWechseln, &QAction::triggered, this, &EditorTab::SwitchSide);
}

void EditorTab::ShowSide(CardSide side)
{
    // On the face already shown, only the buttons are brought in line. Otherwise the selection
    // set, the mouse and drag modes and the double-click flag are reset before the repaint and the
    // signal.
    if (side != doc_.ShownSide()) {
        doc_.ShowSide(side);
        multi_.Clear();
        MouseMode = 0;
        DragMode = 0;
        DblClicked = false;
        // Text being edited belongs to the face left.
        if (SpeedInhalt->isChecked()) SpeedZeiger->setChecked(true);
        Repaint();
        emit selectionChanged();
    }
    FollowShownSide();
}

void EditorTab::FollowShownSide()
{
    (doc_.ShownSide() == CardSide::Back ? RueckseiteBtn : VorderseiteBtn)->setChecked(true);
}

void EditorTab::BuildView()
{
    TRulerPanel = new QWidget(this);
    TRulerPanel->setObjectName(QStringLiteral("TRulerPanel"));
    TRulerPanel->setFixedHeight(20);
    TRuler = new EditorRuler("TRuler", TRulerPanel);
    auto *topRow = new QHBoxLayout(TRulerPanel);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(TRuler);

    LRulerPanel = new QWidget(this);
    LRulerPanel->setObjectName(QStringLiteral("LRulerPanel"));
    LRulerPanel->setFixedWidth(20);
    LRuler = new EditorRuler("LRuler", LRulerPanel);
    auto *leftColumn = new QVBoxLayout(LRulerPanel);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(LRuler);

    scrollView_ = new QScrollArea(this);
    scrollView_->setObjectName(QStringLiteral("ScrollBox1"));
    scrollView_->setFrameShape(QFrame::NoFrame);
    // Where the view is larger than the pasteboard, the pasteboard's white goes on to its edges.
    QPalette pasteboard = scrollView_->palette();
    pasteboard.setColor(QPalette::Base, Qt::white);
    scrollView_->setPalette(pasteboard);
    scrollView_->setBackgroundRole(QPalette::Base);
    scrollView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The surface keeps the fixed size SizeSurface gives it, so the scroll bars appear whenever
    // the surface is larger than the view.
    scrollView_->setWidgetResizable(false);
    surface_ = new EditorSurface;
    scrollView_->setWidget(surface_);
    // The filter on the viewport sees presses both on the surface and around it, as well as the
    // wheel (see eventFilter).
    scrollView_->viewport()->installEventFilter(this);

    // The keyboard sink: takes the focus on every press on the surface or around it. It is no
    // text field, so the menu shortcuts (Ctrl+Z, Ctrl+C, Ctrl+V ...) reach their commands.
    KeyEdit = new QWidget(this);
    KeyEdit->setObjectName(QStringLiteral("KeyEdit"));
    KeyEdit->setFocusPolicy(Qt::ClickFocus);
    // At zero size the sink takes no room but can still hold the focus. ClickFocus keeps the Tab
    // key from reaching it; eventFilter gives it the focus on each press.
    KeyEdit->setFixedSize(0, 0);
    KeyEdit->installEventFilter(this);

    PBoxPopup = new QMenu(this);
    PBoxPopup->setObjectName(QStringLiteral("PBoxPopup"));
    QAction *background = PBoxPopup->addAction(QStringLiteral("&Hintergrundbild..."));
    background->setObjectName(QStringLiteral("Hintergrundbild2"));
    background->setStatusTip(QStringLiteral("Ändert die Einstellungen des Hintergrundbildes"));
    connect(background, &QAction::triggered, this, &EditorTab::ChooseBackgroundPicture);

    // The surface and the rulers hold lambdas that capture this, so the tab does all of their
    // painting and mouse handling.
    surface_->paintRoutine = [this](QPainter &p, const QRect &dirty) { PaintSurface(p, dirty); };
    surface_->onPress = [this](QMouseEvent *e) { SurfacePress(e); };
    surface_->onMove = [this](QMouseEvent *e) { SurfaceMove(e); };
    surface_->onRelease = [this](QMouseEvent *e) { SurfaceRelease(e); };
    surface_->onDoubleClick = [this](QMouseEvent *e) { SurfaceDoubleClick(e); };
    TRuler->paintRoutine = [this](QPainter &p) { PaintTopRuler(p); };
    LRuler->paintRoutine = [this](QPainter &p) { PaintLeftRuler(p); };
    // The rulers show the scroll offset, so each one repaints whenever its scroll bar moves.
    connect(scrollView_->horizontalScrollBar(), &QScrollBar::valueChanged, TRuler, qOverload<>(&QWidget::update));
    connect(scrollView_->verticalScrollBar(), &QScrollBar::valueChanged, LRuler, qOverload<>(&QWidget::update));

    auto *view = new QGridLayout;
    view->setSpacing(0);
    // The top ruler spans both columns so it reaches over the left ruler's corner. The zero-sized
    // sink sits in a third row.
    view->addWidget(TRulerPanel, 0, 0, 1, 2);
    view->addWidget(LRulerPanel, 1, 0);
    view->addWidget(scrollView_, 1, 1);
    view->addWidget(KeyEdit, 2, 0);
    // The panel scrolls rather than hold the window tall.
    auto *panelScroll = new QScrollArea(this);
    panelScroll->setObjectName(QStringLiteral("PanelScroll"));
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setWidgetResizable(true);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel = new PropertyPanel(panelScroll);
    panelScroll->setWidget(Panel);
    // The spin boxes are filtered so their ShortcutOverride can be taken away, as shown in
    // eventFilter.
    for (QAbstractSpinBox *field : Panel->findChildren<QAbstractSpinBox *>()) field->installEventFilter(this);
    // As wide as the widest sheet: with nothing selected the panel itself shows no sheet.
    int panelWidth = 0;
    for (int i = 0; i < Panel->count(); ++i)
        panelWidth = std::max(panelWidth, Panel->widget(i)->sizeHint().width());
    // The width is that of the widest sheet plus a frame on each side plus the vertical scroll
    // bar, so the bar never covers a field. Horizontal scrolling is off.
    panelScroll->setFixedWidth(panelWidth + 2 * Panel->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                               panelScroll->verticalScrollBar()->sizeHint().width());
    auto *row = new QHBoxLayout;
    row->addWidget(Toolbar);
    row->addLayout(view, 1);
    row->addWidget(panelScroll);
    auto *column = new QVBoxLayout(this);
    column->addWidget(DocToolBar);
    column->addLayout(row, 1);
}

bool EditorTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scrollView_->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The press is not consumed: after the focus is set, it still reaches the surface through
        // the base class.
        KeyEdit->setFocus(Qt::MouseFocusReason);
    } else if (watched == scrollView_->viewport() && event->type() == QEvent::Wheel) {
        // Ctrl+wheel zooms around the pointer; the wheel alone scrolls as ever.
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Without Ctrl, false lets the scroll area scroll.
        if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
        ZoomWheel(wheel->position().toPoint(), wheel->angleDelta().y());
        return true;
    } else if ((watched == TRuler || watched == LRuler) &&
               (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                event->type() == QEvent::MouseMove)) {
        return RulerMouse(static_cast<QWidget *>(watched), event);
    } else if (watched == KeyEdit && event->type() == QEvent::KeyPress) {
        return EditorKeyPress(static_cast<QKeyEvent *>(event));
    } else if (event->type() == QEvent::ShortcutOverride && IsMenuKey(*static_cast<QKeyEvent *>(event))) {
        // A text field of the panel would claim Ctrl+Z, Ctrl+C ... for itself: the menu's
        // commands come first wherever the focus is in the tab.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

ViewScale EditorTab::View() const { return {doc_.Zoom, doc_.ScreenDiv}; }

void EditorTab::SizeSurface()
{
    surface_->setFixedSize(doc_.PasteboardPixels());
    // The cached card view no longer matches a surface of a new size.
    cacheValid_ = false;
}

void EditorTab::CenterView()
{
    // A hidden editor has no client size yet: centre when it is first painted.
    centerPending_ = !scrollView_->isVisible();
    if (centerPending_) return;
    const QSize viewport = scrollView_->viewport()->size();
    scrollView_->horizontalScrollBar()->setValue((surface_->width() - viewport.width()) / 2);
    scrollView_->verticalScrollBar()->setValue((surface_->height() - viewport.height()) / 2);
}

void EditorTab::Repaint()
{
    // Dropping the cache makes the next paint render the card anew instead of reusing the drag
    // image.
    cacheValid_ = false;
    surface_->update();
    TRuler->update();
    LRuler->update();
}

// Unlike ShowSide, the reset here is unconditional. The surface is also resized, because the new
// card may have another size, and the face buttons follow the face the new document shows.
void EditorTab::DocumentReplaced()
{
    multi_.Clear();
    MouseMode = 0;
    DragMode = 0;
    DblClicked = false;
    SpeedZeiger->setChecked(true);
    SizeSurface();
    Repaint();
    emit selectionChanged();
    FollowShownSide();
}

void EditorTab::SetSurfaceCursor(int number)
{
    // Remembering the number spares a cursor change on every mouse move. The starting value of -1
    // makes the first call always set a cursor.
    if (number == surfaceCursor_) return;
    surfaceCursor_ = number;
    surface_->setCursor(number == 0 ? QCursor(Qt::IBeamCursor) : CursorFor(number));
}

void EditorTab::Select(int slot)
{
    // The multiple selection is cleared even when slot is already SelObj. selectionChanged is
    // emitted only when SelObj actually changes.
    multi_.Clear();
    if (doc_.SelObj == slot) return;
    doc_.SelObj = slot;
    emit selectionChanged();
}
