// Conversions between UTF-16, UTF-8 and 8-bit code pages, and the
// locale-independent case rules every comparison of the system uses.
#pragma once

#include <string>
#include <string_view>

#include "ruvo/common/WideString.h"

namespace ruvo {

// Full UTF-8 both ways: surrogate pairs become one 4-byte sequence, a lone
// surrogate half becomes U+FFFD, malformed bytes decode to U+FFFD.
WideString Utf8ToWide(std::string_view text);
std::string WideToUtf8(WideStringView text);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// File names are bytes, and not every name on disk is UTF-8. These two are
// the path conversions (system calls, folder scans, command-line file
// names): valid UTF-8 converts as usual, and each other byte maps to one code
// point of the reserved private-use block U+EF80..U+EFFF (byte + 0xEF00) and
// back, so every name round-trips byte for byte. Texts (tags, file contents)
// use Utf8ToWide/WideToUtf8 instead, where bad bytes become U+FFFD.
std::string NativePath(WideStringView name);
WideString PathFromNative(std::string_view native);

// Case mapping over all of Unicode (simple, one-to-one mappings), the same
// on every machine whatever the locale.
char16_t WideCharUpper(char16_t c);
char16_t WideCharLower(char16_t c);
WideString WideUpperCase(WideStringView text);
WideString WideLowerCase(WideStringView text);

// Equality and ordering ignoring case; no trimming.
bool WideSameText(WideStringView a, WideStringView b);
// The text with every character folded as those two fold it: two texts are
// WideSameText exactly when their folded forms are equal (for hash keys).
WideString WideFoldText(WideStringView text);
int WideCompareText(WideStringView a, WideStringView b);

// Case-sensitive ordering by the user's collation (LC_COLLATE of the
// environment); falls back to code point order where no collation exists.
int WideCompareStr(WideStringView a, WideStringView b);
// A key whose plain order (operator<) is the user's collation of the text
// ignoring case (WideFoldText), so a sort folds and collates each text once;
// code point order of the folded text where no collation exists.
std::wstring WideCollationKey(WideStringView text);
// Selects the collation by locale name ("" = the environment's); false when
// the system has no such locale.
bool SetCollationLocale(const char* name);

// 8-bit code pages. Names are iconv names ("UTF-8", "WINDOWS-1252", "CP1251").
// A byte the code page cannot decode becomes U+FFFD; a character it cannot
// hold becomes "?". Each thread keeps its own iconv descriptors.
WideString CodePageToWide(std::string_view text, const std::string& codePage);
std::string WideToCodePage(WideStringView text, const std::string& codePage);
// True for the names of UTF-8 ("UTF-8", "utf8", "CP65001").
bool IsUtf8CodePage(const std::string& codePage);
// True when iconv knows the code page.
bool KnownCodePage(const std::string& name);

// The system code page of 8-bit exchange files (M3U, PLS, lib.ini, exports);
// UTF-8 unless a setting says otherwise.
std::string SystemCodePage();
void SetSystemCodePage(const std::string& codePage);
WideString AnsiToWide(std::string_view text);
std::string WideToAnsi(WideStringView text);

// The code page of 8-bit tag texts (ID3v1, Lyrics3, ID3v2 encoding 0);
// Windows-1252 unless a setting says otherwise.
std::string TagCodePage();
void SetTagCodePage(const std::string& codePage);

// Plain ASCII texts as UTF-16 and back (for keys, numbers, switches).
WideString AsciiToWide(std::string_view text);
std::string WideToAscii(WideStringView text);

}  // namespace ruvo
