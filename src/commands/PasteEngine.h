#pragma once
// The paste engine: puts the song clipboard's contents into a song, once or repeatedly, at a
// start time and from a destination track on. Every item keeps its offset from the start of
// the copied range; repetition i begins at start + interval x i (64-bit uticks). Clips become
// new clips (linked to the clipboard's, or independent copies) or their events join the
// clips already there; tempo, meter/key changes and markers are pasted into the song's maps,
// replacing, blending with or sliding what is there. The paste command and drag-and-drop run
// it as a part of their undo step, after the slide or wipe that makes room.
// Thread: user-interface thread.
#include <memory>
#include <utility>
#include <vector>

#include "editing/Command.h"
#include "foundation/Dict.h"
#include "foundation/Set.h"
#include "foundation/XTime.h"

class CEvent;
class CEvtSel;
class CSeq;
class CStream;
class CTrack;
class CTrkEvtSelection;

// What happens to the material already in the song where the paste lands.
enum class EPasteExisting { kBlend = 0, kReplace = 1, kSlide = 2 };
// Whether clipboard clips become new clips or their events join the clips already there.
enum class EPasteMethod { kNewClips = 0, kExistingClips = 1 };

struct CPasteOptions
{
    CXTime start;                  // where the first repetition begins
    int nDestTrack = 0;            // the destination of the first clipboard track
    bool bBusDestination = false;  // automation goes to a bus instead of tracks
    int nBusIndex = 0;             // into the main buses followed by the aux buses
    EPasteExisting existing = EPasteExisting::kBlend;
    bool bAutoCrossfade = false;   // new audio clips crossfade with the clips they overlap
    bool bToOneTrack = false;      // every clipboard track goes to the destination track
    int nRepetitions = 1;
    bool bAlignToMeasures = false;
    CXTime interval;               // between the starts of successive repetitions
    EPasteMethod method = EPasteMethod::kNewClips;
    bool bEvents = true;
    bool bClipAutomation = true;
    bool bTrackAutomation = true;  // envelopes of track and bus parameters
    bool bTempos = true;
    bool bMeters = true;
    bool bMarkers = true;
    bool bChromatic = true;        // the transposition counts semitones, else scale steps
    int nTranspose = 0;
    const CDict<int, int>* pTrackMap = nullptr;   // borrowed: clipboard track to song track
    bool bLinkRepetitions = false; // the repetitions share their events with each other
    bool bLinkToSource = false;    // the first repetition shares the copied clip's events
    bool bEventLevel = false;      // events join existing clips (a drag of events)
    // The new clips keep the links the clipboard's clips have (a drop's copies linked to
    // their sources) instead of forming a linked group of repetitions.
    bool bKeepClipLinks = false;
};

// An envelope's parameter: its id and index (-1 for any index where one is looked for).
struct CEnvelopeParam
{
    GUID param{};
    int nIndex = 0;
    bool operator==(const CEnvelopeParam&) const = default;
};
// The kinds of track an envelope can move between.
enum class EEnvelopeTrackKind { kBus = 0, kAudio = 1, kMidi = 2 };
// The parameter an envelope of a track of one kind automates on a track of another: volume and
// pan become controllers 7 and 10 on MIDI tracks and back, the in/out switches each other's;
// one without an equivalent (or between tracks of one kind) stays as it is.
CEnvelopeParam TranslateEnvelopeParam(EEnvelopeTrackKind source, EEnvelopeTrackKind dest, const CEnvelopeParam& param);

// The key of a note-on transposed by nAmount semitones (chromatic) or steps of the key
// signature nKeySignature (diatonic), folded into 0..127 by pitch class.
int TransposeKey(int nKey, int nEnharmonic, int nAmount, bool bChromatic, int nKeySignature);

// The clipboard sequence's tracks in number order.
std::vector<CTrack*> GetClipboardTracks(CSeq* pClipSeq);

// How many measures of the clipboard one repetition interval of nIntervalTicks spans: a part
// of a measure counts whole, and never less than one.
int PasteMeasureCount(CSeq* pClipSeq, int nIntervalTicks);

class CCmdPasteImp : public CCommand
{
public:
    static constexpr UINT kCommandId = 57637;
    // Ordinary tracks are numbered 0..kLastTrack; the bus track follows them.
    static constexpr int kLastTrack = 2046;
    static constexpr int kBusTrack = 2047;

    CCmdPasteImp(CSeq* pDestSeq, const CPasteOptions& options);

