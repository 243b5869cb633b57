/*
 * Runs the paste command, from choosing its options to the undo step that holds the result. An
 * interactive run imports the clipboard, fills one shared set of properties, lets the options hook
 * edit them and copies them into the command's options. A script run fills the same properties
 * from its words, and a run without asking uses the options given at construction. These paths
 * meet in one routine that checks the track mapping, makes room where asked and runs the engine,
 * gathering both parts in one composite. The properties outlive the command, so they are bound to
 * the destination's time base before use.
 */
#include "commands/Paste.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "commands/CommandOptions.h"
#include "commands/MessageBoxes.h"
#include "commands/SlideOrWipe.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/FocusedViewTracks.h"
#include "editing/Selection.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/base/SettingsKey.h"
#include "shell/SeqClipboard.h"

namespace {

constexpr const char* kPasteKey = "PasteOptions";

// Held in memory while the program runs; it is neither loaded nor stored with the paste options.
bool g_bAutoCrossfade = false;

// The clipboard's track numbers, ascending.
std::vector<int> ClipboardTrackNumbers(CSeq* pClipSeq)
{
    std::vector<int> numbers;
    // A null clipboard song gives an empty list, so the loops over the result simply do nothing.
    if (pClipSeq) {
        for (CTrack* pTrack : GetClipboardTracks(pClipSeq))
            numbers.push_back(pTrack->GetNumber());
    }
    return numbers;
}

// The value and its range (the song's whole tick range) on pSeq's time base.
void RebindTime(CPropXTime& prop, CSeq* pSeq)
{
    // The converter is changed on a copy, and the property is then assigned as a whole with new
    // limits, because the old limits may belong to another song's time base.
    CXTime time = prop.Get();
    time.SetConverter(pSeq->GetTimeBase());
    const CXTime min(pSeq->GetTimeBase(), 0);
    const CXTime max(pSeq->GetTimeBase(), INT_MAX);
    prop.Assign(CPropXTime(time, &min, &max));
}

// Converts to measure, beat and tick, then back with beat 1 and tick 0, so the result is the start
// of the measure holding nTicks. With measures of 1920 ticks, tick 2400 lies in measure 2 and
// gives 1920.
int MeasureStartTicks(CSeq* pSeq, int nTicks)
{
    int nMeasure = 1;
    int nBeat = 1;
    int nTick = 0;
    CMeterMap* pMeters = pSeq->GetMeterMap();
    pMeters->TicksToMbt(nTicks, nMeasure, nBeat, nTick);
    return pMeters->MbtToTicks(nMeasure, 1, 0);
}

}  // namespace

void CPasteProps::Rebind(CSeq* pSeq)
{
    RebindTime(startTime, pSeq);
    RebindTime(interval, pSeq);
    // A plain time carries no limits, so changing its converter is enough.
    clipboardLength.SetConverter(pSeq->GetTimeBase());
}

CPasteProps& GetPasteProps()
{
    // One instance serves the dialog, scripts and the stored settings, so choices carry over from
    // one paste to the next.
    static CPasteProps props;
    return props;
}

