/*
 * Implements the media explorer's folder tree, its file list and the pane that holds the tree.
 * Selecting a folder in the tree runs OnSelectionChanged, which stops a preview and has the list
 * read that folder. Selecting files in the list starts a short timer, after which the status line
 * is updated and the explorer view is told the wave paths. A double click opens a folder or
 * imports a wave file, and a drag offers the selected wave files as a file list. Tree and list
 * items carry an index into a vector of paths as item data, so items and vector must be rebuilt
 * together.
 */
#include "views/ui/ExplorerShell.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <strings.h>

#include "audio/WaveFileInfo.h"
#include "commands/AudioFileToTrack.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/base/Global.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/OleData.h"
#include "platform/ui/WinDefs.h"
#include "shell/ProjectFileNames.h"
#include "shell/ui/ZentrickApp.h"
#include "uikit/ui/BaseApp.h"
#include "views/ui/ExplorerView.h"
#include "views/ui/ExplorerViewFrame.h"
#include "views/ui/resources.h"

namespace fs = std::filesystem;

namespace {

// One selection can send several change notices; the delay gathers them into a single update.
constexpr UINT_PTR kSelectionTimer = 1;
constexpr UINT kSelectionDelayMs = 50;
// A tree item whose subfolders are not read yet holds one stub child with this item data.
constexpr DWORD_PTR kStubItem = ~DWORD_PTR{0};
constexpr int kCaptionHeight = 19;
constexpr int kCloseWidth = 16;
constexpr int kCloseHeight = 15;
// The drag's file list: a 20-byte header whose first field is the offset of the names.
constexpr DWORD kDropFilesHeader = 20;

struct CListColumn
{
    const char* pszTitle;
    int nFormat;
    int nWidth;
};
// The order matters: FillList writes the size to column 1 and the type to column 2.
constexpr CListColumn kColumns[] = {{"Имя", LVCFMT_LEFT, 180}, {"Размер", LVCFMT_RIGHT, 80}, {"Тип", LVCFMT_LEFT, 90}};

// The position in this table is the style number that SetListStyle takes and GetListStyle returns.
constexpr DWORD kListViews[] = {LVS_ICON, LVS_REPORT, LVS_SMALLICON, LVS_LIST};

// The last information line made, for whichever explorer asks next: a file selected again
// is not read again.
struct CInfoCache
{
    CString strPath;
    CString strText;
};
CInfoCache& GetInfoCache()
{
    static CInfoCache s_cache;
    return s_cache;
}

bool IsWavePath(const CString& strPath)
{
    // Judges by the name's extension, passed with its dot; the file is not opened.
    return IsWaveFileExtension(fs::path(strPath.str()).extension().string().c_str());
}

bool IsHidden(const fs::path& path)
{
    const std::string strName = path.filename().string();
    // A leading dot marks a hidden name. The root "/" has an empty file name and counts as
    // visible.
    return !strName.empty() && strName[0] == '.';
}

bool HasSubfolders(const fs::path& folder)
{
    std::error_code error;
    // The increment sets the error code anew before the condition tests it, so an entry whose kind
    // cannot be read is passed over, while a failure to open or step through the folder ends the
    // loop. A link to a folder counts as a folder.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        if (!IsHidden(it->path()) && it->is_directory(error))
            return true;
    return false;
}

// The subfolders of a folder, hidden ones left out, by name.
std::vector<fs::path> ListSubfolders(const fs::path& folder)
{
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        if (!IsHidden(it->path()) && it->is_directory(error))
            folders.push_back(it->path());
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        // Letter case is ignored, so names that differ just in case may come in either order.
        return strcasecmp(a.filename().c_str(), b.filename().c_str()) < 0;
    });
    return folders;
}

