// Writing a run's sheets as a PDF file. Each card is drawn once by the card renderer onto a page
// of its own (once per address for the parts an address changes), and the sheets place those
// pages as forms where the sheet routine lays the cards out.
#include "print/pdf/SheetPdf.h"

#include "document/core/BinaryIO.h"
#include "document/core/Mapping.h"
#include "document/core/ObjectKinds.h"
#include "print/core/CardLayers.h"
#include "print/core/DeviceRun.h"
#include "print/core/Imposition.h"
#include "base/ProgramPaths.h"
#include "print/pdf/FormFiles.h"
#include "print/pdf/PdfOutlineStrokes.h"
#include "print/pdf/PdfPictures.h"
#include "print/pdf/PdfSheetAssembly.h"
#include "print/pdf/StoredDeflate.h"
#include "render/core/DibDraw.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Device pixels around a card on its own page, so that cutting lines on its edges stay inside.
constexpr int kFormMargin = 8;

// The geometry of a PDF: the sheet's millimetres from the paper's corner, uncalibrated.
DeviceScale PdfScale(const QPageLayout &paper, const CardRun &run)
{
    DeviceScale scale;
    scale.dpiX = scale.dpiY = kPdfDpi;
    scale.mmPerInchX = scale.mmPerInchY = kDefaultMmPerInch;
    scale.paperMm = paper.fullRect(QPageLayout::Millimeter).size();
    scale.backShiftXMm = run.pdfBackShiftXMm;
    scale.backShiftYMm = run.pdfBackShiftYMm;
    return scale;
}

double Points(int pixels) { return pixels * 72.0 / kPdfDpi; }

// The form pages of one face: its layers, each a page or one page per address.
struct FaceForms {
    CardSide side = CardSide::Front;
    CardLayering layering;
    std::vector<int> firstPage; // per layer: its page, or the first of its pages per address
};

// Which pages of the card document draw what, and which of them make up each card: the front's
// layers, then (a run printing backs of a card that has one) the back's, then the cutting lines.
struct FormPlan {
    std::vector<FaceForms> faces; // the front, and the back when it is printed
    int cuttingPage = -1;
    int pages = 0;
    int addresses = 0;

    std::vector<int> FormsOfCard(int address, bool back) const
    {
        std::vector<int> forms;
        const FaceForms &f = faces[back ? 1 : 0];
        for (size_t l = 0; l < f.layering.layers.size(); ++l)
            forms.push_back(f.firstPage[l] + (f.layering.layers[l].perAddress ? std::max(address, 0) : 0));
        if (cuttingPage >= 0 && !back) forms.push_back(cuttingPage);
        return forms;
    }
};

FaceForms PlanFace(const CardDocument &doc, CardSide side, const CardRun &run, int addresses, int &pages)
{
    FaceForms f;
    f.side = side;
    f.layering = LayerCard(doc, side);
    if (run.addresses.size() <= 1) {
        // One address or none: the whole face is the same on every position.
        CardLayer whole{false, true, f.layering.used};
        f.layering.layers.assign(1, whole);
        f.layering.perAddress = false;
    }
    for (const CardLayer &layer : f.layering.layers) {
        f.firstPage.push_back(pages);
        pages += layer.perAddress ? addresses : 1;
    }
    return f;
}

FormPlan PlanForms(const CardDocument &doc, const CardRun &run)
{
    FormPlan plan;
    plan.addresses = std::max<int>(1, int(run.addresses.size()));
    plan.faces.push_back(PlanFace(doc, CardSide::Front, run, plan.addresses, plan.pages));
    if (PrintsBacks(run.turn) && doc.HasBack())
        plan.faces.push_back(PlanFace(doc, CardSide::Back, run, plan.addresses, plan.pages));
    if (run.cuttingLines) plan.cuttingPage = plan.pages++;
    return plan;
}

