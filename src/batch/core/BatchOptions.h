// The options of kartensetzer-batch's render and print commands, one table row each.
#pragma once

#include "batch/core/OptionParser.h"
#include "print/core/TwoSided.h"

#include <QPageSize>
#include <QString>
#include <QStringList>

struct RenderArgs {
    QString card;
    QString image;
    int dpi = 96;
    QString addressFile; // empty: no address, placeholders stay as typed
    bool hasAddressIndex = false;
    int addressIndex = 0;
    // The longest side in pixels (thumbnails); 0: the size follows from dpi. With it, an output
    // name without a known extension is written as PNG.
    int longestSide = 0;
    bool back = false; // the card's back instead of its front
};

struct PrintArgs {
    QString card;
    QString pdf;
    int copies = 10;       // cards per address
    int used = 0;          // positions of the first sheet already used
    bool cuttingLines = false;
    QString paper = QStringLiteral("A4"); // A4, Letter or BREITExHÖHE in millimetres
    QString addressFile;   // empty: no address, placeholders stay as typed
    bool hasAddressIndex = false;
    int addressIndex = 0;
    bool allAddresses = false;
    bool sheetInfo = false; // the number of sheets and cards on stderr
    QString twoSided;       // empty (one-sided), "lang", "kurz" or "manuell"
    QString backShift;      // "X,Y" in millimetres, "." as the decimal separator; empty: none
};

// The turn of --beidseitig ("lang", "kurz", "manuell"; empty: one-sided); false for another word.
bool ParseTurnMode(const QString &text, TurnMode &mode);
// The back shift of --rueckseite-versatz: "X,Y" in millimetres ("." as the decimal separator),
// each within the calibration's range; false otherwise.
bool ParseBackShift(const QString &text, double &x, double &y);

const CommandTable<RenderArgs> &RenderOptions();
const CommandTable<PrintArgs> &PrintOptions();

// Parse the arguments after "render" / "print"; false with a message in *error when they are wrong.
bool ParseRenderArgs(const QStringList &args, RenderArgs &out, QString *error);
bool ParsePrintArgs(const QStringList &args, PrintArgs &out, QString *error);

// The image library's format code render writes the image in: the one its extension names, PNG
// for a thumbnail (--groesse) whose name names none; 0 when there is none.
int RenderSaveFormat(const RenderArgs &args);
// "A4", "Letter" or "BREITExHÖHE" in millimetres ("," or "." as the decimal separator).
bool ParsePaper(const QString &text, QPageSize &paper);
