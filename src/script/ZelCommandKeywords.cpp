/*
 * Connects the editing and track keywords of the script language to the commands and the document.
 * Most table entries create a command object and run it through RunZelCommand, which gives
 * finished commands to the undo list. The older edit keywords first store their range and filter,
 * then build a new word list and call the handler of the matching 40 form. The remaining handlers
 * change the selection, the event filter or track properties directly and, where views must
 * follow, notify the document. InstallZelCommandKeywords has to run before a script can reach
 * these handlers.
 */
#include "script/ZelCommandKeywords.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "commands/Copy.h"
#include "commands/CutOrDelete.h"
#include "commands/FitImprovisation.h"
#include "commands/FitToTime.h"
#include "commands/GrooveQuantize.h"
#include "commands/InsertControllers.h"
#include "commands/Length.h"
#include "commands/Paste.h"
#include "commands/Quantize.h"
#include "commands/Retrograde.h"
#include "commands/Slide.h"
#include "commands/TrackClone.h"
#include "commands/TrackProperties.h"
#include "commands/TrackSwitches.h"
#include "commands/Transpose.h"
#include "commands/VelocityScale.h"
#include "editing/ApplyTrimming.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/EventFilter.h"
#include "editing/SearchReplace.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "script/ZelArguments.h"
#include "script/ZelError.h"
#include "script/ZelEval.h"
#include "script/ZelHost.h"
#include "script/ZelKeywords.h"
#include "script/ZelScope.h"
#include "shell/SeqClipboard.h"
#include "uikit/PropNumeric.h"

namespace {

// The highest track number ZelTrackArmAudio asks for, so the range is 0 to 2047.
constexpr int kLastTrack = 2047;

// Throws a script error at the keyword when the run has no document or the document has no
// sequence, so callers may use both without testing them again.
CBaseDocument& DocumentOf(CZelScope& scope, const char* pszKeyword)
{
    CBaseDocument* pDocument = scope.GetDocument();
    if (!pDocument || !pDocument->GetSeq())
        ThrowZelError(kZelErrMiscellaneous, pszKeyword);
    return *pDocument;
}

// Gives each command class its own plain function that fits the keyword table. A failed allocation
// yields null, which RunZelCommand turns into a script error.
template <class T>
CZelValue RunNew(int nWords, char** ppWords, CZelScope& scope)
{
    return RunZelCommand(new (std::nothrow) T, nWords, ppWords, scope);
}

// Paste has its own function because the command's constructor needs arguments, the sequence among
// them, so the document is checked before the command is made.
CZelValue RunNewPaste(int nWords, char** ppWords, CZelScope& scope)
{
    CSeq* pSeq = DocumentOf(scope, ppWords[0]).GetSeq();
    return RunZelCommand(new (std::nothrow) CCmdPaste(pSeq, CPasteOptions(), false, nullptr), nWords, ppWords,
                         scope);
}

// A call made up for a 40 form: the keyword and its argument texts, each evaluated again by the
// command as the script had written it there.
class CMadeCall
{
public:
    // Word 0 is the keyword, as in a call the script wrote itself, so the handler finds its first
    // argument at index 1.
    explicit CMadeCall(const char* pszKeyword) { m_words.emplace_back(pszKeyword); }
    void Add(std::string strWord) { m_words.push_back(std::move(strWord)); }
    // nEnd is exclusive: AddFrom(ppWords, 4, 8) copies words 4 to 7.
    void AddFrom(char** ppWords, int nFirst, int nEnd)
    {
        for (int i = nFirst; i < nEnd; ++i)
            m_words.emplace_back(ppWords[i]);
    }
    CZelValue Run(ZelHandler pfnHandler, CZelScope& scope)
    {
        // The pointers are collected only now, when no more words will be added: growing m_words
        // can move the strings and leave earlier pointers dangling. They stay valid for the
        // handler's whole run because this object owns the strings.
        std::vector<char*> pointers;
        for (std::string& strWord : m_words)
            pointers.push_back(strWord.data());
        return pfnHandler(static_cast<int>(pointers.size()), pointers.data(), scope);
    }

private:
    std::vector<std::string> m_words;
};

// The event filter's switch for the length of one older-form command; off afterwards, also
// when a script error ends the command.
class CFilterSwitch
{
public:
    // The switch is static state shared by the program, and the destructor turns it off without
    // restoring an earlier setting, so two of these must not be nested.
    explicit CFilterSwitch(BOOL bOn) { CTrkEvtSelection::SetFilterActive(bOn); }
    ~CFilterSwitch() { CTrkEvtSelection::SetFilterActive(FALSE); }
    CFilterSwitch(const CFilterSwitch&) = delete;
    CFilterSwitch& operator=(const CFilterSwitch&) = delete;
};

// The older forms' first three arguments: from and thru become the selection's range (kept
// after the command), and the filter value, evaluated once, is returned.
int16_t SetRangeAndReadFilter(char** ppWords, CZelScope& scope)
{
    // Needs at least four words. From is stored before the second word is evaluated, so an
    // expression there that reads From already gets the new value.
    SetZelVariable(scope, "From", EvalZelTyped(ppWords[1], kZelDword, scope));
    SetZelVariable(scope, "Thru", EvalZelTyped(ppWords[2], kZelDword, scope));
    return EvalZelInt(ppWords[3], scope);
}

// EditQuantize, EditSlide, EditTranspose, EditLength: from thru filter, then the 40 form's
// options.
template <ZelHandler pfnForty>
CZelValue RunOlderForm(const char* pszFortyKeyword, int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords < 4)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    const int16_t nFilter = SetRangeAndReadFilter(ppWords, scope);
    // Set after the filter argument has been evaluated and held until the 40 form returns, so the
    // command itself runs under it.
    CFilterSwitch filter(nFilter != 0);
    CMadeCall call(pszFortyKeyword);
    // Words 0 to 3 are the keyword, from, thru and filter. A call of six words therefore passes
    // words 4 and 5 on as the first two arguments of the 40 form.
    call.AddFrom(ppWords, 4, nWords);
    return call.Run(pfnForty, scope);
}

