// The project and global options sheets in the running program, installed as main() installs
// them: opened from the menus' commands, driven as the user drives them, and checked by what
// the song, the registry, the engine INI and the open windows show afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ProgramInstall.h"
#include "app/StartupDialogs.h"
#include "app/tests/MenuSearch.h"
#include "app/tests/SuiteProgram.h"
#include "commands/DragDrop.h"
#include "commands/Paste.h"
#include "commands/ui/DocumentCommandRows.h"
#include "engine/EngineIni.h"
#include "engine/MidiPort.h"
#include "fileio/MidiFileOptions.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsKey.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ClockOptions.h"
#include "settings/GlobalSettings.h"
#include "settings/ui/ActivityMonitor.h"
#include "settings/ui/SettingsWindows.h"
#include "settings/ui/resources.h"
#include "shell/ui/AppSettings.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/XTimeRulerView.h"
#include "uikit/DisplayModes.h"
#include "uikit/ui/OurToolTipCtrl.h"

namespace {

// Drives the options sheets through their menu commands and compares the song, stored settings and
// interface state before and after. The sheet tests hand their steps to RunStepsInLoop before
// Command opens the sheet; a step finds the sheet by its caption, works its controls, closes it
// with OK or Cancel, and passes what it saw out through captured locals. These tests share one
// running application, so what a test changes in globals or application members has to be put back
// for the next. The startup test stands apart: it builds its own application twice, around a table
// that pairs settings with the way to read them back.
constexpr char kProjectCaption[] = "Опции Проекта";
constexpr char kGlobalCaption[] = "Опции";
// The first three numbers are page positions in the project sheet; kEditPage is a position in the
// global sheet, so the four don't form one sequence.
constexpr int kClockPage = 0;
constexpr int kMetronomePage = 1;
constexpr int kMidiInputPage = 2;
constexpr int kEditPage = 3;

// Null when the shown window isn't a property sheet, and the port test also takes null to mean
// that the sheet has closed. Steps look the sheet up afresh instead of holding a pointer, since a
// sheet lasts only as long as it is open.
CPropertySheet* Sheet(const char* pszCaption)
{
    return dynamic_cast<CPropertySheet*>(FindShownWindow(pszCaption));
}

// The radio button of the timebase table's entry.
int TimebaseRadio(int nTicks)
{
    // Relies on the radio buttons' identifiers being consecutive and in the table's order: the
    // entry at index 2 belongs to IDC_CLOCK_TIMEBASE_FIRST + 2. Reordering the table without the
    // dialog would make the tests click the wrong button.
    for (int i = 0; i < static_cast<int>(kTimebaseTicks.size()); ++i)
        if (kTimebaseTicks[i] == nTicks)
            return IDC_CLOCK_TIMEBASE_FIRST + i;
    // No entry has this timebase, so there is no control to look up; callers pass values they
    // expect in the table.
    return -1;
}

// Every value below the application's key, as "sub-key\name" -> its data, sub-keys included.
void DumpKey(HKEY hKey, const std::string& strPath, std::map<std::string, std::string>& values)
{
    for (DWORD i = 0;; ++i) {
        char szName[256];
        // Both sizes are set again on every turn because RegEnumValue overwrites them with the
        // lengths it returned; kept from the last turn, they would understate the buffers.
        DWORD cchName = sizeof(szName);
        BYTE data[2048];
        DWORD cbData = sizeof(data);
        DWORD dwType = 0;
        if (RegEnumValue(hKey, i, szName, &cchName, nullptr, &dwType, data, &cbData) != ERROR_SUCCESS)
            break;
        // The explicit length keeps zero bytes inside the data, so numbers and binary values are
        // compared whole. The value's type isn't part of the comparison.
        values[strPath + szName] = std::string(reinterpret_cast<const char*>(data), cbData);
    }
    // Sub-keys are enumerated from index 0 in a separate pass, and each recursion extends the
    // prefix: MeasureAlign below DragDrop ends up as "DragDrop\MeasureAlign", the spelling the
    // expected sets use.
    for (DWORD i = 0;; ++i) {
        char szName[256];
        DWORD cchName = sizeof(szName);
        if (RegEnumKeyEx(hKey, i, szName, &cchName, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const CRegKey sub = CRegKey::CRegKeyAt(szName, FALSE, hKey);
        DumpKey(sub.GetKey(), strPath + szName + "\\", values);
    }
}

// The registry and the engine INI's options, as one map.
std::map<std::string, std::string> StoredSettings()
{
    std::map<std::string, std::string> values;
    DumpKey(CRegKey("", FALSE).GetKey(), "", values);
    char szSection[8192] = {};
    // The section comes back as "name=value" strings, each ended by a zero, with one more zero
    // after the last.
    const DWORD nLength = GetPrivateProfileSection("Options", szSection, sizeof(szSection), kEngineIniFile);
    // Steps over one string and its terminator: "A=1" has 3 characters, so p moves on by 4. An
    // empty string ends the walk, as does the returned length.
    for (const char* p = szSection; p < szSection + nLength && *p; p += std::string(p).size() + 1) {
        const std::string strLine = p;
        // Splits at the first '=', so a value may contain further ones. A line without '=' is
        // stored whole as both name and value, since npos + 1 wraps to 0. The "INI " prefix keeps
        // these names apart from registry names.
        values["INI " + strLine.substr(0, strLine.find('='))] = strLine.substr(strLine.find('=') + 1);
    }
    return values;
}

// The names whose values are new or changed.
std::set<std::string> ChangedNames(const std::map<std::string, std::string>& before,
                                   const std::map<std::string, std::string>& after)
{
    // Walks only the later map, so a value deleted in between isn't reported. Neither is one
    // rewritten with the same data: with A=1, B=2 before and A=1, B=3, C=4 after, the result is B
    // and C.
    std::set<std::string> names;
    for (const auto& [strName, strValue] : after) {
        const auto it = before.find(strName);
        if (it == before.end() || it->second != strValue)
            names.insert(strName);
    }
    return names;
}

// Notes the hints its project sends, with their objects.
struct CHintLog : CView
{
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        // The hint object is kept as a plain number and not dereferenced, because some hints carry
        // a packed number or -1 in the pointer's place.
        hints.emplace_back(static_cast<int>(lHint), reinterpret_cast<intptr_t>(pHint));
    }
    // Both the hint and its number must match exactly; order and repetition don't matter.
    bool Heard(int nHint, intptr_t nObject) const
    {
        for (const auto& [nHeard, nHeardObject] : hints)
            if (nHeard == nHint && nHeardObject == nObject)
                return true;
        return false;
    }
    // Grows for the whole test. Each test gets a new fixture object and so starts with an empty
    // log; a test that needs a fresh start halfway clears it itself.
    std::vector<std::pair<int, intptr_t>> hints;
};

// The program started once for the suite, on a driver without MIDI outputs, with its new
// project in a track view.
class OptionsSheets : public CSuiteProgramTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since m_pDoc is looked at only after it has run. From AddView
        // on, the log receives the hints the document sends to its views.
        CSuiteProgramTest::SetUp();
        if (m_pDoc)
            m_pDoc->AddView(&m_log);
    }
    void TearDown() override
    {
        // The log is a member of the fixture and dies with it, so it has to leave the document's
        // view list here, or the document would keep a pointer to a destroyed view.
        m_pDoc->RemoveView(&m_log);
        m_pDoc->SetModifiedFlag(FALSE);
        PumpUiEvents();
    }
    CZentrickApp& App() { return s_pStarted->app; }

