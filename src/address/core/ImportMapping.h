// Which address field a column of an imported table goes to, judged by the column's heading.
#pragma once

#include "address/core/AddressFile.h"

#include <QString>
#include <QStringList>

#include <vector>

// A column goes to one of the 29 fields (0..28), to the logo file name (kLogoField), or
// nowhere (kNotImported).
inline constexpr int kNotImported = -1;
inline constexpr int kImportTargetCount = kAddressStrings;

// How a target is named in the mapping dialog and as the heading of exported tables: the
// field's name, "Logo" for the logo file name, "(nicht übernehmen)" for kNotImported.
QString ImportTargetName(int target);

// The target a heading names, or kNotImported. Case, blanks, punctuation and the spellings
// of umlauts (ä or ae, ß or ss) do not matter. Besides the field names themselves, the
// headings of spreadsheets and of the common mail programs' exports are known, in German and
// English; a heading that names no side ("Telefon", "E-Mail") goes to the private field.
int FieldForHeading(const QString &heading);

// The target of every column by its heading. Each target goes to the first column that names
// it; a later column naming it again is not imported.
std::vector<int> GuessMapping(const QStringList &headings);
