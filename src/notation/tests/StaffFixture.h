#pragma once
// Songs and metrics for the staff layout tests: the test song with text, controller and meter
// events, and fixed glyph and text widths.
// Ownership: the song owns its sequence; the layout borrows the metrics and the song.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/TestSong.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/StaffMetrics.h"
#include "notation/resources.h"
#include "platform/base/CString.h"

// w 10, g 8, and every text character 6 pixels wide.
class CFixedStaffMetrics final : public IStaffMetrics
{
public:
    int GetNoteHeadWidth() const override { return 10; }
    int GetLineGap() const override { return 8; }
    int GetGlyphWidth(char chGlyph) const override
    {
        switch (chGlyph) {
        case 'w': return 14;
        case 'h': return 11;
        case '#': return 7;
        case 'a': return 9;
        case '?': return 12;
        default: return 10;
        }
    }
    int GetTextWidth(CStaffDoc::EFont, const char*, int nLength) const override { return 6 * nLength; }
};

// A song with the staff tests' text, controller and meter events.
struct CStaffSong : CTestSong
{
    int Text(int nTrack, int nKind, int nTick, const char* pszText)
    {
        CEvent event;
        event.SetKind(nKind, nTick);
        event.SetText(pszText);
        return Add(nTrack, event);
    }
    int Controller(int nTrack, int nTick, int nNumber, int nValue)
    {
        CEvent event;
        event.SetKind(CEvent::Control, nTick);
        event.SetControlNum(nNumber);
        event.SetControlValue(nValue, FALSE);
        return Add(nTrack, event);
    }
    void Meter(int nMeasure, int nNumerator, int nDenomPower, int nKey = 0)
    {
        CMeterEntry entry;
        entry.nMeasure = nMeasure;
        entry.nNumerator = nNumerator;
        entry.nDenomPower = nDenomPower;
        entry.nKey = nKey;
        ASSERT_TRUE(pSeq->GetMeterMap()->AddMeter(entry));
    }
    int MeasureStart(int nMeasure) const { return pSeq->GetMeterMap()->MbtToTicks(nMeasure, 1, 0); }
};

// A staff view's layout over a song, with the fixed metrics and a client of 1000 x 600.
class StaffLayoutFixture : public testing::Test
{
protected:
    StaffLayoutFixture() : m_doc((RegisterNotationResources(), nullptr)), m_layout(m_doc)
    {
        m_layout.SetMetrics(&m_metrics);
        m_layout.SetClientSize(1000, 600);
    }

    // Shows the tracks and lays them out from measure nFirst across nWidth pixels.
    int Show(std::vector<int> tracks, int nFirst = 1, int nWidth = 1000)
    {
        EXPECT_TRUE(m_layout.SetupStaffRows(m_song.pSeq, tracks));
        m_layout.SetViewStartTime(m_song.MeasureStart(nFirst));
        return m_layout.LayoutMeasures(-1, nFirst, nWidth, nullptr);
    }

    CStaffSong m_song;
    CFixedStaffMetrics m_metrics;
    CStaffDoc m_doc;
    CStaffLayout m_layout;
};
