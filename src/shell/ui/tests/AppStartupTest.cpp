// The application's start and end around its main sequence: one program per configuration
// folder unless several are allowed, the first start of an installation, what start-up hands
// the audio engine and the instrument definitions, the command line, the plug-in managers'
// steps and the dialogs of a plain start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineStartup.h"
#include "engine/MidiPort.h"
#include "foundation/RegKey.h"
#include "instruments/InstrMgrHost.h"
#include "instruments/InstrumentMap.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CView.h"
#include "platform/ui/SingleInstance.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/CommandLineInfoExt.h"
#include "shell/ui/InstrMgrHostApp.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/AppViewFactory.h"
#include "ShellUiTestSupport.h"

namespace {

// Keys below this one are opened through CRegKeyBase with the machine hive: ProjectDir lies
// directly in it, InstallDirectory in its "Shared Utilities" subkey. The program's other settings
// go through CRegKey, which is not given this path.
constexpr const char* kMakerKey = "Software\\Zentrick Reruv Software";

// A key that is missing and a key that is stored empty both come back as "", so the callers can
// test "not set" with a plain comparison. A value longer than 1023 characters would be cut to fit
// the buffer.
std::string ReadAudIni(const char* pszKey)
{
    char szValue[1024] = {};
    GetPrivateProfileString("Aud", pszKey, "", szValue, sizeof szValue, "AUD.INI");
    return szValue;
}

// What the fake plug-in managers and start-up dialogs saw, in order.
std::vector<std::string> g_log;
// Only the MIDI manager's steps read these two flags. The audio manager's same step has then
// already succeeded, which lets a failing start show what is undone for a manager that got
// further.
bool g_bFailInitialize = false;
bool g_bFailEnumerate = false;
// Answers the two port notices give. IDOK asks for the ports dialog, IDCANCEL goes on without it;
// each test that depends on them sets them itself.
int g_nNoOutPortsAnswer = IDCANCEL;
int g_nNoInPortsAnswer = IDCANCEL;

// Turns three global states into one line at the moment a manager is shut down, so the order of
// the whole shutdown can be checked by comparing text.
void LogShutdownState(const char* pszManager)
{
    g_log.push_back(std::string(pszManager) + " shut down; engine " + (IsSequencerEngineOpen() ? "open" : "closed")
                    + ", host " + (GetInstrMgrHost() ? "set" : "cleared") + ", view kinds "
                    + (GetViewFactoryRegistry() ? "running" : "gone"));
}

// The audio steps succeed in each test. The lambdas capture nothing and reach the log as a global.
const CPlugInManagerSteps kAudioSteps = {
    [] { g_log.push_back("audio init"); return TRUE; },
    [] { g_log.push_back("audio enumerate"); return TRUE; },
    [] { LogShutdownState("audio"); },
};
// The flags are read when a step runs, not when the table is built, so one installed table serves
// both succeeding and failing starts.
const CPlugInManagerSteps kMidiSteps = {
    [] { g_log.push_back("midi init"); return g_bFailInitialize ? FALSE : TRUE; },
    [] { g_log.push_back("midi enumerate"); return g_bFailEnumerate ? FALSE : TRUE; },
    [] { LogShutdownState("midi"); },
};

const CStartupDialogs kDialogs = {
    [](CWnd*) { g_log.push_back("tip"); },
    [](CWnd*) { g_log.push_back("no outputs"); return g_nNoOutPortsAnswer; },
    [](CWnd*) { g_log.push_back("no inputs"); return g_nNoInPortsAnswer; },
    [](CWnd*) { g_log.push_back("ports dialog"); },
    [](CWnd*, int* pnShowAgain) {
        // The value is logged before it is overwritten, so "quick start 1" shows what start-up
        // passed in, and the 0 is what it must store afterwards.
        g_log.push_back("quick start " + std::to_string(*pnShowAgain));
        *pnShowAgain = 0;
    },
};

struct CInstalledSeams
{
    CInstalledSeams()
    {
        g_log.clear();
        SetPlugInManagerSteps(kAudioPlugInManager, &kAudioSteps);
        SetPlugInManagerSteps(kMidiPlugInManager, &kMidiSteps);
        SetStartupDialogs(&kDialogs);
    }
    ~CInstalledSeams()
    {
        SetPlugInManagerSteps(kAudioPlugInManager, nullptr);
        SetPlugInManagerSteps(kMidiPlugInManager, nullptr);
        SetStartupDialogs(nullptr);
    }
};

} // namespace

