#pragma once
// The staff view's layout state without windows: the shown tracks and their staff rows, the
// 32 measure slots with each row's voices and marks, built on the view's private heap by one
// layout pass and read by drawing, hit testing and the tools until the next pass. The view owns
// one and forwards its layout operations here, so the notation engine is built and tested
// without a window.
// A pass (LayoutMeasures) reads the measures in view plus a pre-scan window, distributes every
// event of a measure with AddEventToSlots (tick form), finishes each row with FinishSlotRow
// (unit form, printable values, voice order, shared rests, accidentals) and fits the measure's
// width, until a measure no longer starts inside the available width.
// Thread: user-interface thread only. Owns its heap and every record in the slots; reads the
// staff document's settings, which the views of the project share, and the song it was set up
// on, which must outlive the rows.
#include <functional>
#include <vector>

#include "notation/RhythmModel.h"
#include "notation/StaffHit.h"
#include "notation/StaffRows.h"
#include "notation/StaffToolRules.h"

class CEvent;
class CSeq;
class CStaffDoc;
class CTrack;
class CView;
struct IStaffMetrics;

// What the layout asks of the staff view window that owns it.
struct IStaffViewHost
{
    // The view start moved to nTick to show a time; bFar when it lies more than a beat of the
    // first shown measure away from the old start. The view moves its scroll bar and repaints.
    virtual void OnViewStartMoved(int nTick, bool bFar) = 0;
    // Puts the pointer at a client point; false where the platform cannot.
    virtual bool SetCursorPos(int x, int y) = 0;

protected:
    ~IStaffViewHost() = default;
};

// A beam group found at its first node, for the drawing pass.
struct CBeamGroup
{
    const CRhythmNode* pLast;          // the group's last node; the first itself without a beam
    int nCount;                        // nodes in the group
    bool bStemUp;
    int nBeamStep;                     // the beam line: 3 gaps beyond the extreme note, in steps
    // A triplet group starting at the node: its first and last nodes, whether it is not one
    // beam group (drawn with a bracket) and the number printed over it; null without one.
    const CRhythmNode* pTupletFirst;
    const CRhythmNode* pTupletLast;
    bool bTupletBracket;
    int nTupletNumber;
};

// How a note is coloured; the drawing maps the last two through the program's colour table.
enum class ENoteColor
{
    Black,
    Dragged,                           // grey 0x808080: the note a tool drags
    Sounding,                          // colour-table entry 15
    Selected,                          // colour-table entry 4
};

class CStaffLayout
{
public:
    explicit CStaffLayout(const CStaffDoc& settings);
    ~CStaffLayout();
    CStaffLayout(const CStaffLayout&) = delete;
    CStaffLayout& operator=(const CStaffLayout&) = delete;

    const CStaffDoc& GetSettings() const { return m_settings; }
    // The song the rows were set up on.
    CSeq* GetSeq() const { return m_pSeq; }
    CMeasureSlot& GetSlot(int nSlot) { return m_slots[nSlot]; }
    const CMeasureSlot& GetSlot(int nSlot) const { return m_slots[nSlot]; }
    // The row's clef code; 126 and 127 are percussion rows, placed through the track's map.
    void SetRowClef(int nRow, int nClef) { m_rows[nRow].nClef = static_cast<signed char>(nClef); }
    bool IsPercussionRow(int nRow) const { return m_rows[nRow].IsPercussion(); }
    // The key signature nKey as pTrack's row nRow is read in: none on percussion rows, moved
    // for a track whose key offset is no whole number of octaves.
    int KeyOfRow(CTrack* pTrack, int nRow, int nKey) const;
    CNotationHeap& GetHeap() { return m_heap; }

