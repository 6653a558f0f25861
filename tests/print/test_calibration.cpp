// The printer calibration: "options.dat" read and written, the dialog's fields and texts, the
// test square measured in a 600 dpi PDF, and a refused test print reported.
#include "PdfPages.h"
#include "PrintTestUtil.h"

#include "print/core/Calibration.h"
#include "print/ui/TKalForm.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstring>
#include <limits>

namespace {

// Packs each value as its 8 raw bytes, back to back. Four values give the 32-byte layout of
// options.dat, and six give the 48-byte layout that carries the back shift.
QByteArray Doubles(std::initializer_list<double> values)
{
    QByteArray bytes;
    for (double v : values) {
        char raw[8];
        std::memcpy(raw, &v, 8); // the test machine is little-endian, like the file
        bytes.append(raw, 8);
    }
    return bytes;
}

// True only when the file opens and every byte is written, so a short write fails the ASSERT_TRUE
// around it.
bool WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, which differs from any encoded
// calibration.
QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// These feed the "not finite" cases, whose expected values are the defaults and not the NaN or
// infinity read.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(CalibrationFile, BytesGiveValuesWithinTheFieldsRanges)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        Calibration values;
    };
    // A value cut short is dropped. At 20 bytes the third double has only 4 of its 8 bytes, so
    // BreitEd stays 100. The shift is taken only as a full pair, so 40 and 44 bytes leave it out,
    // and a non-finite shift is dropped whole.
    const Case cases[] = {
        {"empty", QByteArray(), {0, 0, 100, 100}},
        {"measured", Doubles({3.5, 4.25, 101.3, 99.7}), {3.5, 4.25, 101.3, 99.7}},
        {"out of range", Doubles({7.25, -1, 200, 94}), {6, 0, 105, 95}},
        {"three decimals", Doubles({1.234, 0.005, 100.125, 99.999}), {1.23, 0.01, 100.13, 100}},
        {"20 bytes", Doubles({2, 3, 96}).left(20), {2, 3, 100, 100}},
        {"40 bytes", Doubles({1, 2, 98, 102, 55}), {1, 2, 98, 102}},
        {"not finite", Doubles({kNaN, kInf, -kInf, kNaN}), {0, 0, 100, 100}},
        {"48 bytes: back shift", Doubles({1, 2, 98, 102, 1.25, -0.75}), {1, 2, 98, 102, 1.25, -0.75}},
        {"44 bytes: shift cut short", Doubles({1, 2, 98, 102, 1.25, -0.75}).left(44), {1, 2, 98, 102}},
        {"back shift out of range", Doubles({1, 2, 98, 102, 9, -5.5}), {1, 2, 98, 102, 5, -5}},
        {"back shift not finite", Doubles({1, 2, 98, 102, kNaN, kInf}), {1, 2, 98, 102}},
    };
    // All six fields are compared, including the shift, which four-value expectations leave at
    // their unlisted default.
    for (const Case &c : cases) {
        const Calibration got = DecodeCalibration(c.bytes);
        EXPECT_DOUBLE_EQ(got.LinksEd, c.values.LinksEd) << c.what;
        EXPECT_DOUBLE_EQ(got.ObenEd, c.values.ObenEd) << c.what;
        EXPECT_DOUBLE_EQ(got.BreitEd, c.values.BreitEd) << c.what;
        EXPECT_DOUBLE_EQ(got.HochEd, c.values.HochEd) << c.what;
        EXPECT_DOUBLE_EQ(got.RueckXEd, c.values.RueckXEd) << c.what;
        EXPECT_DOUBLE_EQ(got.RueckYEd, c.values.RueckYEd) << c.what;
    }
    // Without a back shift the file stays as it always was; with one it grows by the shift.
    EXPECT_EQ(EncodeCalibration(Calibration{3.5, 4.25, 101.3, 99.7}), Doubles({3.5, 4.25, 101.3, 99.7}));
    // One non-zero shift component (0, -0.5) is enough to make the encoding 48 bytes.
    EXPECT_EQ(EncodeCalibration(Calibration{3.5, 4.25, 101.3, 99.7, 0, -0.5}), Doubles({3.5, 4.25, 101.3, 99.7, 0, -0.5}));
}

