/*
 * Builds the property panel, a tab widget with one sheet per object kind and a general "Allgemein"
 * sheet. The sheets are set up from the constexpr KindSheets table, whose rows hold member
 * pointers to the sheet field, its builder and its Show method. Controls on the sheets only emit
 * the panel's signals; they never change an object themselves. CheckAllPanelOptions brings the
 * panel in line with a selection. It blocks the controls' signals, shows only the general tab and
 * the tab for the selected kind, fills that tab through the kind's Show method and makes it
 * current. With nothing selected, a hint label covers the panel. The constructor builds every
 * sheet before its first CheckAllPanelOptions call, because that call uses the groups and controls
 * the builders create.
 */
#include "editor/PropertyPanel.h"

#include "document/core/Tobs.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>

namespace {

template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *Button(QWidget *parent, const char *name, const char *caption)
{
    return Named(new QPushButton(QString::fromUtf8(caption), parent), name);
}

} // namespace

// Constexpr so the static_assert in the constructor can check it at compile time. Each row ties a
// kind to the member that holds its sheet, the method that builds it and the method that fills it.
constexpr std::array<PropertyPanel::KindSheet, kObjectKindCount> PropertyPanel::KindSheets()
{
    return {{
        {KindFigure, &PropertyPanel::FigurSheet, &PropertyPanel::BuildFigureSheet, &PropertyPanel::ShowFigure},
        {KindText, &PropertyPanel::TextSheet, &PropertyPanel::BuildTextSheet, &PropertyPanel::ShowText},
        {KindImage, &PropertyPanel::BildSheet, &PropertyPanel::BuildImageSheet, &PropertyPanel::ShowImage},
        {KindQrCode, &PropertyPanel::QrCodeSheet, &PropertyPanel::BuildQrCodeSheet, &PropertyPanel::ShowQrCode},
    }};
}
PropertyPanel::PropertyPanel(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageControl3"));
    // Tabs drawn as flat buttons.
    setDocumentMode(true);
    tabBar()->setDrawBase(false);
    tabBar()->setExpanding(false);
    // Adding a kind without a row here stops the build instead of leaving that kind without a
    // sheet.
    static_assert(CoversEveryKind(KindSheets()), "every object kind needs a property sheet");
    for (const KindSheet &row : KindSheets()) {
        // The builder is called through its member pointer and the result is stored in the member
        // that row.Sheet names. Tabs follow the table's order, and "Allgemein" is added last.
        QWidget *sheet = (this->*row.Build)();
        this->*row.Sheet = sheet;
        addTab(sheet, QString::fromUtf8(KindInfo(row.Kind)->Name));
    }
    AllgemeinSheet = BuildGeneralSheet();
    addTab(AllgemeinSheet, QStringLiteral("Allgemein"));
    setMinimumWidth(190);
    // The hint is a plain child of the panel, not a tab. It is laid over the tabs, and resizeEvent
    // keeps it inset by 8 pixels.
    NoSelectionHint = Named(new QLabel(QStringLiteral("Kein Objekt ausgewählt.\n\nKlicken Sie ein Objekt auf der Karte "
                                                      "an, um es hier zu bearbeiten, oder fügen Sie mit „Figur“, "
                                                      "„Text“, „Bild“ oder „QR-Code“ ein neues ein."),
                                       this),
                            "NoSelectionHint");
    NoSelectionHint->setWordWrap(true);
    NoSelectionHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    NoSelectionHint->setForegroundRole(QPalette::PlaceholderText);
    // Starts with no selection: every tab is hidden and only the hint shows.
    CheckAllPanelOptions(nullptr);
}

