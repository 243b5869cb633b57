/*
 * Turns registry entries into menu commands and starts the programs behind them. CToolsMenu fills
 * the Tools popup when it opens and gives each entry a command id; UpdateToolCommand and
 * RunToolCommand find the tool by that id and pass it the document's command selection. A generic
 * tool only builds an argument list, while a wave tool reserves a file in the shared data folder,
 * exports an event into it and hands it to a watcher that also holds the editor's process. The
 * data folder is chosen once, and without one no tool is enabled or run.
 */
#include "shell/ui/ExternalTools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "audio/AudEventSniffer.h"
#include "editing/Selection.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/CProcess.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ToolWatchers.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"

namespace {

// 0xFFFE is 65534 and fits in four hex digits, so the %04X of the short file names keeps its
// width.
constexpr int kMaxCopyNumber = 0xFFFE;

// Only text is upper-cased, so prefix has to be given in capitals.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// Letters, digits, blank and the punctuation file names commonly keep; others become '_'.
std::string FileNameBase(const CString& strName)
{
    // Neither the slash nor the dot is kept, so the result is a single name without an extension:
    // "Take 1/2.wav" becomes "Take 1_2_wav".
    static constexpr std::string_view kKept = " !#$%&()-@^_`{}~";
    std::string base = static_cast<const char*>(strName);
    for (char& c : base)
        if (!std::isalnum(static_cast<unsigned char>(c)) && kKept.find(c) == std::string_view::npos)
            c = '_';
    return base;
}

// Reserves the file: created here, never over one that exists. 1 made, 0 taken, -1 failed.
int ReserveFile(const std::string& strPath)
{
    // O_EXCL makes the test and the creation one step, so two programs looking for a name at the
    // same time cannot get the same file. The file stays behind empty, and the caller has to fill
    // or remove it.
    const int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        return 1;
    }
    return errno == EEXIST ? 0 : -1;
}

std::string TrimTrailingSlashes(std::string path)
{
    // Stops at one character, so the root folder "/" stays as it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool MakeFolder(const std::string& strPath)
{
    std::error_code error;
    // The error is not looked at: the check below decides, and a folder that was already there
    // counts as success.
    std::filesystem::create_directories(strPath, error);
    return std::filesystem::is_directory(strPath, error);
}

// The user's own folder in strRoot, which nobody else may enter.
bool MakePrivateFolder(const std::string& strPath)
{
    // A folder that already exists goes through the same checks as a new one.
    if (mkdir(strPath.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // lstat does not follow links, so a symbolic link under this name fails S_ISDIR even when it
    // leads to a folder. A single group or other bit refuses the folder too: 0755 & 077 is 055,
    // not zero.
    struct stat status{};
    return lstat(strPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid()
           && (status.st_mode & 077) == 0;
}

void Warn(UINT nID)
{
    AfxMessageBox(LoadResString(nullptr, nID), MB_OK | MB_ICONEXCLAMATION, 0);
}

CString ReadString(const CRegKeyBase& key, const char* pszName, int nMaxChars)
{
    // nMaxChars leaves out the terminating null, which gets a byte of its own.
    std::string buffer(static_cast<size_t>(nMaxChars) + 1, '\0');
    key.GetStringBuf(pszName, "", buffer.data(), nMaxChars + 1);
    return CString(buffer.c_str());
}

CToolsMenu* GetToolsMenu()
{
    CMainFrame* pFrame = GetAppMainFrame();
    return pFrame ? &pFrame->GetToolsMenu() : nullptr;
}

} // namespace

// bInArg tells an empty argument from none: a pair of quotes sets it without adding a character,
// so an empty string is pushed. A quote left open takes the rest of the line, blanks included,
// into one argument.
std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> args;
    std::string arg;
    bool bInArg = false;
    bool bQuoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            size_t nSlashes = 0;
            while (i < line.size() && line[i] == '\\') {
                ++nSlashes;
                ++i;
            }
            bInArg = true;
            if (i < line.size() && line[i] == '"') {
                // Three backslashes before a quote give one backslash (3 / 2) and, three being
                // odd, a literal quote. i then rests on that quote and the loop steps past it.
                arg.append(nSlashes / 2, '\\');
                if (nSlashes % 2 == 1)
                    arg += '"';
                else
                    --i;   // the quote groups: seen by the next turn
            } else {
                // Backslashes with no quote behind them are kept as they are, so C:\Dir needs no
                // doubling. i has run one character too far, hence the step back before the loop's
                // own ++i.
                arg.append(nSlashes, '\\');
                --i;
            }
        } else if (c == '"') {
            bInArg = true;
            // Inside quotes a doubled quote is one literal quote and the group goes on: "a""b"
            // gives a"b.
            if (bQuoted && i + 1 < line.size() && line[i + 1] == '"') {
                arg += '"';
                ++i;
            } else {
                bQuoted = !bQuoted;
            }
        } else if ((c == ' ' || c == '\t') && !bQuoted) {
            if (bInArg)
                args.push_back(std::move(arg));
            // A moved-from string has no defined content, so it is cleared before it collects the
            // next argument.
            arg.clear();
            bInArg = false;
        } else {
            arg += c;
            bInArg = true;
        }
    }
    if (bInArg)
        args.push_back(std::move(arg));
    return args;
}

