// The element table of the wizard: which ticks give which placeholder texts, the address
// block in its private and business forms, and the image element's file.
#include "WizardTestUtil.h"

#include "wizard/core/TemplateElements.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

WizardChoices NothingTicked()
{
    // Clears the four ticks and the image choice. Every other choice keeps the initial value
    // WizardChoices gives it.
    WizardChoices c;
    c.titel = c.beruf = c.anschrift = c.tel = false;
    c.image = TemplateImage::None;
    return c;
}

std::vector<QString> Texts(const std::vector<TplElement> &elements)
{
    std::vector<QString> texts;
    for (const TplElement &e : elements) texts.push_back(e.ElemText);
    return texts;
}

// tick sets choices on top of NothingTicked; texts and kinds are what ElementTable must return, in
// that order.
struct TableCase {
    const char *what;
    void (*tick)(WizardChoices &);
    std::vector<QString> texts;
    std::vector<int32_t> kinds;
};

TEST(ElementTable, EachRowAddsItsElementInTableOrder)
{
    // Name and profession share one element joined by \r, as do company and slogan and the two
    // free lines; a single ticked part stands alone. Ticking beruf, email, firma and free1 gives
    // four elements in table order, with the e-mail pair as its own block.
    const TableCase cases[] = {
        {"only Beruf", [](WizardChoices &c) { c.beruf = true; }, {QStringLiteral("[Beruf]")}, {1}},
        {"only the name", [](WizardChoices &c) { c.titel = true; }, {QStringLiteral("[Titel] [Vorname] [Name]")}, {1}},
        {"name and profession",
         [](WizardChoices &c) { c.titel = c.beruf = true; },
         {QStringLiteral("[Titel] [Vorname] [Name]\r[Beruf]")},
         {1}},
        {"company and slogan",
         [](WizardChoices &c) { c.firma = c.slogan = true; },
         {QStringLiteral("[Firma]\r[Firmenslogan]")},
         {1}},
        {"only the slogan", [](WizardChoices &c) { c.slogan = true; }, {QStringLiteral("[Firmenslogan]")}, {1}},
        {"both free lines",
         [](WizardChoices &c) { c.free1 = c.free2 = true; },
         {QStringLiteral("Freier Text Zeile 1\rFreier Text Zeile 2")},
         {0}},
        {"second free line", [](WizardChoices &c) { c.free2 = true; }, {QStringLiteral("Freier Text Zeile 2")}, {0}},
        {"every block, in table order",
         [](WizardChoices &c) { c.beruf = c.email = c.firma = c.free1 = true; },
         {QStringLiteral("[Beruf]"), QStringLiteral("<E-Mail privat> [E-Mail privat]\r<Homepage privat> [Homepage privat]"),
          QStringLiteral("[Firma]"), QStringLiteral("Freier Text Zeile 1")},
         {1, 0, 1, 0}},
        {"nothing", [](WizardChoices &) {}, {}, {}},
    };
    for (const TableCase &c : cases) {
        SCOPED_TRACE(c.what);
        WizardChoices choices = NothingTicked();
        c.tick(choices);
        const std::vector<TplElement> elements = ElementTable(choices, QStringLiteral("/prog/"));
        EXPECT_EQ(Texts(elements), c.texts);
        std::vector<int32_t> kinds;
        for (const TplElement &e : elements) kinds.push_back(e.ElemKind);
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST(ElementTable, AddressBlockJoinsTheTickedPartsWithoutALeadingBreak)
{
    struct Case {
        bool anschrift, tel, email, business;
        const char *text;
    };
    // The ticked parts are joined by \r with none before the first, so a block without anschrift
    // starts straight at the telephone line. business swaps every field for its geschäftlich form.
    // Nothing ticked gives an empty string.
    const Case cases[] = {
        {false, true, false, false, "<Telefon privat 1> [Telefon privat 1]\r<Fax privat> [Fax privat]"},
        {true, false, false, false, "[Straße]\r[Postleitzahl] [Ort]"},
        {true, true, true, false,
         "[Straße]\r[Postleitzahl] [Ort]\r<Telefon privat 1> [Telefon privat 1]\r<Fax privat> [Fax privat]\r"
         "<E-Mail privat> [E-Mail privat]\r<Homepage privat> [Homepage privat]"},
        {false, false, true, true, "<E-Mail geschäftlich> [E-Mail geschäftlich]\r<Homepage geschäftlich> [Homepage geschäftlich]"},
        {true, true, false, true,
         "[Straße geschäftlich]\r[Postleitzahl geschäftlich] [Ort geschäftlich]\r"
         "<Telefon geschäftlich 1> [Telefon geschäftlich 1]\r<Fax geschäftlich> [Fax geschäftlich]"},
        {false, true, true, true,
         "<Telefon geschäftlich 1> [Telefon geschäftlich 1]\r<Fax geschäftlich> [Fax geschäftlich]\r"
         "<E-Mail geschäftlich> [E-Mail geschäftlich]\r<Homepage geschäftlich> [Homepage geschäftlich]"},
        {false, false, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AddressBlockText(c.anschrift, c.tel, c.email, c.business), QString::fromUtf8(c.text));
    }
    // With tel alone, the table holds exactly the private telephone block as its only element.
    WizardChoices telOnly = NothingTicked();
    telOnly.tel = true;
    EXPECT_EQ(Texts(ElementTable(telOnly, QString())),
              std::vector<QString>{QStringLiteral("<Telefon privat 1> [Telefon privat 1]\r<Fax privat> [Fax privat]")});
}

TEST(ElementTable, ImageElementNamesTheLogoOrTheGraphicWithTheProgramFolder)
{
    struct Case {
        TemplateImage image;
        const char *logo;
        const char *graphic;
        const char *expected; // null: no image element
    };
    // A relative logo or graphic name is joined to the program folder, while a name starting with
    // / stays as it is. An empty logo name still makes an image element, with empty text. None
    // adds no image element, which leaves only Beruf.
    const Case cases[] = {
        {TemplateImage::Logo, "firma.png", "logo.jpg", "/prog/firma.png"},
        {TemplateImage::Graphic, "firma.png", "logo.jpg", "/prog/logo.jpg"},
        {TemplateImage::Graphic, "", "/bilder/x.bmp", "/bilder/x.bmp"},
        {TemplateImage::Logo, "", "logo.jpg", ""},
        {TemplateImage::None, "firma.png", "logo.jpg", nullptr},
    };
    for (const Case &c : cases) {
        WizardChoices choices = NothingTicked();
        choices.beruf = true;
        choices.image = c.image;
        choices.logoFile = QString::fromUtf8(c.logo);
        choices.graphicFile = QString::fromUtf8(c.graphic);
        const std::vector<TplElement> elements = ElementTable(choices, QStringLiteral("/prog/"));
        if (!c.expected) {
            EXPECT_EQ(elements.size(), 1u);
            continue;
        }
        // Beruf comes first in the table, so the image is the second element.
        ASSERT_EQ(elements.size(), 2u);
        EXPECT_EQ(elements[1].ElemKind, ElemImage);
        EXPECT_EQ(elements[1].ElemText, QString::fromUtf8(c.expected));
    }
}

TEST(ElementTable, ImageWithoutPictureIsLeftOutSilently)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prog = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(WritePicture(TwoColourImage(30, 20, qRgb(255, 0, 0), qRgb(0, 0, 255)), prog + "mark.bmp"));
    QFile broken(prog + "broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
    broken.close();

    struct Case {
        const char *file;
        bool kept;
    };
    // The cases cover a readable picture and three ways to fail: a file that is not there, bytes
    // that are no picture behind a .png name, and an empty name. Each failure drops only the image
    // element, and Beruf stays.
    for (const Case &c : {Case{"mark.bmp", true}, Case{"missing.jpg", false}, Case{"broken.png", false}, Case{"", false}}) {
        SCOPED_TRACE(c.file);
        WizardChoices choices = NothingTicked();
        choices.beruf = true;
        choices.image = TemplateImage::Graphic;
        choices.graphicFile = QString::fromUtf8(c.file);
        std::vector<TplElement> elements = LoadElements(choices, prog);
        ASSERT_EQ(elements.size(), c.kept ? 2u : 1u);
        if (!c.kept) continue;
        // The loaded picture must be the 30 × 20 file written above. biHeight is compared by
        // magnitude, since a DIB may store its rows top-down with a negative height.
        const auto *info = static_cast<const PictoraInfoHeader *>(elements[1].ElemDib.Info);
        ASSERT_NE(elements[1].ElemDib.Bits, nullptr);
        EXPECT_EQ(info->biWidth, 30);
        EXPECT_EQ(std::abs(info->biHeight), 20);
        // Releases the loaded pictures before the next case.
        for (TplElement &e : elements) ReleaseElementPicture(e);
    }
}

} // namespace
