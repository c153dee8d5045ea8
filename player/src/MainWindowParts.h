// What the main window's source files share.
#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>

namespace ruvo {

inline const QString kSection = QStringLiteral("TRuvo_Classic");

// "mm:ss", never negative.
inline QString Mmss(int64_t ms)
{
    const int64_t s = std::max<int64_t>(0, ms / 1000);
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
}

// True while the engine waits in a local event loop (a station connecting,
// a fade) further down the stack.
bool EngineWaiting();

}  // namespace ruvo
