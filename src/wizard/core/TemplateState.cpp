// The wizard's state and the generation of a gallery.
#include "wizard/core/TemplateState.h"

#include "base/ProgramPaths.h"

#include <algorithm>

const TplGrid *TemplateState::SelectedLayout() const
{
    // TplSel counts only against the layouts present, with TplCount held to the array size.
    const int32_t count = std::clamp<int32_t>(TplCount, 0, kMaxTemplates);
    return TplSel >= 0 && TplSel < count ? &TplLayout[size_t(TplSel)] : nullptr;
}

const TplElement *TemplateState::ElementAt(int32_t number) const
{
    const int32_t count = std::clamp<int32_t>(ElemCount, 0, kMaxTemplateElements);
    // Slot 0 of TplElem is not used, so number 0 (an empty cell) gives null.
    return number >= 1 && number <= count ? &TplElem[size_t(number)] : nullptr;
}

void TemplateState::ReleasePictures()
{
    // All slots are released, including slot 0 and the slots past ElemCount.
    for (TplElement &element : TplElem) ReleaseElementPicture(element);
    ReleaseBackground();
}

void TemplateState::ReleaseBackground()
{
    deldib(&TplBkDib);
    TplBkPresent = false;
}

GenerateResult GenerateTemplates(TemplateState &state, const WizardChoices &choices, const BackgroundChoice &background,
                                 const QString &progPath, RandomSource &random, int64_t *possibleOut)
{
    // Only image elements hold pictures; they are freed before the table is overwritten.
    for (TplElement &element : state.TplElem)
        if (element.ElemKind == ElemImage) ReleaseElementPicture(element);
    state.ElemCount = 0;

    std::vector<TplElement> elements = LoadElements(choices, progPath);
    for (TplElement &element : elements) {
        // Elements past the sixth are released and skipped, so they leave no open picture behind.
        if (state.ElemCount >= kMaxTemplateElements) { // the table has six rows; never more
            ReleaseElementPicture(element);
            continue;
        }
        // The pre-increment fills slots from 1, which matches ElementAt.
        state.TplElem[size_t(++state.ElemCount)] = element;
    }
    // In this case the background and possibleOut are left as they were.
    if (state.ElemCount < 1) {
        // The old layouts name elements that are gone: the gallery is emptied.
        state.TplCount = 0;
        return GenerateResult::NoElements;
    }

    const int64_t possible = PossibleLayouts(state.ElemCount);
    const std::vector<TplGrid> layouts = DrawLayouts(state.ElemCount, TemplateCountFor(possible), random);
    // Only the first TplCount entries are replaced; older entries after them stay but are not
    // read.
    std::copy(layouts.begin(), layouts.end(), state.TplLayout.begin());
    state.TplCount = int32_t(layouts.size());
    if (possibleOut) *possibleOut = possible;

    // The old background is freed even when none is asked for, so an unticked field leaves no
    // background and keeps the old TplBkFile.
    state.ReleaseBackground();
    if (background.use) {
        const QByteArray file = ResolveProgFile(background.file, progPath).toUtf8();
        // The background is present only with a non-empty name, a successful open, and both Bits
        // and Info set; otherwise the record is deleted.
        state.TplBkPresent = !background.file.isEmpty() && OpenDib(&state.TplBkDib, file.constData(), 0, nullptr)
                             && state.TplBkDib.Bits && state.TplBkDib.Info;
        if (!state.TplBkPresent) deldib(&state.TplBkDib);
        state.TplBkFile = background.file;
    }
    return GenerateResult::Generated;
}
