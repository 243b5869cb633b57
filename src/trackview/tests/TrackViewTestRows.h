#pragma once
// What the track view's windowless tests share: a song in 4/4 at 120 BPM and 44100 samples per
// second with clips made in code, rows of given strip heights as the frame and track pane
// would answer them, and a ruler over the track view's utick scale and a snap grid.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "model/Clip.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "uikit/SeqDocument.h"
#include "uikit/SnapGrid.h"
#include "uikit/TimeRulerModel.h"
#include "trackview/ClipsPaneModel.h"

constexpr LONGLONG kTestUTick = 65536;

class CTrackViewSong : public ISeqDocument
{
public:
    CTrackViewSong() : m_pSeq(CSeq::Create())
    {
        CTempoEntry tempo;
        tempo.nTempo = 12000;
        EXPECT_TRUE(m_pSeq->GetTempoMap()->ReplaceAll(nullptr, tempo));
    }
    ~CTrackViewSong() { CSeq::Destroy(m_pSeq); }
    CTrackViewSong(const CTrackViewSong&) = delete;
    CTrackViewSong& operator=(const CTrackViewSong&) = delete;

    CSeq* GetSeq() override { return m_pSeq; }
    CTrack* Track(int nNumber)
    {
        CTrack* pTrack = m_pSeq->GetTrack(nNumber);
        return pTrack ? pTrack : CTrack::Create(m_pSeq, nNumber);
    }
    CXTime Ticks(int nTicks) const { return CXTime(m_pSeq->GetTimeServer(), nTicks); }
    // An empty clip of track nTrack from nStart ticks, nLength ticks long, with a clip object
    // of its own.
    CStream* Clip(int nTrack, int nStart, int nLength)
    {
        CStream* pStream = CStream::Create(Track(nTrack), 0, TRUE);
        IClip* pClip = nullptr;
        EXPECT_EQ(S_OK, CreateClip(&pClip));
        pStream->SetClip(pClip);
        pClip->Release();
        pStream->SetStart(Ticks(nStart));
        pStream->SetOffset(Ticks(0));
        pStream->SetLength(Ticks(nLength));
        return pStream;
    }

private:
    CSeq* m_pSeq;
};

// Rows of the given strip heights, each showing the track of the same index in numbers, with
// the track pane scrolled to strip position nScrollPos; strip positions are the rows.
class CTestRows : public ITrackRows
{
public:
    explicit CTestRows(std::vector<int> heights, std::vector<int> numbers = {})
        : m_heights(std::move(heights)), m_numbers(std::move(numbers))
    {
        if (m_numbers.empty()) {
            m_numbers.resize(m_heights.size());
            std::iota(m_numbers.begin(), m_numbers.end(), 0);
        }
    }
    int GetRowCount() const override { return static_cast<int>(m_heights.size()); }
    int GetRowHeight(int nRow) const override { return m_heights[nRow]; }
    int GetScrollPos() const override { return nScrollPos; }
    void SetScrollPos(int nPos) override { nScrollPos = nPos; }
    int GetPageScrollPos(bool bDown) const override { return nScrollPos + (bDown ? nPageRows : -nPageRows); }
    int RowToFrameY(int nRow) const override
    {
        int y = 0;
        for (int i = 0; i < nRow && i < GetRowCount(); ++i)
            y += m_heights[i];
        return y;
    }
    int RowAtFrameY(int y) const override
    {
        int nTop = 0;
        for (int i = 0; i < GetRowCount(); ++i) {
            nTop += m_heights[i];
            if (y < nTop)
                return i;
        }
        return GetRowCount();
    }
    int StripPosOfRow(int nRow) const override { return nRow; }
    int RowOfStripPos(int nPos) const override { return nPos; }
    int RowToTrackNumber(int nRow) const override { return nRow < GetRowCount() ? m_numbers[nRow] : -1; }
    int TrackNumberToRow(int nNumber) const override
    {
        for (int i = 0; i < GetRowCount(); ++i)
            if (m_numbers[i] == nNumber)
                return i;
        return -1;
    }
    int GetVerticalZoom() const override { return nVerticalZoom; }

    int nScrollPos = 0;
    int nPageRows = 4;
    int nVerticalZoom = 5;

private:
    std::vector<int> m_heights;
    std::vector<int> m_numbers;
};

// The track view's ruler scale at a zoom, and a quarter-note snap grid on the song.
class CTestRuler : public IToolRuler
{
public:
    CTestRuler(ISeqDocument& doc, float fZoom) : m_grid(FALSE, FALSE)
    {
        m_scale.SetZoom(fZoom);
        m_grid.SetDocument(&doc);
        m_grid.SetResolution(960);
        m_grid.SetMode(CSnapGrid::kModeMusical);
    }
    int TimeToPixel(LONGLONG nUTicks) const override { return m_scale.TimeToPixel(nUTicks); }
    LONGLONG PixelToTime(LONGLONG nPixels) const override { return m_scale.PixelToTime(nPixels); }
    int TicksToPixels(int nTicks) const override { return m_scale.TicksToPixels(nTicks); }
    int WidthToTicks(int nPixels) const override { return m_scale.WidthToTicks(nPixels); }
    CSnapGrid& GetSnapGrid() override { return m_grid; }

private:
    CUTickRulerScale m_scale;
    CSnapGrid m_grid;
};

// A clips pane 400 x 300 pixels at 96 pixels a quarter note (10 ticks a pixel) over rows of
// the given strip heights showing tracks 0, 1, 2 ...
struct CTestClipsPane
{
    explicit CTestClipsPane(std::vector<int> heights = {30, 30, 30}, std::vector<int> numbers = {})
        : rows(std::move(heights), std::move(numbers)), ruler(song, 96.0f)
    {
        RECT rc;
        rc.right = 400;
        rc.bottom = 300;
        model.SetPaneRect(rc);
        model.SetDocument(&song);
        model.SetRows(&rows);
        model.SetRuler(&ruler);
    }
    CTrackViewSong song;
    CTestRows rows;
    CTestRuler ruler;
    CClipsPaneModel model;
};
