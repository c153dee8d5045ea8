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
    // False when the device failed (the sound server went away): the frames
    // were not taken and later writes fail too.
    virtual bool Write(const int16_t* frames, int count) = 0;
    // Frames written but not yet heard.
    virtual int64_t LatencyFrames() { return 0; }
    // True when the output takes data as fast as it is given (the WAV file),
    // so the mixer must not run ahead when nothing plays.
    virtual bool Unpaced() const { return false; }
    // Drops what was written and not yet heard, as far as the output can;
    // returns the frames dropped (the last ones written).
    virtual int64_t Flush() { return 0; }
    // The name the sound server shows for the stream.
    virtual void SetMediaName(const std::string&) {}
};

// The sinks of the sound server, when one answers (it is never started).
struct PulseSink {
    std::string name;
    std::string description;
};
std::vector<PulseSink> ListPulseSinks();

// Keeps the ALSA library from printing to standard error.
void QuietAlsa();

// What an output is opened with. spec: "pulse" (the server's default sink,
// else ALSA's default), "pulse:SINK", "alsa:NAME", "null" or "wav:PATH".
struct OutputParams {
    std::string spec;
    int rate = 44100;
    int latencyMs = 40;  // what the device keeps queued: small, so what is mixed is heard soon
    std::string mediaName;
};
// Fails with a BASS error code in error.
std::unique_ptr<Output> OpenOutput(const OutputParams& params, int& error);

}  // namespace ruvo::audio