// /proc/self/mounts writes blanks and the like in mount points as octal escapes.
std::string DecodeMountPoint(const std::string& strField)
{
    std::string strPath;
    for (size_t i = 0; i < strField.size(); ++i) {
        // "\040" is octal for 32, a blank, so "/media/My\040Disk" becomes "/media/My Disk". A
        // backslash with fewer than three characters after it is copied as it stands.
        if (strField[i] == '\\' && i + 3 < strField.size()) {
            strPath += static_cast<char>(std::strtol(strField.substr(i + 1, 3).c_str(), nullptr, 8));
            // Skips the three digits; the loop's own step then passes the backslash.
            i += 3;
        } else {
            strPath += strField[i];
        }
    }
    return strPath;
}

// The tree's roots: the user's home folder, the file system's root and the volumes mounted
// from devices below the usual mount folders.
std::vector<fs::path> ListRoots()
{
    std::vector<fs::path> roots;
    if (const char* pszHome = std::getenv("HOME"); pszHome && *pszHome)
        roots.emplace_back(pszHome);
    roots.emplace_back("/");
    std::ifstream mounts("/proc/self/mounts");
    std::string strLine;
    // If the mount list cannot be opened, the loop does not run and the home folder and "/"
    // remain.
    while (std::getline(mounts, strLine)) {
        std::istringstream fields(strLine);
        std::string strDevice;
        std::string strPoint;
        fields >> strDevice >> strPoint;
        const std::string strPath = DecodeMountPoint(strPoint);
        const bool bVolume = strDevice.starts_with("/dev/")
                             && (strPath.starts_with("/media/") || strPath.starts_with("/mnt/")
                                 || strPath.starts_with("/run/media/"));
        // The same mount point can be listed more than once, but it gets one root.
        if (bVolume && std::find(roots.begin(), roots.end(), fs::path(strPath)) == roots.end())
            roots.emplace_back(strPath);
    }
    return roots;
}

} // namespace

// --- the file list -----------------------------------------------------------------------------

void COurShellList::SetListStyle(int nStyle)
{
    if (nStyle < 0 || nStyle >= static_cast<int>(std::size(kListViews)))
        return;
    // The columns are added the first time the details view is asked for; the count guards against
    // adding them again.
    if (GetHeaderColumnCount() == 0 && nStyle == kListDetails)
        for (size_t i = 0; i < std::size(kColumns); ++i)
            InsertColumn(static_cast<int>(i), kColumns[i].pszTitle, kColumns[i].nFormat, kColumns[i].nWidth);
    // The old view bits must be removed first: LVS_ICON is 0, so adding it alone would change
    // nothing.
    ModifyStyle(LVS_TYPEMASK, kListViews[nStyle]);
}

int COurShellList::GetHeaderColumnCount() const
{
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    int nCount = 0;
    // Asks for column 0, 1, 2 and so on; the first index that fails is the count.
    while (GetColumn(nCount, &column))
        ++nCount;
    return nCount;
}

int COurShellList::GetListStyle() const
{
    const DWORD dwView = GetStyle() & LVS_TYPEMASK;
    const auto* pAt = std::find(std::begin(kListViews), std::end(kListViews), dwView);
    return pAt == std::end(kListViews) ? kListDetails : static_cast<int>(pAt - std::begin(kListViews));
}