void LoadPasteOptions(const CSeqClipboard& clipboard)
{
    CPasteProps& props = GetPasteProps();
    if (props.bLoaded)
        return;
    // Set on the first call, so that later calls leave the choices made in this run alone instead
    // of reading the stored ones over them.
    props.bLoaded = true;
    CRegKey key(kPasteKey, 0);
    props.toOneTrack.Set(key.GetInt("PasteToOneTrack", 0));
    props.linkRepetitions.Set(key.GetInt("PasteLinkRepetitions", 0));
    props.linkToSource.Set(key.GetInt("PasteLinkToSource", 0));
    props.alignToMeasures.Set(key.GetInt("PasteAlignToMeasures", 0));
    // Stored numbers are clamped before the cast, so the enumeration holds a known value: a stored
    // 7 becomes 2, a stored -1 becomes 0.
    props.existing.Set(static_cast<EPasteExisting>(std::clamp(key.GetInt("PasteDoWithExisting", 0), 0, 2)));
    props.events.Set(key.GetInt("PasteEventsAndClips", 1));
    props.method.Set(static_cast<EPasteMethod>(std::clamp(key.GetInt("PasteIntoNewOrExistingClips", 0), 0, 1)));
    props.tempos.Set(key.GetInt("PasteTempos", 1));
    props.meters.Set(key.GetInt("PasteMeterKey", 1));
    props.markers.Set(key.GetInt("PasteMarkers", 1));
    // The clipboard's content is the default while no value is stored; once StorePasteOptions has
    // written one, the stored value wins.
    props.clipAutomation.Set(key.GetInt("PasteClipAutomation", clipboard.m_bHasClipAutomation));
    props.trackAutomation.Set(key.GetInt("PasteTrackBusAutomation", clipboard.m_bHasTrackAutomation));
    props.nAdvanced = key.GetInt("PasteAdvanced", 0);
}

void StorePasteOptions()
{
    // The names must match those in LoadPasteOptions, or a choice falls back to its default on the
    // next load. Start time, destination, repetitions and interval are not stored.
    const CPasteProps& props = GetPasteProps();
    CRegKey key(kPasteKey, 1);
    key.SetInt("PasteToOneTrack", props.toOneTrack.Get());
    key.SetInt("PasteLinkRepetitions", props.linkRepetitions.Get());
    key.SetInt("PasteLinkToSource", props.linkToSource.Get());
    key.SetInt("PasteAlignToMeasures", props.alignToMeasures.Get());
    key.SetInt("PasteDoWithExisting", static_cast<int>(props.existing.Get()));
    key.SetInt("PasteEventsAndClips", props.events.Get());
    key.SetInt("PasteIntoNewOrExistingClips", static_cast<int>(props.method.Get()));
    key.SetInt("PasteTempos", props.tempos.Get());
    key.SetInt("PasteMeterKey", props.meters.Get());
    key.SetInt("PasteMarkers", props.markers.Get());
    key.SetInt("PasteClipAutomation", props.clipAutomation.Get());
    key.SetInt("PasteTrackBusAutomation", props.trackAutomation.Get());
    key.SetInt("PasteAdvanced", props.nAdvanced);
}

CPasteMaterial CPasteMaterial::Of(const CSeqClipboard& clipboard, CSeq* pDestSeq)
{
    CPasteMaterial material;
    if (clipboard.m_pSeq) {
        material.nTracks = clipboard.m_pSeq->GetTrackDict().GetCount();
        const CMarkerList* pMarkers = clipboard.m_pSeq->GetMarkerList();
        material.bMarkers = pMarkers && pMarkers->GetCount() > 0;
    }
    material.bMidi = clipboard.m_bHasMidiEvents;
    material.bAudio = clipboard.m_bHasAudio;
    material.bClipAutomation = clipboard.m_bHasClipAutomation;
    material.bTrackAutomation = clipboard.m_bHasTrackAutomation;
    material.bTempos = clipboard.m_bHasTempoChanges;
    material.bMeters = clipboard.m_bHasMeterKeyChanges;
    // The null test keeps two missing songs from counting as the same one.
    material.bSameSong = pDestSeq && clipboard.m_pSourceSeq == pDestSeq;
    return material;
}

