/*
 * Turns one event of a stream into the text of an event list cell, and carries an edit of that
 * cell back into the event. FormatEventCell answers the columns common to all kinds itself and
 * passes 6 to 8 to FormatValueCell, which switches on the kind. For an edit, PlanCellEdit picks a
 * property holding the value and its range, or an action; after the edit StoreCellValue writes
 * that property into the event. Plan and store must stay in step: the store recognises the
 * property types the plan creates and takes off the offsets it added, such as channel + 1 or a
 * wheel centred on 0.
 */
#include "midiviews/EventCells.h"

#include <algorithm>
#include <climits>

#include "engine/Instrument.h"
#include "engine/NameList.h"
#include "foundation/ResString.h"
#include "instruments/TrackInstrument.h"
#include "midiviews/ControllerValues.h"
#include "midiviews/resources.h"
#include "model/BaseSeqCont.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"
#include "uikit/PropText.h"
#include "uikit/PropTime.h"

namespace {

// Also the lower bound of the bank editor, so bank 0 can be edited down to no bank at all.
constexpr int kNoBank = -1;
// Below 32768, so the signed 16-bit reading in BankOf gives the highest bank back unchanged and
// not as a negative number.
constexpr int kHighestBank = 16383;
constexpr int kHighestSysxBank = 8192;

// A name list handed out with a reference, released when the holder goes.
class CHeldNames
{
public:
    // Takes over the caller's reference without adding one. A null list is allowed: it tests false
    // and nothing is released.
    explicit CHeldNames(CNameList* pList) : m_pList(pList) {}
    // A copy would release the same reference a second time, so the holder cannot be copied.
    CHeldNames(const CHeldNames&) = delete;
    CHeldNames& operator=(const CHeldNames&) = delete;
    ~CHeldNames()
    {
        if (m_pList)
            m_pList->Release();
    }
    CNameList* operator->() const { return m_pList; }
    explicit operator bool() const { return m_pList != nullptr; }

private:
    CNameList* m_pList;
};

// The same for an event of the stream: on the event's channel when the track has none.
IInstrument* InstrumentOf(CStream* pStream, const CEvent& event)
{
    return InstrumentOfTrack(pStream->GetTrack(), event.GetChannel());
}

// The list's name of nValue, or empty when it has none of its own or along its chain.
CString NameFrom(CNameList* pList, int nValue)
{
    // The holder takes the reference pList came with, so callers pass a getter's result straight
    // in and must not release it themselves. A null list gives the empty string.
    CHeldNames names(pList);
    return names && names->HasName(nValue, TRUE) ? names->FormatName(nValue) : CString();
}

// The key signature in force at nTicks, moved by the track's key offset (fifths up for each
// semitone) when that is no whole number of octaves.
int KeyAt(CStream* pStream, int nTicks)
{
    // Without a song or meter map the key counts as 0, and without a track the offset does.
    CSeq* pSeq = pStream->GetSeq();
    const CMeterMap* pMeters = pSeq ? pSeq->GetMeterMap() : nullptr;
    int nKey = pMeters ? pMeters->GetEntry(pMeters->IndexAtTick(nTicks)).nKey : 0;
    const int nOffset = pStream->GetTrack() ? pStream->GetTrack()->GetProps().GetKeyOffset() : 0;
    // The sum is folded into -6..5; 1206 is 100 * 12 + 6, which keeps the dividend positive for
    // negative offsets. Key 0 with offset 2 gives 1216 % 12 = 4, less 6 is -2. Whole octaves skip
    // the folding, so a key of 6 stays 6 and does not turn into -6.
    if (nOffset % 12 != 0)
        nKey = ((nKey + 5 * nOffset + 1206) % 12) - 6;
    return nKey;
}

CString FormatDuration(int nTicks, CSeq* pSeq)
{
    CString text;
    CPropDur(nTicks).Format(text, pSeq);
    return text;
}

// A note's or hairpin's duration, cut at the clip's end while events outside clip windows are
// hidden.
int ShownDuration(CStream* pStream, const CEvent& event, int nTicks, BOOL bShowAll)
{
    const int nDuration = event.GetDuration();
    if (bShowAll)
        return nDuration;
    const LONGLONG nEnd = pStream->GetClipEnd().GetTicks() / CXTime::kUTicksPerTick;
    // The sum is made in 64 bits because a long event late in the song could pass INT_MAX. With
    // the clip ending at tick 1000, a note at 900 lasting 200 shows 100.
    if (nEnd < static_cast<LONGLONG>(nTicks) + nDuration)
        return static_cast<int>(nEnd - nTicks);
    return nDuration;
}

// The bank is stored as a signed 16-bit number, -1 for none.
int BankOf(const CEvent& event)
{
    // A bank of 65535 comes out as -1 here, which is what makes the comparison with kNoBank work.
    return static_cast<SHORT>(event.GetBank());
}

UINT MethodNameId(int nMethod)
{
    switch (nMethod) {
    case IInstrument::BankSelController0: return IDS_CELL_METHOD_CONTROLLER_0;
    case IInstrument::BankSelController32: return IDS_CELL_METHOD_CONTROLLER_32;
    case IInstrument::BankSelPatch100: return IDS_CELL_METHOD_PATCH_100;
    // The normal method and a number that is none of the methods above share this name.
    default: return IDS_CELL_METHOD_NORMAL;
    }
}

UINT ShapeNameId(int nShape)
{
    switch (nShape) {
    case kShapeLinear: return IDS_CELL_SHAPE_LINEAR;
    case kShapeSlowCurve: return IDS_CELL_SHAPE_SLOW;
    case kShapeFastCurve: return IDS_CELL_SHAPE_FAST;
    case kShapeSCurve: return IDS_CELL_SHAPE_SINE;
    default: return IDS_CELL_SHAPE_JUMP;
    }
}

bool IsTextKind(int nKind)
{
    // Chords count as text for display alone: PlanCellEdit has a Chord case of its own and does
    // not ask this about them.
    return nKind == CEvent::Text || nKind == CEvent::MciCmd || nKind == CEvent::Expression ||
           nKind == CEvent::Chord;
}

// Columns 6 to 8 by kind.
void FormatValueCell(CStream* pStream, const CEvent& event, int nTicks, int nColumn, BOOL bShowAll,
                     CEventCell& cell)
{
    // The cell arrives with its defaults, right-aligned and unclipped, which suit numbers and
    // durations; the name and text helpers change that. A column for which the kind has no value
    // is left alone and so stays empty.
    CSeq* pSeq = pStream->GetSeq();
    const int nKind = event.GetKind();
    // For notes, controllers and RPNs the next column holds a value, so a long name is cut and not
    // drawn over it. The text helper leaves bClipped off, so its string may run on.
    const auto name = [&](const CString& text) {
        cell.strText = text;
        cell.bRight = FALSE;
        cell.bClipped = TRUE;
    };
    const auto text = [&](const CString& value) {
        cell.strText = value;
        cell.bRight = FALSE;
    };
    const auto number = [&](int nValue) { cell.strText.Format("%d", nValue); };
    switch (nKind) {
    case CEvent::Note:
    case CEvent::KeyAft:
        // Key aftertouch shares the pitch and number columns with notes but has no duration, so
        // its column 8 stays empty.
        if (nColumn == 6)
            name(FormatEventPitch(pStream, event, nTicks));
        else if (nColumn == 7)
            number(nKind == CEvent::Note ? event.GetVelocity() : event.GetPressure());
        else if (nKind == CEvent::Note)
            cell.strText = FormatDuration(ShownDuration(pStream, event, nTicks, bShowAll), pSeq);
        break;
    case CEvent::Control:
        if (nColumn == 6) {
            IInstrument* pInstrument = InstrumentOf(pStream, event);
            CString strName = pInstrument ? NameFrom(pInstrument->GetControllerNames(), event.GetControlNum())
                                          : CString();
            // A missing instrument, a missing list and a number without a name all end as an empty
            // string, and the controller number is shown in their place.
            if (strName.IsEmpty())
                strName.Format("%d", event.GetControlNum());
            name(strName);
        } else if (nColumn == 7) {
            number(event.GetControlValue());
        }
        break;
    case CEvent::Patch:
        if (nColumn == 6) {
            text(CString(LoadResString(nullptr, MethodNameId(event.GetBankSelMethod()))));
        } else if (nColumn == 7) {
            if (BankOf(event) == kNoBank)
                cell.strText = "---";
            else
                number(BankOf(event));
        } else {
            // The list is asked for by the event's own bank, since the same patch number can have
            // another name in another bank. A patch without a name leaves the cell empty; there is
            // no fallback to the number as there is for controllers.
            IInstrument* pInstrument = InstrumentOf(pStream, event);
            name(pInstrument ? NameFrom(pInstrument->GetPatchNames(BankOf(event)), event.GetPatch()) : CString());
        }
        break;
    case CEvent::ChanAft:
        if (nColumn == 6)
            number(event.GetPressure());
        break;
    case CEvent::Wheel:
        // The wheel is shown relative to its centre: 8192 reads as 0, 0 as -8192 and 16383 as
        // 8191.
        if (nColumn == 6)
            number(event.GetWheelValue() - kWheelCentre);
        break;
    case CEvent::Rpn:
    case CEvent::Nrpn:
        if (nColumn == 6) {
            IInstrument* pInstrument = InstrumentOf(pStream, event);
            CString strName;
            if (pInstrument)
                strName = NameFrom(nKind == CEvent::Rpn ? pInstrument->GetRpnNames() : pInstrument->GetNrpnNames(),
                                   event.GetControlNum());
            // The fallback formats with CPropRPN, the property PlanCellEdit also edits the number
            // with, so the cell and its editor use one notation.
            if (strName.IsEmpty())
                CPropRPN(event.GetControlNum(), 0).Format(strName, pSeq);
            name(strName);
        } else if (nColumn == 7) {
            CPropRPN(event.GetControlValue(), 0).Format(cell.strText, pSeq);
        }
        break;
    case CEvent::SysxBank:
        if (nColumn == 6)
            number(event.GetSysxBank());
        break;
    case CEvent::Lyric:
        if (nColumn == 6) {
            CString strLyric;
            CPropLyric(event.GetText(), UINT_MAX).Format(strLyric, pSeq);
            text(strLyric);
        }
        break;
    case CEvent::Audio:
        // The length is that of the audio data itself and is not cut at the clip's end, whatever
        // bShowAll says.
        if (nColumn == 8 && event.GetAudEvent()) {
            CString strLength;
            strLength.Format(LoadResString(nullptr, IDS_CELL_AUDIO_SAMPLES),
                             static_cast<long>(event.GetAudEvent()->GetDuration()));
            text(strLength);
        }
        break;
    case CEvent::Hairpin:
        if (nColumn == 6)
            text(CString(LoadResString(nullptr, event.IsCrescendo() ? IDS_CELL_CRESCENDO : IDS_CELL_DECRESCENDO)));
        else if (nColumn == 8)
            cell.strText = FormatDuration(ShownDuration(pStream, event, nTicks, bShowAll), pSeq);
        break;
    case CEvent::SysxData:
        if (nColumn == 6) {
            CString strBytes;
            CPropSysx(event.GetSysxLength(), event.GetSysxBytes()).Format(strBytes, pSeq);
            text(strBytes);
        }
        break;
    case CEvent::Shape:
        if (const CShapeEvent* pNode = event.GetShapeEvent()) {
            if (nColumn == 6) {
                cell.strText.Format(LoadResString(nullptr, IDS_CELL_SHAPE_VALUES), pNode->m_dStartValue,
                                    pNode->GetEffectiveEndValue());
            } else if (nColumn == 7) {
                cell.strText = LoadResString(nullptr, ShapeNameId(pNode->GetEffectiveShape()));
            } else {
                // The duration is worked out with the node's start as reference and brought down
                // to ticks in 64 bits. It is capped at INT_MAX before the cast, which could
                // otherwise turn a very long one into a wrong or negative number.
                const LONGLONG nDuration =
                    pNode->GetEffectiveDuration().GetTicks(&pNode->m_start) / CXTime::kUTicksPerTick;
                cell.strText = FormatDuration(static_cast<int>(std::min<LONGLONG>(nDuration, INT_MAX)), pSeq);
            }
        }
        break;
    default:
        // A text event without text gives an empty cell, as does a kind that has no case here and
        // is no text kind.
        if (IsTextKind(nKind) && nColumn == 6)
            text(CString(event.GetText() ? event.GetText() : ""));
        break;
    }
}

} // namespace

