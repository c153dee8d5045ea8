// ruvo cd list|info|rip: the CD drives and images, a disc's table of contents
// with the CD database's names, and tracks ripped to WAV files through the
// utilities program's CD ripper.
//
// A drive is named by its number, its device ("/dev/sr0"), a cdda:// address
// or an image's cue sheet; a cue sheet that is not among the drives yet is
// added as an image for this run.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Commands.h"
#include "ruvo/audio/CdPath.h"
#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cddb/CDDB.h"
#include "ruvo/cddb/MusicBrainz.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Json.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/utils/CdDrive.h"
#include "ruvo/utils/CodecLayer.h"
#include "wav_out.h"

namespace ruvo::cli {

namespace {

namespace fs = std::filesystem;

// CD audio is 44100 stereo samples of 16 bits a second, 4 bytes each: 176400 bytes.
constexpr uint32_t kCdBytesPerSecond = 44100 * 4;

// What Parse hands to List, Info and Rip. Without --output, tracks go to the current folder.
struct Options {
    bool json = false, offline = false;
    std::string output = ".";
    std::vector<std::string> operands;
};

// The arguments after the subcommand, read against the command's table
// (RunTool has already refused what the table does not know).
bool Parse(const Args& args, Options& out)
{
    // Needs "cd" in the command table, as the pointer is used unchecked, and a first argument,
    // which RunCd has tested for.
    const Command* self = FindCommand("cd");
    std::vector<Option> table = self->AllOptions();
    // Only the options of the subcommand in use are added, so one that belongs to another
    // subcommand is an error.
    for (const Subcommand& s : self->subcommands)
        if (s.name == args[0]) table.insert(table.end(), s.options.begin(), s.options.end());
    ParsedArgs parsed;
    std::string error;
    // The subcommand's name is left out, so operands[0] is the first word after it, the drive for
    // info and rip.
    if (!ParseArgs(table, Args(args.begin() + 1, args.end()), parsed, error)) {
        UsageError("cd " + args[0], error);
        return false;
    }
    out.json = parsed.Has("--json");
    out.offline = parsed.Has("--offline");
    if (parsed.Has("--output")) out.output = parsed.Value("--output");
    out.operands = parsed.operands;
    return true;
}

// The drive a text names; an image not among the drives (a cue sheet, or
// the cue sheets of a folder) is added for this run.
int Drive(const std::string& text)
{
    // The known drives come first, so a number or device is never tried as a file name.
    int d = FindCdDrive(Utf8ToWide(text));
    if (d >= 0) return d;
    std::error_code ec;
    std::string images;
    // The error_code form answers false for a path that does not exist instead of throwing.
    if (fs::is_regular_file(text, ec)) {
        images = fs::absolute(text).string();
    } else if (fs::is_directory(text, ec)) {
        // Takes the cue sheets directly in the folder, in any letter case and in no fixed order,
        // and joins their full paths with ":", as in "/a/x.cue:/a/y.cue".
        for (const auto& e : fs::directory_iterator(text, ec))
            if (e.is_regular_file(ec) && WideSameText(Utf8ToWide(e.path().extension().string()), u".cue"))
                images += (images.empty() ? "" : ":") + fs::absolute(e.path()).string();
    }
    if (images.empty()) return -1;
    BASS_CD_RuvoSetImages(images.c_str());
    // The same text is looked up again, now that the images are set; it can still give -1.
    return FindCdDrive(Utf8ToWide(text));
}

// Minutes are not split into hours: 185250 ms is "3:05.250" and 3661000 ms is "61:01.000".
std::string Time(uint64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u.%03u", static_cast<unsigned>(ms / 60000),
                  static_cast<unsigned>(ms / 1000 % 60), static_cast<unsigned>(ms % 1000));
    return text;
}

// The names the CD database gives, or empty entries.
std::vector<TRuvoPlaylistEntry> Names(int drive, int tracks, bool offline)
{
    // The settings and OnlineAllowed are shared by the whole process and have to be set before the
    // first LookUpTrack. Offline only clears OnlineAllowed; the look-up is still made.
    TCDDBSettings settings;
    settings.Load(MainConfig());
    SetCDDBSettings(settings);
    TMusicBrainzSettings musicBrainz;
    musicBrainz.Load(MainConfig());
    SetMusicBrainzSettings(musicBrainz);
    OnlineAllowed = !offline;
    // One entry for each track, data tracks included, so callers index by the zero-based track
    // number.
    std::vector<TRuvoPlaylistEntry> names(static_cast<size_t>(tracks));
    for (int t = 0; t < tracks; ++t)
        if (BASS_CD_GetTrackLength(static_cast<DWORD>(drive), static_cast<DWORD>(t)) > 0)
            LookUpTrack(drive, t, names[static_cast<size_t>(t)]);
    return names;
}

int List(const Options& o)
{
    if (!o.operands.empty()) return UsageError("cd list", "takes no arguments");
    // Drive numbers run from 0 without gaps; the first one with no description ends the list.
    for (DWORD d = 0;; ++d) {
        // Each text is the library's until its next call: copied at once.
        const char* text = BASS_CD_GetDriveDescription(d);
        if (!text) break;
        const std::string description = text;
        text = BASS_CD_RuvoGetDrivePath(d);
        const std::string path = text ? text : "";
        if (o.json)
            std::printf("{\"drive\":%u,\"description\":%s,\"path\":%s}\n", d, JsonString(description).c_str(),
                        JsonString(path).c_str());
        else
            std::printf("%u\t%s\t%s\n", d, description.c_str(), path.c_str());
    }
    return kExitOk;
}

int Info(const Options& o)
{
    if (o.operands.size() != 1) return UsageError("cd info", "one DRIVE");
    const std::string& name = o.operands[0];
    const int drive = Drive(name);
    if (drive < 0) return FileError(name, "no such CD drive or image");
    const DWORD d = static_cast<DWORD>(drive);
    const DWORD tracks = BASS_CD_GetTracks(d);
    // The count -1 is the library's error value and must be caught before it is used as a size or
    // a loop limit.
    if (tracks == static_cast<DWORD>(-1)) return FileError(name, "no disc in the drive");
    // The CDDB query starts with the disc id, followed by the track count and offsets, so the text
    // up to the first space is the id. With no query the id is empty, and the rest is still shown.
    const char* id = BASS_CD_GetID(d, BASS_CDID_CDDB);
    const std::string query = id ? id : "";
    const std::string discId = query.substr(0, query.find(' '));
    const auto names = Names(drive, static_cast<int>(tracks), o.offline);
    std::string album;
    // The last track with an album text decides.
    for (const auto& n : names)
        if (!n.TextEmpty(slAlbum)) album = WideToUtf8(n.TextView(slAlbum));

    if (o.json) {
        std::string line = "{\"drive\":" + std::to_string(drive) +
                           ",\"description\":" + JsonString(BASS_CD_GetDriveDescription(d)) +
                           ",\"discid\":" + JsonString(discId) + ",\"album\":" + JsonString(album) +
                           ",\"tracks\":[";
        for (DWORD t = 0; t < tracks; ++t) {
            const TRuvoPlaylistEntry& n = names[t];
            const DWORD bytes = BASS_CD_GetTrackLength(d, t);
            // Track numbers are printed from 1 but counted from 0. The length is widened to 64
            // bits before the multiplication: four minutes are 42336000 bytes, and a thousand
            // times that no longer fits in 32 bits. Divided by 176400 it gives 240000 ms.
            line += std::string(t ? "," : "") + "{\"track\":" + std::to_string(t + 1) +
                    ",\"audio\":" + (bytes > 0 ? "true" : "false") +
                    ",\"duration\":" + std::to_string(uint64_t{bytes} * 1000 / kCdBytesPerSecond) +
                    ",\"artist\":" + JsonString(n.TextView(slArtist)) +
                    ",\"title\":" + JsonString(n.TextView(slTitle)) +
                    ",\"year\":" + JsonString(n.TextView(slYear)) +
                    ",\"genre\":" + JsonString(n.TextView(slGenre)) + "}";
        }
        std::printf("%s]}\n", line.c_str());
        return kExitOk;
    }
    std::printf("drive %d: %s\ndisc id: %s\ntracks: %u\n", drive, BASS_CD_GetDriveDescription(d),
                discId.c_str(), tracks);
    if (!album.empty()) std::printf("album: %s\n", album.c_str());
    for (DWORD t = 0; t < tracks; ++t) {
        const DWORD bytes = BASS_CD_GetTrackLength(d, t);
        const TRuvoPlaylistEntry& n = names[t];
        std::string title = WideToUtf8(n.TextView(slTitle));
        if (!n.TextEmpty(slArtist)) title = WideToUtf8(n.TextView(slArtist)) + " / " + title;
        // "data " carries a space to be as wide as "audio", which keeps the columns straight.
        std::printf("%2u  %s  %s  %s\n", t + 1, bytes > 0 ? "audio" : "data ",
                    Time(uint64_t{bytes} * 1000 / kCdBytesPerSecond).c_str(), title.c_str());
    }
    return kExitOk;
}

// Writes the track as a WAV file that must not exist yet; the reason when it
// fails.
std::string RipTrack(int drive, int track, const std::string& file)
{
    // The track is opened before the file is created, so a track that cannot be opened leaves no
    // file.
    TRuvoCDRipper ripper(Utf8ToWide(audio::CdTrackPath(drive, track)), "ruvo");
    if (!ripper.IsOpen()) return audio::ErrorText(BASS_ErrorGetCode());
    // O_EXCL tests and creates in one step. The removal at the end therefore only ever concerns a
    // file this call made.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? "the file exists (not replaced)" : ErrnoReason(errno);
    FILE* f = fdopen(fd, "wb");
    uint8_t header[44];
    // The length is not known yet; this header with 0 data bytes keeps the first 44 bytes of the
    // file free for the final one.
    WavHeader(header, 44100, 2, 0);
    bool ok = f && std::fwrite(header, 1, sizeof header, f) == sizeof header;
    // An audio sector has 2352 bytes, so one read takes up to 64 sectors, 150528 bytes.
    std::vector<uint8_t> buf(64 * 2352);
    uint64_t total = 0;
    int progress = 0;
    // The state is tested after the write, so bytes that arrive together with RUVO_READ_END are
    // still saved. A failed write ends the loop too.
    while (ok && progress != RUVO_READ_END) {
        int32_t count = 0;
        progress = ripper.Read(buf.data(), static_cast<int32_t>(buf.size()), count);
        ok = std::fwrite(buf.data(), 1, static_cast<size_t>(count), f) == static_cast<size_t>(count);
        total += static_cast<uint64_t>(count);
    }
    WavHeader(header, 44100, 2, total);
    ok = ok && std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, f) == sizeof header;
    // Closing stands first so that it happens even after an error, and its result counts because
    // buffered data may only reach the disk here. If fdopen failed, the bare descriptor is closed.
    ok = (f ? std::fclose(f) == 0 : ::close(fd) == 0) && ok;
    // A short read or a full disk leaves no half file behind.
    if (!ok || total != static_cast<uint64_t>(ripper.Size())) {
        std::remove(file.c_str());
        // With ok still true all writes worked, so only the length differs from the track's size.
        return ok ? "the track could not be read to its end" : "write failed";
    }
    return {};
}