    CHintLog m_log;
};

// The page that is active at the moment of the call: after SetActivePage it must be called again
// to reach the new page's controls. The project sheet must be open, as the result of the lookup is
// used unchecked.
CWnd* ProjectPage()
{
    return Sheet(kProjectCaption)->GetActivePage();
}

// Goes through the real button, so the pages may refuse their input and leave the sheet open; a
// step that follows can then still find it.
void PressOk(const char* pszCaption)
{
    Click(Sheet(pszCaption)->GetDlgItem(IDOK));
}

void PressCancel(const char* pszCaption)
{
    Click(Sheet(pszCaption)->GetDlgItem(IDCANCEL));
}

} // namespace

// A song at 192 ticks per quarter shows "192"; choosing "480" sets it and tells the views the new
// and the old timebase; OK clears sync word 7 and marks the project modified.
TEST_F(OptionsSheets, TheClockPageChangesTheTimebaseAndTellsTheViews)
{
    ASSERT_EQ(S_OK, m_pSeq->SetTicksPerQuarter(192));
    SyncSettings sync = m_pSeq->GetSyncSettingsRecord();
    // A value other than 0 is put in first, so that the 0 found after OK shows that the sheet
    // cleared it.
    sync.aField[7] = 5;
    m_pSeq->SetSyncSettings(sync);
    // Cleared after the preparation above, so that the modified flag tested at the end can be
    // credited to the sheet.
    m_pDoc->SetModifiedFlag(FALSE);
    bool b192Checked = false;
    RunStepsInLoop({[&] {
        b192Checked = ProjectPage()->IsDlgButtonChecked(TimebaseRadio(192)) == BST_CHECKED;
        Click(ProjectPage()->GetDlgItem(TimebaseRadio(480)));
        PressOk(kProjectCaption);
    }});
    Command(ID_METRONOME_OPTIONS);
    EXPECT_TRUE(b192Checked);
    EXPECT_EQ(480, m_pSeq->GetTimeServer()->GetResolution());
    // The new timebase sits above bit 16 and the old one below it: 480 << 16 is 31457280, and with
    // 192 the number is 31457472. The shift is done in intptr_t, before the value stands in for a
    // pointer.
    EXPECT_TRUE(m_log.Heard(kHintTimebase, intptr_t(480) << 16 | 192));
    EXPECT_EQ(0, m_pSeq->GetSyncSettingsRecord().aField[7]);
    EXPECT_TRUE(m_pDoc->IsModified());
}

