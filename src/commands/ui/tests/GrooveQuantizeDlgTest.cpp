// The groove quantize page on an offscreen sheet, opened through the options hook and driven by
// keys and clicks: files and patterns listed from a groove folder made by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QTest>

#include <string>
#include <vector>

#include "CommandSong.h"
#include "CommandUiFixture.h"
#include "commands/Copy.h"
#include "commands/GrooveFiles.h"
#include "commands/GrooveQuantize.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/base/tests/TestFolder.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/SeqClipboard.h"
#include "uikit/UserPath.h"

namespace {

class GrooveQuantizePage : public CommandUiTest
{
protected:
    GrooveQuantizePage() : folder(MakeTestFolder())
    {
        InstallCommandDialogs();
        GetGrooveQuantizeOptions().Reset();
        GetGrooveQuantizeOptions().strKeptFile.Empty();
        GetGrooveQuantizeOptions().strKeptPattern.Empty();
        CUserPath(0, "GrooveFolder", nullptr).SetFolder(folder.string().c_str(), TRUE);
    }

    // A one-measure pattern of four quarter notes, with the settings when they are given.
    static void SavePattern(const char* pszFile, const char* pszName, const std::vector<LONG>& settings = {})
    {
        auto pPattern = NewGroovePattern(480, 4, 4, 4, pszName, nullptr);
        for (GrooveStep& step : pPattern->steps)
            step.nInterval = 480;
        if (!settings.empty()) {
            pPattern->dwFlags |= kGrooveSettings;
            for (int i = 0; i < kGrooveSettingCount; ++i)
                pPattern->settings[i] = settings[i];
        }
        ASSERT_TRUE(SaveGroovePattern(BuildGroovePath(pszFile), *pPattern, true));
    }

    static CPropertySheet* Sheet() { return dynamic_cast<CPropertySheet*>(FindShownWindow("Квантование грува")); }
    static CWnd* Page() { return Sheet()->GetActivePage(); }
    static void Key(int nId, Qt::Key key)
    {
        QWidget* pWidget = Page()->GetDlgItem(nId)->GetSafeWidget();
        if (auto* pCombo = pWidget->findChild<QComboBox*>())
            pWidget = pCombo;
        else if (auto* pSlider = pWidget->findChild<QSlider*>())
            pWidget = pSlider;
        QTest::keyClick(pWidget, key);
    }
    static std::vector<std::string> Entries(int nId)
    {
        auto* pCombo = static_cast<CComboBox*>(Page()->GetDlgItem(nId));
        std::vector<std::string> entries;
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString strText;
            pCombo->GetLBText(i, strText);
            entries.emplace_back(strText.c_str());
        }
        return entries;
    }

    // The open groove file dialog, and a button of its panel, which sits in a child window.
    static CWnd* Browser() { return FindShownWindow("Open Groove File"); }
    static CWnd* PanelButton(int nId)
    {
        for (CWnd* pChild = Browser()->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
            if (CWnd* pButton = pChild->GetDlgItem(nId))
                return pButton;
        return nullptr;
    }
    // The dialog opens the folder named in its name field, as the user would.
    static void OpenFolder(const std::filesystem::path& path)
    {
        TypeInto(Browser(), edt1, path.string().c_str());
        Click(Browser()->GetDlgItem(IDOK));
    }

    std::filesystem::path folder;
};

}  // namespace

// Without a groove file or a clipboard groove there is nothing to choose: OK and Audition stay
// greyed.
TEST_F(GrooveQuantizePage, AnEmptyFileListGreysOk)
{
    song.Stream(0, 0, {TimedNote(100, 10)});
    doc.SelectTracks({0});
    BOOL bOkEnabled = TRUE;
    BOOL bAuditionEnabled = TRUE;
    std::vector<std::string> files{"x"};
    RunStepsInLoop({[&] {
                        ASSERT_NE(nullptr, Sheet());
                        bOkEnabled = Sheet()->GetDlgItem(IDOK)->IsWindowEnabled();
                        ASSERT_NE(nullptr, Sheet()->GetDlgItem(IDC_AUDITION));
                        bAuditionEnabled = Sheet()->GetDlgItem(IDC_AUDITION)->IsWindowEnabled();
                        files = Entries(IDC_GROOVE_FILE);
                    },
                    [] { Click(Sheet()->GetDlgItem(IDCANCEL)); }});
    EXPECT_FALSE(Run(new CCmdGrooveQuantize));
    EXPECT_FALSE(bOkEnabled);
    EXPECT_FALSE(bAuditionEnabled);
    EXPECT_TRUE(files.empty());
}