void COurShellList::FillList(const char* pszFolder)
{
    if (m_pStatusBar && m_pStatusBar->m_hWnd)
        m_pStatusBar->SetPaneText(0, "");
    // The old selection, rows and entries go before the new folder is read. An unreadable folder
    // therefore leaves an empty list, not the previous contents.
    m_selectedPaths.clear();
    m_strFolder = pszFolder ? pszFolder : "";
    DeleteAllItems();
    m_items.clear();
    std::vector<CItem> folders;
    std::vector<CItem> files;
    std::error_code error;
    for (fs::directory_iterator it(m_strFolder.str(), fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (IsHidden(it->path()))
            continue;
        std::error_code kindError;
        const bool bFolder = it->is_directory(kindError);
        // Devices, sockets, broken links and the like are neither folders nor regular files and
        // are left out.
        if (!bFolder && !it->is_regular_file(kindError))
            continue;
        const CString strPath(it->path().string());
        if (!bFolder && m_bWaveOnly && !IsWavePath(strPath))
            continue;
        (bFolder ? folders : files).push_back({strPath, bFolder});
    }
    const auto byName = [](const CItem& a, const CItem& b) {
        return strcasecmp(fs::path(a.strPath.str()).filename().c_str(), fs::path(b.strPath.str()).filename().c_str())
               < 0;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // Folders come before files, each group sorted by name on its own.
    m_items = std::move(folders);
    m_items.insert(m_items.end(), files.begin(), files.end());
    for (size_t i = 0; i < m_items.size(); ++i) {
        const fs::path path(m_items[i].strPath.str());
        const int nItem = InsertItem(static_cast<int>(i), path.filename().c_str(), m_items[i].bFolder ? 0 : 1);
        // An entry whose row could not be made stays in m_items, so the indexes of the others
        // remain right.
        if (nItem < 0)
            continue;
        // The index into m_items, not the row number, ties a row to its path; GetItemPath relies
        // on it.
        SetItemData(nItem, static_cast<DWORD_PTR>(i));
        if (!m_items[i].bFolder) {
            std::error_code sizeError;
            const auto nBytes = fs::file_size(path, sizeError);
            CString strSize;
            // Rounded up to whole kilobytes: 1 byte gives 1, 2048 bytes give 2 and 2049 give 3. A
            // size that cannot be read is shown as 0.
            strSize.Format("%llu KB", sizeError ? 0ULL : static_cast<unsigned long long>((nBytes + 1023) / 1024));
            SetItemText(nItem, 1, strSize);
        }
        SetItemText(nItem, 2, m_items[i].bFolder ? "Папка" : "Wave");
    }
    GetSelectedWavePaths(m_selectedPaths);
}

void COurShellList::RefreshList()
{
    if (!m_strFolder.IsEmpty())
        FillList(m_strFolder);
}

int COurShellList::GetItemPath(int nIndex, CString& strPath, bool* pbFolder) const
{
    // Returns 0 and leaves strPath alone for a bad index, so callers can pass GetNextItem's -1
    // straight in. While m_bSorting is set, no row is resolved.
    if (m_bSorting || nIndex < 0 || nIndex >= GetItemCount())
        return 0;
    const DWORD_PTR nData = GetItemData(nIndex);
    // Item data outside the vector has no path, for instance when a row is asked about while the
    // list is being refilled.
    if (nData >= m_items.size())
        return 0;
    strPath = m_items[nData].strPath;
    if (pbFolder)
        *pbFolder = m_items[nData].bFolder;
    return 1;
}

int COurShellList::GetSelectedWavePaths(std::vector<CString>& paths) const
{
    paths.clear();
    int nChars = 0;
    for (int nItem = GetNextItem(-1, LVNI_SELECTED); nItem >= 0; nItem = GetNextItem(nItem, LVNI_SELECTED)) {
        CString strPath;
        bool bFolder = false;
        if (GetItemPath(nItem, strPath, &bFolder) && !bFolder && IsWavePath(strPath)) {
            paths.push_back(strPath);
            // Counts each path with its terminating zero, which is the size StartDrag needs for
            // the names. Folders and other files in the selection add nothing.
            nChars += strPath.GetLength() + 1;
        }
    }
    return nChars;
}

int COurShellList::FindItem(const char* pszName) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemText(i, 0) == CString(pszName))
            return i;
    return -1;
}

BOOL COurShellList::OnListNotify(const NMHDR* pHeader, LRESULT* pResult)
{
    *pResult = 0;
    switch (pHeader->code) {
    case LVN_ITEMCHANGED: {
        const auto* pChange = reinterpret_cast<const NMLISTVIEW*>(pHeader);
        // Just the first state change starts the timer. Later ones do not restart it, so the
        // update comes about 50 ms after the first, even if the selection goes on changing.
        if (!m_bSorting && (pChange->uChanged & LVIF_STATE) && !m_bTimerPending) {
            m_bTimerPending = true;
            SetTimer(kSelectionTimer, kSelectionDelayMs, nullptr);
        }
        return TRUE;
    }
    case NM_DBLCLK:
        OnDoubleClick();
        return TRUE;
    case NM_RCLICK:
    case NM_RDBLCLK:
        return TRUE;
    default: return FALSE;
    }
}

