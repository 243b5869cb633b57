/*
 * Moves an event filter record into one shared set of typed properties and back, changing units on
 * the way. A constant table ties each property, by its position, to a control id and a field of
 * the record; creating, finding, loading, storing and preset conversion all walk that table.
 * Loading also sets the limits of the beat and tick properties and the record's beat and tick
 * maxima, so it writes to the record it reads. An older byte preset passes through the same
 * properties before it is written to a stream.
 */
#include "editing/EvtFiltProps.h"

#include <algorithm>

#include "editing/EventFilter.h"
#include "foundation/XTime.h"
#include "platform/base/VariantArchive.h"
#include "uikit/ActiveSong.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"
#include "uikit/PropTime.h"
#include "uikit/PropertyArchive.h"
#include "uikit/PropertySupport.h"

namespace {

using B = SEvtFiltBinding;

// In the page's control order; the preset order is the same without the shape flag.
constexpr SEvtFiltBinding kBindings[CEvtFiltProps::kCount] = {
    {1506, B::kKind, kFiltNote},
    {1507, B::kExclude, kCritNoteKey}, {1508, B::kMin, kCritNoteKey}, {1509, B::kMax, kCritNoteKey},
    {1510, B::kExclude, kCritNoteVelocity}, {1511, B::kMin, kCritNoteVelocity}, {1512, B::kMax, kCritNoteVelocity},
    {1513, B::kExclude, kCritNoteDuration}, {1514, B::kMin, kCritNoteDuration}, {1515, B::kMax, kCritNoteDuration},
    {1516, B::kKind, kFiltKeyAft},
    {1517, B::kExclude, kCritAftKey}, {1518, B::kMin, kCritAftKey}, {1519, B::kMax, kCritAftKey},
    {1520, B::kExclude, kCritAftPressure}, {1521, B::kMin, kCritAftPressure}, {1522, B::kMax, kCritAftPressure},
    {1523, B::kKind, kFiltControl},
    {1524, B::kExclude, kCritControlNum}, {1525, B::kMin, kCritControlNum}, {1526, B::kMax, kCritControlNum},
    {1527, B::kExclude, kCritControlValue}, {1528, B::kMin, kCritControlValue}, {1529, B::kMax, kCritControlValue},
    {1544, B::kKind, kFiltPatch},
    {1545, B::kExclude, kCritBank}, {1546, B::kMin, kCritBank}, {1547, B::kMax, kCritBank},
    {1548, B::kExclude, kCritPatch}, {1549, B::kMin, kCritPatch}, {1550, B::kMax, kCritPatch},
    {1551, B::kKind, kFiltChanAft},
    {1552, B::kExclude, kCritChanPressure}, {1553, B::kMin, kCritChanPressure}, {1554, B::kMax, kCritChanPressure},
    {1555, B::kKind, kFiltWheel},
    {1556, B::kExclude, kCritWheel}, {1557, B::kMin, kCritWheel}, {1558, B::kMax, kCritWheel},
    {1568, B::kMin, kCritChannel}, {1569, B::kMax, kCritChannel},
    {1570, B::kMin, kCritBeat}, {1571, B::kMax, kCritBeat},
    {1572, B::kMin, kCritTick}, {1573, B::kMax, kCritTick},
    {1560, B::kKind, kFiltSysxBank},
    {1562, B::kKind, kFiltText},
    {1563, B::kKind, kFiltLyric},
    {1559, B::kKind, kFiltAudio},
    {1564, B::kKind, kFiltMci},
    {1565, B::kKind, kFiltExpression},
    {1566, B::kKind, kFiltChord},
    {1567, B::kKind, kFiltHairpin},
    {1575, B::kKind, kFiltShape},
    {1530, B::kKind, kFiltRpn},
    {1531, B::kExclude, kCritRpnNum}, {1532, B::kMin, kCritRpnNum}, {1533, B::kMax, kCritRpnNum},
    {1534, B::kExclude, kCritRpnValue}, {1535, B::kMin, kCritRpnValue}, {1536, B::kMax, kCritRpnValue},
    {1537, B::kKind, kFiltNrpn},
    {1538, B::kExclude, kCritNrpnNum}, {1539, B::kMin, kCritNrpnNum}, {1540, B::kMax, kCritNrpnNum},
    {1541, B::kExclude, kCritNrpnValue}, {1542, B::kMin, kCritNrpnValue}, {1543, B::kMax, kCritNrpnValue},
    {1561, B::kKind, kFiltSysxData},
};

constexpr int kLegacyRecordBytes = 20;
constexpr int kLegacyPresetBytes = CEvtFiltProps::kPresetCount * kLegacyRecordBytes;

// A bound of criterion c as the page shows it: channels from 1, banks one lower (-1 none),
// wheel amounts around the centre, beat ticks at the display resolution.
int ToUserUnits(int c, int nRaw, int nResolution)
{
    switch (c) {
    // A record bank of 0 comes out as -1, and 1 as bank 0.
    case kCritBank: return nRaw - 1;
    // 8192 is the middle of the 14-bit wheel range, so raw 0, 8192 and 16383 show as -8192, 0 and
    // 8191.
    case kCritWheel: return nRaw - 8192;
    case kCritChannel: return nRaw + 1;
    // Multiplied in 64 bits before dividing, so a large tick cannot overflow. The division drops
    // the remainder: raw 959 at resolution 480 is 460320 / 960 = 479.
    case kCritTick: return static_cast<int>(static_cast<LONGLONG>(nRaw) * nResolution / CXTime::kTicksPerQuarter);
    default: return nRaw;
    }
}

// A tick bound covers its whole display tick: a maximum becomes the last tick of it, so that
// confirming the page unchanged never narrows the range (479 at 480 per quarter stays 959).
int ToRawUnits(int c, bool bMax, int nUser, int nResolution)
{
    switch (c) {
    case kCritBank: return nUser + 1;
    case kCritWheel: return nUser + 8192;
    case kCritChannel: return nUser - 1;
    case kCritTick: {
        // At resolution 120, 59 as a minimum gives 59 * 8 = 472 and as a maximum 60 * 8 - 1 = 479,
        // so the pair covers all eight raw ticks of that display tick.
        const LONGLONG nEnd = static_cast<LONGLONG>(nUser) + (bMax ? 1 : 0);
        return static_cast<int>(nEnd * CXTime::kTicksPerQuarter / nResolution) - (bMax ? 1 : 0);
    }
    default: return nUser;
    }
}

// The display ticks per quarter of pSeq; 960, the record's own unit, without a song.
int DisplayResolution(CSeq* pSeq)
{
    CTimeContext context;
    // ToRawUnits divides by this result, so a context with a resolution of zero or less is treated
    // like a missing one.
    return GetTimeContext(pSeq, context) && context.nResolution > 0 ? context.nResolution
                                                                    : CXTime::kTicksPerQuarter;
}

// A property of its kind, at its starting value: off, 0, or for the channel, beat and tick
// bounds 1 and for the duration maximum the longest duration.
std::unique_ptr<CProperty> MakeProperty(const SEvtFiltBinding& b)
{
    // Flags go first because nIndex is a kind number for kKind; it could equal a criterion below
    // and pick the wrong property type.
    if (b.field == B::kKind || b.field == B::kExclude)
        return std::make_unique<CPropBool>(FALSE);
    switch (b.nIndex) {
    case kCritNoteKey:
    case kCritAftKey:
        return std::make_unique<CPropPitch>(0, 0);
    case kCritNoteDuration:
        return std::make_unique<CPropDur>(b.field == B::kMax ? kFilterDurationMax : 0);
    case kCritBank:
        // The lower limit of -1 needs a signed property; a word could not hold it.
        return std::make_unique<CPropInt>(0, -1, 16383);
    case kCritWheel:
        return std::make_unique<CPropInt>(0, -8192, 16383);
    case kCritChannel:
        return std::make_unique<CPropWord>(1, 1, 16);
    case kCritBeat:
        // These limits and the tick ones below last until the first load, when NarrowWords puts in
        // others.
        return std::make_unique<CPropWord>(1, 1, 99);
    case kCritTick:
        return std::make_unique<CPropWord>(1, 0, 1919);
    case kCritRpnNum:
    case kCritRpnValue:
    case kCritNrpnNum:
    case kCritNrpnValue:
        return std::make_unique<CPropWord>(0, 0, 16383);
    default:
        return std::make_unique<CPropWord>(0, 0, 127);
    }
}

// Changes the limits by assigning new contents that carry the old value, so the objects stay where
// they are and pointers to them remain valid. Both arguments must be CPropWord, as MakeProperty
// makes the beat and tick bounds, since the cast is not checked.
void NarrowWords(CProperty* pMin, CProperty* pMax, int nLow, int nHigh)
{
    for (CProperty* pProp : {pMin, pMax}) {
        auto* pWord = static_cast<CPropWord*>(pProp);
        *pWord = CPropWord(pWord->Get(), static_cast<WORD>(nLow), static_cast<WORD>(nHigh));
    }
}

// Returns a reference so that loading and storing share one mapping from binding to record field.
// The default branch stands for kMax.
int& FieldOf(SEvtFilter& record, const SEvtFiltBinding& b)
{
    switch (b.field) {
    case B::kKind: return record.nKinds[b.nIndex];
    case B::kExclude: return record.criteria[b.nIndex].nExclude;
    case B::kMin: return record.criteria[b.nIndex].nMin;
    default: return record.criteria[b.nIndex].nMax;
    }
}

// Joins four bytes, low byte first, whatever the alignment of p or the byte order of the machine.
// The unsigned casts keep a top byte of 0x80 or more from overflowing a signed shift; FF FF FF FF
// reads as -1.
int ReadLong(const BYTE* p)
{
    return static_cast<int>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                            static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

CEvtFiltProps::CEvtFiltProps()
{
    // Position i means the same property in m_props and in kBindings; the later lookups rest on
    // that.
    for (int i = 0; i < kCount; ++i)
        m_props[i] = MakeProperty(kBindings[i]);
}

CEvtFiltProps& CEvtFiltProps::Shared()
{
    // Built by the first call and the same object after that, so preset conversion and filter
    // pages work on the same values.
    static CEvtFiltProps s_props;
    return s_props;
}

const SEvtFiltBinding& CEvtFiltProps::GetBinding(int i)
{
    return kBindings[i];
}

// The ids do not rise steadily through the table, so the rows are tried in turn. The buttons
// IDC_FILT_ALL and IDC_FILT_NONE have no row and give null.
CProperty* CEvtFiltProps::Find(int nID) const
{
    for (int i = 0; i < kCount; ++i) {
        if (kBindings[i].nID == nID)
            return m_props[i].get();
    }
    return nullptr;
}

// The pointers are borrowed; the set keeps ownership. With the shape flag, row 53, left out, later
// properties sit one place lower than in the table: kFiltRpn is row 54 but element 53.
std::vector<CProperty*> CEvtFiltProps::GetPresetProperties() const
{
    std::vector<CProperty*> props;
    for (int i = 0; i < kCount; ++i) {
        if (kBindings[i].nID != IDC_FILT_SHAPE)
            props.push_back(m_props[i].get());
    }
    return props;
}

// Finds the concrete type by trying casts. Whatever is none of the first four is taken for a
// CPropDur unchecked, so no other type may be passed.
int CEvtFiltProps::GetInt(const CProperty& prop)
{
    if (const auto* p = dynamic_cast<const CPropBool*>(&prop))
        return p->Get();
    if (const auto* p = dynamic_cast<const CPropWord*>(&prop))
        return p->Get();
    if (const auto* p = dynamic_cast<const CPropInt*>(&prop))
        return p->Get();
    if (const auto* p = dynamic_cast<const CPropPitch*>(&prop))
        return p->Get();
    return static_cast<const CPropDur&>(prop).Get();
}

// Makes the same type tests as GetInt. A word is given the low 16 bits of nValue, and a negative
// duration becomes 0.
void CEvtFiltProps::SetInt(CProperty& prop, int nValue)
{
    if (auto* p = dynamic_cast<CPropBool*>(&prop))
        p->Set(nValue);
    else if (auto* p = dynamic_cast<CPropWord*>(&prop))
        p->Set(static_cast<WORD>(nValue));
    else if (auto* p = dynamic_cast<CPropInt*>(&prop))
        p->Set(nValue);
    else if (auto* p = dynamic_cast<CPropPitch*>(&prop))
        p->Set(nValue);
    else
        static_cast<CPropDur&>(prop).Set(std::max(nValue, 0));
}

void CEvtFiltProps::LoadFromFilter(SEvtFilter& record, CSeq* pSeq)
{
    const int nResolution = DisplayResolution(pSeq);
    const int nNumerator = EvtFilterBeatMaximum(LookUpActiveSong());
    // Limits are put in before the loop below sets the values. The two maxima must also be in the
    // record by then, because the loop reads them back from it.
    NarrowWords(Find(IDC_FILT_BEAT_MIN), Find(IDC_FILT_BEAT_MAX), record.criteria[kCritBeat].nMin, nNumerator);
    record.criteria[kCritBeat].nMax = nNumerator;
    record.criteria[kCritTick].nMax = 959;
    // At resolution 480 with a raw minimum of 240, the tick properties range from 120 to 479.
    NarrowWords(Find(IDC_FILT_TICK_MIN), Find(IDC_FILT_TICK_MAX),
                ToUserUnits(kCritTick, record.criteria[kCritTick].nMin, nResolution),
                ToUserUnits(kCritTick, 959, nResolution));
    for (int i = 0; i < kCount; ++i) {
        const SEvtFiltBinding& b = kBindings[i];
        const int nRaw = FieldOf(record, b);
        // Only bounds have units; kind and exclude flags pass through as they are.
        const bool bBound = b.field == B::kMin || b.field == B::kMax;
        SetInt(*m_props[i], bBound ? ToUserUnits(b.nIndex, nRaw, nResolution) : nRaw);
    }
}

// Overwrites all 69 bound fields, changed by the user or not. pSeq must give the same resolution
// as at loading: a tick maximum shown as 479 at 480 returns as 959, but taken at 960 it would
// become 479.
void CEvtFiltProps::StoreToFilter(SEvtFilter& record, CSeq* pSeq) const
{
    const int nResolution = DisplayResolution(pSeq);
    for (int i = 0; i < kCount; ++i) {
        const SEvtFiltBinding& b = kBindings[i];
        const int nUser = GetInt(*m_props[i]);
        const bool bBound = b.field == B::kMin || b.field == B::kMax;
        FieldOf(record, b) = bBound ? ToRawUnits(b.nIndex, b.field == B::kMax, nUser, nResolution) : nUser;
    }
}

BOOL ConvertLegacyFilterPreset(const BYTE* pBytes, int nLength, IStream* pStream)
{
    // A longer block is accepted, and bytes past the 68th record are ignored.
    if (!pBytes || !pStream || nLength < kLegacyPresetBytes)
        return FALSE;
    const std::vector<CProperty*> props = CEvtFiltProps::Shared().GetPresetProperties();
    // Counted apart from i because the shape flag has a table row but no record; after that row
    // nRecord is i - 1. It also indexes props, which leaves out the same row.
    int nRecord = 0;
    for (int i = 0; i < CEvtFiltProps::kCount; ++i) {
        const SEvtFiltBinding& b = CEvtFiltProps::GetBinding(i);
        if (b.nID == IDC_FILT_SHAPE)
            continue;
        // Steps over the control id and property kind, four bytes each, to the value; record 1 is
        // read at byte 28. Neither skipped field is compared with the binding, so position alone
        // decides where a value goes.
        int nValue = ReadLong(pBytes + nRecord * kLegacyRecordBytes + 8);
        // The older form kept banks as the record does, one above the page's.
        if (b.nIndex == kCritBank && b.field != B::kKind && b.field != B::kExclude)
            --nValue;
        CEvtFiltProps::SetInt(*props[nRecord], nValue);
        ++nRecord;
    }
    // The shared set already holds the new values here, and a failed write does not bring the old
    // ones back.
    COleStreamFile file(pStream);
    return SUCCEEDED(WritePropertyValues(file, props));
}