// A timebase missing from the table shows as "120" and stays as it is when the choice is left
// alone; Cancel changes nothing at all.
TEST_F(OptionsSheets, AnUnlistedTimebaseStaysAndCancelChangesNothing)
{
    ASSERT_EQ(S_OK, m_pSeq->SetTicksPerQuarter(312));
    m_pDoc->SetModifiedFlag(FALSE);
    bool b120Checked = false;
    RunStepsInLoop({[&] {
        b120Checked = ProjectPage()->IsDlgButtonChecked(TimebaseRadio(120)) == BST_CHECKED;
        PressOk(kProjectCaption);
    }});
    Command(ID_METRONOME_OPTIONS);
    EXPECT_TRUE(b120Checked);
    EXPECT_EQ(312, m_pSeq->GetTimeServer()->GetResolution());
    // If the fallback button had been taken for a choice, the views would have heard 120 as the
    // new timebase and 312 as the old one.
    EXPECT_FALSE(m_log.Heard(kHintTimebase, intptr_t(120) << 16 | 312));

    // The second half needs a new baseline, because the OK above may have marked the project,
    // changed the sync record or sent hints. The records are copied here and compared after
    // Cancel.
    m_pDoc->SetModifiedFlag(FALSE);
    const SyncSettings syncBefore = m_pSeq->GetSyncSettingsRecord();
    const RecordFilter filterBefore = m_pSeq->GetRecordFilterRecord();
    m_log.hints.clear();
    RunStepsInLoop({[] {
        // The sheet opens on the page it was last left on, which an earlier test may have chosen.
        Sheet(kProjectCaption)->SetActivePage(kClockPage);
        Click(ProjectPage()->GetDlgItem(TimebaseRadio(960)));
        // Changes are made on two pages before Cancel, so the test also covers a page that is no
        // longer the active one.
        Sheet(kProjectCaption)->SetActivePage(kMidiInputPage);
        Click(ProjectPage()->GetDlgItem(IDC_MIDI_INPUT_CHANNEL_FIRST));
        PressCancel(kProjectCaption);
    }});
    Command(ID_OPTIONS_PROJECT);
    EXPECT_EQ(312, m_pSeq->GetTimeServer()->GetResolution());
    EXPECT_EQ(filterBefore.nChannelMask, m_pSeq->GetRecordFilterRecord().nChannelMask);
    EXPECT_EQ(syncBefore.aField[7], m_pSeq->GetSyncSettingsRecord().aField[7]);
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_TRUE(m_log.hints.empty());
}

