// Texts and preselection of the printer set-up, without widgets.
#include "print/core/PrinterList.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>

QString PrinterStatusText(PrinterStatus status)
{
    switch (status) {
    case PrinterStatus::Idle: return QStringLiteral("Bereit");
    case PrinterStatus::Printing: return QStringLiteral("Druckt");
    // Stopped, and any value outside the enum, falls through to "Angehalten".
    case PrinterStatus::Stopped: break;
    }
    return QStringLiteral("Angehalten");
}

QString PrinterListName(const PrinterEntry &entry)
{
    return entry.isDefault ? entry.name + QStringLiteral(" (Standarddrucker)") : entry.name;
}

QString PaperSizeText(const QPageSize &size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // The sides are rounded separately and put shorter first, so portrait and landscape of one
    // size give the same text.
    const long shorter = std::lround(std::min(mm.width(), mm.height()));
    const long longer = std::lround(std::max(mm.width(), mm.height()));
    return QStringLiteral("%1 (%2 × %3 mm)").arg(size.name()).arg(shorter).arg(longer);
}

int PreselectedPrinter(const std::vector<PrinterEntry> &printers, const QString &current)
{
    if (printers.empty()) return -1;
    for (size_t i = 0; i < printers.size(); ++i)
        if (!current.isEmpty() && printers[i].name == current) return int(i);
    for (size_t i = 0; i < printers.size(); ++i)
        if (printers[i].isDefault) return int(i);
    // With no name match and no default printer, the first entry is chosen.
    return 0;
}

int PaperSizeIndex(const QList<QPageSize> &offered, const QPageSize &wanted, const QPageSize &fallback)
{
    if (offered.isEmpty()) return -1;
    // wanted is tried before fallback, and an invalid size is skipped. isEquivalentTo matches by
    // dimensions, not by name.
    for (const QPageSize &look : {wanted, fallback}) {
        if (!look.isValid()) continue;
        for (int i = 0; i < offered.size(); ++i)
            if (offered[i].isEquivalentTo(look)) return i;
    }
    // Nothing equivalent is offered, so the first paper is chosen.
    return 0;
}