    // Staff rows. Rebuilds the shown-track entries and rows for the tracks of pSeq, in order,
    // choosing automatic clefs and giving percussion tracks their default maps. Tracks beyond
    // 24 rows are dropped from the set. FALSE when a track is missing from the song: the rows
    // are then empty.
    BOOL SetupStaffRows(CSeq* pSeq, std::vector<int>& tracks);
    int GetEntryCount() const { return m_nEntries; }
    const CStaffTrackEntry& GetEntry(int nEntry) const { return m_entries[nEntry]; }
    int GetRowCount() const { return m_nRows; }
    CStaffRow& GetRow(int nRow) { return m_rows[nRow]; }
    const CStaffRow& GetRow(int nRow) const { return m_rows[nRow]; }
    // The staff layout dialog's clef choice (an index of kClefChoices) for the entry's track:
    // its rows, its stored setup and its percussion map change at once, a grand staff
    // inserting or removing its second row so the later entries' rows move with it; the layout
    // is redone by the caller. A grand staff is refused when every row is in use.
    enum class EClefChange { Changed, Unchanged, TooManyRows, NoMemory };
    EClefChange ChangeEntryClef(int nEntry, int nChoice);
    // A grand staff entry's split key, stored in the track too; 0 counts as 1.
    void SetEntrySplit(int nEntry, int nKey);
    // The last row of the entry: its second for a grand staff.
    int GetLastRow(int nEntry) const { return m_entries[nEntry].nFirstRow + (m_entries[nEntry].nSplit ? 1 : 0); }

    // View state. The metrics are the screen's (the note fonts at the view's size); borrowed.
    void SetHost(IStaffViewHost* pHost) { m_pHost = pHost; }
    void SetMetrics(const IStaffMetrics* pMetrics) { m_pMetrics = pMetrics; }
    // While the staff frame closes every pass does nothing.
    void SetClosing(bool bClosing) { m_bClosing = bClosing; }
    void SetViewStartTime(int nTick) { m_nViewStart = nTick; }
    int GetViewStartTime() const { return m_nViewStart; }
    // Set by a pass from measure 1 and by printing for every system: clefs and full key
    // signatures open slot 1.
    void SetOpening(bool bOpening) { m_bOpening = bOpening; }
    bool IsOpening() const { return m_bOpening; }
    // Layout x and y of the client area's left and top edges.
    int GetScrollX() const { return m_nScrollX; }
    void SetScrollY(int nScrollY) { m_nScrollY = nScrollY; }
    int GetScrollY() const { return m_nScrollY; }
    void SetClientSize(int nWidth, int nHeight) { m_nClientWidth = nWidth; m_nClientHeight = nHeight; }
    int GetFirstMeasure() const { return m_nFirstMeasure; }
    // Slots after slot 0 that are shown, at most 30.
    int GetShownSlotCount() const { return m_nShownSlots; }
    int GetTotalHeight() const { return m_nTotalHeight; }
    // The tools' state the hit test and the colours read: the palette's insert kind (144 notes,
    // 2 lyric, 5 expression, 6 hairpin, 7 chord, 176 pedal), the snap step in ticks (0 none),
    // playback or scrubbing, printing, and the note a tool drags.
    void SetInsertKind(int nKind) { m_nInsertKind = nKind; }
    void SetSnapStep(int nTicks) { m_nSnapStep = nTicks; }
    void SetPlaying(bool bPlaying) { m_bPlaying = bPlaying; }
    void SetPrinting(bool bPrinting) { m_bPrinting = bPrinting; }
    void SetDraggedNote(CStream* pStream, int nIndex) { m_pDragStream = pStream; m_nDragIndex = nIndex; }
    bool IsPrinting() const { return m_bPrinting; }

    // Printing a system. Only the first nCount shown slots are kept (never more than were laid
    // out).
    void LimitShownSlots(int nCount);
    // Stretches slots 1..nCount so that the last one ends nWidth pixels right of the scroll
    // origin: every measure's scale is multiplied by one ratio and each later measure moves by
    // the growth of those before it. Openings, signatures and lead-ins keep their widths.
    void JustifySystem(int nCount, int nWidth);

