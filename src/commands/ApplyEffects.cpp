/*
 * Renders the effects of the selected tracks into their clips, by one command for audio and
 * another for MIDI. The audio command gathers the clips that hold selected audio events, mixes
 * each down to new clips through the track's effects, then deletes the sources, with the mixes and
 * the deletion grouped in one undo composite. The MIDI command duplicates the affected tracks in
 * Prepare, and DoIt then passes the events of the duplicates through the chains of the song's own
 * tracks. Both can empty the chains afterwards, which has to come last because the rendering reads
 * them.
 */
#include "commands/ApplyEffects.h"

#include <algorithm>
#include <new>

#include "audio/AudioEngineErrors.h"
#include "commands/AudMixdown.h"
#include "commands/CommandOptions.h"
#include "commands/CutOrDelete.h"
#include "commands/PlugInCommands.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "editing/UndoStreamActions.h"
#include "engine/MidiEventQueue.h"
#include "engine/PlxMidiEffect.h"
#include "engine/PlxSoftSynth.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/base/BusyCursor.h"

namespace {

// Stays null until SetEffectPropsCloser is called, so EmptyEffectsChain checks it before each use.
EffectPropsCloser g_pfnCloseEffectProps = nullptr;

// The sign of the port tells the two kinds of track apart: negative for audio, zero and up for
// MIDI.
bool HasAudioPort(CTrack* pTrack)
{
    return pTrack->GetProps().GetPort() < 0;
}

// What the track plays: stereo above one channel. Without an engine track the track's own
// setting says.
bool PlaysStereo(CTrack* pTrack)
{
    const CAudTrack* pAudio = pTrack->GetAudTrack();
    return (pAudio ? pAudio->GetPlaybackInterleave() : pTrack->GetProps().GetInterleave()) > 1;
}

}   // namespace

void SetEffectPropsCloser(EffectPropsCloser pfnCloser)
{
    g_pfnCloseEffectProps = pfnCloser;
}

// Gives the chain only when it holds at least one effect, so callers can take null as nothing to
// apply. They do not release the pointer they get.
IFxChain* GetTrackEffects(CTrack* pTrack)
{
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    if (!pTrack->GetProps().GetMidiFxInsert(&pInsert, &pChain, FALSE, nullptr))
        return nullptr;
    if (pInsert)
        pInsert->Release();
    return pChain && pChain->GetCount() > 0 ? pChain : nullptr;
}

// Goes from the last effect to the first, so a removal does not shift the indexes still to come.
// The property window is closed before the removal, while the index still names its effect.
void EmptyEffectsChain(IFxChain* pChain)
{
    for (int i = pChain->GetCount() - 1; i >= 0; --i) {
        if (g_pfnCloseEffectProps)
            g_pfnCloseEffectProps(pChain, i);
        pChain->Remove(i);
    }
}

// CTrkEffectsDestructor

CTrkEffectsDestructor::CTrkEffectsDestructor(CBaseDocument* pDoc, CSelection* pSelection)
{
    {
        // The inner block ends the engine's pause before the views are told of the change.
        CPauseEngine guard(pSelection->GetSeq());
        pSelection->ForEachTrack(this);
    }
    if (pDoc)
        pDoc->NotifyViews(nullptr, CBaseDocument::kHintEffects, CBaseDocument::NumberHint(-1));
}

// Leaves MIDI tracks alone, even when the selection includes them; CCmdApplyMidiFx empties their
// chains itself.
int CTrkEffectsDestructor::Visit(CSelection*, CTrack* pTrack)
{
    if (HasAudioPort(pTrack))
        if (IFxChain* pChain = GetTrackEffects(pTrack))
            EmptyEffectsChain(pChain);
    return kVisitNext;
}

// CCmdApplyAudioFx

CCmdApplyAudioFx::CCmdApplyAudioFx() = default;

CCmdApplyAudioFx::~CCmdApplyAudioFx() = default;

CString CCmdApplyAudioFx::GetName()
{
    return LoadResString(nullptr, IDS_APPLY_AUDIO_FX_NAME);
}

