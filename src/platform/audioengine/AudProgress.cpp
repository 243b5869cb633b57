#include "platform/audioengine/AudProgress.h"

CAudProgress::CAudProgress(LPCSTR pszTitle, BOOL bCancellable)
    : m_strTitle(pszTitle), m_bCancellable(bCancellable)
{
}

BOOL CAudProgress::Update(int nDone, int nTotal)
{
    m_nDone = nDone;
    m_nTotal = nTotal;
    return TRUE;
}
