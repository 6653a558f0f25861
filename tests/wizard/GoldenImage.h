// Comparing a drawing with a stored golden image: exact outside the text areas, where the
// font rasteriser decides, and within a tolerance inside them. KS_UPDATE_GOLDEN=1 rewrites
// the stored image instead (look at it before committing it).
#pragma once

#include "TestPaths.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

inline QString GoldenFile(const char *name) { return SourceDir() + QStringLiteral("/tests/wizard/golden/") + QLatin1String(name); }

inline bool IsInk(QRgb c) { return qGray(c) < 128; }

inline int InkCount(const QImage &image, const QRect &area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ink += IsInk(image.pixel(x, y));
    return ink;
}

// Compares image with the golden file: every pixel outside textAreas exactly; inside each text
// area the amount of ink within 15 % and the pixels that differ at most a third of the ink.
inline void ExpectMatchesGolden(const QImage &drawn, const char *name, const std::vector<QRect> &textAreas)
{
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("KS_UPDATE_GOLDEN")) {
        ASSERT_TRUE(image.save(GoldenFile(name)));
        GTEST_SKIP() << "golden image written: " << GoldenFile(name).toStdString();
    }
    const QImage golden = QImage(GoldenFile(name)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(golden.isNull()) << "no golden image " << GoldenFile(name).toStdString();
    ASSERT_EQ(golden.size(), image.size());
    auto inText = [&](int x, int y) {
        for (const QRect &r : textAreas)
            if (r.contains(x, y)) return true;
        return false;
    };
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!inText(x, y) && image.pixel(x, y) != golden.pixel(x, y) && outside++ == 0)
                ADD_FAILURE() << "first difference outside the texts at " << x << "," << y << ": " << std::hex
                              << image.pixel(x, y) << " instead of " << golden.pixel(x, y);
    EXPECT_EQ(outside, 0);
    for (const QRect &r : textAreas) {
        const QRect area = r.intersected(image.rect());
        const int want = InkCount(golden, area);
        const int got = InkCount(image, area);
        EXPECT_NEAR(got, want, want * 0.15 + 4) << "ink in text area " << r.x() << "," << r.y();
        int differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) differing += IsInk(image.pixel(x, y)) != IsInk(golden.pixel(x, y));
        EXPECT_LE(differing, want / 3 + 4) << "text area " << r.x() << "," << r.y();
    }
}