// One page of the plan: a face's layer (for one address when the layer changes with it), or
// the cutting lines.
struct FormPage {
    int face = -1; // -1: the cutting lines
    int layer = 0;
    int address = 0;
};

std::vector<FormPage> PlanPages(const FormPlan &plan)
{
    std::vector<FormPage> pages;
    for (size_t f = 0; f < plan.faces.size(); ++f) {
        const std::vector<CardLayer> &layers = plan.faces[f].layering.layers;
        for (size_t l = 0; l < layers.size(); ++l)
            for (int a = 0; a < (layers[l].perAddress ? plan.addresses : 1); ++a) pages.push_back({int(f), int(l), a});
    }
    if (plan.cuttingPage >= 0) pages.push_back(FormPage{});
    return pages;
}

// Draws the given pages of the plan in order, each of a card's size plus the margin, at the
// PDF's resolution.
bool DrawForms(const CardDocument &doc, const CardRun &run, const FormPlan &plan, const std::vector<FormPage> &pages,
               QSize card, const RenderContext &context, QIODevice &device)
{
    const int w = card.width();
    const int h = card.height();
    const StoredDeflate storing; // the assembly reads the pages back at once
    QPdfWriter writer(&device);
    writer.setResolution(kPdfDpi);
    writer.setTitle(SheetPdfTitle());
    writer.setCreator(QStringLiteral("Kartensetzer"));
    const QSizeF page(std::ceil(Points(w + 2 * kFormMargin)) + 1, std::ceil(Points(h + 2 * kFormMargin)) + 1);
    writer.setPageLayout(QPageLayout(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    RenderContext forPage = context;
    const std::optional<AddressFields> first =
        run.addresses.empty() ? std::nullopt : std::optional<AddressFields>(run.addresses[0]);
    std::optional<AddressFields> shown;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) writer.newPage();
        const FormPage &p = pages[i];
        if (p.face < 0) {
            DrawCuttingLines(painter, QRect(kFormMargin, kFormMargin, w, h), kPrintedCuttingLineTraces);
            continue;
        }
        const FaceForms &f = plan.faces[size_t(p.face)];
        const CardLayer &layer = f.layering.layers[size_t(p.layer)];
        forPage.side = f.side;
        if (layer.perAddress) shown = run.addresses[size_t(p.address)];
        const std::optional<AddressFields> &address = layer.perAddress ? shown : first;
        forPage.address = address ? &*address : nullptr;
        DrawCardLayer(doc, painter, layer, w, h, w - kFormMargin, h - kFormMargin, forPage.mapping.Scale(), forPage);
    }
    return painter.end();
}

// The first address of each part the addresses are shared out in, `parts` at most: each part
// begins with the first card of a sheet, so that no sheet shows cards of two parts.
std::vector<int> PartFirstAddresses(const CardDocument &doc, const CardRun &run, const FormPlan &plan, int parts)
{
    std::vector<int> first{0};
    const int64_t sheet = PositionsPerSheet(doc.EttType);
    const int64_t used = std::max(run.fields.Used, 0);
    const int64_t each = std::max(run.copiesEach, 1);
    if (parts <= 1 || sheet <= 0) return first;
    for (int k = 1; k < parts; ++k) {
        const int64_t target = int64_t(plan.addresses) * k / parts;
        // Sheets from the one showing the target address on, until one begins with an address.
        for (int64_t s = (used + target * each) / sheet, tries = 0; tries < 4096; ++s, ++tries) {
            const int64_t card = s * sheet - used;
            if (card < 0 || card % each != 0) continue;
            const int64_t address = card / each;
            if (address >= plan.addresses) break;
            if (address > first.back()) first.push_back(int(address));
            break;
        }
    }
    return first;
}