CZelValue ZelEditQuantize(int nWords, char** ppWords, CZelScope& scope)
{
    // The template argument is the same function the table lists for EditQuantize40, so both
    // keywords end in one command; the other older forms are paired likewise.
    return RunOlderForm<RunNew<CCmdQuantize>>("EditQuantize40", nWords, ppWords, scope);
}

CZelValue ZelEditSlide(int nWords, char** ppWords, CZelScope& scope)
{
    return RunOlderForm<RunNew<CCmdSlide>>("EditSlide40", nWords, ppWords, scope);
}

CZelValue ZelEditTranspose(int nWords, char** ppWords, CZelScope& scope)
{
    return RunOlderForm<RunNew<CCmdTranspose>>("EditTranspose40", nWords, ppWords, scope);
}

CZelValue ZelEditLength(int nWords, char** ppWords, CZelScope& scope)
{
    return RunOlderForm<RunNew<CCmdLength>>("EditLength40", nWords, ppWords, scope);
}

// EditCopy from thru filter skipped a b c, and EditCut from thru filter skipped a b c d: the
// filter value also stands for "events in tracks".
template <ZelHandler pfnForty>
CZelValue RunOlderCopyForm(const char* pszFortyKeyword, int nArguments, int nWords, char** ppWords,
                           CZelScope& scope)
{
    // The count must match exactly, nArguments not including the keyword: EditCopy with 7
    // arguments has 8 words.
    if (nWords != nArguments + 1)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    const int16_t nFilter = SetRangeAndReadFilter(ppWords, scope);
    CFilterSwitch filter(nFilter != 0);
    CMadeCall call(pszFortyKeyword);
    // Passes the number already obtained, not the script's text, so the filter expression is not
    // evaluated a second time.
    call.Add(std::to_string(nFilter));
    // Word 4, the skipped argument, is left out and never evaluated. EditCopy passes on words 5 to
    // 7, EditCut words 5 to 8.
    call.AddFrom(ppWords, 5, nWords);
    return call.Run(pfnForty, scope);
}

