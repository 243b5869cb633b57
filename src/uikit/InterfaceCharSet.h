#pragma once
// The interface language code and the character sets that text handling keys on: the lyric
// property's line-break mark and the cell editor's double-byte handling. The language code is
// the "Language" setting's (English 0, Japanese 1, German 2, French 3, Spanish 4, Portuguese 5,
// Italian 6); 128 is the Shift-JIS character set. Start-up sets the language and interface
// character set; the text character set follows the user's font choices.
// Thread: set on the user-interface thread, read there.
#include "platform/base/Types.h"

constexpr int kLanguageJapanese = 1;
constexpr BYTE kShiftJisCharSet = 128;

void SetInterfaceLanguageCode(int nLanguage);
int GetInterfaceLanguageCode();
void SetInterfaceCharSet(BYTE nCharSet);
BYTE GetInterfaceCharSet();
// The character set of the text editors (lyrics, names); 0 until set.
void SetTextCharSet(BYTE nCharSet);
BYTE GetTextCharSet();
