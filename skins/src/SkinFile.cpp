// Skin packages as the windows use them: the description, themes, fonts, the
// themed bitmaps and the built-in fallbacks.
#include <algorithm>
#include <filesystem>
#include <map>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QHashFunctions>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/skins/Package.h"
#include "ruvo/skins/SkinProject.h"
#include "ruvo/skins/Theme.h"
#include "ruvo/skins/Vocabulary.h"

namespace ruvo::skins {

using namespace vocab;

namespace {

// The unsigned char cast is needed because toupper is undefined for most negative values.
bool EndsWithTtf(const std::string& name)
{
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return ext == ".TTF";
}

// Fonts added per process, by the hash of their data: the same font is
// added once however often a skin loads.
std::map<QByteArray, int>& FontRegistry()
{
    static std::map<QByteArray, int> fonts;
    return fonts;
}

// Themed bitmaps, by skin, entry, theme and scale.
QHash<QString, QImage>& BitmapCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// "main.bmp" becomes "main", k2xSuffix, ".bmp"; a name without a dot gets the suffix at its end.
std::string TwoX(const std::string& entry)
{
    const size_t dot = entry.rfind('.');
    return dot == std::string::npos ? entry + k2xSuffix
                                    : entry.substr(0, dot) + k2xSuffix + entry.substr(dot);
}

// Magenta becomes transparent, so the shape shows however the window is
// composed.
void KeyToTransparent(QImage& img)
{
    if (img.format() != QImage::Format_ARGB32) img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == kKeyColorRgb) line[x] = 0;
    }
}

}  // namespace

QSize TSkinBitmap::LogicalSize() const
{
    return Image.isNull() ? QSize() : QSize(Image.width() / Scale, Image.height() / Scale);
}

// ---- TRSKNCustomFile ----

TRSKNCustomFile::TRSKNCustomFile() = default;
TRSKNCustomFile::~TRSKNCustomFile() = default;

// theme_, notice_ and loadError_ are left alone, so the chosen theme and the reason for a fallback
// outlive a clear.
void TRSKNCustomFile::Clear()
{
    TRuvoCustomFile::Clear();
    project_.reset();
    themeCount_ = 1;
    fontFamilies_.clear();
}

// Returns true even for an unreadable stream, because the built-in skin takes its place; notice_
// and loadError_ tell what happened.
bool TRSKNCustomFile::LoadFromStream(TRuvoStream& stream)
{
    notice_.clear();
    loadError_.clear();
    if (!TRuvoCustomFile::LoadFromStream(stream)) {
        loadError_ = error_;
        notice_ = u"The skin cannot be read (" + Utf8ToWide(error_) + u"); the built-in skin is used.";
        LoadDefault();
        return true;
    }
    // Set before AfterLoad, because TRSKNFile::AfterLoad asks IsDefault() whether it may still
    // fall back.
    isDefault_ = false;
    AfterLoad();
    return true;
}

// Calls the base loader directly, not LoadFromStream above, which would come back here on a
// failure and never end. notice_ and loadError_ keep the reason for the fallback.
bool TRSKNCustomFile::LoadDefault()
{
    const QByteArray data = BuiltinSkinResource("DEFAULT");
    TRuvoMemoryStream stream(data.constData(), static_cast<size_t>(data.size()));
    const bool ok = TRuvoCustomFile::LoadFromStream(stream);
    isDefault_ = true;
    AfterLoad();
    return ok;
}

bool TRSKNCustomFile::LoadFromFile(const WideString& fileName)
{
    TRuvoFileStreamW file(fileName, TRuvoFileStreamW::fmOpenRead);
    if (!file.Valid()) {
        loadError_ = "cannot be opened";
        notice_ = u"The skin " + fileName + u" cannot be opened; the built-in skin is used.";
        Clear();
        LoadDefault();
        return true;
    }
    return LoadFromStream(file);
}

// Returns null for a missing entry, so the caller can choose its own fallback. The project takes
// theme_ as it is at this call.
std::unique_ptr<TSkinProject> TRSKNCustomFile::LoadProject(const std::string& entry) const
{
    const std::vector<uint8_t>* data = FindEntry(entry, true);
    if (!data) return nullptr;
    return std::make_unique<TSkinProject>(*data, theme_);
}