QWidget *PropertyPanel::BuildFigureSheet()
{
    auto *sheet = Named(new QWidget(this), "TabSheet8");
    auto *column = new QVBoxLayout(sheet);
    static const char *const shapes[] = {"Kreis", "Ellipse", "Quadrat", "Rechteck", "Quadrat abgerundet",
                                         "Rechteck abgerundet", "Linie horizontal", "Linie vertikal",
                                         "Linie schräg hoch", "Linie schräg runter"};
    auto *shapeBox = new QGroupBox(QStringLiteral("Form"), sheet);
    auto *shapeColumn = new QVBoxLayout(shapeBox);
    shapeGroup_ = new QButtonGroup(this);
    // Button ids 0..9 are the shape numbers, so idClicked hands shapeChosen the shape directly.
    // The object names run RadioButton1..RadioButton10.
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "RadioButton" + QByteArray::number(i + 1);
        ShapeButtons[size_t(i)] = Named(new QRadioButton(QString::fromUtf8(shapes[i]), shapeBox), name.constData());
        shapeGroup_->addButton(ShapeButtons[size_t(i)], i);
        shapeColumn->addWidget(ShapeButtons[size_t(i)]);
    }
    column->addWidget(shapeBox);
    ColorBtn = Button(sheet, "ColorBtn", "Farbe...");
    UColorBtn = Button(sheet, "UColorBtn", "Umrandungsfarbe...");
    column->addWidget(ColorBtn);
    column->addWidget(UColorBtn);
    fillGroup_ = new QButtonGroup(this);
    FilledCheck = Named(new QRadioButton(QStringLiteral("Ausgefüllt"), sheet), "FilledCheck");
    BorderCheck = Named(new QRadioButton(QStringLiteral("Nur Umrandung"), sheet), "BorderCheck");
    FilledBorderCheck = Named(new QRadioButton(QStringLiteral("Gefüllt und Umrandung"), sheet), "FilledBorderCheck");
    // Ids 0, 1 and 2 go to Filled, Border only, and Filled with border, in that order. ShowFigure
    // checks by the same ids from FillMode.
    int mode = 0;
    for (QRadioButton *b : {FilledCheck, BorderCheck, FilledBorderCheck}) {
        fillGroup_->addButton(b, mode++);
        column->addWidget(b);
    }
    column->addWidget(new QLabel(QStringLiteral("Linienstärke:"), sheet));
    LinieEd = Named(new QSpinBox(sheet), "LinieEd");
    // QSpinBox clamps to this range, so a stored LineWidth of 0 is shown as 1 and 25 as 20.
    LinieEd->setRange(1, 20);
    LinieEd->setValue(1);
    column->addWidget(LinieEd);
    column->addStretch(1);
    connect(shapeGroup_, &QButtonGroup::idClicked, this, &PropertyPanel::shapeChosen);
    connect(fillGroup_, &QButtonGroup::idClicked, this, &PropertyPanel::fillModeChosen);
    connect(LinieEd, &QSpinBox::valueChanged, this, &PropertyPanel::lineWidthChosen);
    // The flag tells the two colour buttons apart: false for the fill colour button, true for the
    // outline ("Umrandung") button.
    connect(ColorBtn, &QPushButton::clicked, this, [this] { emit colorRequested(false); });
    connect(UColorBtn, &QPushButton::clicked, this, [this] { emit colorRequested(true); });
    return sheet;
}

QWidget *PropertyPanel::BuildTextSheet()
{
    auto *sheet = Named(new QWidget(this), "TabSheet9");
    auto *column = new QVBoxLayout(sheet);
    EnterTextBtn = Button(sheet, "EnterTextBtn", "Text eingeben...");
    TextColorBtn = Button(sheet, "Color2Btn", "Farbe...");
    FontBtn = Button(sheet, "FontBtn", "Schriftart...");
    TextFXBtn = Button(sheet, "TextFXBtn", "Texteffekte...");
    for (QPushButton *b : {EnterTextBtn, TextColorBtn, FontBtn, TextFXBtn}) column->addWidget(b);
    alignGroup_ = new QButtonGroup(this);
    Leftalign = Named(new QRadioButton(QStringLiteral("Linksbündig"), sheet), "Leftalign");
    CenterAlign = Named(new QRadioButton(QStringLiteral("Zentriert"), sheet), "CenterAlign");
    RightAlign = Named(new QRadioButton(QStringLiteral("Rechtsbündig"), sheet), "RightAlign");
    // Ids 0, 1 and 2 are left, centre and right, the values ShowText reads from Align.
    int align = 0;
    for (QRadioButton *b : {Leftalign, CenterAlign, RightAlign}) {
        alignGroup_->addButton(b, align++);
        column->addWidget(b);
    }
    TextRotLeftBtn = Button(sheet, "BitBtn2", "Nach links rotieren");
    TextRotRightBtn = Button(sheet, "BitBtn1", "Nach rechts rotieren");
    column->addWidget(TextRotLeftBtn);
    column->addWidget(TextRotRightBtn);
    column->addStretch(1);
    connect(alignGroup_, &QButtonGroup::idClicked, this, &PropertyPanel::alignChosen);
    connect(TextColorBtn, &QPushButton::clicked, this, [this] { emit colorRequested(false); });
    connect(EnterTextBtn, &QPushButton::clicked, this, &PropertyPanel::textRequested);
    connect(FontBtn, &QPushButton::clicked, this, &PropertyPanel::fontRequested);
    connect(TextFXBtn, &QPushButton::clicked, this, &PropertyPanel::effectsRequested);
    // true means rotate left, false right, on both the text sheet and the image sheet.
    connect(TextRotLeftBtn, &QPushButton::clicked, this, [this] { emit rotateRequested(true); });
    connect(TextRotRightBtn, &QPushButton::clicked, this, [this] { emit rotateRequested(false); });
    return sheet;
}

QWidget *PropertyPanel::BuildImageSheet()
{
    auto *sheet = Named(new QWidget(this), "TabSheet10");
    auto *column = new QVBoxLayout(sheet);
    SVerhCheck = Named(new QCheckBox(QStringLiteral("Nicht verzerren"), sheet), "SVerhCheck");
    SVerhCheck->setChecked(true);
    RotLeftBtn = Button(sheet, "RotLeftBtn", "Nach links rotieren");
    RotRightBtn = Button(sheet, "RotRightBtn", "Nach rechts rotieren");
    TranspBtn = Button(sheet, "TranspBtn", "Transparenz...");
    column->addWidget(SVerhCheck);
    column->addWidget(RotLeftBtn);
    column->addWidget(RotRightBtn);
    column->addWidget(TranspBtn);
    column->addStretch(1);
    // toggled also fires on setChecked from code, which is why CheckAllPanelOptions blocks this
    // box.
    connect(SVerhCheck, &QCheckBox::toggled, this, &PropertyPanel::keepAspectChosen);
    connect(RotLeftBtn, &QPushButton::clicked, this, [this] { emit rotateRequested(true); });
    connect(RotRightBtn, &QPushButton::clicked, this, [this] { emit rotateRequested(false); });
    connect(TranspBtn, &QPushButton::clicked, this, &PropertyPanel::transparencyRequested);
    return sheet;
}

