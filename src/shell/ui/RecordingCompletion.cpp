#include "shell/ui/RecordingCompletion.h"

#include <algorithm>
#include <map>
#include <new>
#include <vector>

#include "commands/RecordTakeTracks.h"
#include "editing/UndoAutomationRecord.h"
#include "editing/UndoStreamActions.h"
#include "engine/Instrument.h"
#include "engine/NameList.h"
#include "engine/Recorder.h"
#include "foundation/ResString.h"
#include "model/Event.h"
#include "model/InstrumentLink.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/TransportCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"

namespace {

constexpr UINT IDS_RECORDING_STEP = 17198;

void* TrackHintObject(int nTrack)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(nTrack));
}

// Takes the engine's finished takes into recorded; the highest take number.
int CollectRecordedTakes(CSet<CStream*>& recorded)
{
    CWList<CStream*>& finished = GetFinishedTakes();
    int nHighest = 0;
    for (int i = 0; i < finished.GetCount(); ++i) {
        CStream* pStream = finished.GetAt(i);
        recorded.Add(pStream);
        nHighest = std::max(nHighest, pStream->GetRecordPass());
    }
    finished.RemoveAll();
    return nHighest;
}

void DeleteRecorded(CSet<CStream*>& recorded, CStream* pStream)
{
    recorded.Remove(pStream);
    CStream::Delete(pStream);
}

// The channel an event without one goes to: the lowest channel the recording tracks take.
int DefaultSplitChannel(const std::vector<CTrack*>& targets)
{
    DWORD dwChannels = 0;
    for (CTrack* pTrack : targets) {
        const DWORD dwMask = pTrack->GetProps().GetInputMask();
        if (dwMask & CTrackProps::kAnyInput)
            return 0;
        dwChannels |= dwMask & 0xFFFF;
    }
    for (int nChannel = 0; nChannel < 16; ++nChannel)
        if (dwChannels & (1u << nChannel))
            return nChannel;
    return 0;
}

// A clip of pTrack for pSource's events: its times, name and take.
CStream* MakeSplitStream(CStream* pSource, CTrack* pTrack)
{
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    if (!pStream)
        return nullptr;
    pStream->CopyTimesFrom(pSource);
    pStream->SetName(pSource->GetName());
    pStream->SetRecordPass(pSource->GetRecordPass());
    return pStream;
}

// One MIDI take recorded through several armed tracks: each track that records gets the
// events of the channels its input takes, in a clip of its own; a take holding audio stays
// as it is besides. FALSE when memory failed (what was split so far is kept).
bool SplitRecordedStreams(CSeq* pSeq, CSet<CStream*>& recorded)
{
    std::vector<CTrack*> targets;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i)
        if (IsRecordingTrack(tracks.GetAt(i)))
            targets.push_back(tracks.GetAt(i));
    if (targets.empty())
        return true;
    SetStatusText("%s", LoadResString(nullptr, IDS_SPLITTING_TRACKS));
    CWaitCursor wait;
    const int nDefaultChannel = DefaultSplitChannel(targets);
    std::vector<CStream*> made;
    bool bOk = true;
    // In take order, so that each track lists its new clips in the order they were played.
    std::vector<CStream*> sources;
    for (int i = 0; i < recorded.GetCount(); ++i)
        sources.push_back(recorded.GetAt(i));
    std::sort(sources.begin(), sources.end(),
              [](CStream* a, CStream* b) { return a->GetRecordPass() < b->GetRecordPass(); });
    for (CStream* pSource : sources) {
        if (!bOk)
            break;
        std::map<CTrack*, CStream*> copies;
        bool bHoldsAudio = false;
        for (int j = 0; j < pSource->GetEventCount() && bOk; ++j) {
            CEvent event;
            pSource->GetEventAbs(event, j);
            if (event.GetKind() == CEvent::Audio) {
                bHoldsAudio = true;
                continue;
            }
            const DWORD dwChannelBit = 1u << (event.IsChannelEvent() ? event.GetChannel() : nDefaultChannel);
            for (CTrack* pTrack : targets) {
                const DWORD dwMask = pTrack->GetProps().GetInputMask();
                if (!(dwMask & (CTrackProps::kAnyInput | dwChannelBit)))
                    continue;
                CStream*& pCopy = copies[pTrack];
                if (!pCopy && (pCopy = MakeSplitStream(pSource, pTrack)) != nullptr)
                    made.push_back(pCopy);
                if (!pCopy || !pCopy->AppendEvent(event)) {
                    bOk = false;
                    break;
                }
            }
        }
        if (bOk && !bHoldsAudio)
            DeleteRecorded(recorded, pSource);
    }
    for (CStream* pStream : made)
        recorded.Add(pStream);
    SetStatusText("%s", "");
    return bOk;
}

