/*
 * Runs a script body once for each event of the document's command selection, as one undoable
 * command. For each event the walk copies its fields into script variables, evaluates the body and
 * writes the variables back; the keyword handlers find the running walk through a global pointer
 * and the interpreter's in-body flag. Deletions take effect at once, while inserted events are
 * collected per stream and merged after the walk. A script error is stored during the walk and
 * thrown again once the outer state is restored. Outside a body, an insert goes straight into the
 * current track.
 */
#include "script/ZelEventIteration.h"

#include <array>
#include <memory>
#include <new>
#include <string>

#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "script/ZelError.h"
#include "script/ZelEval.h"
#include "script/ZelHost.h"
#include "script/ZelInterpreter.h"
#include "script/ZelScope.h"

namespace {

// Stays set for the whole of Run, also between events, so it does not by itself mean that a body
// is being evaluated.
CCmdZelForEachEvent* g_pCurrentWalk = nullptr;

constexpr int kShapeZelKind = 11;
// Keeps the later casts from dword to int from turning negative.
constexpr int kMaxTicks = INT32_MAX;

struct CKindName
{
    int nZelKind;
    int nEventKind;
    const char* pszName;
};

// Searched from the top in both directions, so a number may occur only once in each column. The
// first twelve rows translate between two numberings; the channel kinds have the same number on
// both sides.
const CKindName kKinds[] = {
    {0, CEvent::SysxBank, "SYSX"},       {1, CEvent::Text, "TEXT"},
    {2, CEvent::Lyric, "LYRIC"},         {3, CEvent::Audio, "WAVE"},
    {4, CEvent::MciCmd, "MCI"},          {5, CEvent::Expression, "EXPRESSION"},
    {6, CEvent::Hairpin, "HAIRPIN"},     {7, CEvent::Chord, "CHORD"},
    {8, CEvent::SysxData, "SYSXDATA"},   {9, CEvent::Rpn, "RPN"},
    {10, CEvent::Nrpn, "NRPN"},          {kShapeZelKind, CEvent::Shape, "SHAPE"},
    {CEvent::Note, CEvent::Note, "NOTE"}, {CEvent::KeyAft, CEvent::KeyAft, "KEYAFT"},
    {CEvent::Control, CEvent::Control, "CONTROL"}, {CEvent::Patch, CEvent::Patch, "PATCH"},
    {CEvent::ChanAft, CEvent::ChanAft, "CHANAFT"}, {CEvent::Wheel, CEvent::Wheel, "WHEEL"},
};

// The event variables every kind may use; a nested walk keeps the outer event's values.
constexpr std::array<const char*, 14> kEventVariables = {
    "Event.Time",  "Event.Kind",  "Event.Chan", "Note.Key",    "Note.Vel",
    "Note.Dur",    "KeyAft.Key",  "KeyAft.Val", "Control.Num", "Control.Val",
    "Patch.Num",   "Patch.Bank",  "ChanAft.Val", "Wheel.Val",
};

void SetLong(CZelScope& scope, const char* pszName, int32_t nValue)
{
    SetZelVariable(scope, pszName, CZelValue{kZelLong, static_cast<uint32_t>(nValue), nullptr});
}

CZelValue ReadVariable(CZelScope& scope, const char* pszName)
{
    CZelValue value;
    GetZelVariable(scope, pszName, TRUE, value);
    if (value.nType > kZelDword) {
        scope.Release(value);
        ThrowZelError(kZelErrTypes, pszName);
    }
    return value;
}

// A variable read as a signed 16-bit number and checked; script error 14 with its name.
int ReadChecked(CZelScope& scope, const char* pszName, int nLowest, int nHighest)
{
    const int nValue = static_cast<int16_t>(ReadVariable(scope, pszName).nNumber & 0xFFFF);
    if (nValue < nLowest || nValue > nHighest)
        ThrowZelError(kZelErrOutOfRange, pszName);
    return nValue;
}

bool IsAudio(const CEvent& event)
{
    return event.GetKind() == CEvent::Audio;
}

// Sets only the variables the event's kind uses. The others keep what an earlier event or the
// script left in them, so a body has to look at Event.Kind first.
void LoadZelEventVariables(CZelScope& scope, const CEvent& event, int nTimebase)
{
    SetZelVariable(scope, "Event.Time",
                   CZelValue{kZelDword, static_cast<uint32_t>(event.GetTickTime()), nullptr});
    SetLong(scope, "Event.Kind", ZelKindOfEvent(event.GetKind()));
    if (!event.IsChannelEvent() && !IsAudio(event))
        return;
    if (!IsAudio(event))
        SetLong(scope, "Event.Chan", event.GetChannel());
    switch (event.GetKind()) {
    case CEvent::Audio:
        SetLong(scope, "Note.Vel", event.GetVelocity());
        break;
    case CEvent::Note:
        SetLong(scope, "Note.Key", event.GetKey());
        SetLong(scope, "Note.Vel", event.GetVelocity());
        // Scaled from CXTime ticks to the song's timebase: a quarter note reads as nTimebase, for
        // instance 120 at a timebase of 120. The product is formed in 64 bits so that long notes
        // do not overflow, and the division drops fractions.
        SetLong(scope, "Note.Dur",
                static_cast<int32_t>(static_cast<int64_t>(event.GetDuration()) * nTimebase /
                                     CXTime::kTicksPerQuarter));
        break;
    case CEvent::KeyAft:
        SetLong(scope, "KeyAft.Key", event.GetKey());
        SetLong(scope, "KeyAft.Val", event.GetPressure());
        break;
    case CEvent::Control:
        SetLong(scope, "Control.Num", event.GetControlNum());
        SetLong(scope, "Control.Val", event.GetControlValue());
        break;
    case CEvent::Patch:
        SetLong(scope, "Patch.Num", static_cast<signed char>(event.GetPatch()));
        // A bank of 0xFFFF reads as -1, which the way back accepts and masks to 0xFFFF again.
        SetLong(scope, "Patch.Bank", static_cast<int16_t>(event.GetBank()));
        break;
    case CEvent::ChanAft:
        SetLong(scope, "ChanAft.Val", event.GetPressure());
        break;
    case CEvent::Wheel:
        // The script sees the wheel around zero: a stored 8192 reads as 0, a stored 0 as -8192.
        SetLong(scope, "Wheel.Val", event.GetWheelValue() - 8192);
        break;
    default:
        break;
    }
}

// Works on the caller's copy, so an error halfway leaves the event in the stream as it was. The
// kind is changed before the values are read, and the new kind decides which variables count: a
// body that turns a note into a controller has to set Control.Num and Control.Val as well.
void StoreZelEventVariables(CZelScope& scope, CEvent& event, int nTimebase, ITimeConvert* pTimeBase)
{
    // Read as signed, so a body that subtracts past the start, giving say 0xFFFFFFFB, moves the
    // event to tick 0 and does not send it far behind the end.
    int32_t nTime = static_cast<int32_t>(ReadVariable(scope, "Event.Time").nNumber);
    if (nTime < 0) {
        nTime = 0;
        SetZelVariable(scope, "Event.Time", CZelValue{kZelDword, 0, nullptr});
    }
    event.SetTimeFromTickValue(nTime);
    // An unchanged number keeps the kind, so events the language has no number of their own
    // for (kind 9 reads as RPN) are never turned into another kind.
    const int nZelKind = static_cast<int16_t>(ReadVariable(scope, "Event.Kind").nNumber & 0xFFFF);
    if (nZelKind != ZelKindOfEvent(event.GetKind())) {
        const int nKind = EventKindOfZelKind(nZelKind);
        if (nKind < 0)
            ThrowZelError(kZelErrOutOfRange, "Event.Kind");
        event.ChangeKind(nKind, pTimeBase);
    }
    if (!event.IsChannelEvent() && !IsAudio(event))
        return;
    // Masked, not checked: 16 becomes channel 0.
    if (!IsAudio(event))
        event.SetChannel(static_cast<int>(ReadVariable(scope, "Event.Chan").nNumber & 0x0F));
    switch (event.GetKind()) {
    case CEvent::Audio:
        event.SetVelocity(ReadChecked(scope, "Note.Vel", 0, 127));
        break;
    case CEvent::Note: {
        const int nKey = ReadChecked(scope, "Note.Key", 0, 127);
        const int nVelocity = ReadChecked(scope, "Note.Vel", 0, 127);
        const int64_t nDuration = static_cast<int32_t>(ReadVariable(scope, "Note.Dur").nNumber);
        event.SetKey(nKey);
        event.SetEnharmonic(event.GetEnharmonic() & 2);
        event.SetVelocity(nVelocity);
        event.SetDuration(static_cast<int>(nDuration * CXTime::kTicksPerQuarter / nTimebase));
        break;
    }
    case CEvent::KeyAft: {
        const int nKey = ReadChecked(scope, "KeyAft.Key", 0, 127);
        const int nPressure = ReadChecked(scope, "KeyAft.Val", 0, 127);
        event.SetKey(nKey);
        event.SetEnharmonic(event.GetEnharmonic() & 2);
        event.SetPressure(nPressure);
        break;
    }
    case CEvent::Control: {
        const int nNumber = ReadChecked(scope, "Control.Num", 0, 127);
        const int nValue = ReadChecked(scope, "Control.Val", 0, 127);
        event.SetControlNum(nNumber);
        event.SetControlValue(nValue, FALSE);
        break;
    }
    case CEvent::Patch: {
        const int nPatch = ReadChecked(scope, "Patch.Num", 0, 127);
        const int nBank = ReadChecked(scope, "Patch.Bank", -1, 16383);
        event.SetPatch(nPatch);
        event.SetBank(nBank & 0xFFFF);
        break;
    }
    case CEvent::ChanAft:
        event.SetPressure(ReadChecked(scope, "ChanAft.Val", 0, 127));
        break;
    case CEvent::Wheel:
        event.SetWheelValue(ReadChecked(scope, "Wheel.Val", -8192, 8191) + 8192);
        break;
    default:
        break;
    }
}

int Timebase()
{
    const int nTimebase = CZelInterpreter::Get().GetTimebase();
    // Without a usable timebase the factor becomes one to one, which also keeps
    // StoreZelEventVariables from dividing by zero.
    return nTimebase > 0 ? nTimebase : CXTime::kTicksPerQuarter;
}

// The event an insert call describes, at its song tick; script errors 3 and 14.
CEvent BuildInsertedEvent(int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords < 4)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    const uint32_t nTicks = EvalZelDword(ppWords[1], scope, 0, kMaxTicks);
    const int nChannel = EvalZelInt(ppWords[2], scope, 0, 15);
    const int nKind = EvalZelInt(ppWords[3], scope) & 0xFF;
    // Each kind checks its word count before it evaluates its values, so no word past the given
    // ones is read. A note takes seven words: keyword, time, channel, kind, key, velocity and
    // duration.
    const auto requireWords = [&](bool bRight) {
        if (!bRight)
            ThrowZelError(kZelErrArgCount, ppWords[0]);
    };
    CEvent event;
    switch (nKind) {
    case CEvent::Note: {
        requireWords(nWords == 7);
        const int nKey = EvalZelInt(ppWords[4], scope, 0, 127);
        const int nVelocity = EvalZelInt(ppWords[5], scope, 0, 127);
        const uint32_t nDuration = EvalZelDword(ppWords[6], scope, 0, kMaxTicks);
        event.SetKind(CEvent::Note, 0);
        event.SetKey(nKey);
        event.SetVelocity(nVelocity);
        event.SetDuration(static_cast<int>(nDuration));
        break;
    }
    case CEvent::KeyAft:
    case CEvent::Control: {
        requireWords(nWords == 6);
        const int nFirst = EvalZelInt(ppWords[4], scope, 0, 127);
        const int nSecond = EvalZelInt(ppWords[5], scope, 0, 127);
        event.InitChannelEvent(nKind, nFirst, nSecond);
        break;
    }
    case CEvent::Patch: {
        requireWords(nWords == 5 || nWords == 6);
        const int nPatch = EvalZelInt(ppWords[4], scope, 0, 127);
        const int nBank = nWords == 6 ? EvalZelInt(ppWords[5], scope, -1, 16383) : -1;
        // The bank goes in before the patch number, the reverse of the script's order; a missing
        // bank is -1 and is stored as 0xFFFF.
        event.InitChannelEvent(CEvent::Patch, nBank & 0xFFFF, nPatch);
        break;
    }
    case CEvent::ChanAft:
        requireWords(nWords == 5);
        event.InitValueEvent(CEvent::ChanAft, EvalZelInt(ppWords[4], scope, 0, 127));
        break;
    case CEvent::Wheel:
        requireWords(nWords == 5);
        event.InitValueEvent(CEvent::Wheel, EvalZelInt(ppWords[4], scope, -8192, 8191) + 8192);
        break;
    // Only the channel kinds can be inserted; the other kinds of the table can be read in a body
    // but end here as error 14.
    default:
        ThrowZelError(kZelErrOutOfRange, "Event.Kind");
    }
    event.SetChannel(nChannel);
    event.SetTimeFromTickValue(static_cast<int>(nTicks));
    return event;
}

