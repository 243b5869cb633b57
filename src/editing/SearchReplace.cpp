#include "editing/SearchReplace.h"

#include <algorithm>

#include "editing/EditingDialogs.h"
#include "editing/EventFilter.h"
#include "editing/EvtFiltProps.h"
#include "editing/Selection.h"
#include "foundation/PitchStr.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "platform/base/MessageBox.h"

namespace {

constexpr int kSpellingBits = 0xFF00;

// Maps v from the search range onto the replace range of criterion c, then keeps it in
// [nLow, nHigh]. Key bounds are read without their spelling bits.
int MapValue(int v, int c, int nLow, int nHigh)
{
    const SEvtFilter& search = *GetEvtFilter(kFilterSearch);
    const SEvtFilter& replace = *GetEvtFilter(kFilterReplace);
    const int nMask = c == kCritNoteKey || c == kCritAftKey ? ~kSpellingBits : ~0;
    const LONGLONG sLo = search.criteria[c].nMin & nMask;
    const LONGLONG sHi = search.criteria[c].nMax & nMask;
    const LONGLONG rLo = replace.criteria[c].nMin & nMask;
    const LONGLONG rHi = replace.criteria[c].nMax & nMask;
    LONGLONG nNew = rLo;
    if (sLo != sHi && rLo != rHi)
        nNew = static_cast<int>(rLo + (rHi - rLo) * (v - sLo) / (sHi - sLo));
    return static_cast<int>(std::clamp<LONGLONG>(nNew, nLow, nHigh));
}

// A key criterion of the replace record: a pitch class (bit 7 of the minimum) moves the key to
// that class in its own octave; otherwise the key is mapped. The spelling follows the key: the
// one stored with a single replace pitch, else the old one while the pitch class stays.
void ReplaceKey(CEvent& event, int c)
{
    const SEvtFilter::SCriterion& target = GetEvtFilter(kFilterReplace)->criteria[c];
    const int nMin = target.nMin & ~kSpellingBits;
    const int nMax = target.nMax & ~kSpellingBits;
    const int nOld = event.GetKey();
    int nKey = 0;
    if (nMin & 0x80) {
        nKey = nOld - nOld % 12 + (nMin & 0x7F);
        // The top octave is short: a class beyond key 127 is taken an octave lower.
        if (nKey > 127)
            nKey -= 12;
    } else {
        nKey = MapValue(nOld, c, 0, 127);
    }
    int nSpelling = 0;
    if (nMin == nMax)
        nSpelling = (target.nMin & kSpellingBits) >> 8;
    else if (nKey % 12 == nOld % 12)
        nSpelling = event.GetEnharmonic();
    event.SetKey(nKey);
    event.SetEnharmonic(nSpelling);
}

// The bank is mapped as bank + 1 (0 no bank) and stored back less one.
void ReplaceBank(CEvent& event)
{
    const int nBank = event.GetBank();
    const int nPlusOne = MapValue(nBank == 0xFFFF ? 0 : nBank + 1, kCritBank, 0, 16384);
    event.SetBank(nPlusOne == 0 ? 0xFFFF : nPlusOne - 1);
}

void ReplaceControl(CEvent& event, int cNum, int cValue, int nHigh)
{
    BOOL bFlag = FALSE;
    const int nValue = event.GetControlValue(&bFlag);
    event.SetControlNum(MapValue(event.GetControlNum(), cNum, 0, nHigh));
    event.SetControlValue(MapValue(nValue, cValue, 0, nHigh), bFlag);
}

// The spelling a key signature gives a pitch, as a fixed spelling: the key table of the
// widest sharp key when that already spells it so, else the table of the widest flat key or
// the fixed table that does. 0 (key table) when both key tables spell it.
int SpellingOf(int nPitch, int nKey)
{
    CPitchStr pitchStr;
    const auto nStep = static_cast<unsigned short>(
        pitchStr.PitchToDiatonic(nPitch, nKey, IDiatonicString::esKeyTable) &
        ~CPitchStr::kImpliedAccidental);
    IDiatonicString::EnharmonicSpelling spelling = IDiatonicString::esKeyTable;
    pitchStr.DiatonicToPitch(nStep, 7, &spelling);
    if (spelling == IDiatonicString::esKeyTable)
        pitchStr.DiatonicToPitch(nStep, -7, &spelling);
    return spelling;
}

}  // namespace

