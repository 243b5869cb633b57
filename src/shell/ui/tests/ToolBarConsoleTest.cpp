// The console tool bar: the read-out's controller, gain and patch texts, its width, its
// drop-down meter buttons and its colours.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/NameList.h"
#include "foundation/resources.h"
#include "engine/tests/LinkedTestInstrument.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/GdiDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ToolBarConsole.h"
#include "shell/ui/resources.h"
#include "uikit/ui/BaseApp.h"
#include "ShellUiTestSupport.h"

namespace {

// A list that names what the test gives it and nothing else.
class CGivenNames final : public CNameList
{
public:
    // The map is the whole list: HasName, HasNames and GetName all answer from it, so a value is
    // either named consistently by them or not at all.
    explicit CGivenNames(std::map<int, std::string> names) : CNameList("Given", nullptr), m_names(std::move(names)) {}
    BOOL IsGenerated() override { return TRUE; }
    BOOL HasName(int nValue, BOOL) override { return m_names.count(nValue) != 0; }
    BOOL HasNames(BOOL) override { return !m_names.empty(); }
    BOOL IsDiatonic() override { return FALSE; }
    int GetRange() override { return 128; }
    BOOL IsSame(CNameList* pOther) override { return pOther == this; }
    BOOL FindValue(const char*, int*) override { return FALSE; }
    BOOL NextEntry(int*, int*, CString*) override { return FALSE; }
    CString GetName(int nValue) override
    {
        const auto it = m_names.find(nValue);
        // A value outside the map gives an empty string, not a failure: with only 1 named,
        // GetName(7) is empty, just as HasName(7) is FALSE.
        return it == m_names.end() ? CString() : CString(it->second.c_str());
    }

private:
    std::map<int, std::string> m_names;
};

// Every port's and channel's instrument while it lives: controller 1 and patch 5 of bank 0
// carry the names the test gives.
class CNamedInstrument final : public CLinkedTestInstrument
{
public:
    // Holds the reference that each new list starts with, until the destructor releases it.
    CNamedInstrument(const char* pszController, const char* pszPatch)
        : m_pControllers(new CGivenNames({{1, pszController}})), m_pPatches(new CGivenNames({{5, pszPatch}}))
    {
    }
    ~CNamedInstrument()
    {
        m_pControllers->Release();
        m_pPatches->Release();
    }
    CNameList* GetControllerNames() override
    {
        // The caller gets a reference of its own; without it, the caller's Release would use up
        // the one held here.
        m_pControllers->AddRef();
        return m_pControllers;
    }
    CNameList* GetPatchNames(int nBank) override
    {
        // Null, not an empty list, stands for a bank without names.
        if (nBank != 0)
            return nullptr;
        m_pPatches->AddRef();
        return m_pPatches;
    }

private:
    CNameList* m_pControllers;
    CNameList* m_pPatches;
};

// Runs the program with a console bar of its own on the main frame. Members go in reverse order,
// so the bar goes before the program it sits in, and the message box script outlives both.
struct CConsoleBarHost
{
    CConsoleBarHost()
    {
        InitShellUiForTesting();
        RegisterFoundationResources();
        // The program is an optional so that it starts only here, after the resources are
        // registered; a plain member would start before the constructor's body.
        started.emplace(std::vector<std::string>{});
        // Kept for the tests to assert, since a constructor cannot use the ASSERT macros.
        bCreated = bar.Create(started->app.GetMainFrame(), WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE820);
        started->app.GetMainFrame()->RecalcLayout();
    }
    ~CConsoleBarHost()
    {
        // The window goes while its parent frame still exists, that is before Close.
        bar.DestroyWindow();
        // An unmodified project closes without the question whether to save it.
        if (CZentrickDoc* pDoc = GetActiveProjectDoc())
            pDoc->SetModifiedFlag(FALSE);
        EXPECT_EQ(0, started->Close());
    }
    CString Shown()
    {
        CString text;
        bar.GetValueField().GetWindowText(text);
        return text;
    }

    CMessageBoxScript boxes;
    std::optional<CStartedApp> started;
    CToolBarConsole bar;
    BOOL bCreated = FALSE;
};

} // namespace

