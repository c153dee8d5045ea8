#include "ruvo/skins/SkinProject.h"

#include <algorithm>

#include <QFontMetrics>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/skins/Theme.h"
#include "ruvo/skins/Vocabulary.h"

namespace ruvo::skins {

namespace {

// Splits at commas; fields keep their spaces.
std::vector<WideString> SplitFields(const WideString& text)
{
    std::vector<WideString> out(1);
    for (char16_t c : text) {
        if (c == u',')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// Skins written by hand have spaces around their numbers.
bool Number(WideString text, int32_t& value)
{
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\r'))
        text.pop_back();
    return TryStrToInt(text, value);
}

constexpr int32_t kMaxCoordinate = 1 << 24;

// What ReadString returns for a missing key: a noncharacter no text file
// holds, so one look-up tells missing from empty.
const WideString kMissing(1, u'\uFFFF');

}  // namespace

std::optional<QRect> ParseRect(const WideString& text)
{
    const std::vector<WideString> f = SplitFields(text);
    if (f.size() != 4) return std::nullopt;
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!Number(f[static_cast<size_t>(i)], v[i])) return std::nullopt;
    if (v[2] < v[0] || v[3] < v[1]) return std::nullopt;
    // Coordinates no bitmap or screen has would overflow the arithmetic of
    // the rectangle; such a value is not a rectangle.
    for (int32_t c : v)
        if (c < -kMaxCoordinate || c > kMaxCoordinate) return std::nullopt;
    // Widths above the cap are no real skin's; the bitmap clip does the rest.
    const int64_t w = std::min<int64_t>(int64_t(v[2]) - v[0], kMaxControlSize);
    const int64_t h = std::min<int64_t>(int64_t(v[3]) - v[1], kMaxControlSize);
    return QRect(v[0], v[1], static_cast<int>(w), static_cast<int>(h));
}

std::optional<TSkinFont> ParseFont(const WideString& text)
{
    const std::vector<WideString> f = SplitFields(text);
    if (f.size() < 4) return std::nullopt;
    TSkinFont font;
    // A face name may hold commas: the last three fields are the numbers.
    WideString name = f[0];
    for (size_t i = 1; i + 3 < f.size(); ++i) name += u"," + f[i];
    font.Name = QString::fromStdU16String(name).trimmed();
    int32_t color, height, style;
    const size_t n = f.size();
    if (!Number(f[n - 3], color) || !Number(f[n - 2], height) || !Number(f[n - 1], style))
        return std::nullopt;
    font.Color = static_cast<uint32_t>(color) & 0xFFFFFF;
    font.Height = std::clamp(height, 0, 1024);
    font.Style = style & 7;
    return font;
}

QFont ToQFont(const TSkinFont& font)
{
    QFont f(font.Name);
    f.setItalic(font.Style & 1);
    f.setBold(font.Style & 2);
    f.setUnderline(font.Style & 4);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (font.Height <= 0) return f;
    // The height is the cell height: pick the pixel size whose ascent plus
    // descent comes closest without passing it.
    int size = font.Height;
    f.setPixelSize(size);
    for (int i = 0; i < 8 && size > 1; ++i) {
        const QFontMetrics m(f);
        if (m.ascent() + m.descent() <= font.Height) break;
        f.setPixelSize(--size);
    }
    return f;
}

QColor ColorFromSkin(uint32_t color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TSkinProject::TSkinProject(int theme) : theme_(ClampTheme(theme)) {}

TSkinProject::TSkinProject(const std::vector<uint8_t>& bytes, int theme) : TSkinProject(theme)
{
    TRuvoMemoryStream stream(bytes);
    LoadFromStream(stream);
    TrimEntries();
}

void TSkinProject::TrimEntries()
{
    for (int s = 0; s < SectionCount(); ++s) {
        const WideString name = SectionName(s), trimmed = WideTrim(name);
        if (trimmed != name) Sections.SetStrings(s, trimmed);
        TRuvoStringListW* lines = SectionLines(s);
        for (int i = 0; i < lines->Count(); ++i) {
            const WideString& line = lines->StringRef(i);
            const size_t eq = line.find(u'=');
            if (eq == WideString::npos) continue;
            WideString tidy = WideTrim(WideStringView(line).substr(0, eq)) + u"=" +
                              WideTrim(WideStringView(line).substr(eq + 1));
            if (tidy != line) lines->SetStrings(i, tidy);
        }
    }
}

void TSkinProject::SetTheme(int theme)
{
    theme_ = ClampTheme(theme);
}

int32_t TSkinProject::ReadInteger(const WideString& section, const WideString& key, int32_t def, bool remove)
{
    // A value that is not a number counts as missing: a skin's typo never
    // stops a window from being drawn.
    const WideString text = ReadString(section, key, kMissing, remove);
    int32_t value;
    if (text == kMissing || !Number(text, value)) return def;
    // Only stored colours are shifted; a default is the caller's and stays.
    if (WideSameText(section, vocab::kFonts))
        return static_cast<int32_t>(HueShiftColor(static_cast<uint32_t>(value), theme_));
    return value;
}

std::optional<QRect> TSkinProject::ReadRect(const WideString& section, const WideString& key)
{
    const WideString text = ReadString(section, key, kMissing);
    if (text == kMissing) return std::nullopt;
    return ParseRect(text);
}

QRect TSkinProject::Rect(const WideString& section, const WideString& key)
{
    return ReadRect(section, key).value_or(QRect());
}

std::optional<TSkinFont> TSkinProject::ReadFont(const WideString& section, const WideString& key)
{
    const WideString text = ReadString(section, key, kMissing);
    if (text == kMissing) return std::nullopt;
    std::optional<TSkinFont> font = ParseFont(text);
    if (font) font->Color = HueShiftColor(font->Color, theme_);
    return font;
}

uint32_t TSkinProject::ReadColor(const WideString& key, uint32_t def)
{
    return static_cast<uint32_t>(ReadInteger(vocab::kFonts, key, static_cast<int32_t>(def)));
}

QRect TSkinProject::Obj(const std::string& name)
{
    return Rect(vocab::kObjs, AsciiToWide(name));
}

QRect TSkinProject::Img(const std::string& name)
{
    return Rect(vocab::kRects, AsciiToWide(name));
}

int TSkinProject::Width(const std::string& key, int def)
{
    return ReadInteger(vocab::kWidths, AsciiToWide(key), def);
}

}  // namespace ruvo::skins
