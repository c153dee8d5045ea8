// Skin packages (".rskn"): one file holding every bitmap, description and
// font of a skin. The program only reads them.
//
// Layout (little-endian): "RSKN", a method byte (0: each entry deflated by
// itself, 2: the whole entry area one zlib stream), 32 bytes of name, 32 of
// author, 3 reserved, a signed 32-bit entry count, then the entries.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

#include "ruvo/common/Stream.h"
#include "ruvo/common/WideString.h"

namespace ruvo::skins {

class TSkinProject;

constexpr int kHeaderSize = 76;
constexpr int kNameSize = 32;
constexpr int kEntryHeaderSize = 44;
constexpr int kAliasRecordSize = 64;
// Inflated bytes a package may hold in all; a setting.
constexpr int64_t kDefaultInflateLimit = 64LL * 1024 * 1024;

struct TSkinEntry {
    std::string Name;  // 8-bit, as stored
    int32_t Size = 0;  // inflated length
    std::vector<uint8_t> Data;
};

// The package reader: header and entries, aliases one level deep.
class TRuvoCustomFile {
public:
    TRuvoCustomFile();
    virtual ~TRuvoCustomFile();
    TRuvoCustomFile(const TRuvoCustomFile&) = delete;
    TRuvoCustomFile& operator=(const TRuvoCustomFile&) = delete;

    virtual bool SupportsMethod(uint8_t method) const;
    virtual uint8_t WriteMethod() const { return 2; }
    // A copy of the entry's data (the caller owns it), or null.
    virtual std::unique_ptr<TRuvoMemoryStream> GetEntryStream(const std::string& name, bool followAliases);
    // Clears, then reads the header and every entry. False (and nothing kept)
    // when the package is not one, is cut short, lies about its sizes or
    // inflates past the limit; Error() says why.
    virtual bool LoadFromStream(TRuvoStream& stream);
    virtual void Clear();

    int EntryCount() const { return static_cast<int>(entries_.size()); }
    const TSkinEntry& EntryAt(int index) const { return entries_.at(static_cast<size_t>(index)); }
    // The entry's data without a copy, or null; same look-up as GetEntryStream.
    const std::vector<uint8_t>* FindEntry(const std::string& name, bool followAliases) const;

    const std::string& SkinName() const { return name_; }
    const std::string& SkinAuthor() const { return author_; }
    uint8_t Method() const { return method_; }
    const std::string& Error() const { return error_; }

    int64_t InflateLimit = kDefaultInflateLimit;

protected:
    std::string error_;

private:
    bool ReadEntries(TRuvoStream& stream, int32_t count);
    bool ReadMethod0(TRuvoStream& stream, int32_t count);
    bool ReadMethod2(TRuvoStream& stream, int32_t count);
    const TSkinEntry* Find(const std::string& name) const;

    std::vector<TSkinEntry> entries_;
    std::string name_, author_;
    uint8_t method_ = 0;
};

// A theme of the skin: index 0 is always the skin's own colours.
struct TSkinTheme {
    WideString Name;
    int Value = 0;
};

// Adds the description "main.ini", the themes and the fonts.
class TRSKNCustomFile : public TRuvoCustomFile {
public:
    TRSKNCustomFile();
    ~TRSKNCustomFile() override;

    // A package that cannot be read yields the built-in skin: the result is
    // true then too, and Notice() holds one line saying why.
    bool LoadFromStream(TRuvoStream& stream) override;
    void Clear() override;

    virtual void AfterLoad();
    virtual void ApplyTheme(QImage& bitmap);
    virtual bool HasTheme(int value) const;
    virtual int ThemeValue(int index) const;
    virtual WideString ThemeName(int index) const;
    virtual int ThemeCount() const;
    virtual bool LoadDefault();
    virtual bool LoadFromFile(const WideString& fileName);

    // "info.txt" as text (8-bit, read with the code-page setting); empty when absent.
    WideString InfoText() const;
    WideString SkinNameText() const;
    WideString SkinAuthorText() const;
    // Adds the package's ".ttf" entries to the application's fonts; the same
    // font data is added once per process however often skins load.
    void InstallFonts();
    // The families the fonts of this package added.
    QStringList FontFamilies() const { return fontFamilies_; }

