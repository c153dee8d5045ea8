// ruvo tags [--json] FILE...            every tag block of each file, raw
// ruvo tags --set FIELD=VALUE... FILE... writes the common fields
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Json.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FlacFile.h"
#include "ruvo/tags/ID3v2.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/TagSet.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo::cli {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

enum class Kind { Missing, Ogg, Flac, Asf, Other };

Kind KindOf(const std::string& file)
{
    TRuvoFileStreamW s(file, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    if (!s.Valid()) return Kind::Missing;
    const int64_t start = LeadingID3v2Size(s);
    uint8_t magic[16] = {};
    if (s.Seek(start, SeekOrigin::Begin) != start || s.Read(magic, sizeof magic) < 4) return Kind::Other;
    static const uint8_t asf[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                    0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    if (!std::memcmp(magic, "OggS", 4)) return Kind::Ogg;
    if (!std::memcmp(magic, "fLaC", 4)) return Kind::Flac;
    if (!std::memcmp(magic, asf, 16)) return Kind::Asf;
    return Kind::Other;
}

const char* const kFieldNames[] = {"title", "artist", "album", "year", "genre", "comment", "track"};

// "name=value" with a name of the common field set.
bool ParseField(const std::string& arg, Fields& fields)
{
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = arg.substr(0, eq);
    for (const char* known : kFieldNames) {
        if (name == known) {
            fields.emplace_back(name, arg.substr(eq + 1));
            return true;
        }
    }
    return false;
}

bool DumpFile(const std::string& file, bool json)
{
    const Kind kind = KindOf(file);
    if (kind == Kind::Missing) {
        PrintError(file + ": cannot open the file");
        return false;
    }
    std::vector<std::string> lines;
    if (kind == Kind::Ogg) lines = DumpOggTags(file, json);
    if (kind == Kind::Flac) lines = DumpFlacBlocks(file, json);
    if (kind == Kind::Asf) lines = DumpAsfAttributes(file, json);
    for (std::string& l : tags::DumpID3Tags(file, json)) lines.push_back(std::move(l));
    if (json) {
        const std::string quoted = JsonString(file);
        for (const std::string& l : lines) std::printf("{\"file\":%s,%s\n", quoted.c_str(), l.c_str() + 1);
    } else {
        std::printf("%s:\n", file.c_str());
        for (const std::string& l : lines) std::printf("  %s\n", l.c_str());
    }
    return true;
}

// The fields as a tag set; false when a track is not a number.
bool ToTagSet(const Fields& fields, tags::TSetInfo& set)
{
    for (const auto& [name, utf8] : fields) {
        const WideString value = Utf8ToWide(utf8);
        if (name == "title") set.Title = value, set.SetTitle = true;
        if (name == "artist") set.Artist = value, set.SetArtist = true;
        if (name == "album") set.Album = value, set.SetAlbum = true;
        if (name == "year") set.Year = value, set.SetYear = true;
        if (name == "genre") set.Genre = value, set.SetGenre = true;
        if (name == "comment") set.Comment = value, set.SetComment = true;
        if (name == "track") {
            char* end = nullptr;
            const long n = std::strtol(utf8.c_str(), &end, 10);
            if (end == utf8.c_str() && !utf8.empty()) return false;
            set.Track = n > 0 && n <= INT32_MAX ? int32_t(n) : 0;
            set.TrackText = value;
            set.SetTrack = true;
        }
    }
    return true;
}

bool SetFile(const std::string& file, const Fields& fields)
{
    std::string error;
    bool ok = false;
    // The formats the tag-set writer knows go through it, by extension.
    tags::TSetInfo set;
    if (FileInMaskList(Utf8ToWide(file), u"*.mp3;*.mp2;*.mp1;*.flac;*.ogg;*.wma;") && ToTagSet(fields, set)) {
        ok = tags::WriteTagSet(Utf8ToWide(file), set, &error);
        if (!ok) PrintError(error.empty() ? file + ": not written" : error);
        return ok;
    }
    switch (KindOf(file)) {
        case Kind::Missing:
            error = file + ": cannot open the file";
            break;
        case Kind::Ogg:
            ok = SetOggFields(file, fields, &error);
            break;
        case Kind::Flac:
            ok = SetFlacFields(file, fields, &error);
            break;
        case Kind::Asf:
            ok = SetAsfFields(file, fields, &error);
            break;
        case Kind::Other:
            ok = tags::SetID3Fields(file, fields, &error);
            break;
    }
    if (!ok) PrintError(error.empty() ? file + ": not written" : error);
    return ok;
}

}  // namespace

int RunTags(const Args& args)
{
    bool json = false, set = false;
    Fields fields;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--set") {
            set = true;
            while (i + 1 < args.size() && ParseField(args[i + 1], fields)) ++i;
        } else if (a == "--") {
            files.insert(files.end(), args.begin() + i + 1, args.end());
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            PrintError("tags: unknown option " + a);
            return kExitUsage;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty() || (set && fields.empty()) || (set && json)) {
        PrintError("usage: ruvo tags [--json] FILE... | ruvo tags --set FIELD=VALUE... FILE...");
        return kExitUsage;
    }
    bool allOk = true;
    for (const std::string& f : files) allOk = (set ? SetFile(f, fields) : DumpFile(f, json)) && allOk;
    return allOk ? kExitOk : kExitFileFailed;
}

}  // namespace ruvo::cli
