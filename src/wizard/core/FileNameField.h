// File name fields of the wizard: what a typed or pasted name becomes.
#pragma once

#include <QString>

// The text without a double quote at its first and at its last position; quotes elsewhere stay.
QString StripQuotes(const QString &text);
// A name typed into a file name field: quotes stripped, then a file directly in the program
// folder shortened to its bare name.
QString CleanFileName(const QString &text, const QString &progPath);
