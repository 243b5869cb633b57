// The Tools menu's programs, started for real: fake tools are shell scripts the tests write,
// which leave their arguments in a file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "model/StreamLoopRemix.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsKey.h"
#include "platform/base/tests/ShellScript.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ExternalTools.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ToolWatchers.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/resources.h"
#include "ShellUiTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// Waits for another process to leave a file; false after 20 s.
bool WaitForFile(const fs::path& path)
{
    for (int i = 0; i < 2000 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

// A folder of the test's own.
struct CScratchFolder
{
    CScratchFolder()
    {
        path = fs::path(GetConfigFolder()) / ("tools-" + std::to_string(getpid()) + "-" + std::to_string(++s_nNext));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~CScratchFolder() { fs::remove_all(path); }
    fs::path path;
    static inline int s_nNext = 0;
};

// Writes its arguments, one per line, into args.txt once all are there.
std::string ArgumentWriter(const fs::path& folder)
{
    const std::string strOut = (folder / "args.txt").string();
    return "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + strOut + ".part' && mv '" + strOut + ".part' '"
           + strOut + "'\n";
}

void RegisterTool(const char* pszName, std::initializer_list<std::pair<const char*, std::string>> values,
                  std::initializer_list<std::pair<const char*, int>> numbers = {})
{
    CRegKeyBase key(kToolsMenuKey, pszName, 1, kHiveLocalMachine);
    for (const auto& [pszValue, strText] : values)
        key.SetString(pszValue, strText.c_str());
    for (const auto& [pszValue, nNumber] : numbers)
        key.SetInt(pszValue, nNumber);
}

// The project's started program with the Tools popup at hand.
class ExternalTools : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        RegDeleteTree(HKEY_LOCAL_MACHINE, kToolsMenuKey);
        m_started.emplace(std::vector<std::string>{});
        ASSERT_TRUE(m_started->bStarted);
        pFrame = m_started->app.GetMainFrame();
        pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, pDoc);
    }
    void TearDown() override
    {
        if (CZentrickDoc* pOpen = GetActiveProjectDoc())
            pOpen->SetModifiedFlag(FALSE);
        if (m_started) {
            EXPECT_EQ(0, m_started->Close());
        }
        RegDeleteTree(HKEY_LOCAL_MACHINE, kToolsMenuKey);
    }

    // The Tools popup of the project menu, told that it opens.
    HMENU OpenToolsPopup()
    {
        // The project window is active, so the frame's bar shows the project's menu.
        CMenu* pBar = pFrame->MDIGetActive() ? pFrame->MDIGetActive()->GetMenu() : nullptr;
        for (int i = 0; pBar && i < GetMenuItemCount(pBar->GetSafeHmenu()); ++i) {
            HMENU hPopup = GetSubMenu(pBar->GetSafeHmenu(), i);
            CString strText;
            pBar->GetMenuString(static_cast<UINT>(i), strText, MF_BYPOSITION);
            if (hPopup && strText == "С&ервис") {
                pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), i);
                return hPopup;
            }
        }
        ADD_FAILURE() << "no Tools popup";
        return nullptr;
    }
    std::vector<std::pair<UINT, std::string>> Items(HMENU hPopup)
    {
        std::vector<std::pair<UINT, std::string>> items;
        for (int i = 0; i < GetMenuItemCount(hPopup); ++i) {
            CString strText;
            CMenu::FromHandle(hPopup)->GetMenuString(static_cast<UINT>(i), strText, MF_BYPOSITION);
            items.emplace_back(GetMenuItemID(hPopup, i), static_cast<const char*>(strText));
        }
        return items;
    }
    void RunTool(UINT nId) { pFrame->SendMessage(WM_COMMAND, nId, 0); }
    bool IsEnabled(UINT nId)
    {
        CCommandUiState state(nId);
        state.DoUpdate(pFrame, FALSE);
        return state.bEnabled;
    }

    CMessageBoxScript boxes;
    std::optional<CStartedApp> m_started;
    CMainFrame* pFrame = nullptr;
    CZentrickDoc* pDoc = nullptr;
    CScratchFolder scratch;
};

} // namespace

