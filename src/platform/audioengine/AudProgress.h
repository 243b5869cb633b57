#pragma once
// Progress of a long engine operation (format conversion, slicing): made with its title, told
// how far it got, ended when the operation ends. This build shows nothing; it keeps the
// figures, and nothing cancels it.
// Thread: the thread running the operation.
#include "platform/base/CString.h"

class CAudProgress
{
public:
    // bCancellable: whether the user may cancel the operation.
    CAudProgress(LPCSTR pszTitle, BOOL bCancellable);
    CAudProgress(const CAudProgress&) = delete;
    CAudProgress& operator=(const CAudProgress&) = delete;

    // Returns 0 when the user cancelled; the operation then stops.
    BOOL Update(int nDone, int nTotal);

    const CString& GetTitle() const { return m_strTitle; }
    BOOL IsCancellable() const { return m_bCancellable; }
    int GetDone() const { return m_nDone; }
    int GetTotal() const { return m_nTotal; }

private:
    CString m_strTitle;
    BOOL m_bCancellable;
    int m_nDone = 0;
    int m_nTotal = 0;
};
