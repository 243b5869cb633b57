/*
 * Helpers for panel texts: a blank test, a character-to-byte conversion and the filling of one
 * placeholder.
 */
#include "panels/PanelText.h"

#include <cctype>

#include "foundation/ResString.h"

bool IsBlankPanelText(const char* pszText)
{
    if (!pszText)
        return true;
    for (const char* p = pszText; *p; ++p) {
        // isspace needs a non-negative value; a plain char may be negative from 0x80 up.
        if (!std::isspace(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

size_t PanelTextByteOffset(std::string_view text, int nCharacter)
{
    int nSeen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // With bytes 61 C3 A9 62, character 2 is found at offset 3.
        if (nSeen++ == nCharacter)
            return i;
    }
    return text.size();
}

std::string LoadFilledPanelString(UINT nId, const std::string& strFill)
{
    std::string strText = LoadResString(nullptr, nId);
    std::size_t nAt = strText.find("%d");
    if (nAt == std::string::npos)
        nAt = strText.find("%s");
    // "%s" counts only when there is no "%d" at all: "%s of %d" gets its "%d" filled.
    if (nAt != std::string::npos)
        strText.replace(nAt, 2, strFill);
    return strText;
}
