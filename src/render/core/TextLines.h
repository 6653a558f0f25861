// A text object's text as lines of an edit box: split at line breaks, joined with carriage returns.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The pieces of text between separators, in order; the separators are dropped. An empty text
// gives no line, and a text ending in a separator gives no empty last line ("a\r" is one line,
// "a\r\r" two, the second empty).
QStringList SplitLines(const QString &text, QChar separator);

// A stored text (lines separated by carriage returns) as the lines an edit box shows.
QStringList TextToLines(const QString &data);
// Lines joined by a single carriage return, nothing after the last one.
QString LinesToText(const QStringList &lines);