// Each test gets its own temporary folder as the program folder, so options.dat is read and
// written there. MakeForm adds the trailing slash the form expects on that path.
class CalibrationFormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Options() const { return dir.filePath(QStringLiteral("options.dat")); }
    std::unique_ptr<TKalForm> MakeForm(QPrinter *printer = nullptr)
    {
        return std::make_unique<TKalForm>(dir.path() + QLatin1Char('/'), printer);
    }
    // Reads the four spin boxes rather than the form's stored values, so comparing both with the
    // case shows that displayed and returned values agree.
    static Calibration Shown(TKalForm &f)
    {
        return Calibration{Control<QDoubleSpinBox>(&f, "LinksEd")->value(), Control<QDoubleSpinBox>(&f, "ObenEd")->value(),
                           Control<QDoubleSpinBox>(&f, "BreitEd")->value(), Control<QDoubleSpinBox>(&f, "HochEd")->value()};
    }
    QTemporaryDir dir;
};

TEST_F(CalibrationFormTest, CaptionTextsFieldsAndButtons)
{
    auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Drucker kalibrieren - Die Feineinstellung "));
    QStringList labels;
    for (auto *l : form->findChildren<QLabel *>()) labels << l->text();
    for (const char *text :
         {"Dies ist eine Feineinstellung des Druckers, die den Ausdruck verschiebt und vergrößert/verkleinert. \n"
          "Durch diese Funktion, werden die Ausdrucke sehr genau, führen Sie diesen Test für jeden neuen Drucker durch.",
          "Abstand zum linken Seitenrand:", "Abstand zum oberen Seitenrand:", "Breite des Rechtecks:",
          "Höhe des Rechtecks:", "(ca. 3 mm)", "(ca. 100 mm)",
          "Messen Sie auf dem Testrechteck-Ausdruck diese Werte ab und korrigieren Sie die Einstellungen entsprechend."})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    // One "mm" unit label for each of the four fields.
    EXPECT_EQ(labels.count(QStringLiteral("mm")), 4);
    ASSERT_NE(form->findChild<QGroupBox *>(), nullptr);
    EXPECT_EQ(form->findChild<QGroupBox *>()->title(), QStringLiteral("Testrechteck"));
    struct Field {
        const char *name;
        double min, max;
    };
    // Offsets run from 0 to 6 mm and sizes from 95 to 105, each with two decimals and a step of
    // 0.1.
    for (const Field &f : {Field{"LinksEd", 0, 6}, Field{"ObenEd", 0, 6}, Field{"BreitEd", 95, 105}, Field{"HochEd", 95, 105}}) {
        auto *e = Control<QDoubleSpinBox>(form.get(), f.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->minimum(), f.min) << f.name;
        EXPECT_EQ(e->maximum(), f.max) << f.name;
        EXPECT_EQ(e->decimals(), 2) << f.name;
        EXPECT_DOUBLE_EQ(e->singleStep(), 0.1) << f.name;
    }
    EXPECT_EQ(Control<QPushButton>(form.get(), "TestPrintBtn")->text(), QStringLiteral("Testrechteck drucken..."));
    EXPECT_EQ(Control<QPushButton>(form.get(), "BackBtn")->text(), QStringLiteral("Zurück..."));
}