BOOL CCmdInterpolate::RunWithOptions(CSelection* pSelection)
{
    IEditingDialogs* pDialogs = GetEditingDialogs();
    // Without windows there is nothing to ask: the records stand, as for a script.
    if (!pDialogs)
        return Execute(pSelection);
    std::unique_ptr<IEvtFilterSheet> pSheet = pDialogs->CreateEvtFilterSheet(pSelection->GetDocument(), this);
    for (;;) {
        pSheet->SetStep(kFilterSearch, EvtFilterSheetTitle(EEvtFilterStep::kSearch));
        if (pSheet->Show() != IDOK)
            return FALSE;
        CopySearchKindsToReplace();
        pSheet->SetStep(kFilterReplace, EvtFilterSheetTitle(EEvtFilterStep::kReplace));
        if (pSheet->Show() == IDOK)
            return Execute(pSelection);
    }
}

BOOL CCmdInterpolate::ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream)
{
    return ConvertLegacyFilterPreset(pBytes, nLength, pStream);
}

GUID CCmdInterpolate::GetPresetCategory()
{
    return {0xFDEA90C0, 0xFCFC, 0x11CF, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};
}

BOOL CCmdInterpolate::DoIt(CSelection* pWorking)
{
    return pWorking->ForEachEvent(this, FALSE, FALSE, 0);
}

int CCmdInterpolate::Visit(CSelection*, CStream* pStream, int nIndex)
{
    LONGLONG nUTicks = 0;
    const CEvent* pEvent = pStream->GetEventAbsUTicks(nIndex, &nUTicks);
    if (!EvtFilterMatch(kFilterSearch, *pEvent, RoundUTicksToTicks(nUTicks)))
        return kVisitNext;
    CEvent event(*pEvent);
    EvtFilterReplace(event);
    // A change the stream refuses would be lost silently: the command fails instead.
    return pStream->ReplaceEvent(nIndex, event) ? kVisitNext : kVisitStop;
}

void CopySearchKindsToReplace()
{
    const SEvtFilter* pSearch = GetEvtFilter(kFilterSearch);
    SEvtFilter* pReplace = GetEvtFilter(kFilterReplace);
    if (!pSearch || !pReplace)
        return;
    for (int nKind : {kFiltNote, kFiltKeyAft, kFiltControl, kFiltPatch, kFiltChanAft, kFiltWheel,
                      kFiltRpn, kFiltNrpn})
        pReplace->nKinds[nKind] = pSearch->nKinds[nKind];
}

void EvtFilterReplace(CEvent& event)
{
    if (!GetEvtFilter(kFilterSearch))
        return;
    switch (event.GetKind()) {
    case CEvent::Note:
        ReplaceKey(event, kCritNoteKey);
        event.SetVelocity(MapValue(event.GetVelocity(), kCritNoteVelocity, 0, 127));
        event.SetDuration(MapValue(event.GetDuration(), kCritNoteDuration, 0, kFilterDurationMax));
        break;
    case CEvent::KeyAft:
        ReplaceKey(event, kCritAftKey);
        event.SetPressure(MapValue(event.GetPressure(), kCritAftPressure, 0, 127));
        break;
    case CEvent::Control:
        ReplaceControl(event, kCritControlNum, kCritControlValue, 127);
        break;
    case CEvent::Patch:
        event.SetPatch(MapValue(event.GetPatch(), kCritPatch, 0, 127));
        ReplaceBank(event);
        break;
    case CEvent::ChanAft:
        event.SetPressure(MapValue(event.GetPressure(), kCritChanPressure, 0, 127));
        break;
    case CEvent::Wheel:
        event.SetWheelValue(MapValue(event.GetWheelValue(), kCritWheel, 0, 16383));
        break;
    case CEvent::Rpn:
        ReplaceControl(event, kCritRpnNum, kCritRpnValue, 16383);
        break;
    case CEvent::Nrpn:
        ReplaceControl(event, kCritNrpnNum, kCritNrpnValue, 16383);
        break;
    case CEvent::Audio:
        event.SetVelocity(MapValue(event.GetVelocity(), kCritNoteVelocity, 0, 127));
        return;
    default:
        return;
    }
    event.SetChannel(MapValue(event.GetChannel(), kCritChannel, 0, 15));
}

void SetReplaceSpellings(int nKey)
{
    SEvtFilter* pReplace = GetEvtFilter(kFilterReplace);
    if (!pReplace)
        return;
    for (int c : {kCritNoteKey, kCritAftKey}) {
        SEvtFilter::SCriterion& criterion = pReplace->criteria[c];
        if (criterion.nMin != criterion.nMax || (criterion.nMin & kSpellingBits))
            continue;
        // A pitch class is spelt as the pitch of that class in the lowest octave.
        const int nSpelling = SpellingOf(criterion.nMin & 0x7F, nKey);
        criterion.nMin |= nSpelling << 8;
        criterion.nMax |= nSpelling << 8;
    }
}