CString FormatEventPitch(CStream* pStream, const CEvent& event, int nTicks)
{
    if (CTrack* pTrack = pStream->GetTrack()) {
        const CTrackProps& props = pTrack->GetProps();
        // The instrument's own note names win over spelling by key, for example where keys stand
        // for drum sounds. The holder outlives the return expression, so the list is still
        // referenced while the name is formatted.
        CHeldNames names(GetInstrumentNoteNames(pTrack, event.GetChannel(), props.GetBank(), props.GetPatch()));
        if (names && !names->IsDiatonic())
            return names->FormatName(event.GetKey());
    }
    CString strName;
    // The low byte carries the key and the bits above it the spelling, the same packing
    // PlanCellEdit uses, so the cell and its editor show the same pitch.
    CPropPitch(event.GetKey() | (event.GetEnharmonic() << 8), KeyAt(pStream, nTicks)).Format(strName, nullptr);
    return strName;
}

CEventCell FormatEventCell(CStream* pStream, int nIndex, int nColumn, BOOL bShowAll)
{
    CEventCell cell;
    int nTicks = 0;
    const CEvent* pEvent = CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    // An index that yields no event gives an empty cell. Column 0, the mark, also comes out empty,
    // through the default below.
    if (!pEvent)
        return cell;
    CSeq* pSeq = pStream->GetSeq();
    switch (nColumn) {
    case 1:
        if (CTrack* pTrack = pStream->GetTrack())
            cell.strText.Format("%d", pTrack->GetNumber() + 1);
        break;
    case 2:
    case 3:
        // Both time columns show dashes for a negative time, in step with PlanCellEdit, which
        // offers no editor for one.
        if (nTicks < 0)
            cell.strText = "---";
        else if (nColumn == 2)
            CPropHMSF(nTicks, nTicks, nTicks).Format(cell.strText, pSeq);
        else
            CPropMBT(nTicks, nTicks, nTicks).Format(cell.strText, pSeq);
        break;
    case 4:
        // Channels are stored from 0 and shown from 1, so a stored 9 reads as 10.
        if (pEvent->IsChannelEvent())
            cell.strText.Format("%d", pEvent->GetChannel() + 1);
        else
            cell.strText = LoadResString(nullptr, IDS_CELL_NO_CHANNEL);
        break;
    case 5:
        cell.strText = LoadResString(nullptr, GetEventDisplayInfo(GetEventDisplayRow(pEvent->GetKind())).nNameId);
        cell.bRight = FALSE;
        // A kind name wider than its column would run on over the value beside it.
        cell.bClipped = TRUE;
        break;
    case 6:
    case 7:
    case 8: {
        // The value columns work on a copy filled by GetEventAbs. nTicks goes along because the
        // formatter needs the event's time for the key signature and for the cut at the clip's
        // end.
        CEvent event;
        pStream->GetEventAbs(event, nIndex);
        FormatValueCell(pStream, event, nTicks, nColumn, bShowAll, cell);
        break;
    }
    default:
        break;
    }
    return cell;
}

