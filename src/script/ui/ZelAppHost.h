#pragma once
// The interpreter's host in the running program: warning boxes and the status bar of the
// application shell, the main window's commands with the menus' enable query, the window
// layer's key state for Escape (with the waiting events handed out now and then, as a script
// holds the thread), the wait cursor, the scripts folder and the splash window, the
// prompts' one-property dialog, the message box of a pause, the beep, a wait's repaint and the
// clip containers of the shell.
// Thread: user-interface thread.
#include "script/ZelHost.h"

class CZelAppHost final : public IZelHost
{
public:
    void WarningBox(const char* pszText) override;
    void SetStatusText(const char* pszText) override;
    BOOL IsMainWindowEnabled() override;
    BOOL IsCommandEnabled(UINT nId) override;
    void RunCommand(UINT nId) override;
    BOOL IsEscapeDown() override;
    void BeginWaitCursor() override;
    void RestoreWaitCursor() override;
    void EndWaitCursor() override;
    CUserPath* GetScriptsPath() override;
    BOOL AskForScriptFile(const char* pszFolder, std::string& strPath) override;
    void CloseSplash() override;
    BOOL AskForValue(CProperty* pProp, const char* pszLabel, CSeq* pSeq) override;
    BOOL AskToGoOn(const char* pszText) override;
    void Beep() override;
    void LetWindowsRun() override;
    CStream* FindOrCreateClip(CSeq* pSeq, int nTrack) override;

private:
    DWORD m_dwRunStart = 0;     // the start of the run IsEscapeDown last saw
    DWORD m_dwLastEvents = 0;   // when IsEscapeDown last handed out the waiting events
};

// At start-up, after the host is installed: the interpreter's settings and every procedure of
// the keyword table (InstallZelProcedures and the file keywords).
void StartZelInterpreter();

