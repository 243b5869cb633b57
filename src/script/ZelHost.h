#pragma once
// What the interpreter needs of the program around it: warning boxes and the status bar, the
// main window's commands and whether they are enabled, whether a modal window is open, the
// Escape key, the wait cursor and the scripts folder. The window side implements it
// (src/script/ui) and src/app installs it at start-up; tests install a recording host.
// Thread: user-interface thread. The interpreter borrows the host; whoever installs it keeps it
// alive until it is removed.
#include <string>

#include "platform/base/Types.h"

class CProperty;
class CSeq;
class CStream;
class CUserPath;

struct IZelHost
{
    // The application's warning box.
    virtual void WarningBox(const char* pszText) = 0;
    // Plain text on the main frame's status bar; an empty text clears it.
    virtual void SetStatusText(const char* pszText) = 0;
    // FALSE while a modal window disables the main window.
    virtual BOOL IsMainWindowEnabled() = 0;
    // The menus' enable query for command nId.
    virtual BOOL IsCommandEnabled(UINT nId) = 0;
    // Sends command nId to the main window and returns when it has been handled.
    virtual void RunCommand(UINT nId) = 0;
    // Whether the Escape key is down now, or went down while the host let waiting window events
    // in (a host may do that here, as a running script holds the thread).
    virtual BOOL IsEscapeDown() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void RestoreWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // The remembered scripts folder; null when the program has none.
    virtual CUserPath* GetScriptsPath() = 0;
    // The open-file dialog for script files, starting in pszFolder; FALSE when cancelled.
    virtual BOOL AskForScriptFile(const char* pszFolder, std::string& strPath) = 0;
    // Closes the splash window after its minimum showing time (before the start-up script).
    virtual void CloseSplash() = 0;

    // The prompts' one-property dialog: caption "ZEL", pszLabel above the field, times shown
    // in pSeq's meter. FALSE when cancelled (the property is then as it was).
    virtual BOOL AskForValue(CProperty* pProp, const char* pszLabel, CSeq* pSeq) = 0;
    // The application's message box with the information icon, OK and Cancel; FALSE on Cancel.
    virtual BOOL AskToGoOn(const char* pszText) = 0;
    // The system's default beep.
    virtual void Beep() = 0;
    // One pass of a script's wait: lets the windows repaint and take what is waiting for them.
    virtual void LetWindowsRun() = 0;
    // The clip container of track nTrack of pSeq, made (with the track) when there is none;
    // null when it cannot be made.
    virtual CStream* FindOrCreateClip(CSeq* pSeq, int nTrack) = 0;

protected:
    ~IZelHost() = default;
};

// A host that does nothing of its own: no boxes, no status bar, no main window (so every menu
// command is refused), Escape never down, no scripts folder, every prompt cancelled, no clip
// made. Hosts that stand in for a few of
// the program's services start from it.
class CNullZelHost : public IZelHost
{
public:
    void WarningBox(const char*) override {}
    void SetStatusText(const char*) override {}
    BOOL IsMainWindowEnabled() override { return FALSE; }
    BOOL IsCommandEnabled(UINT) override { return FALSE; }
    void RunCommand(UINT) override {}
    BOOL IsEscapeDown() override { return FALSE; }
    void BeginWaitCursor() override {}
    void RestoreWaitCursor() override {}
    void EndWaitCursor() override {}
    CUserPath* GetScriptsPath() override { return nullptr; }
    BOOL AskForScriptFile(const char*, std::string&) override { return FALSE; }
    void CloseSplash() override {}
    BOOL AskForValue(CProperty*, const char*, CSeq*) override { return FALSE; }
    BOOL AskToGoOn(const char*) override { return FALSE; }
    void Beep() override {}
    void LetWindowsRun() override {}
    CStream* FindOrCreateClip(CSeq*, int) override { return nullptr; }
};

// Null removes the host; without one, warnings go to the platform's message box and nothing
// else reaches the program.
void SetZelHost(IZelHost* pHost);
IZelHost* GetZelHost();
