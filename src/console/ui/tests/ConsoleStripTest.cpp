// The console strip base through a small strip of the test's own: the name box and painted
// records, tool-tip texts, tiling, focus keys, menus and the shared pictures.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/ui/ConsoleStrip.h"
#include "console/ui/ConsoleWindowControls.h"
#include "console/ui/StripBitmaps.h"
#include "console/ui/resources.h"
#include "foundation/FaderLaw.h"
#include "foundation/resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/resources.h"

namespace {

// The counts below compare whole pixels with these two colours, so a pixel blended at the edge of
// a letter counts as neither.
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A control that only holds a value, a name and a role.
class CTipControl final : public CBaseConsoleControl
{
public:
    CTipControl(const char* pszName, int nRole, float fValue) : m_fValue(fValue)
    {
        SetName(pszName);
        SetRole(nRole);
    }
    float GetValue() override { return m_fValue; }
    // The role cases rest on this range: a gain value is the fader position times 127, and pan
    // reads 64 as its centre.
    void GetRange(float* pLow, float* pHigh) override
    {
        *pLow = 0.0f;
        *pHigh = 127.0f;
    }
    void SetDefaultValue(float) override {}
    float GetDefaultValue() override { return 0.0f; }

private:
    float m_fValue;
};

// The console view: a window that lays strips side by side and records what strips ask of it.
class CTestConsoleView final : public CWnd, public CConsoleStripHost
{
public:
    struct CMenuCall
    {
        CBaseConsoleStrip* pStrip;
        CBaseConsoleControl* pControl;
        CPoint point;
        BOOL bSecondForm;
    };

    CWnd* GetConsoleWindow() override { return this; }
    int GetLineHeight() override { return 13; }
    CFont* GetConsoleFont() override { return nullptr; }
    // Adds up the widths of the strips left of pStrip. With widths 61 and 64 the second strip gets
    // 61. A strip that is not in the list yet gets the total, as if it stood at the end.
    int GetStripOffset(CBaseConsoleStrip* pStrip) override
    {
        int nOffset = 0;
        for (CBaseConsoleStrip* pEach : strips) {
            if (pEach == pStrip)
                return nOffset;
            nOffset += pEach->GetStripRect().Width();
        }
        return nOffset;
    }
    // A strip's menu is noted with a null control and a control's menu with a null strip, so one
    // entry tells which of the two was asked for.
    void ShowStripMenu(CBaseConsoleStrip* pStrip, int x, int y) override
    {
        menus.push_back({pStrip, nullptr, CPoint(x, y), FALSE});
    }
    void ShowControlMenu(CBaseConsoleControl* pControl, int x, int y, BOOL bSecondForm) override
    {
        menus.push_back({nullptr, pControl, CPoint(x, y), bSecondForm});
    }
    // Answers success together with a null pointer: the result code alone does not tell a caller
    // that it has a document.
    HRESULT GetAutomationDocument(IUnknown** ppDoc) override
    {
        *ppDoc = nullptr;
        return S_OK;
    }
    void MarkDocumentModified() override { ++nModified; }

    // Pointers the view does not own; the strips belong to the test bodies. A test that destroys
    // its strips and adds others has to empty the list first, or GetStripOffset would walk into a
    // dead one.
    std::vector<CBaseConsoleStrip*> strips;
    std::vector<CMenuCall> menus;
    int nModified = 0;
};

// A strip with one painted text box (the input box) and one window control (a fake edit
// standing for the effects bin) that reports its keys.
class CTestStrip final : public CBaseConsoleStrip
{
public:
    CTestStrip(CTestConsoleView* pView, int nWidth, int nKind = kMidiTrackStrip) : CBaseConsoleStrip(pView, nKind)
    {
        m_nWidth = nWidth;
    }

