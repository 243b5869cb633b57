#pragma once
// What the clips pane's window tests share: a project whose splitter holds the track view's
// ruler over a clips pane, on a document of its own, with rows of the test's own through the
// rows interface, and the fixture that starts the window layer for them.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "editing/BaseDocument.h"
#include "editing/DocSelection.h"
#include "editing/EditGuard.h"
#include "editing/tests/UndoDataFakes.h"
#include "foundation/ProgramIni.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TimeServer.h"
#include "platform/base/Profile.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CDC.h"
#include "platform/ui/UiClock.h"
#include "trackview/tests/TrackViewTestRows.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/resources.h"
#include "uikit/ui/tests/RulerTestHost.h"


namespace clips_test {

using namespace ruler_test;

constexpr int kBackgroundEntry = 32;

// A middle C nTicks into its clip, 10 ticks long.
inline CEvent TestNote(int nTicks)
{
    CEvent note;
    note.SetKind(CEvent::Note, nTicks);
    note.SetKey(60);
    note.SetDuration(10);
    return note;
}

// One project: a 700 x 300 pop-up whose splitter holds the track view's ruler over a clips
// pane in the right-hand column, on a document of its own with three rows of 30 pixels.
class CClipsProject
{
public:
    // The host's size gives the pane's: 110 pixels narrower and 50 lower.
    explicit CClipsProject(LONGLONG nNowTicks = 0, std::vector<int> rows = {30, 30, 30}, CSize host = CSize(700, 300))
        : m_rows(std::move(rows))
    {
        CXTime now(m_doc.m_pSeq->GetTimeServer(), static_cast<int>(nNowTicks));
        m_doc.m_pSeq->SetNowTime(now);
        EXPECT_TRUE(m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(CPoint(20, 20), host), nullptr, 0));
        EXPECT_TRUE(m_splitter.CreateStatic(&m_host, 2, 2, WS_CHILD | WS_VISIBLE));
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) {
                std::function<CView*()> make = [] { return new CTestPane; };
                if (row == 0 && col == 1)
                    make = &CXTimeRulerView::CreateObject;
                else if (row == 1 && col == 1)
                    make = &CClipsView::CreateObject;
                EXPECT_TRUE(m_splitter.CreateView(row, col, make, CSize(100, 40), &context));
            }
        m_splitter.SetRowInfo(0, 40, 10);
        m_splitter.SetColumnInfo(0, 100, 10);
        m_splitter.RecalcLayout();
        m_pRuler = static_cast<CXTimeRulerView*>(m_splitter.GetPane(0, 1));
        m_pPane = static_cast<CClipsView*>(m_splitter.GetPane(1, 1));
        m_pRuler->GetSnapGrid().SetEnabled(FALSE);
        m_pPane->SetTimeRuler(m_pRuler);
        m_pPane->SetRows(&m_rows);
        m_pRuler->OnInitialUpdate();
        m_pPane->OnInitialUpdate();
        m_pPane->UpdateWindow();
        PumpUiEvents();
    }
    ~CClipsProject()
    {
        m_host.DestroyWindow();
        PumpUiEvents();
    }
    COLORREF Pixel(int x, int y)
    {
        CClientDC dc(m_pPane);
        return dc.GetPixel(x, y) & 0xFFFFFF;
    }
    // The part of the pane waiting for paint; empty when none.
    CRect Pending()
    {
        CRect rc;
        if (!m_pPane->GetUpdateRect(&rc))
            return CRect();
        return rc;
    }
    // A clip of track nTrack (made when missing) from nStart ticks, nLength ticks long, with a
    // note at its start.
    CStream* AddNoteClip(int nTrack, int nStart, int nLength)
    {
        CSeq* pSeq = m_doc.m_pSeq;
        CTrack* pTrack = pSeq->GetTrack(nTrack) ? pSeq->GetTrack(nTrack) : CTrack::Create(pSeq, nTrack, 0);
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(CXTime(pSeq->GetTimeServer(), nStart));
        EXPECT_TRUE(pStream->InsertEvent(0, TestNote(0)));
        pStream->SetOffset(CXTime(pSeq->GetTimeServer(), 0));
        pStream->SetLength(CXTime(pSeq->GetTimeServer(), nLength));
        return pStream;
    }
    void Hint(int nHint, intptr_t nObject)
    {
        m_doc.NotifyViews(nullptr, nHint, reinterpret_cast<void*>(nObject));
    }

    CRulerTestDoc m_doc;
    CTestRows m_rows;
    CWnd m_host;
    CSplitterWndEx m_splitter;
    CXTimeRulerView* m_pRuler = nullptr;
    CClipsView* m_pPane = nullptr;
};

// The window layer, the resources, the fonts and the colour table the pane draws with.
inline void InitClipsWindowLayer()
{
    InitUiForTesting();
    RegisterUikitResources();
    RegisterUikitUiResources();
    RegisterTrackViewUiResources();
    CBaseApp::CreateFonts(8, 0, 700);
    CopyDefaultColors(1u << 24);
    LoadColorTable();
}

class ClipsView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitClipsWindowLayer();
        ASSERT_TRUE(m_mainWnd.Create(nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        m_app.m_pMainWnd = &m_mainWnd;
    }
    void TearDown() override
    {
        SetEditTransport(nullptr);
        m_app.m_pMainWnd = nullptr;
        m_mainWnd.DestroyWindow();
        PumpUiEvents();
    }

    CWinApp m_app;
    CCommandSink m_mainWnd;
};

} // namespace clips_test
