// The template wizard: "Vorlagen berechnen" with all five elements and the background, one
// repaint of a full visible gallery page at 1280 x 1024, and building the chosen template.
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "picture/ImageFiles.h"
#include "wizard/core/FontFit.h"
#include "wizard/core/Gallery.h"
#include "wizard/core/RenderTemplate.h"
#include "wizard/core/TemplateState.h"

#include "BenchCards.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A program folder with pictures of the default pictures' sizes: a 400 x 400 logo and a
// 1200 x 750 sky, both JPEG.
class PictureFolder {
public:
    PictureFolder()
    {
        QImage logo(400, 400, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QPainter(&logo).fillRect(40, 40, 320, 320, QColor(0x1d, 0x4e, 0x89));
        QImage sky(1200, 750, QImage::Format_RGB32);
        QLinearGradient air(0, 0, 0, 750);
        air.setColorAt(0, QColor(0x8c, 0xbd, 0xea));
        air.setColorAt(1, QColor(0xee, 0xf6, 0xfd));
        QPainter(&sky).fillRect(sky.rect(), air);
        if (!dir_.isValid() || !SaveImageFile(logo, Path() + "logo.jpg", SaveFormatForFile("logo.jpg"))
            || !SaveImageFile(sky, Path() + "sky.jpg", SaveFormatForFile("sky.jpg"))) {
            std::fprintf(stderr, "cannot write the bench pictures\n");
            std::exit(1);
        }
    }
    QString Path() const { return dir_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
};

const PictureFolder &Folder()
{
    static const PictureFolder folder;
    return folder;
}

WizardChoices AllFive()
{
    WizardChoices c;
    c.firma = c.slogan = c.email = c.free1 = c.free2 = true;
    c.image = TemplateImage::Graphic;
    c.graphicFile = QStringLiteral("logo.jpg");
    return c;
}

AddressFields SomeAddress()
{
    AddressFields fields;
    const char *values[] = {"Dr.", "Erika", "Mustermann", "Lindenstraße 5", "", "12345", "Musterstadt", "0123 456789"};
    for (size_t i = 0; i < std::size(values); ++i) fields.values[i] = QString::fromUtf8(values[i]);
    return fields;
}

void Generate(TemplateState &state)
{
    GlobalRandomSource random;
    if (GenerateTemplates(state, AllFive(), BackgroundChoice{true, QStringLiteral("sky.jpg")}, Folder().Path(), random)
        != GenerateResult::Generated) {
        std::fprintf(stderr, "no templates\n");
        std::exit(1);
    }
}

void BM_ComputeTemplates(benchmark::State &bench)
{
    TemplateState state;
    for (auto _ : bench) Generate(state);
    bench.counters["layouts"] = state.TplCount;
}

// One repaint of the gallery as a 1280 x 1024 window shows it from the top. Cold: the first
// paint after a generation, every font size searched; warm: a repaint with the sizes known.
void GalleryRepaint(benchmark::State &bench, bool warm)
{
    TemplateState state;
    Generate(state);
    const AddressFields address = SomeAddress();
    FontFitCache sizes;
    GalleryScene scene;
    scene.geometry = GalleryLayout(90, 55, 1280, state.TplCount);
    scene.brMm = 90;
    scene.hoMm = 55;
    scene.address = &address;
    scene.fontSizes = &sizes;
    const QRect visible(0, 0, 1280, 1024);
    QImage page(visible.size(), QImage::Format_RGB32);
    int painted = 0;
    if (warm) {
        QPainter painter(&page);
        PaintGallery(painter, state, scene, visible);
    }
    for (auto _ : bench) {
        if (!warm) sizes.clear();
        page.fill(Qt::lightGray);
        QPainter painter(&page);
        painted = PaintGallery(painter, state, scene, visible);
    }
    bench.counters["thumbnails"] = painted;
}

void BM_GalleryRepaintFirst(benchmark::State &bench) { GalleryRepaint(bench, false); }
void BM_GalleryRepaintAgain(benchmark::State &bench) { GalleryRepaint(bench, true); }

// "Vorlage übernehmen": clearing the card and building the selected layout of five elements,
// the logo and the background loaded from their files.
void BM_RenderTemplate(benchmark::State &bench)
{
    TemplateState state;
    Generate(state);
    state.TplSel = 0;
    const AddressFields address = SomeAddress();
    CardDocument doc;
    TemplateTarget target;
    target.progPath = Folder().Path();
    target.address = &address;
    for (auto _ : bench) {
        doc.clearall();
        RenderTemplate(doc, state, target);
    }
    bench.counters["objects"] = doc.FreeSlot() - 1;
}

} // namespace

BENCHMARK(BM_ComputeTemplates)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_GalleryRepaintFirst)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_GalleryRepaintAgain)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_RenderTemplate)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
