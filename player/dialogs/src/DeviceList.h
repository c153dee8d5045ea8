// The output devices as the options dialog and the device menu list them:
// the default first, then the library's devices. The number is stored in
// Player/Device and the name in Player/DeviceName, since the sound server's
// order of devices can change between runs.
#pragma once

#include <QString>
#include <vector>

namespace ruvo {

inline constexpr const char16_t* kDeviceNameKey = u"DeviceName";

struct TOutputDevice {
    int Number;  // -1 the default, 1..n the devices
    QString Name;
    QString Label;  // what the list shows
};

std::vector<TOutputDevice> OutputDevices();
// The device's name; empty for the default or a number not listed.
QString DeviceName(int number);
// The number of the device called name when one is, else the stored number.
int ResolveDevice(const QString& name, int number);

}  // namespace ruvo
