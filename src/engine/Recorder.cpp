#include "engine/Recorder.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/EngineThreads.h"
#include "engine/InputMessage.h"
#include "engine/PlayBuffer.h"
#include "engine/SeqAudBridge.h"
#include "engine/Transport.h"
#include "engine/TransportHooks.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/PatchMessages.h"
#include "model/RpnTranslator.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeForm.h"
#include "model/Track.h"
#include "model/TrackProps.h"

namespace {

constexpr int kOpenNote = 0x7FFFFFFF;   // the duration of a note whose key is still down

// What the input thread hands over, in arrival order.
struct CInputItem
{
    enum Kind { kShort, kLong, kPass };
    Kind nKind = kShort;
    int nTick = 0;
    DWORD dwMessage = 0;          // kShort
    int nPass = 0;                // kPass: the loop passes counted so far
    std::vector<BYTE> bytes;      // kLong
};

struct CRecorderState
{
    // cs guards bAccepting and pending; held only to append or to swap the list out.
    std::mutex cs;
    bool bAccepting = false;      // a recording has its takes
    std::vector<CInputItem> pending;

    // User-interface thread only.
    std::vector<CStream*> takes;  // in pass order; the one after the current is the spare
    size_t nCurrent = 0;
    CWList<CStream*> finished;
    int nRecordTrack = 0;
    bool bTakesPlay = false;      // sound on sound: takes sit in the play stream list
    int notes[16][128];           // index of the open note in the current take, or -1
    CRpnTranslator rpn;
};

CRecorderState& State()
{
    static CRecorderState state;
    return state;
}

void ResetRecordedNoteTable()
{
    std::memset(State().notes, 0xFF, sizeof(State().notes));
}

// Keeps the play thread away from the takes while they change, when they are being played.
class CTakeWriteGuard
{
public:
    CTakeWriteGuard() : m_bPaused(State().bTakesPlay)
    {
        if (m_bPaused)
            CTransport::BeginEditPause();
    }
    ~CTakeWriteGuard()
    {
        if (m_bPaused)
            CTransport::EndEditPause();
    }
    CTakeWriteGuard(const CTakeWriteGuard&) = delete;
    CTakeWriteGuard& operator=(const CTakeWriteGuard&) = delete;

private:
    bool m_bPaused;
};

CStream* CurrentTake()
{
    CRecorderState& s = State();
    return s.nCurrent < s.takes.size() ? s.takes[s.nCurrent] : nullptr;
}

// A new unlisted stream of pTrack; with sound on sound it plays from the next pass on.
CStream* CreateRecordStream(CTrack* pTrack)
{
    CStream* pStream = CStream::Create(pTrack, 0, FALSE);
    if (!pStream)
        return nullptr;
    CPlayRenderer* pRenderer = CTransport::GetRenderer();
    if (State().bTakesPlay && pRenderer) {
        CTakeWriteGuard guard;
        const int nNow = pTrack->GetSeq()->GetNowTicks();
        pRenderer->InsertPlayStream(pStream, nNow + pTrack->GetProps().GetTimeOffset());
        pRenderer->SeekPlayStreams(nNow);
    }
    return pStream;
}

void DeleteTake(CStream* pStream)
{
    if (CPlayRenderer* pRenderer = CTransport::GetRenderer()) {
        CTakeWriteGuard guard;
        pRenderer->RemovePlayStream(pStream);
    }
    CStream::Delete(pStream);
}

void DeleteAllTakes()
{
    CRecorderState& s = State();
    for (CStream* pStream : s.takes)
        DeleteTake(pStream);
    s.takes.clear();
    s.nCurrent = 0;
}

// A take is made with an empty clip window and its events are appended past it: the window
// grows to the end of each event as that becomes known (a note's at its release, an event
// without length one utick past it), so that the take plays, from the next loop pass on, and
// shows what it holds.
void GrowTakeWindow(CStream* pTake, LONGLONG nEndUTicks)
{
    if (nEndUTicks > pTake->GetClipEnd().GetTicks())
        pTake->SetClipEnd(UTicksTime(pTake->GetTimeBase(), nEndUTicks));
}

// Appends event (an absolute time); a note's window waits for its release.
BOOL AppendToTake(CStream* pTake, const CEvent& event)
{
    if (!pTake->AppendEvent(event))
        return FALSE;
    if (event.GetKind() != CEvent::Note)
        GrowTakeWindow(pTake, event.GetTimeUTicks() + 1);
    return TRUE;
}

void AddRecordedEvent(CStream* pTake, const CEvent& event)
{
    if (AppendToTake(pTake, event) && pTake->GetEventCount() == 1)
        if (CPlayRenderer* pRenderer = CTransport::GetRenderer())
            pRenderer->SetResortPending();
}

void CloseRecordedNote(CStream* pTake, int nTick, int nChannel, int nKey)
{
    int& nIndex = State().notes[nChannel][nKey];
    if (nIndex >= 0 && nIndex < pTake->GetEventCount()) {
        LONGLONG nUTicks = 0;
        CEvent* pNote = pTake->GetEventAbsUTicks(nIndex, &nUTicks);
        pNote->SetDuration(std::max(0, nTick - RoundUTicksToTicks(nUTicks)));
        GrowTakeWindow(pTake, nUTicks + std::max<LONGLONG>(CXTime::TicksToUTicks(pNote->GetDuration()), 1));
    }
    nIndex = -1;
}

void CloseAllRecordedNotes(CStream* pTake, int nTick)
{
    int nPunchOut = 0;
    if (CTransport::GetPunchRange(nullptr, &nPunchOut))
        nTick = std::min(nTick, nPunchOut);
    for (int nChannel = 0; nChannel < 16; ++nChannel)
        for (int nKey = 0; nKey < 128; ++nKey)
            CloseRecordedNote(pTake, nTick, nChannel, nKey);
}

void RecordShortInto(CStream* pTake, int nTick, DWORD dwMessage)
{
    CEvent event;
    switch (InputMsgToEvent(dwMessage, nTick, event)) {
    case InputMsgKind::NoteOn:
        event.SetDuration(kOpenNote);
        AddRecordedEvent(pTake, event);
        // A second note-on of a held key ends the first where the second begins.
        CloseRecordedNote(pTake, nTick, event.GetChannel(), event.GetKey());
        State().notes[event.GetChannel()][event.GetKey()] = pTake->GetEventCount() - 1;
        break;
    case InputMsgKind::NoteOff:
        CloseRecordedNote(pTake, nTick, event.GetChannel(), event.GetKey());
        break;
    case InputMsgKind::Event:
        AddRecordedEvent(pTake, event);
        break;
    case InputMsgKind::Controller:
        State().rpn.TranslateIntoStream(nTick, event.GetChannel(), event.GetControlNum(), event.GetControlValue(),
                                        pTake, pTake->GetEventCount());
        break;
    case InputMsgKind::Patch:
        InsertPatchWithBankSelect(event, pTake, pTake->GetEventCount(), TRUE);
        break;
    default:
        break;
    }
}

// The loop pass nPass began at nTick: a take with events ends and the spare takes over. When
// two passes came before the idle check made a spare, one is made now, so that no pass with
// notes shares its take with another.
void NextTakeAt(int nTick, int nPass)
{
    CRecorderState& s = State();
    CStream* pTake = CurrentTake();
    if (!pTake || pTake->GetEventCount() == 0)
        return;
    if (s.nCurrent + 1 == s.takes.size()) {
        CStream* pSpare = CreateRecordStream(pTake->GetTrack());
        if (!pSpare)
            return;   // out of memory: the pass goes on in the current take
        s.takes.push_back(pSpare);
    }
    CloseAllRecordedNotes(pTake, nTick);
    ++s.nCurrent;
    s.takes[s.nCurrent]->SetRecordPass(nPass);
}

// Moves what the input thread handed over into the takes, in arrival order.
void MoveInRecordedInput()
{
    CRecorderState& s = State();
    std::vector<CInputItem> items;
    {
        std::lock_guard lock(s.cs);
        items.swap(s.pending);
    }
    if (items.empty())
        return;
    CTakeWriteGuard guard;
    for (const CInputItem& item : items) {
        if (item.nKind == CInputItem::kPass) {
            NextTakeAt(item.nTick, item.nPass);
            continue;
        }
        CStream* pTake = CurrentTake();
        if (!pTake)
            continue;
        if (item.nKind == CInputItem::kShort) {
            RecordShortInto(pTake, item.nTick, item.dwMessage);
        } else {
            CEvent event;
            event.InitSysxData(CEvent::SysxData, item.bytes.data(), static_cast<int>(item.bytes.size()));
            event.SetTimeFromTickValue(item.nTick);
            AppendToTake(pTake, event);
        }
    }
}

// The audio the inputs recorded becomes streams appended to finished; with bDiscard it is
// thrown away.
void TakeRecordedAudio(CSeq* pSeq, CWList<CStream*>& finished, BOOL bDiscard)
{
    if (auto* pBridge = dynamic_cast<CSeqAudBridge*>(pSeq->GetAudBridge()))
        pBridge->TakeRecordedAudio(finished, bDiscard);
}

void Hand(CInputItem item)
{
    CRecorderState& s = State();
    std::lock_guard lock(s.cs);
    if (s.bAccepting)
        s.pending.push_back(std::move(item));
}

class CTransportRecorder final : public ITransportRecording
{
public:
    bool CanStartRecording(CSeq* pSeq, bool bEditPaused) override
    {
        return !CTransport::IsRecording() || BeginRecording(pSeq, bEditPaused) != 0;
    }
    void OnPlayStopped(CSeq* pSeq, int nTick, int bKeepThread) override
    {
        FinishRecording(pSeq, nTick, bKeepThread);
    }
    void UpdateTakes(CSeq* pSeq, int) override
    {
        MoveInRecordedInput();
        EnsureSpareTake(pSeq);
    }
    void FinishTake(CSeq* pSeq, int nTick) override { CloseTake(pSeq, nTick); }
    void CloseTake(CSeq* pSeq, int nTick) override
    {
        EnsureSpareTake(pSeq);
        NextTake(pSeq, nTick);
        EnsureSpareTake(pSeq);
    }
    void SetRecordTrack(CSeq* pSeq, int nTrack) override { ::SetRecordTrack(pSeq, nTrack); }
    void OnLoopPass(int nTick) override { RecordLoopPass(nTick); }
    void RecordShortMsg(int nTick, DWORD dwMessage) override { RecordShortMessage(nTick, dwMessage); }
    void RecordLongMsg(int nTick, const BYTE* pData, DWORD dwLength) override
    {
        RecordLongMessage(nTick, pData, dwLength);
    }
};

CTransportRecorder g_recorder;

}   // namespace

