/*
 * Passes an operation's progress to the one advise held in an atomic pointer, which Update and the
 * destructor load afresh on each call.
 */
#include "platform/audioengine/AudProgress.h"

#include <atomic>

namespace {

std::atomic<CAudProgressAdvise*> g_pAdvise{nullptr};

} // namespace

CAudProgressAdvise* AudSetProgressAdvise(CAudProgressAdvise* pAdvise)
{
    return g_pAdvise.exchange(pAdvise);
}

CAudProgress::CAudProgress(LPCSTR pszTitle, BOOL bCancellable)
    : m_strTitle(pszTitle), m_bCancellable(bCancellable)
{
}

CAudProgress::~CAudProgress()
{
    if (CAudProgressAdvise* pAdvise = g_pAdvise.load())
        pAdvise->OnProgress(0, 0, m_strTitle, 0);
}

BOOL CAudProgress::Update(int nDone, int nTotal)
{
    m_nDone = nDone;
    m_nTotal = nTotal;
    CAudProgressAdvise* pAdvise = g_pAdvise.load();
    // A total of 0 would read as the operation's end, so it is not passed on.
    if (!pAdvise || nTotal <= 0)
        return TRUE;
    return pAdvise->OnProgress(nDone, nTotal, m_strTitle, m_bCancellable) || !m_bCancellable;
}