// Copies each argument up to the next "$(", adds the value and goes on after the ')'. Inserted
// values are not scanned again, so a "$(" inside a path stays text. With the path "/a b.wrk",
// "-f$(FILE)" becomes the single argument "-f/a b.wrk".
std::vector<std::string> ExpandToolArguments(const std::vector<std::string>& args, const std::string& strPath,
                                             const std::string& strTitle)
{
    std::vector<std::string> expanded;
    for (const std::string& arg : args) {
        std::string text;
        size_t nAt = 0;
        bool bEnded = false;
        while (nAt < arg.size()) {
            const size_t nPlaceholder = arg.find("$(", nAt);
            text.append(arg, nAt, nPlaceholder == std::string::npos ? std::string::npos : nPlaceholder - nAt);
            if (nPlaceholder == std::string::npos)
                break;
            const size_t nClose = arg.find(')', nPlaceholder);
            if (nClose == std::string::npos) {
                bEnded = true;
                break;
            }
            // The longer key first: "$(FILEBASE)" also starts with "FILE".
            const std::string_view key(arg.data() + nPlaceholder + 2, nClose - nPlaceholder - 2);
            // A key needs only to begin with the known word, so "$(FILENAME)" is replaced like
            // "$(FILE)".
            if (StartsWithNoCase(key, "FILEBASE"))
                text += strTitle;
            else if (StartsWithNoCase(key, "FILE"))
                text += strPath;
            nAt = nClose + 1;
        }
        // An argument that was only an empty placeholder adds none.
        if (!text.empty() || arg.empty())
            expanded.push_back(std::move(text));
        // Text in front of the unclosed "$(" has been added by now; only the arguments after this
        // one are lost.
        if (bEnded)
            break;
    }
    return expanded;
}

std::string PrepareToolDataFolder(const std::string& strSetting, const std::string& strTempRoot,
                                  const std::string& strFallbackRoot)
{
    // A configured folder that cannot be made gives an empty result; the other two places are not
    // tried in its stead.
    if (!strSetting.empty()) {
        const std::string strFolder = TrimTrailingSlashes(strSetting);
        return MakeFolder(strFolder) ? strFolder : std::string();
    }
    if (!strTempRoot.empty()) {
        // The user id in the name gives users who share strTempRoot a folder each. When the folder
        // is refused, control falls through to strFallbackRoot.
        const std::string strFolder = TrimTrailingSlashes(strTempRoot) + "/tonvale-tools-" + std::to_string(getuid());
        if (MakePrivateFolder(strFolder))
            return strFolder;
    }
    const std::string strFolder = TrimTrailingSlashes(strFallbackRoot) + "/TOOLDATA";
    // An empty root would make the name "/TOOLDATA", at the top of the file system, so the root is
    // tested before a folder is made.
    return !strFallbackRoot.empty() && MakeFolder(strFolder) ? strFolder : std::string();
}