int BeginRecording(CSeq* pSeq, bool bEditPaused)
{
    if (bEditPaused)
        return 1;
    CRecorderState& s = State();
    {
        std::lock_guard lock(s.cs);
        s.bAccepting = false;
        s.pending.clear();
    }
    // Left by a stop while the edit guard held playback paused.
    DeleteAllTakes();
    TakeRecordedAudio(pSeq, s.finished, TRUE);
    ResetLoopPassCount();
    s.finished.RemoveAll();
    s.rpn.Reset();
    ResetRecordedNoteTable();
    CTrack* pTrack = pSeq->GetTrack(s.nRecordTrack);
    if (!pTrack)
        return pSeq->GetTrackDict().GetCount() < 2 ? 1 : 0;
    s.bTakesPlay = pSeq->GetRecordMode() == 0 && !pSeq->GetAutoPunch();
    CStream* pFirst = CreateRecordStream(pTrack);
    CStream* pSpare = pFirst ? CreateRecordStream(pTrack) : nullptr;
    if (!pSpare) {
        if (pFirst)
            DeleteTake(pFirst);
        return 0;
    }
    pFirst->SetRecordPass(0);
    pSpare->SetRecordPass(0);
    s.takes = {pFirst, pSpare};
    s.nCurrent = 0;
    std::lock_guard lock(s.cs);
    s.bAccepting = true;
    return 1;
}

