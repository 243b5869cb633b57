#pragma once
// Text helpers of the settings stores: case-insensitive comparison of names (registry keys and
// values, INI sections and keys, file names met while resolving paths) and a check for
// readable text. Letters are folded to upper case, as the registry itself compares and sorts
// names. Folded: ASCII, Latin-1 letters and the Cyrillic block (U+0400 to
// U+04FF), which covers the Russian interface texts; every other byte is compared as it is.
// Thread: free functions without state.
#include <string>
#include <string_view>

// The UTF-8 text with the letters above in upper case. Bytes that do not form a valid two-byte
// sequence are kept unchanged, so invalid text still compares byte for byte.
std::string FoldNameCase(std::string_view text);

// Byte-wise comparison of the folded forms: <0, 0, >0.
int CompareNamesNoCase(std::string_view a, std::string_view b);
bool NamesEqualNoCase(std::string_view a, std::string_view b);

// Whether text is one line of readable text as the settings files hold it: valid UTF-8
// without control characters other than tab.
bool IsPlainText(std::string_view text);
