// The patch browser on offscreen windows, driven by real clicks and keys on the window layer's test
// clock: the rows of an instrument whose banks share a name list, sorting by the columns, the
// filter's one-second wait, the preview on the track and Cancel, and the filter history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "CommandUiFixture.h"
#include "commands/tests/BankTestInstrument.h"
#include "commands/ui/PatchBrowserDlg.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiClock.h"

namespace {

// Dialog() looks the open browser up by this title, so a changed caption breaks every helper that
// goes through it.
constexpr const char* kBrowserCaption = "Браузер патча";

// Fixture that opens the browser over one track. Dialog(), List() and the helpers built on them
// need the dialog on screen, so they are called from the steps handed to RunStepsInLoop. Those
// steps are queued before DoModal, which returns once one of them has closed the dialog.
class PatchBrowserDlgTest : public CommandUiTest
{
protected:
    PatchBrowserDlgTest()
    {
        CTrack::Create(song.pSeq, 0, 0);
        // Bank 5000 patch 0 is the "Standard Kit" row. A preview of a row in another bank
        // therefore shows as a changed bank, and Cancel has a distinct value to put back.
        Track()->GetProps().SetBank(5000);
        Track()->GetProps().SetPatch(0);
        // The filter history is kept in the registry, so texts left by an earlier test would shift
        // the MRU lines checked here.
        RegDeleteTree(HKEY_CURRENT_USER, nullptr);
    }

    CTrack* Track() { return song.pSeq->GetTrack(0); }
    static CWnd* Dialog() { return FindShownWindow(kBrowserCaption); }
    static CListCtrl* List() { return static_cast<CListCtrl*>(Dialog()->GetDlgItem(IDC_PATCH_BROWSER_LIST)); }
    // The rows as "name|bank|patch".
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < List()->GetItemCount(); ++i)
            rows.push_back(std::string(List()->GetItemText(i, 0).c_str()) + "|" + List()->GetItemText(i, 1).c_str() +
                           "|" + List()->GetItemText(i, 2).c_str());
        return rows;
    }
    static QPoint RowPoint(int nRow)
    {
        CRect rc;
        List()->GetItemRect(nRow, &rc, LVIR_BOUNDS);
        return QPoint(rc.left + 10, (rc.top + rc.bottom) / 2);
    }
    // A point on the header of column nColumn, clear of the dividers.
    static QPoint HeaderPoint(int nColumn)
    {
        // Starts 12 pixels into column 0 and adds the widths of the columns before nColumn, so
        // column 2 gives 12 plus the first two widths.
        int x = 12;
        for (int i = 0; i < nColumn; ++i)
            x += List()->GetColumnWidth(i);
        CRect rc;
        // The header lies above row 0, so half of that row's top is the header's middle. This
        // needs at least one row and a list that is not scrolled down.
        List()->GetItemRect(0, &rc, LVIR_BOUNDS);
        return QPoint(x, rc.top / 2);
    }
    // Keys add to the text already in the box: five calls with one letter each build a whole word.
    static void TypeFilter(const char* pszText)
    {
        CWnd* pFilter = Dialog()->GetDlgItem(IDC_PATCH_BROWSER_FILTER);
        pFilter->SetFocus();
        QTest::keyClicks(pFilter->GetSafeWidget(), QString::fromUtf8(pszText));
    }
    static std::string History(int nLine)
    {
        CString strName;
        strName.Format("MRU%03d", nLine);
        CString strValue;
        // "(none)" comes back for a missing value, which lets a test tell a deleted line from a
        // stored one.
        CRegKey("Patch Browser", 0).GetString(strName, "(none)", strValue);
        return strValue.str();
    }
    static void SetHistory(int nLine, const char* pszText)
    {
        CString strName;
        strName.Format("MRU%03d", nLine);
        CRegKey("Patch Browser", 1).SetString(strName, pszText);
    }
    // Runs the browser with a filter typed and the first row chosen, then OK.
    int BrowseWithFilter(const char* pszFilter)
    {
        CTestClock clock;
        CPatchBrowserDlg browser(&m_instrument, Track());
        RunStepsInLoop({[&] {
                            TypeFilter(pszFilter);
                            // The refill has to happen before the click, or RowPoint(0) would hit
                            // the first row of the unfiltered list. The click is needed because OK
                            // is greyed until a row is selected.
                            clock.Advance(CPatchBrowserDlg::kFilterDelay);
                            QTest::mouseClick(List()->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, RowPoint(0));
                        },
                        [&] { Click(Dialog()->GetDlgItem(IDOK)); }});
        return static_cast<int>(browser.DoModal());
    }

    CBankTestInstrument m_instrument;
};

}  // namespace

