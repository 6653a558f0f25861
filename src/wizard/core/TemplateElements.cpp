// The element table of the template wizard and the address block.
#include "wizard/core/TemplateElements.h"

#include "render/core/QrCode.h"

#include "base/ProgramPaths.h"

#include <QStringList>

namespace {

// Every joined text, here and in the address block, separates its lines with a carriage return.
const QChar kBreak = QLatin1Char('\r');

// Joins the parts that are asked for with line breaks.
QString Lines(std::initializer_list<std::pair<bool, const char *>> parts)
{
    QStringList lines;
    // Unwanted parts are skipped rather than left as blank lines; with none wanted the text is
    // empty.
    for (const auto &[wanted, text] : parts)
        if (wanted) lines << QString::fromUtf8(text);
    return lines.join(kBreak);
}

void Append(QString &text, const QString &part)
{
    // A break is added only between parts, so a block without the street lines does not start with
    // an empty line.
    if (!text.isEmpty()) text += kBreak;
    text += part;
}

} // namespace

void ReleaseElementPicture(TplElement &element) { deldib(&element.ElemDib); }

QString AddressBlockText(bool anschrift, bool tel, bool email, bool business)
{
    QString text;
    if (business) {
        // Plain assignment is enough here because the text is still empty.
        if (anschrift) text = QStringLiteral("[Straße geschäftlich]\r[Postleitzahl geschäftlich] [Ort geschäftlich]");
        if (tel)
            Append(text, QStringLiteral("<Telefon geschäftlich 1> [Telefon geschäftlich 1]\r"
                                        "<Fax geschäftlich> [Fax geschäftlich]"));
        if (email)
            Append(text, QStringLiteral("<E-Mail geschäftlich> [E-Mail geschäftlich]\r"
                                        "<Homepage geschäftlich> [Homepage geschäftlich]"));
    } else {
        if (anschrift) text = QStringLiteral("[Straße]\r[Postleitzahl] [Ort]");
        if (tel) Append(text, QStringLiteral("<Telefon privat 1> [Telefon privat 1]\r<Fax privat> [Fax privat]"));
        if (email) Append(text, QStringLiteral("<E-Mail privat> [E-Mail privat]\r<Homepage privat> [Homepage privat]"));
    }
    return text;
}

std::vector<TplElement> ElementTable(const WizardChoices &c, const QString &progPath)
{
    std::vector<TplElement> elements;
    // Each element starts with an empty picture record; only LoadElements opens one.
    auto add = [&](int32_t kind, const QString &text) { elements.push_back(TplElement{kind, text, DibRecord{}}); };
    // Four text blocks, the QR code and the image make at most six elements, which is
    // kMaxTemplateElements.
    if (c.titel || c.beruf) add(ElemTextLine, Lines({{c.titel, "[Titel] [Vorname] [Name]"}, {c.beruf, "[Beruf]"}}));
    if (c.anschrift || c.tel || c.email) add(ElemTextPlain, AddressBlockText(c.anschrift, c.tel, c.email, c.business));
    if (c.firma || c.slogan) add(ElemTextLine, Lines({{c.firma, "[Firma]"}, {c.slogan, "[Firmenslogan]"}}));
    if (c.free1 || c.free2)
        add(ElemTextPlain, Lines({{c.free1, "Freier Text Zeile 1"}, {c.free2, "Freier Text Zeile 2"}}));
    if (c.qrCode) add(ElemQrCode, DefaultQrContent());
    if (c.image != TemplateImage::None) {
        const QString &name = c.image == TemplateImage::Logo ? c.logoFile : c.graphicFile;
        add(ElemImage, ResolveProgFile(name, progPath));
    }
    return elements;
}

std::vector<TplElement> LoadElements(const WizardChoices &choices, const QString &progPath)
{
    std::vector<TplElement> elements = ElementTable(choices, progPath);
    // The image, when present, is always added last, so only the back element needs checking.
    if (!elements.empty() && elements.back().ElemKind == ElemImage) {
        TplElement &image = elements.back();
        // The UTF-8 bytes are kept in a local, so constData stays valid for the whole OpenDib
        // call.
        const QByteArray file = image.ElemText.toUtf8();
        // The picture counts as opened only when the name is not empty, OpenDib succeeds, and both
        // Bits and Info are set. Anything else is released and dropped.
        const bool opened = !image.ElemText.isEmpty() && OpenDib(&image.ElemDib, file.constData(), 0, nullptr)
                            && image.ElemDib.Bits && image.ElemDib.Info;
        if (!opened) {
            ReleaseElementPicture(image);
            elements.pop_back();
        }
    }
    return elements;
}
