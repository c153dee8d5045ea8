// Response header lines from any bytes: the limits hold, the tag texts are
// well formed, and the metadata interval is absent, broken or in range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "UrlIcy.h"

using ruvo::audio::HttpHeaders;

namespace {

void CheckTags(const std::string& tags)
{
    if (tags.empty()) return;
    if (tags.size() < 2 || tags[tags.size() - 1] != '\0' || tags[tags.size() - 2] != '\0') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HttpHeaders h;
    std::string_view all(reinterpret_cast<const char*>(data), size);
    while (!all.empty()) {
        const size_t nl = all.find('\n');
        const std::string_view line = all.substr(0, nl == std::string_view::npos ? all.size() : nl + 1);
        if (!h.Add(line)) break;
        all.remove_prefix(line.size());
    }
    if (h.Lines().size() > HttpHeaders::kMaxLines) std::abort();
    if (h.Status() != 0 && (h.Status() < 100 || h.Status() > 999)) std::abort();
    if (h.Status() == 0 && !h.Lines().empty()) std::abort();
    CheckTags(h.HttpTags());
    CheckTags(h.IcyTags());
    if (h.IcyTags().size() > h.HttpTags().size()) std::abort();
    const long m = ruvo::audio::ParseMetaInt(h.Value("icy-metaint"));
    if (m != -1 && m != -2 && (m < 1 || m > ruvo::audio::kMaxMetaInt)) std::abort();
    return 0;
}
