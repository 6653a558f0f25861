// The one table of image formats: it matches the image library's save list, and the card
// export, the scan saving and the batch tool write the same format for the same choice.
#include "../batch/BatchTool.h"
#include "ScriptedModal.h"

#include "Pictora.h"
#include "app/ScanSaving.h"
#include "app/TJPEGQForm.h"
#include "batch/core/BatchOptions.h"
#include "print/core/CardImage.h"
#include "print/ui/CardExport.h"
#include "picture/ExportFormats.h"
#include "picture/ImageFiles.h"

#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

TEST(ExportFormats, TheTableIsTheImageLibrarysSaveList)
{
    EXPECT_EQ(ExportFilterPairs().toStdString(), std::string(GetDIBSaveFilter()));
    const QStringList parts = QString::fromUtf8(GetDIBSaveFilter()).split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 2 * int(ExportFormats().size()));
    int index = 0;
    for (const ExportFormat &f : ExportFormats()) {
        SCOPED_TRACE(f.name);
        ++index;
        const QString pattern = QStringLiteral("*.") + QLatin1String(f.extensions[0]);
        EXPECT_EQ(f.filterIndex, index);
        EXPECT_EQ(f.saveCode, index + 2) << "SaveDib takes the filter index plus 2";
        EXPECT_EQ(parts.at(2 * (index - 1)).toStdString(),
                  QStringLiteral("%1 (%2)").arg(QString::fromUtf8(f.name), pattern).toStdString());
        EXPECT_EQ(parts.at(2 * (index - 1) + 1).toStdString(), pattern.toStdString());
        EXPECT_EQ(ExportFormatAt(index), &f);
        for (const char *e : f.extensions) {
            if (!e) continue;
            EXPECT_EQ(ExportFormatForExtension(QString::fromLatin1(e).toUpper()), &f) << e;
            EXPECT_EQ(ExportFormatForFile(QStringLiteral("ordner.x/bild.") + QLatin1String(e)), &f) << e;
        }
    }
    EXPECT_EQ(ExportFormatAt(0), nullptr);
    EXPECT_EQ(ExportFormatAt(index + 1), nullptr);
    EXPECT_EQ(ExportFormatForFile(QStringLiteral("bild")), nullptr);
    EXPECT_EQ(ExportFormatForFile(QStringLiteral("bild.xyz")), nullptr);
}

// A card of two coloured figures, no text, so that drawing it in-process and in the batch tool
// gives the same pixels.
void TwoFigures(CardDocument &card)
{
    for (int slot : {1, 2}) {
        Tobs &o = card.Obj(slot);
        o.Kind = KindFigure;
        o.Shape = slot == 1 ? ShapeRectangle : ShapeEllipse;
        o.Color = slot == 1 ? 0xFF0000 : 0x00C0FF;
        o.x1 = card.CardW / 3 + slot * card.CardW / 20;
        o.y1 = card.CardH / 3 + card.CardH / 30;
        o.x2 = card.CardW / 6;
        o.y2 = card.CardH / 6;
    }
}

class SameFormatEverywhere : public BatchTool {};

TEST_F(SameFormatEverywhere, ExportScanSavingAndBatchToolWriteTheSameFile)
{
    CardDocument doc;
    TwoFigures(doc);
    const QString card = WriteCard(QStringLiteral("karte.vis"), TwoFigures);
    TJPEGQForm qualityForm;
    for (const ExportFormat &f : ExportFormats()) {
        SCOPED_TRACE(f.name);
        const QString extension = ExportExtension(f);
        // The export names a bare file for the chosen type.
        ScriptedModal exportModal;
        exportModal.saveFile([&](FileRequest &r) {
            r.filterIndex = f.filterIndex;
            return Path(QStringLiteral("export"));
        });
        EMailBtnClick(nullptr, doc, nullptr, RenderContext());
        const QByteArray exported = ReadBytes(Path(QStringLiteral("export") + extension));
        ASSERT_FALSE(exported.isEmpty());
        // The scan saving, handed the same picture, at the library's own JPEG quality.
        DibRecord picture{};
        ASSERT_TRUE(ImageToDib(RenderCardImage(doc, kExportDpi), picture));
        ScriptedModal scanModal;
        scanModal.saveFile([&](FileRequest &r) {
            r.filterIndex = f.filterIndex;
            return Path(QStringLiteral("scan")) + extension;
        });
        if (f.asksJpegQuality)
            scanModal.form(QStringLiteral("TJPEGQForm"), [](QDialog *form) {
                Control<QSpinBox>(form, "QualED2")->setValue(75);
                return int(QDialog::Accepted);
            });
        SaveScannedPicture(scanModal, nullptr, qualityForm, picture);
        EXPECT_EQ(ReadBytes(Path(QStringLiteral("scan")) + extension), exported);
        // The batch tool, by every extension that names the format, and as a thumbnail.
        for (const char *e : f.extensions) {
            if (!e) continue;
            const QString name = Path(QStringLiteral("batch.")) + QLatin1String(e);
            const Result r = Run({QStringLiteral("render"), card, QStringLiteral("-o"), name});
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_EQ(ReadBytes(name), exported) << e;
            RenderArgs args;
            args.image = name;
            args.longestSide = 128;
            EXPECT_EQ(RenderSaveFormat(args), f.saveCode) << "a named format wins over the thumbnail's PNG";
        }
    }
}

} // namespace