// Without a hardware output the metronome's port shows 1 and takes no other value; OK stores
// port 0.
TEST_F(OptionsSheets, WithoutHardwareOutputsTheMetronomePortIsOne)
{
    ASSERT_EQ(0, GetHardwareOutPortCount());
    // A port that doesn't exist here, so that the "1" read below must come from the page's own
    // limit and not from the stored port.
    m_pSeq->GetMetronome().nPort = 3;
    // Records the message boxes shown while it lives; the count checked below is the one refusal
    // of port 2.
    CMessageBoxScript boxes;
    CString strShown;
    bool bStillOpen = false;
    RunStepsInLoop({[&] {
                        Sheet(kProjectCaption)->SetActivePage(kMetronomePage);
                        strShown = ItemText(ProjectPage(), IDC_METRO_PORT);
                        ProjectPage()->SetDlgItemText(IDC_METRO_PORT, "2");
                        PressOk(kProjectCaption);
                    },
                    [&] {
                        // The second step runs after the refused OK. Finding the sheet here proves
                        // that it stayed open, and the valid "1" then lets it close.
                        bStillOpen = Sheet(kProjectCaption) != nullptr;
                        ProjectPage()->SetDlgItemText(IDC_METRO_PORT, "1");
                        PressOk(kProjectCaption);
                    }});
    Command(ID_OPTIONS_PROJECT);
    EXPECT_EQ("1", std::string(strShown));
    EXPECT_TRUE(bStillOpen) << "a port beyond the outputs is refused";
    EXPECT_EQ(1u, boxes.GetCalls().size());
    // The page counts ports from 1 and the song from 0, so the shown "1" is stored as 0, replacing
    // the 3 set above.
    EXPECT_EQ(0, m_pSeq->GetMetronome().nPort);
}

// The project command opens on the page left last; the metronome's command always on the clock
// page, leaving the remembered page alone.
TEST_F(OptionsSheets, TheMetronomeCommandOpensTheClockPageAndLeavesTheRememberedPage)
{
    std::vector<int> opened;
    const auto leaveOn = [&](int nPage) {
        // The page number is captured by value because the returned step runs after leaveOn has
        // returned; opened outlives the steps and is captured by reference.
        return [&opened, nPage] {
            opened.push_back(Sheet(kProjectCaption)->GetActiveIndex());
            if (nPage >= 0)
                Sheet(kProjectCaption)->SetActivePage(nPage);
            PressCancel(kProjectCaption);
        };
    };
    RunStepsInLoop({leaveOn(kMidiInputPage)});
    Command(ID_OPTIONS_PROJECT);
    RunStepsInLoop({leaveOn(kMetronomePage)});
    Command(ID_METRONOME_OPTIONS);
    // With -1 the step switches no page and only notes where the sheet opened.
    RunStepsInLoop({leaveOn(-1)});
    Command(ID_OPTIONS_PROJECT);
    ASSERT_EQ(3u, opened.size());
    // The first entry isn't checked, as it depends on where earlier tests left the sheet. The
    // first visit leaves on page 2; the metronome command opens page 0 and is left on page 1; the
    // third visit must show 2, so neither 0 nor 1 was remembered.
    EXPECT_EQ(kClockPage, opened[1]);
    EXPECT_EQ(kMidiInputPage, opened[2]);
}

// The project's Options menu holds the sheets' commands, the audio options among them; all are
// disabled while playing.
TEST_F(OptionsSheets, TheOptionsCommandsAreInTheMenuAndDisabledWhilePlaying)
{
    ASSERT_NE(nullptr, m_pFrame->MDIGetActive());
    // The menu is taken from the active child window, not from the main frame, so a project window
    // must be active.
    const HMENU hMenu = m_pFrame->MDIGetActive()->GetMenu()->GetSafeHmenu();
    for (UINT nID : {ID_OPTIONS_PROJECT, ID_METRONOME_OPTIONS, ID_OPTIONS_GLOBAL, ID_OPTIONS_AUDIO}) {
        SCOPED_TRACE(nID);
        EXPECT_TRUE(MenuHasCommand(hMenu, nID));
        // One digit per state, stopped first and playing second: "10" means enabled while stopped
        // and disabled while playing.
        std::string strEnabled;
        for (bool bPlaying : {false, true}) {
            App().m_bPlaying = bPlaying;
            CCommandUiState state(nID);
            state.DoUpdate(m_pFrame, FALSE);
            strEnabled += state.bEnabled ? '1' : '0';
        }
        // Reset before the check, so that a failure can't leave the shared application marked as
        // playing.
        App().m_bPlaying = false;
        EXPECT_EQ("10", strEnabled);
    }
}