TEST(ToolCommandLines, SplitAsWindowsDoesThenPlaceholdersExpandInsideEachArgument)
{
    struct CSplit
    {
        const char* pszLine;
        std::vector<std::string> args;
    };
    const CSplit splits[] = {
        {"a  b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"\"a\\\\\" b", {"a\\", "b"}},
        {"a\\\\b \"\"", {"a\\\\b", ""}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
    };
    for (const CSplit& split : splits)
        EXPECT_EQ(split.args, SplitCommandLine(split.pszLine)) << split.pszLine;

    const std::string strPath = "/songs/my \"best\" song.wrk";
    struct CExpand
    {
        std::vector<std::string> args;
        std::vector<std::string> expanded;
    };
    const CExpand expansions[] = {
        {{"$(FILE)"}, {strPath}},
        {{"--title=$(FILEBASE).txt"}, {"--title=my \"best\" song.wrk.txt"}},
        {{"$(file)", "$(FileBase)"}, {strPath, "my \"best\" song.wrk"}},
        {{"a$(OTHER)b"}, {"ab"}},
        {{"x", "pre$(FILE", "y"}, {"x", "pre"}},
        {{"$(OTHER)", "z"}, {"z"}},
    };
    for (const CExpand& expansion : expansions)
        EXPECT_EQ(expansion.expanded, ExpandToolArguments(expansion.args, strPath, "my \"best\" song.wrk"));
}

TEST(ToolDataFolder, TheSettingThenAPrivateTemporaryFolderThenTheConfigurationFolder)
{
    CScratchFolder scratch;
    const std::string strRoot = scratch.path.string();
    const std::string strPrivate = strRoot + "/tmp/tonvale-tools-" + std::to_string(getuid());
    fs::create_directories(strRoot + "/tmp");
    struct CCase
    {
        const char* pszName;
        std::string strSetting;
        std::string strTemp;
        std::string strFallback;
        std::string strExpected;
    };
    const CCase cases[] = {
        {"setting", strRoot + "/chosen/", strRoot + "/tmp", strRoot, strRoot + "/chosen"},
        {"private", "", strRoot + "/tmp", strRoot, strPrivate},
        {"no temporary folder", "", "/proc/no/such", strRoot, strRoot + "/TOOLDATA"},
        {"nothing", "", "/proc/no/such", "/proc/no/such", ""},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.strExpected, PrepareToolDataFolder(c.strSetting, c.strTemp, c.strFallback));
    }
    struct stat status{};
    ASSERT_EQ(0, stat(strPrivate.c_str(), &status));
    EXPECT_EQ(0700U, status.st_mode & 0777U);

    // A private folder others may enter is not used.
    chmod(strPrivate.c_str(), 0755);
    EXPECT_EQ(strRoot + "/TOOLDATA", PrepareToolDataFolder("", strRoot + "/tmp", strRoot));
}