void TRSKNCustomFile::AfterLoad()
{
    // HasTheme counts up to themeCount_ and reads values through project_, so both must be set
    // before theme_ is checked.
    project_ = LoadProject(kMainIni);
    if (!project_) project_ = std::make_unique<TSkinProject>(theme_);
    // One is added for theme 0: Count=3 gives 4, and a missing or negative Count gives 1.
    themeCount_ = std::clamp(project_->ReadInteger(kThemes, u"Count", 0), 0, 1000) + 1;
    // A theme the skin does not declare is the skin's own colours.
    if (!HasTheme(theme_)) theme_ = 0;
    project_->SetTheme(theme_);
}

// Does not ask whether the skin declares the value; AfterLoad and ApplyTheme do. project_ is still
// null when Tray() themes a new fallback skin before loading it.
void TRSKNCustomFile::SetTheme(int value)
{
    theme_ = ClampTheme(value);
    if (project_) project_->SetTheme(theme_);
}

// An undeclared theme sets the whole skin back to theme 0, not just this bitmap.
void TRSKNCustomFile::ApplyTheme(QImage& bitmap)
{
    if (!HasTheme(theme_)) SetTheme(0);
    HueShiftImage(bitmap, theme_);
}

int TRSKNCustomFile::ThemeCount() const
{
    return themeCount_;
}

// Declared themes start at key Theme1; index 0 is the skin's own colours. Values are clamped as in
// SetTheme, so an oversized one still matches theme_ in HasTheme.
int TRSKNCustomFile::ThemeValue(int index) const
{
    if (index <= 0 || !project_) return 0;
    return ClampTheme(project_->ReadInteger(kThemes, u"Theme" + AsciiToWide(std::to_string(index)), 0));
}

WideString TRSKNCustomFile::ThemeName(int index) const
{
    if (index <= 0 || !project_) return LangMessage(43, u"Default");
    return project_->ReadString(kThemes, u"Name" + AsciiToWide(std::to_string(index)), u"Noname");
}

// Zero is found at once, because ThemeValue(0) is 0 and a loaded skin has a themeCount_ of at
// least 1.
bool TRSKNCustomFile::HasTheme(int value) const
{
    for (int i = 0; i < themeCount_; ++i)
        if (ThemeValue(i) == value) return true;
    return false;
}