// Confirmed without changes, the global sheet writes exactly the values it always writes.
TEST_F(OptionsSheets, TheGlobalSheetConfirmedUnchangedWritesOnlyWhatItAlwaysWrites)
{
    // The sets are compared for equality, so one write too many fails as surely as one missing.
    // Since an identical rewrite doesn't show, the listed values must be absent or different when
    // this snapshot is taken.
    const std::map<std::string, std::string> before = StoredSettings();
    RunStepsInLoop({[] { PressOk(kGlobalCaption); }});
    Command(ID_OPTIONS_GLOBAL);
    const std::set<std::string> expected = {
        "SingleDocMode", "SmpteSwitchMode", "RxEventMask", "INI PumpDataMsec",
        "UserPaths\\WrkFolder", "UserPaths\\TplFolder", "UserPaths\\LayoutFolder", "UserPaths\\WavFileFolder",
        "UserPaths\\VideoFileFolder", "DragDrop\\DropBehavior", "DragDrop\\MeasureAlign", "DragDrop\\AskEveryTime",
        "DragDrop\\LinkedClipsWhenPossible"};
    EXPECT_EQ(expected, ChangedNames(before, StoredSettings()));
    EXPECT_EQ(1, CRegKey("", FALSE).GetInt("SingleDocMode", -1));
}

// Switching to SMPTE writes "DisplayTimeMBT" 0 and the open track view's ruler shows H:M:S:F.
TEST_F(OptionsSheets, SwitchingToSmpteSwitchesTheTrackViewsRuler)
{
    CTrackViewFrame* pTrackView = nullptr;
    // There is no early exit, so with several track views open the last one in the list is used.
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pFrame = dynamic_cast<CTrackViewFrame*>(pView))
            pTrackView = pFrame;
    ASSERT_NE(nullptr, pTrackView);
    CXTimeRulerView* pRuler = pTrackView->GetRuler();
    ASSERT_NE(nullptr, pRuler);
    // The ruler and the global flag both start out as MBT, so the SMPTE format seen later is a
    // real change.
    pRuler->SendMessage(WM_COMMAND, ID_RULER_FORMAT_MBT, 0);
    g_bDisplayTimeSmpte = FALSE;
    RunStepsInLoop({[] {
        Sheet(kGlobalCaption)->SetActivePage(0);
        Click(Sheet(kGlobalCaption)->GetActivePage()->GetDlgItem(IDC_GENERAL_DISPLAY_SMPTE));
        PressOk(kGlobalCaption);
    }});
    Command(ID_OPTIONS_GLOBAL);
    PumpUiEvents();
    EXPECT_EQ(0, CRegKey("", FALSE).GetInt("DisplayTimeMBT", -1));
    EXPECT_TRUE(g_bDisplayTimeSmpte);
    EXPECT_EQ(CXTimeRulerView::kFormatSmpte, pRuler->GetDisplayFormat());
    // Undoes the switch in the flag and in the ruler, which both outlive this test.
    g_bDisplayTimeSmpte = FALSE;
    pRuler->SendMessage(WM_COMMAND, ID_RULER_FORMAT_MBT, 0);
}

