// Output devices and configuration.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "Channel.h"
#include "Device.h"
#include "Output.h"
#include "UrlSource.h"

using namespace ruvo::audio;

namespace {

struct DeviceEntry {
    std::string description;
    std::string spec;
};

// 0 no sound, 1 the system's default (the sound server, else the card),
// then one per sink of the sound server, or one per card without a server.
std::vector<DeviceEntry> FindDevices()
{
    std::vector<DeviceEntry> l{{"No sound", "null"}, {"Default", "pulse"}};
    // With a sound server its sinks are the devices (the cards are its);
    // without one, the cards.
    const std::vector<PulseSink> sinks = ListPulseSinks();
    for (const PulseSink& s : sinks) l.push_back({s.description, "pulse:" + s.name});
    if (!sinks.empty()) return l;
    QuietAlsa();
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        char* name = nullptr;
        if (snd_card_get_name(card, &name) == 0 && name) {
            l.push_back({std::string("ALSA: ") + name, "alsa:plughw:" + std::to_string(card)});
            std::free(name);
        }
    }
    return l;
}

// The list is looked up once and again whenever a caller starts listing
// the devices (asks for device 1), so outputs that came or went since show.
// Earlier lists stay allocated: callers may still hold their texts.
std::vector<std::unique_ptr<std::vector<DeviceEntry>>> g_lists;  // guarded by DeviceMutex()

const std::vector<DeviceEntry>& DeviceList(bool refresh = false)
{
    std::lock_guard lock(DeviceMutex());
    if (g_lists.empty() || refresh)
        g_lists.push_back(std::make_unique<std::vector<DeviceEntry>>(FindDevices()));
    return *g_lists.back();
}

std::map<int, std::shared_ptr<Device>> g_devices;  // guarded by DeviceMutex()
int g_current = -1;
std::map<DWORD, DWORD> g_options;

// Where device number n really goes: the environment and the setting send
// every real device to one place.
std::string SpecFor(int n)
{
    if (n == 0) return "null";  // "no sound" stays silent wherever the others go
    if (const char* env = std::getenv("RUVO_AUDIO_DEVICE"); env && *env) return env;
    if (!Config().deviceSetting.empty()) return Config().deviceSetting;
    return DeviceList()[static_cast<size_t>(n)].spec;
}

}  // namespace

namespace ruvo::audio {

DeviceConfig& Config()
{
    static DeviceConfig config;
    return config;
}

std::recursive_mutex& DeviceMutex()
{
    static std::recursive_mutex m;
    return m;
}

std::shared_ptr<Device> DeviceByNumber(int number)
{
    std::lock_guard lock(DeviceMutex());
    auto it = g_devices.find(number);
    return it == g_devices.end() ? nullptr : it->second;
}

std::shared_ptr<Device> CurrentDevice()
{
    std::lock_guard lock(DeviceMutex());  // g_current changes under it
    return DeviceByNumber(g_current);
}

}  // namespace ruvo::audio

