// The shuffle lists shared by all tab playlists: indices not yet played in
// this cycle (Pending) and those played, in order (History).
#pragma once

#include <functional>
#include <random>
#include <vector>

namespace ruvo {

class TShuffleOrder {
public:
    TShuffleOrder();

    // A new shuffled index for a playlist of n entries, or -1 when it has
    // none. Every index comes once per cycle; a new cycle starts when
    // Pending runs out. Indices of removed entries are dropped, added
    // entries join Pending.
    int Next(int n);
    // The index played before the current one, walking History back; the
    // cursor when History holds fewer than two indices.
    int Previous(int cursor, int n);
    void Clear();

    std::vector<int> Pending;
    std::vector<int> History;
    // Draws a position in 0 .. size - 1; tests may fix it.
    std::function<size_t(size_t size)> Draw;

private:
    // Brings the lists to the indices 0 .. n - 1: drops larger ones and
    // duplicates, and appends to Pending those in neither list.
    void Repair(int n);
    std::mt19937_64 random_;
};

}  // namespace ruvo
