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
#include <QToolBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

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
    return (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
           (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35);
}

} // namespace

EditorTab::EditorTab(CardDocument &doc, CardHistory &history, EditorContext context, QWidget *parent)
    : QWidget(parent), doc_(doc), history_(history), context_(std::move(context))
{
    setObjectName(QStringLiteral("EditorPage"));
    FontDialogFont = QFont(QStringLiteral("Arial"), 10);
    BuildToolBars();
    BuildView();
    BuildCommands();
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

    Toolbar = new QToolBar(QStringLiteral("Werkzeuge"), this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->setOrientation(Qt::Vertical);
    ToolGroup = new QActionGroup(Toolbar);
    ToolGroup->setExclusive(true);
    auto tool = [this](const char *name, const char *caption, const char *hint) {
        QAction *a = AddTool(Toolbar, name, caption, hint);
        a->setCheckable(true);
        ToolGroup->addAction(a);
        return a;
    };
    SpeedItem1 = tool("SpeedItem1", "Figur", "Fügt eine geometrische Figur ein");
    SpeedItem2 = tool("SpeedItem2", "Text",
                      "Fügt Text ein - Sie müssen auf das Textfeld doppelklicken, um Text einzugeben");
    SpeedItem3 = tool("SpeedItem3", "Zeiger", "Verändert Objekte");
    SpeedItem10 = tool("SpeedItem10", "Bild", "Fügt ein Bild ein");
    SpeedZoom = tool("SpeedZoom", "Lupe", "Vergrößert oder Verkleinert");
    SpeedHand = tool("SpeedHand", "Hand", "Verschiebt den sichtbaren Ausschnitt");
    // "Inhalt" belongs to the group but is not shown on the bar.
    SpeedInhalt = new QAction(QStringLiteral("Inhalt"), Toolbar);
    SpeedInhalt->setObjectName(QStringLiteral("SpeedInhalt"));
    SpeedInhalt->setStatusTip(QStringLiteral("Inhalt eines Textobjektes editieren"));
    SpeedInhalt->setCheckable(true);
    ToolGroup->addAction(SpeedInhalt);
    SpeedItem3->setChecked(true);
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

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Where the view is larger than the pasteboard, the pasteboard's white goes on to its edges.
    QPalette pasteboard = ScrollBox1->palette();
    pasteboard.setColor(QPalette::Base, Qt::white);
    ScrollBox1->setPalette(pasteboard);
    ScrollBox1->setBackgroundRole(QPalette::Base);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setWidgetResizable(false);
    PaintBox1 = new EditorSurface;
    ScrollBox1->setWidget(PaintBox1);
    ScrollBox1->viewport()->installEventFilter(this);

    // The keyboard sink: takes the focus on every press on the surface or around it. It is no
    // text field, so the menu shortcuts (Ctrl+Z, Ctrl+C, Ctrl+V ...) reach their commands.
    KeyEdit = new QWidget(this);
    KeyEdit->setObjectName(QStringLiteral("KeyEdit"));
    KeyEdit->setFocusPolicy(Qt::ClickFocus);
    KeyEdit->setFixedSize(0, 0);
    KeyEdit->installEventFilter(this);

    PBoxPopup = new QMenu(this);
    PBoxPopup->setObjectName(QStringLiteral("PBoxPopup"));
    QAction *background = PBoxPopup->addAction(QStringLiteral("&Hintergrundbild..."));
    background->setObjectName(QStringLiteral("Hintergrundbild2"));
    background->setStatusTip(QStringLiteral("Ändert die Einstellungen des Hintergrundbildes"));
    connect(background, &QAction::triggered, this, &EditorTab::ChooseBackgroundPicture);

    PaintBox1->paintRoutine = [this](QPainter &p, const QRect &dirty) { PaintBox1Paint(p, dirty); };
    PaintBox1->onPress = [this](QMouseEvent *e) { PaintBox1MouseDown(e); };
    PaintBox1->onMove = [this](QMouseEvent *e) { PaintBox1MouseMove(e); };
    PaintBox1->onRelease = [this](QMouseEvent *e) { PaintBox1MouseUp(e); };
    PaintBox1->onDoubleClick = [this](QMouseEvent *e) { PaintBox1DblClick(e); };
    TRuler->paintRoutine = [this](QPainter &p) { PaintTopRuler(p); };
    LRuler->paintRoutine = [this](QPainter &p) { PaintLeftRuler(p); };
    connect(ScrollBox1->horizontalScrollBar(), &QScrollBar::valueChanged, TRuler, qOverload<>(&QWidget::update));
    connect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, LRuler, qOverload<>(&QWidget::update));

    auto *view = new QGridLayout;
    view->setSpacing(0);
    view->addWidget(TRulerPanel, 0, 0, 1, 2);
    view->addWidget(LRulerPanel, 1, 0);
    view->addWidget(ScrollBox1, 1, 1);
    view->addWidget(KeyEdit, 2, 0);
    // The panel scrolls rather than hold the window tall.
    auto *panelScroll = new QScrollArea(this);
    panelScroll->setObjectName(QStringLiteral("PanelScroll"));
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setWidgetResizable(true);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PageControl3 = new PropertyPanel(panelScroll);
    panelScroll->setWidget(PageControl3);
    for (QAbstractSpinBox *field : PageControl3->findChildren<QAbstractSpinBox *>()) field->installEventFilter(this);
    // As wide as the widest sheet: with nothing selected the panel itself shows no sheet.
    int panelWidth = 0;
    for (int i = 0; i < PageControl3->count(); ++i)
        panelWidth = std::max(panelWidth, PageControl3->widget(i)->sizeHint().width());
    panelScroll->setFixedWidth(panelWidth + 2 * PageControl3->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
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
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::MouseButtonPress) {
        KeyEdit->setFocus(Qt::MouseFocusReason);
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
    PaintBox1->setFixedSize(doc_.PasteboardPixels());
    cache_ = QImage();
}

void EditorTab::CenterView()
{
    // A hidden editor has no client size yet: centre when it is first painted.
    centerPending_ = !ScrollBox1->isVisible();
    if (centerPending_) return;
    const QSize viewport = ScrollBox1->viewport()->size();
    ScrollBox1->horizontalScrollBar()->setValue((PaintBox1->width() - viewport.width()) / 2);
    ScrollBox1->verticalScrollBar()->setValue((PaintBox1->height() - viewport.height()) / 2);
}

void EditorTab::Repaint()
{
    cache_ = QImage();
    PaintBox1->update();
    TRuler->update();
    LRuler->update();
}

void EditorTab::DocumentReplaced()
{
    MouseMode = 0;
    DragMode = 0;
    DblClicked = false;
    SpeedItem3->setChecked(true);
    SizeSurface();
    Repaint();
    emit selectionChanged();
}

void EditorTab::SetSurfaceCursor(int number)
{
    if (number == surfaceCursor_) return;
    surfaceCursor_ = number;
    PaintBox1->setCursor(number == 0 ? QCursor(Qt::IBeamCursor) : CursorFor(number));
}

void EditorTab::Select(int slot)
{
    if (doc_.SelObj == slot) return;
    doc_.SelObj = slot;
    emit selectionChanged();
}
