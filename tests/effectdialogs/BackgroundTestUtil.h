// Shared by the background dialog tests: a program folder with pictures, the card's own picture, scripted dialog steps.
#pragma once

#include "ScriptedModal.h"

#include "Pictora.h"
#include "render/core/Background.h"
#include "picture/DibView.h"
#include "editor/dialogs/TBMPOpenForm.h"
#include "editor/dialogs/Tbkgndform.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A picture whose every pixel differs from its neighbours', so a shifted or cut-off copy
// cannot pass for the right one.
inline QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    return image;
}

// A picture the test owns, as the document owns its background: freed when the test ends.
struct OwnedPicture {
    DibRecord rec{};
    OwnedPicture() = default;
    OwnedPicture(const OwnedPicture &) = delete;
    OwnedPicture &operator=(const OwnedPicture &) = delete;
    ~OwnedPicture() { deldib(&rec); }
};

inline QSize PictureSize(const DibRecord &rec)
{
    int width = 0;
    int height = 0;
    if (!rec.Bits || !DibHeaderSize(rec, width, height)) return QSize();
    return QSize(width, height);
}

// A program folder holding:
//   wiese.png 120x80, turm.png 40x90, karte.png 60x60 (the card's background),
//   kaputt.png (no picture)
// and a background dialog on it.
class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Pattern(120, 80).save(ProgFile("wiese.png")));
        ASSERT_TRUE(Pattern(40, 90).save(ProgFile("turm.png")));
        ASSERT_TRUE(Pattern(60, 60).mirrored().save(ProgFile("karte.png")));
        QFile broken(ProgFile("kaputt.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("Kein Bild, nur ein Name, der so aussieht.");
        broken.close();
        form = std::make_unique<Tbkgndform>(ProgPath());
        Load("karte.png", card.rec);
    }

    QString ProgPath() const { return dir.path() + QLatin1Char('/'); }
    QString ProgFile(const char *name) const { return ProgPath() + QLatin1String(name); }

    void Load(const char *name, DibRecord &rec)
    {
        const QByteArray path = ProgFile(name).toUtf8();
        ASSERT_TRUE(OpenDib(&rec, path.constData(), 0, nullptr) && rec.Bits) << name;
    }

    // The chooser answers "Öffnen" with this file name, or is cancelled for an empty one.
    static void ChooserAnswers(ScriptedModal &modal, const QString &name)
    {
        modal.form(QStringLiteral("TBMPOpenForm"), [name](QDialog *d) {
            auto *chooser = static_cast<TBMPOpenForm *>(d);
            if (name.isEmpty()) {
                chooser->AbbrechenBtn->click();
            } else {
                chooser->FileNameEdit->setText(name);
                chooser->OeffnenBtn->click();
            }
            return d->result();
        });
    }

    static void ExpectNotLoadedMessage(ScriptedModal &modal, const QString &name)
    {
        modal.message(QStringLiteral("Konnte Bild (") + name + QStringLiteral(") nicht Laden."),
                      QStringLiteral("Kartensetzer"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
    }

    QTemporaryDir dir;
    OwnedPicture card; // the card's current background picture, owned by the "document"
    std::unique_ptr<Tbkgndform> form;
};
