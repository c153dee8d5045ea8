// Recording backends: the devices and inputs of the PulseAudio server (its
// sources and their ports) or, when no server answers, of ALSA, and capture
// streams that read them. Every wait has a time-out and can be cancelled.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace ruvo::audio {

struct RecordDeviceInfo {
    std::string name;  // the PulseAudio source or the ALSA device
    std::string description;
    bool pulse = false;
};

struct RecordInputInfo {
    std::string name;
    bool on = true;
    int volume = 100;  // 0..100
};

struct RecordDeviceState {
    std::vector<RecordInputInfo> inputs;
    bool muted = false;
    int volume = 100;
    int rate = 44100;
    int channels = 2;
};

// The devices now, and the index of the default one (0 when none is named).
std::vector<RecordDeviceInfo> ListRecordDevices(int& defaultIndex);

bool ReadRecordDevice(const RecordDeviceInfo& device, RecordDeviceState& out);
// input -1 is the device itself; setting as BASS_RecordSetInput takes it.
bool SetRecordInput(const RecordDeviceInfo& device, int input, uint32_t setting);

class Capture {
public:
    virtual ~Capture() = default;
    // Appends the interleaved float frames that arrive within about 200 ms;
    // returns the frames added, 0 when none came (or cancel was set), -1 when
    // the device is gone.
    virtual int Read(std::vector<float>& out, const std::atomic<bool>& cancel) = 0;
};

// error is a BASS code on failure.
std::unique_ptr<Capture> OpenCapture(const RecordDeviceInfo& device, int rate, int channels, int& error);

// PulseAudio and ALSA halves of the above.
bool PulseAnswers();
std::vector<RecordDeviceInfo> ListPulseSources(int& defaultIndex);
bool ReadPulseSource(const std::string& name, RecordDeviceState& out);
bool SetPulseInput(const std::string& name, int input, uint32_t setting);
std::unique_ptr<Capture> OpenPulseCapture(const std::string& name, int rate, int channels, int& error);
std::vector<RecordDeviceInfo> ListAlsaCapture();
std::unique_ptr<Capture> OpenAlsaCapture(const std::string& name, int rate, int channels, int& error);

}  // namespace ruvo::audio