// Choosing a file lists its patterns; a pattern that carries settings shows them; the strength
// sliders set the strengths; OK keeps the choice and runs with the chosen pattern.
TEST_F(GrooveQuantizePage, ChoicesFillTheListsAndShowSettings)
{
    SavePattern("a", "Plain");
    SavePattern("a", "Swung", {240, 50, kGrooveOutsideNearest, 10, 20, 30});
    SavePattern("b", "Other");
    CStream* pStream = song.Stream(0, 0, {TimedNote(100, 10)});
    doc.SelectTracks({0});
    CMessageBoxScript boxes;
    RunStepsInLoop({[&] {
                        EXPECT_TRUE(Sheet()->GetDlgItem(IDOK)->IsWindowEnabled());
                        EXPECT_EQ((std::vector<std::string>{"a.grv", "b.grv"}), Entries(IDC_GROOVE_FILE));
                        EXPECT_EQ((std::vector<std::string>{"Plain", "Swung"}), Entries(IDC_GROOVE_PATTERN));
                        EXPECT_STREQ("Шестнадцатая", ItemText(Page(), IDC_GROOVE_RESOLUTION));
                        Key(IDC_GROOVE_FILE, Qt::Key_Down);
                        EXPECT_EQ((std::vector<std::string>{"Other"}), Entries(IDC_GROOVE_PATTERN));
                        Key(IDC_GROOVE_FILE, Qt::Key_Up);
                        Key(IDC_GROOVE_PATTERN, Qt::Key_Down);
                        EXPECT_STREQ("Восьмая", ItemText(Page(), IDC_GROOVE_RESOLUTION));
                        EXPECT_STREQ("50", ItemText(Page(), IDC_GROOVE_SENSITIVITY));
                        EXPECT_STREQ("Move to Nearest", ItemText(Page(), IDC_GROOVE_OUTSIDE_MODE));
                        EXPECT_STREQ("10", ItemText(Page(), IDC_GROOVE_TIME));
                        EXPECT_STREQ("30", ItemText(Page(), IDC_GROOVE_VELOCITY));
                        EXPECT_EQ(80, Page()->SendDlgItemMessage(IDC_GROOVE_DURATION_SLIDER, TBM_GETPOS));
                        Key(IDC_GROOVE_TIME_SLIDER, Qt::Key_PageUp);
                        Key(IDC_GROOVE_DURATION_SLIDER, Qt::Key_Down);
                    },
                    [] { Click(Sheet()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdGrooveQuantize));
    const CGrooveQuantizeOptions& options = GetGrooveQuantizeOptions();
    EXPECT_EQ("a.grv", options.strKeptFile);
    EXPECT_EQ("Swung", options.strKeptPattern);
    EXPECT_EQ(480, options.resolution.Get());
    EXPECT_EQ(50, options.sensitivity.Get());
    EXPECT_EQ(kGrooveOutsideNearest, options.outsideMode.Get());
    EXPECT_EQ(30, options.velocityStrength.Get());
    EXPECT_EQ(20, options.timeStrength.Get());
    EXPECT_EQ(19, options.durationStrength.Get());
    EXPECT_EQ(1, options.patternIndex.Get());
    EXPECT_TRUE(boxes.GetCalls().empty());
    EXPECT_EQ(1u, Spans(pStream).size());
}

// "Определить..." saves the current pattern under the names of the define dialog: its format box
// follows an existing file and is free for a new one, and its OK needs both names.
TEST_F(GrooveQuantizePage, DefineSavesThePatternUnderBothNames)
{
    SavePattern("a", "Plain");
    song.Stream(0, 0, {TimedNote(100, 10)});
    doc.SelectTracks({0});
    CMessageBoxScript boxes;
    std::vector<BOOL> states;
    auto define = [] { return FindShownWindow("Определить грув"); };
    auto record = [&] {
        CWnd* pDefine = define();
        ASSERT_NE(nullptr, pDefine);
        states.push_back(pDefine->IsDlgButtonChecked(IDC_DEFINE_EXTENDED));
        states.push_back(pDefine->GetDlgItem(IDC_DEFINE_EXTENDED)->IsWindowEnabled());
        states.push_back(pDefine->GetDlgItem(IDOK)->IsWindowEnabled());
    };
    CString strCancel;
    // The define dialog's steps run in its own loop, the page's after it closes.
    RunStepsInLoop({[&] {
        RunStepsInLoop({[&] {
                            EXPECT_STREQ("3", ItemText(define(), IDC_DEFINE_POINTS));
                            EXPECT_STREQ("a.grv", ItemText(define(), IDC_DEFINE_SOURCE));
                            record();
                            TypeInto(define(), IDC_DEFINE_FILE, "c");
                            record();
                            TypeInto(define(), IDC_DEFINE_PATTERN, "x");
                            QTest::keyClick(define()->GetDlgItem(IDC_DEFINE_PATTERN)->GetSafeWidget(),
                                            Qt::Key_Backspace);
                            record();
                            TypeInto(define(), IDC_DEFINE_PATTERN, "Mine");
                            record();
                            Click(define()->GetDlgItem(IDOK));
                        }});
        Click(Page()->GetDlgItem(IDC_GROOVE_DEFINE));
        Sheet()->GetDlgItem(IDCANCEL)->GetWindowText(strCancel);
        EXPECT_EQ((std::vector<std::string>{"a.grv", "c.grv"}), Entries(IDC_GROOVE_FILE));
        Click(Sheet()->GetDlgItem(IDCANCEL));
    }});
    EXPECT_FALSE(Run(new CCmdGrooveQuantize));
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, TRUE, TRUE, TRUE}), states);
    EXPECT_EQ("Закрыть", strCancel);
    EXPECT_EQ((std::vector<CString>{"Mine"}), ListGroovePatternNames(BuildGroovePath("c")));
    auto pSaved = LoadGroovePatternByName(BuildGroovePath("c"), "Mine", 0);
    ASSERT_NE(nullptr, pSaved);
    EXPECT_TRUE(pSaved->dwFlags & kGrooveSettings);
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// "&..." opens the groove files; a file chosen in a subfolder makes that folder the groove
// folder and the file the chosen one, and the lists follow.
TEST_F(GrooveQuantizePage, BrowseChoosesAFileAndItsFolder)
{
    std::filesystem::create_directory(folder / "sub");
    SavePattern("a", "Plain");
    SavePattern("sub/x", "Deep");
    song.Stream(0, 0, {TimedNote(100, 10)});
    doc.SelectTracks({0});
    std::vector<std::string> files, patterns;
    bool bFileFocused = false;
    RunStepsInLoop({[&] {
        RunStepsInLoop({[&] {
            ASSERT_NE(nullptr, Browser());
            EXPECT_STREQ("Groove Files (*.grv)", ItemText(Browser(), cmb1));
            // A name relative to the folder the dialog opens in, the groove folder.
            TypeInto(Browser(), edt1, "sub/x.grv");
            Click(Browser()->GetDlgItem(IDOK));
        }});
        Click(Page()->GetDlgItem(IDC_GROOVE_BROWSE));
        files = Entries(IDC_GROOVE_FILE);
        patterns = Entries(IDC_GROOVE_PATTERN);
    },
    // The offscreen sheet need not be active again: the focus its window keeps is asked.
    [&] {
        QWidget* pCombo = Page()->GetDlgItem(IDC_GROOVE_FILE)->GetSafeWidget();
        QWidget* pFocus = pCombo->window()->focusWidget();
        bFileFocused = pCombo == pFocus || pCombo->isAncestorOf(pFocus);
        Click(Sheet()->GetDlgItem(IDOK));
    }});
    ASSERT_TRUE(Run(new CCmdGrooveQuantize));
    EXPECT_EQ((folder / "sub").string(), GetGrooveFolder().c_str());
    EXPECT_EQ((std::vector<std::string>{"x.grv"}), files);
    EXPECT_EQ((std::vector<std::string>{"Deep"}), patterns);
    EXPECT_TRUE(bFileFocused);
    EXPECT_EQ("x.grv", GetGrooveQuantizeOptions().strKeptFile);
    EXPECT_EQ("Deep", GetGrooveQuantizeOptions().strKeptPattern);
}