BOOL CExtTool::Start(CProcess& process, const std::vector<std::string>& args) const
{
    const std::string strProgram = MapWindowsPath(static_cast<const char*>(m_info.strExePath));
    std::string strFolder = m_info.strWorkingDir.IsEmpty() ? std::string()
                                                            : MapWindowsPath(static_cast<const char*>(m_info.strWorkingDir));
    if (strFolder.empty()) {
        const size_t nSlash = strProgram.rfind('/');
        // The slash is kept, so "/opt/ed/wave" gets the folder "/opt/ed/", and a program in the
        // root folder gets "/" and not an empty name.
        if (nSlash != std::string::npos)
            strFolder = strProgram.substr(0, nSlash + 1);
    }
    return process.Start(strProgram.c_str(), args, strFolder.empty() ? nullptr : strFolder.c_str());
}

// An unsaved project has no path, so an argument that is only "$(FILE)" disappears, while
// "$(FILEBASE)" still gives the text for untitled projects.
BOOL CGenericTool::Run(CZentrickDoc* pDoc, CSelection*)
{
    const std::string strPath = static_cast<const char*>(pDoc->GetPathName());
    const std::string strTitle =
        strPath.empty() ? LoadResString(nullptr, IDS_UNTITLED) : static_cast<const char*>(pDoc->GetTitle());
    CProcess process;
    return Start(process, ExpandToolArguments(SplitCommandLine(static_cast<const char*>(m_strArgs)), strPath, strTitle));
}

BOOL CWaveTool::IsEnabled(CSelection* pSelection, BOOL bPlaying)
{
    return !bPlaying && pSelection && CAudEventSniffer::HasAudio(pSelection, nullptr);
}

// Walks the selection twice with Visit as the callback. The first walk only looks for loop clips
// and stops at the first; the second writes the files and starts the editors, and is entered only
// when the first ran through. m_bChecking tells Visit which walk it is in, so it must be cleared
// between them.
BOOL CWaveTool::Run(CZentrickDoc* pDoc, CSelection* pSelection)
{
    if (!pSelection)
        return FALSE;
    m_pDoc = pDoc;
    m_bChecking = true;
    BOOL bRan = pSelection->ForEachEvent(this, FALSE, FALSE, 0);
    m_bChecking = false;
    if (bRan)
        bRan = pSelection->ForEachEvent(this, FALSE, FALSE, 0);
    m_pDoc = nullptr;
    return bRan;
}

int CWaveTool::Visit(CSelection* pSelection, CStream* pStream, int nIndex)
{
    if (m_bChecking) {
        // The loop flag belongs to the stream, so its first event answers for all and the others
        // are skipped.
        if (!pStream->IsLoopEnabled())
            return kVisitSkipStream;
        Warn(IDS_TOOL_LOOP_CLIPS);
        return kVisitStop;
    }
    if (pStream->IsLoopEnabled())
        return kVisitSkipStream;
    const CEvent* pEvent = pStream->GetChild(nIndex);
    if (!pEvent || pEvent->GetKind() != CEvent::Audio || !pEvent->GetAudEvent())
        return kVisitNext;
    // A failure ends the walk, but the watchers added for earlier events stay.
    return EditEvent(pSelection, pStream, nIndex) ? kVisitNext : kVisitStop;
}

// Counts up from 1 until a file can be created, so the returned name already exists as an empty
// file. A taken name leads to the next number; any other error ends the search, since a missing
// folder, for one, would fail for all numbers alike.
std::string CWaveTool::FindFreePath(const CString& strEventName) const
{
    const std::string& strFolder = m_menu.GetToolDataFolder();
    std::string strBase = FileNameBase(strEventName);
    if (strBase.empty())
        strBase = "Audio Event";
    for (int n = 1; n <= kMaxCopyNumber; ++n) {
        CString strPath;
        // The short form ignores the event's name: n = 10 gives TOOL000A.wav. The long form's
        // pattern is a resource text, which must take the folder, the number and the base name in
        // this order.
        if (m_bShortFileName)
            strPath.Format("%s/TOOL%04X.wav", strFolder.c_str(), n);
        else
            strPath.Format(LoadResString(nullptr, IDS_TOOL_COPY_NAME), strFolder.c_str(), n, strBase.c_str());
        switch (ReserveFile(static_cast<const char*>(strPath))) {
        case 1:
            return static_cast<const char*>(strPath);
        case 0:
            continue;
        default:
            return {};
        }
    }
    return {};
}

