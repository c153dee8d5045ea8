// Skin descriptions: INI texts inside a package that say where each skinned
// control sits and which parts of the bitmap draw it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "ruvo/common/IniFile.h"

namespace ruvo::skins {

// Controls are capped at this size in either direction.
constexpr int kMaxControlSize = 16384;

// Parses "left,top,right,bottom" (right and bottom exclusive). Text that does
// not parse, or right < left / bottom < top, gives nothing.
std::optional<QRect> ParseRect(const WideString& text);

// A font value "name,color,height,style": color 0x00BBGGRR, height the
// cell height in pixels, style bits 1 italic, 2 bold, 4 underline.
struct TSkinFont {
    QString Name;
    uint32_t Color = 0;
    int Height = 0;
    int Style = 0;
    bool operator==(const TSkinFont&) const = default;
};
std::optional<TSkinFont> ParseFont(const WideString& text);
// The QFont whose ascent + descent is the cell height.
QFont ToQFont(const TSkinFont& font);
// A 0x00BBGGRR colour as a QColor.
QColor ColorFromSkin(uint32_t color);

// One description, on the INI store. Every integer read from "SKIN_FONTS" is
// a colour and comes back hue-shifted by the theme.
class TSkinProject : public TRuvoIniFileW {
public:
    explicit TSkinProject(int theme = 0);
    // Loads the description from bytes of a package entry.
    TSkinProject(const std::vector<uint8_t>& bytes, int theme);

    int32_t ReadInteger(const WideString& section, const WideString& key, int32_t def,
                        bool remove = false) override;

    // The rectangle of a key, or nothing when missing or not a rectangle.
    std::optional<QRect> ReadRect(const WideString& section, const WideString& key);
    // The empty rectangle when missing.
    QRect Rect(const WideString& section, const WideString& key);
    // The font of a key (its colour hue-shifted), or nothing when missing.
    std::optional<TSkinFont> ReadFont(const WideString& section, const WideString& key);
    // A colour of "SKIN_FONTS" (hue-shifted), or the default unshifted when missing.
    uint32_t ReadColor(const WideString& key, uint32_t def);

    // Short forms taking ASCII names.
    QRect Obj(const std::string& name);
    QRect Img(const std::string& name);
    int Width(const std::string& key, int def);

    int Theme() const { return theme_; }
    void SetTheme(int theme);

private:
    // Descriptions written by hand put spaces around section names, keys and
    // values, which the INI functions skins were made with ignore.
    void TrimEntries();
    int theme_ = 0;
};

}  // namespace ruvo::skins