// Outside a body: into the current track's stream at the event's time, as an undo step of its own.
void InsertIntoCurrentTrack(const CEvent& event, const char* pszKeyword, CZelScope& scope)
{
    CBaseDocument* pDocument = scope.GetDocument();
    CSeq* pSeq = pDocument ? pDocument->GetSeq() : nullptr;
    if (!pSeq)
        ThrowZelError(kZelErrMiscellaneous, pszKeyword);
    const int nTrack = pDocument->GetCurrentItem();
    if (!GetZelHost()->FindOrCreateClip(pSeq, nTrack))
        ThrowZelError(kZelErrOutOfMemory, "Creating stream");
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    const int nTicks = event.GetTickTime();
    CStream* pStream = pTrack ? pTrack->GetOrCreateStreamAt(CXTime(pSeq->GetTimeBase(), nTicks), CStream::kClassMidi)
                              : nullptr;
    if (!pStream || !UndoableInsertEvent(pStream, pStream->FindEventAtTick(nTicks, FALSE), event, nullptr))
        ThrowZelError(kZelErrOutOfMemory, pszKeyword);
}

CCmdZelForEachEvent& CurrentWalk(const char* pszFailing)
{
    CCmdZelForEachEvent* pWalk = CCmdZelForEachEvent::GetCurrent();
    // Both tests are needed: the pointer outlives the single body, and the flag alone gives no
    // walk to work on.
    if (!pWalk || !CZelInterpreter::Get().IsInBody())
        ThrowZelError(kZelErrBodyOnly, pszFailing);
    return *pWalk;
}

} // namespace

