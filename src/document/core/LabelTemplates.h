// Card types from the template files of the open label designer gLabels (version 3 XML): the
// rectangular labels of a business card's size, each with its sheet imposition.
#pragma once

#include "document/core/CardFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// A label's sides, whichever way round, lie within these bounds (mm) to count as a business
// card: from the credit-card-sized 85 x 54 to the Japanese 91 x 55, with room for label stock
// that rounds differently.
inline constexpr double kCardLongSideMin = 80, kCardLongSideMax = 95;
inline constexpr double kCardShortSideMin = 45, kCardShortSideMax = 60;

// Files larger than this are no template files and are not read.
inline constexpr qsizetype kMaxTemplateFileBytes = 16 * 1024 * 1024;

// A sheet product's card type name, for the starter catalogue and imported templates alike:
// "Hersteller Nummer – n Karten je Bogen" ("1 Karte" for a single card), the brand and number
// shortened (ending in "…") when the whole would exceed the 50 characters of a type name.
QString StarterTypeName(const QString &brand, const QString &part, int64_t positions);

// The card types a template file describes: every <Template> whose <Label-rectangle> (itself,
// or the template it names with "equiv") is of a business card's size and has one <Layout>;
// named as StarterTypeName names them. Anything else in the file, and a file that is no
// template file, gives nothing; a file cut short gives the templates read whole before the cut.
std::vector<TEttType> ReadLabelTemplates(const QByteArray &xml);

// A length as the templates write it: a number with "pt" (the default), "in", "mm", "cm" or
// "pc"; in mm. False for anything else.
bool TemplateLengthMm(const QString &text, double &mm);

// Whether the catalogue holds this type already: the same name, case and spacing aside (an
// equivalent part of another number is a type of its own, found under its own number).
bool HasEttType(const std::vector<TEttType> &catalogue, const TEttType &type);

struct TemplateImport {
    int added = 0;    // card types added to the catalogue
    int known = 0;    // card types the catalogue held already
    int unread = 0;   // files that could not be read
};
// Reads every file named (a folder stands for each file directly in it, by name) and adds
// the card types found to the catalogue, skipping types it holds already.
TemplateImport ImportLabelTemplates(const QStringList &files, std::vector<TEttType> &catalogue);
