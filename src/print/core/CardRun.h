// The cards of one print run and the address each of them shows: one address (or none) on every
// card, or a merge where every address of a list gets its copies on consecutive positions.
#pragma once

#include "address/core/Placeholders.h"
#include "print/core/Imposition.h"
#include "print/core/RunAddresses.h"
#include "print/core/TwoSided.h"

#include <QString>

#include <optional>
#include <vector>

// The most cards one run may hold (addresses x copies); a larger merge is cut to it.
inline constexpr int kMaxRunCards = 10'000'000;

struct CardRun {
    // Used, Copies (all cards of the run) and Shown, as the run check leaves them.
    RunFields fields;
    // Empty: no address, placeholders stay as typed. One: every card shows it. Several: a merge.
    RunAddresses addresses;
    int copiesEach = 1; // cards per address
    bool cuttingLines = false;
    // Two-sided: every sheet gets a back page with each card's back behind its front, showing
    // the same address.
    TurnMode turn = TurnMode::Off;
    // Where a PDF moves everything on its back pages, mm right and down as the back is seen (a
    // PDF otherwise knows no calibration; the printer takes its own from the calibration).
    double pdfBackShiftXMm = 0;
    double pdfBackShiftYMm = 0;

    // The address shown by the card at run position `index` (Used .. Used + Copies - 1): the
    // (index - Used) div copiesEach-th address; none when the run has none.
    std::optional<AddressFields> AddressAt(int index) const;
    // Index into addresses of the card at run position `index`; -1 when the run has none.
    int AddressIndexAt(int index) const;
};

// fields.Copies cards, all showing `address` (null: placeholders as typed).
CardRun SingleAddressRun(const RunFields &fields, const AddressFields *address);
// fields.Copies cards per address, the addresses in list order: Copies becomes addresses x
// copies (at most kMaxRunCards, and never so many that the last position leaves int range).
CardRun MergeRun(const RunFields &fields, RunAddresses addresses);

// How a run is shown in lists: "Vorname Name" of the address, as the address tab lists it.
QString AddressLabel(const AddressFields &address);
