// Named fields in files of every tagged kind: any file reads without harm,
// and a field written into it (when the writer accepts the file) reads back
// as written.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ruvo/common/Unicode.h"
#include "ruvo/tags/UserFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536) return 0;
    static const char* const kExtensions[] = {".mp3", ".flac", ".ogg", ".wma"};
    // In memory where there is /dev/shm: the writers sync every file they write.
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
    const std::string file =
        folder + "fuzz_user_fields-" + std::to_string(getpid()) + kExtensions[data[0] % 4];
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    const ruvo::WideString name = ruvo::Utf8ToWide(file);
    ruvo::tags::ReadUserField(name, "replaygain_track_gain");
    const ruvo::WideString gain = u"-6.50 dB";
    if (ruvo::tags::WriteUserFields(name, {{"REPLAYGAIN_TRACK_GAIN", gain}}) &&
        ruvo::tags::ReadUserField(name, "REPLAYGAIN_TRACK_GAIN") != gain)
        std::abort();
    std::remove(file.c_str());
    return 0;
}
