/*
 * Looks up texts in the program's string table, turns '^'-separated ones into zero-separated
 * filter lists, and answers version queries from built-in texts. LoadFilterString reads through
 * LoadResString, so a missing string reaches it as an empty text.
 */
#include "foundation/ResString.h"

#include <strings.h>

#include <string>
#include <string_view>

#include "platform/base/CString.h"
#include "platform/resources/Resources.h"

LPCTSTR LoadResString(HMODULE /*hModule*/, UINT nID)
{
    const std::string* pText = GetResources().FindString(nID);
    return pText ? pText->c_str() : "";
}

BOOL LoadFilterString(HMODULE hModule, UINT nID, LPTSTR pszBuffer, int nSize)
{
    if (!pszBuffer || nSize < 1)
        return FALSE;
    const std::string_view text = LoadResString(hModule, nID);
    // "Text^*.txt^" has 11 characters and needs 12 bytes; without the last '^' it has 10 and still
    // needs 12.
    const bool bEndsWithSeparator = !text.empty() && text.back() == '^';
    // The text's own terminator, and a second zero unless its last '^' already gives one.
    const std::size_t cbList = text.size() + (bEndsWithSeparator ? 1 : 2);
    // Cleared before the size check, so that a failure leaves an empty list.
    pszBuffer[0] = '\0';
    if (nSize > 1)
        pszBuffer[1] = '\0';
    if (text.empty() || cbList > static_cast<std::size_t>(nSize))
        return FALSE;

    int nPieces = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '^') {
            pszBuffer[i] = '\0';
            ++nPieces;
        } else {
            pszBuffer[i] = text[i];
        }
    }
    pszBuffer[text.size()] = '\0';
    // No '^' closed the last piece, so it is ended and counted here.
    if (!bEndsWithSeparator) {
        pszBuffer[text.size() + 1] = '\0';
        ++nPieces;
    }
    return nPieces % 2 == 0;
}

BOOL GetModuleVersionString(HMODULE /*hModule*/, LPCTSTR pszValueName, CString& strOut)
{
    strOut.Empty();
    if (!pszValueName)
        return FALSE;
    if (strcasecmp(pszValueName, "FileVersion") == 0)
        strOut = TONVALE_FILE_VERSION;
    else if (strcasecmp(pszValueName, "ProductVersion") == 0)
        strOut = TONVALE_VERSION;
    else if (strcasecmp(pszValueName, "ProductName") == 0)
        strOut = TONVALE_PRODUCT_NAME;
    else if (strcasecmp(pszValueName, "Comments") == 0)
        strOut = "MIDI и аудио секвенсор";
    else if (strcasecmp(pszValueName, "LegalCopyright") == 0)
        strOut = "© 2026 Zentrick Reruv Software";
    // Judged by the text itself: an unmatched name leaves strOut as emptied above.
    return strOut.IsEmpty() ? FALSE : TRUE;
}