    UINT GetCommandId() override { return kCommandId; }
    // Keeps for undo what the paste will change; fails, nothing changed, when a clipboard
    // track would land outside the ordinary tracks. Succeeds doing nothing when the clipboard
    // holds nothing to paste.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;

    // The song track a clipboard track goes to; -1 when it would leave the ordinary tracks.
    int MapTrack(int nClipTrack) const { return MapTrackFrom(nClipTrack, m_nHighestTrack); }
    CCmdPasteImp(const CCmdPasteImp&) = delete;
    CCmdPasteImp& operator=(const CCmdPasteImp&) = delete;
    ~CCmdPasteImp() override;

    // Executes over pSelection, which afterwards holds what was pasted (new clips with their
    // envelopes, events that joined clips already there) in place of what it held; on
    // failure, or when nothing was pasted, it is left as it was.
    BOOL RunSelecting(CSelection* pSelection);

private:
    int MapTrackFrom(int nClipTrack, int nHighest) const;
    // DoIt's work; DoIt then keeps what the watchers followed.
    BOOL PasteAll(CSelection* pWorking);
    // The working song's track nNumber, created (with pClipTrack's properties) when the song
    // has none; null when memory fails.
    CTrack* DestinationTrack(int nNumber, CTrack* pClipTrack);
    // The uticks repetition i of an item at nItemUTicks lands at; false past the largest time.
    bool Placement(int nRepetition, LONGLONG nItemUTicks, LONGLONG* pUTicks) const;
    CXTime UTicksTime(LONGLONG nUTicks) const;
    // A created stream for the undo data (unless it lives in a created track, which carries
    // it) and the crossfades.
    void RecordCreated(CStream* pStream);
    // The clips of one clipboard track, into pMergeStream when given.
    BOOL PasteTrack(CTrack* pClipTrack, CStream* pMergeStream);
    BOOL PasteNewClips(CStream* pClip, CTrack* pDest);
    BOOL PasteIntoExistingClips(CTrack* pClipTrack, CStream* pClip, CTrack* pDest);
    // Whether a clipboard clip joins the clips already on the destination track: at event
    // level always; else for a blending paste into existing clips, unless the clip is one a
    // drag copied whole (a dropped clip stays a clip).
    bool JoinsExistingClips(CStream* pClip) const;
    // The events [nFrom, end) of pTarget, just pasted, followed through its re-sorts.
    void TrackPastedEvents(CStream* pTarget, int nFrom);
    // The followed events as indices, once the paste's streams stop changing.
    void KeepPastedEventIndices();
    // Copies the events of pFrom inside its clip window to pTarget at repetition i.
    BOOL CopyEventsTo(CStream* pFrom, CStream* pTarget, int nRepetition);
    void TransposeStream(CStream* pStream);
    // Merges the nodes of a clipboard envelope of a track or bus into the destination's
    // envelope of the same (or the equivalent) parameter at repetition i, made bound to the
    // target when there is none.
    BOOL PasteEnvelope(CTrack* pDest, CTrack* pClipTrack, CStream* pClipEnvelope, int nRepetition);
    // A note-on transposed in the key signature in force at nTick.
    void TransposeEvent(CEvent& event, int nTick);
    BOOL PasteTempos(CSeq* pSeq);
    BOOL PasteMeters(CSeq* pSeq);
    BOOL PasteMarkers(CSeq* pSeq);
    void SwitchClockToAudio(CSeq* pSeq);

    CSeq* m_pDestSeq;
    CPasteOptions m_options;
    int m_nHighestTrack = -1;        // the highest ordinary track number, raised by creations
    LONGLONG m_nOffsetUTicks = 0;    // the paste start less the clipboard's start
    LONGLONG m_nIntervalUTicks = 0;
    bool m_bPasteNothing = false;
    bool m_bPastedAudio = false;
    CSeq* m_pWorkingSeq = nullptr;
    bool m_bSelectPasted = false;
    // The new clips to select once the swap has put them into the song: the working
    // selection DoIt gets is gone by then.
    std::vector<CStream*> m_pastedClips;
    // The events pasted into streams already there: watchers while the paste runs, then their
    // indices (the swap exchanges contents, so the song's own stream holds them afterwards).
    std::vector<std::unique_ptr<CEvtSel>> m_pastedEventWatchers;
    std::vector<std::pair<CStream*, std::vector<int>>> m_pastedEvents;
    CSet<int> m_createdTracks;
    CDict<CStream*, CStream*> m_created;   // keys: every stream this run created
};