// What the general page changed is written, and only that; the base octave repaints the current
// project's tracks, either auto-save value writes both, the activity box switches the monitor.
TEST_F(OptionsSheets, TheGeneralPagesChangesAreWrittenAndShown)
{
    // The values in memory are noted for two purposes: the toggled ones are compared with their
    // opposites after OK, and they are put back at the end.
    const int nOctave = g_nBaseOctave;
    const bool bAskSysx = App().m_bAskSysxAutoSend;
    const int nAudition = App().m_nAuditionDuration;
    const bool bBanks = GetSmfOptions().bAlwaysUseSysxBanks;
    const bool bMeta = GetUseCableMetaEvents();
    const BOOL bMonitor = IsActivityMonitorRunning();
    const std::map<std::string, std::string> before = StoredSettings();
    RunStepsInLoop({[] {
        Sheet(kGlobalCaption)->SetActivePage(0);
        CWnd* pPage = Sheet(kGlobalCaption)->GetActivePage();
        pPage->SetDlgItemText(IDC_GENERAL_BASE_OCTAVE, "2");
        pPage->SetDlgItemText(IDC_GENERAL_AUTOSAVE_MINUTES, "5");
        pPage->SetDlgItemText(IDC_GENERAL_AUDITION, "7");
        // A click inverts a box, whatever its state, so the checks below expect the negated old
        // values instead of fixed ones.
        for (int nID : {IDC_GENERAL_ASK_SYSX_SEND, IDC_GENERAL_SYSX_BANKS, IDC_GENERAL_CABLE_META, IDC_GENERAL_MIDI_ACTIVITY})
            Click(pPage->GetDlgItem(nID));
        PressOk(kGlobalCaption);
    }});
    Command(ID_OPTIONS_GLOBAL);
    const std::set<std::string> changed = ChangedNames(before, StoredSettings());
    for (const char* pszName : {"BaseOctave", "AutoSaveMinutes", "AutoSaveChanges", "AuditionDuration", "AskSysxAutoSend",
                                "INI AlwaysUseSysxBanks", "INI UseCableMetaEvents", "MIDI Activity Monitor\\Enabled"})
        EXPECT_TRUE(changed.contains(pszName)) << pszName;
    for (const char* pszName : {"AutoCrossfade", "ToolTips", "DisplayTimeMBT", "AllowUnarmedRecord"})
        EXPECT_FALSE(changed.contains(pszName)) << pszName;
    EXPECT_EQ(2, g_nBaseOctave);
    // Only the minutes were edited, yet the number of changes must be stored as well, as 0.
    EXPECT_EQ(0, CRegKey("", FALSE).GetInt("AutoSaveChanges", -1));
    EXPECT_EQ(5, App().m_nAutoSaveMinutes);
    EXPECT_EQ(7, App().m_nAuditionDuration);
    EXPECT_EQ(!bBanks, GetSmfOptions().bAlwaysUseSysxBanks);
    EXPECT_EQ(!bMeta, GetUseCableMetaEvents());
    EXPECT_EQ(!bMonitor, IsActivityMonitorRunning());
    // The object here is the number -1, not a real pointer, which is why the log compares
    // integers.
    EXPECT_TRUE(m_log.Heard(kHintTrackEvents, -1));

    g_nBaseOctave = nOctave;
    App().m_nAutoSaveMinutes = 0;
    App().m_bAskSysxAutoSend = bAskSysx;
    App().m_nAuditionDuration = nAudition;
    SetAlwaysUseSysxBanks(bBanks);
    SetUseCableMetaEvents(bMeta);
    // The sheet flipped the monitor once, so one more toggle returns it to the state it had at the
    // start.
    ToggleActivityMonitor();
}

// The tool-tip and status-bar boxes reach the main window at once; the tool tips are written.
TEST_F(OptionsSheets, TheToolTipAndStatusBarBoxesReachTheMainWindow)
{
    // Reads the bar's own style bit, which says whether the bar is switched on even when a parent
    // window is hidden; IsWindowVisible would depend on the parents too.
    const auto statusBarShown = [this] { return (m_pFrame->GetStatusBar().GetStyle() & WS_VISIBLE) != 0; };
    const bool bStatusBar = statusBarShown();
    const BOOL bToolTips = GetToolTipsActive();
    // Captures nothing and only inverts, so the same steps serve twice: the second run checks the
    // way back and restores both settings.
    const auto clickBoth = [] {
        Sheet(kGlobalCaption)->SetActivePage(0);
        CWnd* pPage = Sheet(kGlobalCaption)->GetActivePage();
        Click(pPage->GetDlgItem(IDC_GENERAL_TOOL_TIPS));
        Click(pPage->GetDlgItem(IDC_GENERAL_STATUS_BAR));
        PressOk(kGlobalCaption);
    };
    RunStepsInLoop({clickBoth});
    Command(ID_OPTIONS_GLOBAL);
    EXPECT_EQ(!bStatusBar, statusBarShown());
    EXPECT_EQ(!bToolTips, GetToolTipsActive() != FALSE);
    EXPECT_EQ(bToolTips ? 0 : 1, CRegKey("", FALSE).GetInt("ToolTips", -1));
    RunStepsInLoop({clickBoth});
    Command(ID_OPTIONS_GLOBAL);
    EXPECT_EQ(bStatusBar, statusBarShown());
    EXPECT_EQ(bToolTips != FALSE, GetToolTipsActive() != FALSE);
}

