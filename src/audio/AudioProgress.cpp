/*
 * Turns the engine's progress calls into reports to one installed callback. The single sink passes
 * each call on unchanged, while the nested and counting sinks scale it by the number of operations
 * and add those already finished. In both, a total of 0 marks the end of an operation.
 * CNestedAudProgressScope sizes the nested sink from the selection's audio events, makes it the
 * engine's sink and later restores the previous one.
 */
#include "audio/AudioProgress.h"

#include "audio/AudEventSniffer.h"

#include <algorithm>

namespace {

PercentDoneReporter g_pfnReporter = nullptr;

// Draws one report; without a reporter the operation simply goes on.
BOOL Report(long long nDone, long long nTotal, LPCSTR pszText, int nOption)
{
    return g_pfnReporter ? g_pfnReporter(nDone, nTotal, pszText, nOption != 0) : TRUE;
}

} // namespace

void SetPercentDoneReporter(PercentDoneReporter pfnReporter)
{
    g_pfnReporter = pfnReporter;
}

BOOL ReportAudioPercentDone(long long nDone, long long nTotal, const char* pszText, BOOL bCancellable)
{
    return Report(nDone, nTotal, pszText, bCancellable);
}

BOOL CSingleAudAdvise::OnProgress(int nDone, int nTotal, LPCSTR pszText, int nOption)
{
    return Report(nDone, nTotal, pszText, nOption);
}

void CNestedAudAdvise::Reset(int nOperations)
{
    m_nOperations = nOperations;
    m_nFinished = 0;
}

void CNestedAudAdvise::End()
{
    // After a normal finish the last operation has already closed the window, so this acts only on
    // a run that stopped early.
    if (m_bShowing)
        Report(0, 0, nullptr, 0);
    m_bShowing = false;
}

BOOL CNestedAudAdvise::OnProgress(int nDone, int nTotal, LPCSTR pszText, int nOption)
{
    // The count moves on only when the total is 0. With three operations the first two ends are
    // swallowed here; the third falls through with a total of 0 and closes the window.
    if (nTotal == 0 && ++m_nFinished < m_nOperations)
        return TRUE;
    // Halfway through the second of three operations, 50 of 100 becomes 150 of 300. The products
    // are taken in long long because they can exceed int.
    const long long nDoneOfRun = nDone + static_cast<long long>(nTotal) * m_nFinished;
    const long long nTotalOfRun = static_cast<long long>(nTotal) * m_nOperations;
    m_bShowing = nTotalOfRun > 0;
    return Report(nDoneOfRun, nTotalOfRun, pszText, nOption);
}

void CCountingAudAdvise::SetTotal(int nOperations)
{
    // The position is left alone; only SetPosition or Clear takes it back.
    m_nOperations = nOperations;
    m_bFresh = true;
}

void CCountingAudAdvise::SetPosition(int nFinished)
{
    m_nFinished = nFinished;
    m_bFresh = true;
}

void CCountingAudAdvise::Clear()
{
    if (m_bShowing)
        Report(0, 0, nullptr, 0);
    m_bShowing = false;
    m_nOperations = 0;
    m_nFinished = 0;
}

BOOL CCountingAudAdvise::OnProgress(int nDone, int nTotal, LPCSTR pszText, int nOption)
{
    // Even the last operation's end leaves the window open; it stays until Clear.
    if (nTotal == 0) {
        ++m_nFinished;
        return TRUE;
    }
    const long long nTotalOfRun = static_cast<long long>(nTotal) * std::max(m_nOperations, 1);
    // The bar is first drawn at 0: after SetTotal(4), a first report of 30 of 100 sends 0 of 400,
    // then 30 of 400. Only the second answer reaches the engine.
    if (m_bFresh) {
        m_bFresh = false;
        Report(0, nTotalOfRun, pszText, nOption);
    }
    m_bShowing = true;
    return Report(nDone + static_cast<long long>(nTotal) * m_nFinished, nTotalOfRun, pszText, nOption);
}

CSingleAudAdvise* GetAudProgressAdvise()
{
    static CSingleAudAdvise s_advise;
    return &s_advise;
}

CNestedAudAdvise* GetNestedAudProgressAdvise()
{
    static CNestedAudAdvise s_advise;
    return &s_advise;
}

CCountingAudAdvise* GetCountingProgressAdvise()
{
    static CCountingAudAdvise s_advise;
    return &s_advise;
}

CNestedAudProgressScope::CNestedAudProgressScope(CSelection* pSelection, BOOL bWanted) : m_bWanted(bWanted)
{
    // If the walk fails, m_nEvents keeps its 0, and the destructor then knows that no sink was
    // exchanged.
    if (!m_bWanted || !CAudEventSniffer::HasAudio(pSelection, &m_nEvents))
        return;
    GetNestedAudProgressAdvise()->Reset(m_nEvents);
    m_pPrevious = AudSetProgressAdvise(GetNestedAudProgressAdvise());
}

CNestedAudProgressScope::~CNestedAudProgressScope()
{
    if (!m_bWanted || m_nEvents == 0)
        return;
    GetNestedAudProgressAdvise()->End();
    AudSetProgressAdvise(m_pPrevious);
}
