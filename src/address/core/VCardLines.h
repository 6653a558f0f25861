// vCard content lines: the file's bytes as lines, folds joined, and one property taken apart
// into its name, parameters and decoded value. Used by the vCard reader.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// One property line, taken apart.
struct VCardProperty {
    QByteArray name;         // upper case, without group ("item1.")
    QList<QByteArray> types; // upper case, from TYPE= lists and 2.1's bare parameters
    QByteArray encoding;     // "QUOTED-PRINTABLE", "BASE64" or empty
    QByteArray charset;
    QByteArray valueType; // VALUE=, upper case
    int pref = 0;         // 1..100 as PREF= or a "pref" type says, 0 when not said
    QByteArray value;     // as in the file
};

// A property line with its folds joined, and the file line it begins on.
struct VCardLine {
    QByteArray text;
    int line = 0;
};

// The file as UTF-8 bytes: UTF-16 is converted, a UTF-8 mark dropped.
QByteArray VCardBytes(const QByteArray &file);
// The lines of the bytes, split at "\r\n", "\n" or "\r".
std::vector<QByteArrayView> SplitVCardLines(const QByteArray &bytes);
// The logical lines: a line that starts with a blank or tab continues the one before (the
// blank dropped), so does the next line after a quoted-printable value ending in "=", and
// a line of bare base64 after a base64 value (2.1 writers that do not indent). Blank lines
// are left out, leading blanks of a line dropped.
std::vector<VCardLine> UnfoldVCardLines(const QByteArray &bytes);
// [group.]NAME *(;param[=value]) ":" value; parameter values may be quoted. False when there
// is no ":".
bool ParseVCardProperty(const QByteArray &line, VCardProperty &p);
// The value decoded (quoted-printable or base64, then its CHARSET, DecodeCharset) with its
// backslash escapes undone and line breaks as "\r\n".
QString VCardText(const VCardProperty &p);
// The same for a structured value, split at the ";" that are not escaped.
QStringList VCardParts(const VCardProperty &p);
// An embedded picture: base64 by parameter (2.1, 3.0) or a data URI (4.0); links give nothing.
QByteArray VCardPicture(const VCardProperty &p);
