/*
 * Reads file details for a list of jobs on its own thread and passes the results in batches to the
 * playlist on the main thread. Batches are posted at least 50 ms apart, apart from the closing
 * one.
 */
#include "ruvo/playlist/Scanner.h"

#include <chrono>

#include "ruvo/common/Posting.h"
#include "ruvo/playlist/Playlist.h"

namespace ruvo {

namespace {
constexpr auto kPostInterval = std::chrono::milliseconds(50);
}

TScanner::TScanner(TRuvoPlaylist& playlist, std::vector<Job> jobs, uint64_t generation,
                   std::shared_ptr<TRuvoPlaylist*> anchor)
    : playlist_(playlist), jobs_(std::move(jobs)), generation_(generation), anchor_(std::move(anchor))
{
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

TScanner::~TScanner()
{
    Stop();
}

// A stop request is noticed between jobs, so the join waits for a read in progress. Calling it
// again does nothing.
void TScanner::Stop()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

void TScanner::Post(std::vector<TScanResult>&& batch, int percent, bool finished)
{
    auto shared = std::make_shared<std::vector<TScanResult>>(std::move(batch));
    const uint64_t generation = generation_;
    // The call captures no scanner pointer, so it can run after the scanner is gone; a null anchor
    // drops the batch.
    PostToMainThread([anchor = anchor_, shared, percent, generation, finished] {
        if (*anchor) (*anchor)->MergeResults(*shared, percent, generation, finished);
    });
}

void TScanner::Run(std::stop_token stop)
{
    std::vector<TScanResult> batch;
    auto lastPost = std::chrono::steady_clock::now();
    const size_t count = jobs_.size();
    size_t done = 0;
    for (; done < count && !stop.stop_requested(); ++done) {
        TScanResult result;
        result.Id = jobs_[done].Id;
        result.Info.Available = true;
        try {
            result.Ok = playlist_.ReadInfo(jobs_[done].FileName, result.Info, true);
        } catch (...) {
            result.Ok = false;  // nothing escapes the thread
        }
        batch.push_back(std::move(result));
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPost >= kPostInterval) {
            Post(std::move(batch), static_cast<int>((done + 1) * 100 / count), false);
            batch.clear();
            lastPost = now;
        }
    }
    // Sent after a stop or with no jobs too, so finished is posted in those cases as well.
    Post(std::move(batch), 100, true);
}

}  // namespace ruvo