// Removes what must not survive: takes on unarmed tracks that may not record, and MIDI that
// arrived while an armed audio track recorded.
void DropUnwantedMaterial(CZentrickDoc* pDoc, CSet<CStream*>& recorded, bool bSomeArmed)
{
    const CZentrickApp* pApp = GetZentrickApp();
    const bool bAllowUnarmed = pApp && pApp->m_bAllowUnArmedRecord;
    for (int i = recorded.GetCount() - 1; i >= 0; --i) {
        CStream* pStream = recorded.GetAt(i);
        CTrack* pTrack = pStream->GetTrack();
        const bool bHidden = pTrack == pDoc->GetBusTrack();
        const bool bAudioTrack = pTrack->GetProps().GetPort() < 0 && !bHidden;
        if (!pTrack->GetProps().GetRecordArm()) {
            if (!bAllowUnarmed || bAudioTrack || bSomeArmed)
                DeleteRecorded(recorded, pStream);
            continue;
        }
        if (!bAudioTrack)
            continue;
        for (int j = pStream->GetEventCount() - 1; j >= 0; --j) {
            CEvent event;
            pStream->GetEventAbs(event, j);
            if (event.GetKind() != CEvent::Audio)
                pStream->RemoveEvents(j, 1);
        }
        if (pStream->GetEventCount() == 0)
            DeleteRecorded(recorded, pStream);
    }
}

// The track a record start armed for want of an armed one goes back to unarmed; the flag of
// tracks recorded over is cleared everywhere.
void RestoreTrackStates(CZentrickDoc* pDoc)
{
    CSeq* pSeq = pDoc->GetSeq();
    if (pDoc->m_nTempArmedTrack >= 0) {
        const int nTrack = pDoc->m_nTempArmedTrack;
        pDoc->m_nTempArmedTrack = -1;
        if (CTrack* pTrack = pSeq->GetTrack(nTrack)) {
            pTrack->GetProps().SetRecordArm(FALSE);
            pDoc->NotifyViews(nullptr, kHintTrackProps, TrackHintObject(nTrack));
        }
    }
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i)
        SetTrackRecordingFlag(tracks.GetAt(i), false);
}

// Overwriting audio wipes what each recorded audio event covers on its track.
void AddAudioWipeRanges(CZentrickDoc* pDoc, const CSet<CStream*>& recorded)
{
    CSeq* pSeq = pDoc->GetSeq();
    if (pSeq->GetRecordMode() != 1 || pSeq->GetAutoPunch() || !IsAudioRecording(pSeq))
        return;
    for (int i = 0; i < recorded.GetCount(); ++i) {
        CStream* pStream = recorded.GetAt(i);
        ITimeConvert* pConverter = pStream->GetTimeBase();
        for (int j = 0; j < pStream->GetEventCount(); ++j) {
            CEvent event;
            pStream->GetEventAbs(event, j);
            if (event.GetKind() != CEvent::Audio)
                continue;
            CXTime end = event.GetTime(pConverter);
            const LONGLONG nStart = end.GetTicks();
            end.AddInPlace(event.GetDurationTime(pConverter, TRUE));
            pDoc->m_wipeRanges.Add({pStream->GetTrack()->GetNumber(), nStart, end.GetTicks()});
        }
    }
}

// Wipes the pass's ranges out of the old material into step, and forgets them; FALSE when
// memory fails.
bool AddOverwriteWipe(CZentrickDoc* pDoc, const CSet<CStream*>& recorded, CUndoComposite& step)
{
    if (pDoc->m_wipeRanges.IsEmpty())
        return true;
    CUndoWipe* pWipe = CUndoWipe::Create(pDoc->GetSeq(), pDoc->GetCommandSelection());
    const std::vector<CWipeRecRange> ranges = pDoc->m_wipeRanges.Get();
    pDoc->m_wipeRanges.Clear();
    if (!pWipe)
        return false;
    if (!pWipe->Wipe(ranges, recorded, &IsRecordingTrack)) {
        delete pWipe;
        return true;
    }
    if (step.Add(pWipe))
        return true;
    // What cannot be undone is not wiped.
    pWipe->Undo();
    delete pWipe;
    return false;
}

// Files the recorded streams (their tracks told; every track after takes got tracks of their
// own) into step; FALSE when memory fails.
bool AddRecordingAction(CZentrickDoc* pDoc, const CSet<CStream*>& recorded, bool bTakeTracks, CUndoComposite& step)
{
    CSet<int> tracks;
    if (bTakeTracks)
        tracks.Add(-1);
    for (int i = 0; !bTakeTracks && i < recorded.GetCount(); ++i)
        tracks.Add(recorded.GetAt(i)->GetTrack()->GetNumber());
    for (int i = 0; i < tracks.GetCount(); ++i)
        pDoc->NotifyViews(nullptr, kHintTrackEvents, TrackHintObject(tracks.GetAt(i)));
    auto* pRecording = new (std::nothrow) CUndoRecording(pDoc, recorded);
    if (pRecording && step.Add(pRecording))
        return true;
    delete pRecording;
    return false;
}

