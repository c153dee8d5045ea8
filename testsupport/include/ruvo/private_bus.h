// A private D-Bus session bus for a test: dbus-daemon on a fresh address,
// ended with the object (and with the test program, however that ends).
// Address() is empty when dbus-daemon could not start.
#pragma once

#include <string>

#include "ruvo/server_process.h"

namespace ruvo::test {

class PrivateSessionBus {
public:
    PrivateSessionBus() : daemon_({"dbus-daemon", "--session", "--nofork", "--print-address=1"}) {}
    const std::string& Address() const { return daemon_.Report(); }

private:
    ServerProcess daemon_;
};

}  // namespace ruvo::test
