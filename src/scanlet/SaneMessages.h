// German wording of SANE's status codes and of the library's failure messages.
#pragma once

#include <QString>

namespace scanlet {

// What a SANE status means, in German ("Der Scanner ist belegt.").
QString StatusText(int status);
// SANE's own name of a status ("SANE_STATUS_DEVICE_BUSY").
QString StatusName(int status);
// A failure message: what went wrong, what SANE said and its status, e.g.
// "Beim Einlesen des Bildes ist ein Fehler aufgetreten.\nDer Scanner ist belegt.\n(SANE-Status: SANE_STATUS_DEVICE_BUSY)".
QString FailureMessage(const QString &what, int status);

} // namespace scanlet
