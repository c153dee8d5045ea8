#include "ruvo/platform/HotkeyCodes.h"

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/HotkeyTable.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/KeyTable.h"

namespace ruvo {

namespace {

constexpr TGlobalSlotRow kSlots[] = {
    {0, u"ToTrayAct", 181},    {1, u"CloseApp", 0},          {2, u"OpnAct", 0},
    {3, u"AddFiles", 0},       {4, u"PlayPauseAct", 179},    {5, u"Stop", 178},
    {6, u"VolumeDown", 174},   {7, u"VolumeUp", 175},        {11, u"RepeatAct", 0},
    {12, u"ShuffleAct", 0},    {13, u"CurFileInfo", 0},      {14, u"Prev", 177},
    {15, u"Next", 176},        {16, u"LeftPos", 0},          {17, u"RightPos", 0},
    {18, u"FindFull", 0},      {19, u"SwitchOnOffAct", 0},   {20, u"AddBkAct", 0},
    {21, u"CopyInfoAct", 122}, {22, u"PlayNextPlaylist", 0}, {23, u"PlayPrevPlaylist", 0},
};

// The names the hotkey page has always shown for the browser and media keys
// (virtual keys 166..183); every other key is named by the key table.
constexpr const char16_t* kMediaNames[] = {
    u"BROWSER BACK",        u"BROWSER FORWARD",  u"BROWSER REFRESH", u"BROWSER STOP",     u"BROWSER SEARCH",
    u"BROWSER FAVORITES",   u"BROWSER HOME",     u"VOLUME MUTE",     u"VOLUME DOWN",      u"VOLUME UP",
    u"MEDIA NEXT TRACK",    u"MEDIA PREV TRACK", u"MEDIA STOP",      u"MEDIA PLAY_PAUSE", u"LAUNCH MAIL",
    u"LAUNCH MEDIA_SELECT", u"LAUNCH APP1",      u"LAUNCH APP2",
};
constexpr int kFirstMedia = 166;

struct Modifier {
    uint32_t Bit;
    const char16_t* Prefix;
};
constexpr Modifier kModifiers[] = {
    {kHotkeyShift, u"Shift+"}, {kHotkeyCtrl, u"Ctrl+"}, {kHotkeyAlt, u"Alt+"}, {kHotkeyWin, u"Win+"}};

WideString KeyName(int vk)
{
    if (vk >= kFirstMedia && vk < kFirstMedia + int(std::size(kMediaNames)))
        return kMediaNames[vk - kFirstMedia];
    if (const TKeyRow* row = FindVirtualKey(static_cast<uint8_t>(vk))) return Utf8ToWide(row->Name);
    return u"Key " + Utf8ToWide(std::to_string(vk));
}

uint32_t GetU32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

std::span<const TGlobalSlotRow> GlobalSlotTable()
{
    return kSlots;
}

TGlobalSlots DefaultGlobalSlots()
{
    TGlobalSlots result{};
    for (const TGlobalSlotRow& row : kSlots) result[row.Slot] = row.Default;
    return result;
}

TGlobalSlots PlainKeyGlobalSlots()
{
    TGlobalSlots result{};
    result[4] = 145;   // Scroll Lock
    result[6] = 109;   // Num -
    result[7] = 107;   // Num +
    result[14] = 112;  // F1
    result[15] = 113;  // F2
    result[21] = 122;  // F11
    return result;
}

std::vector<uint8_t> EncodeHotkeyFile(const TGlobalHotkeyFile& file)
{
    std::vector<uint8_t> out{'R', 'U', 'V', 'O', kGlobalSlotCount, 0, uint8_t(file.Suspended ? 1 : 0), 0};
    for (uint32_t code : file.Slots)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(code >> (8 * i)));
    return out;
}

std::optional<TGlobalHotkeyFile> DecodeHotkeyFile(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 8 || bytes[0] != 'R' || bytes[1] != 'U' || bytes[2] != 'V' || bytes[3] != 'O')
        return std::nullopt;
    TGlobalHotkeyFile file;
    file.Suspended = bytes[6] != 0;
    const size_t count =
        std::min<size_t>({size_t(bytes[4] | bytes[5] << 8), kGlobalSlotCount, (bytes.size() - 8) / 4});
    for (size_t i = 0; i < count; ++i) file.Slots[i] = GetU32(bytes, 8 + 4 * i);
    return file;
}