    BOOL CreateControls(BOOL bWithNameBox) override
    {
        if (!CBaseConsoleStrip::CreateControls(bWithNameBox))
            return FALSE;
        const CString strInput("Вход");
        // The input box has no window. It is a rectangle with a text and a tip, found by
        // ControlFromPoint, while the bin and the pan fader below are windows and are found by
        // handle.
        AddControlInfo(kStripInputBox, CRect(4, 60, 54, 80), &strInput, strInput);
        m_bin.Create(0, "", WS_CHILD | WS_VISIBLE, CRect(4, 90, 54, 110), this, kStripEffectsBin);
        // Ties the handle to the id. A key command from the bin brings just the handle, and
        // ControlIdFromWindow turns it back into kStripEffectsBin.
        MapControlWindow(&m_bin, kStripEffectsBin);
        m_pan.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(4, 120, 58, 132), this, kStripPan);
        m_pan.Setup(0.0f, 127.0f, 0.0f, 0.0f, 127.0f, 0, kNoColor, "");
        m_pan.SetName("Pan");
        m_pan.SetRole(2);
        // With role 2, the value 64 is the centre, which the tip words as "Pan = C".
        m_pan.SetValue(64.0f, kChangeSilent);
        AddWindowControl(&m_pan, kStripPan);
        return TRUE;
    }
    void OnUpdate(CWnd*, LPARAM, void*) override {}
    BOOL SetSectionState(int, int) override { return FALSE; }
    // Neither this nor FocusPrevious moves the focus. They note the request and report success, so
    // a test sees which way the base strip was asked to go.
    BOOL FocusNext(int nControlId) override
    {
        focusMoves.push_back(nControlId);
        return TRUE;
    }
    BOOL FocusPrevious(int nControlId) override
    {
        focusMoves.push_back(-nControlId);
        return TRUE;
    }
    void AddFaderControls(std::vector<CBaseConsoleControl*>&) override {}
    void AddControls(std::vector<CBaseConsoleControl*>& list) override
    {
        for (auto& [nId, pControl] : controls)
            list.push_back(pControl.get());
    }
    int GetStripNumber() override { return 0; }
    CBaseConsoleControl* GetControl(int nControlId) override
    {
        // The pan fader answers only once it has a window. In a strip whose CreateControls did not
        // run, its id falls through to the map like the others.
        if (nControlId == kStripPan && m_pan.GetSafeHwnd())
            return &m_pan;
        const auto it = controls.find(nControlId);
        return it != controls.end() ? it->second.get() : nullptr;
    }
    void* GetControlObject(int) override { return nullptr; }
    int GetInterleave() override { return nInterleave; }
    int GetAutoInterleave() override { return nAutoInterleave; }
    void OnPaint() override
    {
        CPaintDC dc(this);
        // The order of the calls is the stacking order: painted later, the background would cover
        // both boxes.
        PaintBackground(&dc);
        PaintNameBox(&dc);
        if (const ControlInfo* pInput = FindControlInfo(kStripInputBox))
            DrawTextBox(&dc, *pInput);
    }

    // Words the tip of a control that is a window: idFrom holds the control's handle, which
    // becomes an id, and FormatControlTip makes the text from the control with that id.
    BOOL OnToolTipText(UINT, NMHDR* pNotify, LRESULT*) override
    {
        CString strText;
        if (!FormatControlTip(ControlIdFromWindow(reinterpret_cast<HWND>(pNotify->idFrom)), strText))
            return FALSE;
        auto* pInfo = reinterpret_cast<NMTTDISPINFO*>(pNotify);
        // Bounded by the size of the notification's own buffer; a longer text is cut and still
        // ends in a zero.
        std::snprintf(pInfo->szText, sizeof(pInfo->szText), "%s", static_cast<LPCTSTR>(strText));
        return TRUE;
    }

    CFakeEdit& Bin() { return m_bin; }
    CFakeEdit& FakeEdit() { return m_fakeEdit; }
    // Names the two ends SetFocused chooses from: the first control when the focus comes from the
    // left, the last when it comes from the right.
    void SetFocusControls(CWnd* pFirst, CWnd* pLast)
    {
        m_pFirstFocusControl = pFirst;
        m_pLastFocusControl = pLast;
    }
    CZentConsolePanFader& Pan() { return m_pan; }
    COurToolTipCtrl& ToolTip() { return m_toolTip; }

    // Owned by the strip and keyed by control id. Putting a new control under an id destroys the
    // one before it, which the tip cases use to swap roles.
    std::map<int, std::unique_ptr<CBaseConsoleControl>> controls;
    std::vector<int> focusMoves;   // FocusNext by id, FocusPrevious by minus the id
    // In the tip cases 0 stands for automatic, where nAutoInterleave decides between mono (1) and
    // stereo (2); 1 or 2 here is a choice made by hand and wins over it.
    int nInterleave = 0;
    int nAutoInterleave = 2;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A high word of 0x100 marks a key reported by a child, whose handle is in lParam. Other
        // commands go on to the base strip.
        if (HIWORD(wParam) == 0x100) {
            HandleNavigationKey(ControlIdFromWindow(reinterpret_cast<HWND>(lParam)));
            return TRUE;
        }
        return CBaseConsoleStrip::OnCommand(wParam, lParam);
    }

private:
    CFakeEdit m_bin;
    CZentConsolePanFader m_pan;
};

class ConsoleStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The toolkit comes up first, then the pictures and texts are registered, then the view
        // gets its window. The order matters to the strips, which load the shared pictures in
        // their constructor.
        InitUiForTesting();
        RegisterFoundationResources();
        RegisterUikitUiResources();
        RegisterConsoleUiResources();
        // A failed ASSERT in SetUp keeps the test body from running, where strips would be created
        // under a parent without a window.
        ASSERT_TRUE(m_view.CreateEx(0, nullptr, "console", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
    }

    // A strip created in the view at x, laid out as the console lays its strips out.
    std::unique_ptr<CTestStrip> AddStrip(int nWidth, int x, int nKind = kMidiTrackStrip)
    {
        auto pStrip = std::make_unique<CTestStrip>(&m_view, nWidth, nKind);
        // The rectangle given here does not last. MoveWindow places the window, and Move then
        // tells the strip its position.
        pStrip->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 20, 20), &m_view, 0);
        pStrip->CreateControls(TRUE);
        pStrip->MoveWindow(x, 0, nWidth, 250);
        pStrip->Move(x, 0, FALSE);
        // Listed last. Until then GetStripOffset answers with the width of the strips before it,
        // so a strip added after one of 61 is told 61, the x it is placed at.
        m_view.strips.push_back(pStrip.get());
        return pStrip;
    }

    // UpdateWindow paints at once instead of leaving it to the event loop, so that GetPixel
    // afterwards reads the new picture.
    static void Repaint(CWnd& wnd)
    {
        wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
    }

    // Pixels of colour cr inside rc, right of xFrom.
    static int CountColour(CWnd& wnd, const CRect& rc, int xFrom, COLORREF cr)
    {
        // Reads the window's own pixels back, so the window has to be painted first. The right and
        // bottom edges of rc are left out.
        CClientDC dc(&wnd);
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = xFrom; x < rc.right; ++x)
                n += dc.GetPixel(x, y) == cr ? 1 : 0;
        }
        return n;
    }

    // A member of the fixture, so it outlives the strips, which are locals of the test bodies and
    // work with a pointer to it.
    CTestConsoleView m_view;
};

} // namespace

TEST_F(ConsoleStrip, NameBoxSitsOnTopAndFollowsTheName)
{
    auto pStrip = AddStrip(60, 0);
    const ControlInfo* pName = pStrip->FindControlInfo(kStripNameBox);
    ASSERT_NE(nullptr, pName);
    // One line of text plus one edge. With an edge of 2 the box is 15 high and runs from 2 to 17,
    // and the other controls start at 19.
    const int nHeight = 13 + GetSystemMetrics(SM_CXEDGE);
    EXPECT_EQ(CRect(2, 2, 58, 2 + nHeight), pName->rect);
    EXPECT_EQ(pName->rect.bottom + 2, pStrip->GetControlsTop());
    // The strip's rectangle is not the window's: AddStrip made the window 250 high, yet this has
    // 200 until SetHeight changes it.
    EXPECT_EQ(CRect(0, 0, 60, 200), pStrip->GetStripRect());
    EXPECT_TRUE(pStrip->IsLaidOut());

    pStrip->SetName("Бас");
    // pName was fetched before the renaming, so its text has to lead to the strip's present name
    // and not to a copy of the old one.
    EXPECT_EQ(CString("Бас"), *pName->pText);
    CString strTip;
    pStrip->ToolTip().GetText(strTip, pStrip.get(), kStripNameBox);
    EXPECT_EQ(CString("Бас"), strTip);

    // Hit testing finds the painted controls by their rectangles; window controls by handle.
    EXPECT_EQ(pName, pStrip->ControlFromPoint(CPoint(10, 5)));
    EXPECT_EQ(kStripInputBox, pStrip->ControlFromPoint(CPoint(10, 70))->id);
    EXPECT_EQ(nullptr, pStrip->ControlFromPoint(CPoint(10, 150)));
    EXPECT_EQ(kStripEffectsBin, pStrip->ControlIdFromWindow(pStrip->Bin().GetSafeHwnd()));
    // 0 is the answer for a window that is none of the strip's controls.
    EXPECT_EQ(0, pStrip->ControlIdFromWindow(m_view.GetSafeHwnd()));

    pStrip->SetHeight(240);
    // Move gives a position only. The width of 60 and the height set just before stay, which puts
    // the right edge at 180.
    pStrip->Move(120, 0, FALSE);
    EXPECT_EQ(CRect(120, 0, 180, 240), pStrip->GetStripRect());
    pStrip->MarkDocumentModified();
    EXPECT_EQ(1, m_view.nModified);
}

