/*
 * Tests events against three shared filter records and lets scripts change those records.
 * EvtFilterMatch fetches a record, making the block on first use, and sends channel events through
 * channel, beat and tick, then the tests of their kind; other events are judged by their kind flag
 * alone. Both the reset ranges and the beat test take their meter from the active song, not from
 * the event's own. The script setters write into a record and then filter the active selection
 * again.
 */
#include "editing/EventFilter.h"

#include <algorithm>
#include <memory>
#include <new>

#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "uikit/ActiveSong.h"

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 17146;
constexpr int kRecordCount = 3;

// Null until first use and again after FreeEvtFilters, which leaves pointers obtained from
// GetEvtFilter dangling.
std::unique_ptr<SEvtFilter[]> g_pRecords;
// Makes the block with every record reset; FALSE after the message when memory fails.
BOOL EnsureRecords()
{
    if (g_pRecords)
        return TRUE;
    g_pRecords.reset(new (std::nothrow) SEvtFilter[kRecordCount]);
    if (!g_pRecords) {
        AfxMessageBox(IDS_OUT_OF_MEMORY);
        return FALSE;
    }
    // The array's integers start out indeterminate, so every record must be reset before anything
    // reads it. The 1 turns every kind on.
    for (int i = 0; i < kRecordCount; ++i)
        ResetEvtFilterRecord(g_pRecords[i], 1);
    return TRUE;
}

// The key tests: a minimum with bit 7 set asks for a pitch class, whatever exclude says.
BOOL KeyMatch(int nKey, const SEvtFilter& record, int c)
{
    const int nMin = record.criteria[c].nMin;
    // A minimum of 0x84 asks for pitch class 4: key 64 passes, as 64 % 12 is 4, and key 65 does
    // not. The maximum is not looked at here.
    if (nMin & 0x80)
        return nKey % 12 == (nMin & 0x7F);
    return EvtFilterCriterionMatch(nKey, record, c);
}

// A bank of 0xFFFF (none) tests as 0, every other bank as itself plus one.
int BankPlusOne(const CEvent& event)
{
    // Bank 0 tests as 1 and bank 16383 as 16384, the reset maximum, which keeps 0 free for a patch
    // without a bank.
    const int nBank = event.GetBank();
    return nBank == 0xFFFF ? 0 : nBank + 1;
}

// Channel and song position are tested before the kind, so they bind every channel event,
// including kinds without a case below.
BOOL ChannelEventMatch(const SEvtFilter& record, const CEvent& event, int nSongTick)
{
    if (!EvtFilterCriterionMatch(event.GetChannel(), record, kCritChannel))
        return FALSE;
    if (CSeq* pSeq = LookUpActiveSong(); pSeq && pSeq->GetMeterMap()) {
        int nMeasure = 0;
        int nBeat = 0;
        int nTick = 0;
        // In 4/4 with 960 ticks per quarter, tick 2400 is beat 3, tick 480. The measure is worked
        // out too but not tested.
        pSeq->GetMeterMap()->TicksToMbt(nSongTick, nMeasure, nBeat, nTick);
        if (!EvtFilterCriterionMatch(nBeat, record, kCritBeat) ||
            !EvtFilterCriterionMatch(nTick, record, kCritTick))
            return FALSE;
    }
    switch (event.GetKind()) {
    case CEvent::Note:
        return record.nKinds[kFiltNote] && KeyMatch(event.GetKey(), record, kCritNoteKey) &&
               EvtFilterCriterionMatch(event.GetVelocity(), record, kCritNoteVelocity) &&
               EvtFilterCriterionMatch(event.GetDuration(), record, kCritNoteDuration);
    case CEvent::KeyAft:
        return record.nKinds[kFiltKeyAft] && KeyMatch(event.GetKey(), record, kCritAftKey) &&
               EvtFilterCriterionMatch(event.GetPressure(), record, kCritAftPressure);
    case CEvent::Control:
        return record.nKinds[kFiltControl] &&
               EvtFilterCriterionMatch(event.GetControlNum(), record, kCritControlNum) &&
               EvtFilterCriterionMatch(event.GetControlValue(), record, kCritControlValue);
    case CEvent::Patch:
        return record.nKinds[kFiltPatch] &&
               EvtFilterCriterionMatch(event.GetPatch(), record, kCritPatch) &&
               EvtFilterCriterionMatch(BankPlusOne(event), record, kCritBank);
    case CEvent::ChanAft:
        return record.nKinds[kFiltChanAft] &&
               EvtFilterCriterionMatch(event.GetPressure(), record, kCritChanPressure);
    case CEvent::Wheel:
        return record.nKinds[kFiltWheel] &&
               EvtFilterCriterionMatch(event.GetWheelValue(), record, kCritWheel);
    case CEvent::Rpn:
        return record.nKinds[kFiltRpn] &&
               EvtFilterCriterionMatch(event.GetControlNum(), record, kCritRpnNum) &&
               EvtFilterCriterionMatch(event.GetControlValue(), record, kCritRpnValue);
    case CEvent::Nrpn:
        return record.nKinds[kFiltNrpn] &&
               EvtFilterCriterionMatch(event.GetControlNum(), record, kCritNrpnNum) &&
               EvtFilterCriterionMatch(event.GetControlValue(), record, kCritNrpnValue);
    // A channel event of another kind has no flag or values to test and passes on channel and
    // position alone.
    default:
        return TRUE;
    }
}