    // The layout pass. Resets the slots of measures nW to nW + 31 for one track (its rows only)
    // or all (-1): meter, key per row, lead-in and scale, one fresh voice per row.
    void ResetMeasureSlots(int nTrack, int nW);
    // Lays out one track or all (-1) from measure nFirstMeasure across nWidth pixels with the
    // screen's metrics, or pPrinter's when given. Returns nTrack (-1 for all); -2 when nothing
    // was laid out: the frame closes, or memory ran out (the message was shown and the model
    // freed, so the caller keeps its previous display).
    int LayoutMeasures(int nTrack, int nFirstMeasure, int nWidth, const IStaffMetrics* pPrinter);
    // Without pbGrew the spaces above and below each row are reset to their defaults; with it
    // they grow to hold the chords, grids, lyrics, expressions and pedal marks laid out, and
    // *pbGrew tells whether one did. Then the rows' y and the total height follow.
    void ComputeRowHeights(bool* pbGrew);
    // Places slot nSlot after the one before it: signatures, note and text spacing, and in slot
    // 1 the scroll origin. Whether the measure starts inside nWidth; *pbChanged when its scale
    // or lead-in changed.
    bool FitMeasure(int nSlot, int nFirstMeasure, int nWidth, bool* pbChanged, const IStaffMetrics& metrics);
    // Marks which accidentals are drawn: a sign once per step, voice and measure, and again
    // where the key's own alteration comes back.
    void MarkAccidentals(int nRow, int nSlot);
    // The beam group starting at pNode of pVoice: false when it has no beam (one node), with
    // the stem direction and any triplet group starting there still filled in.
    bool BeamGroup(int nSlot, int nRow, const CNotationVoice* pVoice, const CRhythmNode* pNode,
                   CBeamGroup& group) const;
    // The single-voice rule: stems up when the notes reach further below the middle line than
    // above it.
    bool StemsUpByPitch(int nRow, int nLowStep, int nHighStep) const;

    // Geometry shared with the drawing. The y of a step on the row, layout pixels.
    int StepToY(int nRow, int nStep) const;
    // The head rectangle of a note drawn at x with a node of nLength units; returns the head's
    // displacement to the right (negative: left) for the second marks of a chord.
    int NoteHeadRect(int x, const CNotationNote& note, int nLength, int nRow, bool bStemUp, RECT& rect) const;

    // Hit testing, in client pixels. Fills info and returns what lies under (x, y); see
    // StaffHitCode. bSeek looks for existing notes and marks, bFine lets the pointer's offset
    // from a step choose a sharp or flat (always on percussion rows), bSnap rounds an empty
    // position to the snap step.
    StaffHitCode HitTest(int nStartMeasure, int x, int y, StaffHitInfo& info, bool bSeek, bool bFine, bool bSnap);
    // The layout x of a tick, or kNotShown. With bMakeVisible a time not shown becomes the view
    // start, the measures are laid out again and the lookup retried once.
    static constexpr int kNotShown = static_cast<int>(0x80000000u);
    int TimeToX(int nTick, bool bMakeVisible, int* pnMeasure, int* pnOffset);
    // As TimeToX, but a time not shown gives one pixel left of the scroll origin before the view
    // start and the right client edge after it.
    int TimeToXClamped(int nTick);
    // The time of the position hit at client x (at any y).
    int XToTime(int x, bool bSnap);
    ENoteColor GetNoteColor(CStream* pStream, int nIndex, int nNow) const;
    // Finds, from info's measure on, the piece of info's note whose x lies beyond info's x, and
    // moves info to it; false at the end or when the piece found is not tied onward.
    bool FindNoteInLayout(StaffHitInfo& info);
    // The head y of the next piece right of x of a note tied onward, from slot nSlot on, and
    // its node's x into *pnX when given; -1 when there is none.
    int GetNoteY(int nRow, int nSlot, const CNotationNote& note, int x, int* pnX = nullptr) const;
    // For a split track, whether the key belongs to the other of its two staves than nRow.
    bool IsOnOtherStaff(int nEntry, int nRow, int nKey) const;
    // Replaces an event as one undo step; a selected old event leaves the new one selected.
    // FALSE, the song unchanged, on failure.
    BOOL ReplaceEvent(CStream* pOldStream, int nOldIndex, CStream* pNewStream, const CEvent& newEvent,
                      CView* pSender);

