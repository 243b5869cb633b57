/*
 * Runs the commands that set one property on tracks, and offers helpers that classify tracks and
 * send their settings to the engine. A command gets its value from a dialog, a fixed toggle or
 * script arguments, then Execute leads to DoIt, which calls Visit and so the subclass's ApplyTo
 * for each track concerned. An explicit target wins over the selection, and without either the
 * current track is used. DoIt remembers the document, which Undo and Redo need for their view
 * hints. Mute alone keeps its own list of changes, because its flag does not travel with the
 * swapped tracks.
 */
#include "commands/TrackProperties.h"

#include "commands/CommandOptions.h"
#include "commands/TrackPropsValues.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "engine/MidiPort.h"
#include "engine/MidiThru.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "platform/audioengine/AudChannels.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropText.h"

namespace {

// The track a command without a selection works on: the named one or the current one.
int SingleTargetOf(int nTarget, CBaseDocument* pDoc)
{
    // -1 stands for "no track named"; without a document it is also the result, and no track has
    // that number.
    if (nTarget != -1)
        return nTarget;
    return pDoc ? pDoc->GetCurrentItem() : -1;
}

}  // namespace

bool IsMidiTrack(CTrack* pTrack)
{
    // A port of 0 or more is a MIDI output and a negative one an audio output. The bus track
    // counts as MIDI whatever its port.
    return pTrack->GetProps().GetPort() >= 0 || pTrack->IsBusTrack();
}

BOOL CanRunTrackCommand(CSelection* pSelection)
{
    IEditTransport* pTransport = GetEditTransport();
    // A missing transport counts as not recording, so commands can run without one.
    if (!pSelection || (pTransport && pTransport->IsRecording()))
        return FALSE;
    return pSelection->HasSelection() || GetCurrentTrack(pSelection) != nullptr;
}

CTrack* GetCurrentTrack(CSelection* pSelection)
{
    CBaseDocument* pDoc = pSelection ? pSelection->GetDocument() : nullptr;
    return pDoc ? pSelection->GetSeq()->GetTrack(pDoc->GetCurrentItem()) : nullptr;
}

void GetSelectedTrackKinds(CSelection* pSelection, BOOL* pbHasAudio, BOOL* pbHasMidi)
{
    *pbHasAudio = FALSE;
    *pbHasMidi = FALSE;
    CSeq* pSeq = pSelection ? pSelection->GetSeq() : nullptr;
    if (!pSeq)
        return;
    // Without a selection the whole song is examined, not just the current track. Both flags end
    // up set when the kinds are mixed.
    const BOOL bAll = !pSelection->HasSelection();
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        if (!bAll && !pSelection->ContainsTrack(pTrack->GetNumber()))
            continue;
        if (IsMidiTrack(pTrack))
            *pbHasMidi = TRUE;
        else
            *pbHasAudio = TRUE;
    }
}

std::vector<int> GetTracksSelectedByNumber(CSelection* pSelection)
{
    std::vector<int> numbers;
    // Any other kind of selection fails the cast and yields an empty list, as does a null one.
    auto* pTracks = dynamic_cast<CTrkEvtSelection*>(pSelection);
    // A selected number that has no track behind it is left out.
    for (int i = 0; pTracks && i < pTracks->GetTrackCount(); ++i)
        if (pSelection->GetSeq()->GetTrack(pTracks->GetTrackAt(i)))
            numbers.push_back(pTracks->GetTrackAt(i));
    return numbers;
}

CTrackPropsValues ReadTrackPropsValues(CTrack* pTrack)
{
    CTrackProps& props = pTrack->GetProps();
    CTrackPropsValues values;
    values.dwInputMask = props.GetInputMask();
    values.nAudioInput = props.GetAudioInput();
    values.nPort = props.GetPort();
    values.nChannel = props.GetChannel();
    values.nBankSelMethod = props.GetBankSelMethod();
    values.nBank = props.GetBank();
    values.nPatch = props.GetPatch();
    values.nKeyOffset = props.GetKeyOffset();
    values.nTimeOffset = props.GetTimeOffset();
    values.strDescription = pTrack->GetName();
    return values;
}

void SwitchStoppedSongToAudioClock(CBaseDocument* pDoc)
{
    CSeq* pSeq = pDoc->GetSeq();
    // Only a stopped song on the internal clock is switched; any other clock setting stays as it
    // is.
    if (IsTransportPlaying() || IsTransportRecording() || pSeq->GetClock() != CSeq::kClockInternal)
        return;
    pSeq->SetClock(CSeq::kClockAudio);
    // The clock is changed directly and not through an undo action, so the document is marked as
    // modified here.
    pDoc->SetModifiedFlag(TRUE);
}