BOOL CCmdApplyAudioFx::RunWithOptions(CSelection* pSelection)
{
    // The run needs the document, which a plain CSelection may not offer, so any other kind of
    // selection is refused before the user is asked for options.
    auto* pDocSelection = dynamic_cast<CTrkEvtSelection*>(pSelection);
    if (!pDocSelection || !pDocSelection->GetDocument() || !AskCommandOptions(this, pSelection))
        return FALSE;
    m_pComposite.reset(new (std::nothrow) CUndoComposite(kCommandId));
    if (!m_pComposite)
        return FALSE;
    BOOL bDone = FALSE;
    {
        // The block limits the pause and the busy cursor to the mixing itself; the removal of
        // effects below takes a pause of its own.
        CBusyCursor wait;
        CPauseEngine guard(pSelection->GetSeq());
        bDone = Apply(pDocSelection);
    }
    // These are bare pointers to clips that the run may have deleted, so they are not kept beyond
    // it.
    m_sources.clear();
    if (!bDone) {
        m_pComposite.reset();
        return FALSE;
    }
    // Reached only after a successful mix: the bounce plays through these effects, and a failed
    // run must leave them in place.
    if (m_bRemoveEffects) {
        CTrkEffectsDestructor destructor(pDocSelection->GetDocument(), pDocSelection);
    }
    pDocSelection->GetDocument()->NotifySelectionChanged();
    m_nState = kDone;
    return TRUE;
}

// Works in a fixed order: collect the sources, bounce each one, select the new clips, delete the
// sources. The deletion waits until each mix has succeeded, so a failure in the middle can be
// undone by rolling back the composite.
BOOL CCmdApplyAudioFx::Apply(CTrkEvtSelection* pSelection)
{
    CBaseDocument* pDoc = pSelection->GetDocument();
    CSeq* pSeq = pSelection->GetSeq();
    m_sources.clear();
    // Calls Visit below for the selected events, which fills m_sources.
    pSelection->ForEachEvent(this, FALSE, FALSE, 0);
    if (m_sources.empty())
        return FALSE;

    // Only the clips mixed down are deleted: whatever else was selected stays in the song.
    std::unique_ptr<CTrkEvtSelection> pSources(new (std::nothrow) CTrkEvtSelection(pSeq, pDoc));
    if (!pSources)
        return FALSE;
    std::vector<CStream*> created;
    BOOL bDone = TRUE;
    for (CStream* pSource : m_sources)
        if (!(bDone = BounceClip(pDoc, pSource, pSources.get(), created)))
            break;
    // Remembers that the user's selection was replaced. The failure path then clears it, as it
    // would name clips the rollback has taken away; if a bounce fails, the selection is still the
    // old one and is kept.
    const BOOL bReselect = bDone;
    if (bReselect) {
        pSelection->Clear();
        for (CStream* pClip : created)
            bDone = bDone && pSelection->SelectWholeStream(pClip) && pSelection->SelectLinkedEnvelopes(pClip);
    }
    CCmdDelete* pDelete = bDone ? DeleteSelectedClips(pSources.get()) : nullptr;
    if (pDelete && m_pComposite->Add(pDelete))
        return TRUE;
    delete pDelete;
    // A half-applied group would leave clips doubled outside the history.
    m_pComposite->Rollback();
    if (bReselect)
        pSelection->Clear();
    return ReportAudioEngineError();
}

// Picks a clip at its first selected audio event and skips the rest of it. With a non-audio event
// first and two audio ones after, the first gives kVisitNext, the second adds the clip and the
// third is not looked at. Clips on MIDI tracks or tracks without effects are skipped whole.
int CCmdApplyAudioFx::Visit(CSelection*, CStream* pStream, int nIndex)
{
    CTrack* pTrack = pStream->GetTrack();
    if (!pTrack || !HasAudioPort(pTrack) || !GetTrackEffects(pTrack))
        return kVisitSkipStream;
    if (!pStream->GetChild(nIndex)->GetAudEvent())
        return kVisitNext;
    // A clip is mixed down once, whatever number of its events is selected.
    if (std::find(m_sources.begin(), m_sources.end(), pStream) == m_sources.end())
        m_sources.push_back(pStream);
    return kVisitSkipStream;
}

