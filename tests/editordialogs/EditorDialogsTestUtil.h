// Shared by the editor dialog tests: a program folder with pictures, waiting for the file list
// and the preview, and comparing window grabs.
#pragma once

#include "editor/dialogs/TBMPOpenForm.h"

#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A guard against hangs only; nothing here measures speed.
inline constexpr int kPatience = 60000;

// A picture whose every pixel differs from its neighbours', so a shifted or cut-off copy
// cannot pass for the right one.
inline QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    return image;
}

// A program folder holding:
//   muster.png 300x180, kaputt.png (no picture), .versteckt.png (hidden), liesmich.txt,
//   klein.bmp 20x10, bilder/hoch.png 90x160
// and a chooser on it.
class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bilder")));
        ASSERT_TRUE(Pattern(300, 180).save(ProgFile("muster.png")));
        ASSERT_TRUE(Pattern(90, 160).save(ProgFile("bilder/hoch.png")));
        ASSERT_TRUE(Pattern(40, 30).save(ProgFile(".versteckt.png")));
        ASSERT_TRUE(Pattern(20, 10).save(ProgFile("klein.bmp")));
        WriteFile("kaputt.png", "Dies ist kein Bild, nur ein Name, der so aussieht.");
        WriteFile("liesmich.txt", "Text");
        form = std::make_unique<TBMPOpenForm>(ProgPath());
    }

    QString ProgPath() const { return dir.path() + QLatin1Char('/'); }
    QString ProgFile(const char *name) const { return ProgPath() + QLatin1String(name); }

    void WriteFile(const char *name, const QByteArray &bytes)
    {
        QFile file(ProgFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QFileSystemModel *Model() const { return qobject_cast<QFileSystemModel *>(form->FileList->model()); }

    // The list's entry of this name, once the folder is read; invalid when it never shows.
    QModelIndex Entry(const QString &name, int patience = kPatience) const
    {
        QModelIndex found;
        QTest::qWaitFor(
            [&] {
                const QModelIndex root = form->FileList->rootIndex();
                for (int row = 0; row < Model()->rowCount(root); ++row) {
                    const QModelIndex index = Model()->index(row, 0, root);
                    if (Model()->fileName(index) == name) found = index;
                }
                return found.isValid();
            },
            patience);
        return found;
    }

    // Selects an entry as a click would.
    void Select(const QString &name)
    {
        const QModelIndex index = Entry(name);
        ASSERT_TRUE(index.isValid()) << qPrintable(name);
        form->FileList->setCurrentIndex(index);
    }

    void WaitForPreview() { ASSERT_TRUE(QTest::qWaitFor([&] { return !form->PreviewLoading(); }, kPatience)); }

    QTemporaryDir dir;
    std::unique_ptr<TBMPOpenForm> form;
};
