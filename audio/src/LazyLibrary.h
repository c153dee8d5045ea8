// Libraries that only some work needs (FFmpeg, FluidSynth, PulseAudio) are
// opened at their first use instead of at the start, so a program that
// never decodes or plays (`ruvo info`) does not load them and their many
// dependencies. A source file includes the family's list (FfmpegLazy.h,
// PulseLazy.h, FluidLazy.h) after the library's own headers; each function
// named there is then looked up once, where it is first called.
#pragma once

#include <initializer_list>

namespace ruvo::audio {

// The function `name` of the first of the libraries (sonames) that has it,
// opening them as needed. A library or function that is missing ends the
// program with a message, as a missing library would have at its start.
void* LazySymbol(const char* name, std::initializer_list<const char*> libraries);

}  // namespace ruvo::audio

#define RUVO_LAZY_STR2(x) #x
#define RUVO_LAZY_STR(x) RUVO_LAZY_STR2(x)
// Inside the expansion the function's own name is not expanded again, so
// decltype and the text refer to the library's declaration.
#define RUVO_LAZY(fn, ...)                                                                  \
    ([] {                                                                                   \
        static const auto f =                                                               \
            reinterpret_cast<decltype(&fn)>(::ruvo::audio::LazySymbol(#fn, {__VA_ARGS__})); \
        return f;                                                                           \
    }())