// "По умолчанию" makes the folder shown the groove folder at once; "Перейти" closes the dialog
// on the folder shown without a file, and the page lists that folder's files.
TEST_F(GrooveQuantizePage, BrowsePanelSetsTheFolderWithoutAFile)
{
    std::filesystem::create_directory(folder / "sub");
    SavePattern("a", "Plain");
    SavePattern("sub/x", "Deep");
    song.Stream(0, 0, {TimedNote(100, 10)});
    doc.SelectTracks({0});
    std::string strAfterDefault;
    std::vector<std::string> files;
    RunStepsInLoop({[&] {
        RunStepsInLoop({[&] { OpenFolder(folder / "sub"); },
                        [&] {
                            Click(PanelButton(IDC_GROOVE_BROWSE_DEFAULT));
                            strAfterDefault = GetGrooveFolder().c_str();
                            OpenFolder(folder);
                        },
                        [&] { Click(PanelButton(IDC_GROOVE_BROWSE_GO_TO)); }});
        Click(Page()->GetDlgItem(IDC_GROOVE_BROWSE));
        files = Entries(IDC_GROOVE_FILE);
        Click(Sheet()->GetDlgItem(IDCANCEL));
    }});
    EXPECT_FALSE(Run(new CCmdGrooveQuantize));
    EXPECT_EQ((folder / "sub").string(), strAfterDefault);
    EXPECT_EQ(folder.string(), GetGrooveFolder().c_str());
    EXPECT_EQ((std::vector<std::string>{"a.grv", "sub/x.grv"}), files);
}

