#pragma once
// The program inside the test's process, installed as main() installs it (no quick-start or tip
// dialog) and started on a song given on its command line. Closing it runs its message loop to the end; the setup is undone with it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/ProgramInstall.h"
#include "app/StartupDialogs.h"
#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/UiTesting.h"
#include "plugins/SongSubsystems.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

class CInProcessProgram
{
public:
    // pszQuietStartRoot: the settings root under HKEY_CURRENT_USER that turns the quick start and
    // the tip off; null is the program's own, which also makes its first start find a user who
    // has run it before.
    explicit CInProcessProgram(std::string strSongPath, const char* pszQuietStartRoot = nullptr)
        : m_strSong(std::move(strSongPath))
    {
        InitUiForTesting();
        InstallProgram();
        SetStartupDialogs(GetProgramStartupDialogs());
        const char* pszRoot = pszQuietStartRoot ? pszQuietStartRoot : GetVersionedRootPath();
        CRegKeyBase(pszRoot, nullptr, TRUE, kHiveCurrentUser).SetInt("ShowQuickStart", 0);
        CRegKeyBase(pszRoot, "Tip", TRUE, kHiveCurrentUser).SetInt("StartUp", 0);
        char* argv[] = {m_szName, m_strSong.data(), nullptr};
        m_app.SetCommandLine(2, argv);
        m_bStarted = m_app.InitInstance() != FALSE;
        PumpUiEvents();
    }
    ~CInProcessProgram()
    {
        SetViewKindTable({});
        SetStartupDialogs(nullptr);
        InstallSongSubsystems(false);
    }
    CInProcessProgram(const CInProcessProgram&) = delete;
    CInProcessProgram& operator=(const CInProcessProgram&) = delete;

    bool IsStarted() const { return m_bStarted; }
    CZentrickApp& App() { return m_app; }
    CMainFrame* MainFrame() { return m_app.GetMainFrame(); }
    // Opens a view of the song by the view kind's command, as its menu item does; the view's
    // frame, which is active, or null when none opened.
    CMDIChildWnd* OpenView(UINT nViewCommand)
    {
        MainFrame()->SendMessage(WM_COMMAND, nViewCommand, 0);
        PumpUiEvents();
        return MainFrame()->MDIGetActive();
    }
    // The message boxes the program asked for; answered by their default buttons.
    CMessageBoxScript& Boxes() { return m_boxes; }
    // Closes the main window without asking to save and runs the loop out; its exit code.
    int Close()
    {
        for (CZentrickDoc* pDoc : GetOpenProjects())
            pDoc->SetModifiedFlag(FALSE);
        m_app.GetMainFrame()->PostMessage(WM_CLOSE, 0, 0);
        return m_app.Run();
    }

private:
    CMessageBoxScript m_boxes;
    std::string m_strSong;
    char m_szName[8] = "tonvale";
    CZentrickApp m_app;
    bool m_bStarted = false;
};