CZelValue ZelEditCopy(int nWords, char** ppWords, CZelScope& scope)
{
    return RunOlderCopyForm<RunNew<CCmdCopy>>("EditCopy40", 7, nWords, ppWords, scope);
}

CZelValue ZelEditCut(int nWords, char** ppWords, CZelScope& scope)
{
    return RunOlderCopyForm<RunNew<CCmdCut>>("EditCut40", 8, nWords, ppWords, scope);
}

// EditPaste start repetitions skipped events tempo meter markers [track]: the 40 form with the
// clipboard's own length as the interval; NIL when there is nothing to paste.
CZelValue RunOlderPaste(BOOL bToTrack, int nWords, char** ppWords, CZelScope& scope)
{
    // Counts include the keyword; the form with a track has one more word, at index 8.
    if (nWords != (bToTrack ? 9 : 8))
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    CBaseDocument& doc = DocumentOf(scope, ppWords[0]);
    CSeqClipboard& clipboard = GetSeqClipboard();
    // The system clipboard has to be imported first, since the length used as the interval below
    // is measured on the imported content. A failed import skips the second question.
    if (!clipboard.ImportFromSystem(doc.GetSeq()) || !clipboard.CanPaste())
        return ScriptDefaultResult();
    // The order of the Add calls is the argument order of EditPaste40: start, track, whether a
    // track was given, repetitions, interval, FALSE, then words 4 to 7 for events, tempo, meter
    // and markers. Word 3 is dropped.
    CMadeCall call("EditPaste40");
    call.Add(ppWords[1]);
    // Without a track argument the document's current item stands in, written out as a number.
    call.Add(bToTrack ? std::string(ppWords[8]) : std::to_string(doc.GetCurrentItem()));
    call.Add(bToTrack ? "TRUE" : "FALSE");
    call.Add(ppWords[2]);
    call.Add(std::to_string(GetTimeRangeLength(clipboard).GetRoundedTicks()));
    call.Add("FALSE");
    call.AddFrom(ppWords, 4, 8);
    return call.Run(RunNewPaste, scope);
}

CZelValue ZelEditPaste(int nWords, char** ppWords, CZelScope& scope)
{
    return RunOlderPaste(FALSE, nWords, ppWords, scope);
}

CZelValue ZelEditPasteToTrack(int nWords, char** ppWords, CZelScope& scope)
{
    return RunOlderPaste(TRUE, nWords, ppWords, scope);
}

// ResetFilter set value: the selection as the run found it, then every criterion of the set(s)
// reset with value in each kind flag.
CZelValue ZelResetFilter(int, char** ppWords, CZelScope& scope)
{
    CBaseDocument& doc = DocumentOf(scope, ppWords[0]);
    // Both arguments are evaluated before anything is changed, so an error in either leaves
    // selection and filter as they were.
    const int16_t nSet = EvalZelInt(ppWords[1], scope);
    const int16_t nValue = EvalZelInt(ppWords[2], scope);
    if (CSelection* pSelection = doc.GetCommandSelection()) {
        // Clearing comes before selecting, so only the track recorded at the start of the run
        // remains selected. The range goes back through the From and Thru variables, and views are
        // told once at the end.
        pSelection->Clear();
        pSelection->SelectTrack(scope.GetTrackAtStart(), TRUE);
        SetZelVariable(scope, "From", CZelValue{kZelDword, static_cast<uint32_t>(scope.GetFromAtStart()), nullptr});
        SetZelVariable(scope, "Thru", CZelValue{kZelDword, static_cast<uint32_t>(scope.GetThruAtStart()), nullptr});
        doc.NotifySelectionChanged();
    }
    // Runs even when the document has no command selection to restore.
    ResetFilter(nSet, nValue != 0);
    return ScriptDefaultResult();
}

