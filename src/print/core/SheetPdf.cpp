// Writing a run's sheets as a PDF file.
#include "print/core/SheetPdf.h"

#include "document/core/Mapping.h"
#include "print/core/DeviceRun.h"
#include "render/core/DibDraw.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

// The geometry of a PDF: the sheet's millimetres from the paper's corner, uncalibrated.
DeviceScale PdfScale()
{
    // Default-constructed, so the margin shifts and the back shifts keep their value of 0.
    DeviceScale scale;
    // Both axes use the resolution that WriteRunPdf gives the writer, so device pixels and the
    // page agree.
    scale.dpiX = scale.dpiY = kPdfDpi;
    scale.mmPerInchX = scale.mmPerInchY = MmPerInch;
    return scale;
}

} // namespace

QString SheetPdfTitle() { return QStringLiteral("Kartensetzer Visitenkarte"); }

bool WriteRunPdf(CardDocument &doc, const CardRun &run, const QPageLayout &paper, const RenderContext &context,
                 QIODevice &out)
{
    // Both axes are held at plain MmPerInch for the whole write, matching PdfScale.
    const PrintRunScope uncalibrated(MmPerInch, MmPerInch);
    const DevicePictureReuse pictures;
    QPdfWriter writer(&out);
    writer.setResolution(kPdfDpi);
    // The margins are zero, so the painter's origin is the paper's corner, as PdfScale expects
    // with no margin shift.
    writer.setPageLayout(QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF()));
    writer.setTitle(SheetPdfTitle());
    writer.setCreator(QStringLiteral("Kartensetzer"));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    const bool drawn = DrawRunOnDevice(doc, painter, writer, run, PdfScale(), RenderEachCard(doc, run, context));
    // end() runs even when drawing failed, so the writer is always closed; the result is true only
    // when both succeeded.
    return painter.end() && drawn;
}

bool SaveRunPdf(CardDocument &doc, const CardRun &run, const QPageLayout &paper, const RenderContext &context,
                const QString &fileName, QString *error)
{
    const QString failed = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden.").arg(fileName);
    QSaveFile file(fileName);
    // A directory name fails before any opening, with the same message as every other failure.
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::WriteOnly)) {
        if (error) *error = failed;
        return false;
    }
    // commit runs only after a successful write; on either failure cancelWriting drops the
    // temporary copy, so a file already at fileName is not replaced.
    if (!WriteRunPdf(doc, run, paper, context, file) || !file.commit()) {
        file.cancelWriting();
        if (error) *error = failed;
        return false;
    }
    return true;
}