TEST_F(ConsoleStrip, WithoutNameBoxTheStripOnlyStoresTheName)
{
    CTestStrip strip(&m_view, 60);
    ASSERT_TRUE(strip.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 250), &m_view, 0));
    // Called by its qualified name to pass over the test strip's own version, which would add the
    // input box, the bin and the pan fader.
    ASSERT_TRUE(strip.CBaseConsoleStrip::CreateControls(FALSE));
    strip.SetName("Бас");
    EXPECT_EQ(CString("Бас"), strip.GetName());
    EXPECT_EQ(nullptr, strip.FindControlInfo(kStripNameBox));
    // Without a name box the controls begin at the top margin of 2.
    EXPECT_EQ(2, strip.GetControlsTop());
    strip.Move(30, 0, FALSE);
    EXPECT_TRUE(strip.GetControlInfos().empty());
    // The window exists and CreateControls returned TRUE, and still the strip does not count as
    // created.
    EXPECT_FALSE(strip.IsCreated());
    // Hide and Show wait for the strip to be created.
    strip.Hide();
    EXPECT_TRUE(strip.IsShown());
}

TEST(ConsoleStripTips, FormatRoleValueAndControlTips)
{
    InitUiForTesting();
    RegisterFoundationResources();
    RegisterConsoleUiResources();
    CTestConsoleView view;
    CTestStrip strip(&view, 60);
    // Brings a gain of one half to the control's scale. 20 * log10(0.5) is about -6.02, which the
    // tip shows as -6.0.
    const float fHalfGain = GainToFaderPosition(0.5f) * 127.0f;
    struct CCase
    {
        const char* szName;
        int nRole;
        float fValue;
        int nInterleave;
        int nAutoInterleave;
        BOOL bResult;
        const char* pszText;
    };
    // The texts show what a role does: 0 gives the name alone, 1 decibels, 2 pan, 3 rounds up, 4
    // cuts toward zero, 5 words the interleave, and an unknown one is refused. Pan is measured
    // from 64 to either end: 32 is 32 of 64 steps left, 50%, and 96 is 32 of 63 steps right, 50.8%
    // cut to 50. For -1.5 roles 3 and 4 agree on -1; 4.2 and 4.8 tell them apart.
    const CCase kCases[] = {
        {"name only", 0, 33.0f, 0, 2, TRUE, "Vol"},
        {"unity gain", 1, 101.0f, 0, 2, TRUE, "Vol = 0  dB"},
        {"half gain", 1, fHalfGain, 0, 2, TRUE, "Vol = -6.0  dB"},
        {"silence", 1, 0.0f, 0, 2, TRUE, "Vol = -INF"},
        {"pan centre", 2, 64.0f, 0, 2, TRUE, "Vol = C"},
        {"pan hard left", 2, 0.0f, 0, 2, TRUE, "Vol = 100% L"},
        {"pan hard right", 2, 127.0f, 0, 2, TRUE, "Vol = 100% R"},
        {"pan half left", 2, 32.0f, 0, 2, TRUE, "Vol = 50% L"},
        {"pan half right truncated", 2, 96.0f, 0, 2, TRUE, "Vol = 50% R"},
        {"rounded up", 3, 4.2f, 0, 2, TRUE, "Vol = 5"},
        {"rounded up below zero", 3, -1.5f, 0, 2, TRUE, "Vol = -1"},
        {"truncated", 4, 4.8f, 0, 2, TRUE, "Vol = 4"},
        {"truncated below zero", 4, -1.5f, 0, 2, TRUE, "Vol = -1"},
        {"automatic mono", 5, 0.0f, 0, 1, TRUE, "Моно (авто)"},
        {"automatic stereo", 5, 0.0f, 0, 2, TRUE, "Стерео (авто)"},
        {"manual mono", 5, 0.0f, 1, 2, TRUE, "Моно (в ручную)"},
        {"manual stereo", 5, 0.0f, 2, 1, TRUE, "Стерео (в ручную)"},
        {"unknown role", 9, 1.0f, 0, 2, FALSE, "unchanged"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        strip.controls[kStripVolume] = std::make_unique<CTipControl>("Vol", c.nRole, c.fValue);
        strip.nInterleave = c.nInterleave;
        strip.nAutoInterleave = c.nAutoInterleave;
        // A marker: a refused role has to return FALSE and leave the caller's text as it was.
        CString strText("unchanged");
        EXPECT_EQ(c.bResult, strip.FormatControlTip(kStripVolume, strText));
        EXPECT_EQ(CString(c.pszText), strText);
    }
    CString strText("unchanged");
    // No control answers to this id here, since the map holds the volume only and the pan fader
    // has no window.
    EXPECT_FALSE(strip.FormatControlTip(kStripPan, strText));
    EXPECT_EQ(CString("unchanged"), strText);
}

TEST_F(ConsoleStrip, NeighbouringStripsTileTheBackgroundWithoutASeam)
{
    auto pFirst = AddStrip(61, 0);
    // Starting at x 61, a strip that began the tile at its own left edge would be out of step with
    // its neighbour, unless the tile's width divided 61.
    auto pSecond = AddStrip(64, 61);
    CBitmap& tile = GetSharedBitmaps().consoleBackground;
    BITMAP info;
    ASSERT_TRUE(tile.GetBitmap(&info));
    CDC dcTile;
    dcTile.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dcTile.SelectObject(&tile);
    const int y = 150;   // below every control
    int nChecked = 0;
    for (auto* pStrip : {pFirst.get(), pSecond.get()}) {
        Repaint(*pStrip);
        CClientDC dc(pStrip);
        const int xView = pStrip->GetStripRect().left;
        // The outermost columns carry the 3-D frame.
        for (int x = 1; x < pStrip->GetStripRect().Width() - 1; ++x) {
            // The pattern counts from the left edge of the view. Column 1 of the second strip has
            // to show tile column 62, taken modulo the tile's width.
            ASSERT_EQ(dcTile.GetPixel((xView + x) % info.bmWidth, y % info.bmHeight), dc.GetPixel(x, y))
                << "view x " << xView + x;
            ++nChecked;
        }
    }
    // The tile is the shared one, so it is taken out of the memory context before that context
    // goes.
    dcTile.SelectObject(pOld);
    // Makes sure the loops compared something: the widths 61 and 64, less the two frame columns of
    // each strip.
    EXPECT_EQ(59 + 62, nChecked);
}

TEST_F(ConsoleStrip, NameBoxTextIsWhiteWhenFocusedAndCyanOtherwise)
{
    auto pStrip = AddStrip(60, 0);
    // Wide letters, so that the text reaches past xText, where the counting starts.
    pStrip->SetName("WWWWW");
    ControlInfo* pName = pStrip->FindControlInfo(kStripNameBox);
    // Inside the edge and right of the glint, which have white of their own.
    CRect rcInside(pName->rect);
    rcInside.DeflateRect(2, 2);
    const int xText = rcInside.left + 1 + 14;
    Repaint(*pStrip);
    EXPECT_GT(CountColour(*pStrip, rcInside, xText, kCyan), 0);
    EXPECT_EQ(0, CountColour(*pStrip, rcInside, xText, kWhite));
    // Set straight in the strip's record, with no change of the real focus; it shows only after a
    // repaint.
    pName->bFocused = TRUE;
    Repaint(*pStrip);
    EXPECT_EQ(0, CountColour(*pStrip, rcInside, xText, kCyan));
    EXPECT_GT(CountColour(*pStrip, rcInside, xText, kWhite), 0);
}

TEST_F(ConsoleStrip, TextBoxShowsItsDottedFocusFrameOnlyWhenFocused)
{
    auto pStrip = AddStrip(60, 0);
    ControlInfo* pInput = pStrip->FindControlInfo(kStripInputBox);
    // The left side of the frame, one pixel inside the box, above the text.
    const CRect rcColumn(pInput->rect.left + 1, pInput->rect.top + 2, pInput->rect.left + 2, pInput->rect.bottom - 2);
    Repaint(*pStrip);
    EXPECT_EQ(0, CountColour(*pStrip, rcColumn, rcColumn.left, RGB(0, 0, 0)));
    pInput->bFocused = TRUE;
    Repaint(*pStrip);
    // The column is one pixel wide and 16 high, y 62 to 77. A dotted line fills just part of it,
    // hence more than 2 and no exact count.
    EXPECT_GT(CountColour(*pStrip, rcColumn, rcColumn.left, RGB(0, 0, 0)), 2);
}

TEST_F(ConsoleStrip, TabShiftTabAndEscapeFromAControlMoveTheFocus)
{
    auto pStrip = AddStrip(60, 0);
    QWidget* pBin = pStrip->Bin().GetSafeWidget();
    struct CCase
    {
        const char* szName;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> moves;
    };
    // Qt reports Shift+Tab as Key_Backtab with the shift modifier still set. The minus sign is the
    // one FocusPrevious records, and the letter has to leave the list empty.
    const CCase kCases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, {kStripEffectsBin}},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, {-kStripEffectsBin}},
        {"another key", Qt::Key_A, Qt::NoModifier, {}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        pStrip->focusMoves.clear();
        pStrip->Bin().SetFocus();
        // One event each way: QTest would press the modifiers as keys of their own.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(pBin, &press);
        // Whatever the press left in the queue has to be handled before the moves are compared.
        PumpUiEvents();
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        QApplication::sendEvent(pBin, &release);
        PumpUiEvents();
        EXPECT_EQ(c.moves, pStrip->focusMoves);
    }
    // The recorded moves moved nothing, so the bin still has the focus, and the strip counts as
    // focused through its child.
    EXPECT_TRUE(pStrip->IsStripFocused());

    pStrip->Bin().SetFocus();
    QTest::keyPress(pBin, Qt::Key_Escape);
    PumpUiEvents();
    QTest::keyRelease(pBin, Qt::Key_Escape);
    // Escape leaves the strip for the window the host names as the console's, here the view
    // itself.
    EXPECT_EQ(&m_view, CWnd::GetFocus());
}

