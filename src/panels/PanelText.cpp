#include "panels/PanelText.h"

#include <cctype>

bool IsBlankPanelText(const char* pszText)
{
    if (!pszText)
        return true;
    for (const char* p = pszText; *p; ++p) {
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
        if (nSeen++ == nCharacter)
            return i;
    }
    return text.size();
}