TEST_F(CalibrationFormTest, FileIsReadAtCreationAndLimitedAsTheFieldsShowIt)
{
    struct Case {
        const char *what;
        QByteArray bytes; // empty: no file
        Calibration shown;
    };
    const Case cases[] = {
        {"first start", QByteArray(), {0, 0, 100, 100}},
        {"7.25 is limited", Doubles({7.25, 2, 101, 99}), {6, 2, 101, 99}},
        {"20 bytes", Doubles({1.5, 2.5, 96}).left(20), {1.5, 2.5, 100, 100}},
    };
    for (const Case &c : cases) {
        // The file is removed first so one case's file cannot carry into the next; an empty byte
        // array means no file is written at all.
        QFile::remove(Options());
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(WriteFile(Options(), c.bytes));
        }
        auto form = MakeForm();
        EXPECT_EQ(Shown(*form), c.shown) << c.what;
        EXPECT_EQ(form->Values(), c.shown) << c.what;
    }
    QFile::remove(Options());
    ASSERT_TRUE(WriteFile(Options(), Doubles({7.25, 0, 100, 100})));
    auto form = MakeForm();
    const QString text = Control<QDoubleSpinBox>(form.get(), "LinksEd")->text();
    // The spin box formats with the locale's decimal separator, so both comma and dot are
    // accepted.
    EXPECT_TRUE(text == QStringLiteral("6,00") || text == QStringLiteral("6.00")) << text.toStdString();
}

// Closing through BackBtn with a Rejected result must still write the file. The dialog is opened
// once by triggering the action and once by calling the slot directly, so both paths are covered.
TEST_F(CalibrationFormTest, EveryShowingWritesTheFileWhateverClosesIt)
{
    ASSERT_FALSE(QFile::exists(Options()));
    CardDocument doc;
    QPrinter printer;
    PrintContext context;
    context.progPath = dir.path() + QLatin1Char('/');
    context.printer = &printer;
    // The tab takes the temporary folder as its program path, so the form it opens writes
    // options.dat there.
    PrintTab tab(doc, context);
    {
        ScriptedModal modal;
        modal.form(QStringLiteral("TKalForm"), [](QDialog *f) {
            Control<QPushButton>(f, "BackBtn")->click();
            return int(QDialog::Rejected);
        });
        Control<QAction>(&tab, "KalibBtn")->trigger();
    }
    // Never shown before, the defaults are written as 32 bytes.
    EXPECT_EQ(ReadFile(Options()), Doubles({0, 0, 100, 100}));
    {
        ScriptedModal modal;
        modal.form(QStringLiteral("TKalForm"), [](QDialog *f) {
            Control<QDoubleSpinBox>(f, "LinksEd")->setValue(3.456);
            Control<QDoubleSpinBox>(f, "HochEd")->setValue(101.5);
            Control<QPushButton>(f, "BackBtn")->click();
            return int(QDialog::Rejected);
        });
        tab.KalibBtnClick();
    }
    const QByteArray written = ReadFile(Options());
    // 32 bytes because no shift is set. 3.456 is stored as 3.46 because the field holds two
    // decimals and the file gets the field's value.
    EXPECT_EQ(written.size(), 32);
    EXPECT_EQ(written, Doubles({3.46, 0, 100, 101.5}));
    // The next program run starts with them.
    EXPECT_EQ(MakeForm()->Values(), (Calibration{3.46, 0, 100, 101.5}));
}

