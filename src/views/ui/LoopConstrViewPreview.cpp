/*
 * Plays the clip through a preview channel of the song's audio filter graph. SetPreviewBus opens
 * the channel, StartPreview builds copies of the clip's audio events and hands them to the engine,
 * StopPreview halts the channel and removes the temporary file a copy may play from, and
 * ReleasePreviewChannel closes the channel. A channel number of 0 stands for none. The graph is
 * fetched with a reference for each operation and released at its end.
 */
#include "views/ui/LoopConstrView.h"

#include <cstdio>
#include <vector>

#include "editing/EditGuard.h"
#include "engine/Transport.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFilterGraph.h"

// --- preview -----------------------------------------------------------------------------------

namespace {

// The clock kind of the audio clock, under which a preview starts without pausing the engine.
constexpr int kAudioClock = 3;

// The filter graph of the song's audio document, with a reference; null without one.
IAudFilterGraph* PreviewGraphOf(CSeq* pSeq)
{
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (pAudio && FAILED(pAudio->GetFilterGraph(&pGraph)))
        pGraph = nullptr;
    return pGraph;
}

} // namespace

void CLoopConstrView::SetPreviewBus(DWORD dwBus)
{
    // Stored before the graph is looked for, so the choice is kept even when no channel can be
    // opened.
    m_dwPreviewBus = dwBus;
    IAudFilterGraph* pGraph = PreviewGraphOf(GetSeq());
    if (!pGraph)
        return;
    CPauseEngine guard(GetSeq());
    if (m_nPreviewChannel != 0)
        pGraph->ClosePreviewChannel(m_nPreviewChannel);
    // The old number is dropped before the new channel is opened, so a failed open leaves 0
    // instead of a closed channel.
    m_nPreviewChannel = 0;
    int nChannel = 0;
    if (SUCCEEDED(pGraph->OpenPreviewChannel(dwBus, &nChannel)))
        m_nPreviewChannel = nChannel;
    pGraph->Release();
}

void CLoopConstrView::ReleasePreviewChannel()
{
    IAudFilterGraph* pGraph = PreviewGraphOf(GetSeq());
    if (!pGraph)
        return;
    if (m_nPreviewChannel != 0) {
        CPauseEngine guard(GetSeq());
        pGraph->ClosePreviewChannel(m_nPreviewChannel);
        m_nPreviewChannel = 0;
    }
    pGraph->Release();
}

void CLoopConstrView::DeletePreviewFile()
{
    if (m_strPreviewFile.IsEmpty())
        return;
    std::remove(m_strPreviewFile.c_str());
    m_strPreviewFile.Empty();
}

void CLoopConstrView::PreparePreviewEvents()
{
    m_clones.clear();
    DeletePreviewFile();
    if (!m_pClip)
        return;
    std::vector<CAudEvent*> audio;
    for (int i = 0; i < m_pClip->GetEventCount(); ++i)
        if (CEvent* pEvent = m_pClip->GetChild(i); IsAudioEvent(pEvent))
            audio.push_back(pEvent->GetAudEvent());
    if (audio.empty())
        return;
    if (GetRemix()) {
        // Each copy plays in the loop's length, however long the events laid end to end are.
        const LONGLONG nLoopLength = GetClipSampleCount();
        for (CAudEvent* pAudio : audio)
            if (CAudEvent* pClone = CAudEvent::CreateClone(pAudio)) {
                pClone->SetLoopLength(nLoopLength);
                m_clones.push_back(pClone);
            }
        return;
    }
    CAudEvent* pClone = CAudEvent::CreateClone(audio.front());
    if (!pClone)
        return;
    // Listed before it is cut, so the early returns below still leave a copy to play.
    m_clones.push_back(pClone);
    // The clip's window of its first event: what lies outside it is cut from the copy.
    const double dUTicksPerSample = GetUTicksPerSample();
    const LONGLONG s = static_cast<LONGLONG>(GetClipWindowStart() / dUTicksPerSample);
    const LONGLONG n = static_cast<LONGLONG>((GetClipWindowEnd() - GetClipWindowStart()) / dUTicksPerSample);
    const LONGLONG d = pClone->GetDuration();
    if (s >= d)
        return;
    // The tail goes first, because cutting the head would shift the tail's position. With d =
    // 1000, s = 200 and n = 500, samples 700 to 999 go, then 0 to 199, and 500 remain.
    if (s + n < d && !pClone->Delete(s + n, d - (s + n)))
        return;
    if (s >= 1 && !pClone->Delete(0, s))
        return;
    // A copy of many regions plays from one file of its own, made afresh for each preview.
    CAudDocument* pAudioDoc = GetSeq() ? GetSeq()->GetAudDocument() : nullptr;
    if (audio.front()->GetRegionCount() > 1 && pAudioDoc) {
        const CString strPath = pAudioDoc->MakeTempName();
        if (pClone->ExportRiffWave(strPath.c_str(), pClone->GetInterleave(), m_nSampleRate)) {
            // Remembered only after a successful export; if that fails, the copy keeps its regions
            // as they were cut.
            m_strPreviewFile = strPath;
            pClone->DeleteAll();
            pClone->ImportRiffWave(strPath.c_str());
        }
    }
}

BOOL CLoopConstrView::StartPreview()
{
    IAudFilterGraph* pGraph = PreviewGraphOf(GetSeq());
    if (!pGraph)
        return FALSE;
    PreparePreviewEvents();
    // The channel is held while its events are exchanged and released before it is started.
    pGraph->HoldPreviewChannel(m_nPreviewChannel);
    // The engine owns the copies from here on.
    pGraph->SetPreviewEvents(m_nPreviewChannel, m_clones.data(), static_cast<int>(m_clones.size()));
    m_clones.clear();
    pGraph->ReleasePreviewChannel(m_nPreviewChannel);
    BOOL bStarted = FALSE;
    if (m_nPreviewChannel < 0) {
        // Kept for StopPreview, which chooses by the clock the preview started under, not by the
        // current one.
        m_nPreviewClock = CTransport::GetClockKind();
        IEditTransport* pTransport = GetEditTransport();
        // The engine is paused around the start only when the transport is playing under another
        // clock than the audio clock.
        if (!(pTransport && pTransport->IsPlaying()) || m_nPreviewClock == kAudioClock) {
            pGraph->StartPreview(m_nPreviewChannel);
        } else {
            CPauseEngine guard(GetSeq());
            pGraph->StartPreview(m_nPreviewChannel);
        }
        m_bPreviewRunning = true;
        bStarted = TRUE;
    }
    pGraph->Release();
    return bStarted;
}

BOOL CLoopConstrView::StopPreview()
{
    const BOOL bWasRunning = m_bPreviewRunning;
    // Without a channel there is nothing to stop, but the running flag and the file are still
    // cleared below.
    IAudFilterGraph* pGraph = m_nPreviewChannel != 0 ? PreviewGraphOf(GetSeq()) : nullptr;
    if (pGraph) {
        pGraph->HoldPreviewChannel(m_nPreviewChannel);
        if (m_nPreviewClock == kAudioClock) {
            pGraph->StopPreview(m_nPreviewChannel);
        } else {
            CPauseEngine guard(GetSeq());
            pGraph->StopPreview(m_nPreviewChannel);
        }
        pGraph->ReleasePreviewChannel(m_nPreviewChannel);
        pGraph->Release();
    }
    m_bPreviewRunning = false;
    // The file goes after the channel has stopped, since the copy may have been playing from it.
    DeletePreviewFile();
    return bWasRunning;
}

