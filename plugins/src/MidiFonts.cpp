/*
 * Picks a default MIDI sound font from a folder and hands it to the audio library, with an atomic
 * flag recording that a font was set. ApplyFolderSoundFont returns the path of the font now in
 * use, or an empty string if none could be applied.
 */
#include "ruvo/plugins/MidiFonts.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/PluginManager.h"

namespace ruvo {

namespace {
std::atomic<bool> g_fontSet{false};
}

bool SoundFontSet()
{
    return g_fontSet.load();
}
void NoteSoundFontSet(bool set)
{
    g_fontSet.store(set);
}

bool UserSoundFontSet()
{
    const char* font = std::getenv("RUVO_SOUNDFONT");
    // A variable that is present but empty counts as not set.
    return font && *font;
}

WideString ApplyFolderSoundFont(const WideString& folder)
{
    const std::vector<WideString> names = SortedFileNames(folder);
    std::vector<WideString> candidates;
    auto add = [&](const WideString& n) {
        if (std::find(candidates.begin(), candidates.end(), n) == candidates.end()) candidates.push_back(n);
    };
    // Preferred names come first, then other .sf2 files in the order SortedFileNames gave; add
    // drops repeats, so no font is tried twice.
    for (const char16_t* wanted : {u"Chorium.SF2", u"ChoriumRevA.SF2"})
        for (const WideString& n : names)
            if (WideSameText(n, wanted)) add(n);
    for (const WideString& n : names)
        if (WideSameText(WideExtractFileExt(n), u".sf2")) add(n);

    const WideString dir = WideIncludeTrailingBackslash(folder);
    for (const WideString& n : candidates) {
        const WideString path = dir + n;
        const HSOUNDFONT font = BASS_MIDI_FontInit(path.c_str(), BASS_UNICODE);
        if (!font) continue;
        // Preset -1 takes in all presets of the font, and stream 0 below means the library's
        // default fonts.
        const BASS_MIDI_FONT choice{font, -1, 0};
        if (!BASS_MIDI_StreamSetFonts(0, &choice, 1)) {
            BASS_MIDI_FontFree(font);
            return {};
        }
        NoteSoundFontSet();
        return path;
    }
    return {};
}

}  // namespace ruvo