CCellEditPlan PlanCellEdit(CStream* pStream, const CEvent& event, int nTicks, int nColumn)
{
    CCellEditPlan plan;
    const int nKind = event.GetKind();
    // Sets action and property together, so pValue is filled exactly when the action is kValue.
    const auto value = [&plan](std::unique_ptr<CProperty> pValue) {
        plan.nAction = ECellEdit::kValue;
        plan.pValue = std::move(pValue);
    };
    // Shape events are refused before the column is looked at, so even their track and time cells
    // keep the initial kBeep.
    if (nKind == CEvent::Shape)
        return plan;
    switch (nColumn) {
    case 1:
        plan.nAction = ECellEdit::kTrack;
        return plan;
    case 2:
        // The range starts at 0, so the editor's bounds exclude times before the song's start.
        if (nTicks >= 0)
            value(std::make_unique<CPropHMSF>(nTicks, 0, INT_MAX));
        return plan;
    case 3:
        if (nTicks >= 0)
            value(std::make_unique<CPropMBT>(nTicks, 0, INT_MAX));
        return plan;
    case 4:
        if (event.IsChannelEvent())
            value(std::make_unique<CPropInt>(event.GetChannel() + 1, 1, 16));
        return plan;
    case 5:
        plan.nAction = ECellEdit::kKind;
        return plan;
    default:
        break;
    }
    // Columns 1 to 5 have returned by now, so the column is taken to be 6, 7 or 8; some else
    // branches below mean column 8 without testing for it.
    switch (nKind) {
    case CEvent::Note:
    case CEvent::KeyAft:
        // Key 61 with spelling 1 is packed as 61 | 256 = 317. The duration offered in column 8 is
        // the full one, even where the cell shows it cut at the clip's end: a note shown as 100
        // may open as 200.
        if (nColumn == 6)
            value(std::make_unique<CPropPitch>(event.GetKey() | (event.GetEnharmonic() << 8), KeyAt(pStream, nTicks)));
        else if (nColumn == 7)
            value(std::make_unique<CPropInt>(nKind == CEvent::Note ? event.GetVelocity() : event.GetPressure(), 0, 127));
        else if (nKind == CEvent::Note)
            value(std::make_unique<CPropDur>(event.GetDuration()));
        break;
    case CEvent::Control:
        if (nColumn != 8)
            value(std::make_unique<CPropInt>(nColumn == 6 ? event.GetControlNum() : event.GetControlValue(), 0, 127));
        break;
    case CEvent::Patch:
        // Column 8 shows the patch's name but is edited as its number, 0 to 127.
        if (nColumn == 6)
            value(std::make_unique<CPropEnum<IInstrument::BankSelMethod>>(
                static_cast<IInstrument::BankSelMethod>(event.GetBankSelMethod()), IInstrument::BankSelNormal,
                IInstrument::BankSelPatch100));
        else if (nColumn == 7)
            value(std::make_unique<CPropInt>(BankOf(event), kNoBank, kHighestBank));
        else
            value(std::make_unique<CPropInt>(event.GetPatch(), 0, 127));
        break;
    case CEvent::ChanAft:
        if (nColumn == 6)
            value(std::make_unique<CPropInt>(event.GetPressure(), 0, 127));
        break;
    case CEvent::Wheel:
        // The bounds are the stored range moved by the centre, -8192..8191 for 0..16383.
        if (nColumn == 6)
            value(std::make_unique<CPropInt>(event.GetWheelValue() - kWheelCentre, -kWheelCentre, kWheelCentre - 1));
        break;
    case CEvent::Rpn:
    case CEvent::Nrpn:
        if (nColumn != 8)
            value(std::make_unique<CPropRPN>(nColumn == 6 ? event.GetControlNum() : event.GetControlValue(), 0));
        break;
    case CEvent::SysxBank:
        if (nColumn == 6)
            value(std::make_unique<CPropInt>(event.GetSysxBank(), 0, kHighestSysxBank));
        break;
    case CEvent::Lyric:
        if (nColumn == 6)
            value(std::make_unique<CPropLyric>(event.GetText() ? event.GetText() : "", UINT_MAX));
        break;
    case CEvent::Audio:
        // The audio length in column 8 cannot be edited and keeps kBeep.
        if (nColumn != 8)
            plan.nAction = ECellEdit::kAudioView;
        break;
    case CEvent::Hairpin:
        // A flip needs no property, so StoreCellValue expects nothing but a duration for hairpins.
        if (nColumn == 6)
            plan.nAction = ECellEdit::kFlipHairpin;
        else if (nColumn == 8)
            value(std::make_unique<CPropDur>(event.GetDuration()));
        break;
    case CEvent::Chord:
        if (nColumn == 6)
            plan.nAction = ECellEdit::kChord;
        break;
    case CEvent::SysxData:
        if (nColumn == 6)
            value(std::make_unique<CPropSysx>(event.GetSysxLength(), event.GetSysxBytes()));
        break;
    default:
        if (IsTextKind(nKind) && nColumn == 6)
            value(std::make_unique<CPropText>(event.GetText() ? event.GetText() : "", UINT_MAX));
        break;
    }
    return plan;
}

