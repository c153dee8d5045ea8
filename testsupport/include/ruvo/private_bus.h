// A private D-Bus session bus for a test program: dbus-daemon started on a
// fresh address, ended with the object (and with the test program, however
// that ends). Address() is empty when dbus-daemon could not start.
#pragma once

#include <string>
#include <sys/types.h>

namespace ruvo::test {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    const std::string& Address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

}  // namespace ruvo::test
