// SoundFonts for MIDI streams: a thin facade over the MIDI source's registry.
#include <string>
#include <vector>

#include "Channel.h"

#if __has_include("MidiSource.h")
#include "MidiSource.h"
// Set only when the MIDI source's header is found. Without it the functions below still exist, but
// they fail at run time instead of breaking the build.
#define RUVO_HAVE_MIDI 1
#endif

using namespace ruvo::audio;

extern "C" {

HSOUNDFONT BASS_MIDI_FontInit(const void* file, DWORD flags)
{
    if (!file) return Fail(BASS_ERROR_FILEOPEN, HSOUNDFONT{0});
    const std::string path = PathArgument(file, flags);
#ifdef RUVO_HAVE_MIDI
    // Only a number is drawn here; AddMidiFont ties the font to it, so BASS_MIDI_FontFree goes to
    // the MIDI registry and not to the handle table.
    const HSOUNDFONT h = Handles().NextValue();
    int error = BASS_OK;
    if (!AddMidiFont(h, path, error)) return Fail(error, HSOUNDFONT{0});
    return Ok(h);
#else
    return Fail(BASS_ERROR_NOTAVAIL, HSOUNDFONT{0});
#endif
}

BOOL BASS_MIDI_FontFree(HSOUNDFONT handle)
{
#ifdef RUVO_HAVE_MIDI
    return RemoveMidiFont(handle) ? Ok(TRUE) : Fail(BASS_ERROR_HANDLE, FALSE);
#else
    (void)handle;
    return Fail(BASS_ERROR_HANDLE, FALSE);
#endif
}

BOOL BASS_MIDI_StreamSetFonts(HSTREAM handle, const BASS_MIDI_FONT* fonts, DWORD count)
{
    // A null list is accepted with a count of 0 and passes on an empty choice.
    if (!fonts && count) return Fail(BASS_ERROR_ILLPARAM, FALSE);
#ifdef RUVO_HAVE_MIDI
    std::vector<MidiFontChoice> choice;
    for (DWORD i = 0; i < count; ++i) choice.push_back({fonts[i].font, fonts[i].preset, fonts[i].bank});
    int error = BASS_OK;
    // Handle 0 stands for the default fonts, so no channel is looked up or locked.
    if (handle == 0) return SetDefaultMidiFonts(choice, error) ? Ok(TRUE) : Fail(error, FALSE);
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, FALSE);
    ChannelLock lock(*ch);
    if (ch->Freed() || !ch->GetSource()) return Fail(BASS_ERROR_HANDLE, FALSE);
    return SetMidiFonts(*ch->GetSource(), choice, error) ? Ok(TRUE) : Fail(error, FALSE);
#else
    (void)handle;
    return Fail(BASS_ERROR_NOTAVAIL, FALSE);
#endif
}

}  // extern "C"