    // What the tools read of the shown tracks. The row and vertical class (StaffToolRules.h) of
    // an event of entry nEntry: a note's row and key (a percussion row: its display pitch), a
    // lyric, expression, hairpin or chord on the first row, a sustain pedal (while pedal marks
    // show) on the last; class kClassNoneBelow for events no tool picks.
    struct CEventPlace
    {
        int nRow;
        int nClass;
    };
    CEventPlace PlaceOfEvent(int nEntry, const CEvent& event) const;
    // Row nRow's edges, gap and text sizes in layout pixels.
    CStaffBandMetrics BandMetrics(int nRow) const;
    // The layout y of the top (bTop) or bottom of what a class shows on the entry's rows.
    int ClassEdge(int nEntry, int nClass, bool bTop) const;
    // Every event of every stream of every shown track, in song time.
    void ForEachShownEvent(const std::function<void(int nEntry, CStream* pStream, int nIndex, const CEvent& event)>& visit) const;

    // Runs one model pass. When the heap runs out the pass ends there, the whole model is
    // freed and IDS_STAFF_OUT_OF_MEMORY is returned; 0 otherwise.
    UINT BuildModel(const std::function<void()>& pass);

    // A voice of one rest filling a measure of the meter: units with division 32, or ticks.
    CNotationVoice* NewVoice(int nNumerator, int nUnitsPerBeat, bool bTickForm);
    // Frees the row's voices and marks in the slot and puts one fresh voice in place.
    void ResetSlotRow(int nSlot, int nRow, bool bTickForm);
    void FreeAllSlots();

    // Puts one event into the slots: a note, cut at bar lines into tied pieces, into the
    // voices of the row; anything else as a mark. nMeasureStart is the slot's first tick in
    // the time base of the event's own time. An event past slot 31 is dropped.
    void AddEventToSlots(const CEvent& event, CTrack* pTrack, CStream* pStream, int nEventIndex, int nRow, int nSlot,
                         int nMeasureStart);
    void AddMark(int nRow, int nSlot, int nPosition, CStream* pStream, int nEventIndex);

    // Tick-form placement: into the first voice of the row that accepts the note, else a new
    // voice. pNote comes from the heap and belongs to the model afterwards.
    void AddNoteToSlot(int nRow, int nSlot, int nPosition, int nLength, CNotationNote* pNote);
    // Whether the voice took the note, with the tolerance of half a step and, when the
    // settings ask for it, trimming of a held note.
    bool PlaceNoteInVoice(CNotationVoice* pVoice, int nPosition, int nLength, CNotationNote* pNote);

    // Unit-form placement, exact. nPosition counts 1/96 of a whole note, a grid both plain and
    // triplet units fall on. pNode keeps its notes until a voice takes them.
    void AddNodeToSlot(int nRow, int nSlot, int nPosition, CRhythmNode* pNode);
    bool PlaceNodeInVoice(CNotationVoice* pVoice, int nPosition, CRhythmNode* pNode);

    // Once all events of the measure are in: quantisation and triplets, compaction, filling,
    // printable values, voice order, rest sharing and accidentals, in that order.
    void FinishSlotRow(int nRow, int nSlot);
    void CompactVoices(int nRow, int nSlot);
    void FillRestsToBeat(int nRow, int nSlot);
    void SplitPrintableValues(int nRow, int nSlot, bool bNotes);
    void OrderVoices(int nRow, int nSlot);
    void ShareRests(int nRow, int nSlot);

private:
    void FreeVoice(CNotationVoice* pVoice);
    void FreeNode(CRhythmNode* pNode);
    void FreeNotes(CNotationNote* pNote);
    void FreeRowRecords(int nSlot, int nRow);
    void FreeDetachedVoices();
    CNotationNote* CopyNote(const CNotationNote& note);
    CRhythmNode* NewNode(int nLength, int nDivision);
    void SpellNote(CNotationNote& note, const CEvent& event, CTrack* pTrack, int nRow, int nSlot);
    int EventChannel(const CNotationNote& note) const;
    void QuantizeVoice(CNotationVoice* pVoice, const CMeasureSlot& slot);
    void SplitVoice(CNotationVoice* pVoice, const CMeasureSlot& slot, bool bNotes);
    void OrderVoicePair(CNotationVoice* pEarlier, CNotationVoice* pLater);