// Mixes one source down to new clips and puts the mix into m_pComposite. The source joins pSources
// only after its mix gave a result, so a clip that failed is not marked for deletion.
BOOL CCmdApplyAudioFx::BounceClip(CBaseDocument* pDoc, CStream* pSource, CTrkEvtSelection* pSources,
                                  std::vector<CStream*>& created)
{
    CTrack* pTrack = pSource->GetTrack();
    std::unique_ptr<CTrkEvtSelection> pClipOnly(new (std::nothrow) CTrkEvtSelection(pSource->GetSeq(), pDoc));
    std::unique_ptr<CCmdAudBounceToClip> pMix(new (std::nothrow) CCmdAudBounceToClip);
    if (!pClipOnly || !pMix || !pClipOnly->SelectWholeStream(pSource) || !pClipOnly->SelectLinkedEnvelopes(pSource))
        return FALSE;
    // Limits the mix to the clip's own span, whatever time range the user has selected.
    pClipOnly->SetTimeRangeUTicks(pSource->GetClipStart().GetTicks(), pSource->GetClipEnd().GetTicks());
    CMixdownOptions& options = pMix->m_options;
    // Turns the negative port into a source index counted from zero: port -1 gives 0 and port -3
    // gives 2.
    options.sources = {-1 - pTrack->GetProps().GetPort()};
    options.nFirstTrack = pTrack->GetNumber();
    options.bTrackAutomation = 1;
    options.bEffectAutomation = 1;
    options.bTrackEffects = 1;
    options.nChannelLayout = PlaysStereo(pTrack) ? kExportStereo : kExportMono;
    if (!pMix->RunWithOptions(pClipOnly.get()) || !pMix->IsDone())
        return FALSE;
    // A mix that gave nothing must not cost the source its place.
    const std::vector<CStream*> results = pMix->GetResultClips();
    // Once added, the mix belongs to the composite, hence the release() below. If the composite
    // refuses it, the mix is undone here, because the rollback in Apply would not know of it.
    if (!m_pComposite->Add(pMix.get())) {
        pMix->Undo();
        return FALSE;
    }
    pMix.release();
    // Checked after the mix was added, so that returning FALSE lets the rollback in Apply undo it
    // too.
    if (results.empty())
        return FALSE;
    created.insert(created.end(), results.begin(), results.end());
    return pSources->SelectWholeStream(pSource) && pSources->SelectLinkedEnvelopes(pSource);
}

// Works only from kDone, as Redo works only from kUndone, so the two must alternate. The state
// changes after the composite has succeeded; a failed call leaves it as it was.
BOOL CCmdApplyAudioFx::Undo()
{
    if (m_nState != kDone || !m_pComposite || !m_pComposite->Undo())
        return FALSE;
    m_nState = kUndone;
    return TRUE;
}

BOOL CCmdApplyAudioFx::Redo()
{
    if (m_nState != kUndone || !m_pComposite || !m_pComposite->Redo())
        return FALSE;
    m_nState = kDone;
    return TRUE;
}

// CCmdApplyMidiFx

CString CCmdApplyMidiFx::GetName()
{
    return LoadResString(nullptr, IDS_APPLY_MIDI_FX_NAME);
}

BOOL CCmdApplyMidiFx::RunWithOptions(CSelection* pSelection)
{
    return AskCommandOptions(this, pSelection) && Execute(pSelection);
}

// Visit receives only the selection and the track, so the undo data and the result travel through
// members for the length of the walk. A selection without MIDI effects still prepares
// successfully, with m_tracks empty, and DoIt then returns FALSE.
BOOL CCmdApplyMidiFx::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    m_tracks.clear();
    m_pPreparing = pUndoData;
    m_bPrepared = TRUE;
    pSelection->ForEachTrack(this);
    m_pPreparing = nullptr;
    return m_bPrepared;
}

int CCmdApplyMidiFx::Visit(CSelection*, CTrack* pTrack)
{
    if (HasAudioPort(pTrack) || !GetTrackEffects(pTrack))
        return kVisitNext;
    // Every clip of the track may change, selected or not.
    CTrack* pCopy = nullptr;
    m_bPrepared = m_pPreparing->DuplicateTrack(pTrack->GetNumber(), &pCopy);
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; m_bPrepared && i < streams.GetCount(); ++i) {
        CStream* pStreamCopy = nullptr;
        m_bPrepared = m_pPreparing->DuplicateLinkedStreams(streams.GetAt(i), &pStreamCopy);
    }
    if (!m_bPrepared)
        return kVisitStop;
    // Kept by number because DoIt needs two different objects for it: the track of the working
    // copy and the one of the song.
    m_tracks.push_back(pTrack->GetNumber());
    return kVisitNext;
}