// Kind9 has no row of its own and shares number 9 with RPN, so the way back from 9 gives Rpn. A
// kind without a number gives -1.
int ZelKindOfEvent(int nKind)
{
    if (nKind == CEvent::Kind9)
        return 9;
    for (const CKindName& kind : kKinds) {
        if (kind.nEventKind == nKind)
            return kind.nZelKind;
    }
    return -1;
}

int EventKindOfZelKind(int nZelKind)
{
    for (const CKindName& kind : kKinds) {
        if (kind.nZelKind == nZelKind)
            return kind.nEventKind;
    }
    return -1;
}

const char* ZelKindName(int nZelKind)
{
    for (const CKindName& kind : kKinds) {
        if (kind.nZelKind == nZelKind)
            return kind.pszName;
    }
    return "Unknown!";
}

// Keeps only the pointer to the body, so the text must stay valid while the walk runs.
CCmdZelForEachEvent::CCmdZelForEachEvent(const char* pszBody, CZelScope& scope)
    : m_pszBody(pszBody), m_scope(scope)
{
}

CCmdZelForEachEvent::~CCmdZelForEachEvent()
{
    ClearInsertedEvents();
}

CCmdZelForEachEvent* CCmdZelForEachEvent::GetCurrent()
{
    return g_pCurrentWalk;
}

