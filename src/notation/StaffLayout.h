#pragma once
// The staff view's layout state without windows: the 32 measure slots with each row's voices
// and marks, built on the view's private heap by one layout pass and read by drawing, hit
// testing and the tools until the next pass. The view owns one and forwards its model
// operations here, so the notation engine is built and tested without a window.
// A pass distributes every event of a measure with AddEventToSlots (tick form), then finishes
// each row with FinishSlotRow (unit form, printable values, voice order, shared rests).
// Thread: user-interface thread only. Owns its heap and every record in the slots; reads the
// staff document's settings, which the views of the project share.
#include <functional>

#include "notation/RhythmModel.h"

class CEvent;
class CStaffDoc;
class CTrack;

class CStaffLayout
{
public:
    explicit CStaffLayout(const CStaffDoc& settings);
    ~CStaffLayout();
    CStaffLayout(const CStaffLayout&) = delete;
    CStaffLayout& operator=(const CStaffLayout&) = delete;

    CMeasureSlot& GetSlot(int nSlot) { return m_slots[nSlot]; }
    const CMeasureSlot& GetSlot(int nSlot) const { return m_slots[nSlot]; }
    // The row's clef code; 126 and 127 are percussion rows, placed through the track's map.
    void SetRowClef(int nRow, int nClef) { m_rowClefs[nRow] = nClef; }
    bool IsPercussionRow(int nRow) const { return m_rowClefs[nRow] == 126 || m_rowClefs[nRow] == 127; }
    CNotationHeap& GetHeap() { return m_heap; }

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
    // printable values, voice order and rest sharing, in that order.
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

    const CStaffDoc& m_settings;
    CNotationHeap m_heap;
    CMeasureSlot m_slots[kMeasureSlots] = {};
    int m_rowClefs[kStaffRows] = {};
    CNotationVoice* m_pDetachedVoices = nullptr;   // compaction's old voices while their notes move
};