BOOL CCmdApplyMidiFx::DoIt(CSelection* pWorking)
{
    if (m_tracks.empty())
        return FALSE;
    CSeq* pSong = GetUndoData()->GetOriginalSeq();
    // Taken once from the song, so each clip's effects are given the same end tick.
    const LONG lEndTick = pSong->GetEndTicks(FALSE);
    for (const int nTrack : m_tracks) {
        CTrack* pTrack = pWorking->GetSeq()->GetTrack(nTrack);
        // The chain stays with the song's track; the duplicate only carries the events.
        IFxChain* pChain = GetTrackEffects(pSong->GetTrack(nTrack));
        if (!pTrack || !pChain)
            continue;
        // A track without a MIDI clip gets one for the time being, so that effects which make
        // events of their own have somewhere to put them. It is deleted below if it stays empty,
        // and otherwise registered as a created stream.
        CStream* pCreated = nullptr;
        if (!FirstMidiClip(pTrack) && !(pCreated = CStream::Create(pTrack, 1, TRUE)))
            return FALSE;
        std::vector<CStream*> clips;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        // Empty clips count as MIDI here, which is also how the clip just created gets into the
        // list.
        for (int i = 0; i < streams.GetCount(); ++i)
            if (streams.GetAt(i)->GetEventCount() == 0 || streams.GetAt(i)->GetKind() == CStream::kClassMidi)
                clips.push_back(streams.GetAt(i));
        for (CStream* pClip : clips)
            if (!ApplyChain(pChain, pClip, lEndTick))
                return FALSE;
        if (pCreated && pCreated->GetEventCount() == 0)
            CStream::Delete(pCreated);
        else if (pCreated)
            AddCreatedStream(pCreated);
    }
    // Waits until the loop has finished with all the tracks, so an early FALSE leaves each chain
    // whole.
    if (m_bRemoveEffects) {
        CPauseEngine guard(pSong);
        for (const int nTrack : m_tracks)
            if (IFxChain* pChain = GetTrackEffects(pSong->GetTrack(nTrack)))
                EmptyEffectsChain(pChain);
    }
    if (m_bRemoveEffects && pWorking->GetDocument())
        pWorking->GetDocument()->NotifyViews(nullptr, CBaseDocument::kHintEffects, CBaseDocument::NumberHint(-1));
    return TRUE;
}

// Takes the events out of the clip into a queue, passes the queue through the effects in chain
// order and inserts what comes out of the last one.
BOOL CCmdApplyMidiFx::ApplyChain(IFxChain* pChain, CStream* pClip, LONG lEndTick)
{
    // The events the effects take, inside the clip's window; the others (chords, marks, MCI
    // commands, what the window hides) stay in the clip as they are.
    CMidiEventQueue input;
    const LONGLONG nWindowStart = pClip->GetClipStart().GetTicks();
    const LONGLONG nWindowEnd = pClip->GetClipEnd().GetTicks();
    std::vector<int> handed;
    for (int i = 0; i < pClip->GetEventCount(); ++i) {
        CEvent event;
        pClip->GetEventAbs(event, i);
        const LONGLONG nTime = event.GetTimeUTicks();
        // The window includes its start and excludes its end: with a clip from 480 to 960, an
        // event at 480 is taken and one at 960 stays.
        if (nTime < nWindowStart || nTime >= nWindowEnd)
            continue;
        // S_OK means the queue took the event. Another success code means it did not, so the event
        // stays in the clip; a failure ends the whole command.
        const HRESULT hr = input.AppendEvent(event, 0);
        if (FAILED(hr))
            return FALSE;
        if (hr == S_OK)
            handed.push_back(i);
    }
    // Removes from the back so the remaining indexes stay right: with 1 and 3 handed over,
    // removing 3 first leaves 1 where it was.
    for (auto it = handed.rbegin(); it != handed.rend(); ++it)
        if (!pClip->RemoveEvents(*it, 1))
            return FALSE;

    // Each effect reads what the one before it gave.
    CMidiEventQueue output(input.GetHostFactory());
    for (int i = 0; i < pChain->GetCount(); ++i) {
        IUnknown* pUnknown = nullptr;
        // An entry without an object, or without the event filter interface, is passed over, and
        // the next effect reads the same input.
        if (!pChain->GetUnknown(i, &pUnknown))
            continue;
        IPlxEventFilter* pEffect = QuerySynthInterface<IPlxEventFilter>(pUnknown);
        pUnknown->Release();
        if (!pEffect)
            continue;
        // The start and stop calls get the output queue too, so events an effect gives there are
        // kept with the rest.
        pEffect->OnStart(0, &output);
        pEffect->OnEvents(0, lEndTick, &input, &output);
        pEffect->OnStop(lEndTick, &output);
        pEffect->Release();
        // The spent input is emptied before the swap, so the next effect writes into an empty
        // queue. After the loop input holds the final result, or the original events if no effect
        // ran.
        input.RemoveAll();
        input.Swap(output);
    }
    return InsertEffectOutput(pClip, input);
}