TEST(ToolBarConsole, ControllersShowTheirInstrumentsShortNames)
{
    CConsoleBarHost host;
    ASSERT_TRUE(host.bCreated);
    EXPECT_EQ(CString("0"), host.Shown());
    // The shown name is what follows the hyphen, ten characters at most: "X-Superlongname" gives
    // "Superlongn". "Modulation" has ten letters as well, so the first case does not tell a cut at
    // the space from a cut at ten. A name without a hyphen, or a controller the list lacks (7),
    // falls back to the number.
    const struct
    {
        const char* pszName;
        int nController;
        const char* pszShown;
    } kCases[] = {
        {"Foo-Modulation Wheel", 1, "Modulation=64"},
        {"Modulation", 1, "CC#1=64"},
        {"X-Superlongname", 1, "Superlongn=64"},
        {"Foo-Modulation Wheel", 7, "CC#7=64"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // Lives for one pass of the loop, so each case sees only its own name and none is left for
        // the check after the loop.
        CNamedInstrument instrument(c.pszName, "Piano");
        host.bar.ShowControllerValue(64, 0, 0, c.nController);
        EXPECT_EQ(CString(c.pszShown), host.Shown());
    }
    // Without an instrument the number stands.
    host.bar.ShowControllerValue(64, 0, 0, 1);
    EXPECT_EQ(CString("CC#1=64"), host.Shown());
}

TEST(ToolBarConsole, GainsShowInDecibelsAndPatchesByName)
{
    CConsoleBarHost host;
    ASSERT_TRUE(host.bCreated);
    // Decibels are 20 * log10(gain): 0.5 gives -6.02, shown with one decimal, and 1 gives a bare
    // 0. Zero has no logarithm and gets a text without a unit.
    const struct
    {
        float gain;
        const char* pszShown;
    } kGains[] = {{0.0f, "-INF"}, {1.0f, "0  dB"}, {0.5f, "-6.0  dB"}};
    for (const auto& c : kGains) {
        host.bar.ShowGain(c.gain);
        EXPECT_EQ(CString(c.pszShown), host.Shown());
    }
    {
        // The braces end the instrument's life before the last check: patch 5 has its name inside
        // them and only its number after them. Patch 6 shows its number even here, as the list
        // does not name it.
        CNamedInstrument instrument("Modulation", "Grand Piano");
        host.bar.ShowPatch(0, 0, 5, 0);
        EXPECT_EQ(CString("Grand Piano"), host.Shown());
        host.bar.ShowPatch(0, 0, 6, 0);
        EXPECT_EQ(CString("6"), host.Shown());
    }
    host.bar.ShowPatch(0, 0, 5, 0);
    EXPECT_EQ(CString("5"), host.Shown());
}

// The label, the value field, eleven buttons and 48 pixels; the meter buttons drop down; the
// field is cyan on black.
TEST(ToolBarConsole, ItsWidthDropDownsAndColours)
{
    CConsoleBarHost host;
    ASSERT_TRUE(host.bCreated);
    CToolBarConsole& bar = host.bar;
    const int w = g_nFontAveCharWidth;
    CRect rcButton;
    bar.GetItemRect(bar.CommandToIndex(ID_CONSOLE_TRACK_BUS_VISIBILITY), &rcButton);
    // "Значение:" is nine characters, widened to its text where that is wider.
    CRect rcLabel;
    bar.GetItemRect(0, &rcLabel);
    EXPECT_GE(rcLabel.Width(), 9 * w);
    // With a character width of 6, a label of 54 and buttons of 23, this is 54 + 78 + 253 + 48 =
    // 433.
    EXPECT_EQ(rcLabel.Width() + 13 * w + 11 * rcButton.Width() + 48, bar.GetTotalWidth());
    EXPECT_GT(bar.GetHeight(), 0);
    for (UINT nID : {ID_CONSOLE_RECORD_METERS, ID_CONSOLE_PLAYBACK_METERS, ID_CONSOLE_MAIN_BUS_METERS,
                     ID_CONSOLE_PEAKS_ONLY}) {
        // The peaks button is the counter-case: a plain button among the drop-down ones.
        const bool bDropDown = nID != ID_CONSOLE_PEAKS_ONLY;
        EXPECT_EQ(bDropDown, (bar.GetButtonStyle(bar.CommandToIndex(nID)) & TBBS_DROPDOWN) != 0);
    }
    CClientDC dc(&bar.GetValueField());
    // Sends the message an edit field sends its parent before painting. The handler sets the
    // colours on the device context passed in and returns the background brush, so the text colour
    // is read back from that same context.
    const LRESULT hBrush = bar.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                           reinterpret_cast<LPARAM>(bar.GetValueField().m_hWnd));
    EXPECT_EQ(RGB(0, 255, 255), dc.GetTextColor());
    EXPECT_EQ(reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)), hBrush);
}

// The label shows all of "Значение:": its window is as wide as its text in the bar's font.
TEST(ToolBarConsole, TheValueLabelIsWideEnoughForItsText)
{
    CConsoleBarHost host;
    ASSERT_TRUE(host.bCreated);
    CWnd* pLabel = host.bar.GetDlgItem(0xFFFF);
    ASSERT_NE(nullptr, pLabel);
    CString strLabel;
    pLabel->GetWindowText(strLabel);
    EXPECT_EQ(CString("Значение:"), strLabel);
    CClientDC dc(pLabel);
    // The text has to be measured in the bar's font, as a fresh device context has another one
    // selected; the old font goes back before the context is destroyed.
    CFont* pOld = dc.SelectObject(&g_fontDialog);
    const CSize size = dc.GetTextExtent(strLabel);
    dc.SelectObject(pOld);
    CRect rcLabel;
    pLabel->GetClientRect(&rcLabel);
    EXPECT_GE(rcLabel.Width(), size.cx);
}