// The kind flag of an event that is no channel event; -1 for kinds that always pass.
int OtherKindFlag(int nKind)
{
    switch (nKind) {
    case CEvent::Text: return kFiltText;
    case CEvent::Lyric: return kFiltLyric;
    case CEvent::MciCmd: return kFiltMci;
    case CEvent::Audio: return kFiltAudio;
    case CEvent::Expression: return kFiltExpression;
    case CEvent::Hairpin: return kFiltHairpin;
    case CEvent::Chord: return kFiltChord;
    case CEvent::SysxData: return kFiltSysxData;
    case CEvent::Shape: return kFiltShape;
    case CEvent::SysxBank: return kFiltSysxBank;
    default: return -1;
    }
}

// The flag a script kind code sets; -1 for a code not in the list.
int KindFlagOfCode(int nCode)
{
    // Codes are not flag indices: code 6, hairpin, sets flag 14. RPN and NRPN go by 9 and 10 here,
    // not by their CEvent kinds.
    switch (nCode) {
    case CEvent::Note: return kFiltNote;
    case CEvent::KeyAft: return kFiltKeyAft;
    case CEvent::Control: return kFiltControl;
    case CEvent::Patch: return kFiltPatch;
    case CEvent::ChanAft: return kFiltChanAft;
    case CEvent::Wheel: return kFiltWheel;
    case 0: return kFiltSysxBank;
    case 1: return kFiltText;
    case 2: return kFiltLyric;
    case 3: return kFiltAudio;
    case 4: return kFiltMci;
    case 5: return kFiltExpression;
    case 6: return kFiltHairpin;
    case 7: return kFiltChord;
    case 8: return kFiltSysxData;
    case 9: return kFiltRpn;
    case 10: return kFiltNrpn;
    case 11: return kFiltShape;
    default: return -1;
    }
}

// The script commands re-apply the select record to the active document's selection, which
// its views then redraw.
void ApplyToActiveSelection()
{
    CBaseDocument* pDoc = FindDocumentOfSeq(LookUpActiveSong());
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    // Without a document or selection the changed record stands; only the filtering is left out.
    if (!pSelection)
        return;
    // The selection is filtered before the views hear of it, so they draw the new state.
    pSelection->ApplyFilterToRange();
    pDoc->NotifySelectionChanged();
}

}  // namespace

void RegisterEventFilterResources()
{
    static const CStringResource kStrings[] = {
        {IDS_OUT_OF_MEMORY, "Out of memory."},
    };
    GetResources().RegisterStrings("editing", kStrings);
}

SEvtFilter* GetEvtFilter(int nIndex)
{
    // The index is checked first, so a wrong one neither makes the block nor brings up the memory
    // message.
    if (nIndex < 0 || nIndex >= kRecordCount || !EnsureRecords())
        return nullptr;
    return &g_pRecords[nIndex];
}

BOOL ResetEvtFilter(int nIndex, int nKinds)
{
    if (!g_pRecords) {
        // A block made now has every record reset already; the kinds still apply.
        if (!EnsureRecords())
            return FALSE;
        // With nKinds -1 the flags keep the 1 that EnsureRecords has just given them.
        for (int i = 0; i < kRecordCount; ++i)
            ResetEvtFilterRecord(g_pRecords[i], nKinds);
        return TRUE;
    }
    if (nIndex == -1) {
        for (int i = 0; i < kRecordCount; ++i)
            ResetEvtFilterRecord(g_pRecords[i], nKinds);
        return TRUE;
    }
    if (nIndex < 0 || nIndex >= kRecordCount)
        return FALSE;
    ResetEvtFilterRecord(g_pRecords[nIndex], nKinds);
    return TRUE;
}

