// Every command handler, timer slot and queued call of the player runs
// through RunGuarded: an exception is written to standard error as one line
// and goes no further, since none may cross Qt's event loop and the user is
// not shown a box for it.
#pragma once

#include <cstdio>
#include <exception>
#include <utility>

namespace ruvo {

template <class F>
void RunGuarded(const char* where, F&& f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cRuvo: %s: %s\n", where, e.what());
    } catch (...) {
        std::fprintf(stderr, "cRuvo: %s: unknown error\n", where);
    }
}

}  // namespace ruvo
