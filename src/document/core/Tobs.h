// One design object of the card: a figure, a text, an image or a QR code, or a free slot.
#pragma once

#include "Pictora.h"

#include <QString>

#include <cstdint>
#include <memory>

class CardDocument;

enum TobsKind : int32_t { KindFree = 0, KindFigure = 1, KindText = 2, KindImage = 3, KindQrCode = 4 };

// Figure shapes; codes above ShapeRoundRect are lines.
enum TobsShape : int32_t {
    ShapeCircle = 0,       // "Kreis"
    ShapeEllipse = 1,      // "Ellipse"
    ShapeSquare = 2,       // "Quadrat"
    ShapeRectangle = 3,    // "Rechteck"
    ShapeRoundSquare = 4,  // "Quadrat abgerundet"
    ShapeRoundRect = 5,    // "Rechteck abgerundet"
    ShapeLineH = 6,        // "Linie horizontal"
    ShapeLineV = 7,        // "Linie vertikal"
    ShapeLineUp = 8,       // "Linie schräg hoch"
    ShapeLineDown = 9,     // "Linie schräg runter"
};

// Font style bits.
enum : uint8_t { FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8 };

class Tobs {
public:
    explicit Tobs(const CardDocument *owner) : owner_(owner) {}
    ~Tobs();
    Tobs(const Tobs &) = delete;
    Tobs &operator=(const Tobs &) = delete;

    // Position and extent in card units, from the pasteboard's top-left corner.
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0; // width
    int32_t y2 = 0; // height
    bool KeepAspect = false;  // image: "Nicht verzerren"
    int32_t Rotation = 0;     // image, text and QR code: quarter turns clockwise (0..3)
    int32_t Align = 0;        // text: 0 left, 1 centred, 2 right
    int32_t Kind = KindFree;
    int32_t LineWidth = 0;    // figure: pen width in 0.2 mm; image: the transparent colour
    uint32_t Color2 = 0;      // figure: outline colour; text: outline effect colour
    int32_t FillMode = 0;     // figure: 0 filled, 1 outline only, 2 both; text: shadow colour;
                              // QR code: 0 with its quiet zone, 1 without
    uint32_t Color = 0;       // figure: fill colour; text: text colour; QR code: its modules' colour
    bool AutoTransp = false;  // image: key colour from the bottom-left pixel
    bool Transparent = false; // image: draw with a transparent colour
    bool Shadow = false;      // text
    bool Outline = false;     // text
    int32_t ShadowDX = 5;     // text: shadow offset in 0.1 mm
    int32_t ShadowDY = 5;
    int32_t Shape = 0;        // figure: TobsShape; QR code: error correction level (QrLevel)
    QString Data;             // text: the text; image: the image file name; QR code: its content
    uint32_t FontColor = 0;
    int32_t FontHeight = 0;
    QString FontName;
    uint8_t FontPitch = 0;
    int32_t FontSize = 0;
    uint8_t FontStyle = 0;

    // Store a screen pixel position at the document's zoom; return the stored value. Pixels
    // of any drawing pass come from its CardMapping.
    int32_t SetX1(int32_t p) { return x1 = Unmap(p); }
    int32_t SetY1(int32_t p) { return y1 = Unmap(p); }
    int32_t SetX2(int32_t p) { return x2 = Unmap(p); }
    int32_t SetY2(int32_t p) { return y2 = Unmap(p); }

    // Image: the decoded picture (memory only). The record (a kilobyte with its palette) is
    // made the first time it is asked for to change, so the thousands of other slots of a card
    // cost little; reading an object without one sees an empty record.
    DibRecord &Dib();
    const DibRecord &Dib() const;
    bool HasPicture() const { return dib_ && dib_->Bits != nullptr; }
    void ReleasePicture();

private:
    std::unique_ptr<DibRecord> dib_;
    int32_t Unmap(int32_t p) const;
    const CardDocument *owner_;
};
