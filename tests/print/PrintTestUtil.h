// Shared by the print tests: real sheet geometry from the card-stock table, PDF printers, a
// print tab on a small card, and the pixel arithmetic the preview must follow.
#pragma once

#include "../render/CardFixture.h"
#include "ScriptedModal.h"
#include "TestPaths.h"

#include "address/core/Placeholders.h"
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "print/ui/PrintTab.h"
#include "print/ui/SheetPreviewBox.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// One sheet of the card-stock table, read straight from its columns; the paper it is made for.
struct CardstockSheet {
    TEttType type;
    QPageSize paper;
};

// The first row of the given brand and part; fails the test when it is not there.
inline CardstockSheet CardstockRow(const QString &brand, const QString &part)
{
    QFile f(TestDataDir() + QStringLiteral("/cardstock.csv"));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cardstock.csv cannot be read";
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> c = line.split(',');
        if (c.size() < 22 || c[0] != brand.toUtf8() || c[1] != part.toUtf8()) continue;
        CardstockSheet s;
        s.type.Br = c[4].toDouble();
        s.type.Ho = c[5].toDouble();
        s.type.AnzH = c[7].toInt();
        s.type.AnzV = c[8].toInt();
        s.type.RL = c[9].toDouble();
        s.type.RO = c[10].toDouble();
        s.type.AH = c[11].toDouble();
        s.type.AV = c[12].toDouble();
        s.type.Name = brand + QLatin1Char(' ') + part;
        s.paper = QPageSize(QSizeF(c[20].toDouble(), c[21].toDouble()), QPageSize::Millimeter);
        return s;
    }
    ADD_FAILURE() << "no row " << brand.toStdString() << " " << part.toStdString();
    return {};
}

// A printer whose vertical resolution is half its horizontal one.
class UnevenPrinter : public QPrinter {
public:
    using QPrinter::QPrinter;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        if (m == PdmDpiY || m == PdmPhysicalDpiY) return QPrinter::metric(m) / 2;
        if (m == PdmHeight) return QPrinter::metric(m) / 2;
        return QPrinter::metric(m);
    }
};


// A "[Vorname]" text in slot 3, in the upper left part of the card.
inline Tobs &PlaceFirstNameText(CardDocument &doc, int fontSize)
{
    Tobs &text = doc.Obj(3);
    text.Kind = KindText;
    text.x1 = doc.CardW / 3 + doc.CardW / 12;
    text.y1 = doc.CardH / 3 + doc.CardH / 9;
    text.x2 = doc.CardW / 4;
    text.y2 = doc.CardH / 8;
    text.Data = QStringLiteral("[Vorname]");
    text.FontName = QStringLiteral("Arial");
    text.FontSize = fontSize;
    return text;
}

// A PDF printer at the given resolution whose printable page is the whole paper.
inline void SetUpPreviewPrinter(QPrinter &printer, const QString &file, int dpi, const QPageSize &paper)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(dpi);
    printer.setPageSize(paper);
    printer.setFullPage(true);
}

// Where the preview puts the card at column c, row r: the sheet's millimetres at exactly `dpi`
// pixels per inch, truncated.
inline QPoint ExpectedCorner(const TEttType &t, int c, int r, int dpi)
{
    const double perInch = 25.39995;
    return QPoint(int(std::trunc(t.RL / perInch * dpi + t.AH / perInch * dpi * c)),
                  int(std::trunc(t.RO / perInch * dpi + t.AV / perInch * dpi * r)));
}
inline QSize ExpectedCardSize(const TEttType &t, int dpi)
{
    const double perInch = 25.39995;
    return QSize(int(std::trunc(t.Br / perInch * dpi)), int(std::trunc(t.Ho / perInch * dpi)));
}

inline constexpr QRgb kCornerBlue = qRgb(0, 0, 255);
inline constexpr QRgb kCardRed = qRgb(255, 0, 0);