CZelValue ZelSetFilterKind(int nWords, char** ppWords, CZelScope& scope)
{
    CPropInt set{0, INT32_MIN, INT32_MAX};
    CPropInt kind{0, INT32_MIN, INT32_MAX};
    CPropBool include{FALSE};
    // The order of this array is the order of the script's arguments. ReadZelArgumentList checks
    // the count, so exactly three arguments must follow the keyword.
    CProperty* const properties[] = {&set, &kind, &include};
    ReadZelArgumentList(nWords, ppWords, scope, properties);
    SetFilterKind(set.Get(), kind.Get(), include.Get());
    return ScriptDefaultResult();
}

CZelValue ZelSetFilterRange(int nWords, char** ppWords, CZelScope& scope)
{
    CPropInt set{0, INT32_MIN, INT32_MAX};
    CPropInt criterion{0, INT32_MIN, INT32_MAX};
    CPropBool include{FALSE};
    // The two limits are words bounded by 0 and 65535, unlike the int properties above, which span
    // the full 32-bit range.
    CPropWord low{0, 0, 0xFFFF};
    CPropWord high{0, 0, 0xFFFF};
    CProperty* const properties[] = {&set, &criterion, &include, &low, &high};
    ReadZelArgumentList(nWords, ppWords, scope, properties);
    SetFilterRange(set.Get(), criterion.Get(), include.Get(), low.Get(), high.Get());
    return ScriptDefaultResult();
}

// TrackSolo and TrackRecordEnable value [track]: a track of that number is set directly (0 on,
// -1 toggles, anything else off), otherwise every selected track is.
CZelValue RunTrackFlag(BOOL bSolo, int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords != 2 && nWords != 3)
        ThrowZelError(kZelErrArgCount, nullptr);
    CBaseDocument& doc = DocumentOf(scope, ppWords[0]);
    const int32_t nValue = EvalZelLong(ppWords[1], scope);
    // A missing track argument becomes -1, which leads to the branch for selected tracks. A number
    // for which the sequence has no track ends up there too.
    const int32_t nTrack = nWords == 3 ? EvalZelLong(ppWords[2], scope) : -1;
    CTrack* pTrack = nTrack >= 0 ? doc.GetSeq()->GetTrack(nTrack) : nullptr;
    if (pTrack) {
        CTrackProps& props = pTrack->GetProps();
        const BOOL bNow = bSolo ? props.IsSolo() : props.GetRecordArm();
        // With -1 an armed track becomes unarmed and an unarmed one armed. Otherwise only 0 turns
        // the flag on, so a value of 1 turns it off.
        const BOOL bNew = nValue == -1 ? !bNow : nValue == 0;
        if (bSolo)
            props.SetSolo(bNew);
        else
            props.SetRecordArm(bNew);
    } else if (bSolo) {
        SetSoloOfSelectedTracks(&doc, nValue);
    } else {
        SetArmOfSelectedTracks(&doc, nValue);
    }
    // The hint carries the requested number, so it is -1 when the call named no track.
    doc.NotifyViews(nullptr, CBaseDocument::kHintTrackProps, CBaseDocument::NumberHint(nTrack));
    return ScriptDefaultResult();
}

CZelValue ZelTrackSolo(int nWords, char** ppWords, CZelScope& scope)
{
    return RunTrackFlag(TRUE, nWords, ppWords, scope);
}

CZelValue ZelTrackRecordEnable(int nWords, char** ppWords, CZelScope& scope)
{
    return RunTrackFlag(FALSE, nWords, ppWords, scope);
}

