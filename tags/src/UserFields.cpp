/*
 * Reads one named user field from an audio file, or replaces a set of them, in whichever tag
 * format the file uses. Both public functions ask TagKindOf for the format and branch on it: TXXX
 * frames for ID3, comments for FLAC and Ogg Vorbis, attributes for WMA. Names are compared in
 * upper case, so each branch has to fold both sides the same way. Reading parses one stream under
 * a shared lock, while writing reads the current tag, edits a copy or the frame list, and hands it
 * to the format's own writer.
 */
#include "ruvo/tags/UserFields.h"

#include "TagKind.h"
#include "TagText.h"
#include "WriteGuard.h"
#include "asf/AsfCommon.h"
#include "id3v2/ID3v2Edit.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/FlacFile.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/WmaFile.h"

namespace ruvo::tags {

namespace {

// Folds only a to z, so the bytes of multi-byte UTF-8 characters pass through unchanged.
std::string Upper(std::string_view name)
{
    std::string s(name);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// The description and value of a TXXX frame; false for another frame.
bool UserText(uint8_t version, const id3v2::TFrame& f, std::string& name, WideString& value)
{
    std::vector<uint8_t> c;
    // The content must not be empty because its first byte, the text encoding, is read from c[0]
    // below.
    if (f.Id != "TXXX" || !id3v2::FrameContent(version, f, c) || c.empty()) return false;
    WideString description;
    auto rest = id3v2::SplitDescription(c[0], std::span<const uint8_t>(c).subspan(1), description);
    name = Upper(WideToUtf8(description));
    value = TrimControl(id3v2::DecodeText(c[0], rest));
    return true;
}

// Returns false so that callers can write "ok || Fail(...)"; a null error pointer is allowed and
// drops the message.
bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

// Names go in upper case, the same form ReadUserField searches with.
void SetComments(TVorbisComments& c, const TUserFields& fields)
{
    for (const auto& [name, value] : fields) c.SetAll(Upper(name), value);
}

}  // namespace

// An empty result can mean an absent field, an empty value, a file that did not open or a kind
// without user fields.
WideString ReadUserField(const WideString& fileName, std::string_view wanted)
{
    const std::string file = NativePath(fileName), name = Upper(wanted);
    TRuvoFileStreamW stream(file, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    // The stream lives until the function returns, so the lock covers the parsing below. If a
    // writer holds on for about two seconds, the read goes ahead without the lock.
    HoldSharedLock(stream);
    if (!stream.Valid()) return {};
    auto fromComments = [&](const TVorbisComments& c) {
        const int i = c.Find(name);
        // The sign is tested before the cast, since a negative index would become a huge size_t.
        return i < 0 ? WideString() : TVorbisComments::ItemValue(c.Items[size_t(i)]);
    };
    switch (TagKindOf(fileName, file)) {
        case TTagKind::Id3: {
            const id3v2::TTag tag = id3v2::ParseTag(stream);
            std::string n;
            WideString v;
            for (const id3v2::TFrame& f : tag.Frames)
                if (UserText(tag.Version, f, n, v) && n == name) return v;
            return {};
        }
        case TTagKind::Flac: {
            TFLACfile flac;
            flac.ReadFrom(stream);
            return fromComments(flac.Comments());
        }
        case TTagKind::Vorbis: {
            TOggVorbis ogg;
            ogg.ReadFrom(stream);
            return fromComments(ogg.Comments());
        }
        case TTagKind::Wma: {
            TWMAFile wma;
            wma.ReadFrom(stream);
            // The first attribute with the name wins, and one whose type has no text form comes
            // back empty.
            for (const TAsfAttribute& a : wma.Attributes())
                if (asf::UpperAscii(a.name) == name) return a.Text();
            return {};
        }
        case TTagKind::None:
            break;
    }
    return {};
}

bool WriteUserFields(const WideString& fileName, const TUserFields& fields, std::string* error)
{
    const std::string file = NativePath(fileName);
    if (!WideFileExists(fileName)) return Fail(error, file + ": cannot open the file");
    // Exceptions thrown while reading or writing the tag end up as text in error, not at the
    // caller.
    try {
        switch (TagKindOf(fileName, file)) {
            case TTagKind::Id3: {
                std::string why;
                const bool ok = id3v2::EditFrames(
                    file,
                    [&](uint8_t version, std::vector<id3v2::TFrame>& frames) {
                        for (const auto& [name, value] : fields) {
                            const std::string upper = Upper(name);
                            // Removes every TXXX frame of that name whatever its case, so
                            // duplicates collapse into the one frame added below.
                            std::erase_if(frames, [&](const id3v2::TFrame& f) {
                                std::string n;
                                WideString v;
                                return UserText(version, f, n, v) && n == upper;
                            });
                            // An empty value therefore deletes the field. A new frame keeps the
                            // caller's spelling of the name, not the upper-case form.
                            if (!value.empty())
                                frames.push_back(
                                    {"TXXX", "TXXX", 0, id3v2::UserTextFrameBody(Utf8ToWide(name), value)});
                        }
                        return true;
                    },
                    &why);
                return ok || Fail(error, why);
            }
            case TTagKind::Flac: {
                TFLACfile flac;
                if (!flac.ReadTag(file) || !flac.Valid()) return Fail(error, file + ": not a FLAC file");
                TVorbisComments c = flac.Comments();
                SetComments(c, fields);
                return flac.WriteMetadata(file, &c, nullptr) || Fail(error, flac.LastError());
            }
            case TTagKind::Vorbis: {
                TOggVorbis ogg;
                if (!ogg.ReadTag(file) || !ogg.HeadersComplete())
                    return Fail(error, file + ": not an Ogg Vorbis file");
                TVorbisComments c = ogg.Comments();
                SetComments(c, fields);
                return ogg.WriteComments(file, c) || Fail(error, ogg.LastError());
            }
            case TTagKind::Wma: {
                TWMAFile wma;
                // ReadTag also returns true for a file without the ASF header, hence the second
                // test.
                if (!wma.ReadTag(file) || !wma.Exists()) return Fail(error, file + ": not a WMA file");
                std::vector<TAsfAttribute> attributes = wma.Attributes();
                // Same rule as for ID3: drop all matches, then append one unless the value is
                // empty.
                for (const auto& [name, value] : fields) {
                    const std::string upper = Upper(name);
                    std::erase_if(attributes,
                                  [&](const TAsfAttribute& a) { return asf::UpperAscii(a.name) == upper; });
                    if (!value.empty()) attributes.push_back(asf::StringAttribute(Utf8ToWide(name), value));
                }
                return wma.WriteAttributes(file, attributes) || Fail(error, wma.LastError());
            }
            case TTagKind::None:
                break;
        }
    } catch (const std::exception& e) {
        return Fail(error, file + ": " + e.what());
    }
    // Only the None kind gets here; the other cases have returned.
    return Fail(error, file + ": fields of this kind cannot be written into this kind of file");
}

}  // namespace ruvo::tags