// The pointer to the outer walk and the in-body flag are put back before a stored error is thrown
// again, so whoever catches it finds no trace of this walk. Without the rethrow an error in the
// body would look like a command that was merely not done.
BOOL CCmdZelForEachEvent::Run(CSelection* pSelection)
{
    CCmdZelForEachEvent* pOuter = g_pCurrentWalk;
    g_pCurrentWalk = this;
    m_pError = nullptr;
    const BOOL bDone = Execute(pSelection);
    g_pCurrentWalk = pOuter;
    CZelInterpreter::Get().SetInBody(FALSE);
    if (m_pError)
        std::rethrow_exception(m_pError);
    return bDone;
}

// The merge must come before the emptied streams are removed: a stream whose events were all
// deleted may have new ones waiting, and it has to survive.
BOOL CCmdZelForEachEvent::DoIt(CSelection* pWorking)
{
    ClearInsertedEvents();
    m_pWorking = pWorking;
    if (!pWorking->ForEachEvent(this, FALSE, FALSE, 0) || m_pError)
        return FALSE;
    try {
        MergeInsertedEvents();
    } catch (...) {
        m_pError = std::current_exception();
        return FALSE;
    }
    RemoveEmptiedStreams(pWorking);
    return TRUE;
}

int CCmdZelForEachEvent::Visit(CSelection* pSelection, CStream* pStream, int nIndex)
{
    CZelInterpreter& interpreter = CZelInterpreter::Get();
    interpreter.SetInBody(TRUE);
    m_pStream = pStream;
    CTrack* pTrack = pStream->GetTrack();
    m_nTrack = pTrack ? pTrack->GetNumber() : -1;
    m_nIndex = nIndex;
    m_bDeleted = false;
    try {
        const int nTimebase = Timebase();
        CEvent event;
        pStream->GetEventAbs(event, nIndex);
        LoadZelEventVariables(m_scope, event, nTimebase);
        CZelValue value = EvalZelExpression(m_pszBody, m_scope);
        m_scope.Release(value);
        // A deleted event has nothing to write back, and the next event has moved to its index, so
        // the walk is told about the removal.
        if (m_bDeleted) {
            m_bDeleted = false;
            interpreter.SetInBody(FALSE);
            return kVisitRemoved;
        }
        StoreZelEventVariables(m_scope, event, nTimebase, pSelection->GetSeq()->GetTimeBase());
        // A nested walk may have removed events from under the outer one.
        if (m_nIndex < pStream->GetEventCount())
            pStream->SetEventAt(m_nIndex, event);
    } catch (...) {
        // Stored instead of thrown on, so the selection's iteration can end normally; DoIt or
        // RunNested picks the error up.
        m_pError = std::current_exception();
        interpreter.SetInBody(FALSE);
        return kVisitStop;
    }
    interpreter.SetInBody(FALSE);
    return kVisitNext;
}

