/*
 * Drives the dialog that assigns instruments to port/channels the way a user does, and checks the
 * assignments, the map file and the host's notices afterwards. Each test queues its steps first
 * and then calls DoModal, whose message loop runs them; the last step closes the dialog, or
 * DoModal would not return. The controls exist only while the dialog runs, so the steps copy what
 * they see into locals and the expectations follow after DoModal. The definitions and the host
 * pointer are global, so the fixture sets them up and clears them around each test.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FakeInstrHost.h"
#include "instruments/InstrMgrHost.h"
#include "instruments/InstrumentFiles.h"
#include "instruments/InstrumentMap.h"
#include "instruments/Instruments.h"
#include "instruments/ui/AssignInstrumentsDlg.h"
#include "platform/ui/CDC.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/resources.h"

namespace {

// The list box message that fills a RECT with the bounds of one row.
constexpr UINT kLbGetItemRect = 0x0198;

// Gives each test two instruments, "Piano" and "Synth", besides the default instrument, and a host
// with two ports, which makes 2 * 16 = 32 rows.
class AssignInstrumentsDlgTest : public testing::Test
{
protected:
    // The resources come first because the dialog is built from them, and the definitions must
    // exist before instruments are added. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUiResources();
        RegisterShellUiResources();
        RegisterInstrumentsUiResources();
        InitInstrumentDefinitions();
        SetInstrMgrHost(&m_host);
        for (const char* pszTitle : {"Piano", "Synth"}) {
            auto* pInstrument = new CInstrument(pszTitle);
            ASSERT_TRUE(AddInstrument(pInstrument));
        }
        // The flag is static and outlives a dialog. The cancel test leaves it off, so it is set
        // again here to make the tests independent of their order.
        CAssignInstrumentsDlg::s_bSaveChanges = 1;
    }
    void TearDown() override
    {
        // The global pointer has to go before m_host is destroyed with the fixture.
        SetInstrMgrHost(nullptr);
        FreeInstrumentDefinitions();
    }

    // Looks the instrument up by title, since the fixture keeps no pointers to those it made.
    static CInstrument* Named(const char* pszTitle)
    {
        CInstrument* pInstrument = nullptr;
        FindInstrument(pszTitle, &pInstrument);
        return pInstrument;
    }
    static CListBox* List(CDialog& dlg, int nId) { return static_cast<CListBox*>(dlg.GetDlgItem(nId)); }
    // Clicks row nRow of the list as the user does, with Ctrl to add it to a selection.
    static void ClickRow(CDialog& dlg, int nId, int nRow, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        CWnd* pList = dlg.GetDlgItem(nId);
        RECT rect = {};
        // The rectangle is in the list's own coordinates, as is the click. A row at 0, 0, 100, 16
        // is clicked at 50, 8. The row has to be in view.
        pList->SendMessage(kLbGetItemRect, nRow, reinterpret_cast<LPARAM>(&rect));
        QTest::mouseClick(pList->GetSafeWidget(), Qt::LeftButton, modifiers,
                          QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    }
    static CString SelectedInstrument(CDialog& dlg)
    {
        CListBox* pList = List(dlg, IDC_ASSIGN_INSTRUMENTS);
        CString strTitle;
        // GetCurSel is negative without a selection; the empty string then stands for "none
        // selected".
        if (pList->GetCurSel() >= 0)
            pList->GetText(pList->GetCurSel(), strTitle);
        return strTitle;
    }
    static void Press(CDialog& dlg, int nId) { Click(dlg.GetDlgItem(nId)); }

    CFakeInstrHost m_host;
};

// The caller's port/channel is the row selected first: port 1 channel 4 is row 20, "2: ... / 5".
TEST_F(AssignInstrumentsDlgTest, OpensOnTheCallersRowWithEveryInstrument)
{
    AssignInstrument(1, 4, Named("Synth"));
    CAssignInstrumentsDlg dlg(1, 4);
    int nRows = 0;
    CString strRow;
    CString strInstrument;
    int nInstruments = 0;
    BOOL bDefineEnabled = FALSE;
    // Queued before DoModal, which does not return until a step ends the dialog. The steps capture
    // the locals by reference, so these must outlive the call.
    RunStepsInLoop({[&] {
        CListBox* pRows = List(dlg, IDC_ASSIGN_ROWS);
        nRows = pRows->GetCount();
        // GetSel is positive for a selected row, 0 for an unselected one and negative on error, so
        // only a real selection counts.
        for (int nRow = 0; nRow < nRows; ++nRow)
            if (pRows->GetSel(nRow) > 0)
                pRows->GetText(nRow, strRow);
        nInstruments = List(dlg, IDC_ASSIGN_INSTRUMENTS)->GetCount();
        strInstrument = SelectedInstrument(dlg);
        bDefineEnabled = dlg.GetDlgItem(IDC_ASSIGN_DEFINE)->IsWindowEnabled();
        Press(dlg, IDCANCEL);
    }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // Two ports of 16 channels. The texts count from 1, so port 1 and channel 4 read as "2:" and
    // "5".
    EXPECT_EQ(32, nRows);
    EXPECT_STREQ("2: Port B / 5", strRow);
    // "Piano", "Synth" and the default instrument.
    EXPECT_EQ(3, nInstruments);
    EXPECT_STREQ("Synth", strInstrument);
    EXPECT_TRUE(bDefineEnabled);
}

// Rows with different instruments select none; a click on an instrument assigns it to every
// selected row; OK writes INSTRMAP.INI and tells the projects once.
TEST_F(AssignInstrumentsDlgTest, AClickAssignsEverySelectedRowAndOkKeepsIt)
{
    AssignInstrument(0, 0, Named("Piano"));
    AssignInstrument(0, 2, Named("Synth"));
    CAssignInstrumentsDlg dlg(0, 0);
    // The start value differs from the empty string expected for a mixed selection, so a step that
    // did not run cannot pass.
    CString strBefore = "unread";
    CString strMixed = "unread";
    CString strAfter;
    RunStepsInLoop({[&] { strBefore = SelectedInstrument(dlg); },
                    [&] { ClickRow(dlg, IDC_ASSIGN_ROWS, 2, Qt::ControlModifier); },
                    [&] { strMixed = SelectedInstrument(dlg); },
                    [&] {
                        // The list is sorted, so the row is found by its title and not assumed. -1
                        // starts the search at the first row.
                        const int nSynth = List(dlg, IDC_ASSIGN_INSTRUMENTS)->FindStringExact(-1, "Synth");
                        ClickRow(dlg, IDC_ASSIGN_INSTRUMENTS, nSynth);
                    },
                    [&] {
                        strAfter = SelectedInstrument(dlg);
                        Press(dlg, IDOK);
                    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ("Piano", strBefore);
    EXPECT_STREQ("", strMixed);
    EXPECT_STREQ("Synth", strAfter);
    EXPECT_EQ(Named("Synth"), GetAssignedInstrument(0, 0));
    EXPECT_EQ(Named("Synth"), GetAssignedInstrument(0, 2));
    // Row 1 lies between the two selected rows but was not selected itself, so it keeps the
    // default.
    EXPECT_EQ(GetDefaultInstrument(), GetAssignedInstrument(0, 1));
    // One notice for the whole dialog, although two rows changed.
    EXPECT_EQ(1, m_host.nChanged);
    std::ifstream in(GetInstrumentMapPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Read in binary so that the line ends count too. The match also shows that no line for
    // channel 1 stands between the two.
    EXPECT_NE(std::string::npos, bytes.find("\r\n0=Synth\r\n2=Synth\r\n"));
}

// Cancel reads INSTRMAP.INI again: what it names comes back, a new assignment it does not name
// stays; the check box's value carries to the next dialog.
TEST_F(AssignInstrumentsDlgTest, CancelReadsTheFileAgainAndTheCheckBoxCarriesOver)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read in the next one.
    std::ofstream(GetInstrumentMapPath(), std::ios::binary) << "0=Piano\r\n";
    ReadInstrumentMap(GetInstrumentMapPath().c_str());
    CAssignInstrumentsDlg dlg(0, 0);
    // Rows 0 and 5 are selected together and both get "Synth". Cancel then reads "0=Piano" back
    // for row 0; row 5 has no line in the file and keeps "Synth".
    RunStepsInLoop({[&] { ClickRow(dlg, IDC_ASSIGN_ROWS, 5, Qt::ControlModifier); },
                    [&] { ClickRow(dlg, IDC_ASSIGN_INSTRUMENTS, List(dlg, IDC_ASSIGN_INSTRUMENTS)->FindStringExact(-1, "Synth")); },
                    [&] { Press(dlg, IDC_ASSIGN_SAVE); },
                    [&] { Press(dlg, IDCANCEL); }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(Named("Piano"), GetAssignedInstrument(0, 0));
    EXPECT_EQ(Named("Synth"), GetAssignedInstrument(0, 5));
    EXPECT_EQ(0, m_host.nChanged);
    // Pressing the box once turned the 1 from SetUp off, and Cancel does not undo that.
    EXPECT_FALSE(CAssignInstrumentsDlg::s_bSaveChanges);
}

// The connector is drawn between the selected rows: the pixels between the lists change when
// another row is selected.
TEST_F(AssignInstrumentsDlgTest, TheConnectorJoinsTheSelectedRows)
{
    // Row 9 gets another instrument than row 0, so both ends of the connector move with the
    // selection.
    AssignInstrument(0, 9, Named("Synth"));
    CAssignInstrumentsDlg dlg(0, 0);
    std::vector<COLORREF> first;
    std::vector<COLORREF> second;
    // The dialog's pixels between the two lists, from their tops to their bottoms.
    auto grab = [&dlg](std::vector<COLORREF>& pixels) {
        CRect rows;
        CRect instruments;
        dlg.GetDlgItem(IDC_ASSIGN_ROWS)->GetWindowRect(&rows);
        dlg.GetDlgItem(IDC_ASSIGN_INSTRUMENTS)->GetWindowRect(&instruments);
        dlg.ScreenToClient(&rows);
        dlg.ScreenToClient(&instruments);
        // Window rectangles are in screen coordinates, hence the conversion above. Painting still
        // pending is done now, or the old picture would be read.
        dlg.UpdateWindow();
        CClientDC dc(&dlg);
        for (int y = rows.top; y < rows.bottom; ++y)
            for (int x = rows.right; x < instruments.left; ++x)
                pixels.push_back(dc.GetPixel(x, y));
    };
    // The click without Ctrl replaces the selection, so the second picture shows row 9 alone. The
    // lists do not move, so both grabs cover the same pixels.
    RunStepsInLoop({[&] { grab(first); },
                    [&] { ClickRow(dlg, IDC_ASSIGN_ROWS, 9); },
                    [&] { grab(second); },
                    [&] { Press(dlg, IDCANCEL); }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // Tells a missing gap between the lists apart from a connector that did not change.
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
}

}   // namespace
