// The test program's print server: started before the first test, its socket made the CUPS
// library's server, stopped after the last test.
#include "PrivateCups.h"

#include <gtest/gtest.h>

namespace {

PrivateCups *gServer = nullptr;

class PrintServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        gServer = new PrivateCups;
        // The CUPS library reads where its server is the first time it needs one.
        if (gServer->Ok()) qputenv("CUPS_SERVER", gServer->Socket().toLocal8Bit());
    }
    void TearDown() override
    {
        delete gServer;
        gServer = nullptr;
    }
};

[[maybe_unused]] const ::testing::Environment *const kPrintServer =
    ::testing::AddGlobalTestEnvironment(new PrintServerEnvironment);

} // namespace

PrivateCups &PrintServer() { return *gServer; }

// What the CUPS library keeps for the whole process (a queue whose driver offers duplex makes it
// keep the driver's presets), as tests/lsan.supp lists it: in force however the program is run.
extern "C" const char *__lsan_default_suppressions() { return "leak:libcups.so\n"; }