void CCmdZelForEachEvent::DeleteCurrentEvent()
{
    // A second delete in one body must not take the following event.
    if (!m_bDeleted && m_nIndex < m_pStream->GetEventCount())
        m_pStream->RemoveEvents(m_nIndex, 1);
    // Set even when nothing could be removed, so that Visit does not write its copy over another
    // event.
    m_bDeleted = true;
}

void CCmdZelForEachEvent::InsertEvent(const CEvent& event, const char* pszKeyword)
{
    // Held by reference so that a new stream lands in the map. If creating it fails, a null entry
    // remains, which ClearInsertedEvents skips. Collecting apart keeps the walk's indices valid
    // and keeps a body that always inserts from visiting its own events without end.
    CStream*& pNew = m_inserted[m_pStream];
    if (!pNew)
        pNew = CStream::Create(m_pStream->GetTrack(), 0, FALSE);
    if (!pNew || !pNew->AppendEvent(event))
        ThrowZelError(kZelErrOutOfMemory, pszKeyword);
}

// Walks the same working selection again with the same command, so the changes and inserted events
// of both bodies belong to one undo step. Visit overwrites the members that describe the current
// event, and the nested body changes the event variables; both are saved first and put back
// afterwards, since the outer body goes on using them.
void CCmdZelForEachEvent::RunNested(const char* pszBody)
{
    const char* pszOuterBody = m_pszBody;
    CStream* pOuterStream = m_pStream;
    const int nOuterTrack = m_nTrack;
    const int nOuterIndex = m_nIndex;
    const bool bOuterDeleted = m_bDeleted;
    std::array<CZelValue, kEventVariables.size()> outerValues;
    for (size_t i = 0; i < kEventVariables.size(); ++i)
        GetZelVariable(m_scope, kEventVariables[i], FALSE, outerValues[i]);
    m_pszBody = pszBody;
    const BOOL bWalked = m_pWorking->ForEachEvent(this, FALSE, FALSE, 0);
    m_pszBody = pszOuterBody;
    m_pStream = pOuterStream;
    m_nTrack = nOuterTrack;
    m_nIndex = nOuterIndex;
    m_bDeleted = bOuterDeleted;
    // The nested visits cleared the flag, but the outer body is still running.
    CZelInterpreter::Get().SetInBody(TRUE);
    if (m_pError) {
        // Taken out of the member and thrown into the outer body, from where it unwinds to the
        // outer Visit and is stored again.
        const std::exception_ptr pError = m_pError;
        m_pError = nullptr;
        std::rethrow_exception(pError);
    }
    if (!bWalked)
        ThrowZelError(kZelErrOutOfMemory, "forEachEvent");
    for (size_t i = 0; i < kEventVariables.size(); ++i) {
        if (outerValues[i].nType <= kZelDword)
            SetZelVariable(m_scope, kEventVariables[i], outerValues[i]);
    }
}