// Only complete entries of a known type are listed, after the menu's own item, in order from
// the first tool id, and a second opening adds nothing.
TEST_F(ExternalTools, TheMenuListsCompleteEntriesOnce)
{
    const std::string strExe = "/bin/true";
    RegisterTool("1 good", {{"Type", "Generic"}, {"MenuText", "Echo"}, {"ExePath", strExe}});
    RegisterTool("2 no type", {{"MenuText", "No type"}, {"ExePath", strExe}});
    RegisterTool("3 no text", {{"Type", "Generic"}, {"ExePath", strExe}});
    RegisterTool("4 no program", {{"Type", "Generic"}, {"MenuText", "No program"}});
    RegisterTool("5 other type", {{"Type", "Viewer"}, {"MenuText", "Other"}, {"ExePath", strExe}});
    RegisterTool("6 wave", {{"Type", "WaveEditor"}, {"MenuText", "Wave"}, {"ExePath", strExe}});

    HMENU hPopup = OpenToolsPopup();
    ASSERT_NE(nullptr, hPopup);
    // The menu's own items stay first.
    const std::vector<std::pair<UINT, std::string>> expected = {{ID_TOOLS_ZEL_VIEW, "ZEL..."},
                                                                {ID_COMPACT_AUDIO, "Скомпоновать аудио данные..."},
                                                                {ID_CLEAN_AUDIO_DISK, "Очистить Диск..."},
                                                                {ID_UPDATE_PATCH_CACHE, "Обновить кэш"},
                                                                {kFirstToolCommand, "Echo"},
                                                                {kFirstToolCommand + 1, "Wave"}};
    EXPECT_EQ(expected, Items(hPopup));
    OpenToolsPopup();
    EXPECT_EQ(expected, Items(hPopup));
    EXPECT_TRUE(IsEnabled(kFirstToolCommand));
    EXPECT_FALSE(IsEnabled(kFirstToolCommand + 1)) << "nothing audio is selected";
}

// The project's path, blanks and quotes and all, reaches the tool as one argument; the title
// never carries the path.
TEST_F(ExternalTools, AGenericToolGetsThePathAsOneArgument)
{
    const fs::path tool = WriteShellScript(scratch.path / "tool.sh", ArgumentWriter(scratch.path));
    RegisterTool("echo", {{"Type", "Generic"},
                          {"MenuText", "Echo"},
                          {"ExePath", tool.string()},
                          {"Args", "$(FILE) \"$(FILEBASE)\" plain"}});
    ASSERT_NE(nullptr, OpenToolsPopup());

    RunTool(kFirstToolCommand);
    ASSERT_TRUE(WaitForFile(scratch.path / "args.txt"));
    EXPECT_EQ((std::vector<std::string>{"(Untitled)", "plain"}), ReadLines(scratch.path / "args.txt"))
        << "an untitled project has no path";

    fs::remove(scratch.path / "args.txt");
    const std::string strPath = (scratch.path / "my \"new\" song.wrk").string();
    pDoc->SetPathName(strPath.c_str(), FALSE);
    RunTool(kFirstToolCommand);
    ASSERT_TRUE(WaitForFile(scratch.path / "args.txt"));
    EXPECT_EQ((std::vector<std::string>{strPath, static_cast<const char*>(pDoc->GetTitle()), "plain"}),
              ReadLines(scratch.path / "args.txt"));
    EXPECT_EQ(std::string::npos, std::string(pDoc->GetTitle()).find('/'));
}

