#pragma once
// The real-time kinds of property: a sample position shown in one of seven forms (SMPTE, with
// subframes, a sample count, measure:beat:tick, with samples, film feet and frames, with
// subframes), and a time value of the song's own time type shown as measure:beat:tick,
// samples, SMPTE or seconds. Both need the context song's sample rate, tempo and meter maps
// and do nothing without it.
// Thread: user-interface thread; values owned by whoever holds them.
#include <memory>

#include "foundation/XTime.h"
#include "uikit/PropRanged.h"

// A 64-bit sample position with an inclusive range; the display mode starts as
// g_nSamplesDisplayMode.
class CPropSamples : public CPropRanged<CPropSamples, LONGLONG>
{
public:
    enum EMode
    {
        kSmpte = 0,
        kSmpteSubframes = 1,
        kSampleCount = 2,
        kMbt = 3,
        kMbtSamples = 4,
        kFeetFrames = 5,
        kFeetFramesSubframes = 6,
    };
    // 35 mm film, the gauge feet and frames count in.
    static constexpr int kFramesPerFoot = 16;

    CPropSamples(LONGLONG nValue, LONGLONG nMin, LONGLONG nMax);
    int GetMode() const { return m_nMode; }
    void SetMode(int nMode) { m_nMode = nMode; }

    BOOL IsTime() const override { return TRUE; }
    void GetValue(VARIANT& var) const override;
    // Compared with the range as doubles, stored truncated.
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    // Empty in a mode outside 0..6.
    void Format(CString& text, CSeq* pSeq) const override;
    // Reads the SMPTE, sample-count, measure:beat:tick and feet-and-frames forms; the other
    // forms reject every text. Results outside the range are rejected.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
    // The sample count; shown without a context song too.
    void FormatRaw(CString& text, CSeq* pSeq) const override;

private:
    int m_nMode;
};

extern template class CPropRanged<CPropSamples, LONGLONG>;

// A time value (ticks or seconds) with a range, in one of four modes.
class CPropXTime : public CProperty
{
public:
    enum EMode
    {
        kMbt = 0,
        kSamples = 1,
        kHmsf = 2,
        kSeconds = 3,
    };
    // The largest 48-bit utick value: as a maximum it stands for 24 hours.
    static constexpr LONGLONG kNoMaximum = 0x7FFFFFFFFFFFLL;

    // The minimum and maximum are kept in seconds (when they have a converter); none means 0
    // seconds and 24 hours. The mode is SMPTE when g_bDisplayTimeSmpte, else measure:beat:tick.
    CPropXTime(const CXTime& value, const CXTime* pMin, const CXTime* pMax);
    // Tick times on the song's time server, shown as samples; a maximum of kNoMaximum uticks
    // means 24 hours.
    CPropXTime(CSeq* pSeq, int nTicks, int nMinTicks, LONGLONG nMaxUTicks);
    const CXTime& Get() const { return m_value; }
    void Set(const CXTime& value) { m_value = value; }
    int GetMode() const { return m_nMode; }
    void SetMode(int nMode) { m_nMode = nMode; }

    std::unique_ptr<CProperty> Clone() const override;
    BOOL Assign(const CProperty& other) override;
    BOOL IsTime() const override { return TRUE; }
    // Measure:beat:tick gives the rounded ticks, seconds a double; the other modes and a value
    // that cannot be converted without a song give VT_EMPTY.
    void GetValue(VARIANT& var) const override;
    BOOL SetValue(const VARIANT& var) override;
    BOOL IsValidChar(int ch) const override;
    void Format(CString& text, CSeq* pSeq) const override;
    // Samples and SMPTE results are limited to the minimum and 2147483647 samples, seconds to
    // the range; measure:beat:tick outside the range is rejected.
    BOOL Parse(const char* pszText, CSeq* pSeq) override;
    void Nudge(int chKey, CSeq* pSeq) override;
    // The rounded ticks.
    void FormatRaw(CString& text, CSeq* pSeq) const override;

private:
    CXTime m_value;
    CXTime m_min;
    CXTime m_max;
    int m_nMode;
};