// Responsibility for the file changes hands on the way. Until the watcher exists, each failure has
// to remove the file here; from then on the watcher does it, and the return after a failed start
// destroys the watcher. Once added, the watcher belongs to the menu's list.
BOOL CWaveTool::EditEvent(CSelection* pSelection, CStream* pStream, int nIndex)
{
    LONG nStart = 0;
    LONG nEnd = 0;
    const CEvent* pEvent = pStream->GetEventTickSpan(nIndex, &nStart, &nEnd);
    const CAudEvent* pAudio = pEvent->GetAudEvent();
    const CAudDocument* pAudDoc = pStream->GetSeq() ? pStream->GetSeq()->GetAudDocument() : nullptr;
    const int nRate = pAudDoc ? pAudDoc->GetSampleRate() : CAudDocument::kDefaultSampleRate;
    const std::string strPath = FindFreePath(AudioEventName(pStream, nIndex));
    // FindFreePath has already created the file, so a failed export must delete it or an unusable
    // copy would stay in the folder.
    if (strPath.empty() || !pAudio->ExportRiffWave(strPath.c_str(), pAudio->GetInterleave(), nRate)) {
        if (!strPath.empty())
            std::remove(strPath.c_str());
        Warn(IDS_TOOL_TEMP_FILE_FAILED);
        return FALSE;
    }
    std::unique_ptr<CWaveWatcher> pWatcher(new (std::nothrow) CWaveWatcher(strPath, pStream, nIndex));
    if (!pWatcher) {
        std::remove(strPath.c_str());
        Warn(IDS_SHELL_OUT_OF_MEMORY);
        return FALSE;
    }
    std::vector<std::string> args = {strPath};
    if (m_bRegion) {
        CXTime from;
        CXTime thru;
        pSelection->GetFrom(from);
        pSelection->GetThru(thru);
        const LONG nFrom = from.GetSamples(nullptr, 0);
        CString strRegion;
        // The second number is a length, not an end: a selection from sample 1000 to 5000 gives
        // 4000.
        strRegion.Format("/REGION:%ld,%ld", static_cast<long>(nFrom - nStart),
                         static_cast<long>(thru.GetSamples(nullptr, 0) - nFrom));
        args.emplace_back(static_cast<const char*>(strRegion));
    }
    // The process object lives inside the watcher, so it lasts as long as the file is watched.
    if (!Start(pWatcher->GetEditor(), args)) {
        Warn(IDS_TOOL_START_FAILED);
        return FALSE;   // the watcher takes its file with it
    }
    m_menu.GetWatchers().Add(std::move(pWatcher));
    return TRUE;
}

CToolsMenu::~CToolsMenu() = default;

void CToolsMenu::OnPopupOpening(HMENU hPopup)
{
    // Until the popup is known, it is recognised by its placeholder. Deleting the placeholder
    // removes that mark, so the handle has to be stored for later openings.
    if (!m_hPopup) {
        if (GetMenuState(hPopup, ID_TOOLS_ROOT, MF_BYCOMMAND) == static_cast<UINT>(-1))
            return;
        m_hPopup = hPopup;
        DeleteMenu(hPopup, ID_TOOLS_ROOT, MF_BYCOMMAND);
    }
    if (hPopup == m_hPopup && !m_bBuilt)
        AddTools(hPopup);
}

