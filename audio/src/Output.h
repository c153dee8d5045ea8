// Output backends: where the mixed 16-bit stereo sound goes. Write blocks as
// long as the consumer needs to take the data (the sound server, the card,
// the real-time clock of the null device; the WAV file takes it at once).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ruvo::audio {

class Output {
public:
    virtual ~Output() = default;
    virtual bool Write(const int16_t* frames, int count) = 0;
    // Frames written but not yet heard.
    virtual int64_t LatencyFrames() { return 0; }
    // True when the output takes data as fast as it is given (the WAV file),
    // so the mixer must not run ahead when nothing plays.
    virtual bool Unpaced() const { return false; }
};

// spec: "pulse" (the server's default sink, else ALSA's default), "pulse:SINK",
// "alsa:NAME", "null" or "wav:PATH". Fails with a BASS error
// code in error.
// The sinks of the sound server, when one answers (it is never started).
struct PulseSink {
    std::string name;
    std::string description;
};
std::vector<PulseSink> ListPulseSinks();

// Keeps the ALSA library from printing to standard error.
void QuietAlsa();

std::unique_ptr<Output> OpenOutput(const std::string& spec, int rate, int bufferMs, int& error);

}  // namespace ruvo::audio