    // The pass (StaffLayoutPass.cpp).
    void RunPass(int nTrack, int nFirstMeasure, int nWidth, const IStaffMetrics& metrics, bool& bChanged);
    void ReadMeasure(int nEntry, int nMeasure, int nSlot, int nCutOff);
    void ReadEvent(int nEntry, CTrack* pTrack, CStream* pStream, int nIndex, CEvent& event, int nSlot, int nCutOff,
                   int nClipEnd);
    void ClearPending(int nRow);
    int SlotMeasureStart(int nSlot) const;
    bool IsShownTrack(int nEntry, int nTrack) const { return nTrack < 0 || m_entries[nEntry].nTrack == nTrack; }
    // Fitting (StaffFit.cpp).
    void SetDefaultSpacing(CMeasureSlot& slot) const;
    void FitKeySignatures(int nSlot, bool bOpening);
    void FitNotes(CMeasureSlot& slot, const IStaffMetrics& metrics);
    void FitTexts(int nRow, CMeasureSlot& slot, int nWidth, const IStaffMetrics& metrics);
    // Hit testing (StaffHitTest.cpp).
    int SlotMeasureEnd(int nSlot) const;
    int FindHitRow(int yLayout, int& nEntry) const;
    // The shown slot under a layout x, the tick offset there and back, and snapping.
    int HitSlot(int xLayout) const;
    int OffsetAt(int nSlot, int xLayout) const;
    int OffsetToX(int nSlot, int nOffset) const;
    int SnapOffset(int nSlot, int nOffset) const;
    StaffHitCode HitMarks(int nSlot, int nRow, int xLayout, int nBands, StaffHitInfo& info, bool bSeek) const;
    StaffHitCode HitNotes(int nSlot, int nEntry, int nRow, int xLayout, int yLayout, int nBands, StaffHitInfo& info,
                          bool bSeek) const;
    int FinePitch(int nRow, int nStep, int nKey, int nRowKey, int x, int yLayout, CTrack* pTrack, bool& bUnusable,
                  CNotationNote& note);
    int LookupTimeX(int nTick, int* pnMeasure, int* pnOffset) const;
    // The piece of (pStream, nIndex) on the row whose node lies right of layout x xAfter, from
    // slot nSlot on: into pInfo and its head y into pnY when given.
    bool FindPiece(int nSlot, int nRow, CStream* pStream, int nIndex, int xAfter, StaffHitInfo* pInfo, int* pnY) const;

    const CStaffDoc& m_settings;
    CNotationHeap m_heap;
    CMeasureSlot m_slots[kMeasureSlots] = {};
    CNotationVoice* m_pDetachedVoices = nullptr;   // compaction's old voices while their notes move

    CSeq* m_pSeq = nullptr;
    CStaffTrackEntry m_entries[kStaffRows] = {};
    int m_nEntries = 0;
    CStaffRow m_rows[kStaffRows] = {};
    int m_nRows = 0;
    IStaffViewHost* m_pHost = nullptr;
    const IStaffMetrics* m_pMetrics = nullptr;
    bool m_bClosing = false;
    bool m_bOpening = false;
    int m_nViewStart = 0;
    int m_nFirstMeasure = 1;
    int m_nShownSlots = 0;
    int m_nLastSlot = 0;              // the last slot the pass reached
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    int m_nTotalHeight = 0;
    int m_nGap = 0;                   // g and w of the last pass
    int m_nHeadWidth = 0;
    int m_nInsertKind = CEvent::Note;
    int m_nSnapStep = 0;
    bool m_bPlaying = false;
    bool m_bPrinting = false;
    CStream* m_pDragStream = nullptr;
    int m_nDragIndex = -1;
    // Percussion stepping: the step and bound-key index of the last hit, and the y the pointer
    // counts its offset from (the step's own y, or where it was when it could not be moved).
    int m_nPercStep = -1;
    int m_nPercIndex = 0;
    int m_nPercAnchorY = 0;
};

// The layout holds measures shorter than 128 thirty-second notes: true when a meter of the song
// reaches that (16 quarter notes or more), which no staff view can show.
bool HasMeterTooLongForStaff(const CSeq& seq);