QWidget *PropertyPanel::BuildGeneralSheet()
{
    auto *sheet = Named(new QWidget(this), "TabSheet11");
    auto *column = new QVBoxLayout(sheet);
    DeleteBtn = Button(sheet, "Del1Btn", "Löschen...");
    FrontBtn = Button(sheet, "Front1Btn", "Nach vorne");
    BackBtn = Button(sheet, "Back1Btn", "Nach hinten");
    for (QPushButton *b : {DeleteBtn, FrontBtn, BackBtn}) column->addWidget(b);
    connect(DeleteBtn, &QPushButton::clicked, this, &PropertyPanel::deleteRequested);
    connect(FrontBtn, &QPushButton::clicked, this, &PropertyPanel::toFrontRequested);
    connect(BackBtn, &QPushButton::clicked, this, &PropertyPanel::toBackRequested);
    column->addStretch(1);
    return sheet;
}

void PropertyPanel::resizeEvent(QResizeEvent *event)
{
    QTabWidget::resizeEvent(event);
    // The hint is not managed by a layout, so it is placed by hand on every resize.
    NoSelectionHint->setGeometry(rect().adjusted(8, 8, -8, -8));
}

void PropertyPanel::CheckAllPanelOptions(const Tobs *selected)
{
    // While these blockers live, showing an object's values emits none of the *Chosen signals,
    // which would otherwise write the same values back as if the user had chosen them. The
    // blockers are released when the function returns.
    const QSignalBlocker blockShapes(shapeGroup_);
    const QSignalBlocker blockFill(fillGroup_);
    const QSignalBlocker blockAlign(alignGroup_);
    const QSignalBlocker blockWidth(LinieEd);
    const QSignalBlocker blockAspect(SVerhCheck);
    const QSignalBlocker blockQrPreset(QrVorlageBox);
    const QSignalBlocker blockQrContent(QrInhaltEd);
    const QSignalBlocker blockQrLevel(QrStufeBox);
    const QSignalBlocker blockQrQuiet(QrRuhezoneCheck);
    setTabVisible(indexOf(AllgemeinSheet), selected != nullptr);
    // A kind's tab is visible only when a selection exists and its Kind equals that row's kind.
    // All other kind tabs are hidden.
    for (const KindSheet &row : KindSheets()) setTabVisible(indexOf(this->*row.Sheet), selected && selected->Kind == row.Kind);
    NoSelectionHint->setVisible(!selected);
    if (!selected) {
        NoSelectionHint->raise();
        return;
    }
    // An unknown kind leaves only "Allgemein" visible, and no sheet is filled.
    if (!IsKnownKind(selected->Kind)) return;
    const KindSheet row = KindSheets()[KindIndex(selected->Kind)];
    (this->*row.Show)(*selected);
    // Makes the kind's sheet the current tab, so "Allgemein" is not the tab on top.
    setCurrentWidget(this->*row.Sheet);
}

namespace {

// A group keeps one button checked; to check none, exclusivity is lifted for a moment.
void CheckOnly(QButtonGroup *group, int id)
{
    // An id that no button has, such as -1 or 10, leaves every button unchecked.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons()) b->setChecked(group->id(b) == id);
    group->setExclusive(true);
}

} // namespace

void PropertyPanel::ShowFigure(const Tobs &figure)
{
    CheckOnly(shapeGroup_, figure.Shape);
    // Shapes numbered above ShapeRoundRect disable the outline colour and the three fill options.
    // The fill check is then left as it was, not set from FillMode.
    const bool line = figure.Shape > ShapeRoundRect;
    for (QWidget *w : {static_cast<QWidget *>(UColorBtn), static_cast<QWidget *>(FilledCheck),
                       static_cast<QWidget *>(BorderCheck), static_cast<QWidget *>(FilledBorderCheck)})
        w->setEnabled(!line);
    if (!line) CheckOnly(fillGroup_, figure.FillMode);
    // Runs for line shapes too. Values outside 1..20 are clamped by the spin box.
    LinieEd->setValue(figure.LineWidth);
}

// An Align outside 0..2 checks no alignment button.
void PropertyPanel::ShowText(const Tobs &text) { CheckOnly(alignGroup_, text.Align); }

// Sets the check from the object's KeepAspect value, overriding the checked state the box starts
// with.
void PropertyPanel::ShowImage(const Tobs &image) { SVerhCheck->setChecked(image.KeepAspect); }