TEST_F(ConsoleStrip, PaintedControlShowsItsTipOverItsRectangle)
{
    // Stands in for real time: Advance(600) below lets the tip's delay pass without waiting.
    CTestClock clock;
    auto pStrip = AddStrip(60, 0);
    PumpUiEvents();
    QTest::mouseMove(pStrip->GetSafeWidget(), QPoint(20, 70));
    PumpUiEvents();
    clock.Advance(600);
    COurToolTipCtrl& tip = pStrip->ToolTip();
    ASSERT_TRUE(tip.IsWindowVisible());
    CString strText;
    tip.GetWindowText(strText);
    EXPECT_EQ(CString("Вход"), strText);
    // The tip sits over the box: the mouse is inside the box's screen rectangle.
    CRect rcBox = pStrip->FindControlInfo(kStripInputBox)->rect;
    pStrip->ClientToScreen(&rcBox);
    CRect rcTip;
    tip.GetWindowRect(&rcTip);
    // Only the left edges are compared, with the strip's width of 60 as play.
    EXPECT_LE(std::abs(rcTip.left - rcBox.left), 60);
}

TEST_F(ConsoleStrip, RightClickAndControlMenusGoToTheView)
{
    auto pStrip = AddStrip(60, 0);
    // A point on the bare background, below the pan fader, which ends at 132.
    QTest::mouseClick(pStrip->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(30, 150));
    PumpUiEvents();
    ASSERT_EQ(1u, m_view.menus.size());
    CPoint ptScreen(30, 150);
    pStrip->ClientToScreen(&ptScreen);
    EXPECT_EQ(pStrip.get(), m_view.menus[0].pStrip);
    EXPECT_EQ(ptScreen, m_view.menus[0].point);

    CTipControl control("Mute", 0, 0.0f);
    m_view.menus.clear();
    pStrip->ShowMenuForControl(CRect(10, 20, 31, 43), &control, TRUE);
    // With neither a control nor Ctrl there is no menu to show, so the count below stays at 1.
    pStrip->ShowMenuForControl(CRect(10, 20, 31, 43), nullptr, FALSE);
    ASSERT_EQ(1u, m_view.menus.size());
    EXPECT_EQ(&control, m_view.menus[0].pControl);
    // The centre of the rectangle with halves dropped: (10 + 31) / 2 gives 20 and (20 + 43) / 2
    // gives 31.
    EXPECT_EQ(CPoint(20, 31), m_view.menus[0].point);
    EXPECT_TRUE(m_view.menus[0].bSecondForm);

    // With Ctrl held the strip's menu comes instead, with or without a control.
    m_view.menus.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(pStrip->GetSafeWidget(), &press);
    pStrip->ShowMenuForControl(CRect(10, 20, 31, 43), &control, FALSE);
    pStrip->ShowMenuForControl(CRect(10, 20, 31, 43), nullptr, FALSE);
    // Sent before the ASSERT below, because a failed ASSERT leaves the test at once and Ctrl would
    // stay held.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(pStrip->GetSafeWidget(), &release);
    ASSERT_EQ(2u, m_view.menus.size());
    for (const CTestConsoleView::CMenuCall& call : m_view.menus) {
        EXPECT_EQ(pStrip.get(), call.pStrip);
        EXPECT_EQ(nullptr, call.pControl);
        EXPECT_EQ(CPoint(20, 31), call.point);
    }
}

