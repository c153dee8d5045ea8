// The Winamp main window's messages as plug-ins send them (the number
// messages; those carrying a plug-in's pointers are left out): any numbers
// reach the player only as values in its range.
#include <cstdint>
#include <cstring>

#include "AddonTestHost.h"
#include "ruvo/common/Posting.h"
#include "ruvo/plugins/WinampWindow.h"

using namespace ruvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static test::TestHost host;
    static TRuvoClassicCTRL control;
    static TRuvoWinampWindow window(control, true);
    static const bool hosted = (control.SetHost(&host), true);
    (void)hosted;
    host.status[RUVO_STATUS_MODE] = 1;
    for (; size >= 13; data += 13, size -= 13) {
        int64_t w;
        int32_t l;
        std::memcpy(&w, data + 1, 8);
        std::memcpy(&l, data + 9, 4);
        if (data[0] & 1) {
            window.Send(WM_COMMAND, static_cast<WPARAM>(40000 + (l & 0x3FF)), 0);
        } else if (l != 290 && l != 291 && l != 332 && l != 333) {
            window.Send(WM_USER, static_cast<WPARAM>(w), l);
        }
    }
    DrainPostedCalls();
    for (const auto& [item, value] : host.status)
        if (item != RUVO_STATUS_POSITION && (value < 0 || value > 100)) __builtin_trap();
    return 0;
}