void COurShellList::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kSelectionTimer) {
        CListCtrl::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed, and this one is meant to fire once.
    KillTimer(kSelectionTimer);
    OnSelectionTimer();
}

void COurShellList::OnSelectionTimer()
{
    UpdateStatusText();
    GetSelectedWavePaths(m_selectedPaths);
    // The explorer may run commands that refill this list: it works on its own copy.
    const std::vector<CString> paths = m_selectedPaths;
    if (m_pView)
        m_pView->FollowSelection(paths);
    // Cleared last, so selection changes that FollowSelection itself causes start no further
    // timer.
    m_bTimerPending = false;
}

void COurShellList::UpdateStatusText()
{
    if (!m_pStatusBar || !m_pStatusBar->m_hWnd)
        return;
    CString strPath;
    // With none or several items selected there is no single file to describe, so the line is
    // cleared.
    if (GetSelectedCount() != 1 || !GetItemPath(GetNextItem(-1, LVNI_SELECTED), strPath)) {
        m_pStatusBar->SetPaneText(0, "");
        return;
    }
    // File names are told apart by letter case here: only the same path is the same file.
    CInfoCache& cache = GetInfoCache();
    if (cache.strPath != strPath) {
        const CString strDescription(LoadResString(nullptr, IDS_EXPLORER_WAVE_INFO));
        const CString strMono(LoadResString(nullptr, IDS_VIDEO_MONO));
        const CString strStereo(LoadResString(nullptr, IDS_VIDEO_STEREO));
        const CString strTempo(LoadResString(nullptr, IDS_EXPLORER_TEMPO));
        cache.strText = DescribeWaveFile(strPath, {strDescription, strMono, strStereo, strTempo});
        // The path is stored after the text, so the cache names the new file once its description
        // is in place.
        cache.strPath = strPath;
    }
    m_pStatusBar->SetPaneText(0, cache.strText);
}

void COurShellList::OnDoubleClick()
{
    // The press that began the double click may have taken the capture for a drag.
    if (GetCapture() == this)
        ReleaseCapture();
    CString strPath;
    bool bFolder = false;
    if (GetSelectedCount() != 1 || !GetItemPath(GetNextItem(-1, LVNI_SELECTED), strPath, &bFolder))
        return;
    if (bFolder) {
        const std::string strName = fs::path(strPath.str()).filename().string();
        // Selecting the folder in the tree fills this list through the tree's selection handling.
        // The list reads the folder itself if there is no tree or the tree does not have the
        // folder.
        if (!m_pTree || !m_pTree->SelectChildFolder(strName.c_str()))
            FillList(strPath);
        return;
    }
    if (!IsWavePath(strPath) || !m_pView)
        return;
    if (IsTransportPlaying())
        m_pView->StopIfPreviewing();
    auto* pDoc = dynamic_cast<CBaseDocument*>(m_pView->GetDocument());
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return;
    // The file goes in at the now time. A negative current item, meaning none, is taken as track
    // 0.
    ImportAudioFileToTrack(pDoc, std::max(0, pDoc->GetCurrentItem()), pSeq->GetNowTime(), strPath);
}

void COurShellList::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The list control handles the press before the drag is armed, since StartDrag works from the
    // list's selection.
    CListCtrl::OnLButtonDown(nFlags, point);
    if (m_bSorting || !m_pView)
        return;
    m_pView->UpdateWindow();
    if (HitTest(point) >= 0) {
        SetCapture();
        m_ptDragStart = point;
        m_bDragArmed = true;
    }
}