// The patch name its MIDI track's instrument gives, else "Запись".
CString RecordedClipBaseName(CTrack* pTrack)
{
    const CTrackProps& props = pTrack->GetProps();
    CString strName;
    // Audio tracks name no material: their clips take the plain name.
    if (props.GetPatch() != -1 && props.GetPort() >= 0) {
        if (IInstrument* pInstrument = GetPortChannelInstrument(props.GetPort(), props.GetChannel())) {
            if (CNameList* pPatches = pInstrument->GetPatchNames(props.GetBank())) {
                if (pPatches->HasName(props.GetPatch(), TRUE))
                    strName = pPatches->FormatName(props.GetPatch());
                pPatches->Release();
            }
        }
    }
    return strName.IsEmpty() ? CString(LoadResString(nullptr, IDS_RECORDED_CLIP)) : strName;
}

} // namespace

LONG CZentrickDoc::BeginAutomationRecord(BOOL bSnapshot)
{
    delete m_pAutomationRecord;
    m_pAutomationRecord = new (std::nothrow) CUndoAutomationRecord;
    if (!m_pAutomationRecord)
        return E_OUTOFMEMORY;
    return m_pAutomationRecord->Begin(this, bSnapshot);
}

BOOL CZentrickDoc::EndAutomationRecord(BOOL bDiscard)
{
    CUndoAutomationRecord* pRecord = m_pAutomationRecord;
    if (!pRecord)
        return TRUE;
    m_pAutomationRecord = nullptr;
    const BOOL bDelete = pRecord->End(bDiscard);
    if (bDelete)
        delete pRecord;
    return bDelete;
}

void NameRecordedClips(CZentrickDoc* pDoc, const CSet<CStream*>& recorded, int nTakes)
{
    if (recorded.GetCount() == 0)
        return;
    const int nPass = ++pDoc->m_nRecordingPasses;
    for (int i = 0; i < recorded.GetCount(); ++i) {
        CStream* pStream = recorded.GetAt(i);
        CString strName;
        strName.Format("%s %d", RecordedClipBaseName(pStream->GetTrack()).c_str(), nPass);
        if (nTakes > 1) {
            CString strTake;
            strTake.Format(LoadResString(nullptr, IDS_TAKE_NUMBER), pStream->GetRecordPass() + 1);
            strName += ", " + strTake;
        }
        pStream->SetName(strName);
    }
}

void FinishRecording(CZentrickDoc* pDoc, bool bStartFailed, bool bAutomationRecorded)
{
    // Its own step, before the recording's.
    pDoc->EndAutomationRecord(bStartFailed || !bAutomationRecorded);
    CSeq* pSeq = pDoc->GetSeq();
    // What was recorded before the disk filled is still filed below.
    int nDetail = 0;
    if (pSeq->GetClock() == CSeq::kClockAudio && AudGetLastError(&nDetail) == AUD_ERR_WRITE
        && nDetail == AUD_ERR_DETAIL_DISK_FULL)
        WarningBoxById(IDS_RECORDING_DISK_FULL);
    CSet<CStream*> recorded;
    const int nTakes = CollectRecordedTakes(recorded) + 1;
    auto* pStep = new (std::nothrow) CUndoComposite(IDS_RECORDING_STEP);
    if (!pStep || bStartFailed) {
        if (!pStep)
            WarningBoxById(IDS_SHELL_OUT_OF_MEMORY);
        // Nothing of a pass that cannot be filed stays outside the undo history.
        for (int i = recorded.GetCount() - 1; i >= 0; --i)
            DeleteRecorded(recorded, recorded.GetAt(i));
        pDoc->m_wipeRanges.Clear();
        RestoreTrackStates(pDoc);
        delete pStep;
        return;
    }
    const bool bSomeArmed = pSeq->GetArmedCount() > 0;
    // Overwriting loop takes into one track keeps the last take only.
    if (nTakes > 1 && pSeq->GetRecordMode() == 1 && pSeq->GetRecordSetting2() == 0) {
        for (int i = recorded.GetCount() - 1; i >= 0; --i)
            if (recorded.GetAt(i)->GetRecordPass() != nTakes - 1)
                DeleteRecorded(recorded, recorded.GetAt(i));
    }
    NameRecordedClips(pDoc, recorded, nTakes);
    if (!SplitRecordedStreams(pSeq, recorded))
        WarningBoxById(IDS_SHELL_OUT_OF_MEMORY);
    DropUnwantedMaterial(pDoc, recorded, bSomeArmed);
    const bool bTakeTracks = nTakes > 1 && pSeq->GetRecordSetting2() == 1;
    if (bTakeTracks)
        InsertTakeTracks(pDoc, recorded, nTakes, *pStep);
    AddAudioWipeRanges(pDoc, recorded);
    // Without memory for the wipe the take is still filed, over the old material.
    if (!AddOverwriteWipe(pDoc, recorded, *pStep))
        WarningBoxById(IDS_SHELL_OUT_OF_MEMORY);
    if (recorded.GetCount() > 0 && !AddRecordingAction(pDoc, recorded, bTakeTracks, *pStep)) {
        WarningBoxById(IDS_SHELL_OUT_OF_MEMORY);
        for (int i = recorded.GetCount() - 1; i >= 0; --i)
            DeleteRecorded(recorded, recorded.GetAt(i));
    }
    RestoreTrackStates(pDoc);
    if (pStep->GetCount() == 0 || !pDoc->GetUndoList().Add(pStep))
        delete pStep;
}
