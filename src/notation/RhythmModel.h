#pragma once
// The records of the staff view's rhythm model: for every laid-out measure (a slot) and staff
// row, voices that are gapless chains of rhythm nodes (chords and rests) exactly filling the
// measure, and the row's marks (every shown event that is not a note). The layout pass builds
// them in tick form, then turns them into units of a whole note (plain 1/32, triplet 1/48)
// split into printable values, which the drawing reads.
// Every record comes from the view's CNotationHeap; nothing is reference counted.
// Thread: user-interface thread only.
#include <cstddef>
#include <memory_resource>

#include "platform/base/Types.h"

class CStream;

constexpr int kStaffRows = 24;
constexpr int kMeasureSlots = 32;     // slot 0: before the first shown measure
constexpr int kTicksPerUnit = 120;    // a plain unit is 1/32 of a whole note
constexpr int kPlainDivision = 32;
constexpr int kTripletDivision = 48;
constexpr int kFineDivision = 96;     // fine units, on which plain (3 each) and triplet (2 each) units meet

// One note of a chord.
struct CNotationNote
{
    // Position flags.
    static constexpr BYTE kDisplaceMask = 0x07;    // 1 and 2: the two notes of a second
    static constexpr BYTE kTiedNext = 0x08;
    static constexpr BYTE kTiedFrom = 0x10;
    // Head flags: on percussion rows bits 0-2 the head shape, 3-5 the articulation, 6 the circle.
    static constexpr BYTE kHeadGhost = 0x80;        // drawn in parentheses

    CNotationNote* pNext;      // next note of the chord, ascending diatonic step
    signed char nStep;         // diatonic staff position, middle C = 35
    BYTE nSpelling;            // accidental character; bit 7 set when no sign is drawn
    CStream* pStream;
    int nEventIndex;
    BYTE nHeadFlags;
    BYTE nPosFlags;
};

// A chord or, without notes, a rest. In tick form nLength counts ticks and nDivision is 0; in
// unit form nLength counts units of the division (32 plain, 48 triplet) and never exceeds 127.
struct CRhythmNode
{
    CRhythmNode* pNext;
    int nLength;
    BYTE nDivision;
    CNotationNote* pNotes;
    CRhythmNode* pSharedRest;   // rest sharing: the other voice's node this rest is drawn as
    BYTE nOverlap;              // a rest: how many other voices have material over it
    BYTE nVoiceRank;            // such a rest: the rank that places it vertically

    bool IsRest() const { return pNotes == nullptr; }
    // Unit form: the length in fine units.
    int GetFineLength() const { return nLength * (nDivision == kTripletDivision ? 2 : 3); }
};

struct CNotationVoice
{
    CNotationVoice* pNext;
    CRhythmNode* pFirst;
    int nChannel;               // 0-15 when voices are separated by channel
};

struct CStaffMark
{
    CStaffMark* pNext;
    CStream* pStream;
    int nEventIndex;
    int nPosition;              // ticks from the start of the measure
};

struct CMeasureSlot
{
    // Measure flags.
    static constexpr BYTE kTimeSigDrawn = 0x01;
    static constexpr BYTE kCompound = 0x02;         // numerator divisible by 3
    static constexpr BYTE kKeySigCountMask = 0x1C;  // largest key signature drawn at its start

    CNotationVoice* pVoices[kStaffRows];
    CStaffMark* pMarks[kStaffRows];
    int x;                      // layout x of position 0
    int nLeadIn;
    int nScale;                 // pixels per whole note
    BYTE nNumerator;
    BYTE nUnitsPerBeat;         // 32 >> the denominator's power
    BYTE nFlags;
    struct
    {
        signed char nKey;       // -7..7, transposition applied
        BYTE nKeySigDraw;       // bits 0-2 accidentals drawn, bit 3 naturals cancelling flats
    } rows[kStaffRows];

    int GetUnits() const { return nNumerator * nUnitsPerBeat; }
    int GetTicks() const { return GetUnits() * kTicksPerUnit; }
    bool IsCompound() const { return (nFlags & kCompound) != 0; }
};

// What the rhythm model raises when its heap cannot give a record: the layout pass catches it,
// frees the model and reports the string id.
struct CNotationOutOfMemory
{
    UINT nStringId;
};

// The view's private heap for the model's records: allocated zero-filled, freed one by one,
// and all released with each layout. Not serialised: only the user-interface thread uses it.
class CNotationHeap
{
public:
    CNotationHeap() = default;
    CNotationHeap(const CNotationHeap&) = delete;
    CNotationHeap& operator=(const CNotationHeap&) = delete;

    // A zero-filled record; raises CNotationOutOfMemory when memory fails.
    template <class T>
    T* New()
    {
        return new (Allocate(sizeof(T), alignof(T))) T{};
    }
    template <class T>
    void Delete(T* p)
    {
        if (p)
            Deallocate(p, sizeof(T), alignof(T));
    }
    // Gives every block back at once; records still held become invalid.
    void Release();
    // Records allocated and not yet deleted since the last Release.
    int GetLiveCount() const { return m_nLive; }
    // Test seam: the allocation after nAllocations more succeed fails; -1 never fails.
    void FailAfter(int nAllocations) { m_nFailAfter = nAllocations; }

private:
    void* Allocate(size_t nSize, size_t nAlign);
    void Deallocate(void* p, size_t nSize, size_t nAlign);

    std::pmr::unsynchronized_pool_resource m_pool;
    int m_nLive = 0;
    int m_nFailAfter = -1;
};

// Moves every note of pFrom into pInto, keeping pInto's ascending diatonic order: a moved note
// goes before the first note whose step is not smaller. pFrom is left without notes.
void MergeNoteLists(CRhythmNode* pFrom, CRhythmNode* pInto);

// The longest value, at most nLength, that a note (bNote) or rest of the walk can be written as
// at nPosition without a tie: dotted where the metre allows, never across the middle of a
// 4/4-like measure or a compound beat it does not fill. Units of the node's division; nGroup
// is the meter's numerator (3 in a triplet group), nBeat the units of its beat.
int PrintableLength(int nPosition, int nLength, int nGroup, bool bCompound, int nBeat, bool bNote);
