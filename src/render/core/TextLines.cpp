// Splitting stored texts into edit-box lines and joining them back.
#include "render/core/TextLines.h"

QStringList SplitLines(const QString &text, QChar separator)
{
    QStringList lines = text.split(separator);
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList TextToLines(const QString &data) { return SplitLines(data, QLatin1Char('\r')); }

QString LinesToText(const QStringList &lines) { return lines.join(QLatin1Char('\r')); }