// How many threads draw the plan's pages side by side: only the pages of the layers that change
// with the address are shared out, and only when they draw no pictures (pictures go to the file
// as stand-ins that the first file's drawing keeps).
int DrawingThreads(const CardDocument &doc, const FormPlan &plan, int threads)
{
    constexpr int kAddressesPerThread = 64;
    if (threads <= 0) threads = int(std::thread::hardware_concurrency());
    threads = std::clamp(std::min(threads, plan.addresses / kAddressesPerThread), 1, 8);
    if (threads == 1) return 1;
    bool perAddress = false;
    for (const FaceForms &f : plan.faces)
        for (const CardLayer &layer : f.layering.layers) {
            if (!layer.perAddress) continue;
            perAddress = true;
            if (layer.background) return 1;
            for (int slot : layer.objects)
                if (HasPictureFile(doc.Face(f.side).Obj(slot).Kind)) return 1;
        }
    return perAddress ? threads : 1;
}

// Into how many files the addresses are shared out: small enough that the sheets of one are
// written while the next ones are drawn, and that the files held at a time stay small however
// long the run; a multiple of the threads, so that none of them draws the last part alone.
int DrawingParts(const FormPlan &plan, int threads, int addressesPerPart)
{
    if (threads <= 1) return 1;
    const int64_t each = std::max(addressesPerPart, 1);
    const int64_t parts = (int64_t(plan.addresses) + each - 1) / each;
    return int(std::min<int64_t>((parts + threads - 1) / threads * threads, plan.addresses));
}

// The part of the addresses a sheet's cards belong to (parts begin with a sheet).
int PartOfSheet(const CardDocument &doc, const CardRun &run, const std::vector<int> &firstAddresses, int sheet)
{
    const int64_t firstCard = std::max<int64_t>(int64_t(sheet) * PositionsPerSheet(doc.EttType), run.fields.Used);
    const int address = run.AddressIndexAt(int(std::min<int64_t>(firstCard, INT_MAX)));
    return std::max(0, int(std::upper_bound(firstAddresses.begin(), firstAddresses.end(), address) - firstAddresses.begin()) - 1);
}

// The sheets placing the forms of the parts' files, the first already read; the others are
// read by `readPart` as they are needed. False when the output could not be written.
bool AssembleSheets(const CardDocument &doc, const CardRun &run, const FormPlan &plan, PartDrawing &drawing,
                    const std::function<bool(int part, FormFile &file)> &readPart,
                    const std::vector<std::vector<FormPage>> &partPages, const std::vector<int> &firstAddresses,
                    const std::vector<int> &formOfPage, std::vector<bool> inlined, const PdfPictures &pictures,
                    const QPageLayout &paper, QIODevice &out)
{
    // A card drawn for one address is used on few positions: its drawing goes into the sheets'
    // content, compressed with its neighbours', rather than into a form of its own.
    PdfSheetAssembly assembly(out, drawing.Wait(0)->objects, &pictures);
    assembly.InlinePages(std::move(inlined));
    assembly.RestrokeOutlines(&drawing.Wait(0)->strokes);
    if (!assembly.Begin()) return false;
    const QSizeF sheet = paper.fullRectPoints().size();
    const RunCount count = CountRun(doc.EttType, run);
    const DeviceScale scale = PdfScale(paper, run);
    const SheetMirror mirror = MirrorOf(run.turn, scale.paperMm);
    const bool backs = plan.faces.size() > 1;
    const std::vector<RunPage> runPages = RunPages(count.sheets, run.turn);
    // A part's file goes after the last sheet that shows its cards (the first part's holds what
    // all cards show).
    std::vector<int> partOfPage;
    std::vector<size_t> lastUse(partPages.size(), 0);
    for (size_t i = 0; i < runPages.size(); ++i) {
        partOfPage.push_back(PartOfSheet(doc, run, firstAddresses, runPages[i].sheet));
        lastUse[size_t(partOfPage.back())] = i;
    }
    int added = 1;
    for (size_t i = 0; i < runPages.size(); ++i) {
        const RunPage &page = runPages[i];
        for (int done = 1; done < added; ++done)
            if (lastUse[size_t(done)] < i) drawing.Release(done);
        for (; added <= partOfPage[i]; ++added) {
            FormFile *file = drawing.Wait(added);
            if (!file || !readPart(added, *file) || !assembly.AddSource(file->objects, &file->strokes)) return false;
        }
        const std::vector<PlacedCard> fronts = LayOutSheet(doc.EttType, run.fields, page.sheet, scale);
        if (fronts.empty()) continue;
        std::vector<PdfSheetAssembly::Placement> cards;
        const std::vector<PlacedCard> placed = !page.back ? fronts
            : backs ? LayOutBackSheet(doc.EttType, run.fields, page.sheet, scale, mirror)
                    : std::vector<PlacedCard>();
        for (const PlacedCard &card : placed) {
            const QPoint corner = card.rect.topLeft() - QPoint(kFormMargin, kFormMargin);
            std::vector<int> forms = plan.FormsOfCard(run.AddressIndexAt(card.position.index), card.back);
            for (int &form : forms) form = formOfPage[size_t(form)];
            cards.push_back({QPointF(Points(corner.x()), Points(corner.y())), std::move(forms)});
        }
        if (!assembly.AddSheet(sheet, cards)) return false;
    }
    if (assembly.Sheets() == 0 && !assembly.AddSheet(sheet, {})) return false;
    return assembly.Finish();
}

