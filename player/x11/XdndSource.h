// Another program dragging files onto a window: an X client of its own that
// speaks the XDND protocol as a drag source does (enter, position, drop, the
// selection's text/uri-list on request, finished), on its own thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace ruvo::test {

class XdndSource {
public:
    // Drags uriList onto the window at the root position (x, y).
    XdndSource(unsigned long target, int x, int y, std::string uriList);
    ~XdndSource();
    // True once the target said it took the drop (XdndFinished, accepted).
    bool Finished() const { return finished_; }
    bool Accepted() const { return accepted_; }
    // The types the target asked the selection for.
    std::string Requested() const;

private:
    void Run();
    unsigned long target_;
    int x_, y_;
    std::string uris_;
    std::atomic<bool> finished_{false}, accepted_{false}, stop_{false};
    std::string requested_;
    mutable std::atomic<bool> requestedReady_{false};
    std::thread thread_;
};

}  // namespace ruvo::test
