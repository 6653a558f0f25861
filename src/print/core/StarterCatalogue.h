// The catalogue a fresh program folder starts with: card types made from a table of real
// business-card sheet products (brand, part number, card size, counts, margins and pitches in
// millimetres, one row per layout of a sheet).
#pragma once

#include "document/core/CardFormat.h"
#include "document/core/LabelTemplates.h" // StarterTypeName

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Positions a sheet may have: the "already used" field of the print tab reaches 100.
inline constexpr int64_t kStarterMaxPositions = 100;

struct StarterCatalogue {
    std::vector<TEttType> types; // sorted by brand, then part number
    QStringList leftOut;         // "brand part: reason" for every sheet a record cannot hold
    QStringList problems;        // rows that could not be read at all
};

// Reads the comma-separated table (a header row naming the columns, then one row per layout).
// Rows of one product (same brand and part) are one sheet: layouts that repeat the same
// positions count once, layouts whose cards together form one regular grid become that grid,
// anything else is left out. Sheets whose counts, lengths or number of positions the record
// or the card type editor cannot hold are left out too.
StarterCatalogue StarterCatalogueFromCsv(const QByteArray &csv);

