#pragma once
// Small rules for the formula texts of widgets and actions.
#include <string>
#include <string_view>

#include "platform/base/Types.h"

// Null, empty or white space only: such a text compiles to no node unless one is required.
bool IsBlankPanelText(const char* pszText);
// The byte offset of the character at nCharacter in a UTF-8 text (the formula scanner counts
// positions in characters); the text's length past its end.
size_t PanelTextByteOffset(std::string_view text, int nCharacter);
// The string-table text nId with its first "%d" or "%s" filled with strFill.
std::string LoadFilledPanelString(UINT nId, const std::string& strFill);
