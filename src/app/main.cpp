// Starts the program: settings first, so that every later step reads text and paths the way
// the user's machine is set up.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/ProgramInstall.h"
#include "foundation/GenLog.h"
#include "foundation/RegKey.h"
#include "platform/base/CodePage.h"
#include "platform/base/InterfaceLanguage.h"
#include "platform/base/ProcessMemory.h"
#include "platform/base/Registry.h"
#include "platform/seqdriver/AlsaMidi.h"
#include "plugins/PlugInManagers.h"
#ifdef TONVALE_WITH_UI
#include "platform/ui/CWinThread.h"
#include "script/ui/ZelAppHost.h"
#include "shell/ui/CommandLineInfoExt.h"
#include "shell/ui/ZentrickApp.h"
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
    BackHeapWithLargePages();
#ifdef TONVALE_WITH_UI
    CCommandLineInfoExt cmdInfo;
    std::vector<CString> args(argv + 1, argv + argc);
    cmdInfo.ParseCommandLine(args);
    if (cmdInfo.m_bHelp || !cmdInfo.m_strUnknownSwitch.IsEmpty()) {
        // Answering writes nothing: the settings (for the language) are read only where an
        // earlier run stored them.
        if (IsRegistryStored())
            LoadSettings();
        if (cmdInfo.m_bHelp) {
            std::fputs(GetCommandLineUsage(), stdout);
            return 0;
        }
        std::fprintf(stderr, InterfaceText("tonvale: неизвестный параметр %s\nСправка: tonvale --help\n",
                                           "tonvale: unknown option %s\nTry: tonvale --help\n"),
                     cmdInfo.m_strUnknownSwitch.c_str());
        return 2;
    }
#endif
    // Before anything opens a sound device: the library would write to the terminal itself.
    RouteAlsaMessagesToLog();
    LoadSettings();
    InstallProgram();
#ifdef TONVALE_WITH_UI
    if (cmdInfo.m_bDebugLog)
        StartDebugLogToStandardError();
    // The plug-ins' descriptions are read while the engine and the windows start.
    PrepareLv2PlugIns();
    CZentrickApp app;
    app.SetCommandLine(argc, argv);
    StartZelInterpreter();
    return AfxWinMain(argc, argv);
#else
    return 0;
#endif
}