TEST_F(ConsoleStrip, SharedPicturesLoadOnceAndGoWithTheLastStrip)
{
    // The count is shared by all strips of the program, so the numbers below hold only if it
    // starts at 0.
    ASSERT_EQ(0, GetStripBitmapHolders());
    std::vector<std::unique_ptr<CTestStrip>> strips;
    strips.push_back(std::make_unique<CTestStrip>(&m_view, 60));
    // The constructor has already loaded the pictures, without a window. The handle serves as
    // their identity: if it is the same with four holders, nothing was loaded again.
    const HGDIOBJ hSolo = GetStripBitmaps().soloOn.GetSafeHandle();
    ASSERT_NE(nullptr, hSolo);
    for (int i = 0; i < 3; ++i)
        strips.push_back(std::make_unique<CTestStrip>(&m_view, 60));
    EXPECT_EQ(4, GetStripBitmapHolders());
    EXPECT_EQ(hSolo, GetStripBitmaps().soloOn.GetSafeHandle());
    // Three of the four holders go, and the one left has to keep the pictures alive.
    strips.erase(strips.begin(), strips.begin() + 3);
    EXPECT_NE(nullptr, GetStripBitmaps().phaseLit.GetSafeHandle());
    strips.clear();
    EXPECT_EQ(0, GetStripBitmapHolders());
    EXPECT_EQ(nullptr, GetStripBitmaps().soloOn.GetSafeHandle());
    EXPECT_EQ(nullptr, GetStripBitmaps().audioSecond.GetSafeHandle());
}