int Rip(const Options& o)
{
    if (o.operands.empty()) return UsageError("cd rip", "DRIVE [TRACK...]");
    const std::string& name = o.operands[0];
    const int drive = Drive(name);
    if (drive < 0) return FileError(name, "no such CD drive or image");
    const DWORD tracks = BASS_CD_GetTracks(static_cast<DWORD>(drive));
    if (tracks == static_cast<DWORD>(-1)) return FileError(name, "no disc in the drive");
    std::vector<int> wanted;
    for (size_t i = 1; i < o.operands.size(); ++i) {
        const std::string& t = o.operands[i];
        // The order matters: at most three characters, all digits, are checked before stoi, which
        // would throw on other text. "007" is track 7 and "0" is refused. One bad number stops the
        // command before any track is ripped.
        if (t.empty() || t.size() > 3 || t.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(t) < 1 || std::stoul(t) > tracks)
            return UsageError("cd rip",
                              "no track " + t + " on the disc (1 to " + std::to_string(tracks) + ")");
        wanted.push_back(std::stoi(t) - 1);
    }
    // With no track named, the audio tracks are taken and data tracks passed over; a data track is
    // reported as an error only when asked for by number.
    if (wanted.empty())
        for (DWORD t = 0; t < tracks; ++t)
            if (BASS_CD_GetTrackLength(static_cast<DWORD>(drive), t) > 0)
                wanted.push_back(static_cast<int>(t));
    const auto names = Names(drive, static_cast<int>(tracks), o.offline);
    int status = kExitOk;
    for (int t : wanted) {
        const TRuvoPlaylistEntry& n = names[static_cast<size_t>(t)];
        char number[16];
        // Two digits keep the files in disc order when sorted by name: track 3 gives "03 -
        // Title.wav", or "Track 03.wav" without a title.
        std::snprintf(number, sizeof number, "%02d", t + 1);
        // Titles come from outside: made into plain file names.
        const WideString title = n.TextEmpty(slTitle)
                                     ? u"Track " + AsciiToWide(number)
                                     : AsciiToWide(number) + u" - " + WideString(n.TextView(slTitle));
        // The name is made plain before it is joined, because an absolute right-hand path would
        // replace the output folder. The folder itself is used as given.
        const std::string file =
            (fs::path(o.output) / WideToUtf8(MakePlainFileName(title + u".wav"))).string();
        const std::string problem =
            BASS_CD_GetTrackLength(static_cast<DWORD>(drive), static_cast<DWORD>(t)) == 0
                ? "is a data track"
                : RipTrack(drive, t, file);
        // Failed tracks get a JSON line as well, with the reason; the error text goes to standard
        // error, so the two do not mix.
        if (o.json)
            std::printf("{\"track\":%d,\"file\":%s,\"ok\":%s%s}\n", t + 1, JsonString(file).c_str(),
                        problem.empty() ? "true" : "false",
                        problem.empty() ? "" : (",\"error\":" + JsonString(problem)).c_str());
        else if (problem.empty())
            std::printf("%s\n", file.c_str());
        // A failure is remembered and the next track still tried. A track named twice fails the
        // second time, as its file then exists.
        if (!problem.empty()) status = FileError(file, "track " + std::to_string(t + 1) + ": " + problem);
    }
    return status;
}

}  // namespace

int RunCd(const Args& args)
{
    if (args.empty()) return UsageError("cd", "list, info or rip");
    Options o;
    // Checked before Parse, so the last return below can only mean "rip".
    if (args[0] != "list" && args[0] != "info" && args[0] != "rip")
        return UsageError("cd", "unknown subcommand " + args[0] + " (list, info or rip)");
    // Parse has already printed the message.
    if (!Parse(args, o)) return kExitUsage;
    if (args[0] == "list") return List(o);
    if (args[0] == "info") return Info(o);
    return Rip(o);
}

}  // namespace ruvo::cli
