/*
 * Keeps the language code and two character sets in file-local variables behind plain setters and
 * getters; setting one never changes the others.
 */
#include "uikit/InterfaceCharSet.h"

namespace {

int g_nLanguage = 0;
BYTE g_nInterfaceCharSet = 0;
BYTE g_nTextCharSet = 0;

} // namespace

void SetInterfaceLanguageCode(int nLanguage)
{
    g_nLanguage = nLanguage;
}

int GetInterfaceLanguageCode()
{
    return g_nLanguage;
}

void SetInterfaceCharSet(BYTE nCharSet)
{
    g_nInterfaceCharSet = nCharSet;
}

BYTE GetInterfaceCharSet()
{
    return g_nInterfaceCharSet;
}

void SetTextCharSet(BYTE nCharSet)
{
    g_nTextCharSet = nCharSet;
}

BYTE GetTextCharSet()
{
    return g_nTextCharSet;
}