TEST_F(ConsoleStrip, ColourDepthChoosesTheSetAndBothSetsMeanTheSame)
{
    const LPCTSTR* pFew = StripBitmapNames(TRUE);
    const LPCTSTR* pMany = StripBitmapNames(FALSE);
    // The two tables run in parallel: an index names the same picture in both, once for few
    // colours and once in 24 bits.
    EXPECT_STREQ("IDB_ISOLATED_PHASE_OUT", pFew[7]);
    EXPECT_STREQ("IDB_ISOLATED_PHASE_OUT_24BIT", pMany[7]);
    EXPECT_STREQ("IDB_ISOLATED_ARCHIVE_24BIT", pMany[6]);
    // These entries are numbers packed into the pointer. They can be compared as pointers but not
    // read as text.
    EXPECT_EQ(MAKEINTRESOURCE(979), pFew[13]);
    EXPECT_EQ(MAKEINTRESOURCE(992), pMany[13]);
    EXPECT_EQ(MAKEINTRESOURCE(990), pFew[14]);
    EXPECT_EQ(MAKEINTRESOURCE(991), pMany[14]);
    for (const LPCTSTR* pNames : {pFew, pMany}) {
        for (int i = 0; i < kStripBitmapCount; ++i) {
            SCOPED_TRACE(i);
            CBitmap bitmap;
            // The local bitmap takes over the handle and frees it at the end of the pass. A name
            // without a picture gives a null handle and fails here.
            EXPECT_TRUE(bitmap.Attach(LoadImage(nullptr, pNames[i], IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        }
    }
    // This display has many colours: the strips take the 24-bit set.
    CTestStrip strip(&m_view, 60);
    EXPECT_FALSE(CBaseConsoleStrip::IsFewColorDisplay());
}

TEST_F(ConsoleStrip, WindowControlTipIsWordedByTheStrip)
{
    CTestClock clock;
    auto pStrip = AddStrip(60, 0);
    PumpUiEvents();
    // The mouse is over the fader's own window, so the words come through OnToolTipText and
    // FormatControlTip, not from a rectangle of the strip.
    QTest::mouseMove(pStrip->Pan().GetSafeWidget(), QPoint(20, 5));
    PumpUiEvents();
    clock.Advance(600);
    COurToolTipCtrl& tip = pStrip->ToolTip();
    ASSERT_TRUE(tip.IsWindowVisible());
    CString strText;
    tip.GetWindowText(strText);
    EXPECT_EQ(CString("Pan = C"), strText);
    EXPECT_EQ(kStripPan, pStrip->ControlIdFromWindow(pStrip->Pan().GetSafeHwnd()));
}

TEST_F(ConsoleStrip, EditControlsInAStripShowCyanOnBlack)
{
    auto pStrip = AddStrip(60, 0);
    CFakeEdit& edit = pStrip->Bin();
    edit.SetWindowText("WWW");
    // Takes the focus off the edit, so that no caret or selection disturbs the colours counted.
    m_view.SetFocus();
    Repaint(edit);
    CRect rc;
    edit.GetClientRect(&rc);
    rc.DeflateRect(2, 2);
    EXPECT_GT(CountColour(edit, rc, rc.left, RGB(0, 0, 0)), rc.Width() * rc.Height() / 2);
    EXPECT_GT(CountColour(edit, rc, rc.left, kCyan), 0);
}

TEST_F(ConsoleStrip, EnteringAStripFocusesItsFirstOrLastControl)
{
    struct CCase
    {
        const char* szName;
        int nKind;
        BOOL bFromLeft;
        const char* pszFocus;   // "pan", "bin" or "fake"
    };
    // From the left, a main strip focuses its first control, while track and aux strips go to the
    // edit in place. From the right it is the last control, for a track strip too.
    const CCase kCases[] = {
        {"main strip from the left", kMainBusStrip, TRUE, "pan"},
        {"track strip from the left edits in place", kMidiTrackStrip, TRUE, "fake"},
        {"aux strip from the left edits in place", kAuxBusStrip, TRUE, "fake"},
        {"from the right", kMidiTrackStrip, FALSE, "bin"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        auto pStrip = AddStrip(60, 0, c.nKind);
        // AddStrip gives the edit in place no window, and without one it could not take the focus.
        pStrip->FakeEdit().Create(0, "", WS_CHILD | WS_VISIBLE, CRect(4, 200, 54, 215), pStrip.get(), 1);
        pStrip->SetFocusControls(&pStrip->Pan(), &pStrip->Bin());
        // Keeps a pass from succeeding on the focus left by the one before.
        m_view.SetFocus();
        pStrip->SetFocused(c.bFromLeft);
        CWnd* pExpected = std::string(c.pszFocus) == "pan" ? static_cast<CWnd*>(&pStrip->Pan())
                          : std::string(c.pszFocus) == "bin" ? static_cast<CWnd*>(&pStrip->Bin())
                                                             : &pStrip->FakeEdit();
        EXPECT_EQ(pExpected, CWnd::GetFocus());
        EXPECT_TRUE(pStrip->IsStripFocused());
        // The strip dies at the end of this pass, so its pointer has to leave the view's list now.
        m_view.strips.clear();
    }
}

TEST_F(ConsoleStrip, HideAndShowTheCreatedStrip)
{
    auto pStrip = AddStrip(60, 0);
    // Takes effect here, unlike on the strip made without a name box: the strip's own state and
    // the window's visibility change together.
    pStrip->Hide();
    EXPECT_FALSE(pStrip->IsShown());
    EXPECT_FALSE(pStrip->IsWindowVisible());
    pStrip->Show();
    EXPECT_TRUE(pStrip->IsShown());
    EXPECT_TRUE(pStrip->IsWindowVisible());
}

// The hardware-mixer strips' ten buttons: the first holder loads the set for the display's depth
// (a true-colour display the "_24BIT" pictures), the last frees them all.
TEST_F(ConsoleStrip, HardwareMixerButtonsLoadOnceAtTheDisplaysDepth)
{
    EXPECT_STREQ("IDB_QARVEX_SENDMUTE_BTN_OFF", QarvexBitmapNames(TRUE)[6]);
    EXPECT_STREQ("IDB_QARVEX_AUX_POST_BTN_24BIT", QarvexBitmapNames(FALSE)[9]);
    ASSERT_EQ(0, GetQarvexBitmapHolders());
    LoadQarvexButtonBitmaps(CBaseConsoleStrip::IsFewColorDisplay());
    CQarvexButtonBitmaps& bitmaps = GetQarvexButtonBitmaps();
    const HGDIOBJ hPre = bitmaps.auxPre.GetSafeHandle();
    ASSERT_NE(nullptr, hPre);
    BITMAP bm{};
    ASSERT_NE(0, bitmaps.soloOn.GetBitmap(&bm));
    EXPECT_EQ(20, bm.bmWidth);
    EXPECT_EQ(22, bm.bmHeight);
    // Adds a holder and nothing else, whatever depth it asks for, so it takes two releases to free
    // the pictures.
    LoadQarvexButtonBitmaps(FALSE);
    EXPECT_EQ(hPre, bitmaps.auxPre.GetSafeHandle()) << "loaded once";
    ReleaseQarvexButtonBitmaps();
    EXPECT_NE(nullptr, bitmaps.muteOff.GetSafeHandle());
    ReleaseQarvexButtonBitmaps();
    EXPECT_EQ(0, GetQarvexBitmapHolders());
    for (CBitmap* pBitmap : {&bitmaps.soloOn, &bitmaps.phaseOff, &bitmaps.sendMuteOn, &bitmaps.auxPost})
        EXPECT_EQ(nullptr, pBitmap->GetSafeHandle());
    // The count stops at 0 and does not go to -1, which would throw off the holders that come
    // later.
    ReleaseQarvexButtonBitmaps();
    EXPECT_EQ(0, GetQarvexBitmapHolders()) << "a release too many is harmless";
}
