#pragma once
// What the property tests share: a song to format against, the display text of a property, and
// the decimal-comma locale runner.
#include <gtest/gtest.h>

#include <string>

#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/base/CString.h"
#include "platform/base/tests/NumericLocale.h"
#include "uikit/Property.h"

// A song in 4/4 at 120 BPM (a quarter is half a second; a 30 fps frame is 64 ticks), 44100
// samples per second, shown at nResolution display ticks per quarter.
class CTestSong
{
public:
    explicit CTestSong(int nResolution = 960) : m_pSeq(CSeq::Create())
    {
        EXPECT_EQ(S_OK, m_pSeq->SetTicksPerQuarter(nResolution));
        CTempoEntry tempo;
        tempo.nTempo = 12000;
        EXPECT_TRUE(m_pSeq->GetTempoMap()->ReplaceAll(nullptr, tempo));
    }
    ~CTestSong() { CSeq::Destroy(m_pSeq); }
    CTestSong(const CTestSong&) = delete;
    CTestSong& operator=(const CTestSong&) = delete;

    CSeq* Get() const { return m_pSeq; }
    CTempoMap& Tempo() const { return *m_pSeq->GetTempoMap(); }
    CMeterMap& Meter() const { return *m_pSeq->GetMeterMap(); }

private:
    CSeq* m_pSeq;
};

inline std::string Shown(const CProperty& prop, CSeq* pSeq = nullptr)
{
    CString text;
    prop.Format(text, pSeq);
    return text.str();
}
