// German wording of SANE's status codes (see SaneMessages.h).
#include "SaneMessages.h"

#include <sane/sane.h>

namespace scanlet {

namespace {

// One row per SANE status code: the code, SANE's own name for it and the German text.
struct StatusWords {
    int status;
    const char *name;
    const char *text;
};

const StatusWords kStatusWords[] = {
    {SANE_STATUS_GOOD, "SANE_STATUS_GOOD", "Der Vorgang war erfolgreich."},
    {SANE_STATUS_UNSUPPORTED, "SANE_STATUS_UNSUPPORTED", "Der Scanner unterstützt diesen Vorgang nicht."},
    {SANE_STATUS_CANCELLED, "SANE_STATUS_CANCELLED", "Der Scanvorgang wurde abgebrochen."},
    {SANE_STATUS_DEVICE_BUSY, "SANE_STATUS_DEVICE_BUSY", "Der Scanner ist belegt."},
    {SANE_STATUS_INVAL, "SANE_STATUS_INVAL", "Ungültige Angabe oder Einstellung."},
    {SANE_STATUS_EOF, "SANE_STATUS_EOF", "Der Scanner hat keine weiteren Bilddaten geliefert."},
    {SANE_STATUS_JAMMED, "SANE_STATUS_JAMMED", "Im Vorlageneinzug hat sich Papier gestaut."},
    {SANE_STATUS_NO_DOCS, "SANE_STATUS_NO_DOCS", "Im Vorlageneinzug liegt keine Vorlage."},
    {SANE_STATUS_COVER_OPEN, "SANE_STATUS_COVER_OPEN", "Die Abdeckung des Scanners ist offen."},
    {SANE_STATUS_IO_ERROR, "SANE_STATUS_IO_ERROR", "Fehler bei der Verbindung zum Scanner (Ein-/Ausgabefehler)."},
    {SANE_STATUS_NO_MEM, "SANE_STATUS_NO_MEM", "Nicht genügend Arbeitsspeicher."},
    {SANE_STATUS_ACCESS_DENIED, "SANE_STATUS_ACCESS_DENIED", "Der Zugriff auf den Scanner wurde verweigert."},
};

const StatusWords *Find(int status)
{
    // A linear search; a code missing from the table gives null.
    for (const StatusWords &w : kStatusWords)
        if (w.status == status) return &w;
    return nullptr;
}

} // namespace

QString StatusText(int status)
{
    const StatusWords *w = Find(status);
    // A status missing from the table gets one general text, whatever its value.
    return w ? QString::fromUtf8(w->text) : QStringLiteral("Unbekannter Fehler des Scanners.");
}

QString StatusName(int status)
{
    const StatusWords *w = Find(status);
    // An unknown status is shown as its number, e.g. 42 gives "42".
    return w ? QString::fromLatin1(w->name) : QString::number(status);
}

QString FailureMessage(const QString &what, int status)
{
    // For a status missing from the table: FailureMessage("X", 42) gives "X\nUnbekannter Fehler
    // des Scanners.\n(SANE-Status: 42)".
    return what + QLatin1Char('\n') + StatusText(status) + QStringLiteral("\n(SANE-Status: ") + StatusName(status) +
           QLatin1Char(')');
}

} // namespace scanlet
