/*
 * Builds the semicolon-separated masks of playable files, either as a bare list or as the text of
 * a file dialog filter, and writes such lists to the System section of a shell ini file.
 * SupportedExtensions picks the shape from its flags. Both shell writers go through
 * WriteShellKeys, which sets two keys, calls UpdateFile once and hands back its result.
 */
#include "ruvo/plugins/Extensions.h"

#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// Works in a single pass, so text put in from a is not searched for %s again. Pattern "A (%s)|%s|"
// with "*.x;" gives "A (*.x;)|*.x;|".
WideString Format2(WideStringView pattern, WideStringView a)
{
    WideString out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's') {
            out += a;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

bool WriteShellKeys(const WideString& shellIni, const WideString& k1, const WideString& v1,
                    const WideString& k2, const WideString& v2)
{
    TRuvoIniFileW ini(shellIni);
    ini.WriteString(u"System", k1, v1);
    ini.WriteString(u"System", k2, v2);
    return ini.UpdateFile();
}

}  // namespace

WideString SupportedExtensions(int flags, const std::string& pluginExtensions)
{
    const WideString plugins = AnsiToWide(pluginExtensions);
    WideString audio;
    if (flags & seFlagAudio) {
        audio = kAudioMasks;
        // Lists are joined with nothing put between them, so each one that is followed by another
        // must end with its own semicolon, as this one does.
        if (flags & seFlagCD) audio += u"*.cda;";
        audio += plugins;
    }
    const WideString playlists = (flags & seFlagPlaylists) ? WideString(kPlaylistMasks) : WideString();
    if (!(flags & seFlagFilter)) return audio + playlists;

    WideString filter;
    if (flags & seFlagAudio) {
        filter += Format2(
            u"Audio Files(%s)|%s|MPEG Audio (*.mp3;*.mp2;*.mp1)|*.mp3;*.mp2;*.mp1;|OGG Vorbis (*.ogg)|*.ogg;|"
            u"Tracker Music "
            u"(*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;)|*.umx;*.mod;*.mo3;*.it;*.s3m;*.mtm;*.xm;|"
            u"Windows WAVE (*.wav)|*.wav;|Windows Media Audio (*.wma)|*.wma;|Apple AIFF "
            u"(*.aif)|*.aiff;*.aif;|",
            audio);
        if (flags & seFlagCD) filter += u"CDDA Audio Tracks (*.cda;)|*.cda;|";
        if (!plugins.empty()) filter += Format2(u"Audio PlugIns (%s)|%s|", plugins);
    }
    if (flags & seFlagPlaylists) filter += Format2(u"Playlists (%s)|%s|", playlists);
    // Added last because it goes in front of the entries gathered so far. A group whose flag is
    // absent left its list empty, so it adds no masks here.
    if (flags & seFlagAll) filter = u"All playable|" + audio + playlists + u"|" + filter;
    return filter;
}

bool WriteShellPlayerLists(const WideString& shellIni, const std::string& pluginExtensions)
{
    return WriteShellKeys(shellIni, u"Sup2Play",
                          SupportedExtensions(seFlagAudio | seFlagCD, pluginExtensions), u"Sup2Pls",
                          SupportedExtensions(seFlagPlaylists, ""));
}

bool WriteShellUtilsLists(const WideString& shellIni, const WideString& decoderMasks)
{
    return WriteShellKeys(shellIni, u"Sup2Enc", u"*.cda;" + decoderMasks + kPlaylistMasks, u"Sup2Tag",
                          kTagMasks);
}

}  // namespace ruvo
