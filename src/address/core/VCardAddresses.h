// Electronic business cards (vCard 2.1, 3.0 and 4.0) in, vCard 4.0 out.
#pragma once

#include "address/core/ImportText.h"

#include <QByteArray>

#include <vector>

// Every card between "BEGIN:VCARD" and "END:VCARD" of the file becomes one address; cards
// nested in a card (2.1 agents) are skipped with it. Folded lines are joined (a line that
// starts with a blank or tab continues the one before; in quoted-printable values a closing
// "=" does), values are decoded from quoted-printable or base64 and from their CHARSET
// (without one: UTF-8 when valid, Windows-1252 otherwise; a file with a UTF-16 mark is
// read as UTF-16), and backslash escapes are undone.
//
// What goes where: N gives "Titel" (prefix), "Vorname" (given and additional names) and
// "Name" (family name), or FN split at its last blank when N holds none of them; ORG "Firma",
// TITLE (or ROLE) "Beruf". ADR, TEL, EMAIL and URL go to the private fields when their TYPE
// says home, to the business fields when it says work; without either, to the private field
// while that is free and to the business field otherwise (values with a side are placed
// first, so a typed value is never pushed aside by one without). Of ADR the post office box, the
// street (extended address after it), the locality and the postal code are taken. TEL with
// TYPE cell goes to the mobile, with fax to the fax fields, others to "Telefon 1" and "2":
// PREF=1 and PREF=2 name their place, the rest fill the free places in preference order.
// The first embedded PHOTO (LOGO when there is none) goes to photos, with the card's index;
// recognised pictures only (JPEG, PNG, GIF, BMP, TIFF, WebP).
//
// A card that is not closed before the end of the file, or that holds a line without ":", is
// not taken and is reported with its line; a card with nothing to take is counted in
// skippedEmpty.
AddressImport ReadVCards(const QByteArray &bytes);

// Whether the bytes look like vCards (the first line that is not empty is "BEGIN:VCARD").
bool LooksLikeVCard(const QByteArray &bytes);

// vCard 4.0 of the addresses, UTF-8, lines folded at 75 bytes, "\r\n" line ends. Fields
// without a vCard property of their own travel as X-KARTENSETZER-PARTNER (the partner's
// name, titel and first name, shaped like N; also as RELATED for other programs) and
// X-KARTENSETZER-SLOGAN, so that reading the file back gives the same fields. photos[i],
// when present and a recognised picture, is embedded as the PHOTO of address i.
QByteArray VCardsFromAddresses(const std::vector<AddressRecord> &addresses, const std::vector<QByteArray> &photos);

// A vCard text value: backslash escaped, comma and semicolon too unless escapeSeparators is
// false (addresses of the web), each line break as "\n".
QString VCardEscaped(const QString &text, bool escapeSeparators = true);
