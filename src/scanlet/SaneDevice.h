// The SANE side of the library: the list of devices, one opened device with what its scan
// dialog offers, and the scan itself. Everything here runs on the worker thread.
#pragma once

#include "PictureStore.h"
#include "SaneWorker.h"

#include <QByteArray>
#include <QString>

#include <sane/sane.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace scanlet {

struct DeviceInfo {
    QString name, vendor, model, type;
};

struct DeviceList {
    int status = SANE_STATUS_GOOD;
    std::vector<DeviceInfo> devices;
};

// All devices SANE can reach (local and on the network; may take seconds).
DeviceList ListDevices();

enum class ScanMode { Colour, Grey, LineArt };

struct ResolutionChoice {
    double dpi = 0;
    SANE_Word word = 0; // the option's value: an integer or SANE's fixed point
};

// What the scan dialog offers for an opened device.
struct DeviceOffer {
    QString name;  // SANE device name
    QString title; // vendor and model when known, else the name
    std::vector<ScanMode> modes;            // empty: the device has no choice of mode
    std::vector<ResolutionChoice> resolutions; // empty: no choice of resolution
    int defaultResolution = -1;             // index into resolutions
};

struct ScanSettings {
    bool setMode = false;
    ScanMode mode = ScanMode::Colour;
    bool setResolution = false;
    SANE_Word resolution = 0;
};

// The end of an operation: a picture, or a failure in words and SANE's status.
struct Outcome {
    int status = SANE_STATUS_GOOD;
    QString what; // what failed ("Der Scanvorgang konnte nicht gestartet werden.")
    OwnedDib picture;
    bool ok() const { return status == SANE_STATUS_GOOD; }
};

class DeviceSession {
public:
    ~DeviceSession();
    // Opens `name` (the first device found when empty) and learns its offer.
    Outcome Open(const QString &name, DeviceOffer &offer);
    // Sets the options and scans. progress receives 0..100; a set cancelFlag stops the scan.
    Outcome Scan(const ScanSettings &settings, const std::function<void(int)> &progress);
    // Closes the device and lets go of SANE. Safe to call twice.
    void Close();

    std::atomic<bool> cancelFlag{false};

private:
    int ApplySettings(const ScanSettings &settings);
    Outcome ReadFrames(const std::function<void(int)> &progress);
    Outcome DeviceFailure(const QString &what, int status);

    std::unique_ptr<SaneUse> use_;
    SANE_Handle handle_ = nullptr;
    QByteArray colourMode_, greyMode_, lineArtMode_;
    bool lineArtByDepth_ = false; // line art is grey mode at 1 bit
    bool endPending_ = false;     // a scan the device failed is ended when the device closes
};

using DeviceSessionPtr = std::shared_ptr<DeviceSession>;

} // namespace scanlet
