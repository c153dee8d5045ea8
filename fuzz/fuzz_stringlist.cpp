// Text file bytes -> string list -> saved in both encodings -> reloaded: the
// same lines (in the 8-bit form, as far as the code page holds them).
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

    // The 8-bit form in one of the code pages in use: what a code page
    // cannot hold reads back as its conversion.
    static const char* const kCodePages[] = {"UTF-8", "CP1251", "WINDOWS-1252"};
    const std::string codePage = kCodePages[size > 0 ? data[size - 1] % 3 : 0];
    SetSystemCodePage(codePage);
    std::vector<WideString> eightBit;
    for (const WideString& l : lines)
        eightBit.push_back(CodePageToWide(WideToCodePage(l, codePage), codePage));
    const std::string saved = WideToCodePage(list.Text(), codePage);
    // Text that starts with the bytes FF FE ("яю" in CP1251) reads back as
    // UTF-16: the file format has no other way to tell them apart.
    const bool looksWide = saved.size() >= 2 && saved[0] == '\xFF' && saved[1] == '\xFE';
    // And in UTF-8 a first line that starts with U+FEFF reads as a text
    // after an editor's byte-order mark, which is dropped.
    if (codePage == "UTF-8" && !eightBit.empty() && !eightBit[0].empty() && eightBit[0][0] == 0xFEFF)
        eightBit[0].erase(0, 1);
    if (!looksWide && Reloaded(list, true) != eightBit) std::abort();
    SetSystemCodePage("UTF-8");

    // Text and SetText agree with loading.
    TRuvoStringListW copy;
    copy.SetText(list.Text());
    if (Lines(copy) != lines) std::abort();
    return 0;
}