void FinishRecording(CSeq* pSeq, int nStopTick, BOOL bDiscard)
{
    if (CTransport::GetEditPauseCount() > 0)
        return;
    CRecorderState& s = State();
    {
        std::lock_guard lock(s.cs);
        s.bAccepting = false;
    }
    MoveInRecordedInput();
    if (CStream* pTake = CurrentTake()) {
        CloseAllRecordedNotes(pTake, nStopTick);
        if (bDiscard || pTake->GetEventCount() == 0) {
            DeleteTake(pTake);
            s.takes.erase(s.takes.begin() + static_cast<std::ptrdiff_t>(s.nCurrent));
        } else {
            ++s.nCurrent;
        }
    }
    while (s.takes.size() > s.nCurrent) {
        DeleteTake(s.takes.back());
        s.takes.pop_back();
    }
    for (CStream* pTake : s.takes) {
        pTake->SetListed(TRUE);
        s.finished.InsertAt(s.finished.GetCount(), pTake);
    }
    s.takes.clear();
    s.nCurrent = 0;
    s.bTakesPlay = false;
    TakeRecordedAudio(pSeq, s.finished, bDiscard);
}

void SetRecordTrack(CSeq* pSeq, int nTrack)
{
    CRecorderState& s = State();
    if (nTrack == s.nRecordTrack)
        return;
    MoveInRecordedInput();
    if (!s.takes.empty()) {
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        if (!pTrack)
            return;
        for (size_t i = s.nCurrent; i < s.takes.size() && i <= s.nCurrent + 1; ++i)
            s.takes[i]->SetParentTrack(pTrack, FALSE);
    }
    s.nRecordTrack = nTrack;
}

