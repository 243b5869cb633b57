/*
 * Stops the engine around edits and restarts it afterwards, through whichever transport is
 * installed. Guards nest by a global count: each one raises the engine's edit pause, but the
 * document hears only of the outermost one's start and end. Since an inner guard finds playback
 * already stopped, its flags stay FALSE and the restart is left to the guard that did the
 * stopping. CPauseRendering is the lighter form, which raises the edit pause without stopping
 * playback.
 */
#include "editing/EditGuard.h"

#include <atomic>

#include "editing/BaseDocument.h"

namespace {
IEditTransport* g_pTransport = nullptr;
std::atomic<int> g_nNesting{0};

void NotifyDocument(CSeq* pSeq, int nHint)
{
    // A sequence that belongs to no document is skipped without a hint.
    if (CBaseDocument* pDoc = FindDocumentOfSeq(pSeq))
        pDoc->NotifyViews(nullptr, nHint, nullptr);
}
}  // namespace

void SetEditTransport(IEditTransport* pTransport)
{
    g_pTransport = pTransport;
}

IEditTransport* GetEditTransport()
{
    return g_pTransport;
}

bool IsTransportPlaying()
{
    IEditTransport* pTransport = GetEditTransport();
    return pTransport && pTransport->IsPlaying();
}

bool IsTransportRecording()
{
    IEditTransport* pTransport = GetEditTransport();
    return pTransport && pTransport->IsRecording();
}

int CPauseEngine::GetNestingCount()
{
    return g_nNesting.load();
}

CPauseEngine::CPauseEngine(CSeq* pSeq) : m_pSeq(pSeq)
{
    const int nNesting = ++g_nNesting;
    IEditTransport* pTransport = g_pTransport;
    if (pTransport) {
        // Read before anything is stopped, so that the destructor can tell a dropout that was
        // already waiting from one that came during the edit.
        m_bDropoutPending = pTransport->HasPendingDropout(pSeq);
        pTransport->BeginEditPause();
        // Editing a song other than the playing one raises the pause but leaves playback running.
        if (pSeq && pSeq == pTransport->GetPlaySequence() && pTransport->IsPlaying()) {
            if (pTransport->IsRecording()) {
                m_bRecordingStopped = TRUE;
                pTransport->StopRecording();
            }
            m_bPlaybackStopped = TRUE;
            pTransport->Stop(0);
            pTransport->ResetFilterGraph(pSeq);
        }
    }
    if (nNesting == 1)
        NotifyDocument(pSeq, CBaseDocument::kHintEditPause);
}

CPauseEngine::~CPauseEngine()
{
    // Read while this guard is still counted, so 1 means that no other guard exists. The count
    // drops at the very end, after the restart and the resume hint, so code called from either
    // still sees a guard in place.
    const bool bOutermost = g_nNesting.load() == 1;
    IEditTransport* pTransport = g_pTransport;
    // Dropouts the edit itself caused raise no warning.
    if (pTransport && bOutermost && !m_bDropoutPending && m_pSeq
        && m_pSeq == pTransport->GetPlaySequence() && pTransport->HasPendingDropout(m_pSeq))
        pTransport->AcknowledgeDropouts(m_pSeq);
    Resume();
    if (pTransport)
        pTransport->EndEditPause();
    if (bOutermost)
        NotifyDocument(m_pSeq, CBaseDocument::kHintEditResume);
    --g_nNesting;
}

void CPauseEngine::Resume()
{
    IEditTransport* pTransport = g_pTransport;
    // If another sequence became the play sequence meanwhile, nothing is restarted; the flags are
    // cleared all the same, so a later call does not try again.
    if (pTransport && (m_bPlaybackStopped || m_bRecordingStopped)
        && m_pSeq == pTransport->GetPlaySequence()) {
        pTransport->SetPlaySequence(m_pSeq, 1);
        // Recording is armed before Play, so that playback starts with it already on.
        if (m_bRecordingStopped)
            pTransport->StartRecording();
        if (m_bPlaybackStopped)
            pTransport->Play(0, 0);
    }
    m_bPlaybackStopped = FALSE;
    m_bRecordingStopped = FALSE;
}

// The transport is remembered so that the destructor lowers the counter of the same one it raised,
// even if another has been installed since.
CPauseRendering::CPauseRendering() : m_pTransport(g_pTransport)
{
    if (m_pTransport)
        m_pTransport->BeginEditPause();
}

CPauseRendering::~CPauseRendering()
{
    if (m_pTransport)
        m_pTransport->EndEditPause();
}