// The editing page's crossfade box switches what pastes and drops do, and is written.
TEST_F(OptionsSheets, TheEditingPagesCrossfadeReachesPastesAndDrops)
{
    // Starts from off, so that the single click on the crossfade box is expected to turn it on.
    SetAutoCrossfade(false);
    RunStepsInLoop({[] {
        Sheet(kGlobalCaption)->SetActivePage(kEditPage);
        CWnd* pPage = Sheet(kGlobalCaption)->GetActivePage();
        Click(pPage->GetDlgItem(IDC_EDIT_BLEND));
        Click(pPage->GetDlgItem(IDC_EDIT_CROSSFADE));
        PressOk(kGlobalCaption);
    }});
    Command(ID_OPTIONS_GLOBAL);
    EXPECT_TRUE(GetAutoCrossfade());
    EXPECT_EQ(1, CRegKey("", FALSE).GetInt("AutoCrossfade", -1));
    EXPECT_EQ(0, CRegKey("DragDrop", FALSE).GetInt("MeasureAlign", -1)) << "blend aligns nothing";
    // The setting used by pastes and drops and the application's own member are separate, so both
    // are reset.
    SetAutoCrossfade(false);
    App().m_bAutoCrossfade = false;
}

namespace {

// What the program's start made of each global setting it reads at start.
struct CStartupReading
{
    EGlobalSetting nSetting;
    // The lambdas below capture nothing and so convert to a plain function pointer. Each returns
    // an int, which lets flags, enumerations and numbers be compared with the settings table
    // alike.
    int (*pfnRead)(CZentrickApp& app);
};
// Some rows read application members, others globals. The display row is inverted, because the
// setting speaks of MBT and the flag of SMPTE. The last four read the drag-and-drop options, so
// LoadDragDropOptions must run before they are evaluated. A row added here is tested and cleaned
// up by the loops below.
const CStartupReading kStartupReadings[] = {
    {kSettingToolTips, [](CZentrickApp&) { return int(GetToolTipsActive() != FALSE); }},
    {kSettingDisplayTimeMbt, [](CZentrickApp&) { return int(!g_bDisplayTimeSmpte); }},
    {kSettingAllowUnarmedRecord, [](CZentrickApp& app) { return int(app.m_bAllowUnArmedRecord); }},
    {kSettingAskSysxAutoSend, [](CZentrickApp& app) { return int(app.m_bAskSysxAutoSend); }},
    {kSettingAutoSaveMinutes, [](CZentrickApp& app) { return app.m_nAutoSaveMinutes; }},
    {kSettingAutoSaveChanges, [](CZentrickApp& app) { return app.m_nAutoSaveChanges; }},
    {kSettingBaseOctave, [](CZentrickApp&) { return g_nBaseOctave; }},
    {kSettingAuditionDuration, [](CZentrickApp& app) { return app.m_nAuditionDuration; }},
    {kSettingSmpteSwitchMode, [](CZentrickApp& app) { return app.m_nSmpteSwitchMode; }},
    {kSettingAutoCrossfade, [](CZentrickApp&) { return int(GetAutoCrossfade()); }},
    {kSettingDropBehavior, [](CZentrickApp&) { return static_cast<int>(GetDragDropOptions().dropBehavior.Get()); }},
    {kSettingMeasureAlign, [](CZentrickApp&) { return int(GetDragDropOptions().measureAlign.Get()); }},
    {kSettingAskEveryTime, [](CZentrickApp&) { return int(GetDragDropOptions().askEveryTime.Get()); }},
    {kSettingLinkedClips, [](CZentrickApp&) { return int(GetDragDropOptions().linkedClips.Get()); }},
};

// A value of the setting's range other than its default.
int OtherThanDefault(EGlobalSetting nSetting)
{
    const CGlobalSetting& setting = GetGlobalSetting(nSetting);
    // Takes the maximum unless that is the default: a 0 to 1 setting with default 1 gives 0, with
    // default 0 it gives 1. The range must hold at least two values.
    return setting.nDefault == setting.nMax ? setting.nMin : setting.nMax;
}

} // namespace