int GetRecordTrack()
{
    return State().nRecordTrack;
}

void NextTake(CSeq*, int nTick)
{
    MoveInRecordedInput();
    CTakeWriteGuard guard;
    NextTakeAt(nTick, GetLoopPassCount());
}

void EnsureSpareTake(CSeq* pSeq)
{
    CRecorderState& s = State();
    CTrack* pTrack = pSeq->GetTrack(s.nRecordTrack);
    if (!CurrentTake() || s.nCurrent + 1 != s.takes.size() || !pTrack)
        return;
    CStream* pSpare = CreateRecordStream(pTrack);
    if (!pSpare) {
        CTransport::Stop(0);
        return;
    }
    pSpare->SetRecordPass(GetLoopPassCount());
    s.takes.push_back(pSpare);
}

BOOL GetCurrentTake(CSeq*, CStream** ppStream)
{
    MoveInRecordedInput();
    CStream* pTake = CurrentTake();
    if (!pTake)
        return FALSE;
    *ppStream = pTake;
    return TRUE;
}

CWList<CStream*>& GetFinishedTakes()
{
    return State().finished;
}

BOOL HasFinishedTakes()
{
    MoveInRecordedInput();
    return State().nCurrent > 0;
}

void RemoveLastTake(CSeq*)
{
    MoveInRecordedInput();
    CRecorderState& s = State();
    if (s.nCurrent == 0)
        return;
    --s.nCurrent;
    CStream* pTake = s.takes[s.nCurrent];
    s.takes.erase(s.takes.begin() + static_cast<std::ptrdiff_t>(s.nCurrent));
    DeleteTake(pTake);
}

void RecordShortMessage(int nTick, DWORD dwMessage)
{
    CInputItem item;
    item.nTick = std::max(0, nTick);
    item.dwMessage = dwMessage;
    Hand(std::move(item));
}

void RecordLongMessage(int nTick, const BYTE* pData, DWORD dwLength)
{
    CInputItem item;
    item.nKind = CInputItem::kLong;
    item.nTick = std::max(0, nTick);
    item.bytes.assign(pData, pData + dwLength);
    Hand(std::move(item));
}

void RecordLoopPass(int nTick)
{
    CInputItem item;
    item.nKind = CInputItem::kPass;
    item.nTick = nTick;
    item.nPass = GetLoopPassCount();
    Hand(std::move(item));
}

void InstallRecorder()
{
    SetTransportRecording(&g_recorder);
}

void RemoveRecorder()
{
    if (GetTransportRecording() == &g_recorder)
        SetTransportRecording(nullptr);
}
