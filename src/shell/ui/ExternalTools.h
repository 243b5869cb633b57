#pragma once
// The Tools menu: external programs that the user or an installer registers under the
// machine-wide key "SOFTWARE\Zentrick Reruv Software\Tools Menu", one sub-key per tool. A
// generic tool starts its program with the project's file name put into its arguments; a wave
// editor hands each selected audio event to its program as a temporary wave file and watches
// that file for the editor's saves (ToolWatchers.h).
// Programs start without a shell: the argument template is split as a Windows command line is,
// then each placeholder is replaced inside its argument, so a path with blanks or quotes stays
// one argument and can add none.
// Thread: user-interface thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/ForEach.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/ui/WinDefs.h"

class CCmdUI;
class CProcess;
class CSelection;
class CToolWatchers;
class CZentrickDoc;

constexpr UINT kFirstToolCommand = 56065;
constexpr UINT kLastToolCommand = 56319;
// The Tools popup's placeholder item, taken out when the menu is first built.
constexpr UINT ID_TOOLS_ROOT = 33654;
constexpr const char* kToolsMenuKey = "SOFTWARE\\Zentrick Reruv Software\\Tools Menu";

// The arguments of a Windows command line: blanks separate them, double quotes group, 2n
// backslashes before a quote give n and the quote groups, 2n + 1 give n and a literal quote.
std::vector<std::string> SplitCommandLine(std::string_view line);

// Replaces "$(FILEBASE)" by strTitle and "$(FILE)" by strPath in each argument (keys in any
// case); a placeholder with another key is dropped, and one without its ')' ends the arguments
// there.
std::vector<std::string> ExpandToolArguments(const std::vector<std::string>& args, const std::string& strPath,
                                             const std::string& strTitle);

// The folder for the tools' temporary files: strSetting when not empty (made when missing);
// else the user's private folder in strTempRoot (mode 0700; refused when someone else owns it
// or others may enter it); else "TOOLDATA" in strFallbackRoot. Empty when none can be made.
std::string PrepareToolDataFolder(const std::string& strSetting, const std::string& strTempRoot,
                                  const std::string& strFallbackRoot);

// What every tool's registry entry holds.
struct CExtToolInfo
{
    CString strExePath;
    CString strWorkingDir;     // empty: the program's own folder
    CString strHelpFile;
    int nHelpTopic = -1;
    CString strStatusText;
};

class CToolsMenu;

class CExtTool
{
public:
    explicit CExtTool(CExtToolInfo info) : m_info(std::move(info)) {}
    virtual ~CExtTool() = default;
    CExtTool(const CExtTool&) = delete;
    CExtTool& operator=(const CExtTool&) = delete;

    virtual BOOL IsEnabled(CSelection* pSelection, BOOL bPlaying) = 0;
    // Runs on pDoc's selection; whether the program started.
    virtual BOOL Run(CZentrickDoc* pDoc, CSelection* pSelection) = 0;

protected:
    // Starts the program with args in the working folder.
    BOOL Start(CProcess& process, const std::vector<std::string>& args) const;

private:
    CExtToolInfo m_info;
};

class CGenericTool final : public CExtTool
{
public:
    CGenericTool(CExtToolInfo info, CString strArgs) : CExtTool(std::move(info)), m_strArgs(std::move(strArgs)) {}

    BOOL IsEnabled(CSelection*, BOOL) override { return TRUE; }
    BOOL Run(CZentrickDoc* pDoc, CSelection* pSelection) override;

private:
    CString m_strArgs;
};

// Hands every selected audio event to a wave editor: the event is written to a new file in
// the tool-data folder, the editor is started on it and the file is watched. Loop clips are
// refused before anything is written.
class CWaveTool final : public CExtTool, public IForEachEvent
{
public:
    CWaveTool(CExtToolInfo info, CToolsMenu& menu, BOOL bShortFileName, BOOL bRegion)
        : CExtTool(std::move(info)), m_menu(menu), m_bShortFileName(bShortFileName), m_bRegion(bRegion)
    {
    }

    BOOL IsEnabled(CSelection* pSelection, BOOL bPlaying) override;
    BOOL Run(CZentrickDoc* pDoc, CSelection* pSelection) override;
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;

private:
    // Exports, watches and opens one audio event; FALSE ends the run.
    BOOL EditEvent(CSelection* pSelection, CStream* pStream, int nIndex);
    // The first free name for the event's copy; empty when every number is taken.
    std::string FindFreePath(const CString& strEventName) const;

    CToolsMenu& m_menu;
    BOOL m_bShortFileName;
    BOOL m_bRegion;
    bool m_bChecking = false;
    CZentrickDoc* m_pDoc = nullptr;   // during Run
};

// The tools by command id, the Tools popup they are listed in, and the folder of their files.
// The tools live as long as the main frame.
class CToolsMenu
{
public:
    explicit CToolsMenu(CToolWatchers& watchers) : m_watchers(watchers) {}
    ~CToolsMenu();

    // hPopup is opening: the first Tools popup seen loses its placeholder, and its tools are
    // listed the first time the registry key exists.
    void OnPopupOpening(HMENU hPopup);
    CExtTool* FindTool(UINT nId) const;
    // Decided on first use; empty when no folder could be prepared.
    const std::string& GetToolDataFolder();
    CToolWatchers& GetWatchers() { return m_watchers; }

private:
    void AddTools(HMENU hPopup);

    CToolWatchers& m_watchers;
    HMENU m_hPopup = nullptr;
    bool m_bBuilt = false;
    bool m_bTooManyReported = false;
    std::map<UINT, std::unique_ptr<CExtTool>> m_tools;
    std::optional<std::string> m_dataFolder;
};

// The project document's command range of the tools.
void RunToolCommand(CZentrickDoc* pDoc, UINT nId);
void UpdateToolCommand(CZentrickDoc* pDoc, CCmdUI* pCmdUI);