// The property must be the one PlanCellEdit made for the same column and kind, because several
// kinds below do not check the column again. Each path that returns FALSE does so before the event
// is touched, so a refused value leaves it unchanged.
BOOL StoreCellValue(CProperty& value, int nColumn, CStream* pStream, CEvent& event)
{
    const int nKind = event.GetKind();
    // A property that is no CPropInt reads as 0 without any error, so the branches that use this
    // rely on that pairing.
    const auto integer = [&value]() {
        const auto* pInt = dynamic_cast<const CPropInt*>(&value);
        return pInt ? pInt->Get() : 0;
    };
    // Time and channel are handled before the switch because they are stored the same way for all
    // kinds. Either time notation yields plain ticks, which CXTime then ties to the stream's time
    // base.
    if (nColumn == 2 || nColumn == 3) {
        int nTicks = 0;
        if (const auto* pHmsf = dynamic_cast<const CPropHMSF*>(&value))
            nTicks = pHmsf->Get();
        else if (const auto* pMbt = dynamic_cast<const CPropMBT*>(&value))
            nTicks = pMbt->GetTicks();
        else
            return FALSE;
        event.SetTime(CXTime(pStream->GetTimeBase(), nTicks));
        return TRUE;
    }
    if (nColumn == 4) {
        if (!event.IsChannelEvent())
            return FALSE;
        // Takes off the 1 that was added for display, so 1..16 is stored as 0..15.
        event.SetChannel(integer() - 1);
        return TRUE;
    }
    switch (nKind) {
    case CEvent::Note:
    case CEvent::KeyAft:
        // Undoes the packing of the plan: the key is masked to 0..127 and the spelling goes into
        // its own field.
        if (const auto* pPitch = dynamic_cast<const CPropPitch*>(&value); pPitch && nColumn == 6) {
            event.SetKey(pPitch->GetNote() & 0x7F);
            event.SetEnharmonic(pPitch->GetSpelling());
        } else if (nColumn == 7) {
            if (nKind == CEvent::Note)
                event.SetVelocity(integer());
            else
                event.SetPressure(integer());
        } else if (const auto* pDur = dynamic_cast<const CPropDur*>(&value); pDur && nColumn == 8) {
            event.SetDuration(pDur->Get());
        } else {
            return FALSE;
        }
        return TRUE;
    case CEvent::Control:
        if (nColumn == 6)
            event.SetControlNum(integer());
        else
            event.SetControlValue(integer(), FALSE);
        return TRUE;
    case CEvent::Patch:
        // The method is recognised by its property type; bank and patch are both integers, so the
        // column has to tell them apart.
        if (const auto* pMethod = dynamic_cast<const CPropEnum<IInstrument::BankSelMethod>*>(&value))
            event.SetBankSelMethod(pMethod->Get());
        else if (nColumn == 7)
            event.SetBank(integer());
        else
            event.SetPatch(integer());
        return TRUE;
    case CEvent::ChanAft:
        event.SetPressure(integer());
        return TRUE;
    case CEvent::Wheel:
        // Moves the shown value back to the stored range: -8192 becomes 0 and 8191 becomes 16383.
        event.SetWheelValue(integer() + kWheelCentre);
        return TRUE;
    case CEvent::Rpn:
    case CEvent::Nrpn:
        if (const auto* pRpn = dynamic_cast<const CPropRPN*>(&value)) {
            // Value and flag are read before anything is set. A new parameter number then gets the
            // old value and flag written back after it, and a new value keeps the old flag, so
            // editing one cell does not disturb the other.
            BOOL bFlag = FALSE;
            const int nOldValue = event.GetControlValue(&bFlag);
            if (nColumn == 6) {
                event.SetControlNum(pRpn->Get());
                event.SetControlValue(nOldValue, bFlag);
            } else {
                event.SetControlValue(pRpn->Get(), bFlag);
            }
            return TRUE;
        }
        return FALSE;
    case CEvent::SysxBank: {
        // The initialiser puts the event at time 0: its time goes back afterwards.
        const LONGLONG nUTicks = event.GetTimeUTicks();
        event.InitValueEvent(CEvent::SysxBank, integer());
        // Put back in the unit it was read in, finer than a tick, so a position between two ticks
        // is not rounded.
        event.SetTimeUTicks(nUTicks);
        return TRUE;
    }
    case CEvent::Hairpin:
        if (const auto* pDur = dynamic_cast<const CPropDur*>(&value)) {
            event.SetDuration(pDur->Get());
            return TRUE;
        }
        return FALSE;
    case CEvent::SysxData:
        if (auto* pSysx = dynamic_cast<CPropSysx*>(&value)) {
            event.SetSysxData(pSysx->GetBytes(), pSysx->GetCount());
            return TRUE;
        }
        return FALSE;
    default:
        // Lyrics have no case of their own, so their property reaches this cast too; one that is
        // no CPropText is refused.
        if (const auto* pText = dynamic_cast<const CPropText*>(&value)) {
            event.SetText(pText->Get().c_str());
            return TRUE;
        }
        return FALSE;
    }
}
