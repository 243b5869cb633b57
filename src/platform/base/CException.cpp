/*
 * Supplies the message defaults of the exception base and throws two exceptions without a message,
 * each a new object that its handler deletes.
 */
#include "platform/base/CException.h"
#include "platform/base/TextCase.h"

#include <cstring>

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (lpszError && nMaxError > 0)
        lpszError[0] = '\0';
    if (pnHelpContext)
        *pnHelpContext = 0;
    return FALSE;
}

BOOL CException::CopyErrorMessage(const char* pszMessage, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // Without a buffer there is still a message, hence TRUE. With nMaxError 1 the text is just the
    // terminator.
    if (!lpszError || nMaxError == 0)
        return TRUE;
    // Never leave half of a UTF-8 sequence at the end of the cut text.
    const std::size_t n = Utf8PrefixLength(pszMessage, nMaxError - 1);
    std::memcpy(lpszError, pszMessage, n);
    lpszError[n] = '\0';
    return TRUE;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowResourceException()
{
    throw new CResourceException;
}
