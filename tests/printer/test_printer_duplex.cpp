// Two-sided runs on a real printer: a CUPS queue that offers duplex receives the job with the
// turn the sheets were laid out for ("sides" in the job), the pages front, back; the program's
// printer set-up is left as it was.
#include "../print/PdfPages.h"
#include "../print/PrintTestUtil.h"
#include "PrivateCups.h"

#include "print/core/TwoSided.h"

#include <QComboBox>
#include <QPrinterInfo>

namespace {

class DuplexPrinterTest : public PrintTabTest {
protected:
    void SetUp() override
    {
        if (!server->Ok()) GTEST_SKIP() << "No real printer for this test: " << server->Failure().toStdString();
        PrintTabTest::SetUp();
        queue = server->Queue() + QStringLiteral("duplex");
        ASSERT_TRUE(server->AddDuplexQueue(queue));
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(queue), QPrinter::HighResolution);
        ASSERT_EQ(printer->printerName(), queue);
        printer->setResolution(600);
        // A back that is blue all over.
        Tobs &o = doc.Face(CardSide::Back).Obj(1);
        o.Kind = KindFigure;
        o.Shape = ShapeRectangle;
        o.FillMode = 0;
        o.Color = o.Color2 = 0xFF0000;
        o.x1 = doc.CardW / 3 - 100;
        o.y1 = doc.CardH / 3 - 100;
        o.x2 = doc.CardW / 3 + 200;
        o.y2 = doc.CardH / 3 + 200;
    }
    void TearDown() override
    {
        PrintTabTest::TearDown();
        if (server->Ok()) server->RemoveQueue(queue);
    }

    PrivateCups *server = &PrintServer();
    QString queue;
};

} // namespace

TEST_F(DuplexPrinterTest, TheJobAsksForTheTurnOfItsSheets)
{
    struct Case {
        TurnMode turn;
        const char *sides;
        int pages;
    };
    for (const Case &c : {Case{TurnMode::LongEdge, "two-sided-long-edge", 2}, Case{TurnMode::ShortEdge, "two-sided-short-edge", 2},
                          Case{TurnMode::Off, "one-sided", 1}}) {
        SCOPED_TRACE(c.sides);
        MakeTab();
        Control<QSpinBox>(tab.get(), "KopiesED")->setValue(3);
        Control<QComboBox>(tab.get(), "BeidseitigCombo")->setCurrentIndex(int(c.turn));
        server->CancelAllJobs();
        server->ClearOutput();
        {
            ScriptedModal nothingModal;
            tab->PrintClick();
        }
        const QString pdf = server->WaitForPdf(30);
        ASSERT_FALSE(pdf.isEmpty()) << "the job did not come out of the queue";
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
        const QByteArray attributes = server->JobAttributes();
        EXPECT_TRUE(attributes.contains(QByteArray("sides") + char(0) + char(strlen(c.sides)) + c.sides))
            << "the job asks for " << c.sides;
        EXPECT_EQ(printer->duplex(), QPrinter::DuplexNone) << "the set-up stays as it was";
        tab.reset();
    }
}