void COurShellList::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragArmed || GetCapture() != this) {
        CListCtrl::OnMouseMove(nFlags, point);
        return;
    }
    const int cxMove = 2 * std::max(1, g_nFontAveCharWidth);
    const int cyMove = 2 * std::max(1, g_nFontLineHeight);
    if (std::abs(point.x - m_ptDragStart.x) < cxMove && std::abs(point.y - m_ptDragStart.y) < cyMove)
        return;
    m_bDragArmed = false;
    // The capture is given up before the drag, because DoDragDrop follows the mouse itself until
    // the drop.
    ReleaseCapture();
    StartDrag();
}

void COurShellList::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bDragArmed = false;
    if (GetCapture() == this)
        ReleaseCapture();
    CListCtrl::OnLButtonUp(nFlags, point);
}

void COurShellList::OnCaptureChanged(CWnd* pWnd)
{
    // Once another window has taken the mouse, the remembered start point no longer belongs to a
    // press here.
    m_bDragArmed = false;
    CListCtrl::OnCaptureChanged(pWnd);
}

void COurShellList::StartDrag()
{
    std::vector<CString> paths;
    const int nChars = GetSelectedWavePaths(paths);
    if (paths.empty())
        return;
    // The header, each path with its terminator, and the list's final zero.
    const SIZE_T nBytes = kDropFilesHeader + static_cast<SIZE_T>(nChars) + 1;
    // Zeroed memory supplies each path's terminator, the final zero and the remaining header
    // fields; the zero wide-character flag marks the names as single-byte text. For "/a.wav" and
    // "/bc.wav" the block has 20 + 7 + 8 + 1 = 36 bytes.
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, nBytes);
    if (!hBlock)
        return;
    auto* pBytes = static_cast<BYTE*>(GlobalLock(hBlock));
    if (!pBytes) {
        GlobalFree(hBlock);
        return;
    }
    std::memcpy(pBytes, &kDropFilesHeader, sizeof kDropFilesHeader);
    size_t nAt = kDropFilesHeader;
    for (const CString& strPath : paths) {
        std::memcpy(pBytes + nAt, strPath.c_str(), static_cast<size_t>(strPath.GetLength()));
        // Steps over the terminator that is already in the zeroed block.
        nAt += static_cast<size_t>(strPath.GetLength()) + 1;
    }
    GlobalUnlock(hBlock);
    COleDataSource source;
    // The block is handed to the data source here and is not freed by this function, unlike on the
    // failed lock above.
    source.CacheGlobalData(CF_HDROP, hBlock);
    source.DoDragDrop(DROPEFFECT_COPY);
}

// --- the folder tree ---------------------------------------------------------------------------

CString COurShellTree::PathOf(HTREEITEM hItem) const
{
    // A null handle is treated like a stub: its data lies beyond the vector, so the result is an
    // empty path.
    const DWORD_PTR nData = hItem ? GetItemData(hItem) : kStubItem;
    return nData < m_paths.size() ? m_paths[nData] : CString();
}

HTREEITEM COurShellTree::AddFolder(const CString& strPath, const CString& strName, HTREEITEM hParent)
{
    HTREEITEM hItem = InsertItem(strName, 0, 1, hParent);
    if (!hItem)
        return nullptr;
    // Paths are added at the end and stay until Populate clears them, so indexes held by other
    // items do not shift.
    m_paths.push_back(strPath);
    SetItemData(hItem, static_cast<DWORD_PTR>(m_paths.size() - 1));
    // The stub gives the item its expand button without reading the whole tree below it.
    if (HasSubfolders(strPath.str()))
        SetItemData(InsertItem("", hItem), kStubItem);
    return hItem;
}

void COurShellTree::FillFolder(HTREEITEM hParent)
{
    HTREEITEM hChild = GetChildItem(hParent);
    // Just a first child that is a stub means unread, so a second call does nothing. Folders are
    // read one level at a time, which also keeps links that form a circle from being followed
    // endlessly.
    if (!hChild || GetItemData(hChild) != kStubItem)
        return;
    DeleteItem(hChild);
    for (const fs::path& folder : ListSubfolders(PathOf(hParent).str()))
        AddFolder(CString(folder.string()), CString(folder.filename().string()), hParent);
}