// TrackSelect mode track: 1 selects, 0 deselects, -1 toggles; track -1 is every track.
CZelValue ZelTrackSelect(int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords != 3)
        ThrowZelError(kZelErrArgCount, nullptr);
    CBaseDocument& doc = DocumentOf(scope, ppWords[0]);
    // Mode and track are evaluated even if there turns out to be no command selection to change.
    const int16_t nMode = EvalZelInt(ppWords[1], scope, -1, 1);
    const int16_t nTrack = EvalZelInt(ppWords[2], scope, -1);
    CSelection* pSelection = doc.GetCommandSelection();
    if (!pSelection)
        return ScriptDefaultResult();
    auto apply = [&](int nNumber) {
        // A toggle reads the state of the track at hand, so with track -1 each track flips on its
        // own and a mixed selection is inverted.
        const BOOL bSelect = nMode == -1 ? !pSelection->IsTrackSelected(nNumber, FALSE) : nMode == 1;
        pSelection->SelectTrack(nNumber, bSelect);
    };
    if (nTrack == -1) {
        CDict<int, CTrack*>& tracks = doc.GetSeq()->GetTrackDict();
        // The dictionary is walked by position while the selection works with track numbers, so
        // each number is asked from the track. Views are notified once, after the loop.
        for (int i = 0; i < tracks.GetCount(); ++i)
            apply(tracks.GetAt(i)->GetNumber());
    } else {
        apply(nTrack);
    }
    doc.NotifySelectionChanged();
    return ScriptDefaultResult();
}

// TrackArmAudio track input: the track (made when missing) records from that audio input;
// while the transport runs it only beeps.
CZelValue ZelTrackArmAudio(int, char** ppWords, CZelScope& scope)
{
    CBaseDocument& doc = DocumentOf(scope, ppWords[0]);
    // Tested before the arguments are evaluated, so their side effects do not occur while the
    // transport runs. The host may be null, in which case there is no beep either.
    if (IsTransportPlaying() || IsTransportRecording()) {
        if (IZelHost* pHost = GetZelHost())
            pHost->Beep();
        return ScriptDefaultResult();
    }
    const int16_t nTrack = EvalZelInt(ppWords[1], scope, 0, kLastTrack);
    CSeq* pSeq = doc.GetSeq();
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    if (!pTrack) {
        pTrack = CTrack::Create(pSeq, nTrack);
        if (!pTrack)
            return ScriptDefaultResult();
        // A newly made track is unmuted and announced to the views before its input is set; an
        // existing track keeps its mute state.
        pTrack->SetMute(FALSE);
        doc.NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(nTrack));
    }
    const int16_t nAsked = EvalZelInt(ppWords[2], scope);
    const int nInputs = CAudChannels::GetInputCount();
    // Input numbers wrap round: with 4 inputs, 5 means input 1. With no inputs the result is -1,
    // and a negative remainder such as -1 % 4 = -1 is likewise turned away by the test below.
    const int nInput = nInputs > 0 ? nAsked % nInputs : -1;
    CTrackProps& props = pTrack->GetProps();
    // A track that already has this input is left alone, its record arm and the clock included.
    if (nInput >= 0 && nInput != props.GetAudioInput()) {
        props.SetAudioInput(nInput);
        props.SetRecordArm(TRUE);
        // Only the internal clock gives way to the audio clock; a sequence on another clock source
        // keeps it.
        if (pSeq->GetClock() == CSeq::kClockInternal) {
            pSeq->SetClock(CSeq::kClockAudio);
            doc.SetModifiedFlag();
        }
    }
    doc.NotifyViews(nullptr, CBaseDocument::kHintTrackProps, CBaseDocument::NumberHint(nTrack));
    return ScriptDefaultResult();
}

// Goes to TrackClone directly and not through RunZelCommand, so the handling of the command and
// its undo entry here does not apply to it.
CZelValue ZelTrackClone(int nWords, char** ppWords, CZelScope& scope)
{
    return TrackClone(&DocumentOf(scope, ppWords[0]), nWords, ppWords, &scope);
}

// One keyword and the function that runs it; the names are string literals and so live as long as
// the program.
struct SCommandKeyword
{
    const char* pszName;
    ZelHandler pfnHandler;
};

