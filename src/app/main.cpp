// Starts the program: settings first, so that every later step reads text and paths the way
// the user's machine is set up.
#include <cstdio>
#include <cstring>

#include "app/ProgramResources.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "platform/base/CodePage.h"
#include "platform/base/MessageBox.h"
#include "platform/base/ProcessMemory.h"
#ifdef TONVALE_WITH_UI
#include "shell/ui/ZentrickApp.h"
#endif

namespace {


// The machine-wide settings the rest of start-up depends on: the code page that "ANSI" text in
// songs, INI files and peers is read and written in.
void LoadSettings()
{
    const CRegKey machine("", FALSE, kHiveLocalMachine);
    const UINT nCodePage = static_cast<UINT>(machine.GetInt("CodePage", 1251));
    if (!SetAnsiCodePage(nCodePage))
        std::fprintf(stderr, "tonvale: code page %u is not available; ANSI text stays Windows-1251\n", nCodePage);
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
    RegisterProgramResources();
    SetMessageBoxStringLoader([](UINT nID) { return std::string(LoadResString(nullptr, nID)); });
    LoadSettings();
#ifdef TONVALE_WITH_UI
    CZentrickApp app;
    app.SetCommandLine(argc, argv);
    return AfxWinMain(argc, argv);
#else
    return 0;
#endif
}
