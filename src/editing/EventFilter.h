#pragma once
// The event filter: three process-wide records that decide whether an event matches a set of
// criteria. Record 0 selects (selecting by criteria, and every selection test while the
// selection's filter is active), record 1 is what search and replace looks for, record 2 holds
// the replace targets (its kind flags are copied from record 1). A record says which event
// kinds take part and, per kind, the ranges of key, velocity, duration, controller, patch,
// bank, pressure, wheel, RPN and NRPN values, plus channel, beat and tick.
// Thread: user-interface thread only; the records are shared by every document.
// Ownership: the records live in one block made on first use and freed by FreeEvtFilters.
#include "platform/base/Types.h"

class CEvent;
class CSeq;

// Kind flags, the record's first 18 integers (non-zero: the kind takes part).
enum EEvtFilterKind : int
{
    kFiltNote = 0,
    kFiltKeyAft = 1,
    kFiltControl = 2,
    kFiltPatch = 3,
    kFiltChanAft = 4,
    kFiltWheel = 5,
    kFiltSysxBank = 6,
    kFiltSysxData = 7,
    kFiltText = 8,
    kFiltLyric = 9,
    kFiltAudio = 10,
    kFiltMci = 11,
    kFiltExpression = 12,
    kFiltChord = 13,
    kFiltHairpin = 14,
    kFiltShape = 15,
    kFiltRpn = 16,
    kFiltNrpn = 17,
    kFiltKindCount = 18,
};

// Criteria, in the raw units the record holds.
enum EEvtFilterCriterion : int
{
    kCritNoteKey = 0,        // key 0-127; a minimum with bit 7 set is a pitch class (low 7 bits)
    kCritNoteVelocity = 1,   // 0-127; also an audio event's velocity
    kCritNoteDuration = 2,   // ticks, 32 bits
    kCritAftKey = 3,         // as kCritNoteKey
    kCritAftPressure = 4,
    kCritControlNum = 5,
    kCritControlValue = 6,
    kCritPatch = 7,
    kCritChanPressure = 8,
    kCritWheel = 9,          // 14 bits, 8192 the centre
    kCritChannel = 10,       // 0-15
    kCritBeat = 11,          // 1-based beat within the measure
    kCritTick = 12,          // tick within the beat, 960 per quarter
    kCritBank = 13,          // bank + 1; 0 no bank
    kCritRpnNum = 14,
    kCritRpnValue = 15,
    kCritNrpnNum = 16,
    kCritNrpnValue = 17,
    kCritCount = 18,
};

// One record: 72 signed 32-bit integers. The key criteria of the replace record may carry a
// note spelling in bits 8-15 of their minimum and maximum.
struct SEvtFilter
{
    struct SCriterion
    {
        int nMin;
        int nMax;
        int nExclude;
    };

    int nKinds[kFiltKindCount];
    SCriterion criteria[kCritCount];
};
static_assert(sizeof(SEvtFilter) == 72 * sizeof(int));

// Record indices.
constexpr int kFilterSelect = 0;
constexpr int kFilterSearch = 1;
constexpr int kFilterReplace = 2;

// The reset maximum of the duration criterion.
constexpr int kFilterDurationMax = 2147483647;

// Record nIndex (0..2); null for another index or when the block cannot be made. The first
// call makes the block and resets every record with every kind on.
SEvtFilter* GetEvtFilter(int nIndex);
// Resets record nIndex, or all three for -1; nKinds goes into every kind flag, -1 leaves the
// flags alone. A block made by this call has all three records reset. 0, nothing changed, for
// another index; 0 after the out-of-memory message when the block cannot be made.
BOOL ResetEvtFilter(int nIndex, int nKinds);
// Every criterion to its reset range with exclude off; beat and tick get theirs only while a
// song is active (without one they stay 0-127).
void ResetEvtFilterRecord(SEvtFilter& record, int nKinds);
// The largest meter numerator of pSeq, the beat criterion's reset maximum; at least 1, and 1
// without a song.
int EvtFilterBeatMaximum(CSeq* pSeq);
// Frees the block; the next use makes it anew. The program calls it at exit.
void FreeEvtFilters();
// Registers the filter's message texts; the program and the tests call it once.
void RegisterEventFilterResources();

// Whether the event passes record nIndex; every event passes an index outside 0..2. nSongTick
// is the event's song time in ticks, which places it on a beat of the active song's meter.
// Without an active song (LookUpActiveSong) beat and tick pass.
BOOL EvtFilterMatch(int nIndex, const CEvent& event, int nSongTick);
// As above at the event's own time.
BOOL EvtFilterMatch(int nIndex, const CEvent& event);
// Whether nValue lies between criterion c's minimum and maximum (either order, compared as
// unsigned 32-bit numbers); the opposite when its exclude flag is set.
BOOL EvtFilterCriterionMatch(int nValue, const SEvtFilter& record, int c);

// The script language's filter commands. Each changes nothing for a record index outside 0..2.
// ResetFilter: ResetEvtFilter(nIndex, bKinds ? 1 : 0).
void ResetFilter(int nIndex, int bKinds);
// Sets one kind flag, by kind code: 0x90 note, 0xA0 key aftertouch, 0xB0 controller, 0xC0
// patch, 0xD0 channel aftertouch, 0xE0 wheel, 0 system-exclusive bank, 1 text, 2 lyric, 3
// audio, 4 MCI command, 5 expression, 6 hairpin, 7 chord, 8 system-exclusive data, 9 RPN, 10
// NRPN, 11 shape; another code changes nothing. Then applies the select record to the active
// document's selection.
void SetFilterKind(int nIndex, int nKindCode, int bOn);
// Criterion c (0..17) gets exclude = !bInclude and the low 16 bits of nMin and nMax; then as
// SetFilterKind.
void SetFilterRange(int nIndex, int c, int bInclude, int nMin, int nMax);