// The 40 forms run their commands directly, while the older names beside them go through the
// converting handlers above. Some keywords differ from their command's name: TrackActive runs the
// mute command. Installation goes by name and does not depend on the order.
constexpr SCommandKeyword kCommandKeywords[] = {
    {"EditApplyTrimming", RunNew<CCmdApplyTrimming>},
    {"EditControlFill", RunNew<CCmdInsertControllers>},
    {"EditCopy", ZelEditCopy},
    {"EditCopy40", RunNew<CCmdCopy>},
    {"EditCut", ZelEditCut},
    {"EditCut40", RunNew<CCmdCut>},
    {"EditDelete40", RunNew<CCmdDelete>},
    {"EditFitImprov40", RunNew<CCmdFitImprovisation>},
    {"EditFitToTime40", RunNew<CCmdFitToTime>},
    {"EditGrooveQuantize40", RunNew<CCmdGrooveQuantize>},
    {"EditInterpolate", RunNew<CCmdInterpolate>},
    {"EditLength", ZelEditLength},
    {"EditLength40", RunNew<CCmdLength>},
    {"EditPaste", ZelEditPaste},
    {"EditPaste40", RunNewPaste},
    {"EditPasteToTrack", ZelEditPasteToTrack},
    {"EditQuantize", ZelEditQuantize},
    {"EditQuantize40", RunNew<CCmdQuantize>},
    {"EditRetrograde40", RunNew<CCmdRetrograde>},
    {"EditSlide", ZelEditSlide},
    {"EditSlide40", RunNew<CCmdSlide>},
    {"EditTranspose", ZelEditTranspose},
    {"EditTranspose40", RunNew<CCmdTranspose>},
    {"EditVelocityScale40", RunNew<CCmdVelocityScale>},
    {"ResetFilter", ZelResetFilter},
    {"SetFilterKind", ZelSetFilterKind},
    {"SetFilterRange", ZelSetFilterRange},
    {"TrackActive", RunNew<CCmdTrackMute>},
    {"TrackArchive", RunNew<CCmdTrackArchive>},
    {"TrackArmAudio", ZelTrackArmAudio},
    {"TrackBank", RunNew<CCmdTrackBank>},
    {"TrackChannel", RunNew<CCmdTrackChan>},
    {"TrackClone", ZelTrackClone},
    {"TrackKey+", RunNew<CCmdTrackKeyPlus>},
    {"TrackName", RunNew<CCmdTrackName>},
    {"TrackPan", RunNew<CCmdTrackPan>},
    {"TrackPatch", RunNew<CCmdTrackPatch>},
    {"TrackPort", RunNew<CCmdTrackPort>},
    {"TrackRecordEnable", ZelTrackRecordEnable},
    {"TrackSelect", ZelTrackSelect},
    {"TrackSolo", ZelTrackSolo},
    {"TrackTime+", RunNew<CCmdTrackTimePlus>},
    {"TrackVel+", RunNew<CCmdTrackVelPlus>},
    {"TrackVolume", RunNew<CCmdTrackVolume>},
};

} // namespace

// Takes ownership of pCommand, null included, and runs it on the document's command selection with
// the script's words.
CZelValue RunZelCommand(CCommand* pCommand, int nWords, char** ppWords, CZelScope& scope)
{
    // Taken over before anything can throw, so an error from the document check or from the
    // command itself still frees it.
    std::unique_ptr<CCommand> pOwned(pCommand);
    if (!pOwned)
        ThrowZelError(kZelErrOutOfMemory, ppWords[0]);
    CBaseDocument& doc = DocumentOf(scope, ppWords[0]);
    const CZelValue result = pOwned->RunFromScript(doc.GetCommandSelection(), nWords, ppWords, &scope);
    // Only a command that reports itself done is offered to the undo list. Once the list accepts
    // it, the list owns it and release() prevents a second delete; otherwise the command is freed
    // on return.
    if (pOwned->IsDone() && doc.GetUndoList().Add(pOwned.get()))
        pOwned.release();
    return result;
}

// Registers the whole table with the interpreter, one handler per keyword name.
void InstallZelCommandKeywords()
{
    for (const SCommandKeyword& keyword : kCommandKeywords)
        InstallZelHandler(keyword.pszName, keyword.pfnHandler);
}