void SendTrackPatch(CTrack* pTrack)
{
    ITrackEngineLink* pLink = GetTrackEngineLink();
    CSeq* pSeq = pTrack->GetSeq();
    CTrackProps& props = pTrack->GetProps();
    // Nothing is sent unless the engine is playing this very song and the track has a MIDI port. A
    // bus track passes IsMidiTrack but is stopped here when its port is negative.
    if (!pLink || !pSeq || pLink->GetPlaySequence() != pSeq || props.GetPort() < 0)
        return;
    // A thru that follows the current track echoes the input as this track would play it. The
    // driver gets the track's settings; the song's own thru record (saved with it) stays.
    MidiThruInfo followed = pSeq->GetMidiThruRecord();
    CMidiThru thru(followed);
    if (thru.GetMode() == CMidiThru::FollowTrack) {
        thru.SetPort(props.GetPort(), FALSE);
        thru.SetChannel(props.GetChannel(), FALSE);
        thru.SetKeyOffset(props.GetKeyOffset(), FALSE);
        thru.SetVelocityOffset(props.GetVelocityOffset(), FALSE);
        thru.Apply();
    }
    // -1 means that the track has no patch. The patch event is then skipped, but the track state
    // is still sent.
    if (props.GetPatch() != -1) {
        CEvent patch;
        patch.InitChannelEvent(CEvent::Patch, props.GetBank(), props.GetPatch());
        patch.SetBankSelMethod(props.GetBankSelMethod());
        pLink->SendEventToTrackOutput(pSeq, pTrack->GetNumber(), patch);
    }
    pLink->SendTrackState(pSeq, pTrack->GetNumber());
}

// CCmdSetTrackProperty -------------------------------------------------------------------

BOOL CCmdSetTrackProperty::Undo()
{
    // The base class must put the old settings back first, because the loop below sends what the
    // tracks hold at that moment. It covers all MIDI tracks of the song, not just those the
    // command changed.
    if (!CCommand::Undo())
        return FALSE;
    if (m_pDoc) {
        m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps, CBaseDocument::NumberHint(-1));
        CDict<int, CTrack*>& tracks = m_pDoc->GetSeq()->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i)
            if (IsMidiTrack(tracks.GetAt(i)))
                SendTrackPatch(tracks.GetAt(i));
    }
    return TRUE;
}

BOOL CCmdSetTrackProperty::Redo()
{
    if (!CCommand::Redo())
        return FALSE;
    if (m_pDoc)
        m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps, CBaseDocument::NumberHint(-1));
    return TRUE;
}

BOOL CCmdSetTrackProperty::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    // With a selection and no explicit target nothing is duplicated here.
    if (m_nTarget == -1 && pSelection->HasSelection())
        return TRUE;
    const int nTrack = SingleTargetOf(m_nTarget, pSelection->GetDocument());
    // A missing track is no failure: there is nothing to duplicate, and DoIt makes the track if
    // its number allows.
    if (!pSelection->GetSeq()->GetTrack(nTrack))
        return TRUE;
    CTrack* pDuplicate = nullptr;
    return pUndoData->DuplicateTrack(nTrack, &pDuplicate);
}

BOOL CCmdSetTrackProperty::DoIt(CSelection* pWorking)
{
    m_pDoc = pWorking->GetDocument();
    BOOL bDone = FALSE;
    // A target number given explicitly is used even when there is a selection.
    if (m_nTarget == -1 && pWorking->HasSelection()) {
        bDone = pWorking->ForEachTrack(this);
    } else {
        const int nTrack = SingleTargetOf(m_nTarget, m_pDoc);
        CSeq* pSeq = pWorking->GetSeq();
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        if (!pTrack) {
            // Only ordinary numbers are made; the bus pseudo-track is never made here.
            if (nTrack < 0 || nTrack >= CTrack::kBusTrackNumber)
                return FALSE;
            pTrack = CTrack::Create(pSeq, nTrack, 0);
            if (!pTrack)
                return FALSE;
            // Registered before Visit, so the command knows of the new track even if ApplyTo then
            // stops.
            AddCreatedTrack(pTrack);
        }
        // kVisitStop from ApplyTo, such as for an invalid mute value, makes the whole command fail
        // and no hint is sent.
        bDone = Visit(pWorking, pTrack) == kVisitNext;
    }
    if (bDone && m_pDoc) {
        m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps, CBaseDocument::NumberHint(-1));
        // 0 means that the subclass needs no hint beyond the general one.
        if (const int nHint = GetExtraHint())
            m_pDoc->NotifyViews(nullptr, nHint, CBaseDocument::NumberHint(-1));
    }
    return bDone;
}

