// The German messages of the rules every batch command shares.
#include "batch/core/OptionParser.h"

// toInt fails on text that is no number or does not fit an int; out is written only when the value
// also lies within [min, max], so "0" against 1 to 4096 leaves it as it was.
bool ParseBatchNumber(const QString &text, int min, int max, int &out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max) return false;
    out = v;
    return true;
}

namespace option_messages {

QString MissingValue(const QString &option) { return QStringLiteral("Nach %1 fehlt der Wert.").arg(option); }

QString Unknown(const QString &argument) { return QStringLiteral("Unbekannte Option \"%1\".").arg(argument); }

// Gives, for example, "--dpi erwartet eine ganze Zahl von 1 bis 10000, nicht "abc"."
QString WrongValue(const char *option, const QString &expects, const QString &value)
{
    return QStringLiteral("%1 erwartet %2, nicht \"%3\".").arg(QLatin1String(option), expects, value);
}

QString NoFile(const char *command)
{
    return QStringLiteral("%1 erwartet eine Kartendatei (.vis).").arg(QLatin1String(command));
}

QString SecondFile(const QString &argument)
{
    return QStringLiteral("Mehr als eine Kartendatei angegeben (\"%1\").").arg(argument);
}

QString Needs(const char *option, const QString &what)
{
    return QStringLiteral("%1 braucht %2.").arg(QLatin1String(option), what);
}

// The row that carries excludes is named first, the option it excludes second.
QString Exclude(const char *option, const char *other)
{
    return QStringLiteral("%1 und %2 schließen einander aus.").arg(QLatin1String(option), QLatin1String(other));
}

} // namespace option_messages