// The order of the rules matters, because later ones read choices that earlier ones have forced:
// the method is settled before linking is judged, and the bus choice before the controls that
// depend on it. Choices are changed in place, while the result says which controls can be used.
CPasteEnabling ApplyPasteDialogRules(const CPasteMaterial& material, CPasteChoices& choices)
{
    CPasteEnabling on;
    on.bEvents = material.bMidi || material.bAudio;
    const bool bMixed = material.bMidi && material.bAudio;
    if (material.nTracks == 1 && on.bEvents)
        choices.bToOneTrack = true;
    // Comes after the single-track rule and overrides it: one track holding both MIDI and audio
    // ends with bToOneTrack false.
    if (bMixed)
        choices.bToOneTrack = false;
    on.bToOneTrack = material.nTracks > 1 && on.bEvents && !bMixed && choices.bEvents;
    if (material.HasClips())
        choices.method = EPasteMethod::kNewClips;

    // An interval matters once there is more than one repetition or the existing material must
    // make room; a single blended paste does not use it. Aligning derives the interval from
    // measures, so its field is closed then.
    const bool bSpan = choices.nRepetitions != 1 || choices.existing != EPasteExisting::kBlend;
    on.bInterval = bSpan && !choices.bAlign;
    on.bAlign = bSpan;

    // The bus takes track and bus automation only.
    on.bTrackAutomation = material.bTrackAutomation;
    on.bBusRadio = material.bTrackAutomation;
    if (material.bTrackAutomation && choices.bTrackAutomation) {
        on.bTrackCombo = !choices.bBus;
        on.bBusCombo = choices.bBus;
    } else {
        // Cleared before bBus is read below. Otherwise a bus choice left without automation would
        // keep the clip, tempo, meter and marker controls closed.
        choices.bBus = false;
        on.bBusRadio = false;
        on.bTrackCombo = choices.bEvents || choices.bTrackAutomation;
    }
    const bool bBus = choices.bBus;
    on.bNewClips = !bBus && choices.bEvents;
    on.bExistingClips = !bBus && choices.bEvents && !material.HasClips();
    on.bClipAutomation = on.bEvents && choices.bEvents && material.bClipAutomation && !bBus;
    // A slide moves what is already in the song, so tempos, meters and markers can take part even
    // when the clipboard holds none.
    const bool bSlide = choices.existing == EPasteExisting::kSlide;
    on.bTempos = !bBus && (bSlide || material.bTempos);
    on.bMeters = !bBus && (bSlide || material.bMeters);
    on.bMarkers = !bBus && (bSlide || material.bMarkers);

    // Judged after the method may have been forced to new clips. A single repetition has no other
    // one to link with.
    on.bLinkRepetitions = choices.bEvents && choices.method == EPasteMethod::kNewClips && choices.nRepetitions > 1;
    if (!on.bLinkRepetitions)
        choices.bLinkRepetitions = false;
    on.bLinkToSource = material.bSameSong;
    if (!on.bLinkToSource)
        choices.bLinkToSource = false;
    return on;
}

bool GetAutoCrossfade()
{
    return g_bAutoCrossfade;
}

void SetAutoCrossfade(bool bOn)
{
    g_bAutoCrossfade = bOn;
}

BOOL CanEditPaste()
{
    // A missing transport counts as not recording.
    IEditTransport* pTransport = GetEditTransport();
    if (pTransport && pTransport->IsRecording())
        return FALSE;
    return GetSeqClipboard().CanPaste();
}

CXTime AlignIntervalToMeasures(CSeq* pSeq, const CXTime& start, const CXTime& length)
{
    CMeterMap* pMeters = pSeq->GetMeterMap();
    const int nStart = start.GetRoundedTicks();
    const int nEnd = CXTime::Add(start, length).GetRoundedTicks();
    const int nFirst = pMeters->MeasureAtTick(nStart);
    int nLast = pMeters->MeasureAtTick(nEnd);
    // Both ends in one measure would give a length of zero. With 1920-tick measures, start 2400
    // and length 480 end at 2880, still in measure 2, so the last measure becomes 3 and the result
    // is 3840 - 1920 = 1920.
    if (nLast == nFirst)
        ++nLast;
    return CXTime(pSeq->GetTimeBase(), pMeters->MbtToTicks(nLast, 1, 0) - pMeters->MbtToTicks(nFirst, 1, 0));
}

