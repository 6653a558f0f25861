// The elements a template places on the card: what the ticks of the wizard ask for, as
// placeholder texts and an image.
#pragma once

#include "Pictora.h"

#include <QString>

#include <cstdint>
#include <vector>

// The image element: none, the current address's logo, or the wizard's own graphic file.
enum class TemplateImage { None, Logo, Graphic };

// The ticks and fields of the wizard tab that decide the elements.
struct WizardChoices {
    bool titel = true;     // "Titel Name Vorname"
    bool beruf = true;     // "Beruf"
    bool firma = false;    // "Firma"
    bool slogan = false;   // "Firmenslogan"
    bool anschrift = true; // "Anschrift"
    bool tel = true;       // "Tel und Fax"
    bool email = false;    // "WWW und EMail"
    bool business = false; // "Geschäftliche Adressdaten" instead of "Private Adressdaten"
    bool free1 = false;    // "Freier Text Zeile 1"
    bool free2 = false;    // "Freier Text Zeile 2"
    bool qrCode = false;   // "QR-Code": the address as a vCard code
    TemplateImage image = TemplateImage::Logo;
    QString logoFile;      // the address tab's logo field
    QString graphicFile;   // "Bilddatei Grafik:"
};

enum : int32_t { ElemTextPlain = 0, ElemTextLine = 1, ElemImage = 2, ElemQrCode = 3 };

// One element: kinds 0 and 1 are texts (treated alike), 2 an image, 3 a QR code. ElemText is the
// placeholder text (a code's content), or for an image the full file name. ElemDib holds the picture of an image element; the
// record is plain data, released by its owner with ReleaseElementPicture.
struct TplElement {
    int32_t ElemKind = ElemTextPlain;
    QString ElemText;
    DibRecord ElemDib{};
};

void ReleaseElementPicture(TplElement &element);

// The address block (lines joined by carriage returns): street and town, then telephone and
// fax, then e-mail and homepage, each with its label placeholder; empty when nothing is ticked.
QString AddressBlockText(bool anschrift, bool tel, bool email, bool business);

// The text elements in table order (name block, address block, company block, free text),
// then the QR code (the address vCard) when it is asked for, then, when an image is asked for, the image element with its file name (a bare name taken
// from progPath; empty when the field is empty). No picture is loaded here.
std::vector<TplElement> ElementTable(const WizardChoices &choices, const QString &progPath);

// The elements of a generation: ElementTable with the image element's picture opened through
// the image library; the image element is left out when its name is empty or its file gives
// no picture.
std::vector<TplElement> LoadElements(const WizardChoices &choices, const QString &progPath);
