// What the template wizard keeps between generations: the elements, the layouts of the
// gallery, the selection and the wizard's background picture. Nothing of it is stored in a file.
#pragma once

#include "Pictora.h"
#include "wizard/core/TemplateElements.h"
#include "wizard/core/TemplateLayouts.h"

#include <QString>

#include <array>
#include <cstdint>

class TemplateState {
public:
    TemplateState() = default;
    ~TemplateState() { ReleasePictures(); }
    TemplateState(const TemplateState &) = delete;
    TemplateState &operator=(const TemplateState &) = delete;

    int32_t ElemCount = 0;                                   // elements of the last generation
    std::array<TplElement, kMaxTemplateElements + 1> TplElem; // TplElem[1..ElemCount]
    int32_t TplCount = 0;                                    // layouts in the gallery
    std::array<TplGrid, kMaxTemplates> TplLayout{};
    int32_t TplSel = 0;                                      // selected layout, 0 = first
    bool TplBkPresent = false;
    DibRecord TplBkDib{};
    QString TplBkFile;                                       // as typed in the background field

    // The layout TplSel names; null when it names none of the TplCount layouts.
    const TplGrid *SelectedLayout() const;
    // The element a grid cell holds; null for an empty cell or a number beyond ElemCount.
    const TplElement *ElementAt(int32_t number) const;
    // Frees the pictures of the image elements and the background picture.
    void ReleasePictures();
    void ReleaseBackground();
};

// The background of the generation: the wizard's "Hintergrundbild" tick and file field.
struct BackgroundChoice {
    bool use = true;
    QString file = QStringLiteral("sky.jpg");
};

enum class GenerateResult { Generated, NoElements };

// "Vorlagen berechnen": frees the previous elements' pictures, builds the elements of choices
// (an image whose file gives no picture is left out), draws min(M, 100) distinct layouts out of
// the M possible ones and loads the background picture. With no element the gallery is
// emptied (TplCount 0) and the background stays as it was. TplSel is never changed.
// possibleOut receives M (untouched with no element).
GenerateResult GenerateTemplates(TemplateState &state, const WizardChoices &choices, const BackgroundChoice &background,
                                 const QString &progPath, RandomSource &random, int64_t *possibleOut = nullptr);
