/*
 * Builds the fonts and colours a playlist is painted with, and the size, progress and count texts
 * that go with it. A look starts from the built-in one; stored font strings and colour numbers are
 * then parsed over it, so a missing or unreadable font field keeps its built-in value. Row height
 * follows from the three fonts of the finished look.
 */
#include "ruvo/player/PlaylistLook.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>
#include <algorithm>

#include "ruvo/common/Settings.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playlist/Formatting.h"

namespace ruvo {

QColor ColorFromWin(int32_t value)
{
    // A negative number is not read as RGB; it gives the palette's button colour.
    if (value < 0) return QGuiApplication::palette().color(QPalette::Button);
    const auto v = static_cast<uint32_t>(value);
    // Red sits in the low byte, as in a Windows COLORREF: 0x5ED7FF becomes red 0xFF, green 0xD7,
    // blue 0x5E.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int32_t ColorToWin(const QColor& color)
{
    return static_cast<int32_t>(uint32_t(color.red()) | uint32_t(color.green()) << 8 |
                                uint32_t(color.blue()) << 16);
}

TFontSpec ParseFontSpec(const WideString& text, const TFontSpec& fallback)
{
    // The fields are family, colour, pixel size and style bits. "Arial,255,14,3" gives red Arial
    // at 14 pixels, bold and italic; ",,14" changes the size alone.
    TFontSpec spec = fallback;
    const QStringList parts = ToQ(text).split(u',');
    bool ok = false;
    if (!parts.value(0).trimmed().isEmpty()) spec.Font.setFamily(parts[0].trimmed());
    if (const int c = parts.value(1).toInt(&ok); ok) spec.Color = ColorFromWin(c);
    if (const int size = parts.value(2).toInt(&ok); ok && size > 0 && size < 400)
        spec.Font.setPixelSize(size);
    if (const int style = parts.value(3).toInt(&ok); ok) {
        spec.Font.setBold(style & 1);
        spec.Font.setItalic(style & 2);
        spec.Font.setUnderline(style & 4);
        spec.Font.setStrikeOut(style & 8);
    }
    return spec;
}

int TPlaylistLook::RowHeight() const
{
    // Rows share one height, so the tallest of the three fonts decides it and no line is cut when
    // it becomes selected or current.
    return std::max({QFontMetrics(Normal).height(), QFontMetrics(Selected).height(),
                     QFontMetrics(Current).height()}) +
           2;
}

TPlaylistLook TPlaylistLook::BuiltIn()
{
    TPlaylistLook look;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    look.Normal = look.Selected = look.Current = f;
    look.Current.setBold(true);
    look.NormalText = QColor(0xC8, 0xD0, 0xD8);
    look.SelectedText = QColor(0xFF, 0xFF, 0xFF);
    look.CurrentText = QColor(0xFF, 0xD7, 0x5E);
    look.Background = QColor(0x1B, 0x1F, 0x24);
    look.SelectedBack = QColor(0x3A, 0x4A, 0x5C);
    look.Check = QColor(0x80, 0x80, 0x80);
    return look;
}

TPlaylistLook TPlaylistLook::FromSettings(const TRuvoSettings& settings)
{
    TPlaylistLook look = BuiltIn();
    look.Numbers = settings.PlsSettings.SN;
    look.Durations = settings.PlsSettings.ST;
    look.Scroll = settings.System.UsePLSScroll;
    // With this flag set the stored fonts and colours are skipped, but the three display switches
    // above still apply.
    if (settings.PlsSettings.USE_PLS_F) return look;
    const TFontSpec n = ParseFontSpec(settings.PlsSettings.PLS_NRM, {look.Normal, look.NormalText});
    const TFontSpec s = ParseFontSpec(settings.PlsSettings.PLS_SEL, {look.Selected, look.SelectedText});
    const TFontSpec c = ParseFontSpec(settings.PlsSettings.PLS_CUR, {look.Current, look.CurrentText});
    look.Normal = n.Font;
    look.NormalText = n.Color;
    look.Selected = s.Font;
    look.SelectedText = s.Color;
    look.Current = c.Font;
    // The playing line's colour comes from its own setting, not from the colour field of PLS_CUR.
    look.CurrentText = ColorFromWin(settings.PLSettings.PLS_CUR_C);
    look.SelectedBack = ColorFromWin(settings.PLSettings.PLS_SEL_C);
    look.Background = ColorFromWin(settings.PLSettings.PLS_BK);
    look.Check = ColorFromWin(settings.PLSettings.PLS_CHECK);
    return look;
}

TPlaylistLabels PlaylistLabels(int64_t totalSize, int64_t totalDurationMs, int count, bool scanning,
                               int percent)
{
    TPlaylistLabels l;
    l.Size = ToQ(FormatSize(totalSize, true));
    l.Progress =
        scanning ? QString::asprintf("%d%s Ready", percent, "%") : ToQ(FormatLongDuration(totalDurationMs));
    // Pads to five digits, so 42 shows as 00042; a longer number stays whole.
    l.Count = QString::number(count).rightJustified(5, QLatin1Char('0'));
    return l;
}

}  // namespace ruvo
