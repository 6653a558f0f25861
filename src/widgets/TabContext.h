// What every tab of the main window is built from: the program folder, the screen's resolution
// and a way to ask for the current address. Each tab's own context adds what only it needs.
#pragma once

#include "address/core/Placeholders.h"

#include <QString>

#include <functional>

struct TabContext {
    QString progPath;   // the program folder, with a closing "/"
    int screenDpi = 96; // the screen's horizontal pixels per inch
    // Fills storage with the current address and returns it; null when there is none.
    std::function<const AddressFields *(AddressFields &storage)> currentAddress;
};
