// The printer set-up dialog: the printer list, paper, orientation and the driver options.
#include "print/ui/TPrinterSetupForm.h"

#include "widgets/FormButtons.h"
#include "widgets/Modal.h"
#include "print/ui/TPrinterPropertiesForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

TPrinterSetupForm::TPrinterSetupForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TPrinterSetupForm"));
    setWindowTitle(QStringLiteral("Drucker einrichten"));
    setModal(true);
    // One properties form is created as a child and reused. PropertiesBtnClick reloads it before
    // every showing.
    PropertiesForm = new TPrinterPropertiesForm(this);

    auto *printerGroup = BuildPrinterGroup();
    auto *paperGroup = BuildPaperGroup();
    OkBtn = MakeFormButton(QStringLiteral("OK"), "OkBtn", this);
    OkBtn->setDefault(true);
    CancelBtn = MakeFormButton(QStringLiteral("Abbrechen"), "CancelBtn", this);
    auto *column = new QVBoxLayout(this);
    column->addWidget(printerGroup, 1);
    column->addWidget(paperGroup);
    column->addLayout(ClosingButtonRow(this, OkBtn, CancelBtn));
    resize(620, 440);
}

QWidget *TPrinterSetupForm::BuildPrinterGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Drucker"), this);
    group->setObjectName(QStringLiteral("PrinterGroup"));
    PrinterList = new QTreeWidget(group);
    PrinterList->setObjectName(QStringLiteral("PrinterList"));
    PrinterList->setRootIsDecorated(false);
    PrinterList->setSelectionMode(QAbstractItemView::SingleSelection);
    PrinterList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Status"), QStringLiteral("Standort"),
                                  QStringLiteral("Beschreibung")});
    PrinterList->header()->setStretchLastSection(true);
    PropertiesBtn = MakeFormButton(QStringLiteral("Eigenschaften..."), "PropertiesBtn", group);
    PropertiesBtn->setToolTip(QStringLiteral("Auflösung, beidseitiger Druck und Farbe des gewählten Druckers"));
    // The lambda drops the signal's arguments, because PrinterListChange reads the current item
    // itself.
    connect(PrinterList, &QTreeWidget::currentItemChanged, this, [this] { PrinterListChange(); });
    connect(PropertiesBtn, &QPushButton::clicked, this, &TPrinterSetupForm::PropertiesBtnClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(PropertiesBtn);
    auto *column = new QVBoxLayout(group);
    column->addWidget(PrinterList, 1);
    column->addLayout(buttons);
    return group;
}

QWidget *TPrinterSetupForm::BuildPaperGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Papier"), this);
    group->setObjectName(QStringLiteral("PaperGroup"));
    PaperSizeCombo = new QComboBox(group);
    PaperSizeCombo->setObjectName(QStringLiteral("PaperSizeCombo"));
    PortraitBtn = new QRadioButton(QStringLiteral("Hochformat"), group);
    PortraitBtn->setObjectName(QStringLiteral("PortraitBtn"));
    LandscapeBtn = new QRadioButton(QStringLiteral("Querformat"), group);
    LandscapeBtn->setObjectName(QStringLiteral("LandscapeBtn"));
    // The combo writes settings_.pageSize through PaperSizeComboChange. ShowPaperSizes blocks this
    // while it refills the combo.
    connect(PaperSizeCombo, &QComboBox::currentIndexChanged, this, &TPrinterSetupForm::PaperSizeComboChange);
    // Switching the orientation toggles both buttons, but only the one turning on writes
    // settings_.orientation.
    connect(PortraitBtn, &QRadioButton::toggled, this, [this](bool on) {
        if (on) settings_.orientation = QPageLayout::Portrait;
    });
    connect(LandscapeBtn, &QRadioButton::toggled, this, [this](bool on) {
        if (on) settings_.orientation = QPageLayout::Landscape;
    });

    auto *orientation = new QHBoxLayout;
    orientation->addWidget(PortraitBtn);
    orientation->addWidget(LandscapeBtn);
    orientation->addStretch(1);
    auto *fields = new QFormLayout(group);
    fields->addRow(QStringLiteral("Größe:"), PaperSizeCombo);
    fields->addRow(QStringLiteral("Ausrichtung:"), orientation);
    return group;
}