class AppStartupTest : public testing::Test
{
protected:
    // Runs before each test's body, so the settings a test writes come after the common
    // preparation and before its first start.
    void SetUp() override { InitShellUiForTesting(); }
};

// Another program holds the configuration folder: without "MultipleInstance" the start ends
// quietly and hands its command line to that program; with it, the start goes on.
TEST_F(AppStartupTest, ASecondStartEndsUnlessSeveralInstancesAreAllowed)
{
    CSingleInstance running;
    std::vector<CString> received;
    // The handler receives what a refused second start passes on; the test keeps it in a list so
    // that it can also tell a second, unwanted message.
    running.SetCommandLineHandler([&](const CString& strCommandLine) { received.push_back(strCommandLine); });
    ASSERT_TRUE(running.Acquire("tonvale"));
    const std::string strSong = WriteTestFile("Song.mid", MakeMidiFileBytes());
    CMessageBoxScript boxes;
    {
        CStartedApp second({strSong});
        EXPECT_FALSE(second.bStarted);
        // A start that returned false is ended by calling ExitInstance directly; Close() is used
        // for the programs that did start.
        second.app.ExitInstance();
    }
    // The command line arrives through the event loop, not during the start itself. The loop ends
    // at the first message, and after 100 rounds without one the comparison below fails instead of
    // the test hanging.
    for (int nRound = 0; nRound < 100 && received.empty(); ++nRound)
        PumpUiEvents();
    EXPECT_EQ(std::vector<CString>{CString(strSong.c_str())}, received);

    // The first instance still holds the name here, so it is this setting alone that lets the
    // third start succeed.
    WritePrivateProfileString("WINZENT", "MultipleInstance", "1", "ZENTRICK.INI");
    CStartedApp third({strSong});
    ASSERT_TRUE(third.bStarted);
    // The third program opened the song itself, where the second one had only passed the path on.
    EXPECT_STREQ(strSong.c_str(), GetActiveProjectDoc()->GetPathName());
    EXPECT_EQ(0, third.Close());
    // Gives a wrongly sent message the chance to arrive; without this the count below could pass
    // too early.
    PumpUiEvents();
    EXPECT_EQ(1u, received.size()) << "a start that may run beside others says nothing";
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// The first start of an installation fills in the audio data folder below the projects' folder
// and the picture cache in the cache folder, and makes them; a folder already set stays; later
// starts leave the settings alone.
TEST_F(AppStartupTest, TheFirstStartSetsUpTheAudioFolders)
{
    CString strProjectDir;
    // The default is empty, so the assertion after it catches a missing value as well as an empty
    // one.
    CRegKeyBase(kMakerKey, nullptr, FALSE, kHiveLocalMachine).GetString("ProjectDir", "", strProjectDir);
    ASSERT_FALSE(strProjectDir.IsEmpty()) << "the installation names the projects' folder";
    // One of the two folders is set beforehand and the other left unset, so a single start shows
    // both rules: the empty one is filled in, the set one is kept.
    WritePrivateProfileString("Aud", "PictureDir", "D:\\Pictures", "AUD.INI");
    CMessageBoxScript boxes;
    {
        // The inner block destroys the first program before the second start below.
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        EXPECT_EQ(0, started.Close());
    }
    EXPECT_EQ(std::string(strProjectDir) + "/Audio Data", ReadAudIni("DataDir"));
    EXPECT_EQ("D:\\Pictures", ReadAudIni("PictureDir"));
    EXPECT_TRUE(std::filesystem::is_directory(std::string(strProjectDir) + "/Audio Data"));
    // The default of 0 means that a 1 can only have been stored.
    EXPECT_EQ(1, CRegKey("", FALSE, kHiveLocalMachine).GetInt("Migrated Existing Preferences", 0));

    // A null value removes the key. DataDir is now as empty as before the first start, so if the
    // second start still ran the set-up, the folder would reappear.
    WritePrivateProfileString("Aud", "DataDir", nullptr, "AUD.INI");
    CStartedApp again({});
    ASSERT_TRUE(again.bStarted);
    EXPECT_EQ("", ReadAudIni("DataDir")) << "only the first start sets the folders";
    EXPECT_EQ(0, again.Close());
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// The start has to stop early: one message box, no audio folder written to the INI file and no
// engine left open.
TEST_F(AppStartupTest, AFirstStartWithoutAProjectsFolderEndsWithItsMessage)
{
    // An empty value stands for an installation that names no projects' folder.
    CRegKeyBase(kMakerKey, nullptr, FALSE, kHiveLocalMachine).SetString("ProjectDir", "");
    CMessageBoxScript boxes;
    CStartedApp started({});
    EXPECT_FALSE(started.bStarted);
    started.app.ExitInstance();
    // The count is asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_NOT_INSTALLED, boxes.GetCalls()[0].nIDPrompt);
    EXPECT_EQ("", ReadAudIni("DataDir"));
    EXPECT_FALSE(IsSequencerEngineOpen());
}

// The install folder loses its trailing separator; the effect factory gets option 8 and the
// audio configuration the stored time-critical latency (30 ms when none is stored).
TEST_F(AppStartupTest, StartUpReadsTheInstallFolderAndTunesTheAudioEngine)
{
    struct CCase
    {
        const char* pszInstallDirectory;
        const char* pszExpectedFolder;
        int nStoredLatency;   // -1: none stored
        int nExpectedLatency;
    };
    // The rows cover a trailing backslash, a trailing slash and no separator at all. The last row
    // stores a latency of 0, which must stay 0 and not be taken for "none stored".
    const CCase kCases[] = {
        {"C:\\Zentrick\\Shared\\", "C:\\Zentrick\\Shared", -1, 30},
        {"/opt/zentrick/", "/opt/zentrick", 12, 12},
        {"/opt/zentrick", "/opt/zentrick", 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszInstallDirectory);
        CRegKeyBase(kMakerKey, "Shared Utilities", TRUE, kHiveLocalMachine).SetString("InstallDirectory", c.pszInstallDirectory);
        CRegKey machine("", TRUE, kHiveLocalMachine);
        // Nothing in the loop removes a stored latency, so the row that expects the default of 30
        // has to come first; after the second row 12 would be found.
        if (c.nStoredLatency >= 0)
            machine.SetInt("TimeCriticalLatency", c.nStoredLatency);
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        EXPECT_STREQ(c.pszExpectedFolder, started.app.m_strInstallFolder);
        EXPECT_EQ(GetDataFolder() + "/ZKTQ.chm", std::string(started.app.m_strHelpPath));
        // The factory and the configuration below are handed out with a reference that the test
        // must release, and it does so before the program closes.
        IFxFactory* pFactory = nullptr;
        ASSERT_TRUE(AudGetFxFactory(&pFactory));
        EXPECT_EQ(8, pFactory->GetOptionValue());
        pFactory->Release();
        IAudConfig* pConfig = nullptr;
        ASSERT_EQ(S_OK, AudGetAudioConfig(&pConfig));
        EXPECT_EQ(c.nExpectedLatency, pConfig->GetTimeCriticalLatency());
        pConfig->Release();
        EXPECT_EQ(0, started.Close());
    }
}

// The instrument definitions reach the application through its host while the engine runs.
TEST_F(AppStartupTest, TheInstrumentHostServesWhileTheEngineRuns)
{
    CMessageBoxScript boxes;
    // No output chosen, so that the built-in synth stays closed.
    WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "-1", "VMRSEQ.INI");
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    IInstrMgrHostApp* pHost = GetInstrMgrHost();
    // The host that start-up registered must be the application's own object, not merely some
    // host.
    ASSERT_EQ(&GetInstrMgrHostApp(), pHost);

    // With no ports there is nothing to wrap around, so asking for port 0 has to give an empty
    // name.
    EXPECT_EQ(0, pHost->GetPortCount());
    EXPECT_STREQ("", pHost->GetPortName(0));
    const CString strDevice = "Virtual MIDI Out 1";
    ASSERT_TRUE(AddOutputPort(strDevice));
    EXPECT_EQ(1, pHost->GetPortCount());
    EXPECT_STREQ(strDevice, pHost->GetPortName(0));
    EXPECT_STREQ(strDevice, pHost->GetPortName(1)) << "port numbers wrap at the port count";

    // SetStatusText takes a va_list, so this variadic lambda builds one from ordinary arguments.
    // The va_end must follow the call, which still reads the list.
    auto showStatus = [pHost](const char* pszFormat, ...) {
        va_list args;
        va_start(args, pszFormat);
        pHost->SetStatusText(pszFormat, args);
        va_end(args);
    };
    auto* pBar = dynamic_cast<CStatusBar*>(started.app.GetMainFrame()->GetMessageBar());
    ASSERT_NE(nullptr, pBar);
    showStatus("Writing %s...", "MASTER.INS");
    EXPECT_STREQ("Writing MASTER.INS...", pBar->GetPaneText(0));
    // A null format brings back the idle text, so no argument is read.
    showStatus(nullptr);
    EXPECT_STREQ("Zentrick", pBar->GetPaneText(0));

    // The Cyrillic text shows that the message reaches the box byte for byte; the box also gets no
    // help topic.
    pHost->WarningBox("Нет инструмента");
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("Нет инструмента", boxes.GetCalls()[0].strText);
    EXPECT_EQ(0u, boxes.GetCalls()[0].nIDHelp);

    // Keeps each hint number the project sends, so the test can demand exactly one.
    struct CHintLog : CView
    {
        void OnDraw(CDC*) override {}
        void OnUpdate(CView*, LPARAM lHint, CObject*) override { hints.push_back(static_cast<int>(lHint)); }
        std::vector<int> hints;
    } log;
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    CTrack* pTrack = CTrack::Create(pDoc->GetSeq(), 0);
    ASSERT_NE(nullptr, pTrack);
    pTrack->GetProps().SetChannel(3);
    const int nBefore = pTrack->GetProps().GetBankSelMethod();
    // Picks a method that differs from the present one, or an unchanged track would pass: 2
    // becomes 1, and any other value becomes 2.
    const int nOverride = nBefore == 2 ? 1 : 2;
    // The method is stored for port 0 and channel 3, the channel the track was just given. The
    // track itself takes it over only when the host reports the change.
    SetAssignedBankSelMethod(0, 3, nOverride);
    pDoc->AddView(&log);
    pHost->OnAssignmentsChanged();
    EXPECT_EQ(std::vector<int>{kHintInstruments}, log.hints);
    EXPECT_EQ(nOverride, pTrack->GetProps().GetBankSelMethod())
        << "tracks take the bank select method of their port and channel anew";
    // The log lives on the stack, so it must leave the project's list of views before the program
    // closes and before it goes out of scope.
    pDoc->RemoveView(&log);

    EXPECT_EQ(0, started.Close());
    EXPECT_EQ(nullptr, GetInstrMgrHost()) << "the host goes before the engine stops";
}

TEST(CommandLineInfoExt, FindsTheProjectAndTheDefaultToolBarsSwitch)
{
    struct CCase
    {
        std::vector<CString> args;
        bool bFileOpen;
        const char* pszFile;
        bool bDefaultToolBars;
    };
    // Switches match their exact case after "/" or "-". What is not recognised counts as a file,
    // since a path may itself begin with "/": "/defaulttoolbars" becomes the file name. The first
    // file wins, so "Other.mid" is dropped.
    const CCase kCases[] = {
        {{}, false, "", false},
        {{"/DefaultToolBars"}, false, "", true},
        {{"-DefaultToolBars", "/home/anna/Song.wrk"}, true, "/home/anna/Song.wrk", true},
        {{"/defaulttoolbars"}, true, "/defaulttoolbars", false},
        {{"Song.mid", "Other.mid"}, true, "Song.mid", false},
        {{"/Automation", "/songs/Song.mid"}, true, "/Automation", false},
    };
    for (const CCase& c : kCases) {
        std::string strTrace = "tonvale";
        for (const CString& strArg : c.args)
            strTrace += std::string(" ") + strArg.c_str();
        SCOPED_TRACE(strTrace);
        CCommandLineInfoExt info;
        info.ParseCommandLine(c.args);
        EXPECT_EQ(c.bFileOpen, info.m_nShellCommand == CCommandLineInfoExt::FileOpen);
        EXPECT_STREQ(c.pszFile, info.m_strFileName);
        EXPECT_EQ(c.bDefaultToolBars, info.m_bDefaultToolBars);
        // A start is plain when no file is named; the tool bar switch alone leaves it plain.
        EXPECT_EQ(!c.bFileOpen, info.IsPlainStart());
    }
}

// The double-dash switch is taken out of the arguments: it is neither noted as unknown nor
// mistaken for the file that follows it.
TEST(CommandLineInfoExt, DebugLogSwitch)
{
    for (const bool bOn : {false, true}) {
        SCOPED_TRACE(bOn);
        CCommandLineInfoExt info;
        info.ParseCommandLine(bOn ? std::vector<CString>{"--debug-log", "Song.wrk"} : std::vector<CString>{"Song.wrk"});
        EXPECT_EQ(bOn, info.m_bDebugLog);
        EXPECT_TRUE(info.m_strUnknownSwitch.IsEmpty());
        EXPECT_STREQ("Song.wrk", info.m_strFileName);
    }
}

// A plain start shows the tip, the notices about missing MIDI ports (the devices dialog when
// the user wants to choose) and the quick start, whose setting is written back.
TEST_F(AppStartupTest, APlainStartShowsItsDialogsAndAFileStartDoesNot)
{
    CInstalledSeams seams;
    // The two answers differ on purpose: the ports dialog must follow the notice about outputs and
    // must not follow the one about inputs.
    g_nNoOutPortsAnswer = IDOK;
    g_nNoInPortsAnswer = IDCANCEL;
    CMessageBoxScript boxes;
    // The user closed every output and input before.
    WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "-1", "VMRSEQ.INI");
    WritePrivateProfileString("MIDI Input Devices", "MaxInPort", "-1", "VMRSEQ.INI");
    {
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        EXPECT_EQ(0, started.Close());
    }
    // Both managers are initialised before either enumerates, and the dialogs come only after all
    // four steps.
    const std::vector<std::string> expected = {
        "audio init", "midi init", "audio enumerate", "midi enumerate", "tip", "no outputs", "ports dialog",
        "no inputs", "quick start 1",
    };
    // The log also holds the shutdown entries by now, so only its beginning is compared. The
    // length is asserted first because the range below would otherwise run past the end.
    ASSERT_GE(g_log.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(g_log.begin(), g_log.begin() + expected.size()));
    // The default is 1, so a 0 proves that the dialog's answer was stored.
    EXPECT_EQ(0, CRegKey("", FALSE, kHiveCurrentUser).GetInt("ShowQuickStart", 1));

    g_log.clear();
    {
        CStartedApp again({});
        ASSERT_TRUE(again.bStarted);
        // Compared before Close(), so the log holds no shutdown entries yet and must match as a
        // whole.
        EXPECT_EQ((std::vector<std::string>{"audio init", "midi init", "audio enumerate", "midi enumerate", "tip",
                                            "no outputs", "ports dialog", "no inputs"}),
                  g_log)
            << "the quick start stays away once declined";
        EXPECT_EQ(0, again.Close());
    }

    g_log.clear();
    const std::string strSong = WriteTestFile("Song.mid", MakeMidiFileBytes());
    CStartedApp withFile({strSong});
    ASSERT_TRUE(withFile.bStarted);
    // With a file named, the managers' steps still run but none of the dialogs appears.
    EXPECT_EQ((std::vector<std::string>{"audio init", "midi init", "audio enumerate", "midi enumerate"}), g_log);
    EXPECT_EQ(0, withFile.Close());
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// The plug-in managers stop after the engine, with the instrument host gone and before the
// view kinds end; a manager that fails either step ends the start.
TEST_F(AppStartupTest, PlugInManagersStopAfterTheEngineAndTheirFailureEndsTheStart)
{
    CInstalledSeams seams;
    {
        CStartedApp started({});
        ASSERT_TRUE(started.bStarted);
        // Drops the entries of the start, leaving only what closing adds.
        g_log.clear();
        EXPECT_EQ(0, started.Close());
    }
    EXPECT_EQ((std::vector<std::string>{
                  "audio shut down; engine closed, host cleared, view kinds running",
                  "midi shut down; engine closed, host cleared, view kinds running",
              }),
              g_log);

    struct CCase
    {
        bool bFailInitialize;
        std::vector<std::string> expected;
    };
    // A manager whose initialisation failed is not shut down, so the first row has no "midi shut
    // down". When enumeration fails both managers had been initialised and both are shut down. The
    // view kinds exist only in the second case.
    const CCase kCases[] = {
        {true, {"audio init", "midi init", "audio shut down; engine closed, host cleared, view kinds gone"}},
        {false,
         {"audio init", "midi init", "audio enumerate", "midi enumerate",
          "audio shut down; engine closed, host cleared, view kinds running",
          "midi shut down; engine closed, host cleared, view kinds running"}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.bFailInitialize ? "initialisation fails" : "enumeration fails");
        g_log.clear();
        g_bFailInitialize = c.bFailInitialize;
        // The two flags are opposites, so each row fails in exactly one step.
        g_bFailEnumerate = !c.bFailInitialize;
        CStartedApp started({});
        EXPECT_FALSE(started.bStarted);
        EXPECT_EQ(nullptr, started.app.GetMainFrame());
        started.app.ExitInstance();
        // Compared after ExitInstance, so the log covers the start and its whole undoing.
        EXPECT_EQ(c.expected, g_log);
    }
    g_bFailInitialize = false;
    g_bFailEnumerate = false;
}

// A notation font that cannot be installed is reported once and the start goes on; a font that
// installs is not mentioned.
TEST_F(AppStartupTest, AMissingNotationFontWarnsOnceAndTheStartGoesOn)
{
    CInstalledSeams seams;
    for (const bool bFontLoads : {false, true}) {
        SCOPED_TRACE(bFontLoads ? "font loads" : "font missing");
        // The step below is a lambda without captures, so what it counts and answers has to be
        // static. Both values are set anew in each round.
        static int s_nSteps;
        static bool s_bLoads;
        s_nSteps = 0;
        s_bLoads = bFontLoads;
        SetNotationFontStep([] {
            ++s_nSteps;
            return s_bLoads ? TRUE : FALSE;
        });
        CMessageBoxScript boxes;
        {
            // The block ends the program before the step is removed and the warnings are counted,
            // so a warning at closing would count too.
            CStartedApp started({});
            EXPECT_TRUE(started.bStarted);
            EXPECT_EQ(0, started.Close());
        }
        SetNotationFontStep(nullptr);
        EXPECT_EQ(1, s_nSteps);
        int nWarnings = 0;
        // Only the font warning is counted; other boxes do not matter to this test.
        for (const CMessageBoxCall& call : boxes.GetCalls())
            nWarnings += call.nIDPrompt == IDS_NOTATION_FONT_MISSING ? 1 : 0;
        EXPECT_EQ(bFontLoads ? 0 : 1, nWarnings);
    }
}
