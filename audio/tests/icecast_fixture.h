// A private Icecast server on 127.0.0.1 for the radio tests: its own
// configuration in a temporary folder, a free port, ffmpeg as the source
// client, titles changed through the admin interface. Everything it starts
// is stopped when it goes.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace ruvo::audio::test {

class IcecastServer {
public:
    IcecastServer() = default;
    ~IcecastServer();
    IcecastServer(const IcecastServer&) = delete;
    IcecastServer& operator=(const IcecastServer&) = delete;

    // Why the server cannot be run here (a tool is missing), else empty:
    // the caller skips with it.
    static std::string Missing();
    // Starts the server; an empty text on success, else what went wrong
    // (the caller fails with it: a server that does not answer is a fault
    // of the run, not a reason to pass).
    std::string Start();
    // Feeds a 440 Hz tone to the mount, MP3 at kbps or (with a title) Ogg
    // Vorbis carrying that title, and waits until the server lists it.
    bool StartSource(const std::string& mount, const std::string& name, const std::string& genre,
                     const std::string& oggTitle = "", int kbps = 128);
    // Sends an Ogg file to the mount again and again at the pace of its
    // sound (seconds long), as a station that chains streams does.
    bool StartOggFileSource(const std::string& mount, const std::string& file, double seconds);
    // A chained Ogg file of 1 s tones, one logical stream per title (artist
    // "Band"), encoded by oggenc ("vorbis") or ffmpeg's libopus ("opus"); its
    // path, empty when an encoder failed.
    static std::string MakeChainedOgg(const std::string& folder, const std::string& codec,
                                      const std::vector<std::string>& titles);
    static constexpr double kChainedPartSeconds = 1.0;
    bool SetTitle(const std::string& mount, const std::string& title);
    std::string Url(const std::string& mount) const;

    void Freeze();  // the server stops answering, its connections stay open
    void Kill();    // the server is gone

private:
    bool WaitFor(const std::string& text);

    std::string dir_;
    int port_ = 0;
    pid_t server_ = -1;
    std::vector<pid_t> sources_;
};

}  // namespace ruvo::audio::test