void COurShellTree::Populate(BOOL bHold)
{
    m_bHold = bHold;
    DeleteAllItems();
    m_paths.clear();
    // The handle belonged to an item that has just been deleted.
    m_hSelected = nullptr;
    for (const fs::path& root : ListRoots()) {
        // "/" has no file name part, so it is shown by its path; "/media/disk" is shown as "disk".
        const std::string strName = root == "/" ? std::string("/") : root.filename().string();
        AddFolder(CString(root.string()), CString(strName), TVI_ROOT);
    }
}

HTREEITEM COurShellTree::FindChild(HTREEITEM hParent, const char* pszName)
{
    // The children must be read before they can be searched; on an unopened folder the loop would
    // find just the stub.
    FillFolder(hParent);
    Expand(hParent, TVE_EXPAND);
    for (HTREEITEM hChild = GetChildItem(hParent); hChild; hChild = GetNextSiblingItem(hChild))
        if (GetItemText(hChild) == CString(pszName))
            return hChild;
    return nullptr;
}

BOOL COurShellTree::SelectChildFolder(const char* pszName)
{
    m_bHold = FALSE;
    HTREEITEM hCurrent = GetSelectedItem();
    HTREEITEM hChild = hCurrent ? FindChild(hCurrent, pszName) : nullptr;
    if (!hChild)
        return FALSE;
    // The change of selection comes back as TVN_SELCHANGED, and that fills the list.
    SelectItem(hChild);
    return TRUE;
}