namespace {

constexpr int kRate = 44100;

// A mono 16-bit wave of a sine, made with sox.
fs::path MakeSine(const fs::path& path, int nHertz, double dSeconds)
{
    const std::string strCommand = "sox -q -n -r " + std::to_string(kRate) + " -c 1 -b 16 '" + path.string()
                                   + "' synth " + std::to_string(dSeconds) + " sine " + std::to_string(nHertz);
    EXPECT_EQ(0, std::system(strCommand.c_str()));
    return path;
}

std::vector<SHORT> Samples(const CEvent& event)
{
    const CAudEvent* pAudio = event.GetAudEvent();
    std::vector<SHORT> samples(static_cast<size_t>(pAudio->GetDuration() * pAudio->GetInterleave()));
    pAudio->GetWaveDataShort(0, pAudio->GetDuration(), samples.data());
    return samples;
}

// A wave editor on a clip of one audio event imported from a sine: the fake editor writes the
// edited wave over its file, leaves its arguments, and runs until "quit" appears.
class WaveEditorTool : public ExternalTools
{
protected:
    void SetUp() override
    {
        ExternalTools::SetUp();
        CTrack* pTrack = pDoc->GetSeq()->GetChildren()->GetAt(0);
        ASSERT_NE(nullptr, pTrack);
        pClip = CStream::Create(pTrack, 0, TRUE);
        pClip->SetName("Lead: take/1");   // the event has no name of its own
        CAudEvent* pData = CAudEvent::Create();
        ASSERT_TRUE(pData->ImportRiffWave(MakeSine(scratch.path / "original.wav", 440, 0.25).c_str()));
        CEvent audio;
        audio.InitAudio(pData);
        CAudEvent::Destroy(pData);
        ASSERT_TRUE(pClip->InsertEventAt(0, audio));
        original = Samples(*pClip->GetChild(0));
        MakeSine(scratch.path / "edited.wav", 880, 0.1);

        auto* pSelection = dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection());
        ASSERT_NE(nullptr, pSelection);
        pSelection->SetTimeRangeTicks(0, 1920);
        ASSERT_TRUE(pSelection->SelectEvent(pClip, 0));
        CRegKey("", TRUE, kHiveCurrentUser).SetString("ToolTempFileDir", (scratch.path / "data").c_str());
    }
    void TearDown() override
    {
        std::ofstream(scratch.path / "quit");
        CRegKey("", TRUE, kHiveCurrentUser).SetString("ToolTempFileDir", "");
        ExternalTools::TearDown();
    }

    // The editor: program strExe when given, else the fake editor.
    void RegisterEditor(const std::string& strExe = {})
    {
        const fs::path editor = WriteShellScript(
            scratch.path / "editor.sh",
            "sleep 0.05\ncp '" + (scratch.path / "edited.wav").string() + "' \"$1\"\n" + ArgumentWriter(scratch.path)
                + "i=0\nwhile [ ! -e '" + (scratch.path / "quit").string()
                + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n");
        RegisterTool("wave", {{"Type", "WaveEditor"}, {"MenuText", "Wave"}, {"ExePath", strExe.empty() ? editor.string() : strExe}});
        ASSERT_NE(nullptr, OpenToolsPopup());
    }
    // Runs the editor and waits until it has edited its file; the file.
    fs::path EditOnce()
    {
        fs::remove(scratch.path / "args.txt");
        EXPECT_TRUE(IsEnabled(kFirstToolCommand));
        RunTool(kFirstToolCommand);
        EXPECT_TRUE(WaitForFile(scratch.path / "args.txt"));
        const std::vector<std::string> args = ReadLines(scratch.path / "args.txt");
        return args.empty() ? fs::path() : fs::path(args[0]);
    }
    // The program is activated; the reload question, when one comes, gets the button nAnswer.
    int Activate(int nAnswer)
    {
        int nAsked = 0;
        std::function<void()> answer = [&] {
            for (QWidget* pTop : QApplication::topLevelWidgets())
                if (pTop->isVisible() && pTop->windowTitle() == "Audio Event 'Lead: take/1' - Tonvale")
                    for (QAbstractButton* pButton : pTop->findChildren<QAbstractButton*>())
                        if (pButton->text() == kButtonTexts.at(nAnswer)) {
                            ++nAsked;
                            QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                            return;
                        }
        };
        RunStepsInLoop({answer, answer, answer});
        pFrame->SendMessage(WM_CHECK_TOOL_WATCHERS, 0, 0);
        PumpUiEvents();
        return nAsked;
    }
    size_t Watchers() { return pFrame->GetToolWatchers().GetCount(); }

    inline static const std::map<int, QString> kButtonTexts = {
        {IDYES, "Да"}, {IDNO, "Нет"}, {IDC_YES_TO_ALL, "Да для всех"}, {IDC_NO_TO_ALL, "Нет для всех"}};
    CStream* pClip = nullptr;
    std::vector<SHORT> original;
};

} // namespace