int CCmdSetTrackProperty::Visit(CSelection*, CTrack* pTrack)
{
    return ApplyTo(pTrack);
}

BOOL CCmdSetTrackProperty::RunWithOptions(CSelection* pSelection)
{
    // A command without a dialog description runs at once; with one, cancelling leaves the song
    // alone.
    if (GetDialog() && !AskCommandOptions(this, pSelection))
        return FALSE;
    return Execute(pSelection);
}

CZelValue CCmdSetTrackProperty::RunFromScript(CSelection* pSelection, int nWords, char** ppWords,
                                              CZelScope* pScope)
{
    // The count includes the keyword itself: two words give the value, three the value and the
    // track.
    if (nWords != 2 && nWords != 3) {
        ThrowZelArgCountError(ppWords[0]);
        return ScriptDefaultResult();
    }
    // With two words this stays -1, so the command falls back to the selection or the current
    // track.
    CPropInt track(-1, INT_MIN, INT_MAX);
    ReadScriptValue(pSelection, nWords, ppWords, pScope, nWords == 3 ? &track : nullptr);
    m_nTarget = track.Get();
    Execute(pSelection);
    return ScriptDefaultResult();
}

void CCmdSetTrackProperty::ReadScriptValue(CSelection*, int nWords, char** ppWords, CZelScope* pScope,
                                           CProperty* pTrack)
{
    // The full integer range is let through here; ApplyTo decides in each subclass which numbers
    // it stores.
    CPropInt value(0, INT_MIN, INT_MAX);
    if (pTrack)
        ReadZelArguments(nWords, ppWords, pScope, {&value, pTrack});
    else
        ReadZelArguments(nWords, ppWords, pScope, {&value});
    m_nValue = value.Get();
}

// The family -----------------------------------------------------------------------------

namespace {

constexpr CTrackPropDialog kNameDialog{CTrackPropDialog::kText, 0, 0, 0, 17163, 17164, 528};
constexpr CTrackPropDialog kKeyDialog{CTrackPropDialog::kPitchOffset, 0, -127, 127, 17165, 17166, 529};
constexpr CTrackPropDialog kVelocityDialog{CTrackPropDialog::kInt, 0, -127, 127, 17167, 17168, 530};
constexpr CTrackPropDialog kTimeDialog{CTrackPropDialog::kTimeOffset, 0, INT_MIN, INT_MAX, 17169, 17170, 531};
constexpr CTrackPropDialog kChannelDialog{CTrackPropDialog::kInt, 0, 0, 16, 17171, 17172, 532};
constexpr CTrackPropDialog kBankDialog{CTrackPropDialog::kInt, -1, -1, 16383, 17173, 17174, 533};
constexpr CTrackPropDialog kPatchDialog{CTrackPropDialog::kInt, -1, -1, 127, 17175, 17176, 534};
constexpr CTrackPropDialog kVolumeDialog{CTrackPropDialog::kInt, -1, -1, 127, 17177, 17178, 535};
constexpr CTrackPropDialog kPanDialog{CTrackPropDialog::kInt, -1, -1, 127, 17179, 17180, 536};

// A switch value of the mute and archive commands: 1 off, 0 on, -1 the opposite of bNow.
// -1 for any other value.
int SwitchState(int nValue, BOOL bNow)
{
    // The result is the new flag itself: value 0 gives TRUE, so the track becomes muted or
    // archived, and -1 on a muted track gives FALSE. Callers test for a result below 0 to reject
    // other values.
    switch (nValue) {
    case 0: return TRUE;
    case 1: return FALSE;
    case -1: return !bNow;
    default: return -1;
    }
}

}  // namespace