BOOL COurShellTree::SelectPath(const char* pszPath)
{
    m_bHold = FALSE;
    std::error_code error;
    // Removes "." and ".." parts, which would match no item in the tree.
    const fs::path path = fs::path(pszPath ? pszPath : "").lexically_normal();
    if (!pszPath || !fs::is_directory(path, error)) {
        MessageBox(m_hWnd, pszPath ? pszPath : "", "Folder not found", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // The root the path lies under: the longest of the roots that start it.
    HTREEITEM hRoot = nullptr;
    size_t nRootLength = 0;
    for (HTREEITEM hItem = GetRootItem(); hItem; hItem = GetNextSiblingItem(hItem)) {
        const fs::path root(PathOf(hItem).str());
        // Compares whole path parts, so "/mnt/a" is not taken as the start of "/mnt/ab". For
        // "/home/u/wav" both "/" and "/home/u" match, and the longer one wins.
        const auto [itRoot, itPath] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
        if (itRoot == root.end() && root.string().size() >= nRootLength) {
            hRoot = hItem;
            nRootLength = root.string().size();
        }
    }
    if (!hRoot)
        return FALSE;
    const fs::path relative = path.lexically_relative(PathOf(hRoot).str());
    HTREEITEM hCurrent = hRoot;
    SetRedraw(FALSE);
    for (const fs::path& part : relative) {
        // A path equal to its root gives ".", and a trailing slash gives an empty part; neither
        // names a child.
        if (part.empty() || part == ".")
            continue;
        HTREEITEM hChild = FindChild(hCurrent, part.c_str());
        // A part missing from the tree, such as a hidden folder, ends the descent. The deepest
        // folder found is then selected and the result is still TRUE.
        if (!hChild)
            break;
        hCurrent = hChild;
    }
    SetRedraw(TRUE);
    SelectItem(hCurrent);
    EnsureVisible(hCurrent);
    // Selecting the folder that is already selected still shows it in the list.
    if (m_hSelected != hCurrent)
        OnSelectionChanged();
    return TRUE;
}

BOOL COurShellTree::GetSelectedFolderPath(CString& strPath) const
{
    HTREEITEM hItem = GetSelectedItem();
    if (!hItem)
        return FALSE;
    strPath = PathOf(hItem);
    return !strPath.IsEmpty();
}

void COurShellTree::OnSelectionChanged()
{
    HTREEITEM hItem = GetSelectedItem();
    // While m_bHold is set, selections have no effect; SelectPath and SelectChildFolder lift it.
    if (m_bHold || !hItem || GetItemData(hItem) == kStubItem)
        return;
    // SendMessage returns after the command has been handled, so the stop comes before the list
    // changes.
    if (m_pFrame)
        m_pFrame->GetOwner().SendMessage(WM_COMMAND, ID_EXPLORER_STOP, 0);
    // Set before the list is filled, so that a further notice for the same item is ignored in
    // OnTreeNotify.
    m_hSelected = hItem;
    if (m_pList)
        m_pList->FillList(PathOf(hItem));
    if (m_pFrame)
        m_pFrame->UpdateTitle();
}

BOOL COurShellTree::OnTreeNotify(const NMHDR* pHeader, LRESULT* pResult)
{
    *pResult = 0;
    const auto* pTree = reinterpret_cast<const NMTREEVIEW*>(pHeader);
    switch (pHeader->code) {
    case TVN_ITEMEXPANDING:
        // The subfolders are read just before the item opens. The zero result set above lets the
        // expansion go ahead.
        if (pTree->action == TVE_EXPAND)
            FillFolder(pTree->itemNew.hItem);
        return TRUE;
    case TVN_SELCHANGED:
        if (pTree->itemNew.hItem != m_hSelected)
            OnSelectionChanged();
        return TRUE;
    default: return FALSE;
    }
}

void COurShellTree::OnRButtonDown(UINT, CPoint point)
{
    // A right click selects the folder under the pointer; a click on empty space keeps the
    // selection.
    if (HTREEITEM hItem = HitTest(point))
        SelectItem(hItem);
}

// --- the folder tree pane ----------------------------------------------------------------------

int CFolderTreeView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A placeholder size; OnSize lays out the three controls.
    const CRect rcNone(0, 0, 10, 10);
    if (!m_caption.Create(LoadResString(nullptr, IDS_EXPLORER_FOLDERS), WS_CHILD | WS_VISIBLE | SS_LEFT, rcNone, this,
                          0xFFFF)
        || !m_close.Create("x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rcNone, this, IDC_FOLDER_CLOSE)
        || !m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                          rcNone, this, IDC_FOLDER_TREE))
        return -1;
    m_caption.SetFont(&g_fontDialog);
    m_close.SetFont(&g_fontDialog);
    m_tree.Populate(FALSE);
    return 0;
}

void CFolderTreeView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A size message can arrive before the controls exist. The tree is created last, so its handle
    // shows that all three are there.
    if (!m_tree.m_hWnd)
        return;
    m_caption.MoveWindow(0, 0, cx, kCaptionHeight);
    // Leaves two pixels to the right of the 16-pixel button: in a pane 200 wide it covers 182 to
    // 198.
    m_close.MoveWindow(cx - 18, 2, kCloseWidth, kCloseHeight);
    m_tree.MoveWindow(0, kCaptionHeight, cx, std::max(0, cy - kCaptionHeight));
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->PostMessage(WM_COMMAND, ID_EXPLORER_FIT_STATUS, 0);
}

void CFolderTreeView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CString strFolder;
    if (CZentrickApp* pApp = GetZentrickApp())
        strFolder = pApp->m_pathWav.GetFolder();
    std::error_code error;
    // A remembered folder that is gone is replaced by the home folder, or by "/", before
    // SelectPath could report it in a message box.
    if (strFolder.IsEmpty() || !fs::is_directory(strFolder.str(), error)) {
        const char* pszHome = std::getenv("HOME");
        strFolder = pszHome && *pszHome ? pszHome : "/";
    }
    m_tree.SelectPath(strFolder);
}

BOOL CFolderTreeView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    // Notices from other controls, and those the tree does not handle, go on to the base class.
    if (pHeader && pHeader->idFrom == IDC_FOLDER_TREE && m_tree.OnTreeNotify(pHeader, pResult))
        return TRUE;
    return CView::OnNotify(wParam, lParam, pResult);
}

BOOL CFolderTreeView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_FOLDER_CLOSE && HIWORD(wParam) == BN_CLICKED) {
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->SendMessage(WM_COMMAND, ID_EXPLORER_FOLDERS, 0);
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}