void ResetEvtFilterRecord(SEvtFilter& record, int nKinds)
{
    // Every criterion first gets the 7-bit range; the lines below widen those that need more, so
    // they must come after this loop.
    for (SEvtFilter::SCriterion& criterion : record.criteria)
        criterion = {0, 127, 0};
    if (nKinds != -1)
        std::fill(std::begin(record.nKinds), std::end(record.nKinds), nKinds);
    record.criteria[kCritNoteDuration].nMax = kFilterDurationMax;
    // 16383 is the largest 14-bit number.
    record.criteria[kCritWheel].nMax = 16383;
    record.criteria[kCritChannel].nMax = 15;
    // One above 16383 because banks are tested plus one.
    record.criteria[kCritBank].nMax = 16384;
    for (int c : {kCritRpnNum, kCritRpnValue, kCritNrpnNum, kCritNrpnValue})
        record.criteria[c].nMax = 16383;
    CSeq* pSeq = LookUpActiveSong();
    if (pSeq && pSeq->GetMeterMap()) {
        // Taken from the meters present at the reset: with 4/4 and 7/8 entries the beat range
        // becomes 1 to 7. Ticks end at 959, the last of a 960-tick quarter.
        record.criteria[kCritBeat] = {1, EvtFilterBeatMaximum(pSeq), 0};
        record.criteria[kCritTick] = {0, 959, 0};
    }
}

int EvtFilterBeatMaximum(CSeq* pSeq)
{
    int nLargest = 1;
    const CMeterMap* pMeters = pSeq ? pSeq->GetMeterMap() : nullptr;
    // Testing pMeters in the condition lets a missing song or meter map fall through to 1.
    for (int i = 0; pMeters && i < pMeters->GetCount(); ++i)
        nLargest = std::max(nLargest, pMeters->GetEntry(i).nNumerator);
    return nLargest;
}

void FreeEvtFilters()
{
    g_pRecords.reset();
}

BOOL EvtFilterCriterionMatch(int nValue, const SEvtFilter& record, int c)
{
    const SEvtFilter::SCriterion& criterion = record.criteria[c];
    const auto nMin = static_cast<unsigned>(criterion.nMin);
    const auto nMax = static_cast<unsigned>(criterion.nMax);
    const auto nValueBits = static_cast<unsigned>(nValue);
    // Swapped limits work: 100 and 20 accept 20 to 100. As unsigned numbers, negatives rank above
    // all others, so -1 lies outside 0 to 127.
    const BOOL bInside = std::min(nMin, nMax) <= nValueBits && nValueBits <= std::max(nMin, nMax);
    return criterion.nExclude ? !bInside : bInside;
}

BOOL EvtFilterMatch(int nIndex, const CEvent& event, int nSongTick)
{
    const SEvtFilter* pRecord = GetEvtFilter(nIndex);
    // Also reached when the block cannot be made: the filter then lets everything through.
    if (!pRecord)
        return TRUE;
    if (event.IsChannelEvent())
        return ChannelEventMatch(*pRecord, event, nSongTick);
    const int nFlag = OtherKindFlag(event.GetKind());
    // A negative flag means the kind has no switch, so it must be tested before it is used as an
    // index.
    return nFlag < 0 || pRecord->nKinds[nFlag] != 0;
}

BOOL EvtFilterMatch(int nIndex, const CEvent& event)
{
    return EvtFilterMatch(nIndex, event, event.GetTickTime());
}

// Unlike the two setters below, this does not filter the active selection again.
void ResetFilter(int nIndex, int bKinds)
{
    ResetEvtFilter(nIndex, bKinds ? 1 : 0);
}

void SetFilterKind(int nIndex, int nKindCode, int bOn)
{
    const int nFlag = KindFlagOfCode(nKindCode);
    SEvtFilter* pRecord = GetEvtFilter(nIndex);
    if (!pRecord || nFlag < 0)
        return;
    // Stored as given; the tests only ask whether it is zero. The selection is then filtered
    // whichever record was changed.
    pRecord->nKinds[nFlag] = bOn;
    ApplyToActiveSelection();
}

void SetFilterRange(int nIndex, int c, int bInclude, int nMin, int nMax)
{
    SEvtFilter* pRecord = GetEvtFilter(nIndex);
    if (!pRecord || c < 0 || c >= kCritCount)
        return;
    // The mask turns -1 into 65535 but keeps bit 7, so a script can still ask for a pitch class
    // with a key minimum such as 0x84.
    pRecord->criteria[c] = {nMin & 0xFFFF, nMax & 0xFFFF, !bInclude};
    ApplyToActiveSelection();
}
