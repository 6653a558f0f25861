// Messages on the console.
#include "BatchCommands.h"

#include <cstring>

void PrintText(FILE *stream, const QString &text)
{
    // Text is converted to the local 8-bit encoding and flushed at once, so stdout output and
    // stderr messages appear in the order they were printed.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void PrintError(const QString &message) { PrintText(stderr, QStringLiteral("Fehler: ") + message + QLatin1Char('\n')); }

void PrintWarning(const QString &message)
{
    PrintText(stderr, QStringLiteral("Warnung: ") + message + QLatin1Char('\n'));
}
