#pragma once
// What the property tests share: a song to format against and a way to run a table under a
// locale with a decimal comma.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/base/CString.h"
#include "uikit/Property.h"

// Runs body in the C locale and again with LC_NUMERIC from de_DE.UTF-8 (scripts/setup makes
// it), then puts the locale back: numbers typed and shown must not notice.
template <typename F>
void InEachNumericLocale(F body)
{
    const std::string strOld = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* pszLocale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(pszLocale);
        ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, pszLocale)) << "scripts/setup generates it";
        body();
    }
    std::setlocale(LC_NUMERIC, strOld.c_str());
}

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