bool TPrinterSetupForm::Load(const QPrinter &printer)
{
    printers_ = InstalledPrinters();
    settings_ = ReadPrinterSettings(printer);
    // The blocker lives until Load returns. Clearing, filling and setCurrentItem therefore do not
    // run PrinterListChange on a half-built list, which is why it is called explicitly below.
    const QSignalBlocker blocker(PrinterList);
    PrinterList->clear();
    for (const PrinterEntry &p : printers_) {
        auto *row = new QTreeWidgetItem(PrinterList);
        row->setText(NameColumn, PrinterListName(p));
        row->setText(StatusColumn, PrinterStatusText(p.status));
        row->setText(LocationColumn, p.location);
        row->setText(DescriptionColumn, p.description);
        // The printer's name is kept in the name column's UserRole. Every lookup uses this name,
        // not the shown text.
        row->setData(NameColumn, Qt::UserRole, p.name);
    }
    // The loop stops before DescriptionColumn, because the header stretches that last column
    // anyway.
    for (int c = NameColumn; c < DescriptionColumn; ++c) PrinterList->resizeColumnToContents(c);
    // A printer writing to a file passes an empty name. Its saved printer name then plays no part
    // in the preselection.
    const int chosen = PreselectedPrinter(printers_, printer.outputFileName().isEmpty() ? settings_.printerName : QString());
    // Returns false with the list empty, and settings_ read from printer but never fitted to any
    // printer.
    if (chosen < 0) return false;
    PrinterList->setCurrentItem(PrinterList->topLevelItem(chosen));
    PrinterListChange();
    // The orientation is shown only here, after PrinterListChange has fitted settings_ to the
    // chosen printer.
    ShowOrientation();
    return true;
}

void TPrinterSetupForm::PrinterListChange()
{
    const QTreeWidgetItem *row = PrinterList->currentItem();
    if (!row) return;
    // An unknown name gives a null QPrinterInfo. Its lists are then empty, and the properties
    // button is disabled below.
    const QPrinterInfo printer = QPrinterInfo::printerInfo(row->data(NameColumn, Qt::UserRole).toString());
    settings_ = FitToPrinter(settings_, printer);
    // papers_ keeps the combo's order, so PaperSizeComboChange can map an index straight to a page
    // size.
    papers_ = printer.supportedPageSizes();
    ShowPaperSizes();
    PropertiesBtn->setEnabled(!printer.isNull());
}

void TPrinterSetupForm::ShowPaperSizes()
{
    // Blocking keeps clear(), which moves the index to -1, and the first addItem() from
    // overwriting settings_.pageSize.
    const QSignalBlocker blocker(PaperSizeCombo);
    PaperSizeCombo->clear();
    for (const QPageSize &paper : papers_) PaperSizeCombo->addItem(PaperSizeText(paper));
    // This only selects the matching item; settings_.pageSize is not changed here because the
    // signal is blocked.
    PaperSizeCombo->setCurrentIndex(PaperSizeIndex(papers_, settings_.pageSize, QPageSize()));
}

void TPrinterSetupForm::PaperSizeComboChange(int index)
{
    // The range check ignores -1 from an emptied combo, and any index outside papers_.
    if (index >= 0 && index < papers_.size()) settings_.pageSize = papers_[index];
}

void TPrinterSetupForm::ShowOrientation()
{
    // Blocking keeps setChecked from running the toggled lambdas, which would write
    // settings_.orientation again.
    const QSignalBlocker portraitBlocker(PortraitBtn);
    const QSignalBlocker landscapeBlocker(LandscapeBtn);
    PortraitBtn->setChecked(settings_.orientation == QPageLayout::Portrait);
    LandscapeBtn->setChecked(settings_.orientation == QPageLayout::Landscape);
}

void TPrinterSetupForm::PropertiesBtnClick()
{
    const QTreeWidgetItem *row = PrinterList->currentItem();
    if (!row) return;
    PropertiesForm->Load(QPrinterInfo::printerInfo(row->data(NameColumn, Qt::UserRole).toString()), settings_);
    // settings_ changes only when the form is accepted; Cancel leaves the set-up as it was.
    if (Modal().execForm(PropertiesForm) == QDialog::Accepted) PropertiesForm->Store(settings_);
}
