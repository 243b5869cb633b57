#pragma once
// The event filter page's values in user units: 69 typed properties, one set for the whole
// process, that every filter page binds to its controls and copies from and to the record it
// edits (editing/EventFilter.h). User units differ from the record's raw ones: a bank shows one
// less (-1 for none), a wheel amount is signed around its centre, channels count from 1, and
// beat ticks are shown at the song's display resolution. The search and replace command keeps
// the set, less the shape flag, as its option preset.
// Thread: user-interface thread; the set lives from first use to the end of the process.
#include <memory>
#include <vector>

#include "platform/base/Types.h"

class CProperty;
class CSeq;
struct IStream;
struct SEvtFilter;

// Control ids of the page, one per property; the page's buttons "Все" and "Нет".
enum EEvtFiltControl : int
{
    IDC_FILT_NOTE = 1506,
    IDC_FILT_KEYAFT = 1516,
    IDC_FILT_CONTROL = 1523,
    IDC_FILT_RPN = 1530,
    IDC_FILT_NRPN = 1537,
    IDC_FILT_PATCH = 1544,
    IDC_FILT_CHANAFT = 1551,
    IDC_FILT_WHEEL = 1555,
    IDC_FILT_AUDIO = 1559,
    IDC_FILT_SYSXBANK = 1560,
    IDC_FILT_SYSXDATA = 1561,
    IDC_FILT_TEXT = 1562,
    IDC_FILT_LYRIC = 1563,
    IDC_FILT_MCI = 1564,
    IDC_FILT_EXPRESSION = 1565,
    IDC_FILT_CHORD = 1566,
    IDC_FILT_HAIRPIN = 1567,
    IDC_FILT_CHANNEL_MIN = 1568,
    IDC_FILT_CHANNEL_MAX = 1569,
    IDC_FILT_BEAT_MIN = 1570,
    IDC_FILT_BEAT_MAX = 1571,
    IDC_FILT_TICK_MIN = 1572,
    IDC_FILT_TICK_MAX = 1573,
    IDC_FILT_ALL = 1574,
    IDC_FILT_SHAPE = 1575,
    IDC_FILT_NONE = 1330,
};

// What one property stands for in a record.
struct SEvtFiltBinding
{
    enum EField { kKind, kExclude, kMin, kMax };
    int nID;          // its control
    EField field;
    int nIndex;       // a kind flag (EEvtFilterKind) or a criterion (EEvtFilterCriterion)
};

class CEvtFiltProps
{
public:
    static constexpr int kCount = 69;
    // The properties of an option preset: every one but the shape flag.
    static constexpr int kPresetCount = 68;

    // The process's set, made on first use.
    static CEvtFiltProps& Shared();

    // In the page's control order, which is also the preset order once the shape flag is left out.
    static const SEvtFiltBinding& GetBinding(int i);
    CProperty* GetAt(int i) const { return m_props[i].get(); }
    // The property of control nID; null for an id of no property.
    CProperty* Find(int nID) const;
    // The properties of a preset, in preset order.
    std::vector<CProperty*> GetPresetProperties() const;

    // The record into the properties, in user units. The beat properties may range from the
    // record's beat minimum to the largest meter numerator of the active song, which the record
    // takes as its beat maximum; the record's tick maximum becomes 959 (one beat less a tick at
    // 960 per quarter) and the tick properties show ticks at pSeq's display resolution.
    void LoadFromFilter(SEvtFilter& record, CSeq* pSeq);
    // The properties into the record, back in raw units.
    void StoreToFilter(SEvtFilter& record, CSeq* pSeq) const;

    // Reads a property's value as an integer and sets it without range checks (a key may hold a
    // pitch class and a spelling). Only the kinds of this set.
    static int GetInt(const CProperty& prop);
    static void SetInt(CProperty& prop, int nValue);

private:
    CEvtFiltProps();

    std::unique_ptr<CProperty> m_props[kCount];
};

// A legacy search-and-replace preset: 68 records of 20 bytes (control id, property kind, value,
// minimum, maximum; little-endian) in preset order. Puts each value into its property of the
// shared set (the banks one lower, durations as stored) and writes the 68 properties as
// variants into pStream, the form the filter page loads. 1 when converted; 0, the set and the
// stream untouched, for fewer than 1360 bytes; 0 when writing fails.
BOOL ConvertLegacyFilterPreset(const BYTE* pBytes, int nLength, IStream* pStream);