TGlobalHotkeyFile LoadHotkeyFile(const WideString& path)
{
    std::vector<uint8_t> bytes;
    TRuvoFileStreamW stream(path, TRuvoFileStreamW::fmOpenRead);
    if (stream.Valid()) {
        bytes.resize(kHotkeyFileSize);
        bytes.resize(static_cast<size_t>(std::max<int64_t>(0, stream.Read(bytes.data(), kHotkeyFileSize))));
    }
    if (auto file = DecodeHotkeyFile(bytes)) return *file;
    return {false, DefaultGlobalSlots()};
}

bool SaveHotkeyFile(const WideString& path, const TGlobalHotkeyFile& file)
{
    const std::vector<uint8_t> bytes = EncodeHotkeyFile(file);
    return WriteFileAtomically(NativePath(path), bytes.data(), bytes.size());
}

WideString ShortcutText(uint32_t code)
{
    if (code == 0) return {};
    WideString text;
    for (const Modifier& m : kModifiers)
        if (code & m.Bit) text += m.Prefix;
    if (code & 0xFF) text += KeyName(int(code & 0xFF));
    return text;
}

uint32_t ParseShortcut(WideStringView text)
{
    uint32_t code = 0;
    for (bool again = true; again;) {
        again = false;
        for (const Modifier& m : kModifiers) {
            const WideStringView prefix = m.Prefix;
            if (text.size() >= prefix.size() && WideSameText(text.substr(0, prefix.size()), prefix)) {
                code |= m.Bit;
                text.remove_prefix(prefix.size());
                again = true;
            }
        }
    }
    if (text.empty()) return code;
    for (int vk = 1; vk < 256; ++vk) {
        // Names of keys the table does not know ("Key 7") parse only as such.
        if (!FindVirtualKey(uint8_t(vk)) &&
            (vk < kFirstMedia || vk >= kFirstMedia + int(std::size(kMediaNames))))
            continue;
        if (WideSameText(KeyName(vk), text)) return code | uint32_t(vk);
    }
    if (text.size() > 4 && WideSameText(text.substr(0, 4), u"Key ")) {
        int32_t vk = 0;
        if (TryStrToInt(WideString(text.substr(4)), vk) && vk > 0 && vk < 256) return code | uint32_t(vk);
    }
    return 0;
}

uint32_t CaptureShortcut(int qtKey, Qt::KeyboardModifiers modifiers, bool ignoreWin)
{
    uint32_t code = 0;
    if (modifiers & Qt::ShiftModifier) code |= kHotkeyShift;
    if (modifiers & Qt::ControlModifier) code |= kHotkeyCtrl;
    if (modifiers & Qt::AltModifier) code |= kHotkeyAlt;
    if ((modifiers & Qt::MetaModifier) && !ignoreWin) code |= kHotkeyWin;
    // A modifier key's own press: Qt leaves that key out of the modifiers it
    // reports, but the key is down all the same.
    switch (qtKey) {
        case Qt::Key_Shift:
            return code | kHotkeyShift;
        case Qt::Key_Control:
            return code | kHotkeyCtrl;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return code | kHotkeyAlt;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return ignoreWin ? code : code | kHotkeyWin;
        default:
            break;
    }
    const uint16_t key =
        KeyCombinationToHotkey(QKeyCombination(modifiers & Qt::KeypadModifier, Qt::Key(qtKey)));
    return code | (key & 0xFFu);
}

// Our own text form first, then Qt's, in which desktops built on Qt write keys.
uint32_t CodeOfTriggerText(const QString& text)
{
    if (const uint32_t code = ParseShortcut(text.toStdU16String()); code & 0xFF) return code;
    const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (seq.isEmpty()) return 0;
    const QKeyCombination key = seq[0];
    const uint32_t code = CaptureShortcut(key.key(), key.keyboardModifiers(), false);
    return code & 0xFF ? code : 0;
}

}  // namespace ruvo