// Reached only when no insert failed, so each entry holds a stream. If a paste fails, the map is
// left as it is and the destructor frees the streams.
void CCmdZelForEachEvent::MergeInsertedEvents()
{
    for (auto& [pVisited, pNew] : m_inserted) {
        if (!pVisited->PasteEvents(pNew, pNew->GetEventCount(), TRUE, nullptr))
            ThrowZelError(kZelErrOutOfMemory, "insert");
    }
    ClearInsertedEvents();
}

void CCmdZelForEachEvent::ClearInsertedEvents()
{
    for (auto& entry : m_inserted) {
        if (entry.second)
            CStream::Delete(entry.second);
    }
    m_inserted.clear();
}

void CCmdZelForEachEvent::RemoveEmptiedStreams(CSelection* pWorking)
{
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(pWorking);
    if (!pSelection)
        return;
    // No step in the loop head: once a deleted stream has left the selection, i already names the
    // next one.
    for (int i = 0; i < pSelection->GetEvtSelCount();) {
        CStream* pStream = pSelection->GetSelectedStream(i);
        if (pStream->GetEventCount() > 0) {
            // A body can change an event's time while the event stays at its index, so the time
            // order is restored only here, after the walk.
            pStream->SortEvents();
            ++i;
            continue;
        }
        // Deleting the stream takes its entry out of the selection.
        const int nCount = pSelection->GetEvtSelCount();
        DeleteStreamForUndo(this, pStream);
        if (pSelection->GetEvtSelCount() == nCount)
            ++i;
    }
}

void RunZelBody(const char* pszBody, CZelScope& scope)
{
    CBaseDocument* pDocument = scope.GetDocument();
    CSelection* pSelection = pDocument ? pDocument->GetCommandSelection() : nullptr;
    if (!pSelection)
        return;
    auto pCommand = std::make_unique<CCmdZelForEachEvent>(pszBody, scope);
    // The undo list takes the command over only when it is done; otherwise, or when Run throws,
    // the unique_ptr deletes it. Without a document or selection the body is silently not run.
    if (pCommand->Run(pSelection) && pCommand->IsDone())
        pDocument->GetUndoList().Add(pCommand.release());
}

// The body arrives as unevaluated text, to be evaluated anew for each event. The word count is not
// looked at here, so the keyword's table entry has to demand the argument.
CZelValue ZelForEachEvent(int, char** ppWords, CZelScope& scope)
{
    CCmdZelForEachEvent* pWalk = CCmdZelForEachEvent::GetCurrent();
    if (pWalk && CZelInterpreter::Get().IsInBody())
        pWalk->RunNested(ppWords[1]);
    else
        RunZelBody(ppWords[1], scope);
    return CZelValue{};
}

CZelValue ZelEventIndex(int, char**, CZelScope&)
{
    const CCmdZelForEachEvent& walk = CurrentWalk("(index)");
    return CZelValue{kZelDword, static_cast<uint32_t>(walk.GetIndex()), nullptr};
}

CZelValue ZelDeleteEvent(int, char**, CZelScope&)
{
    CurrentWalk("(delete)").DeleteCurrentEvent();
    return CZelValue{};
}

CZelValue ZelInsertEvent(int nWords, char** ppWords, CZelScope& scope)
{
    // Built before the target is chosen, so a wrong argument raises its error before anything is
    // inserted.
    const CEvent event = BuildInsertedEvent(nWords, ppWords, scope);
    CCmdZelForEachEvent* pWalk = CCmdZelForEachEvent::GetCurrent();
    if (pWalk && CZelInterpreter::Get().IsInBody())
        pWalk->InsertEvent(event, ppWords[0]);
    else
        InsertIntoCurrentTrack(event, ppWords[0], scope);
    return CZelValue{};
}
