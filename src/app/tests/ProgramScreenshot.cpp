// Starts the program on a song, as main() does, writes a picture of its main window once the
// song is open, and ends the run. scripts/screenshot uses it.
#include <cstdio>
#include <string>

#include "app/ProgramResources.h"
#include "app/ProgramViewKinds.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowImage.h"
#include "shell/ui/ZentrickApp.h"

namespace {

class CScreenshotApp final : public CZentrickApp
{
public:
    explicit CScreenshotApp(const char* pszOutput) : m_pszOutput(pszOutput) {}

    // The first idle moment comes after start-up has opened the song.
    BOOL OnIdle(LONG lCount) override
    {
        const BOOL bMore = CZentrickApp::OnIdle(lCount);
        if (!m_bTaken && m_pMainWnd) {
            m_bTaken = true;
            m_bSaved = SaveWindowImage(m_pMainWnd->m_hWnd, m_pszOutput);
            m_pMainWnd->PostMessage(WM_CLOSE, 0, 0);
        }
        return bMore;
    }

    bool m_bSaved = false;

private:
    const char* m_pszOutput;
    bool m_bTaken = false;
};

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s song output.png\n", argv[0]);
        return 2;
    }
    RegisterProgramResources();
    // The program's view kinds, so the song opens in the track view as it does in the program.
    SetViewKindTable(GetProgramViewKindRows());
    SetMessageBoxStringLoader([](UINT nID) { return std::string(LoadResString(nullptr, nID)); });
    CScreenshotApp app(argv[2]);
    int nArgs = 2;
    char* args[] = {argv[0], argv[1], nullptr};
    app.SetCommandLine(nArgs, args);
    const int nResult = AfxWinMain(nArgs, args);
    if (!app.m_bSaved)
        std::fprintf(stderr, "%s: no picture was written to %s\n", argv[0], argv[2]);
    return nResult == 0 && app.m_bSaved ? 0 : 1;
}