// A print tab over a private program folder, a PDF printer and a card whose top-left quarter is
// a blue block (so every stamped card shows where its corner is) and whose lower right is red.
class PrintTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSettings(QStringLiteral("Kartensetzer"), QStringLiteral("Kartensetzer")).remove(QStringLiteral("SchneidBtn.Checked"));
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        SetUpPreviewPrinter(*printer, dir.filePath(QStringLiteral("out.pdf")), 600, QPageSize(QPageSize::A4));
        UseFormat(DefaultEttType());
    }
    void TearDown() override
    {
        tab.reset();
    }

    // Sets the format and draws the blue corner block and the red lower right of the card.
    void UseFormat(const TEttType &t)
    {
        doc.EttType = t;
        doc.clearall();
        doc.ComputeCardSize();
        const int cardW = doc.CardW / 3;
        const int cardH = doc.CardH / 3;
        AddFigure(1, QRect(cardW, cardH, cardW / 4, cardH / 4), 0xFF0000);             // blue (0x00BBGGRR)
        AddFigure(2, QRect(cardW + cardW / 2, cardH + cardH / 2, cardW / 2, cardH / 2), 0x0000FF); // red
    }
    void AddFigure(int slot, const QRect &r, uint32_t color)
    {
        Tobs &o = doc.Obj(slot);
        o.Kind = KindFigure;
        o.Shape = ShapeRectangle;
        o.FillMode = 0;
        o.LineWidth = 0;
        o.Color = color;
        o.Color2 = color;
        o.x1 = r.x();
        o.y1 = r.y();
        o.x2 = r.width();
        o.y2 = r.height();
    }

    // The tab on the fixture's printer and current address; addresses: the address list.
    PrintTab &MakeTab(std::function<std::vector<AddressFields>()> addresses = {})
    {
        PrintContext context;
        context.progPath = dir.path() + QLatin1Char('/');
        context.screenDpi = 96;
        context.currentAddress = [this](AddressFields &storage) -> const AddressFields * {
            if (whenAddressAsked) whenAddressAsked();
            if (!address) return nullptr;
            storage = *address;
            return &storage;
        };
        context.printer = printer.get();
        context.addressList = std::move(addresses);
        tab = std::make_unique<PrintTab>(doc, std::move(context));
        return *tab;
    }

    // "Als PDF speichern..." into the test folder's file `name` (the overwrite question answered
    // when the file is there); the file's path.
    QString SaveThroughTab(const QString &name)
    {
        const QString file = dir.filePath(name);
        ScriptedModal modal;
        modal.saveFile([&](FileRequest &) { return file; });
        if (QFileInfo::exists(file)) modal.overwriteQuestion(); // asked while the dialog is open
        Control<QPushButton>(tab.get(), "PdfBtn")->click();
        return file;
    }
    // "Drucken" on the fixture's printer, whose output goes to the test folder's file `name`.
    QString PrintThroughTab(const QString &name)
    {
        const QString file = dir.filePath(name);
        printer->setOutputFileName(file);
        ScriptedModal nothingModal;
        tab->PrintClick();
        return file;
    }

    // One paint of the preview into an image of the paint box's size; null when the paint only
    // resized the box.
    QImage PaintPreview()
    {
        QImage image(Control<QWidget>(tab.get(), "VPaint")->size(), QImage::Format_RGB32);
        image.fill(qRgb(1, 2, 3));
        QPainter painter(&image);
        if (!tab->VPaintPaint(painter)) return QImage();
        return image;
    }

    // The card as the preview must render it: DrawVCart once at `dpi` into a white bitmap.
    QImage ReferenceCard(int dpi)
    {
        const QSize size = ExpectedCardSize(doc.EttType, dpi);
        QImage card(size, QImage::Format_RGB32);
        card.fill(Qt::white);
        QPainter painter(&card);
        RenderContext context;
        context.mapping = CardMapping::Device(dpi);
        context.address = address.get();
        DrawVCart(doc, painter, size.width(), size.height(), size.width(), size.height(), dpi / 20000.0, false,
                  context);
        return card;
    }

    QTemporaryDir dir;
    CardDocument doc;
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<AddressFields> address;
    // Runs whenever the tab asks for the current address.
    std::function<void()> whenAddressAsked;
    std::unique_ptr<PrintTab> tab;
};