// Returning a description is what makes RunWithOptions ask before it executes.
const CTrackPropDialog* CCmdTrackName::GetDialog() const { return &kNameDialog; }
const CTrackPropDialog* CCmdTrackKeyPlus::GetDialog() const { return &kKeyDialog; }
const CTrackPropDialog* CCmdTrackVelPlus::GetDialog() const { return &kVelocityDialog; }
const CTrackPropDialog* CCmdTrackTimePlus::GetDialog() const { return &kTimeDialog; }
const CTrackPropDialog* CCmdTrackChan::GetDialog() const { return &kChannelDialog; }
const CTrackPropDialog* CCmdTrackBank::GetDialog() const { return &kBankDialog; }
const CTrackPropDialog* CCmdTrackPatch::GetDialog() const { return &kPatchDialog; }
const CTrackPropDialog* CCmdTrackVolume::GetDialog() const { return &kVolumeDialog; }
const CTrackPropDialog* CCmdTrackPan::GetDialog() const { return &kPanDialog; }

int CCmdTrackName::ApplyTo(CTrack* pTrack)
{
    // The bus track keeps its name, yet the visit goes on, so a selection that includes it still
    // renames the others.
    if (!pTrack->IsBusTrack())
        pTrack->SetName(m_strName.c_str());
    return kVisitNext;
}

void CCmdTrackName::ReadScriptValue(CSelection*, int nWords, char** ppWords, CZelScope* pScope,
                                    CProperty* pTrack)
{
    // The argument is text, so this replaces the base class's reading and leaves m_nValue alone.
    CPropText name("", UINT_MAX);
    if (pTrack)
        ReadZelArguments(nWords, ppWords, pScope, {&name, pTrack});
    else
        ReadZelArguments(nWords, ppWords, pScope, {&name});
    m_strName = name.Get();
}

BOOL CCmdTrackMute::RunWithOptions(CSelection* pSelection)
{
    // -1 flips each track by its own state, so a mixed selection stays mixed with the roles
    // exchanged.
    m_nValue = -1;
    return Execute(pSelection);
}

BOOL CCmdTrackMute::Undo()
{
    if (!CCmdSetTrackProperty::Undo())
        return FALSE;
    // Follows the base class's undo, which swaps the tracks but leaves the mute bits of the song's
    // own tracks as they were.
    SetMutes(true);
    return TRUE;
}

BOOL CCmdTrackMute::Redo()
{
    if (!CCmdSetTrackProperty::Redo())
        return FALSE;
    SetMutes(false);
    return TRUE;
}

void CCmdTrackMute::SetMutes(bool bBefore)
{
    if (!m_pDoc)
        return;
    // The list holds only tracks whose state really changed, so the state after the command is
    // simply the opposite of the one before. Tracks are found by number, and one that no longer
    // exists is passed over.
    for (const CChange& change : m_changes)
        if (CTrack* pTrack = m_pDoc->GetSeq()->GetTrack(change.nTrack))
            pTrack->SetMute(bBefore ? change.bMutedBefore : !change.bMutedBefore);
}

int CCmdTrackMute::ApplyTo(CTrack* pTrack)
{
    const auto IsMuted = [](CTrack* p) { return (p->GetProps().GetFlags() & CTrackProps::kMute) != 0; };
    // The toggle is worked out from the working track, and the song's track below is then set to
    // that same result.
    const int nMute = SwitchState(m_nValue, IsMuted(pTrack));
    if (nMute < 0)
        return kVisitStop;
    pTrack->SetMute(nMute);
    // A track the command made carries its flags into the song; the song's own tracks are set
    // here, before the swap that leaves their mute bits alone.
    CTrack* pOriginal = m_pDoc ? m_pDoc->GetSeq()->GetTrack(pTrack->GetNumber()) : nullptr;
    if (pOriginal && pOriginal != pTrack && IsMuted(pOriginal) != (nMute != 0)) {
        // The old state is recorded before SetMute overwrites it. A track already in the wanted
        // state gets no entry, so Undo will not flip it.
        m_changes.push_back({pTrack->GetNumber(), IsMuted(pOriginal)});
        pOriginal->SetMute(nMute);
    }
    return kVisitNext;
}

BOOL CCmdTrackArchive::RunWithOptions(CSelection* pSelection)
{
    m_nValue = -1;
    return Execute(pSelection);
}

int CCmdTrackArchive::ApplyTo(CTrack* pTrack)
{
    // As with mute, each track is toggled by its own flag, and an invalid value stops the visit.
    const int nArchived = SwitchState(m_nValue, pTrack->GetProps().IsArchived());
    if (nArchived < 0)
        return kVisitStop;
    pTrack->GetProps().SetArchived(nArchived);
    return kVisitNext;
}