extern "C" {

BOOL BASS_Init(int device, DWORD freq, DWORD, void*, const void*)
{
    if (device == -1) device = 1;
    if (device < 0 || static_cast<size_t>(device) >= DeviceList().size())
        return Fail(BASS_ERROR_DEVICE, FALSE);
    if (freq == 0) freq = 44100;
    if (freq < 8000 || freq > 192000) return Fail(BASS_ERROR_FREQ, FALSE);
    std::lock_guard lock(DeviceMutex());
    if (g_devices.count(device)) {
        g_current = device;
        return Fail(BASS_ERROR_ALREADY, FALSE);
    }
    const DeviceConfig& c = Config();
    OutputParams params;
    params.spec = SpecFor(device);
    params.rate = static_cast<int>(freq);
    // About two mixer blocks queued in the output; the server adds its own.
    params.latencyMs = 2 * std::min(c.periodMs, 20);
    params.mediaName = c.mediaName;
    int error = BASS_OK;
    auto out = OpenOutput(params, error);
    if (!out) return Fail(error, FALSE);
    const bool manual = c.manualClock && params.spec.rfind("wav:", 0) == 0;
    g_devices[device] =
        std::make_shared<Device>(device, std::move(out), std::move(params), c.periodMs, c.bufferMs, manual);
    g_current = device;
    return Ok(TRUE);
}

BOOL BASS_Free(void)
{
    std::shared_ptr<Device> dev;
    {
        std::lock_guard lock(DeviceMutex());
        auto it = g_devices.find(g_current);
        if (it == g_devices.end()) return Fail(BASS_ERROR_INIT, FALSE);
        dev = it->second;
        g_devices.erase(it);
    }
    for (auto& ch : dev->Channels()) FreeChannel(ch->handle);
    if (dev->OnMixerThread()) {
        // Freed from a DSP: the mixer cannot wait for itself.
        LibraryThread().Post([dev] {});
        dev.reset();
    }
    return Ok(TRUE);
}

BOOL BASS_Start(void)
{
    auto dev = CurrentDevice();
    if (!dev) return Fail(BASS_ERROR_INIT, FALSE);
    dev->SetRunning(true);
    return Ok(TRUE);
}

BOOL BASS_Stop(void)
{
    auto dev = CurrentDevice();
    if (!dev) return Fail(BASS_ERROR_INIT, FALSE);
    dev->SetRunning(false);
    return Ok(TRUE);
}

DWORD BASS_GetDevice(void)
{
    std::lock_guard lock(DeviceMutex());
    if (!g_devices.count(g_current)) return Fail(BASS_ERROR_INIT, static_cast<DWORD>(-1));
    return Ok(static_cast<DWORD>(g_current));
}

BOOL BASS_SetDevice(DWORD device)
{
    std::lock_guard lock(DeviceMutex());
    if (device >= DeviceList().size()) return Fail(BASS_ERROR_DEVICE, FALSE);
    if (!g_devices.count(static_cast<int>(device))) return Fail(BASS_ERROR_INIT, FALSE);
    g_current = static_cast<int>(device);
    return Ok(TRUE);
}

const char* BASS_GetDeviceDescription(DWORD device)
{
    const std::vector<DeviceEntry>& list = DeviceList(device == 1);
    if (device >= list.size()) return Fail(BASS_ERROR_DEVICE, static_cast<const char*>(nullptr));
    return Ok(list[device].description.c_str());
}

DWORD BASS_SetConfig(DWORD option, DWORD value)
{
    std::lock_guard lock(DeviceMutex());
    DeviceConfig& c = Config();
    switch (option) {
        case BASS_CONFIG_BUFFER:
            c.bufferMs = std::clamp<int>(static_cast<int>(value), 10, 5000);
            return Ok(DWORD(c.bufferMs));
        case BASS_CONFIG_UPDATEPERIOD:
            c.periodMs = std::clamp<int>(static_cast<int>(value), 5, 1000);
            return Ok(DWORD(c.periodMs));
        case BASS_CONFIG_RUVO_MANUALCLOCK:
            c.manualClock = value != 0;
            return Ok(value);
        case BASS_CONFIG_RUVO_LOADLIMIT:
            g_options[option] = std::clamp<DWORD>(value, 1, 4095);
            return Ok(g_options[option]);
        default:
            g_options[option] = value;
            return Ok(value);
    }
}

DWORD BASS_GetConfig(DWORD option)
{
    std::lock_guard lock(DeviceMutex());
    const DeviceConfig& c = Config();
    switch (option) {
        case BASS_CONFIG_BUFFER:
            return Ok(DWORD(c.bufferMs));
        case BASS_CONFIG_UPDATEPERIOD:
            return Ok(DWORD(c.periodMs));
        case BASS_CONFIG_RUVO_MANUALCLOCK:
            return Ok(DWORD(c.manualClock));
        default: {
            auto it = g_options.find(option);
            return it == g_options.end() ? Fail(BASS_ERROR_ILLPARAM, static_cast<DWORD>(-1)) : Ok(it->second);
        }
    }
}

BOOL BASS_SetConfigPtr(DWORD option, const void* value)
{
    std::lock_guard lock(DeviceMutex());
    const char* text = static_cast<const char*>(value);
    if (option == BASS_CONFIG_RUVO_DEVICE) {
        Config().deviceSetting = text ? text : "";
        return Ok(TRUE);
    }
    if (option == BASS_CONFIG_RUVO_MEDIANAME) {
        Config().mediaName = text ? text : "";
        for (auto& [n, d] : g_devices) d->SetMediaName(Config().mediaName);
        return Ok(TRUE);
    }
    if (option == BASS_CONFIG_NET_AGENT || option == BASS_CONFIG_NET_PROXY) {
        SetNetText(option, text);
        return Ok(TRUE);
    }
    return Fail(BASS_ERROR_ILLPARAM, FALSE);
}

BOOL BASS_RuvoAdvanceClock(DWORD ms)
{
    std::vector<std::shared_ptr<Device>> manual;
    {
        std::lock_guard lock(DeviceMutex());
        for (auto& [n, d] : g_devices)
            if (d->ManualClock()) manual.push_back(d);
    }
    if (manual.empty()) return Fail(BASS_ERROR_INIT, FALSE);
    for (auto& d : manual) d->Advance(static_cast<int64_t>(ms) * d->Rate() / 1000);
    // Let the syncs queued meanwhile run before the caller looks.
    if (!LibraryThread().OnThread()) {
        std::promise<void> done;
        LibraryThread().Post([&done] { done.set_value(); });
        done.get_future().wait();
    }
    return Ok(TRUE);
}

}  // extern "C"