// The program's start reads the table's values under the table's names and, while they are
// missing, takes the table's defaults.
TEST(StartupSettings, TheStartReadsTheTablesNamesAndDefaults)
{
    CSeqCore core(SteppedVirtualDriverOptions(0, 0));
    // A static can be used in the lambda without a capture. It points to the local core, so the
    // source has to be withdrawn before this function returns.
    static CSeqCore* s_pCore = nullptr;
    s_pCore = &core;
    SetEngineSeqCoreSource([]() -> ISeqCore* { return s_pCore; });
    InstallProgramForTesting();
    {
        // The block ends this application's life before the settings are changed, so the second
        // start has to read them anew.
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        LoadDragDropOptions();
        for (const CStartupReading& reading : kStartupReadings) {
            SCOPED_TRACE(GetGlobalSetting(reading.nSetting).pszName);
            // Some defaults may depend on the language, so the expected value is asked for with
            // the language this start settled on.
            EXPECT_EQ(GlobalSettingDefault(reading.nSetting, started.app.m_nLanguage == 1), reading.pfnRead(started.app));
        }
    }
    // Every setting gets a value that differs from its default, so a start that misses a stored
    // name would show the default and fail.
    for (const CStartupReading& reading : kStartupReadings)
        WriteGlobalSetting(reading.nSetting, OtherThanDefault(reading.nSetting));
    {
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        LoadDragDropOptions();
        for (const CStartupReading& reading : kStartupReadings) {
            SCOPED_TRACE(GetGlobalSetting(reading.nSetting).pszName);
            EXPECT_EQ(OtherThanDefault(reading.nSetting), reading.pfnRead(started.app));
        }
    }
    // These globals outlive the application and still hold the second start's values, so they are
    // set back by hand.
    g_nBaseOctave = 0;
    g_bDisplayTimeSmpte = FALSE;
    SetAutoCrossfade(false);
    SetToolTipsActive(TRUE);
    // Deletes the values the test wrote, and only then reloads the drag-and-drop options, so that
    // they no longer pick up those values.
    for (const CStartupReading& reading : kStartupReadings)
        CRegKey(GetGlobalSetting(reading.nSetting).pszKey, TRUE).DeleteValue(GetGlobalSetting(reading.nSetting).pszName);
    LoadDragDropOptions();
    SetViewKindTable({});
    SetStartupDialogs(nullptr);
    SetEngineSeqCoreSource(nullptr);
}

// The audio options sheet shows all its tabs: each lies inside the tab window, none over another.
TEST_F(OptionsSheets, TheAudioSheetsTabsAreAllShown)
{
    int nPages = 0;
    // Faults are collected instead of checked one by one, so a failure lists all the misplaced
    // tabs at once.
    std::vector<std::string> faults;
    RunStepsInLoop({[&] {
        CPropertySheet* pSheet = Sheet("Опции Звука");
        ASSERT_NE(nullptr, pSheet);
        CWnd* pTabs = pSheet->GetTabControl();
        ASSERT_NE(nullptr, pTabs);
        CRect rcStrip;
        pTabs->GetClientRect(&rcStrip);
        nPages = pSheet->GetPageCount();
        for (int i = 0; i < nPages; ++i) {
            const CRect rcTab = pSheet->GetTabRect(i);
            CRect rcInside;
            rcInside.IntersectRect(&rcTab, &rcStrip);
            // The intersection equals the tab only if the tab lies wholly inside: a tab from 280
            // to 320 in a strip 300 wide is cut to 280 to 300 and reported.
            if (rcInside != rcTab)
                faults.push_back("tab " + std::to_string(i) + " leaves the tab window");
            // Compares with earlier tabs only, so each pair is looked at once and no tab is
            // compared with itself.
            for (int j = 0; j < i; ++j) {
                CRect rcBoth;
                const CRect rcOther = pSheet->GetTabRect(j);
                // IntersectRect is true only for a non-empty overlap, so neighbours that merely
                // share an edge, such as 0 to 60 and 60 to 120, pass.
                if (rcBoth.IntersectRect(&rcTab, &rcOther))
                    faults.push_back("tab " + std::to_string(i) + " over tab " + std::to_string(j));
            }
        }
        PressCancel("Опции Звука");
    }});
    Command(ID_OPTIONS_AUDIO);
    // With fewer than two tabs the overlap check would pass without comparing anything.
    EXPECT_GT(nPages, 1);
    EXPECT_EQ(std::vector<std::string>{}, faults);
}
