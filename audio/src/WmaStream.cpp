// BASS_WMA_StreamCreateFile: WMA files, memory and addresses, decoded like
// any other stream; anything that is not WMA is refused.
#include <string>

#include "Library.h"

using namespace ruvo::audio;

extern "C" {

HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    HSTREAM h = 0;
    if (!mem && file) {
        const std::string name = PathArgument(file, flags);
        if (name.rfind("http://", 0) == 0 || name.rfind("https://", 0) == 0) {
            h = BASS_StreamCreateURL(name.c_str(), static_cast<DWORD>(offset), flags & ~BASS_UNICODE, nullptr,
                                     nullptr);
            if (!h) return 0;
        }
    }
    if (!h) h = BASS_StreamCreateFile(mem, file, offset, length, flags);
    if (!h) return 0;
    BASS_CHANNELINFO info{};
    if (!BASS_ChannelGetInfo(h, &info) || info.ctype != BASS_CTYPE_STREAM_WMA) {
        BASS_StreamFree(h);
        return Fail(BASS_ERROR_FILEFORM, HSTREAM{0});
    }
    return Ok(h);
}

}  // extern "C"
