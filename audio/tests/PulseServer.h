// A private PulseAudio server with one null sink, "test_sink" at 44100 Hz
// (never the user's server): started in a fresh runtime folder, stopped
// with the object. While it lives, PULSE_SERVER points the library at it.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "AudioTestUtil.h"

namespace ruvo::audio::test {

class PulseServer {
public:
    PulseServer()
    {
        rt_ = dir_ / "rt";
        std::filesystem::create_directories(rt_);
        chmod(rt_.c_str(), 0700);
        const std::string r = rt_.string();
        env_ = "XDG_RUNTIME_DIR=" + ShellQuote(r) + " HOME=" + ShellQuote(r) +
               " PULSE_RUNTIME_PATH=" + ShellQuote(r + "/pulse") +
               " PULSE_STATE_PATH=" + ShellQuote(r + "/state") +
               " PULSE_SERVER=unix:" + ShellQuote(r + "/native") + " ";
        Start();
        setenv("PULSE_SERVER", ("unix:" + r + "/native").c_str(), 1);
    }
    ~PulseServer()
    {
        unsetenv("PULSE_SERVER");
        Kill();
    }
    // Kills the server (as a crash or restart on a desktop does) and waits
    // until it is gone.
    void Kill()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        for (int i = 0; i < 200 && kill(pid_, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pid_ = -1;
        ok_ = false;
    }
    // Starts it again on the same socket.
    void Start()
    {
        const std::string r = rt_.string();
        std::filesystem::remove(rt_ / "native");
        std::string out;
        Run(env_ +
                "pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no "
                "--log-target=file:" +
                ShellQuote(r + "/pa.log") + " -L " +
                ShellQuote("module-native-protocol-unix socket=" + r + "/native auth-anonymous=1") +
                " -L 'module-null-sink sink_name=test_sink rate=44100' >/dev/null 2>&1 & echo $!",
            &out);
        pid_ = std::atoi(out.c_str());
        for (int i = 0; i < 200 && pid_ > 0 && !ok_; ++i) {
            ok_ = Run(env_ + "pactl info >/dev/null 2>&1") == 0;
            if (!ok_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool ok() const { return ok_; }
    // The environment that sends a command-line client to this server,
    // ending in a space so a command can follow.
    const std::string& env() const { return env_; }
    const ruvo::test::TempDir& dir() const { return dir_; }
    std::string Pactl(const std::string& args) const
    {
        std::string out;
        Run(env_ + "pactl " + args + " 2>&1", &out);
        return out;
    }
    // Plays a generated tone into the sink and waits until it has been played.
    void PlayTone(int hz) const
    {
        const auto tone = dir_ / "tone.wav";
        Make("sox -D -r 44100 -c 2 -n -r 44100 -c 2 -b 16 " + ShellQuote(tone.string()) + " synth 1.5 sine " +
             std::to_string(hz) + " vol 0.5");
        Make(env_ + "paplay -d test_sink " + ShellQuote(tone.string()));
    }

private:
    ruvo::test::TempDir dir_;
    std::filesystem::path rt_;
    std::string env_;
    int pid_ = -1;
    bool ok_ = false;
};

}  // namespace ruvo::audio::test