CCmdPaste::CCmdPaste(CSeq* pDestSeq, const CPasteOptions& options, bool bShowDialog, CDict<int, int>* pTrackMap)
    : m_pDestSeq(pDestSeq), m_options(options), m_bShowDialog(bShowDialog), m_pTrackMap(pTrackMap),
      m_pComposite(std::make_unique<CUndoComposite>(IDS_PASTE_NAME))
{
    // The engine finds the map through the options, so they must point at the dictionary that
    // FillTrackMap writes. This replaces a map the caller's options may have carried.
    m_options.pTrackMap = pTrackMap;
}

CCmdPaste::~CCmdPaste() = default;

CString CCmdPaste::GetName()
{
    return m_pComposite->GetName();
}

BOOL CCmdPaste::IsDone()
{
    // The count test keeps a paste that failed or has not run, and so holds no part, from passing
    // as a finished step.
    return m_pComposite->GetCount() > 0 && m_pComposite->IsDone();
}

BOOL CCmdPaste::IsUndone()
{
    return m_pComposite->GetCount() > 0 && m_pComposite->IsUndone();
}

BOOL CCmdPaste::Undo()
{
    return m_pComposite->Undo();
}

BOOL CCmdPaste::Redo()
{
    return m_pComposite->Redo();
}

// Clip and track automation and the bus destination are not touched here: the interactive run adds
// them itself, and a script run keeps what the constructor received.
void CCmdPaste::TakeProps(const CPasteProps& props, bool bAnd)
{
    m_options.start = props.startTime.Get();
    // The properties count tracks from 1 and the options from 0, so track 5 in the dialog becomes
    // 4.
    m_options.nDestTrack = props.destTrack.Get() - 1;
    m_options.bToOneTrack = props.toOneTrack.Get();
    m_options.nRepetitions = props.repetitions.Get();
    m_options.interval = props.interval.Get();
    m_options.method = props.method.Get();
    // With bAnd a kind must be both offered and chosen; without it the choice alone decides, as it
    // does for script arguments.
    const auto Take = [bAnd](bool bOffered, BOOL bChosen) { return (!bAnd || bOffered) && bChosen; };
    m_options.bEvents = Take(m_options.bEvents, props.events.Get());
    m_options.bTempos = Take(m_options.bTempos, props.tempos.Get());
    m_options.bMeters = Take(m_options.bMeters, props.meters.Get());
    m_options.bMarkers = Take(m_options.bMarkers, props.markers.Get());
    m_options.existing = props.existing.Get();
    m_options.bAlignToMeasures = props.alignToMeasures.Get();
    m_options.bLinkRepetitions = props.linkRepetitions.Get();
    m_options.bLinkToSource = props.linkToSource.Get();
    m_options.bAutoCrossfade = GetAutoCrossfade();
}