void CToolsMenu::AddTools(HMENU hPopup)
{
    const CRegKeyBase tools(kToolsMenuKey, nullptr, 0, kHiveLocalMachine);
    if (!tools.GetKey())
        return;   // tried again at the next opening
    // Set before the entries are read, so a key that exists but holds no usable tool is not read
    // again.
    m_bBuilt = true;
    char szName[256];
    for (DWORD nIndex = 0;; ++nIndex) {
        // RegEnumKeyEx replaces the size by the length of the name it found, so the full size is
        // set again on each turn.
        DWORD cchName = sizeof szName;
        if (RegEnumKeyEx(tools.GetKey(), nIndex, szName, &cchName, nullptr, nullptr, nullptr, nullptr) != 0)
            break;
        const CRegKeyBase entry = CRegKeyBase::CRegKeyBaseAt(szName, 0, tools.GetKey());
        const CString strType = ReadString(entry, "Type", 32);
        const CString strMenuText = ReadString(entry, "MenuText", 128);
        CExtToolInfo info;
        info.strExePath = ReadString(entry, "ExePath", 260);
        // An entry without a type, a menu text or a program is passed over. It uses up no command
        // id, since ids are counted from m_tools.
        if (strType.IsEmpty() || strMenuText.IsEmpty() || info.strExePath.IsEmpty())
            continue;
        info.strWorkingDir = ReadString(entry, "CurrentDirectory", 260);
        info.strHelpFile = ReadString(entry, "HelpFilePath", 260);
        info.nHelpTopic = entry.GetInt("HelpFileTopic", -1);
        info.strStatusText = ReadString(entry, "StatusBarText", 256);
        std::unique_ptr<CExtTool> pTool;
        // The type is compared with its case, and an unknown one is skipped. Without values of its
        // own, a wave editor gets long file names and the region argument.
        if (strType == "Generic")
            pTool = std::make_unique<CGenericTool>(std::move(info), ReadString(entry, "Args", 260));
        else if (strType == "WaveEditor")
            pTool = std::make_unique<CWaveTool>(std::move(info), *this, entry.GetInt("ShortFileName", 0) != 0,
                                                entry.GetInt("RegionFlag", 1) != 0);
        else
            continue;
        // Ids follow one another without gaps: the first tool gets 56065 and the 255th gets 56319,
        // the last of the range.
        const UINT nId = kFirstToolCommand + static_cast<UINT>(m_tools.size());
        // Ids past the range belong to other commands.
        if (nId > kLastToolCommand) {
            if (!m_bTooManyReported)
                std::fprintf(stderr, "tonvale: only the first %u tools of the Tools menu are listed\n",
                             kLastToolCommand - kFirstToolCommand + 1);
            m_bTooManyReported = true;
            break;
        }
        AppendMenu(hPopup, MF_STRING, nId, strMenuText);
        m_tools[nId] = std::move(pTool);
    }
}

CExtTool* CToolsMenu::FindTool(UINT nId) const
{
    const auto it = m_tools.find(nId);
    return it != m_tools.end() ? it->second.get() : nullptr;
}

const std::string& CToolsMenu::GetToolDataFolder()
{
    // The optional keeps "not decided yet" apart from an empty string, which records that no
    // folder could be prepared. Such a failure is therefore not tried again.
    if (!m_dataFolder) {
        CString strSetting;
        CRegKey("", FALSE, kHiveCurrentUser).GetString("ToolTempFileDir", "", strSetting);
        const char* pszTemp = std::getenv("TMPDIR");
        m_dataFolder = PrepareToolDataFolder(static_cast<const char*>(strSetting),
                                             pszTemp && *pszTemp ? pszTemp : "/tmp", GetConfigFolder());
    }
    return *m_dataFolder;
}

void RunToolCommand(CZentrickDoc* pDoc, UINT nId)
{
    CToolsMenu* pMenu = GetToolsMenu();
    CExtTool* pTool = pMenu ? pMenu->FindTool(nId) : nullptr;
    // A tool that was found implies that pMenu is not null, so the order of the two tests matters.
    if (pTool && !pMenu->GetToolDataFolder().empty())
        pTool->Run(pDoc, pDoc->GetCommandSelection());
}

void UpdateToolCommand(CZentrickDoc* pDoc, CCmdUI* pCmdUI)
{
    CToolsMenu* pMenu = GetToolsMenu();
    CExtTool* pTool = pMenu ? pMenu->FindTool(pCmdUI->m_nID) : nullptr;
    // Recording disables all tools, while playing is left to each tool's IsEnabled. Asking for the
    // data folder may create it, so this can happen on a mere menu update.
    pCmdUI->Enable(pTool && !IsAppRecording() && !pMenu->GetToolDataFolder().empty()
                   && pTool->IsEnabled(pDoc->GetCommandSelection(), IsAppPlaying()));
}
