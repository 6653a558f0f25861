// The list of devices, opening a device and learning its offer, setting it up (see SaneDevice.h).
#include "SaneDevice.h"

#include "SaneOptions.h"

#include <cmath>
#include <initializer_list>

namespace scanlet {

namespace {

// SANE may leave a device field null; that becomes an empty string.
QString FromSane(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

bool ContainsAny(const QByteArray &text, std::initializer_list<const char *> parts)
{
    // Only text is lowered, so every entry of parts must be given in lower case: "Color" becomes
    // "color" and matches "color".
    const QByteArray lower = text.toLower();
    for (const char *part : parts)
        if (lower.contains(part)) return true;
    return false;
}

// The mode called exactly `standard` (SANE's well-known value), else the first whose name
// contains one of `parts` and none of `unwanted`.
QByteArray PickMode(const std::vector<QByteArray> &modes, const char *standard,
                    std::initializer_list<const char *> parts, std::initializer_list<const char *> unwanted)
{
    // The exact, case-sensitive standard name wins over any partial match found earlier in the
    // list; for {"24bit Color", "Color"} the colour mode is "Color".
    for (const QByteArray &m : modes)
        if (m == standard) return m;
    for (const QByteArray &m : modes)
        if (ContainsAny(m, parts) && !ContainsAny(m, unwanted)) return m;
    // An empty result means the device offers no such mode.
    return QByteArray();
}

// The resolutions offered from a range: the usual steps the range allows, else its ends.
std::vector<ResolutionChoice> ResolutionsFromRange(const SaneOption &option)
{
    // The table is ascending, so the choices come out sorted. For a range of 25..9600 with step
    // 25, 240 is left out (215 is not a multiple of 25) and the other steps from 50 to 9600 are
    // kept.
    static const int kUsual[] = {50, 75, 100, 150, 200, 240, 300, 400, 600, 800, 1200, 2400, 4800, 9600};
    const bool fixed = option.desc->type == SANE_TYPE_FIXED;
    std::vector<ResolutionChoice> out;
    for (int dpi : kUsual) {
        // A fixed-point option is checked, and later set, with the SANE_FIX form of the dpi.
        const SANE_Word word = fixed ? SANE_FIX(dpi) : SANE_Word(dpi);
        if (NumberAllowed(option, word)) out.push_back({double(dpi), word});
    }
    // Used when no usual step fits, e.g. a range 1000..1000: its min, and its max only if that
    // differs. A null range pointer leaves the list empty.
    if (out.empty() && option.desc->constraint.range) {
        const SANE_Range *r = option.desc->constraint.range;
        out.push_back({NumberValue(option, r->min), r->min});
        if (r->max != r->min) out.push_back({NumberValue(option, r->max), r->max});
    }
    return out;
}

void LearnResolutions(SANE_Handle handle, DeviceOffer &offer)
{
    const SaneOption option = FindOption(handle, SANE_NAME_SCAN_RESOLUTION);
    // Without a usable single-number option, offer.resolutions stays empty, meaning there is no
    // choice.
    if (!option.usable() || !option.isNumber()) return;
    switch (option.desc->constraint_type) {
    case SANE_CONSTRAINT_WORD_LIST:
        for (SANE_Word w : WordChoices(option)) offer.resolutions.push_back({NumberValue(option, w), w});
        break;
    case SANE_CONSTRAINT_RANGE:
        offer.resolutions = ResolutionsFromRange(option);
        break;
    default: {
        // With neither a list nor a range, only the current value is offered, and only if it can
        // be read.
        SANE_Word current = 0;
        if (GetNumber(handle, option, current) == SANE_STATUS_GOOD)
            offer.resolutions.push_back({NumberValue(option, current), current});
        break;
    }
    }
    // 300 dpi where offered, else the finest below it, else the coarsest.
    for (size_t i = 0; i < offer.resolutions.size(); ++i) {
        const double dpi = offer.resolutions[i].dpi;
        // A value within half a dpi of 300 ends the search at once. Otherwise the highest value at
        // or below 300 seen so far is kept; for {75, 150, 600} that is 150.
        if (std::fabs(dpi - 300.0) < 0.5) {
            offer.defaultResolution = int(i);
            break;
        }
        if (dpi <= 300.0 && (offer.defaultResolution < 0 || dpi > offer.resolutions[size_t(offer.defaultResolution)].dpi))
            offer.defaultResolution = int(i);
    }
    // When nothing is at or below 300, e.g. {600, 1200}, the smallest value is chosen. An empty
    // list leaves -1.
    if (offer.defaultResolution < 0 && !offer.resolutions.empty()) {
        offer.defaultResolution = 0;
        for (size_t i = 1; i < offer.resolutions.size(); ++i)
            if (offer.resolutions[i].dpi < offer.resolutions[size_t(offer.defaultResolution)].dpi)
                offer.defaultResolution = int(i);
    }
}

Outcome Failure(const QString &what, int status)
{
    Outcome o;
    // GOOD is turned into INVAL so that an Outcome built here never reports ok().
    o.status = status == SANE_STATUS_GOOD ? SANE_STATUS_INVAL : status;
    o.what = what;
    return o;
}

} // namespace

DeviceList ListDevices()
{
    DeviceList out;
    // The local SaneUse keeps SANE open for this call only. The device strings are copied into
    // QStrings before it goes out of scope.
    SaneUse use;
    if (use.status() != SANE_STATUS_GOOD) {
        out.status = use.status();
        return out;
    }
    const SANE_Device **list = nullptr;
    // SANE_FALSE asks for network devices as well as local ones.
    out.status = sane_get_devices(&list, SANE_FALSE);
    if (out.status != SANE_STATUS_GOOD || !list) return out;
    // The list ends with a null entry.
    for (const SANE_Device **d = list; *d; ++d)
        out.devices.push_back({FromSane((*d)->name), FromSane((*d)->vendor), FromSane((*d)->model), FromSane((*d)->type)});
    return out;
}

DeviceSession::~DeviceSession() { Close(); }

void DeviceSession::Close()
{
    // sane_cancel is sent only for a scan left unended by a device failure, and it runs before
    // sane_close. Resetting use_ last lets SANE be left only after the device is closed. A second
    // call finds no handle and only resets use_.
    if (handle_ && endPending_) sane_cancel(handle_);
    endPending_ = false;
    if (handle_) sane_close(handle_);
    handle_ = nullptr;
    use_.reset();
}

Outcome DeviceSession::Open(const QString &name, DeviceOffer &offer)
{
    Close();
    // If SANE cannot start, offer is left exactly as the caller passed it. Past this point it is
    // reset.
    use_ = std::make_unique<SaneUse>();
    if (use_->status() != SANE_STATUS_GOOD) {
        const int status = use_->status();
        use_.reset();
        return Failure(QStringLiteral("Die Scanner-Schnittstelle SANE konnte nicht gestartet werden."), status);
    }
    offer = DeviceOffer();
    offer.name = name;
    if (name.isEmpty()) {
        // No scanner chosen yet: the first one found.
        const SANE_Device **list = nullptr;
        // Only the first listed device is used. The title is trimmed so that a missing vendor or
        // model leaves no stray space.
        if (sane_get_devices(&list, SANE_FALSE) == SANE_STATUS_GOOD && list && list[0]) {
            offer.name = FromSane(list[0]->name);
            offer.title = (FromSane(list[0]->vendor) + QLatin1Char(' ') + FromSane(list[0]->model)).trimmed();
        }
    }
    const QByteArray device = offer.name.toUtf8();
    const SANE_Status status = sane_open(device.constData(), &handle_);
    if (status != SANE_STATUS_GOOD || !handle_) {
        // The handle is cleared before Close, so sane_close is never called on whatever a failed
        // sane_open left behind. Close still lets go of SANE.
        handle_ = nullptr;
        Close();
        if (offer.name.isEmpty()) return Failure(QStringLiteral("Es wurde kein Scanner gefunden."), status);
        return Failure(QStringLiteral("Der Scanner „%1“ konnte nicht geöffnet werden.").arg(offer.name), status);
    }
    // A device chosen from the list is titled "vendor model (name)"; a name passed by the caller
    // is its own title.
    if (offer.title.isEmpty()) offer.title = offer.name;
    else offer.title += QStringLiteral(" (") + offer.name + QLatin1Char(')');

    const SaneOption mode = FindOption(handle_, SANE_NAME_SCAN_MODE);
    const std::vector<QByteArray> modes = mode.usable() ? StringChoices(mode) : std::vector<QByteArray>();
    // The three mode names are learnt once here and reused by every ApplySettings until the next
    // Open.
    colourMode_ = PickMode(modes, "Color", {"color", "colour"}, {"lineart", "halftone", "dither"});
    greyMode_ = PickMode(modes, "Gray", {"gray", "grey"}, {"lineart", "halftone", "dither"});
    lineArtMode_ = PickMode(modes, "Lineart", {"lineart", "binary", "black"}, {"color", "colour"});
    const SaneOption depth = FindOption(handle_, SANE_NAME_BIT_DEPTH);
    // Line art by depth is chosen only when there is no line-art mode but there is a grey mode,
    // and depth is an integer option that allows 1.
    lineArtByDepth_ = lineArtMode_.isEmpty() && !greyMode_.isEmpty() && depth.usable() &&
                      depth.desc->type == SANE_TYPE_INT && NumberAllowed(depth, 1);
    // Modes are offered in the order colour, grey, line art.
    if (!colourMode_.isEmpty()) offer.modes.push_back(ScanMode::Colour);
    if (!greyMode_.isEmpty()) offer.modes.push_back(ScanMode::Grey);
    if (!lineArtMode_.isEmpty() || lineArtByDepth_) offer.modes.push_back(ScanMode::LineArt);
    LearnResolutions(handle_, offer);
    return Outcome();
}

// Returns the first failing SANE status; the remaining settings are then not applied.
int DeviceSession::ApplySettings(const ScanSettings &settings)
{
    if (settings.setMode) {
        // Line art without its own mode falls back to the grey mode. A colour request on a device
        // without a colour mode gives an empty value, and the mode is left as it is.
        const QByteArray value = settings.mode == ScanMode::Colour ? colourMode_
                                 : settings.mode == ScanMode::Grey || lineArtMode_.isEmpty() ? greyMode_
                                                                                               : lineArtMode_;
        const SaneOption mode = FindOption(handle_, SANE_NAME_SCAN_MODE);
        if (mode.usable() && !value.isEmpty()) {
            const SANE_Status status = SetString(handle_, mode, value);
            if (status != SANE_STATUS_GOOD) return status;
        }
        // Changing the mode may change the other options: look them up afresh.
        const SaneOption depth = FindOption(handle_, SANE_NAME_BIT_DEPTH);
        if (depth.usable() && depth.isNumber() && depth.desc->type == SANE_TYPE_INT) {
            SANE_Word current = 0;
            SANE_Status status = SANE_STATUS_GOOD;
            // For line art by depth, depth is set to 1. For grey or colour, a depth of 1 is raised
            // to 8 if 8 is allowed. Line art with a mode of its own leaves depth alone.
            if (settings.mode == ScanMode::LineArt && lineArtByDepth_)
                status = SetNumber(handle_, depth, 1);
            else if (settings.mode != ScanMode::LineArt && GetNumber(handle_, depth, current) == SANE_STATUS_GOOD &&
                     current == 1 && NumberAllowed(depth, 8))
                status = SetNumber(handle_, depth, 8); // grey and colour need more than one bit
            if (status != SANE_STATUS_GOOD) return status;
        }
    }
    if (settings.setResolution) {
        const SaneOption resolution = FindOption(handle_, SANE_NAME_SCAN_RESOLUTION);
        if (resolution.usable() && resolution.isNumber()) {
            // The word goes to SANE unchanged, so it must already be in the option's encoding:
            // fixed point for SANE_TYPE_FIXED, as ResolutionChoice::word holds it.
            const SANE_Status status = SetNumber(handle_, resolution, settings.resolution);
            if (status != SANE_STATUS_GOOD) return status;
        }
    }
    return SANE_STATUS_GOOD;
}

Outcome DeviceSession::Scan(const ScanSettings &settings, const std::function<void(int)> &progress)
{
    // Scan needs an earlier successful Open. A settings failure returns before any scan is
    // started.
    if (!handle_) return Failure(QStringLiteral("Der Scanner ist nicht geöffnet."), SANE_STATUS_INVAL);
    const int status = ApplySettings(settings);
    if (status != SANE_STATUS_GOOD)
        return Failure(QStringLiteral("Die Einstellungen des Scanners konnten nicht gesetzt werden."), status);
    return ReadFrames(progress);
}

} // namespace scanlet