WideString TRSKNCustomFile::InfoText() const
{
    const std::vector<uint8_t>* data = FindEntry(kInfoTxt, true);
    if (!data) return {};
    return AnsiToWide(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

WideString TRSKNCustomFile::SkinNameText() const
{
    return AnsiToWide(SkinName());
}

WideString TRSKNCustomFile::SkinAuthorText() const
{
    return AnsiToWide(SkinAuthor());
}

// A font stays registered after its skin is cleared, until RemoveSkinFonts drops the fonts of the
// whole process.
void TRSKNCustomFile::InstallFonts()
{
    fontFamilies_.clear();
    // Application fonts need the GUI application; tools without one draw nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    for (int i = 0; i < EntryCount(); ++i) {
        const TSkinEntry& e = EntryAt(i);
        if (!EndsWithTtf(e.Name) || e.Data.empty()) continue;
        const QByteArray bytes(reinterpret_cast<const char*>(e.Data.data()),
                               static_cast<qsizetype>(e.Data.size()));
        const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        auto found = FontRegistry().find(key);
        // Qt answers -1 for data it cannot use. That is stored too, so a bad font is not tried
        // again at each load.
        if (found == FontRegistry().end())
            found = FontRegistry().emplace(key, QFontDatabase::addApplicationFontFromData(bytes)).first;
        if (found->second >= 0) fontFamilies_ += QFontDatabase::applicationFontFamilies(found->second);
    }
}

void RemoveSkinFonts()
{
    for (const auto& [key, id] : FontRegistry())
        if (id >= 0) QFontDatabase::removeApplicationFont(id);
    FontRegistry().clear();
}

// ---- TRSKNFile ----

TRSKNFile::TRSKNFile() = default;
TRSKNFile::~TRSKNFile() = default;

void TRSKNFile::Clear()
{
    TRSKNCustomFile::Clear();
    parent_.reset();
    equa_.reset();
    tray_.reset();
    trayParent_.reset();
    trayFallback_.reset();
    trayResolved_ = false;
    Main = Mask = Equa = QImage();
    MaskOneBit = false;
}

QImage TRSKNFile::RawBitmap(const std::string& entry) const
{
    const std::vector<uint8_t>* data = FindEntry(entry, true);
    if (!data || data->empty()) return {};
    // fromRawData does not copy, so the entry must stay in place until read() has decoded the
    // pixels.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data->data()),
                                               static_cast<qsizetype>(data->size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "BMP");
    // The header's size is checked before any pixel memory is taken.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxControlSize || size.height() > kMaxControlSize) return {};
    return reader.read();
}

// A null image with broken untouched means a missing entry, with broken set one that does not
// decode. The flag is only raised here, so the caller starts it at false.
QImage TRSKNFile::LoadBitmap(const std::string& entry, bool themed, bool& broken)
{
    if (!FindEntry(entry, true)) return {};
    QImage img = RawBitmap(entry);
    if (img.isNull()) {
        broken = true;
        return {};
    }
    if (!themed) return img;
    img = img.convertToFormat(QImage::Format_RGB32);
    // HueShiftImage skips pixels of the key colour, so KeyToTransparent still finds them
    // afterwards.
    ApplyTheme(img);
    KeyToTransparent(img);
    return img;
}

void TRSKNFile::LoadParts()
{
    partsBroken_ = false;
    // A bitmap that is there but does not decode breaks the skin.
    auto part = [this](const char* entry) {
        TSkinBitmap b = Bitmap(entry, 1.0);
        // Bitmap drops the broken flag and may answer from the cache, so the entry's presence
        // tells damaged from missing.
        if (b.IsNull() && FindEntry(entry, true)) partsBroken_ = true;
        return b.Image;
    };
    Main = part(kMainBmp);
    Equa = part(kEquaBmp);
    // Read raw, because a hue shift or keying would alter the colours that make the shape, and a
    // 32-bit copy would lose the depth of 1 tested below.
    Mask = RawBitmap(kMaskBmp);
    if (Mask.isNull() && FindEntry(kMaskBmp, true)) partsBroken_ = true;
    MaskOneBit = Mask.depth() == 1;
    parent_ = LoadProject(kParentIni);
    equa_ = LoadProject(kEquaIni);
}

void TRSKNFile::AfterLoad()
{
    // Runs first because it settles the theme, which becomes part of the cache keys in LoadParts.
    TRSKNCustomFile::AfterLoad();
    trayResolved_ = false;
    tray_.reset();
    trayParent_.reset();
    trayFallback_.reset();
    // Every entry feeds the key, so a changed skin of the same name misses.
    size_t h = 0;
    for (int i = 0; i < EntryCount(); ++i) {
        const TSkinEntry& e = EntryAt(i);
        // Each hash seeds the next, so the order of entries counts too. The key must be complete
        // before LoadParts calls Bitmap.
        h = qHashBits(e.Name.data(), e.Name.size(), h);
        h = qHashBits(e.Data.data(), e.Data.size(), h);
    }
    cacheKey_ = QString::number(h, 16) + QLatin1Char('-') + QString::number(EntryCount());
    LoadParts();
    // LoadDefault runs AfterLoad again for the built-in skin, parts and fonts included, hence the
    // return. The IsDefault() test keeps a broken built-in skin from recursing without end.
    if (partsBroken_ && !IsDefault()) {
        // Never a half-loaded skin: the built-in one instead.
        loadError_ = "a bitmap of the skin is broken";
        notice_ = u"The skin has a broken bitmap; the built-in skin is used.";
        LoadDefault();
        return;
    }
    InstallFonts();
}

TSkinBitmap TRSKNFile::Bitmap(const std::string& entry, double devicePixelRatio)
{
    const bool mask = WideSameText(AsciiToWide(entry), AsciiToWide(kMaskBmp));
    // A ratio of 1.5, or a skin without the double-size entry, gives scale 1.
    const int scale = devicePixelRatio >= 2 && FindEntry(TwoX(entry), true) ? 2 : 1;
    // With theme 40 at scale 2 the key ends in "/main.bmp/40/2". The mask is not themed, so its
    // key holds 0 and one copy serves every theme.
    const QString key = cacheKey_ + QLatin1Char('/') + QString::fromStdString(entry).toLower() +
                        QLatin1Char('/') + QString::number(mask ? 0 : Theme()) + QLatin1Char('/') +
                        QString::number(scale);
    QHash<QString, QImage>& cache = BitmapCache();
    auto hit = cache.constFind(key);
    if (hit != cache.constEnd()) return {*hit, scale};
    bool broken = false;
    QImage img = LoadBitmap(scale == 2 ? TwoX(entry) : entry, !mask, broken);
    // Past 64 images the whole cache is dropped. Images already handed out stay valid, because
    // QImage shares its pixels by reference count. Null results are cached as well.
    if (cache.size() > 64) cache.clear();
    cache.insert(key, img);
    return {img, scale};
}

// The built-in list is decoded and themed at each call; only a skin's own list goes through the
// cache.
TSkinBitmap TRSKNFile::ImageList(double devicePixelRatio)
{
    if (FindEntry(kImgList, true)) return Bitmap(kImgList, devicePixelRatio);
    QImage img = QImage::fromData(BuiltinSkinResource("LST"), "BMP");
    if (img.isNull()) return {};
    img = img.convertToFormat(QImage::Format_RGB32);
    ApplyTheme(img);
    KeyToTransparent(img);
    return {img, 1};
}

// Resolved at the first call after a load and kept. The result is never null; this object owns it,
// and the next load or Clear ends it.
TSkinProject* TRSKNFile::Tray()
{
    if (!trayResolved_) {
        trayResolved_ = true;
        if (!FindEntry(kTrayBmp, true)) {
            // No tray bitmap: bitmap and description both from the built-in skin.
            if (!IsDefault()) {
                trayFallback_ = std::make_unique<TRSKNFile>();
                trayFallback_->SetTheme(Theme());
                trayFallback_->LoadDefault();
                // Loading puts a theme the built-in skin does not declare back to 0, so it is set
                // again before LoadProject copies it.
                trayFallback_->SetTheme(Theme());
                tray_ = trayFallback_->LoadProject(kTrayIni);
                trayParent_ = trayFallback_->LoadProject(kTrayParentIni);
            }
        } else {
            tray_ = LoadProject(kTrayIni);
            if (!tray_) {
                const QByteArray tcc = BuiltinSkinResource("TCC");
                tray_ = std::make_unique<TSkinProject>(std::vector<uint8_t>(tcc.begin(), tcc.end()), Theme());
            }
            trayParent_ = LoadProject(kTrayParentIni);
        }
        if (!tray_) tray_ = std::make_unique<TSkinProject>(Theme());
    }
    return tray_.get();
}

TSkinProject* TRSKNFile::TrayParent()
{
    Tray();
    return trayParent_.get();
}

TSkinBitmap TRSKNFile::TrayBitmap(double devicePixelRatio)
{
    // Tray() must run first, as it decides whether trayFallback_ supplies the bitmap.
    Tray();
    if (trayFallback_) return trayFallback_->Bitmap(kTrayBmp, devicePixelRatio);
    return Bitmap(kTrayBmp, devicePixelRatio);
}

// ---- Resources and folders ----

QByteArray BuiltinSkinResource(const char* name)
{
    static const std::map<std::string, QString> files = {
        {"DEFAULT", QStringLiteral(":/ruvo/skins/default.rskn")},
        {"TCC", QStringLiteral(":/ruvo/skins/tray.ini")},
        {"LST", QStringLiteral(":/ruvo/skins/imglist.bmp")},
    };
    const auto it = files.find(name);
    if (it == files.end()) return {};
    QFile f(it->second);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

WideString ProgramSkinFolder()
{
    return ProgramFolder() + u"Skins/";
}

WideString UserSkinFolder()
{
    WideString base = XdgDataHome();
    if (!base.empty() && base.back() != u'/') base += u'/';
    return base + u"ruvo/Skins/";
}

// Program skins come first, then the user's, each folder sorted by name; a name in both is listed
// twice.
std::vector<WideString> ListSkins()
{
    std::vector<WideString> out;
    for (const WideString& folder : {ProgramSkinFolder(), UserSkinFolder()}) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(WideToUtf8(folder), ec)) {
            if (!e.is_regular_file(ec)) continue;
            const std::string n = e.path().filename().string();
            if (n.size() > 5 && WideSameText(AsciiToWide(n.substr(n.size() - 5)), u".rskn"))
                names.push_back(n);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& n : names) out.push_back(folder + Utf8ToWide(n));
    }
    return out;
}

bool CopySkinToUser(const WideString& fileName, WideString* target)
{
    const std::filesystem::path source(WideToUtf8(fileName));
    const std::string name = source.filename().string();
    // A path that ends in a slash has an empty file name.
    if (name.empty() || name == "." || name == "..") return false;
    std::error_code ec;
    std::filesystem::create_directories(WideToUtf8(UserSkinFolder()), ec);
    TRuvoFileStreamW in(fileName, TRuvoFileStreamW::fmOpenRead);
    if (!in.Valid()) return false;
    // The source is read whole before the write starts, so a skin copied onto itself still has its
    // bytes.
    const std::vector<uint8_t> bytes = in.ReadAll();
    const WideString to = UserSkinFolder() + Utf8ToWide(name);
    if (!WriteFileAtomically(WideToUtf8(to), bytes.data(), bytes.size())) return false;
    if (target) *target = to;
    return true;
}

}  // namespace ruvo::skins
