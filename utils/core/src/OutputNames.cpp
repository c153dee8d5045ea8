/*
 * Names output files by numbered patterns: OutputPatternCaption gives a pattern's text, and
 * OutputPatternName builds the name from the track number, the tags and the source. The captions
 * and the switch must keep the same order, with pattern 0 meaning the source's own stem. That stem
 * also steps in for an empty title and for a name left empty or made of dots alone.
 */
#include "ruvo/utils/OutputNames.h"

#include <algorithm>
#include <string>

#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

WideString Stem(const WideString& source)
{
    // A CD track's name ends in "AudioTrack N.cda" after either slash.
    const size_t slash = source.find_last_of(u"/\\");
    WideString name = slash == WideString::npos ? source : source.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    // A leading dot starts no extension: ".hidden" stays whole, while "a.b.mp3" becomes "a.b".
    if (dot != WideString::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

const char* OutputPatternCaption(int pattern)
{
    static const char* const kCaptions[kOutputPatternCount] = {
        "%Source FileName%",
        "Track %Number%",
        "%Number%. %Title%",
        "%Artist% - %Number%. %Title%",
        "%Number% - %Artist%. %Title%",
        "%Number% - %Artist%. %Album% - %Title%",
        "%Artist%. %Album% - %Title%",
        "%Title%",
        "%Artist% - %Title%",
    };
    // A number out of range gets caption 0, matching the switch below, whose default returns the
    // stem.
    return pattern >= 0 && pattern < kOutputPatternCount ? kCaptions[pattern] : kCaptions[0];
}

WideString OutputPatternName(int pattern, int number, const TRuvoCodecTags& tags, const WideString& source)
{
    const WideString stem = Stem(source);
    // At least two digits: 7 becomes "07" and 12 stays "12".
    const WideString n = AsciiToWide((number < 10 ? "0" : "") + std::to_string(number));
    const WideString title = tags.Title.empty() ? stem : tags.Title;
    const WideString& artist = tags.Artist;
    const WideString& album = tags.Album;
    WideString name;
    switch (pattern) {
        case 1:
            name = u"Track " + n;
            break;
        case 2:
            name = n + u". " + title;
            break;
        case 3:
            name = artist + u" - " + n + u". " + title;
            break;
        case 4:
            name = n + u" - " + artist + u". " + title;
            break;
        case 5:
            name = n + u" - " + artist + u". " + album + u" - " + title;
            break;
        case 6:
            name = artist + u". " + album + u" - " + title;
            break;
        case 7:
            name = title;
            break;
        case 8:
            name = artist + u" - " + title;
            break;
        default:
            return stem;
    }
    // A slash from a tag would be read as a folder: the title "A/B" becomes "AB".
    std::erase_if(name,
                  [](char16_t c) { return WideStringView(u"\\<>*:?|/").find(c) != WideStringView::npos; });
    // Nothing left, or "." and "..", would name no file of its own.
    if (std::all_of(name.begin(), name.end(), [](char16_t c) { return c == u'.'; })) return stem;
    return name;
}

}  // namespace ruvo
