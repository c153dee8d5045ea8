// The naming patterns of conversion outputs: the name (no folder, no
// extension) a job's output gets from its tags and its row.
#pragma once

#include "ruvo/common/WideString.h"
#include "ruvo/plugins/Codec.h"

namespace ruvo {

constexpr int kOutputPatternCount = 9;

// The pattern captions in the order of their indexes.
const char* OutputPatternCaption(int pattern);

// The name for pattern 0..8 (others give 0): 0 the source's file name
// without extension; 1 "Track 01"; 2 "01. Title"; 3 "Artist - 01. Title";
// 4 "01 - Artist. Title"; 5 "01 - Artist. Album - Title"; 6 "Artist. Album -
// Title"; 7 "Title"; 8 "Artist - Title". The number is the row (from 1),
// with a leading "0" below 10; an empty title is the source's file name
// without extension. Patterns 1..8 lose the characters \ < > * : ? | /;
// a name that leaves nothing, or only dots, is pattern 0's.
WideString OutputPatternName(int pattern, int number, const TRuvoCodecTags& tags, const WideString& source);

}  // namespace ruvo