TEST_F(PatchBrowserDlgTest, ASharedListIsListedOnceAndColumnsSortBothWays)
{
    std::vector<std::string> byName, byPatch, byPatchReversed;
    // Starts as TRUE so that the check for a greyed OK fails if the step never ran.
    BOOL bOkAtStart = TRUE;
    CPatchBrowserDlg browser(&m_instrument, Track());
    RunStepsInLoop({[&] {
        bOkAtStart = Dialog()->GetDlgItem(IDOK)->IsWindowEnabled();
        byName = Rows();
        QTest::mouseClick(List()->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, HeaderPoint(2));
        byPatch = Rows();
        QTest::mouseClick(List()->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, HeaderPoint(2));
        byPatchReversed = Rows();
        Click(Dialog()->GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, browser.DoModal());
    EXPECT_FALSE(bOkAtStart);
    // Later tests count on this opening order: row 1 is "Clavi" and row 5 is "Violin".
    const std::vector<std::string> kByName = {
        "Cello|300 - Orchestral Strings Section Deluxe|1", "Clavi|0 - General|7", "E.Piano 2|0 - General|5",
        "Piano|0 - General|0", "Standard Kit|5000 - Drums|0", "Violin|300 - Orchestral Strings Section Deluxe|0"};
    EXPECT_EQ(kByName, byName);
    ASSERT_EQ(6u, byPatch.size());
    // Compares the last two characters, separator included, so a patch such as 17 would not pass
    // for 7. Only the end rows are checked, as three rows share patch 0 and their mutual order is
    // left open.
    EXPECT_EQ("|7", byPatch.back().substr(byPatch.back().size() - 2));
    EXPECT_EQ("|7", byPatchReversed.front().substr(byPatchReversed.front().size() - 2));
    EXPECT_EQ("|0", byPatchReversed.back().substr(byPatchReversed.back().size() - 2));
}

TEST_F(PatchBrowserDlgTest, ASelectedRowPlaysOnTheTrackAndCancelPutsItBack)
{
    int nLiveBank = 0, nLivePatch = 0;
    BOOL bOkEnabled = FALSE;
    CPatchBrowserDlg browser(&m_instrument, Track());
    RunStepsInLoop({[&] {
        // "Clavi", bank 0 patch 7.
        QTest::mouseClick(List()->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, RowPoint(1));
        // Read while the dialog is still open, since Cancel restores the track's own bank and
        // patch.
        nLiveBank = Track()->GetProps().GetBank();
        nLivePatch = Track()->GetProps().GetPatch();
        bOkEnabled = Dialog()->GetDlgItem(IDOK)->IsWindowEnabled();
        Click(Dialog()->GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, browser.DoModal());
    EXPECT_EQ(0, nLiveBank);
    EXPECT_EQ(7, nLivePatch);
    EXPECT_TRUE(bOkEnabled);
    EXPECT_EQ(5000, Track()->GetProps().GetBank());
    EXPECT_EQ(0, Track()->GetProps().GetPatch());
}

TEST_F(PatchBrowserDlgTest, ADoubleClickPressesOk)
{
    CPatchBrowserDlg browser(&m_instrument, Track());
    // No step presses OK, so DoModal returns only if the double click itself closes the dialog.
    // Row 5 is "Violin", bank 300 patch 0.
    RunStepsInLoop({[&] { QTest::mouseDClick(List()->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, RowPoint(5)); }});
    EXPECT_EQ(IDOK, browser.DoModal());
    EXPECT_EQ(300, browser.GetBank());
    EXPECT_EQ(0, browser.GetPatch());
    EXPECT_EQ(300, Track()->GetProps().GetBank());
}

TEST_F(PatchBrowserDlgTest, AFilterTypedQuicklyRefillsOnceASecondAfterTheLastKey)
{
    CTestClock clock;
    std::vector<size_t> counts;
    CPatchBrowserDlg browser(&m_instrument, Track());
    RunStepsInLoop({[&] {
        for (const char* pszKey : {"p", "i", "a", "n", "o"}) {
            TypeFilter(pszKey);
            // The fifth count is taken 1000 ms after the first key but 200 ms after the last, so a
            // one-second wait that was not restarted by each key would already have refilled the
            // list.
            clock.Advance(200);
            counts.push_back(Rows().size());
        }
        // With the 200 ms already passed since the last key, this stops 1 ms short of the delay:
        // 200 + (delay - 201) = delay - 1. The next single millisecond triggers the refill.
        clock.Advance(CPatchBrowserDlg::kFilterDelay - 201);
        counts.push_back(Rows().size());
        clock.Advance(1);
        counts.push_back(Rows().size());
        Click(Dialog()->GetDlgItem(IDCANCEL));
    }});
    browser.DoModal();
    // "Piano" and "E.Piano 2" contain the capitalised filter.
    EXPECT_EQ((std::vector<size_t>{6, 6, 6, 6, 6, 6, 2}), counts);
}

TEST_F(PatchBrowserDlgTest, TheHistoryKeepsTenTextsMostRecentFirst)
{
    const char* const kOld[] = {"H0", "H1", "H2", "H3", "H4", "H5", "H6", "H7", "IAN", "H9"};
    for (int i = 0; i < 10; ++i)
        SetHistory(i, kOld[i]);
    ASSERT_EQ(IDOK, BrowseWithFilter("IAN"));
    EXPECT_EQ("IAN", History(0));
    EXPECT_EQ("H0", History(1));
    EXPECT_EQ("H9", History(9));
    // An eleventh text drops the oldest.
    ASSERT_EQ(IDOK, BrowseWithFilter("PIANO"));
    EXPECT_EQ("PIANO", History(0));
    EXPECT_EQ("IAN", History(1));
    EXPECT_EQ("H7", History(9));

    // Values beyond the lines are deleted.
    RegDeleteTree(HKEY_CURRENT_USER, nullptr);
    SetHistory(0, "IAN");
    SetHistory(5, "OLD");
    ASSERT_EQ(IDOK, BrowseWithFilter("IAN"));
    EXPECT_EQ("IAN", History(0));
    EXPECT_EQ("OLD", History(1));
    EXPECT_EQ("(none)", History(5));
}