BOOL CCmdPaste::RunWithOptions(CSelection* pSelection)
{
    CSeqClipboard& clipboard = GetSeqClipboard();
    // The checks and defaults below read the clipboard, so the system's content has to be brought
    // in first.
    if (!clipboard.ImportFromSystem(m_pDestSeq))
        return FALSE;
    if (clipboard.HoldsAudio() && clipboard.m_pSeq &&
        (clipboard.m_pSeq->GetBitDepth() != m_pDestSeq->GetBitDepth() ||
         clipboard.m_pSeq->GetSampleRate() != m_pDestSeq->GetSampleRate())) {
        MessageBoxDefault(LoadResString(nullptr, IDS_PASTE_AUDIO_FORMAT), MB_ICONEXCLAMATION);
        return FALSE;
    }
    CPasteProps& props = GetPasteProps();
    props.Rebind(m_pDestSeq);
    if (m_bShowDialog) {
        props.startTime.Set(m_pDestSeq->GetNowTime());
        std::vector<int> shown;
        CBaseDocument* pDoc = pSelection ? pSelection->GetDocument() : nullptr;
        const std::vector<int> clipTracks = ClipboardTrackNumbers(clipboard.m_pSeq);
        // The track view pastes at its current track; another view where the material came from.
        const bool bTrackView = pDoc && !GetFocusedViewTracks(pDoc, shown);
        // Both sources count from 0, hence the + 1 below. With no clipboard tracks the first track
        // is proposed.
        const int nFirst = bTrackView ? pDoc->GetCurrentItem() : (clipTracks.empty() ? 0 : clipTracks.front());
        props.destTrack.Set(std::clamp(nFirst + 1, 1, CCmdPasteImp::kLastTrack + 1));
        const CXTime length = GetTimeRangeLength(clipboard);
        props.interval.Set(length);
        props.clipboardLength = length;
        // Bound a second time because the values just set bring their own time base, the length
        // being taken from the clipboard.
        props.Rebind(m_pDestSeq);
        const CPasteMaterial material = CPasteMaterial::Of(clipboard, m_pDestSeq);
        // What the clipboard offers goes into the options before asking, because TakeProps and the
        // automation lines combine these flags with the answers. A kind the clipboard lacks stays
        // off even when its box is checked.
        m_options.bEvents = !clipTracks.empty();
        m_options.bClipAutomation = material.bClipAutomation;
        m_options.bTrackAutomation = material.bTrackAutomation;
        m_options.bTempos = material.bTempos;
        m_options.bMeters = material.bMeters;
        m_options.bMarkers = material.bMarkers;
        if (props.alignToMeasures.Get())
            props.interval.Set(AlignIntervalToMeasures(m_pDestSeq, props.startTime.Get(), length));
        // Leaving here keeps the composite empty, so a cancelled paste does not count as done.
        if (!AskCommandOptions(this, pSelection))
            return FALSE;
        TakeProps(props, true);
        m_options.bBusDestination = props.toBus.Get();
        m_options.nBusIndex = props.busIndex.Get() - 1;
        m_options.bClipAutomation = m_options.bClipAutomation && props.clipAutomation.Get();
        m_options.bTrackAutomation = m_options.bTrackAutomation && props.trackAutomation.Get();
        // The destination track is known only after the dialog, and the mapping check in
        // PasteIntoComposite already needs the filled map.
        FillTrackMap(m_options.nDestTrack);
    }
    // With no kind left, returning here also keeps a slide or wipe from changing the song without
    // anything being pasted.
    if (!(m_options.bEvents || m_options.bClipAutomation || m_options.bTrackAutomation || m_options.bTempos ||
          m_options.bMeters || m_options.bMarkers))
        return FALSE;
    return PasteIntoComposite(pSelection, false);
}

