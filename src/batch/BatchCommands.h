// kartensetzer-batch: the card renderer and the program's file readers on the command line.
#pragma once

#include "address/core/AddressFile.h"
#include "batch/core/BatchOptions.h"
#include "document/core/CardDocument.h"
#include "print/core/RunAddresses.h"

#include <QString>
#include <QStringList>

#include <cstdio>

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // the work could not be done (unreadable file, failed write)
inline constexpr int kExitUsage = 2;  // the command line is wrong

// Draws the card alone, clipped to its format, as the export draws it, and writes the image.
int RunRender(const RenderArgs &args, const QString &progPath);
// Lays the card out on sheets as the program prints them and writes the sheets as one PDF,
// whole or not at all.
int RunPrint(const PrintArgs &args, const QString &progPath);

// Prints everything a card file, the card type catalogue or the address database holds as JSON.
int RunDump(const QString &fileName);

// Shared by the commands. The card with its pictures (false with a message when it cannot be
// read); the address file (false with a message); the address to fill placeholders from:
// number `index`, or without one the standard address as the program takes it (address stays
// null when the file holds none).
bool LoadBatchCard(const QString &fileName, const QString &progPath, CardDocument &doc);
bool LoadBatchAddresses(const QString &fileName, AddressDatabase &db);
// Every address of the file for a merge, read in turn into the run's small form.
bool LoadBatchMergeAddresses(const QString &fileName, RunAddresses &addresses);
bool PickBatchAddress(const AddressDatabase &db, bool hasIndex, int index, AddressFields &fields,
                      const AddressFields *&address);
// The screen's horizontal pixels per inch, as the program reads them.
int BatchScreenDpi();

// German messages on stderr, one line each.
void PrintError(const QString &message);
void PrintWarning(const QString &message);
void PrintText(FILE *stream, const QString &text);
