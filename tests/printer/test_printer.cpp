// "Drucken" on a real printer: a CUPS queue of the test's own (cups-pdf) receives the run
// through exactly the program's print path; the PDF it produces is measured at 600 dpi for two
// real sheets and the printing edge cases. Skipped, and said so, where cupsd cannot be started.
#include "../print/PrintedRuns.h"
#include "PrivateCups.h"

#include <QPrinterInfo>

namespace {

class RealPrinterTest : public PrintTabTest {
protected:
    void SetUp() override
    {
        if (!server->Ok()) GTEST_SKIP() << "No real printer for this test: " << server->Failure().toStdString();
        PrintTabTest::SetUp();
        // The program's printer: the CUPS queue, at 600 dpi so that the produced PDF is measured
        // pixel for pixel.
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(server->Queue()), QPrinter::HighResolution);
        ASSERT_EQ(printer->printerName(), server->Queue());
        ASSERT_EQ(printer->outputFormat(), QPrinter::NativeFormat);
        printer->setResolution(600);
    }

    PrivateCups *server = &PrintServer();
};

TEST_F(RealPrinterTest, EveryCardLandsWhereTheFormulaPutsIt)
{
    for (const PrintedRunCase &c : kPrintedRunCases) {
        UseFormat(CaseFormat(c));
        MarkCardCorners(doc);
        MakeTab();
        SetUpCase(*tab, *printer, c);
        server->ClearOutput();
        {
            ScriptedModal nothingModal;
            tab->PrintClick();
        }
        const QString pdf = server->WaitForPdf(30);
        ASSERT_FALSE(pdf.isEmpty()) << c.name << ": the job did not come out of the queue";
        EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("Kartensetzer_Visitenkarte")))
            << "job title: " << pdf.toStdString();
        const QPointF origin = printer->pageLayout().paintRect(QPageLayout::Point).topLeft() * 600 / 72;
        CheckPrintedRun(pdf, c, origin, 600);
        tab.reset();
    }
}

} // namespace