CZelValue CCmdPaste::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    CSeqClipboard& clipboard = GetSeqClipboard();
    if (!clipboard.ImportFromSystem(m_pDestSeq) || !clipboard.CanPaste())
        return ScriptDefaultResult();
    CPasteProps& props = GetPasteProps();
    props.Rebind(m_pDestSeq);
    // Scripts count tracks from 0; the bus track and beyond are refused below.
    CPropInt destTrack{-1, INT_MIN, INT_MAX};
    // Takes up the word that the longer forms carry at this place; its value is not used.
    CPropBool ignored{FALSE};
    // nWords includes the command's own word, so 11 words carry 10 arguments.
    const int nArguments = nWords - 1;
    if (nArguments == 10) {
        ReadZelArguments(nWords, ppWords, pScope,
                         {&props.startTime, &destTrack, &props.toOneTrack, &props.repetitions, &props.interval,
                          &props.method, &props.events, &props.tempos, &props.meters, &props.markers});
        // The short form has no word for this, and the shared property may still hold the choice
        // of an earlier paste.
        props.existing.Set(EPasteExisting::kBlend);
    } else if (nArguments == 13) {
        ReadZelArguments(nWords, ppWords, pScope,
                         {&props.startTime, &destTrack, &props.toOneTrack, &props.repetitions, &props.interval,
                          &props.method, &props.events, &props.tempos, &props.meters, &props.markers,
                          &props.existing, &ignored, &props.alignToMeasures});
        props.linkRepetitions.Set(FALSE);
    } else if (nArguments == 14) {
        ReadZelArguments(nWords, ppWords, pScope,
                         {&props.startTime, &destTrack, &props.toOneTrack, &props.repetitions, &props.interval,
                          &props.method, &props.events, &props.tempos, &props.meters, &props.markers,
                          &props.existing, &ignored, &props.alignToMeasures, &props.linkRepetitions});
    } else {
        ThrowZelArgCountError(ppWords[0]);
        return ScriptDefaultResult();
    }
    // Checked before the number goes into the shared property, so a refused track leaves that
    // property as it was.
    if (destTrack.Get() < 0 || destTrack.Get() > CCmdPasteImp::kLastTrack)
        return ScriptDefaultResult();
    props.destTrack.Set(destTrack.Get() + 1);
    TakeProps(props, false);
    if (m_options.bAlignToMeasures)
        m_options.interval = AlignIntervalToMeasures(m_pDestSeq, m_options.start, props.clipboardLength);
    FillTrackMap(m_options.nDestTrack);
    PasteIntoComposite(pSelection, false);
    return ScriptDefaultResult();
}

BOOL CCmdPaste::RunNoDialog(CSelection* pSelection)
{
    // Works on the clipboard as it stands, without importing, and on a track map the caller has
    // already filled.
    if (!GetSeqClipboard().CanPaste())
        return FALSE;
    return PasteIntoComposite(pSelection, true);
}

void CCmdPaste::FillTrackMap(int nFirstDest)
{
    if (!m_pTrackMap)
        return;
    const std::vector<int> clipTracks = ClipboardTrackNumbers(GetSeqClipboard().m_pSeq);
    // Destinations follow one another whatever gaps the clipboard has: tracks 2, 5 and 9 pasted at
    // 4 go to 4, 5 and 6.
    for (size_t i = 0; i < clipTracks.size(); ++i)
        m_pTrackMap->SetAt(clipTracks[i], nFirstDest + static_cast<int>(i));
}

BOOL CCmdPaste::PasteIntoComposite(CSelection* pSelection, bool bSelectPasted)
{
    // The pointer owns the engine until the composite has taken it, so an early return destroys
    // it.
    auto pWorker = std::make_unique<CCmdPasteImp>(m_pDestSeq, m_options);
    // Every destination must be a track (or the bus) before the slide or wipe changes anything.
    for (int nClipTrack : ClipboardTrackNumbers(GetSeqClipboard().m_pSeq)) {
        if (pWorker->MapTrack(nClipTrack) < 0)
            return FALSE;
    }
    if (m_options.existing != EPasteExisting::kBlend && !PrepareExisting(pSelection, pWorker.get()))
        return FALSE;
    const BOOL bRan = bSelectPasted ? pWorker->RunSelecting(pSelection) : pWorker->Execute(pSelection);
    // The rollback also takes back a slide or wipe that PrepareExisting has added, so a failed
    // engine run leaves no room opened for nothing.
    if (!bRan || !pWorker->IsDone() || !m_pComposite->Add(pWorker.get())) {
        m_pComposite->Rollback();
        return FALSE;
    }
    // The composite owns the engine now; without the release it would be deleted twice.
    pWorker.release();
    return TRUE;
}

