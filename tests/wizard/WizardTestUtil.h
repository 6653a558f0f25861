// Shared by the wizard tests: scripted random numbers, pictures in memory and on disk, and
// grids written row by row as they look on the card.
#pragma once

#include "address/core/Placeholders.h"
#include "picture/ImageFiles.h"
#include "wizard/core/TemplateLayouts.h"

#include <QImage>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// Hands out the draws of a script in order. A script that runs dry fails the test and goes on
// with fixed-seed numbers, so the code under test cannot loop for ever.
class ScriptedRandom final : public RandomSource {
public:
    // thenSeeded: once the script is used up, draws come from a seeded generator (only the
    // first layouts are scripted); otherwise running dry fails the test.
    explicit ScriptedRandom(std::vector<int> draws, bool thenSeeded = false)
        : draws_(std::move(draws)), thenSeeded_(thenSeeded)
    {
    }
    int Random(int n) override
    {
        EXPECT_EQ(n, 3) << "the layouts draw columns and rows of three";
        if (next_ < draws_.size()) return draws_[next_++];
        if (!exhausted_ && !thenSeeded_) ADD_FAILURE() << "the script of " << draws_.size() << " draws ran dry";
        exhausted_ = true;
        return int(fallback_.bounded(n));
    }
    size_t used() const { return next_; }

private:
    std::vector<int> draws_;
    bool thenSeeded_;
    size_t next_ = 0;
    bool exhausted_ = false;
    QRandomGenerator fallback_{12345};
};

// A grid written as the card shows it: rows top to bottom, each left, centre, right.
inline TplGrid GridFromRows(const std::array<std::array<int32_t, 3>, 3> &rows)
{
    TplGrid grid{};
    for (size_t row = 0; row < 3; ++row)
        for (size_t column = 0; column < 3; ++column) grid[column][row] = rows[row][column];
    return grid;
}

// A picture whose left half is one colour and right half another, as an image.
inline QImage TwoColourImage(int width, int height, QRgb left, QRgb right)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? left : right);
    return image;
}

// Writes image as a picture file in the format its extension names.
inline bool WritePicture(const QImage &image, const QString &fileName)
{
    return SaveImageFile(image, fileName, SaveFormatForFile(fileName));
}

// A picture record made from an image; the caller releases it with deldib.
inline DibRecord DibOf(const QImage &image)
{
    DibRecord dib{};
    EXPECT_TRUE(ImageToDib(image, dib));
    return dib;
}

// An address with the named fields set (names as in AdrFieldNames).
inline AddressFields AddressWith(std::initializer_list<std::pair<const char *, const char *>> values)
{
    AddressFields fields;
    for (const auto &[name, value] : values) {
        const auto it = std::find(AdrFieldNames.begin(), AdrFieldNames.end(), QString::fromUtf8(name));
        EXPECT_NE(it, AdrFieldNames.end()) << name;
        if (it != AdrFieldNames.end()) fields.values[size_t(it - AdrFieldNames.begin())] = QString::fromUtf8(value);
    }
    return fields;
}
