// Fonts and colours of the playlist view: from the configuration
// ("name,colour,size,style" font texts and Windows colour numbers) or, when
// the skin's look is chosen, from the skin; a built-in look without either.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

#include "ruvo/common/WideString.h"

namespace ruvo {

struct TRuvoSettings;

// A Windows colour number (0x00BBGGRR; system colours resolve to the palette).
QColor ColorFromWin(int32_t value);
int32_t ColorToWin(const QColor& color);

struct TFontSpec {
    QFont Font;
    QColor Color;
};
// "Arial,0,14,0": family, colour, pixel height, style bits (1 bold, 2
// italic, 4 underline, 8 strike-out). Fields that are missing or not numbers
// keep the fallback's.
TFontSpec ParseFontSpec(const WideString& text, const TFontSpec& fallback);

struct TPlaylistLook {
    QFont Normal, Selected, Current;
    QColor NormalText, SelectedText, CurrentText;
    QColor Background, SelectedBack, Check;
    bool Numbers = true;    // PlsSettings/SN
    bool Durations = true;  // PlsSettings/ST
    bool Scroll = true;     // System/UsePLSScroll

    // The largest font height + 2.
    int RowHeight() const;
    static TPlaylistLook BuiltIn();
    // The configured look (USE_PLS_F off), else the built-in one.
    static TPlaylistLook FromSettings(const TRuvoSettings& settings);
};

// The three labels under the playlist: its size, its duration or the scan's
// progress ("42% Ready"), and its count ("00042").
struct TPlaylistLabels {
    QString Size, Progress, Count;
};
TPlaylistLabels PlaylistLabels(int64_t totalSize, int64_t totalDurationMs, int count, bool scanning,
                               int percent);

}  // namespace ruvo
