/*
 * Places MIDI input in a stream at a step position that moves on when the keys are released, not
 * with playing time. Input calls stamp events with that position and queue them under the lock;
 * Commit later takes the queue and edits the stream. The transport owns the recorder, registers it
 * as an input observer and commits before changing the step or ending.
 */
#include "engine/StepRecorder.h"

#include <memory>

#include "engine/InputMessage.h"
#include "engine/Transport.h"
#include "model/PatchMessages.h"
#include "model/Stream.h"

namespace {

StepWindowPoster g_pfnPoster = nullptr;

}   // namespace

void SetStepWindowPoster(StepWindowPoster pfn)
{
    g_pfnPoster = pfn;
}

CStepRecorder::CStepRecorder(CStream* pStream, void* hWnd) : m_pStream(pStream), m_hWnd(hWnd) {}

// The count of held keys is kept, so releasing keys that are still down advances from the new
// position.
void CStepRecorder::SetStep(int nPosition, int nDuration, int nVelocity, int nStepLength)
{
    std::lock_guard lock(m_cs);
    m_nPosition = nPosition;
    m_nDuration = nDuration;
    m_nVelocity = nVelocity;
    m_nStepLength = nStepLength;
}

// The caller must hold m_cs.
void CStepRecorder::AddLocked(CEvent& event, bool bPatch)
{
    event.SetTimeFromTickValue(m_nPosition);
    m_pending.push_back({event, bPatch});
}

void CStepRecorder::OnShortMsg(DWORD dwMessage)
{
    std::lock_guard lock(m_cs);
    if (!m_pStream)
        return;
    CEvent event;
    const InputMsgKind nKind = InputMsgToEvent(dwMessage, m_nPosition, event);
    switch (nKind) {
    case InputMsgKind::NoteOn:
        ++m_nHeld;
        // A step velocity of 0 keeps the velocity as played.
        if (m_nVelocity != 0)
            event.SetVelocity(m_nVelocity);
        event.SetDuration(m_nDuration);
        break;
    case InputMsgKind::NoteOff:
        // A key pressed before step recording began is not counted, nor is its release.
        if (m_nHeld == 0)
            return;
        // Only the last release advances, so a chord shares one position: with position 480 and
        // step length 120, three keys land at 480, and the third release moves it to 600.
        if (--m_nHeld == 0) {
            m_nPosition += m_nStepLength;
            if (m_hWnd && g_pfnPoster)
                g_pfnPoster(m_hWnd, kStepMessage);
        }
        return;
    case InputMsgKind::Event:
    case InputMsgKind::Controller:
    case InputMsgKind::Patch:
        break;
    default:
        return;
    }
    AddLocked(event, nKind == InputMsgKind::Patch);
}

void CStepRecorder::OnLongMsg(const BYTE* pData, DWORD dwLength)
{
    std::lock_guard lock(m_cs);
    if (!m_pStream)
        return;
    CEvent event;
    event.InitSysxData(CEvent::SysxData, pData, static_cast<int>(dwLength));
    AddLocked(event, false);
}

int CStepRecorder::Commit()
{
    std::vector<CEntry> entries;
    int nPosition = 0;
    {
        std::lock_guard lock(m_cs);
        // Swapped out under the lock and inserted after it is freed, so input is not blocked while
        // the stream is edited.
        entries.swap(m_pending);
        nPosition = m_nPosition;
    }
    for (const CEntry& entry : entries) {
        // Searched anew for each entry, as earlier insertions shift the indexes.
        const int nIndex = m_pStream->FindEventAfterTick(entry.event.GetTickTime());
        if (entry.bPatch)
            InsertPatchWithBankSelect(entry.event, m_pStream, nIndex, TRUE);
        else
            m_pStream->InsertEventAt(nIndex, entry.event);
    }
    return nPosition;
}

bool CTransport::DoBeginStepRecording(CStream* pStream, void* hWnd)
{
    if (m_bPlaying || m_pStepRecorder)
        return false;
    auto pRecorder = std::make_unique<CStepRecorder>(pStream, hWnd);
    // On failure the local pointer destroys the recorder and m_pStepRecorder stays null.
    if (!CMidiInputMonitor::AddObserver(pRecorder.get()))
        return false;
    m_pStepRecorder = std::move(pRecorder);
    return true;
}

bool CTransport::DoEndStepRecording()
{
    if (!m_pStepRecorder)
        return false;
    // Unregistered first, so the observer list does not keep a pointer to the recorder destroyed
    // below.
    CMidiInputMonitor::RemoveObserver(m_pStepRecorder.get());
    m_pStepRecorder->Commit();
    m_pStepRecorder.reset();
    return true;
}

void CTransport::DoUpdateStepRecording(int nPosition, int nDuration, int nVelocity, int nStepLength)
{
    if (!m_pStepRecorder)
        return;
    m_pStepRecorder->Commit();
    m_pStepRecorder->SetStep(nPosition, nDuration, nVelocity, nStepLength);
}

int CTransport::DoCommitStepRecording()
{
    // -1 means that no step recording is running.
    return m_pStepRecorder ? m_pStepRecorder->Commit() : -1;
}
