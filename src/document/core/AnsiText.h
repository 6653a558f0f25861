// Text at the file boundary. Every 8-bit string in the program's files is Windows-1252. A
// character that Windows-1252 cannot hold is written as "&#N;" (N = decimal code point) and
// turned back on reading, so nothing typed is lost; plain Windows-1252 text stays byte for byte.
#pragma once

#include <QByteArray>
#include <QString>

QByteArray ToAnsi(const QString &text);
QString FromAnsi(const QByteArray &bytes);
// Encodes at most maxChars characters of text into at most maxBytes bytes, never splitting a
// "&#N;" sequence (whole characters are dropped from the end instead).
QByteArray ToAnsiLimited(const QString &text, int maxChars, int maxBytes);
