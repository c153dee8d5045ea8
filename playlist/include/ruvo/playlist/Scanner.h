// Reads the file information of a playlist's lines on a worker thread. The
// worker works on its own copy of the file names and never touches the
// document: finished entries travel to the owner's thread through
// PostToMainThread, where they are merged by entry identity (lines may have
// moved meanwhile). Destroying or stopping the scanner joins the thread.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo/playlist/Entry.h"

namespace ruvo {

class TRuvoPlaylist;

struct TScanResult {
    uint64_t Id = 0;
    bool Ok = false;
    TRuvoPlaylistEntry Info;
};

class TScanner {
public:
    struct Job {
        uint64_t Id;
        WideString FileName;
    };
    // The anchor holds the playlist; the playlist clears it when it dies, so
    // calls still queued after that do nothing.
    TScanner(TRuvoPlaylist& playlist, std::vector<Job> jobs, uint64_t generation,
             std::shared_ptr<TRuvoPlaylist*> anchor);
    ~TScanner();
    TScanner(const TScanner&) = delete;
    TScanner& operator=(const TScanner&) = delete;

    void Stop();

private:
    void Run(std::stop_token stop);
    void Post(std::vector<TScanResult>&& batch, int percent, bool finished);

    TRuvoPlaylist& playlist_;
    std::vector<Job> jobs_;
    uint64_t generation_;
    std::shared_ptr<TRuvoPlaylist*> anchor_;
    std::jthread thread_;
};

}  // namespace ruvo
