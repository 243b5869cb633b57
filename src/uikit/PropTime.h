#pragma once
// The time kinds of property in ticks (960 per quarter note): durations, tick times shown as
// measure:beat:tick or SMPTE, SMPTE frame counts and signed track offsets. Texts show ticks at
// the context song's display resolution; its tempo map turns ticks into frames and its meter
// map into measures and beats. Without a context song these kinds show the empty text, reject
// every text and ignore every key.
// Thread: user-interface thread; values owned by whoever holds them.
#include <climits>
#include <memory>

#include "uikit/PropRanged.h"

// A duration in ticks, never negative, shown as display ticks below one beat and as
// beats:ticks from there.
class CPropDur : public CPropRanged<CPropDur, int>
{
public:
    explicit CPropDur(int nTicks) : CPropRanged(nTicks < 0 ? 0 : nTicks, 0, INT_MAX) {}

    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // Rejects a result outside 0..2147483647 ticks (and everything at a display resolution of 0).
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
};

// A point in time in uticks (1/65536 tick) with an inclusive range, shown as measure:beat:tick.
class CPropMBT : public CPropRanged<CPropMBT, LONGLONG>
{
public:
    // In whole ticks.
    CPropMBT(int nTicks, int nMinTicks, int nMaxTicks);
    // In uticks.
    CPropMBT(LONGLONG nUTicks, LONGLONG nMinUTicks, LONGLONG nMaxUTicks)
        : CPropRanged(nUTicks, nMinUTicks, nMaxUTicks)
    {
    }
    // The value rounded half up to whole ticks.
    int GetTicks() const;

    BOOL IsTime() const override { return TRUE; }
    // In whole ticks, rounded half up.
    void GetValue(VARIANT& var) const override;
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
    // The rounded ticks.
    void FormatRaw(CString& text, CSeq* pSeq) const override;
};

// A tick time with an inclusive range, shown as SMPTE hours:minutes:seconds:frames.
class CPropHMSF : public CPropRanged<CPropHMSF, int>
{
public:
    CPropHMSF(int nTicks, int nMinTicks, int nMaxTicks) : CPropRanged(nTicks, nMinTicks, nMaxTicks) {}

    BOOL IsTime() const override { return TRUE; }
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // Times before the song's SMPTE offset read as the offset.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
    // The ticks.
    void FormatRaw(CString& text, CSeq* pSeq) const override;
};

// A tick time with an inclusive range, shown as SMPTE or as measure:beat:tick by the
// program's time display mode (g_bDisplayTimeSmpte).
class CPropTime : public CPropRanged<CPropTime, int>
{
public:
    CPropTime(int nTicks, int nMinTicks, int nMaxTicks) : CPropRanged(nTicks, nMinTicks, nMaxTicks) {}

    BOOL IsTime() const override { return TRUE; }
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
    // The ticks.
    void FormatRaw(CString& text, CSeq* pSeq) const override;

    // Tick arithmetic on the stored value alone, for commands that keep a range in ticks:
    // nothing is formatted or range-checked.
    using CPropRanged::GetValue;
    BOOL Equals(int nTicks) const { return Get() == nTicks; }
    int GetValue() const { return Get(); }
    int Minus(int nTicks) const { return Get() - nTicks; }
    int Plus(int nTicks) const { return nTicks + Get(); }
};

// A count of SMPTE frames with an inclusive range, shown as hours:minutes:seconds:frames.
class CPropFrames : public CPropRanged<CPropFrames, int>
{
public:
    CPropFrames(int nFrames, int nMinFrames, int nMaxFrames) : CPropRanged(nFrames, nMinFrames, nMaxFrames) {}

    BOOL GetRange(std::unique_ptr<CProperty>& pMin, std::unique_ptr<CProperty>& pMax) const override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    // ']' and '[' step the seconds field, or when it is 0 the minutes, or then the hours;
    // the frames stay.
    void Nudge(int chKey, CSeq* pSeq) override;
};

// A signed offset in ticks (a track's time offset), shown as display ticks up to one beat
// ("+120", "-120") and as measure:beat:tick above.
class CPropTimeOfs : public CPropRanged<CPropTimeOfs, int>
{
public:
    CPropTimeOfs(int nTicks, int nMinTicks, int nMaxTicks) : CPropRanged(nTicks, nMinTicks, nMaxTicks) {}

    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // A text with a sign is a count of display ticks; any other is measure:beat:tick.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
};

extern template class CPropRanged<CPropDur, int>;
extern template class CPropRanged<CPropMBT, LONGLONG>;
extern template class CPropRanged<CPropHMSF, int>;
extern template class CPropRanged<CPropTime, int>;
extern template class CPropRanged<CPropFrames, int>;
extern template class CPropRanged<CPropTimeOfs, int>;