// The plain way: every card drawn on the PDF writer's page where it belongs. Used when the card
// pages cannot be reused (their file is not as expected).
bool WriteRunDirectly(const CardDocument &doc, const CardRun &run, const QPageLayout &paper, const RenderContext &context,
                      QIODevice &out)
{
    QPdfWriter writer(&out);
    writer.setResolution(kPdfDpi);
    writer.setPageLayout(QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF()));
    writer.setTitle(SheetPdfTitle());
    writer.setCreator(QStringLiteral("Kartensetzer"));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    const bool drawn =
        DrawRunOnDevice(doc, painter, writer, run, PdfScale(paper, run), RenderEachCard(doc, run, context, PdfScale(paper, run)));
    return painter.end() && drawn;
}

} // namespace

QString SheetPdfTitle() { return QStringLiteral("Kartensetzer Visitenkarte"); }

bool WriteRunPdf(const CardDocument &doc, const CardRun &run, const QPageLayout &paper,
                 const RenderContext &baseContext, QIODevice &out, int threads, int addressesPerPart)
{
    // Uncalibrated, each picture into the file once however many cards show it; the cards'
    // pages get stand-ins that the assembly replaces by the pictures.
    DevicePictures pictures;
    PdfPictures standIns(doc, DefaultProgPath());
    pictures.SetStandIns(&standIns);
    RenderContext context = baseContext;
    context.mapping = DeviceMapping(PdfScale(paper, run));
    context.devicePictures = &pictures;
    // Drawn directly, pictures go to the writer as they are, outlines as the renderer draws them.
    auto direct = [&] {
        DevicePictures plain;
        RenderContext plainContext = context;
        plainContext.devicePictures = &plain;
        plainContext.outlineStrokes = nullptr;
        return WriteRunDirectly(doc, run, paper, plainContext, out);
    };
    const QSize card(LengthPixels(doc.EttType.Br, kDefaultMmPerInch, kPdfDpi),
                     LengthPixels(doc.EttType.Ho, kDefaultMmPerInch, kPdfDpi));
    if (card.width() < 1 || card.height() < 1 || card.width() > kMaxSheetCoordinate / 2
        || card.height() > kMaxSheetCoordinate / 2)
        return direct();

    const FormPlan plan = PlanForms(doc, run);
    const std::vector<FormPage> pages = PlanPages(plan);
    // The pages shared out among the files drawn side by side: each takes a run of addresses,
    // the first also every page that is the same for all addresses.
    threads = DrawingThreads(doc, plan, threads);
    const std::vector<int> firstAddresses = PartFirstAddresses(doc, run, plan, DrawingParts(plan, threads, addressesPerPart));
    const int parts = int(firstAddresses.size());
    auto partPages = std::vector<std::vector<FormPage>>(size_t(parts));
    std::vector<std::pair<int, int>> placeOfPage; // plan page -> part, index in the part
    std::vector<bool> perAddressPage;
    for (const FormPage &p : pages) {
        const bool shared = p.face >= 0 && plan.faces[size_t(p.face)].layering.layers[size_t(p.layer)].perAddress;
        const int part = shared ? int(std::upper_bound(firstAddresses.begin(), firstAddresses.end(), p.address)
                                      - firstAddresses.begin()) - 1
                                : 0;
        placeOfPage.emplace_back(part, int(partPages[size_t(part)].size()));
        partPages[size_t(part)].push_back(p);
        perAddressPage.push_back(shared);
    }
    std::vector<int> formOfPage;
    std::vector<bool> inlined;
    std::vector<int> firstPageOfPart{0};
    for (const std::vector<FormPage> &part : partPages) firstPageOfPart.push_back(firstPageOfPart.back() + int(part.size()));
    inlined.assign(size_t(firstPageOfPart.back()), false);
    for (size_t p = 0; p < placeOfPage.size(); ++p) {
        formOfPage.push_back(firstPageOfPart[size_t(placeOfPage[p].first)] + placeOfPage[p].second);
        inlined[size_t(formOfPage.back())] = perAddressPage[p];
    }
    // Each part in a writer of its own; the parts after the first draw only texts, so they need
    // no pictures. Outlined texts are written once, marked, and outlined by the assembly.
    auto drawPart = [&](int part, FormFile &file, bool marked) {
        DevicePictures partPictures;
        RenderContext partContext = context;
        if (part > 0) partContext.devicePictures = &partPictures;
        partContext.outlineStrokes = marked ? &file.strokes : nullptr;
        return DrawForms(doc, run, plan, partPages[size_t(part)], card, partContext, *file.device);
    };
    // While the workers draw, this thread writes the sheets of the parts done. A part whose
    // marked outlines the assembly could not all restroke would miss them: it is drawn anew the
    // plain way. The drawing thread checks its part and lets go of it until its sheets are due.
    PartDrawing drawing(parts, parts > 1 ? threads : 0, [&](int part, FormFile &file) {
        const size_t count = partPages[size_t(part)].size();
        file.Open(count);
        if (!drawPart(part, file, true)) return false;
        // Without outlines there is nothing to check: the part is read when its sheets are due.
        file.checked = file.strokes.Outlines() == 0 || (file.Read(count) && file.strokes.Check({&file.objects}));
        if (!file.checked) {
            file.DrawAnew(count);
            if (!drawPart(part, file, false)) return false;
            file.checked = file.Read(count) && file.strokes.Check({&file.objects});
        }
        file.Unread();
        return true;
    });
    auto readPart = [&](int part, FormFile &file) { return file.checked && file.Read(partPages[size_t(part)].size()); };
    FormFile *first = drawing.Wait(0);
    if (!first) return false;
    if (!readPart(0, *first)) {
        drawing.Stop();
        return direct();
    }
    return AssembleSheets(doc, run, plan, drawing, readPart, partPages, firstAddresses, formOfPage, inlined, standIns,
                          paper, out);
}

bool SaveRunPdf(const CardDocument &doc, const CardRun &run, const QPageLayout &paper, const RenderContext &context,
                const QString &fileName, QString *error)
{
    const bool written = !QFileInfo(fileName).isDir() && WriteWholeFileFrom(fileName, [&](QIODevice &file) {
        return WriteRunPdf(doc, run, paper, context, file);
    });
    if (!written && error) *error = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden.").arg(fileName);
    return written;
}
