// kartensetzer-batch: the card renderer and the program's file readers on the command line.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // the work could not be done (unreadable file, failed write)
inline constexpr int kExitUsage = 2;  // the command line is wrong

struct RenderArgs {
    QString card;
    QString image;
    int dpi = 96;
    QString addressFile; // empty: no address, placeholders stay as typed
    bool hasAddressIndex = false;
    int addressIndex = 0;
};

// Parses the arguments after "render"; false with a message in *error when they are wrong.
bool ParseRenderArgs(const QStringList &args, RenderArgs &out, QString *error);
// Draws the card alone, clipped to its format, as the export draws it, and writes the image.
int RunRender(const RenderArgs &args, const QString &progPath);
// Prints everything a card file, the card type catalogue or the address database holds as JSON.
int RunDump(const QString &fileName);

// German messages on stderr, one line each.
void PrintError(const QString &message);
void PrintWarning(const QString &message);
void PrintText(FILE *stream, const QString &text);