    // "main.ini"; never null after a load.
    TSkinProject* Project() const { return project_.get(); }
    // The current theme value (`Skins`/`Theme`), clamped; ApplyTheme resets it
    // to 0 when this skin does not declare it.
    int Theme() const { return theme_; }
    void SetTheme(int value);
    const WideString& Notice() const { return notice_; }
    // Why the package given was not used (empty when it was): the reader's
    // error, for tools that report it themselves.
    const std::string& LoadError() const { return loadError_; }
    bool IsDefault() const { return isDefault_; }

protected:
    std::unique_ptr<TSkinProject> LoadProject(const std::string& entry) const;
    std::unique_ptr<TSkinProject> project_;
    WideString notice_;
    std::string loadError_;

private:
    int themeCount_ = 1;
    int theme_ = 0;
    bool isDefault_ = false;
    QStringList fontFamilies_;
};

// A skin bitmap at one scale: the pixels (magenta made transparent) and the
// factor from description coordinates to pixels (1, or 2 for "@2x" entries).
struct TSkinBitmap {
    QImage Image;
    int Scale = 1;
    bool IsNull() const { return Image.isNull(); }
    // The description's size of the bitmap (pixels / scale).
    QSize LogicalSize() const;
};

// Adds the loaded parts of the main and equalizer windows and the tray.
class TRSKNFile : public TRSKNCustomFile {
public:
    TRSKNFile();
    ~TRSKNFile() override;

    virtual void LoadParts();
    void AfterLoad() override;
    void Clear() override;

    // The themed bitmap of an entry ("main.bmp", "equa.bmp", "tray.bmp",
    // "imglist.bmp", "mask.bmp") at a device pixel ratio: the "@2x" entry at
    // 2 or more when the package has it, else the 1x bitmap. Computed once
    // per skin, theme and scale. A missing entry gives a null bitmap.
    // "mask.bmp" is not themed and keeps its key colours.
    TSkinBitmap Bitmap(const std::string& entry, double devicePixelRatio = 1.0);
    // The raw bitmap of an entry as stored (no theme, no transparency).
    QImage RawBitmap(const std::string& entry) const;

    // The playlist's image strip of 16 x 16 icons: "imglist.bmp", or the
    // built-in one when the skin has none.
    TSkinBitmap ImageList(double devicePixelRatio = 1.0);

    TSkinProject* Parent() const { return parent_.get(); }
    TSkinProject* Equalizer() const { return equa_.get(); }
    // The tray's description: "tray.ini", the built-in one when the skin has
    // "tray.bmp" without it, or the default skin's when it has no "tray.bmp".
    TSkinProject* Tray();
    TSkinProject* TrayParent();
    // The tray's bitmap, following the same rule.
    TSkinBitmap TrayBitmap(double devicePixelRatio = 1.0);

    QImage Main, Mask, Equa;  // the themed 1x bitmaps (Mask unthemed)
    bool MaskOneBit = false;  // white is the key of a one-bit mask

private:
    QImage LoadBitmap(const std::string& entry, bool themed, bool& broken);
    std::unique_ptr<TSkinProject> parent_, equa_, tray_, trayParent_;
    std::unique_ptr<TRSKNFile> trayFallback_;
    bool trayResolved_ = false;
    bool partsBroken_ = false;
    QString cacheKey_;
};

// The built-in resources: the default package, the tray description for
// skins with "tray.bmp" but no "tray.ini", and the image list for skins
// without "imglist.bmp".
QByteArray BuiltinSkinResource(const char* name);  // "DEFAULT", "TCC", "LST"

// Removes the fonts skins added (at exit).
void RemoveSkinFonts();

// The skin folders: the program's "Skins/" and the user's
// $XDG_DATA_HOME/ruvo/Skins/, both with a trailing "/".
WideString ProgramSkinFolder();
WideString UserSkinFolder();
// Every "*.rskn" of both folders (the user's after the program's), full paths.
std::vector<WideString> ListSkins();
// Copies a skin package into the user's folder; false on failure.
bool CopySkinToUser(const WideString& fileName, WideString* target = nullptr);

}  // namespace ruvo::skins
