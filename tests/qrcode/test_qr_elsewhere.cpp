// QR codes beyond the editor: the template wizard's "QR-Code" element becomes a square code of
// the address vCard, and kartensetzer-batch renders a card's code for the address it is asked for.
#include "QrTestUtil.h"

#include "address/core/AddressFile.h"
#include "document/core/BinaryIO.h"
#include "document/core/CardFile.h"
#include "print/core/CardImage.h"
#include "render/core/CardRenderer.h"
#include "wizard/core/RenderTemplate.h"
#include "wizard/core/TemplateState.h"

#include <QImage>
#include <QRandomGenerator>

namespace {

// Draws of a generator with a fixed seed, so that every run places the elements alike.
class SeededRandom final : public RandomSource {
public:
    // Returns a draw in the range 0 to n−1, as QRandomGenerator::bounded gives for a positive n,
    // so the same seed gives the same sequence of layout choices on every run.
    int Random(int n) override { return int(generator_.bounded(n)); }

private:
    QRandomGenerator generator_{2026};
};

// The vCard expected for Eva: CRLF between lines but none after END:VCARD, N as family name then
// given name, and the profession as TITLE. Both the wizard and batch tests compare against it,
// though they build Eva's fields in different ways.
const QString kEvaVCard = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ärmel;Eva;;;\r\nFN:Eva Ärmel\r\n"
                                         "TITLE:Ingenieurin\r\nEND:VCARD");

TEST(QrWizard, TheQrCodeElementBecomesASquareCodeOfTheAddressVCard)
{
    WizardChoices choices;
    choices.titel = true;
    choices.beruf = true;
    choices.anschrift = false;
    choices.tel = false;
    choices.image = TemplateImage::None;
    choices.qrCode = true;
    // Title and profession on, address and phone off, no image and the code on: the table must
    // hold exactly two elements, and the second is the code carrying the default content rather
    // than text resolved from an address.
    const std::vector<TplElement> elements = ElementTable(choices, QString());
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[1].ElemKind, ElemQrCode);
    EXPECT_EQ(elements[1].ElemText, DefaultQrContent());

    TemplateState state;
    SeededRandom random;
    BackgroundChoice background;
    background.use = false;
    // No background and a seeded source, so GenerateTemplates gives the same layouts every time;
    // the loop below checks at most the first six of them.
    ASSERT_EQ(GenerateTemplates(state, choices, background, QString(), random), GenerateResult::Generated);
    const AddressFields eva = AddressOf({{"Vorname", "Eva"}, {"Name", "Ärmel"}, {"Beruf", "Ingenieurin"}});
    for (int32_t layout = 0; layout < std::min<int32_t>(state.TplCount, 6); ++layout) {
        state.TplSel = layout;
        CardDocument doc;
        // The card size must be computed before rendering, because the bounds checks below divide
        // CardW.
        doc.ComputeCardSize();
        TemplateTarget target;
        target.address = &eva;
        ASSERT_TRUE(RenderTemplate(doc, state, target));
        int codes = 0;
        for (auto [slot, obj] : doc.Face().Objects()) {
            if (obj.Kind != KindQrCode) continue;
            ++codes;
            EXPECT_EQ(obj.x2, obj.y2) << "layout " << layout;
            EXPECT_EQ(obj.Data, DefaultQrContent());
            // Inside the card.
            EXPECT_GE(obj.x1, doc.CardW / 3);
            EXPECT_LE(obj.x1 + obj.x2, 2 * doc.CardW / 3 + 1);
        }
        EXPECT_EQ(codes, 1) << "layout " << layout;
        RenderContext context;
        context.address = &eva;
        // The stored content is still the default, so a decode equal to Eva's vCard shows that it
        // is resolved against the context's address only at render time.
        EXPECT_EQ(ZbarDecode(RenderCardImage(doc, 300, context)), QStringList{kEvaVCard}) << "layout " << layout;
    }
}

TEST(QrBatch, RenderGivesTheCodeOfTheChosenAddress)
{
    QTemporaryDir dir;
    CardDocument doc;
    PlaceQrCode(doc, 1, 45, 8, 36);
    const QString card = dir.filePath(QStringLiteral("karte.vis"));
    ASSERT_TRUE(WriteWholeFile(card, EncodeCard(doc)));
    AddressDatabase db;
    // Record 0 holds only "Otto"; record 1 fills fields 1, 2 and 16 with Eva's first name, family
    // name and profession. A decode equal to kEvaVCard therefore shows that "--adresse 1" picks
    // the second record.
    db.Adrs.resize(2);
    db.Adrs[0][1] = QStringLiteral("Otto");
    db.Adrs[1][1] = QStringLiteral("Eva");
    db.Adrs[1][2] = QStringLiteral("Ärmel");
    db.Adrs[1][16] = QStringLiteral("Ingenieurin");
    const QString adr = dir.filePath(QStringLiteral("AdrDB.dat"));
    ASSERT_TRUE(SaveAddressFile(adr, db));
    const QString out = dir.filePath(QStringLiteral("karte.png"));
    QProcess p;
    p.start(QStringLiteral(KS_PROGRAM_DIR "/kartensetzer-batch"),
            {QStringLiteral("render"), card, QStringLiteral("-o"), out, QStringLiteral("--dpi"), QStringLiteral("300"),
             QStringLiteral("--adressen"), adr, QStringLiteral("--adresse"), QStringLiteral("1")});
    // Allows up to 300000 ms for the separate program; a timeout makes waitForFinished return
    // false and stops the test.
    ASSERT_TRUE(p.waitForFinished(300000));
    // On a non-zero exit, the program's standard error is printed to show why.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(ZbarDecodeFile(out), QStringList{kEvaVCard});
}

} // namespace