// The event goes out as a numbered copy named after its clip, with the selected region; the
// editor's save is offered when the program is activated and Yes replaces the event as one
// undo step; a second run while the first copy exists makes copy 2.
TEST_F(WaveEditorTool, TheEditedFileReplacesTheEventUndoably)
{
    RegisterEditor();
    const fs::path file = EditOnce();
    EXPECT_EQ(scratch.path / "data" / "Tool copy 1 of Lead_ take_1.wav", file);
    const std::vector<std::string> args = ReadLines(scratch.path / "args.txt");
    ASSERT_EQ(2U, args.size());
    EXPECT_EQ(0U, args[1].rfind("/REGION:0,", 0)) << args[1];

    EXPECT_EQ(1, Activate(IDYES));
    ASSERT_EQ(1, pClip->GetEventCount());
    EXPECT_EQ(4410, pClip->GetChild(0)->GetAudEvent()->GetDuration());
    ASSERT_TRUE(pDoc->GetUndoList().Undo());
    EXPECT_EQ(original, Samples(*pClip->GetChild(0)));

    EXPECT_EQ(scratch.path / "data" / "Tool copy 2 of Lead_ take_1.wav", EditOnce());
    EXPECT_EQ(2U, Watchers());
    // An event with a name of its own is named after it.
    pClip->GetChild(0)->GetAudEvent()->SetName("Solo #2");
    EXPECT_EQ(scratch.path / "data" / "Tool copy 1 of Solo #2.wav", EditOnce());
}

// Events inserted before the watched one move it, and the reload still reaches it; "No to all"
// holds until the next activation; removing the event ends the watch and removes the file.
TEST_F(WaveEditorTool, TheWatchFollowsItsEvent)
{
    RegisterEditor();
    const fs::path file = EditOnce();
    CEvent earlier(*pClip->GetChild(0));
    ASSERT_TRUE(pClip->InsertEventAt(0, earlier));
    EXPECT_EQ(1, Activate(IDC_NO_TO_ALL));
    EXPECT_EQ(original, Samples(*pClip->GetChild(1)));

    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
    EXPECT_EQ(1, Activate(IDYES));
    EXPECT_EQ(original, Samples(*pClip->GetChild(0)));
    EXPECT_EQ(4410, pClip->GetChild(1)->GetAudEvent()->GetDuration());

    ASSERT_TRUE(pClip->RemoveEvents(1, 1));
    EXPECT_EQ(0, Activate(IDYES));
    EXPECT_EQ(0U, Watchers());
    EXPECT_FALSE(fs::exists(file));
}

// The editor's exit ends its watch and removes the file.
TEST_F(WaveEditorTool, TheEditorsExitEndsTheWatch)
{
    RegisterEditor();
    std::ofstream(scratch.path / "quit");
    const fs::path file = EditOnce();
    EXPECT_EQ(1, Activate(IDNO));
    for (int i = 0; i < 2000 && Watchers() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Activate(IDNO);
    }
    EXPECT_EQ(0U, Watchers());
    EXPECT_FALSE(fs::exists(file));
}

// A program that cannot start is reported and leaves no file; a loop clip is refused before
// anything is written.
TEST_F(WaveEditorTool, FailuresLeaveNoFile)
{
    RegisterEditor((scratch.path / "missing-editor").string());
    RunTool(kFirstToolCommand);
    ASSERT_EQ(1U, boxes.GetCalls().size());
    EXPECT_EQ("Cannot create process", boxes.GetCalls()[0].strText);
    EXPECT_TRUE(fs::is_empty(scratch.path / "data"));
    EXPECT_EQ(0U, Watchers());

    pClip->EnsureLoopRemix()->SetLoop(TRUE);
    RunTool(kFirstToolCommand);
    ASSERT_EQ(2U, boxes.GetCalls().size());
    EXPECT_EQ("Warning: The selection contains one or more Tessik Clips that do not support this feature.",
              boxes.GetCalls()[1].strText);
    EXPECT_TRUE(fs::is_empty(scratch.path / "data"));
}