TEST_F(CalibrationFormTest, TestSquareIs100MillimetresAt600Dpi)
{
    const QString pdf = dir.filePath(QStringLiteral("square.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPdfPrinter(printer, pdf);
    printer.setPageSize(QPageSize(QSizeF(120, 120), QPageSize::Millimeter)); // a page that reads back quickly
    ASSERT_TRUE(WriteFile(Options(), Doubles({5, 5, 104, 96}))); // calibration does not apply
    auto form = MakeForm(&printer);
    Control<QPushButton>(form.get(), "TestPrintBtn")->click();
    EXPECT_EQ(printer.docName(), QStringLiteral("Format-Drucker Testdruck"));

    // At 600 dpi, 100 mm is 100 / 25.4 x 600 = 2362.2, truncated to 2362 pixels, so ink spans
    // pixels 0 to 2361. The centre, 1181, is grey fill and each edge is black.
    const QImage page = RasterisePdf(pdf, 600);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(InkBounds(page), QRect(0, 0, 2362, 2362));
    EXPECT_EQ(page.pixel(1181, 1181), qRgb(192, 192, 192));
    EXPECT_EQ(page.pixel(0, 1181), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(2361, 1181), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(1181, 2361), qRgb(0, 0, 0));
}

TEST_F(CalibrationFormTest, ARefusedTestPrintIsReportedAsARunReportsIt)
{
    struct Case {
        const char *what;
        QString output; // empty: none
        QString message;
    };
    // The folders in this path do not exist, so the PDF cannot be created there.
    const QString unwritable = dir.filePath(QStringLiteral("fehlt/ordner/test.pdf"));
    const Case cases[] = {
        {"no printer installed, so the printer writes PDF into no file", QString(),
         QStringLiteral("Der Drucker hat den Druckauftrag nicht angenommen. Es wurde nichts gedruckt.")},
        {"output cannot be written", unwritable,
         QStringLiteral("Der Drucker (Ausgabe in \"%1\") hat den Druckauftrag nicht angenommen. Es wurde nichts gedruckt.")
             .arg(unwritable)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // An empty output leaves the printer with no output file name at all.
        if (!c.output.isEmpty()) printer.setOutputFileName(c.output);
        auto form = MakeForm(&printer);
        form->show();
        ScriptedModal modal;
        // Both cases expect the same critical message box with only an OK button. The file name is
        // quoted in the text only when one is set.
        modal.message(c.message, QStringLiteral("Fehler"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
        Control<QPushButton>(form.get(), "TestPrintBtn")->click();
        // A refused print must not close the calibration dialog.
        EXPECT_TRUE(form->isVisible()) << "the dialog stays open";
        EXPECT_FALSE(QFileInfo::exists(unwritable));
    }
}

TEST_F(CalibrationFormTest, BackShiftIsKeptInTheFileAndItsTestSheetHasCrossesBehindEachOther)
{
    // Six doubles, so the form reads a back shift of 1.5 and -1 mm.
    ASSERT_TRUE(WriteFile(Options(), Doubles({0, 0, 100, 100, 1.5, -1})));
    const QString pdf = dir.filePath(QStringLiteral("crosses.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPreviewPrinter(printer, pdf, 600, QPageSize(QSizeF(120, 160), QPageSize::Millimeter));
    auto form = MakeForm(&printer);
    EXPECT_EQ(form->Values(), (Calibration{0, 0, 100, 100, 1.5, -1}));
    // The shift fields allow -5 to 5 mm.
    EXPECT_EQ(Control<QDoubleSpinBox>(form.get(), "RueckXEd")->minimum(), -5);
    EXPECT_EQ(Control<QDoubleSpinBox>(form.get(), "RueckYEd")->maximum(), 5);
    Control<QPushButton>(form.get(), "BackTestPrintBtn")->click();
    EXPECT_EQ(printer.duplex(), QPrinter::DuplexNone); // the job's duplex is not kept
    ASSERT_EQ(PdfPageCount(pdf), 2);
    const QImage front = PdfPageGrey(pdf, 1);
    const QImage back = PdfPageGrey(pdf, 2);
    // Millimetres to 600 dpi pixels, truncated.
    auto px = [](double mm) { return int(mm / kDefaultMmPerInch * 600); };
    // Both sides cross at the same points (the set is the same after a turn), the back without
    // its shift, with its millimetre ticks; the front without ticks.
    for (const QPointF &c : RegisterCrossesMm(QSizeF(120, 160))) {
        const QPoint centre(px(c.x()), px(c.y()));
        for (const QImage *page : {&front, &back}) {
            EXPECT_LT(page->pixelColor(centre).value(), 64) << c.x() << "," << c.y();
            // A point on the cross's arm, 3 pixels short of its half length, must be dark too, so
            // a lone dot cannot pass for a cross.
            EXPECT_LT(page->pixelColor(centre + QPoint(px(kRegisterCrossMm / 2) - 3, 0)).value(), 64);
        }
        // A tick 5 mm right of and 1 mm above each centre must be dark on the back and light on
        // the front.
        const QPoint tick = centre + QPoint(px(5), -px(1));
        EXPECT_LT(back.pixelColor(tick).value(), 64) << c.x() << "," << c.y();
        EXPECT_GT(front.pixelColor(tick).value(), 192) << c.x() << "," << c.y();
    }
}