BOOL CCmdPaste::PrepareExisting(CSelection* pSelection, CCmdPasteImp* pWorker)
{
    // Room is made for all repetitions at once: an interval of 1920 with 3 repetitions needs 5760.
    const int nRepetitions = std::max(m_options.nRepetitions, 1);
    const LONGLONG nTotal = m_options.interval.GetTicks() * nRepetitions;
    if (nTotal == 0)
        return TRUE;
    CXTime from = m_options.start;
    from.ConvertToMusical();
    // An aligned interval is counted from the start of a measure, so the cleared or moved range
    // must begin there too.
    if (m_options.bAlignToMeasures)
        from = CXTime(m_pDestSeq->GetTimeBase(), MeasureStartTicks(m_pDestSeq, from.GetRoundedTicks()));
    // Beyond the song's end nothing stands in the way, and the paste goes on without this step.
    if (from.IsAfter(m_pDestSeq->GetEndTime(TRUE)))
        return TRUE;
    CXTime total(m_pDestSeq->GetTimeBase(), 0);
    total.SetUTicks(nTotal);
    const bool bSplitClips = !m_options.bEventLevel;
    std::unique_ptr<CCmdSlideOrWipe> pStep;
    if (m_options.existing == EPasteExisting::kReplace) {
        pStep = std::make_unique<CCmdSlideOrWipe>(m_pDestSeq, from, CXTime::Add(from, total), nullptr, bSplitClips);
    } else {
        // A slide takes everything from the paste point to one tick past the song's end and moves
        // it by the total; the replacing step above gets a null shift and covers just the total.
        const CXTime thru(m_pDestSeq->GetTimeBase(), m_pDestSeq->GetEndTicks(TRUE) + 1);
        pStep = std::make_unique<CCmdSlideOrWipe>(m_pDestSeq, from, thru, &total, bSplitClips);
    }
    for (int nClipTrack : ClipboardTrackNumbers(GetSeqClipboard().m_pSeq)) {
        const int nDest = pWorker->MapTrack(nClipTrack);
        // Tracks the paste has yet to create hold nothing to wipe or move, so they are left out.
        if (nDest >= 0 && m_pDestSeq->GetTrack(nDest))
            pStep->GetTracks().Add(nDest);
    }
    // This runs before the engine; afterwards it would catch the pasted material as well.
    if (!pStep->RunWithOptions(pSelection) || !pStep->IsDone() || !m_pComposite->Add(pStep.get()))
        return FALSE;
    pStep.release();
    return TRUE;
}

void RunPasteCommand(CBaseDocument* pDoc)
{
    if (!pDoc)
        return;
    CSeq* pSeq = pDoc->GetSeq();
    CPasteOptions options;
    options.bLinkRepetitions = true;
    CDict<int, int> trackMap;
    CSet<int> existingBefore;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    // Recorded before the paste runs, since afterwards new tracks could not be told from old ones.
    for (int i = 0; i < tracks.GetCount(); ++i) {
        int nNumber = 0;
        CTrack* pTrack = nullptr;
        tracks.GetEntryAt(i, nNumber, pTrack);
        existingBefore.Add(nNumber);
    }
    auto* pPaste = new CCmdPaste(pSeq, options, true, &trackMap);
    CUndoList& undo = pDoc->GetUndoList();
    RunDocumentCommand(pDoc, pPaste);
    // The paste succeeded if it is the last entry of the undo list. Its pointer is compared and
    // not followed, as a failed command may be gone by now.
    if (undo.GetCount() == 0 || undo.GetAt(undo.GetCount() - 1) != pPaste)
        return;
    CSeq* pClipSeq = GetSeqClipboard().m_pSeq;
    // The map has an entry for each clipboard track even when all went to one track or to a bus;
    // the tests below pass over destinations where no new track appeared.
    for (int i = 0; i < trackMap.GetCount(); ++i) {
        int nClipTrack = 0;
        int nDest = 0;
        trackMap.GetEntryAt(i, nClipTrack, nDest);
        CTrack* pSource = pClipSeq ? pClipSeq->GetTrack(nClipTrack) : nullptr;
        CTrack* pNew = pSeq->GetTrack(nDest);
        if (pSource && pNew && nClipTrack != nDest && !existingBefore.Contains(nDest))
            pSource->CopyParamStatesTo(pNew);
    }
}
