/*
 * Runs a pane of twenty small strips over a real song and checks what the base view and base strip
 * do with them: border drags, size states, scrolling, meters, saved states, painting and renaming.
 * The test strip and pane fill in the parts a concrete view has to supply, and share a log that
 * shows the order of refresh changes and strip hints. Input goes to the real widgets, and the
 * queue is pumped before results are read. A second view on the same document records the hints
 * that strips send. The last test needs no pane and works on name controls with a bare host.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "automation/tests/StripTestHost.h"
#include "foundation/ScheduleThread.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/base/CMemFile.h"
#include "platform/ui/CDC.h"
#include "platform/ui/UiTesting.h"
#include "trackview/StripGeometry.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/TVStripHeaderControls.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/resources.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/tests/RulerTestHost.h"

using namespace ruler_test;

namespace {

// Ten strips of 40 pixels fill the 400 pixels of the pane exactly, so half of the twenty lie below
// it. The paging, centering and refresh tests count on that.
constexpr int kStrips = 20;
constexpr int kPaneWidth = 300;
constexpr int kPaneHeight = 400;
constexpr int kStripHeight = 40;

using CEventLog = std::vector<std::string>;

// A strip of the tests: a name control after the 30-pixel number box, the size buttons at the
// header's right end and one plain control in the body whose bottom is the natural height 38.
class CTestStrip : public CTVStripBase
{
public:
    // The base strip gets the controls through AddControl and owns them from then on; the two
    // pointers only serve for access. The body control at y = 22 is 16 high, which gives the
    // natural height of 38 that the restore and meter tests expect.
    CTestStrip(CTVBaseView* pPane, int nNumber, int nKind, CEventLog* pLog)
        : CTVStripBase(pPane), m_nNumber(nNumber), m_pLog(pLog)
    {
        SetKind(nKind);
        m_pName = new CTVNameControl(this);
        AddControl(m_pName);
        m_pBody = new CPlainTestControl(this);
        AddControl(m_pBody);
        m_pName->SetSize(GetNameWidth(), 14, false);
        m_pBody->SetSize(60, 16, false);
        const POINT ptBody = {4, 22};
        m_pBody->MoveTo(&ptBody, false);
    }
    void OnObjectChanged() override {}
    CTVNameControl* GetNameControl() const override { return m_pName; }
    int GetObjectNumber() const override { return m_nNumber; }
    void GetObjectType(GUID* pType) const override { *pType = GUID_NULL; }
    BOOL IsTrackStrip() const override { return 1; }
    void PaintHeader(CDC* pDC) override { TileHeaderPicture(pDC); }
    // The name stands two pixels after the number box. The base class comes last, when this
    // strip's own controls are already in place.
    void ArrangeControls() override
    {
        const POINT ptName = {kNumberBoxWidth + 2, 2};
        m_pName->MoveTo(&ptName, false);
        PlaceSizeButtons();
        CTVStripBase::ArrangeControls();
    }
    // Only strip 0 writes to the log, so a hint sent to all strips appears once and not twenty
    // times.
    void OnUpdateHint(int nHint) override
    {
        if (m_nNumber == 0)
            m_pLog->push_back("strip " + std::to_string(nHint));
        CTVStripBase::OnUpdateHint(nHint);
    }
    // The count shows which strips a refresh reached, whether or not they have a meter source.
    void RefreshMeter() override
    {
        ++nRefreshes;
        CTVStripBase::RefreshMeter();
    }
    // The engine's level source of the track's post-mixer tap.
    BOOL ConnectMeter() override
    {
        // Returns 0, leaving the strip without a source, for a MIDI strip, without a song or when
        // the engine gives no meter. Otherwise the strip is handed the source and the local
        // reference is released.
        IVUMeter* pMeter = nullptr;
        if (GetKind() == kMidiTrack || !GetSeq() ||
            FAILED(CAudMeters::Create(GetSeq()->GetAudDocument(), kTapTrackPostMixer, m_nNumber, &pMeter)))
            return 0;
        SetMeterSource(pMeter);
        pMeter->Release();
        return 1;
    }
    CTVControl* GetBodyControl() const { return m_pBody; }

    int nRefreshes = 0;

protected:
    // The meter is a child window, so the strip's own window has to exist first. A -1 from the
    // base class is passed on and stops the creation.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (CTVStripBase::OnCreate(lpCreateStruct) == -1)
            return -1;
        CreateMeter(100);
        return 0;
    }

private:
    int m_nNumber;
    CEventLog* m_pLog;
    CTVNameControl* m_pName;     // owned by the site
    CPlainTestControl* m_pBody;  // owned by the site
};

// The pane of the tests: twenty strips, the second a MIDI strip, placed from the first shown
// one downwards; selected strips take a size given to them.
class CTestStripPane : public CTVBaseView
{
public:
    explicit CTestStripPane(CEventLog* pLog) : m_pLog(pLog) {}

    // With saved states in the stream, each strip reads its own record right after it is added.
    // The records are matched by order alone, so strips must be created in the order SavePaneState
    // wrote them.
    void CreateStrips(CMemFile* pStates) override
    {
        for (int i = 0; i < kStrips; ++i) {
            auto* pStrip = new CTestStrip(this, i, i == 1 ? CTVStripBase::kMidiTrack : CTVStripBase::kAudioTrack, m_pLog);
            pStrip->CreateStrip();
            AddStrip(i, pStrip);
            if (pStates->GetLength() > 0) {
                // The number is read only to reach the state behind it. A short read means the
                // stream has ended, and the strip then keeps its defaults.
                int nNumber = -1;
                if (pStates->Read(&nNumber, 4) == 4)
                    pStrip->LoadState(pStates);
            }
        }
    }
    // Stacks the visible strips from the first shown one at y = 0. Those above it are hidden as
    // windows but remain visible strips in the pane's count; those past the lower edge are placed
    // all the same and simply clipped.
    void RecalcStripLayout(bool, int, bool bRestoreRemembered) override
    {
        if (bRestoreRemembered && GetRememberedStrip()) {
            // The index is looked up again because hiding or showing strips above shifts it. It is
            // -1 when the remembered strip itself is hidden, and then the first shown index stays
            // as it is.
            const int nIndex = IndexOfStrip(GetRememberedStrip(), true);
            SetRememberedStrip(nullptr);
            if (nIndex >= 0)
                SetFirstShown(nIndex);
        }
        CRect rc;
        GetClientRect(&rc);
        int y = 0;
        for (int i = 0; i < GetStripCount(false); ++i) {
            CTVStripBase* pStrip = GetStrip(i, false);
            // During a rebuild the strips are not ready yet, and this is when each one's natural
            // size is saved. Without it, a strip that was not resized would have no height to
            // restore to.
            if (!AreStripsReady())
                pStrip->SaveSize(&static_cast<const SIZE&>(pStrip->GetNaturalSize()));
            SIZE size;
            pStrip->GetSize(&size);
            if (i < GetFirstShown()) {
                pStrip->ShowWindow(SW_HIDE);
                continue;
            }
            pStrip->MoveWindow(0, y, rc.Width(), size.cy, TRUE);
            pStrip->ShowWindow(SW_SHOW);
            y += size.cy;
        }
    }
    // Goes over the hidden strips too, so a selected one has the new size when it is shown again.
    // The strip in pExcept is passed over.
    void ApplySizeToSelected(int cx, int cy, CTVStripBase* pExcept) override
    {
        for (int i = 0; i < GetStripCount(true); ++i) {
            CTVStripBase* pStrip = GetStrip(i, true);
            if (pStrip != pExcept && pStrip->IsSelected())
                pStrip->SetSize(cx, cy);
        }
    }
    void ScrollToRow(int nVisibleIndex) override
    {
        // The inner max keeps the upper bound at 0 in a pane without strips, as std::clamp
        // requires the upper bound not to be below the lower one.
        SetFirstShown(std::clamp(nVisibleIndex, 0, std::max(GetStripCount(false) - 1, 0)));
        RecalcStripLayout(false, 0, false);
    }
    // Only stores the bytes, replacing any earlier ones. The strips take them up when CreateStrips
    // runs at the next rebuild.
    void LoadPaneState(CFile* pFile, int nLength) override
    {
        std::vector<BYTE> bytes(static_cast<size_t>(nLength));
        pFile->Read(bytes.data(), static_cast<UINT>(nLength));
        GetStateStream().SetLength(0);
        GetStateStream().Write(bytes.data(), static_cast<UINT>(nLength));
    }
    // Writes a 4-byte number and then the strip's state for every strip, hidden ones included, in
    // the layout CreateStrips reads back.
    void SavePaneState(CFile* pFile) override
    {
        for (int i = 0; i < GetStripCount(true); ++i) {
            const int nNumber = i;
            pFile->Write(&nNumber, 4);
            GetStrip(i, true)->SaveState(pFile);
        }
    }
    // Logs the request before acting on it, so the log shows what was asked for even when the
    // meters are off and the refresh is stopped instead.
    void UpdateMeterRefresh(bool bOn) override
    {
        m_pLog->push_back(bOn ? "refresh on" : "refresh off");
        if (bOn && GetMetersOn())
            StartRefresh();
        else
            StopRefresh();
    }

    using CTVBaseView::SetStripAreaOrigin;

private:
    CEventLog* m_pLog;
};

// A view beside the pane that records the hints the strips send.
class CHintRecorder : public CView
{
public:
    // The hint's object pointer carries a plain number here, so it is converted back and must not
    // be dereferenced.
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        hints.push_back({static_cast<int>(lHint), static_cast<int>(reinterpret_cast<intptr_t>(pHint))});
    }
    void OnDraw(CDC*) override {}
    std::vector<std::pair<int, int>> hints;
};

// Builds the pane and the hint recorder side by side under one host window, both attached to the
// same document so that its hints reach both.
class TVStripPane : public ::testing::Test
{
protected:
    // Resources and colours come before the first window, and the tracks before RebuildStrips. A
    // rebuild leaves the strips minimised, so each is then set to 40 pixels and laid out again.
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitResources();
        RegisterUikitUiResources();
        RegisterTrackViewUiResources();
        InstallStripControlDrawing();
        CopyDefaultColors(1u << 24);
        LoadColorTable();
        for (int i = 0; i < kStrips; ++i)
            CTrack::Create(m_doc.m_pSeq, i, -1);
        ASSERT_TRUE(m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(20, 20, 20 + kPaneWidth, 20 + kPaneHeight),
                                  nullptr, 0));
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        m_pPane = new CTestStripPane(&m_log);
        // The thread is handed over before the window is created, so the pane has it from the
        // start.
        m_pPane->SetScheduleThread(&m_schedule);
        ASSERT_TRUE(m_pPane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kPaneWidth, kPaneHeight), &m_host, 1,
                                    &context));
        m_pRecorder = new CHintRecorder;
        ASSERT_TRUE(m_pRecorder->Create(nullptr, "", WS_CHILD, CRect(0, 0, 1, 1), &m_host, 2, &context));
        m_pPane->RebuildStrips();
        for (int i = 0; i < kStrips; ++i)
            Strip(i)->SetSize(kPaneWidth, kStripHeight);
        m_pPane->RecalcStripLayout(false, 0, false);
        PumpUiEvents();
        // Building the pane may log entries of its own; clearing them leaves each test with only
        // what it causes.
        m_log.clear();
    }
    void TearDown() override
    {
        m_host.DestroyWindow();
        PumpUiEvents();
    }
    CTestStrip* Strip(int i) { return static_cast<CTestStrip*>(m_pPane->GetStrip(i, true)); }
    // Reads the size the strip holds, which can be newer than its window when no layout has run
    // since.
    int Height(int i)
    {
        SIZE size;
        Strip(i)->GetSize(&size);
        return size.cy;
    }
    // Reads the window's real position, so unlike Height it depends on the last layout.
    int Top(int i)
    {
        CRect rc;
        Strip(i)->GetWindowRect(&rc);
        m_pPane->ScreenToClient(&rc);
        return rc.top;
    }
    QWidget* StripWidget(int i) { return Strip(i)->GetSafeWidget(); }
    QWidget* PaneWidget() { return m_pPane->GetSafeWidget(); }
    // A press on strip i at (x, y), moves and a release on the pane (which holds the capture).
    void DragBorder(int i, int y, const std::vector<int>& paneYs, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The press is in the strip's coordinates and the moves are in the pane's; the two agree
        // only for a strip at the pane's top. At least one move is needed, because the release
        // takes its place from the last one.
        QTest::mousePress(StripWidget(i), Qt::LeftButton, modifiers, QPoint(150, y));
        for (int nPaneY : paneYs)
            QTest::mouseMove(PaneWidget(), QPoint(150, nPaneY));
        QTest::mouseRelease(PaneWidget(), Qt::LeftButton, modifiers, QPoint(150, paneYs.back()));
        PumpUiEvents();
    }
    // The engine's mix publishes a block at half scale on strip nStrip's track tap, and the
    // schedule thread's tick is served; false when the tap is not metered.
    bool PublishHalfScale(int nStrip)
    {
        // Samples of 0.5 lie at 20 * log10(0.5), about -6.02 dB, which is why the tests look for
        // -6.0 with a tolerance of 0.1.
        const float block[] = {0.5f, -0.5f, 0.5f, -0.5f};
        CAudBlockLevels levels;
        levels.Measure(block, 1, 4);
        bool bPublished = false;
        for (const auto& pSlot : CAudMeters::GetActive(m_doc.m_pSeq->GetAudDocument()))
            if (pSlot->GetId() == nStrip && pSlot->GetTap() == kTapTrackPostMixer) {
                pSlot->Publish(levels);
                bPublished = true;
            }
        // The tick is called directly and not awaited from a running thread, which keeps the tests
        // independent of timing. The pump then serves the refresh it asks for.
        m_pPane->OnScheduleTimer(1);
        PumpUiEvents();
        return bPublished;
    }
    COLORREF Pixel(int i, int x, int y)
    {
        // Outstanding painting is forced first, or the pixel could still show the state before the
        // last change.
        Strip(i)->UpdateWindow();
        CClientDC dc(Strip(i));
        return dc.GetPixel(x, y) & 0xFFFFFF;
    }

    CWinApp m_app;
    CRulerTestDoc m_doc;
    CEventLog m_log;
    CScheduleThread m_schedule;
    CWnd m_host;
    CTestStripPane* m_pPane = nullptr;   // deleted with its window
    CHintRecorder* m_pRecorder = nullptr;   // deleted with its window
};

}  // namespace

// The first drag asks for 40 - 30 = 10 pixels and is held at 18. In the second, the moves to 6 and
// 2 change nothing, but 2 is kept as the last position, so going to 26 adds 24 and gives 42.
// Counted from the press at 16 it would be only 28.
TEST_F(TVStripPane, ABorderDragNeverGoesBelowEighteenPixels)
{
    // The lower border of strip 0 up by 30 pixels, then further up, then down again.
    DragBorder(0, kStripHeight - 2, {kStripHeight - 32});
    EXPECT_EQ(StripSize::kMinHeight, Height(0));
    EXPECT_EQ(StripSize::kMinHeight, Top(1));
    DragBorder(0, StripSize::kMinHeight - 2, {6, 2, 26});
    // At 18 the moves up are ignored; the move down counts from the last mouse position.
    EXPECT_EQ(StripSize::kMinHeight + 24, Height(0));
    EXPECT_EQ(kStripHeight, Height(1));
    EXPECT_FALSE(m_pPane->IsBorderDragging());
}

TEST_F(TVStripPane, TheUpperBorderBelongsToTheStripAboveAndTheFirstHasNone)
{
    // The first strip's upper border starts no drag and shows no resize cursor.
    DragBorder(0, 1, {60});
    EXPECT_EQ(kStripHeight, Height(0));
    EXPECT_FALSE(m_pPane->ShowResizeCursor(Strip(0), 10, 1, true));
    EXPECT_TRUE(m_pPane->ShowResizeCursor(Strip(3), 10, 1, true));
    // Strip 3's upper border resizes strip 2.
    DragBorder(3, 1, {3 * kStripHeight + 11});
    // Strip 3 starts at 120, so the press at its y = 1 is 121 in the pane. The move to 131 adds 10
    // to strip 2, while strip 3 only shifts down.
    EXPECT_EQ(kStripHeight + 10, Height(2));
    EXPECT_EQ(kStripHeight, Height(3));
    // A double click there minimises strip 2 and a second one restores it.
    QTest::mouseDClick(StripWidget(3), Qt::LeftButton, Qt::NoModifier, QPoint(150, 1));
    PumpUiEvents();
    EXPECT_EQ(StripSize::kMinHeight, Height(2));
    EXPECT_EQ(StripSize::kMinimized, Strip(2)->GetSizeState());
    QTest::mouseDClick(StripWidget(3), Qt::LeftButton, Qt::NoModifier, QPoint(150, 1));
    PumpUiEvents();
    // The height from before the first double click comes back, so minimising must keep the
    // dragged 50 pixels and not the original 40.
    EXPECT_EQ(kStripHeight + 10, Height(2));
    EXPECT_EQ(StripSize::kRestored, Strip(2)->GetSizeState());
}

// The press at 38 and the release at 60 add 22 pixels, giving 62. The second drag, from 60 back to
// 40, takes 20 off again and leaves 42 on strip 0 alone.
TEST_F(TVStripPane, ShiftGivesTheNewSizeToTheSelectedStrips)
{
    Strip(5)->SetSelected(true);
    Strip(6)->SetSelected(true);
    DragBorder(0, kStripHeight - 2, {kStripHeight + 20}, Qt::ShiftModifier);
    EXPECT_EQ(kStripHeight + 22, Height(0));
    EXPECT_EQ(kStripHeight + 22, Height(5));
    EXPECT_EQ(kStripHeight + 22, Height(6));
    EXPECT_EQ(kStripHeight, Height(7));
    // Without Shift only the dragged strip changes.
    DragBorder(0, kStripHeight + 20, {kStripHeight});
    EXPECT_EQ(kStripHeight + 2, Height(0));
    EXPECT_EQ(kStripHeight + 22, Height(5));
}

// A maximised strip takes its height from the pane, so it goes from 400 to 250 with it and keeps
// its state. The other strips have heights of their own.
TEST_F(TVStripPane, ResizingThePaneKeepsEveryHeightButTheMaximisedStrips)
{
    Strip(4)->Maximize(true);
    EXPECT_EQ(kPaneHeight, Height(4));
    m_pPane->MoveWindow(0, 0, kPaneWidth, 250, TRUE);
    PumpUiEvents();
    for (int i = 0; i < kStrips; ++i)
        EXPECT_EQ(i == 4 ? 250 : kStripHeight, Height(i)) << i;
    EXPECT_EQ(StripSize::kMaximized, Strip(4)->GetSizeState());
}

// The first shown index counts visible strips only. With strip 2 gone, strip 5 becomes the fifth
// visible one at index 4; hiding strip 12 below the top has no effect on it.
TEST_F(TVStripPane, HidingAStripAboveTheTopKeepsTheTopStrip)
{
    m_pPane->ScrollToRow(5);
    ASSERT_EQ(Strip(5), m_pPane->GetStrip(m_pPane->GetFirstShown(), false));
    m_pPane->ShowStrips({{Strip(2), false}, {Strip(12), false}});
    EXPECT_EQ(4, m_pPane->GetFirstShown());
    EXPECT_EQ(Strip(5), m_pPane->GetStrip(m_pPane->GetFirstShown(), false));
    EXPECT_EQ(kStrips - 2, m_pPane->GetStripCount(false));
    EXPECT_EQ(0, Top(5));
    // Showing it again moves the index back.
    m_pPane->ShowStrips({{Strip(2), true}});
    EXPECT_EQ(5, m_pPane->GetFirstShown());
    EXPECT_EQ(-1, m_pPane->IndexOfStrip(Strip(12), true));
    // A hidden strip counts as 0 high here. With the second argument true the size it keeps is
    // returned, ready for when it is shown again.
    EXPECT_EQ(0, m_pPane->GetStripHeight(12, false));
    EXPECT_EQ(kStripHeight, m_pPane->GetStripHeight(12, true));
}

// The last strip is hidden first, so the wrap has to find the last visible one. The Right key on a
// strip's last control leads to the next strip's first control, and going back leads to the
// previous strip's last.
TEST_F(TVStripPane, TheKeysMoveFromTheLastVisibleStripToTheFirst)
{
    m_pPane->ShowStrips({{Strip(kStrips - 1), false}});
    CTestStrip* pLast = Strip(kStrips - 2);
    m_pPane->SetActiveStrip(pLast);
    pLast->FocusControl(pLast->GetBodyControl(), false);
    // Choosing the focus control does not give the strip the keyboard, so the window focus is set
    // as well.
    pLast->SetFocus();
    QTest::keyClick(pLast->GetSafeWidget(), Qt::Key_Right);
    PumpUiEvents();
    EXPECT_EQ(Strip(0), m_pPane->GetActiveStrip());
    EXPECT_EQ(Strip(0)->GetControls().front(), Strip(0)->GetFocusControl());
    EXPECT_EQ(0, m_pPane->GetFirstShown());
    // And back: the previous strip of the first is the last visible one, at its last control.
    m_pPane->ActivatePreviousStrip(Strip(0));
    EXPECT_EQ(pLast, m_pPane->GetActiveStrip());
    EXPECT_EQ(pLast->GetBodyControl(), pLast->GetFocusControl());
    // Strip 18 lies far below the pane while the first strip is on top, so activating it has to
    // scroll.
    EXPECT_TRUE(m_pPane->IsStripFullyShown(pLast));
}

TEST_F(TVStripPane, SizeStatesAndTheSizeButtons)
{
    CTestStrip* pStrip = Strip(3);
    struct Case { int cy; int nState; int cyOut; int nStateOut; BOOL bMin; BOOL bMax; };
    // States 0, 1 and 2 are maximised, minimised and restored, and 3 lets the height decide: 10
    // pixels with 3 become a minimised strip of 18. With state 0 the same height is raised to 18
    // too, but the strip counts as maximised.
    const Case cases[] = {{10, 3, 18, 1, TRUE, FALSE}, {10, 0, 18, 0, FALSE, TRUE}, {60, 2, 60, 2, FALSE, FALSE}};
    for (const Case& c : cases) {
        pStrip->SetSize(kPaneWidth, c.cy, c.nState);
        EXPECT_EQ(c.cyOut, Height(3));
        EXPECT_EQ(c.nStateOut, pStrip->GetSizeState());
        EXPECT_EQ(c.bMin, pStrip->GetMinimizeButton()->IsChecked());
        EXPECT_EQ(c.bMax, pStrip->GetMaximizeButton()->IsChecked());
    }
    pStrip->SetSize(kPaneWidth, 70);
    // The layout puts the strip's window at its new size, so that the clicks that follow meet the
    // buttons where their rectangles say.
    m_pPane->RecalcStripLayout(false, 0, false);
    PumpUiEvents();
    auto click = [&](CTVControl* pButton) {
        const RECT& rc = pButton->GetRect();
        QTest::mouseClick(pStrip->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.left + 5, rc.top + 5));
        PumpUiEvents();
    };
    // Maximise, then maximise again restores; maximise, then minimise minimises.
    click(pStrip->GetMaximizeButton());
    EXPECT_EQ(StripSize::kMaximized, pStrip->GetSizeState());
    EXPECT_EQ(kPaneHeight, Height(3));
    click(pStrip->GetMaximizeButton());
    EXPECT_EQ(StripSize::kRestored, pStrip->GetSizeState());
    EXPECT_EQ(70, Height(3));
    // Minimising from the maximised state goes straight to 18 pixels, without a stop at the
    // restored 70.
    click(pStrip->GetMaximizeButton());
    click(pStrip->GetMinimizeButton());
    EXPECT_EQ(StripSize::kMinimized, pStrip->GetSizeState());
    EXPECT_EQ(StripSize::kMinHeight, Height(3));
    // The tips follow the buttons.
    CString strTip;
    pStrip->GetMinimizeButton()->GetToolTipText(&strTip);
    EXPECT_EQ("Restore Strip Size", std::string(strTip));
    pStrip->GetMaximizeButton()->GetToolTipText(&strTip);
    EXPECT_EQ("Развернуть", std::string(strTip));
}

// Restoring without a saved size of the user's own falls back on the natural height, 22 + 16 = 38.
TEST_F(TVStripPane, AStripNeverResizedRestoresToItsControls)
{
    m_pPane->RebuildStrips();   // new strips: minimised, their natural size saved by the layout
    // Fetched after the rebuild on purpose, since the rebuild replaces the strips and a pointer
    // taken earlier would point to an old one.
    CTestStrip* pStrip = Strip(7);
    EXPECT_EQ(StripSize::kMinHeight, Height(7));
    EXPECT_TRUE(pStrip->GetMinimizeButton()->IsChecked());
    pStrip->GetMinimizeButton()->Click();
    EXPECT_EQ(38, Height(7));
    EXPECT_EQ(StripSize::kRestored, pStrip->GetSizeState());
}

// The controls end at 38 and the meter starts two pixels lower, at 40. A strip of 30 pixels cannot
// hold it, so its rectangle has no height and its window is hidden.
TEST_F(TVStripPane, TheMeterSitsUnderTheControlsWhenThereIsRoom)
{
    CTestStrip* pStrip = Strip(3);
    RECT rc;
    pStrip->SetSize(kPaneWidth, 30);
    pStrip->GetMeterRect(&rc);
    EXPECT_EQ(rc.top, rc.bottom);
    EXPECT_FALSE(pStrip->GetMeter()->IsWindowVisible());
    pStrip->SetSize(kPaneWidth, 100);
    m_pPane->RecalcStripLayout(false, 0, false);
    pStrip->GetMeterRect(&rc);
    EXPECT_EQ(38 + 2, rc.top);
    EXPECT_EQ(38 + 2 + pStrip->GetMeterHeight(), rc.bottom);
    CRect rcWindow;
    pStrip->GetMeter()->GetWindowRect(&rcWindow);
    static_cast<CWnd*>(pStrip)->ScreenToClient(&rcWindow);
    EXPECT_EQ(CRect(rc), rcWindow);
    EXPECT_TRUE(pStrip->GetMeter()->IsWindowVisible());
    // A MIDI strip has none.
    Strip(1)->GetMeterRect(&rc);
    EXPECT_TRUE(CRect(rc).IsRectEmpty());
}

// The MIDI strip keeps the default range of 60 and height of 12, while strip 0 takes the range of
// 24 and, with style 0, a height of 8.
TEST_F(TVStripPane, TheMeterSettingsGoToEveryStripButMidiStrips)
{
    m_pPane->SetMeterRange(24);
    m_pPane->SetMeterStyle(0);
    EXPECT_EQ(24, Strip(0)->GetMeterRange());
    EXPECT_EQ(24, Strip(0)->GetMeter()->GetRangeDB());
    EXPECT_EQ(8, Strip(0)->GetMeterHeight());
    EXPECT_EQ(60, Strip(1)->GetMeterRange());
    EXPECT_EQ(12, Strip(1)->GetMeterHeight());
}

// Each step scales a strip's own height. Growing by half makes 40 into 60; shrinking by half makes
// 60 into 30 and then 15, which is raised to 18 and counts as minimised. Strip 2 goes from 400 to
// 200 and 100, so the pane can still shrink until all strips are minimised.
TEST_F(TVStripPane, GrowingAndShrinkingAllStrips)
{
    Strip(2)->SetSize(kPaneWidth, 300);
    m_pPane->GrowStrips(0.5);
    EXPECT_EQ(60, Height(0));
    EXPECT_EQ(kPaneHeight, Height(2));   // 450 would not fit: maximised
    EXPECT_EQ(StripSize::kMaximized, Strip(2)->GetSizeState());
    m_pPane->ShrinkStrips(0.5);
    EXPECT_EQ(30, Height(0));
    EXPECT_EQ(kPaneHeight / 2, Height(2));
    m_pPane->ShrinkStrips(0.5);
    EXPECT_EQ(StripSize::kMinHeight, Height(0));
    EXPECT_EQ(StripSize::kMinimized, Strip(0)->GetSizeState());
    EXPECT_TRUE(m_pPane->CanShrinkStrips());
    m_pPane->MinimizeAllStrips();
    EXPECT_FALSE(m_pPane->CanShrinkStrips());
    EXPECT_TRUE(m_pPane->CanGrowStrips());
    m_pPane->MaximizeAllStrips();
    EXPECT_FALSE(m_pPane->CanGrowStrips());
    EXPECT_EQ(kPaneHeight, Height(kStrips - 1));
}

// Ten strips fill the pane, so a page is ten rows and centering row 10 puts five above it. An
// index beyond the strips, such as 25 of 20, or 3 in an empty pane, comes back unchanged from the
// centering.
TEST_F(TVStripPane, ScrollPositionsOverThePanesStrips)
{
    EXPECT_EQ(10, m_pPane->GetPageDownIndex(0));
    EXPECT_EQ(0, m_pPane->GetPageUpIndex(10));
    EXPECT_EQ(5, m_pPane->GetCenteringIndex(10));
    EXPECT_EQ(25, m_pPane->GetCenteringIndex(25));
    m_pPane->DeleteAllStrips();
    EXPECT_EQ(0, m_pPane->GetPageDownIndex(0));
    EXPECT_EQ(0, m_pPane->GetPageUpIndex(4));
    EXPECT_EQ(3, m_pPane->GetCenteringIndex(3));
    // With no strips left, a null strip and a meter refresh must both pass without a strip to work
    // on; the refresh has no result to compare.
    EXPECT_FALSE(m_pPane->ShowResizeCursor(nullptr, 0, 0, false));
    m_pPane->RefreshMeters();
}

TEST_F(TVStripPane, GraphHintsStopTheRefreshBeforeAndStartItAfterTheStrips)
{
    m_doc.UpdateAllViews(nullptr, CTVBaseView::kHintGraphRebuilding, nullptr);
    m_doc.UpdateAllViews(nullptr, CTVBaseView::kHintGraphRebuilt, nullptr);
    // The refresh stops before any strip hears that the graph is being rebuilt and starts only
    // after the strips have heard it is done, so no strip is polled in between.
    EXPECT_EQ((CEventLog{"refresh off", "strip 28", "strip 29", "refresh on"}), m_log);
    EXPECT_TRUE(m_pPane->IsRefreshRegistered());
    // StopRefresh reports whether a refresh was registered: true the first time, false when there
    // is nothing left to stop.
    EXPECT_TRUE(m_pPane->StopRefresh());
    EXPECT_FALSE(m_pPane->StopRefresh());
    // Playback starting turns it on again for every pane of the document.
    CTVBaseView::OnPlaybackStarted(&m_doc);
    EXPECT_TRUE(m_pPane->IsRefreshRegistered());
}

// With strip 2 hidden, ten strips still fit: 0, 1 and 3 to 10, the last one from 360 to 400. Strip
// 11 would begin at 400, just outside the pane, and strip 1 is left out as a MIDI strip.
TEST_F(TVStripPane, TheRefreshPollsOnlyVisibleOnScreenAudioStrips)
{
    m_pPane->ShowStrips({{Strip(2), false}});
    // Two ticks of the schedule thread before the user-interface thread serves them: one refresh.
    m_pPane->OnScheduleTimer(1);
    m_pPane->OnScheduleTimer(1);
    PumpUiEvents();
    std::vector<int> polled;
    for (int i = 0; i < kStrips; ++i)
        if (Strip(i)->nRefreshes)
            polled.push_back(i);
    // Strip 1 is a MIDI strip, strip 2 is hidden, strips after 10 are below the pane.
    EXPECT_EQ((std::vector<int>{0, 3, 4, 5, 6, 7, 8, 9, 10}), polled);
    // The second tick arrives while the first one's refresh is still waiting, so it must not add
    // another.
    EXPECT_EQ(1, Strip(0)->nRefreshes);
}

TEST_F(TVStripPane, AMeteredStripShowsTheEnginesLevelWithinOneRefresh)
{
    CTestStrip* pStrip = Strip(3);
    pStrip->SetMeterShown(true, false);
    ASSERT_TRUE(pStrip->ConnectMeter());
    CMeterCtrl* pMeter = pStrip->GetMeter();
    // Before a block is published the meter rests at its floor, which makes the rise after the
    // tick attributable to that block.
    EXPECT_EQ(pMeter->GetFloor(), pMeter->GetLevel(0));
    ASSERT_TRUE(PublishHalfScale(3));
    EXPECT_NEAR(-6.0, pMeter->GetLevel(0), 0.1);
    // The transport stopped: meters reset, the refresh registered again as the pane wants.
    CTVBaseView::ResetMeters(&m_doc);
    EXPECT_EQ(pMeter->GetFloor(), pMeter->GetLevel(0));
    EXPECT_TRUE(m_pPane->IsRefreshRegistered());
}

// The transport's listener: a start of playback or of recording turns the refresh on, the end
// of either resets the meters.
TEST_F(TVStripPane, TheTransportsStartsAndEndsReachThePanesOfTheirDocument)
{
    CTestStrip* pStrip = Strip(3);
    pStrip->SetMeterShown(true, false);
    ASSERT_TRUE(pStrip->ConnectMeter());
    CMeterCtrl* pMeter = pStrip->GetMeter();
    for (const ETransportEvent nStart : {kTransportPlayStarted, kTransportRecordStarted}) {
        // The refresh is stopped before each start event, so finding it registered afterwards can
        // only be the event's work.
        m_pPane->StopRefresh();
        ASSERT_FALSE(m_pPane->IsRefreshRegistered());
        CTVBaseView::OnTransportEvent(&m_doc, nStart);
        EXPECT_TRUE(m_pPane->IsRefreshRegistered());
    }
    for (const ETransportEvent nEnd : {kTransportRecordStopped, kTransportStopped}) {
        // A fresh level goes in for each end event; otherwise the second one would find the meter
        // already at its floor and prove nothing.
        ASSERT_TRUE(PublishHalfScale(3));
        ASSERT_NEAR(-6.0, pMeter->GetLevel(0), 0.1);
        CTVBaseView::OnTransportEvent(&m_doc, nEnd);
        EXPECT_EQ(pMeter->GetFloor(), pMeter->GetLevel(0));
        EXPECT_TRUE(m_pPane->IsRefreshRegistered());
    }
}

// Three kinds of change have to survive: a height, a hidden strip and a meter range. The length
// check fixes the record at 68 bytes a strip, 1360 in all, so a new field in the strip's state
// shows up here.
TEST_F(TVStripPane, TheStatesGoOutAndComeBackWithTheStrips)
{
    Strip(3)->SetSize(kPaneWidth, 77);
    Strip(4)->SetVisible(false, false);
    Strip(5)->SetMeterRange(24);
    CMemFile saved;
    m_pPane->SavePaneState(&saved);
    EXPECT_EQ(static_cast<ULONGLONG>(kStrips * (4 + 64)), saved.GetLength());
    // Saving leaves the position at the end of the file, so without this the load would read
    // nothing.
    saved.SeekToBegin();
    m_pPane->LoadPaneState(&saved, static_cast<int>(saved.GetLength()));
    // Loading alone changes no strip; the stored states take effect when the rebuild creates the
    // new ones.
    m_pPane->RebuildStrips();
    EXPECT_EQ(77, Height(3));
    EXPECT_FALSE(Strip(4)->IsVisibleStrip());
    EXPECT_EQ(24, Strip(5)->GetMeterRange());
    EXPECT_EQ(kStrips - 1, m_pPane->GetStripCount(false));
}

TEST_F(TVStripPane, PaintsTheHeaderTheBodyAndTheMarkFrame)
{
    CTestStrip* pStrip = Strip(0);
    CBitmap* pPicture = CTVStripBase::GetHeaderPicture();
    ASSERT_NE(nullptr, pPicture);
    CDC pictureDC;
    // The picture is selected into a memory context so that its pixels can be compared with those
    // on the screen. The sampled columns 160, 192 and 224 are multiples of 32, so all match its
    // column 0.
    pictureDC.CreateCompatibleDC(nullptr);
    CBitmap* pOld = pictureDC.SelectObject(pPicture);
    // The picture repeats every 32 pixels over the header's free part, 18 pixels high.
    for (int y = 0; y < StripSize::kHeaderHeight; ++y)
        for (int x : {160, 192, 224})
            EXPECT_EQ(pictureDC.GetPixel(0, y) & 0xFFFFFF, Pixel(0, x, y)) << x << "," << y;
    // The picture is shared, so it is taken out of this context before the context goes away.
    pictureDC.SelectObject(pOld);
    EXPECT_EQ(CTVStripBase::kBodyColor, Pixel(0, 250, 20));
    EXPECT_EQ(CTVStripBase::kBodyColor, Pixel(0, 250, kStripHeight - 1));
    pStrip->SetMarked(true);
    // The frame is two pixels wide: the points are the outer corners and places one pixel further
    // in. The strip covers x from 0 to 299 and y from 0 to 39.
    for (POINT pt : {POINT{0, 0}, POINT{1, 1}, POINT{kPaneWidth - 1, kStripHeight - 1}, POINT{kPaneWidth - 2, 30}})
        EXPECT_EQ(RGB(0, 0, 0), Pixel(0, pt.x, pt.y)) << pt.x << "," << pt.y;
    // The meter's rectangle is left to the meter window.
    RECT rcMeter;
    pStrip->GetMeterRect(&rcMeter);
    // With the meter starting at 26, row 25 is the last of the body above it and row 30 lies
    // within it.
    ASSERT_EQ(26, rcMeter.top);
    EXPECT_NE(CTVStripBase::kBodyColor, Pixel(0, 250, 30));
    EXPECT_EQ(CTVStripBase::kBodyColor, Pixel(0, 250, 25));
}

// Track 4 counts from zero, so it is shown as 5. The name shown is made up on reading and must not
// be written back to the track.
TEST_F(TVStripPane, AnEmptyTrackNameShowsTheTrackNumberAndStaysEmpty)
{
    CString strName;
    Strip(4)->GetNameControl()->GetNameText(&strName);
    EXPECT_EQ("Трек 5", std::string(strName));
    Strip(4)->GetObjectName(&strName);
    EXPECT_EQ("Трек 5", std::string(strName));
    EXPECT_TRUE(m_doc.m_pSeq->GetTrack(4)->GetName().IsEmpty());
}

TEST_F(TVStripPane, EnterRenamesTheTrackAndEscapeChangesNothing)
{
    CTestStrip* pStrip = Strip(4);
    m_pPane->SetActiveStrip(pStrip);
    // Activating the strip puts the focus on its name control, and Enter opens the editor only
    // from there.
    ASSERT_EQ(pStrip->GetNameControl(), pStrip->GetFocusControl());
    pStrip->SetFocus();
    // Escape: the editor closes and nothing is sent.
    RunStepsInLoop({[] { QTest::keyClick(CWnd::GetFocus()->GetSafeWidget(), Qt::Key_Escape); }});
    QTest::keyClick(pStrip->GetSafeWidget(), Qt::Key_Return);
    PumpUiEvents();
    EXPECT_TRUE(m_doc.m_pSeq->GetTrack(4)->GetName().IsEmpty());
    EXPECT_TRUE(m_pRecorder->hints.empty());
    // Enter, a name and Enter.
    pStrip->SetFocus();
    RunStepsInLoop({[] {
        QWidget* pEdit = CWnd::GetFocus()->GetSafeWidget();
        // Selecting everything first makes the typed name replace the text already in the editor.
        QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pEdit, "Bass");
        QTest::keyClick(pEdit, Qt::Key_Return);
    }});
    QTest::keyClick(pStrip->GetSafeWidget(), Qt::Key_Return);
    PumpUiEvents();
    EXPECT_EQ("Bass", std::string(m_doc.m_pSeq->GetTrack(4)->GetName()));
    // Exactly one hint goes out, 5 with the track's index 4, so the rename is not announced twice.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{5, 4}}), m_pRecorder->hints);
}

// The moves to 10 and 20 are both measured from the press, so the column grows by 20 and not by
// 30. The new width applies to all strips, including those below the pane.
TEST_F(TVStripPane, DraggingTheGripWidensEveryStripsNameColumn)
{
    CTVNameControl* pName = Strip(0)->GetNameControl();
    const int nOld = pName->GetSize().cx;
    const RECT& rcGrip = pName->GetGripRect();
    // The point is copied before the drag starts, since widening the column moves the grip.
    const QPoint press(rcGrip.left + 2, rcGrip.top + 5);
    QTest::mousePress(StripWidget(0), Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(StripWidget(0), press + QPoint(10, 0));
    QTest::mouseMove(StripWidget(0), press + QPoint(20, 0));
    QTest::mouseRelease(StripWidget(0), Qt::LeftButton, Qt::NoModifier, press + QPoint(20, 0));
    PumpUiEvents();
    for (int i = 0; i < kStrips; ++i) {
        EXPECT_EQ(nOld + 20, Strip(i)->GetNameWidth()) << i;
        EXPECT_EQ(nOld + 20, Strip(i)->GetNameControl()->GetSize().cx) << i;
    }
    EXPECT_EQ(nOld, pName->GetFirstWidth());
}

// Needs only a song and a host, so it runs without the pane's fixture. Both name controls live in
// inner scopes and are gone before the song is destroyed at the end.
TEST(TVStripNameControls, AMainBusWithoutADescriptionShowsNoNameAndOpensNoEditor)
{
    CSeq* pSeq = CSeq::Create();
    CTestStripHost host;
    host.SetSeq(pSeq);
    CAudDocument* pAud = pSeq->GetAudDocument();
    ASSERT_NE(nullptr, pAud);
    const int nBuses = pAud->GetVirtualBusCount();
    {
        // Three past the count is beyond the last bus, so no description can exist for it.
        CTVMainBusNameCtrl missing(&host, nBuses + 3);
        // Starts non-empty, so the check below shows that GetNameText clears the string and does
        // not just leave it alone.
        CString strName = "x";
        missing.GetNameText(&strName);
        EXPECT_TRUE(strName.IsEmpty());
        EXPECT_FALSE(missing.EditName());
        EXPECT_TRUE(host.hints.empty());
    }
    // The number of buses depends on the engine, so the positive case runs only when there is one
    // to describe.
    if (nBuses > 0) {
        ASSERT_TRUE(pAud->SetVirtualBusDescription(0, "Main"));
        CTVMainBusNameCtrl present(&host, 0);
        CString strName;
        present.GetNameText(&strName);
        EXPECT_EQ("Main", std::string(strName));
    }
    CSeq::Destroy(pSeq);
}
