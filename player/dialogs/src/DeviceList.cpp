/*
 * Builds the list of output devices behind a default entry numbered -1, and turns numbers into
 * names and back by searching a list built afresh on each call.
 */
#include "DeviceList.h"

#include "ruvo/audio/bass.h"

namespace ruvo {

std::vector<TOutputDevice> OutputDevices()
{
    std::vector<TOutputDevice> out{{-1, {}, QStringLiteral("Default device")}};
    // Device 0 is left out; the loop ends at the first null description.
    for (DWORD n = 1; const char* name = BASS_GetDeviceDescription(n); ++n)
        out.push_back({static_cast<int>(n), QString::fromUtf8(name), QString::fromUtf8(name)});
    return out;
}

QString DeviceName(int number)
{
    for (const TOutputDevice& d : OutputDevices())
        if (d.Number == number && number > 0) return d.Name;
    return {};
}

int ResolveDevice(const QString& name, int number)
{
    if (name.isEmpty()) return number;
    for (const TOutputDevice& d : OutputDevices())
        if (d.Number > 0 && d.Name == name) return d.Number;
    return number;
}

}  // namespace ruvo