// A copied part is listed first as "< Clipboard >" and is the pattern when chosen; defined into
// a new file with the format box cleared, it is saved in the fixed-record format after the
// warning that its durations and velocities are lost.
TEST_F(GrooveQuantizePage, TheClipboardGrooveIsListedAndSavesInTheFixedFormat)
{
    SavePattern("a", "Plain");
    song.Stream(0, 0, {TimedNote(0, 100, 90), TimedNote(480, 100, 70), TimedNote(960, 100), TimedNote(1440, 100)});
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 1920);
    CCmdCopy copy;
    ASSERT_TRUE(copy.Execute(doc.GetCommandSelection()));
    CMessageBoxScript boxes({IDOK});
    std::vector<std::string> before, after, patterns;
    CString strSource;
    auto define = [] { return FindShownWindow("Определить грув"); };
    RunStepsInLoop({[&] {
        before = Entries(IDC_GROOVE_FILE);
        patterns = Entries(IDC_GROOVE_PATTERN);
        RunStepsInLoop({[&] {
            strSource = ItemText(define(), IDC_DEFINE_SOURCE);
            TypeInto(define(), IDC_DEFINE_FILE, "fixed");
            Click(define()->GetDlgItem(IDC_DEFINE_EXTENDED));
            TypeInto(define(), IDC_DEFINE_PATTERN, "Clip");
            Click(define()->GetDlgItem(IDOK));
        }});
        Click(Page()->GetDlgItem(IDC_GROOVE_DEFINE));
        after = Entries(IDC_GROOVE_FILE);
        Key(IDC_GROOVE_FILE, Qt::Key_Up);
        Key(IDC_GROOVE_FILE, Qt::Key_Up);
        Click(Sheet()->GetDlgItem(IDOK));
    }});
    EXPECT_TRUE(Run(new CCmdGrooveQuantize));
    GetSeqClipboard().Release();
    EXPECT_EQ((std::vector<std::string>{"< Clipboard >", "a.grv"}), before);
    EXPECT_TRUE(patterns.empty());
    EXPECT_EQ("< Clipboard >", strSource);
    EXPECT_EQ((std::vector<std::string>{"< Clipboard >", "a.grv", "fixed.grv"}), after);
    const CGrooveFileProbe probe = ProbeGrooveFile(BuildGroovePath("fixed"), "Clip");
    EXPECT_TRUE(probe.bExists && probe.bFound);
    EXPECT_FALSE(probe.bExtended);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_GROOVE_DETAILS_LOST, boxes.GetCalls()[0].nIDPrompt);
    EXPECT_TRUE(GetGrooveQuantizeOptions().strKeptFile.IsEmpty());
    EXPECT_TRUE(GetGrooveQuantizeOptions().strKeptPattern.IsEmpty());
}