int CCmdTrackKeyPlus::ApplyTo(CTrack* pTrack)
{
    // Audio tracks are passed over but do not stop the visit, so a mixed selection still changes
    // its MIDI tracks.
    if (IsMidiTrack(pTrack))
        pTrack->GetProps().SetKeyOffset(m_nValue);
    return kVisitNext;
}

int CCmdTrackVelPlus::ApplyTo(CTrack* pTrack)
{
    if (IsMidiTrack(pTrack))
        pTrack->GetProps().SetVelocityOffset(m_nValue);
    return kVisitNext;
}

int CCmdTrackTimePlus::ApplyTo(CTrack* pTrack)
{
    if (IsMidiTrack(pTrack)) {
        int nTicks = m_nValue;
        pTrack->GetProps().SetTimeOffset(nTicks);
    }
    return kVisitNext;
}

BOOL CCmdTrackPort::RunWithOptions(CSelection* pSelection)
{
    // The kinds present are stored in the command before it is handed to the dialog code.
    GetSelectedTrackKinds(pSelection, &m_bHasAudio, &m_bHasMidi);
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    return Execute(pSelection);
}

int CCmdTrackPort::ApplyTo(CTrack* pTrack)
{
    // m_nValue holds the audio target and m_nMidiTarget the MIDI one, so a single command can give
    // each kind its own port.
    const int nPort = IsMidiTrack(pTrack) ? m_nMidiTarget : m_nValue;
    // kUnchanged leaves that kind alone, and an archived track keeps its port in any case.
    if (nPort != kUnchanged && !pTrack->GetProps().IsArchived())
        pTrack->SetPort(nPort);
    return kVisitNext;
}

void CCmdTrackPort::ReadScriptValue(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope,
                                    CProperty* pTrack)
{
    CCmdSetTrackProperty::ReadScriptValue(pSelection, nWords, ppWords, pScope, pTrack);
    // Copied first, because the base class leaves the raw script number in the field that also
    // serves as the audio target.
    const int nValue = m_nValue;
    if (nValue >= 0) {
        const int nPorts = COutPortMap(pSelection ? pSelection->GetSeq() : nullptr).GetPortCount();
        // A number of 0 or more concerns MIDI tracks only and wraps round: 5 with 3 ports gives
        // port 2. Without ports it is 0.
        SetTargets(kUnchanged, nPorts > 0 ? nValue % nPorts : 0);
    } else {
        // Without audio outputs there is no output to choose: audio tracks stay as they are.
        const int nOutputs = CAudChannels::GetOutputCount();
        // Negative numbers count outputs from -1 and wrap as well: with 4 outputs, -6 becomes 5,
        // then 1, and gives -2. Subtracting from -1 cannot overflow, even for INT_MIN.
        SetTargets(nOutputs > 0 ? -((-1 - nValue) % nOutputs + 1) : kUnchanged, kUnchanged);
    }
}

// Unlike bank and patch, the channel is stored for audio tracks too.
int CCmdTrackChan::ApplyTo(CTrack* pTrack)
{
    // A script may name any number; only real channels (or none) are stored.
    if (m_nValue >= -1 && m_nValue <= 15)
        pTrack->GetProps().SetChannel(m_nValue);
    return kVisitNext;
}

int CCmdTrackBank::ApplyTo(CTrack* pTrack)
{
    // 16383 is the highest 14-bit MIDI bank number, and -1 stands for none. A value outside the
    // range leaves the old bank in place.
    if (IsMidiTrack(pTrack) && m_nValue >= -1 && m_nValue <= 16383)
        pTrack->GetProps().SetBank(m_nValue);
    return kVisitNext;
}

int CCmdTrackPatch::ApplyTo(CTrack* pTrack)
{
    // -1 is stored as "no patch", which SendTrackPatch checks before it sends a patch event.
    if (IsMidiTrack(pTrack) && m_nValue >= -1 && m_nValue <= 127)
        pTrack->GetProps().SetPatch(m_nValue);
    return kVisitNext;
}

int CCmdTrackVolume::ApplyTo(CTrack* pTrack)
{
    // Converts the MIDI scale to a fraction, 127 to 1.0 and 64 to about 0.504, for audio and MIDI
    // tracks alike.
    pTrack->GetProps().SetVolume(m_nValue / 127.0);
    return kVisitNext;
}

int CCmdTrackPan::ApplyTo(CTrack* pTrack)
{
    // The value is passed on in MIDI units; unlike the volume, it is not scaled here.
    pTrack->SetPanMidi(m_nValue);
    return kVisitNext;
}
