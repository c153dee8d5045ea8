// Text file bytes -> string list -> saved in both encodings -> reloaded: the
// same lines (the 8-bit form holds lone surrogate halves as U+FFFD).
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/StringList.h"
#include "ruvo/common/Unicode.h"

using namespace ruvo;

namespace {

std::vector<WideString> Lines(const TRuvoStringListW& list)
{
    std::vector<WideString> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
    return out;
}

std::vector<WideString> Reloaded(const TRuvoStringListW& list, bool ansi)
{
    TRuvoMemoryStream saved;
    list.SaveToStream(saved, ansi);
    saved.SetPosition(0);
    TRuvoStringListW again;
    again.LoadFromStream(saved);
    return Lines(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRuvoMemoryStream in(data, size);
    TRuvoStringListW list;
    list.LoadFromStream(in);
    const std::vector<WideString> lines = Lines(list);

    if (Reloaded(list, false) != lines) std::abort();

    std::vector<WideString> eightBit;
    for (const WideString& l : lines) eightBit.push_back(Utf8ToWide(WideToUtf8(l)));
    if (Reloaded(list, true) != eightBit) std::abort();

    // Text and SetText agree with loading.
    TRuvoStringListW copy;
    copy.SetText(list.Text());
    if (Lines(copy) != lines) std::abort();
    return 0;
}
