// Starts the program: settings first, so that every later step reads text and paths the way
// the user's machine is set up.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ProgramResources.h"
#include "foundation/GenLog.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "platform/base/CodePage.h"
#include "platform/base/InterfaceLanguage.h"
#include "platform/base/MessageBox.h"
#include "platform/base/ProcessMemory.h"
#include "platform/seqdriver/AlsaMidi.h"
#include "plugins/SongSubsystems.h"
#ifdef TONVALE_WITH_UI
#include "app/ProgramHosts.h"
#include "app/ProgramViewKinds.h"
#include "audio/ui/AudioDialogs.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/DocumentCommandRows.h"
#include "commands/ui/MainFrameDialogs.h"
#include "console/ui/Z9WindowHost.h"
#include "platform/ui/CWinThread.h"
#include "plugins/ui/ParamPropPage.h"
#include "plugins/ui/PlugInCommandRows.h"
#include "script/ui/ZelAppHost.h"
#include "settings/ui/SettingsWindows.h"
#include "shell/ui/CommandLineInfoExt.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickApp.h"
#include "views/ui/AuxDocumentCommands.h"
#endif

namespace {

// The machine-wide settings the rest of start-up depends on: the code page that "ANSI" text in
// songs, INI files and peers is read and written in, and the language of the program's own
// texts.
void LoadSettings()
{
    const CRegKey machine("", FALSE, kHiveLocalMachine);
    const UINT nCodePage = static_cast<UINT>(machine.GetInt("CodePage", 1251));
    if (!SetAnsiCodePage(nCodePage))
        std::fprintf(stderr, "tonvale: code page %u is not available; ANSI text stays Windows-1251\n", nCodePage);
    CString strLanguage;
    machine.GetString("Language", "Russian", strLanguage);
    SetInterfaceLanguage(InterfaceLanguageFromSetting(strLanguage.c_str()));
}

}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tonvale %s\n", TONVALE_VERSION);
            return 0;
        }
    }
    KeepFreedMemoryInProcess();
    // Before anything opens a sound device: the library would write to the terminal itself.
    RouteAlsaMessagesToLog();
    LoadSettings();
    RegisterProgramResources();
    InstallSongSubsystems();
    SetMessageBoxStringLoader([](UINT nID) { return std::string(LoadResString(nullptr, nID)); });
#ifdef TONVALE_WITH_UI
    CCommandLineInfoExt cmdInfo;
    std::vector<CString> args(argv + 1, argv + argc);
    cmdInfo.ParseCommandLine(args);
    if (cmdInfo.m_bHelp) {
        std::fputs(GetCommandLineUsage(), stdout);
        return 0;
    }
    if (cmdInfo.m_bDebugLog)
        StartDebugLogToStandardError();
    if (!cmdInfo.m_strUnknownSwitch.IsEmpty()) {
        std::fprintf(stderr, InterfaceText("tonvale: неизвестный параметр %s\nСправка: tonvale --help\n",
                                           "tonvale: unknown option %s\nTry: tonvale --help\n"),
                     cmdInfo.m_strUnknownSwitch.c_str());
        return 2;
    }
    InstallProgramHosts();
    InstallCommandDialogs();
    InstallAudioDialogs();
    InstallDocumentCommands();
    InstallPlugInCommands();
    // The effects bins open effect property views over the plug-ins' pages.
    CParamPropPage::RegisterClasses();
    RegisterZ9MainFrameCommands();
    RegisterCommandMainFrameCommands();
    RegisterSettingsMainFrameCommands();
    RegisterSettingsPageClasses();
    RegisterAuxDocumentCommands();
    SetViewKindTable(GetProgramViewKindRows());
    CZentrickApp app;
    app.SetCommandLine(argc, argv);
    StartZelInterpreter();
    return AfxWinMain(argc, argv);
#else
    return 0;
#endif
}
