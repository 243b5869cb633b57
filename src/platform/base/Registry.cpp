/*
 * Keeps the whole registry as one tree in memory and answers the Win32-style calls at the end by
 * passing them to a single CRegistry. Operations on keys and values load the tree on first use,
 * turn the handle into a node under m_mutex, check its rights, then read or change the node. A
 * change only raises a counter; closing a handle, flushing, ending the last batch or leaving the
 * process compares that counter with the saved one and writes the whole file when they differ.
 * Nodes are shared between tree and handles, so a handle outlives its deleted key and can report
 * that.
 */
#include "platform/base/Registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/TextCase.h"
#include "platform/base/Paths.h"
#include "platform/base/RegistryText.h"

namespace {

constexpr const char* kFileName = "registry.reg";
// What the three predefined roots grant; ResolveLocked uses it because a root has no handle entry
// carrying rights of its own.
constexpr REGSAM kAllRights = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS;

// Error codes are DWORD while the functions return LONG. Success is 0, which is why callers can
// write "if (const LONG nResult = ...)" and pass on failures only.
LONG Result(DWORD error)
{
    return static_cast<LONG>(error);
}

// Gives the index into CRegTree::roots, or -1 for any other handle, which must then be looked up
// in m_handles.
int GetPredefinedRoot(HKEY hKey)
{
    if (hKey == HKEY_CLASSES_ROOT)
        return kClassesRoot;
    if (hKey == HKEY_CURRENT_USER)
        return kCurrentUser;
    if (hKey == HKEY_LOCAL_MACHINE)
        return kLocalMachine;
    return -1;
}

// Splits "a\b\c" into its names. Null or "" gives none; one trailing '\' is accepted, a
// leading or doubled one is not.
bool SplitKeyPath(const char* pszPath, std::vector<std::string_view>& names)
{
    // The names are views into pszPath, so the caller's text must outlive the vector. "a\b\" gives
    // "a" and "b"; "\" alone gives no names and so means the key itself; "a\\b" fails on the empty
    // name in the middle.
    names.clear();
    std::string_view path = pszPath ? pszPath : "";
    if (path.ends_with('\\'))
        path.remove_suffix(1);
    if (path.empty())
        return true;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('\\', start);
        const std::string_view name = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (name.empty())
            return false;
        names.push_back(name);
        if (end == std::string_view::npos)
            return true;
        // After a last separator, start equals the length and the next name is empty. That is how
        // a path ending in two separators is refused although one was already removed.
        start = end + 1;
    }
}

// Names are written one to a line in the registry file, which keeps only lines of plain text:
// a name with control characters or broken UTF-8 would be lost on the next load, so it is
// refused when set.
bool IsStorableName(std::string_view name)
{
    return IsPlainText(name);
}

// Replaces type and data together. An existing value keeps its place and the spelling of its name;
// a new one goes to the end, which keeps values in the order they were first set. pData must not
// point into the value being replaced, and with nSize 0 it may be null.
void SetNodeValue(CRegNode& node, std::string_view strName, DWORD dwType, const BYTE* pData, size_t nSize)
{
    CRegValue* pValue = node.FindValue(strName);
    if (!pValue) {
        node.values.push_back(CRegValue{std::string(strName), 0, {}});
        // Taken again after push_back, since the vector may have moved; the pointer holds only
        // until the next insertion.
        pValue = &node.values.back();
    }
    pValue->dwType = dwType;
    pValue->data.assign(pData, pData + nSize);
}

void SetString(CRegNode& node, std::string_view strName, const std::string& text)
{
    // The terminator is stored as part of the data, so "Russian" takes 8 bytes and a reader gets a
    // terminated text back.
    SetNodeValue(node, strName, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), text.size() + 1);
}

// The values an installer writes on a new machine: what the program needs to start.
void Seed(CRegTree& tree)
{
    CRegNode* pMaker = tree.roots[kLocalMachine]->AddSubKey("Software")->AddSubKey("Zentrick Reruv Software");
    SetString(*pMaker->AddSubKey("Shared Utilities"), "InstallDirectory", GetDataFolder());
    const std::string strProjects = GetUserDataFolder() + "/Projects";
    std::error_code ignored;
    // A failure is ignored here: the value is still set, so the key holds the path whether or not
    // the folder could be made.
    std::filesystem::create_directories(strProjects, ignored);
    SetString(*pMaker, "ProjectDir", strProjects);
    CRegNode* pApp = pMaker->AddSubKey("Zentrick Tonvale")->AddSubKey("2002.0");
    SetString(*pApp, "Language", "Russian");
    const DWORD dwCodePage = 1251;
    // A REG_DWORD is stored low byte first: 1251 is 0x04E3, giving E3 04 00 00. The two upper
    // bytes are plain zeros because the number fits in 16 bits.
    const BYTE codePage[4] = {static_cast<BYTE>(dwCodePage), static_cast<BYTE>(dwCodePage >> 8), 0, 0};
    SetNodeValue(*pApp, "CodePage", REG_DWORD, codePage, sizeof codePage);
}

// Goes through the whole subtree because a handle may be open on any descendant. Such a handle
// keeps its node alive while pParent may point to a freed parent, so the mark must stop every
// later use through ResolveLocked.
void MarkDeleted(CRegNode& node)
{
    node.bDeleted = true;
    for (auto& [folded, pChild] : node.subKeys)
        MarkDeleted(*pChild);
}

// Removes a key (not a root) from its parent; handles still open on it see it deleted.
void Detach(CRegNode& node)
{
    // Erasing the map entry may drop the last other owner of the node; without this reference the
    // write to pParent after it would touch freed memory.
    const std::shared_ptr<CRegNode> pKeepAlive = node.shared_from_this();
    MarkDeleted(node);
    // subKeys is keyed by the upper-cased name, not by strName, so the same folding is needed to
    // find the entry.
    node.pParent->subKeys.erase(UpperCaseUtf8(node.strName));
    node.pParent = nullptr;
}

// Builds a separate tree with its own nodes. Each copied child points to its copied parent; the
// topmost copy gets no parent and serves only as a source for Merge.
std::shared_ptr<CRegNode> DeepCopy(const CRegNode& source)
{
    auto pCopy = std::make_shared<CRegNode>();
    pCopy->strName = source.strName;
    pCopy->values = source.values;
    for (const auto& [folded, pChild] : source.subKeys) {
        std::shared_ptr<CRegNode> pChildCopy = DeepCopy(*pChild);
        pChildCopy->pParent = pCopy.get();
        pCopy->subKeys.emplace(folded, std::move(pChildCopy));
    }
    return pCopy;
}

// Values go through SetNodeValue, so those of the same name are overwritten, and AddSubKey
// supplies the matching child to descend into. Whatever exists only in dest stays. The source must
// not overlap dest, as both are walked while dest grows.
void Merge(const CRegNode& source, CRegNode& dest)
{
    for (const CRegValue& value : source.values)
        SetNodeValue(dest, value.strName, value.dwType, value.data.data(), value.data.size());
    for (const auto& [folded, pChild] : source.subKeys)
        Merge(*pChild, *dest.AddSubKey(pChild->strName));
}

// Copies name and its terminator into a buffer of *pcch bytes; on success *pcch is the
// length without the terminator, else ERROR_MORE_DATA with the needed size.
LONG CopyName(const std::string& name, char* pBuffer, DWORD* pcch)
{
    // The terminator must fit too: "Language" has 8 bytes, so *pcch must be at least 9 on entry;
    // on success it becomes 8, and with less room it becomes 9 and the buffer is left alone.
    if (*pcch < name.size() + 1) {
        *pcch = static_cast<DWORD>(name.size() + 1);
        return Result(ERROR_MORE_DATA);
    }
    std::memcpy(pBuffer, name.c_str(), name.size() + 1);
    *pcch = static_cast<DWORD>(name.size());
    return Result(ERROR_SUCCESS);
}

// Classes are not kept, so the answer is an empty text of length 0. The terminator is written only
// when the caller's count leaves room for it; without a count the buffer is not touched.
void ClearClass(LPSTR lpClass, DWORD* lpcchClass)
{
    if (lpcchClass) {
        if (lpClass && *lpcchClass > 0)
            lpClass[0] = '\0';
        *lpcchClass = 0;
    }
}

// The one owner of tree, handles and file state. Methods ending in Locked expect m_mutex held; the
// others take it themselves, and it is not recursive, so none of them may be called while it is
// held.
class CRegistry
{
public:
    static CRegistry& Get();

    LONG OpenKey(HKEY hKey, LPCSTR lpSubKey, REGSAM sam, bool bCreate, PHKEY phkResult, DWORD* pdwDisposition);
    LONG CloseKey(HKEY hKey);
    LONG FlushKey(HKEY hKey);
    LONG QueryValue(HKEY hKey, LPCSTR lpValueName, DWORD* lpType, BYTE* lpData, DWORD* lpcbData);
    LONG SetValue(HKEY hKey, LPCSTR lpValueName, DWORD dwType, const BYTE* lpData, DWORD cbData);
    LONG DeleteValue(HKEY hKey, LPCSTR lpValueName);
    LONG DeleteKey(HKEY hKey, LPCSTR lpSubKey);
    LONG DeleteTree(HKEY hKey, LPCSTR lpSubKey);
    LONG CopyTree(HKEY hKeySrc, LPCSTR lpSubKey, HKEY hKeyDest);
    LONG EnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD* lpcchName, LPSTR lpClass, DWORD* lpcchClass);
    LONG EnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, DWORD* lpcchValueName, DWORD* lpType,
                   BYTE* lpData, DWORD* lpcbData);
    LONG QueryInfo(HKEY hKey, LPSTR lpClass, DWORD* lpcchClass, DWORD* lpcSubKeys, DWORD* lpcbMaxSubKeyLen,
                   DWORD* lpcbMaxClassLen, DWORD* lpcValues, DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen,
                   DWORD* lpcbSecurityDescriptor);
    std::string GetFilePath();
    void Discard();
    // Needs no lock, as the counter is atomic, and does not load the registry.
    void BeginSaveBatch() { ++m_nSaveBatches; }
    void EndSaveBatch();

private:
    struct CHandle
    {
        // Shared ownership: a deleted key's node lives until its last handle closes, so the handle
        // can answer ERROR_KEY_DELETED instead of pointing at freed memory.
        std::shared_ptr<CRegNode> pNode;
        // The rights asked for at opening, without the two WOW64 flags.
        REGSAM sam = 0;
    };

    void EnsureLoaded();
    LONG Save();
    void SaveAtExit();
    // Caller holds m_mutex. The node of hKey when the handle allows rights.
    LONG ResolveLocked(HKEY hKey, REGSAM rights, CRegNode*& pNode, REGSAM* pGranted = nullptr);
    // Caller holds m_mutex. The key names below pNode, or ERROR_FILE_NOT_FOUND.
    static LONG WalkLocked(CRegNode*& pNode, const std::vector<std::string_view>& names);

    // Lock order: m_loadMutex, then m_saveMutex, then m_mutex.
    std::mutex m_loadMutex;                 // serialises loading
    // Set last, after the members are filled, so that a thread seeing true also sees the loaded
    // tree.
    std::atomic<bool> m_bLoaded{false};
    std::mutex m_saveMutex;                 // serialises saves, which share one temporary file
    std::mutex m_mutex;                     // guards the members below; never held while writing
    CRegTree m_tree;
    std::unordered_map<uintptr_t, CHandle> m_handles;
    uintptr_t m_nNextHandle = 0x1000;       // handle values are never reused
    // Every successful change must raise this, or no save will notice it. It counts operations,
    // not differences: setting a value to what it already holds counts too.
    uint64_t m_nGeneration = 0;             // counts changes
    // Unsaved changes exist exactly when this differs from m_nGeneration.
    uint64_t m_nSavedGeneration = 0;        // the change count the file holds
    std::string m_strPath;
    bool m_bReadOnly = false;               // the file exists but could not be read: never replace it
    bool m_bKeepDamaged = false;            // damaged lines were skipped: keep the file before saving
    std::string m_damagedBytes;             // the damaged file as read, while m_bKeepDamaged
    bool m_bSaveFailed = false;             // the last save failed and was reported
    std::atomic<int> m_nSaveBatches{0};     // closing a handle saves only while none lives
};

CRegistry& CRegistry::Get()
{
    // Never destroyed, so that the save at exit finds it whatever the order of destruction.
    static CRegistry* pRegistry = [] {
        auto* pNew = new CRegistry;
        // Registered once, together with the creation, so a process that never touches the
        // registry has no save at exit.
        std::atexit([] { Get().SaveAtExit(); });
        return pNew;
    }();
    return *pRegistry;
}

void CRegistry::EnsureLoaded()
{
    // The usual path once loaded: the acquire pairs with the release store at the end of loading,
    // so no lock is needed here.
    if (m_bLoaded.load(std::memory_order_acquire))
        return;
    bool bSeeded = false;
    {
        std::lock_guard load(m_loadMutex);
        // Checked again, because another thread may have finished loading while this one waited
        // for m_loadMutex.
        if (m_bLoaded.load())
            return;
        const std::string strPath = GetConfigFilePath(kFileName);
        CRegTree tree;
        std::string bytes;
        std::vector<int> damagedLines;
        bool bReadOnly = false;
        // The file is read and parsed into local variables without m_mutex; the members change
        // only when the result is complete.
        if (ReadWholeFile(strPath, bytes)) {
            ParseRegistryText(bytes, tree, damagedLines);
            // Damaged lines are no failure: the tree keeps what could be parsed, and the raw bytes
            // are kept further down for the copy made before the first save.
            if (!damagedLines.empty())
                ReportDamagedLines(strPath, damagedLines);
        } else if (errno == ENOENT) {
            // Only a file that does not exist counts as a new machine. Any other read error must
            // not seed, since saving the seed would replace settings that are there but unreadable
            // at the moment.
            Seed(tree);
            bSeeded = true;
        } else {
            std::fprintf(stderr, "tonvale: %s: cannot read the registry (%s); settings will not be saved\n",
                         strPath.c_str(), std::strerror(errno));
            bReadOnly = true;
        }
        std::lock_guard lock(m_mutex);
        m_tree = std::move(tree);
        m_strPath = strPath;
        // A seeded tree starts one change ahead of the file (1 against 0), which makes Save write
        // it; a loaded one starts level and is not rewritten.
        m_nGeneration = bSeeded ? 1 : 0;
        m_nSavedGeneration = 0;
        m_bReadOnly = bReadOnly;
        m_bKeepDamaged = !damagedLines.empty();
        m_damagedBytes = m_bKeepDamaged ? std::move(bytes) : std::string();
        m_bSaveFailed = false;
        m_bLoaded.store(true, std::memory_order_release);
    }
    // Called after the block above has ended, because Save locks m_mutex itself and would deadlock
    // if it were still held.
    if (bSeeded)
        Save();
}

// Works in three steps: takes a text snapshot under m_mutex, writes it with only m_saveMutex held,
// then locks again to record the outcome. Other threads can read and change the tree during the
// slow write.
LONG CRegistry::Save()
{
    std::lock_guard save(m_saveMutex);
    std::string text;
    std::string strPath;
    std::string damagedBytes;
    bool bKeepDamaged = false;
    uint64_t nGeneration = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_nGeneration == m_nSavedGeneration)
            return Result(ERROR_SUCCESS);
        // Nothing is printed here, as loading already reported the unreadable file; RegFlushKey
        // still passes the error to its caller.
        if (m_bReadOnly)
            return Result(ERROR_CANTWRITE);
        text = FormatRegistryText(m_tree);
        strPath = m_strPath;
        // Remembers which state the text shows. If it is taken at change 5 and another thread
        // makes change 6 during the write, 5 is recorded as saved, so the next close still finds
        // something to save.
        nGeneration = m_nGeneration;
        bKeepDamaged = m_bKeepDamaged;
        if (bKeepDamaged)
            damagedBytes = m_damagedBytes;
    }
    if (bKeepDamaged) {
        // Without the copy the save is given up and the flag stays set, so the damaged original is
        // not overwritten and the next save tries the copy again.
        if (!KeepDamagedCopy(strPath, damagedBytes))
            return Result(ERROR_CANTWRITE);
        std::lock_guard lock(m_mutex);
        // Cleared even if the write below fails: the copy exists by now and need not be made
        // again.
        m_bKeepDamaged = false;
        m_damagedBytes.clear();
    }
    const bool bWritten = WriteFileAtomically(strPath, text);
    // Read at once, since later library calls may change errno before the message is printed.
    const int nError = errno;
    std::lock_guard lock(m_mutex);
    if (!bWritten) {
        // Only the first of a run of failures is reported; otherwise every closed handle would
        // repeat the message. A successful save arms it again.
        if (!m_bSaveFailed)
            std::fprintf(stderr, "tonvale: %s: cannot save the registry (%s)\n", strPath.c_str(), std::strerror(nError));
        m_bSaveFailed = true;
        return Result(ERROR_CANTWRITE);
    }
    m_bSaveFailed = false;
    m_nSavedGeneration = nGeneration;
    return Result(ERROR_SUCCESS);
}

void CRegistry::SaveAtExit()
{
    if (!m_bLoaded.load())
        return;
    std::string strFolder;
    {
        std::lock_guard lock(m_mutex);
        strFolder = std::filesystem::path(m_strPath).parent_path().string();
    }
    // A folder removed before exit (a test's temporary one) has no settings left to keep.
    struct stat info{};
    if (stat(strFolder.c_str(), &info) == 0)
        Save();
}

// Takes all three locks in the stated order, so it waits for a running load or save. m_nNextHandle
// is left as it is: handles from before the call then give ERROR_INVALID_HANDLE and cannot match
// one opened later.
void CRegistry::Discard()
{
    std::lock_guard load(m_loadMutex);
    std::lock_guard save(m_saveMutex);
    std::lock_guard lock(m_mutex);
    m_tree = CRegTree();
    m_handles.clear();
    m_nGeneration = 0;
    m_nSavedGeneration = 0;
    m_bKeepDamaged = false;
    m_damagedBytes.clear();
    m_bLoaded.store(false);
}

std::string CRegistry::GetFilePath()
{
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    return m_strPath;
}

// The node pointer is good only while m_mutex stays held, because tree or handle table owns it.
// Passing 0 as rights checks just that the handle is valid and its key not deleted; pGranted lets
// OpenKey decide about rights later.
LONG CRegistry::ResolveLocked(HKEY hKey, REGSAM rights, CRegNode*& pNode, REGSAM* pGranted)
{
    const int nRoot = GetPredefinedRoot(hKey);
    REGSAM granted = kAllRights;
    if (nRoot >= 0) {
        pNode = m_tree.roots[nRoot].get();
    } else {
        const auto found = m_handles.find(reinterpret_cast<uintptr_t>(hKey));
        if (found == m_handles.end())
            return Result(ERROR_INVALID_HANDLE);
        pNode = found->second.pNode.get();
        granted = found->second.sam;
        if (pNode->bDeleted)
            return Result(ERROR_KEY_DELETED);
    }
    // All requested bits must be there: a handle with only KEY_SET_VALUE (2) asked for
    // KEY_SET_VALUE | KEY_CREATE_SUB_KEY (6) gives 2, not 6, and is refused.
    if ((granted & rights) != rights)
        return Result(ERROR_ACCESS_DENIED);
    if (pGranted)
        *pGranted = granted;
    return Result(ERROR_SUCCESS);
}

// Moves the caller's own pointer down the path; when a name is missing, that pointer is left null
// and must not be used. With no names it stays on the starting key.
LONG CRegistry::WalkLocked(CRegNode*& pNode, const std::vector<std::string_view>& names)
{
    for (std::string_view name : names) {
        pNode = pNode->FindSubKey(name);
        if (!pNode)
            return Result(ERROR_FILE_NOT_FOUND);
    }
    return Result(ERROR_SUCCESS);
}

LONG CRegistry::OpenKey(HKEY hKey, LPCSTR lpSubKey, REGSAM sam, bool bCreate, PHKEY phkResult,
                        DWORD* pdwDisposition)
{
    if (!phkResult)
        return Result(ERROR_INVALID_PARAMETER);
    std::vector<std::string_view> names;
    if (!SplitKeyPath(lpSubKey, names))
        return Result(ERROR_BAD_PATHNAME);
    // Names are checked before anything is created, so a bad last name leaves no half-made path.
    // Opening needs no check: a name that cannot be stored is simply not found.
    for (std::string_view name : names) {
        if (bCreate && !IsStorableName(name))
            return Result(ERROR_INVALID_PARAMETER);
    }
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    CRegNode* pNode = nullptr;
    REGSAM granted = 0;
    // Opening an existing key asks no right of hKey; the granted rights matter only once a name is
    // missing.
    if (const LONG nResult = ResolveLocked(hKey, 0, pNode, &granted))
        return nResult;
    bool bCreated = false;
    for (std::string_view name : names) {
        CRegNode* pChild = pNode->FindSubKey(name);
        if (!pChild) {
            if (!bCreate)
                return Result(ERROR_FILE_NOT_FOUND);
            // The right is needed for the first missing key only; the rest lie below a key this
            // call has just made. As this is the last point of failure, a refused call has created
            // nothing.
            if (!bCreated && !(granted & KEY_CREATE_SUB_KEY))
                return Result(ERROR_ACCESS_DENIED);
            pChild = pNode->AddSubKey(name);
            bCreated = true;
        }
        pNode = pChild;
    }
    if (bCreated)
        ++m_nGeneration;
    const uintptr_t nHandle = m_nNextHandle;
    m_nNextHandle += 4;
    // The handle gets the rights the caller asked for, independent of those of hKey. The WOW64
    // flags choose a registry view in Win32 and are no rights, so they are dropped.
    m_handles[nHandle] = CHandle{pNode->shared_from_this(), sam & ~(KEY_WOW64_64KEY | KEY_WOW64_32KEY)};
    *phkResult = reinterpret_cast<HKEY>(nHandle);
    if (pdwDisposition)
        *pdwDisposition = bCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return Result(ERROR_SUCCESS);
}

LONG CRegistry::CloseKey(HKEY hKey)
{
    EnsureLoaded();
    bool bUnsaved = false;
    {
        std::lock_guard lock(m_mutex);
        // A predefined root has no entry to erase, so closing one succeeds and may still lead to a
        // save.
        if (GetPredefinedRoot(hKey) < 0 && m_handles.erase(reinterpret_cast<uintptr_t>(hKey)) == 0)
            return Result(ERROR_INVALID_HANDLE);
        bUnsaved = m_nGeneration != m_nSavedGeneration;
    }
    // Runs without m_mutex, which Save takes itself. Its result is dropped: the handle is closed
    // either way, and a caller that must know uses RegFlushKey.
    if (bUnsaved && m_nSaveBatches == 0)
        Save();
    return Result(ERROR_SUCCESS);
}

void CRegistry::EndSaveBatch()
{
    // Batches may nest or overlap between threads; the one that brings the count to 0 does the
    // saving. If the registry was not loaded meanwhile, both counters are 0 and nothing is
    // written.
    if (--m_nSaveBatches > 0)
        return;
    bool bUnsaved = false;
    {
        std::lock_guard lock(m_mutex);
        bUnsaved = m_nGeneration != m_nSavedGeneration;
    }
    if (bUnsaved)
        Save();
}

// The handle is only checked for validity; the save covers the whole tree, not just this key, and
// is not held back by a batch.
LONG CRegistry::FlushKey(HKEY hKey)
{
    EnsureLoaded();
    {
        std::lock_guard lock(m_mutex);
        CRegNode* pNode = nullptr;
        if (const LONG nResult = ResolveLocked(hKey, 0, pNode))
            return nResult;
    }
    return Save();
}

LONG CRegistry::QueryValue(HKEY hKey, LPCSTR lpValueName, DWORD* lpType, BYTE* lpData, DWORD* lpcbData)
{
    if (lpData && !lpcbData)
        return Result(ERROR_INVALID_PARAMETER);
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    CRegNode* pNode = nullptr;
    if (const LONG nResult = ResolveLocked(hKey, KEY_QUERY_VALUE, pNode))
        return nResult;
    const CRegValue* pValue = pNode->FindValue(lpValueName ? lpValueName : "");
    if (!pValue)
        return Result(ERROR_FILE_NOT_FOUND);
    const DWORD cbValue = static_cast<DWORD>(pValue->data.size());
    // Type and needed size are given even when the buffer is too small. For the 8 bytes of
    // "Russian", a 4-byte buffer returns ERROR_MORE_DATA with *lpcbData set to 8.
    if (lpType)
        *lpType = pValue->dwType;
    if (lpData) {
        if (*lpcbData < cbValue) {
            *lpcbData = cbValue;
            return Result(ERROR_MORE_DATA);
        }
        std::memcpy(lpData, pValue->data.data(), cbValue);
    }
    if (lpcbData)
        *lpcbData = cbValue;
    return Result(ERROR_SUCCESS);
}

LONG CRegistry::SetValue(HKEY hKey, LPCSTR lpValueName, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    const std::string_view name = lpValueName ? lpValueName : "";
    // Null data is accepted with a count of 0 and stores an empty value.
    if ((!lpData && cbData > 0) || !IsStorableName(name))
        return Result(ERROR_INVALID_PARAMETER);
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    CRegNode* pNode = nullptr;
    if (const LONG nResult = ResolveLocked(hKey, KEY_SET_VALUE, pNode))
        return nResult;
    SetNodeValue(*pNode, name, dwType, lpData, cbData);
    // Marks the tree as changed without saving; the write follows when a handle is closed or
    // flushed.
    ++m_nGeneration;
    return Result(ERROR_SUCCESS);
}

LONG CRegistry::DeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    CRegNode* pNode = nullptr;
    if (const LONG nResult = ResolveLocked(hKey, KEY_SET_VALUE, pNode))
        return nResult;
    const std::string_view name = lpValueName ? lpValueName : "";
    for (auto it = pNode->values.begin(); it != pNode->values.end(); ++it) {
        if (NamesEqualNoCase(it->strName, name)) {
            // The iterator is invalid after this, hence the return at once. Later values move down
            // one index, which an enumeration in progress will notice.
            pNode->values.erase(it);
            ++m_nGeneration;
            return Result(ERROR_SUCCESS);
        }
    }
    return Result(ERROR_FILE_NOT_FOUND);
}

LONG CRegistry::DeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    // Null is refused while "" is allowed, so that a key deletes itself only when that is asked
    // for explicitly.
    if (!lpSubKey)
        return Result(ERROR_INVALID_PARAMETER);
    std::vector<std::string_view> names;
    if (!SplitKeyPath(lpSubKey, names))
        return Result(ERROR_BAD_PATHNAME);
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    CRegNode* pNode = nullptr;
    if (const LONG nResult = ResolveLocked(hKey, 0, pNode))
        return nResult;
    if (const LONG nResult = WalkLocked(pNode, names))
        return nResult;
    // A node without a parent is one of the predefined roots, which must remain.
    if (!pNode->pParent || !pNode->subKeys.empty())
        return Result(ERROR_ACCESS_DENIED);
    Detach(*pNode);
    ++m_nGeneration;
    return Result(ERROR_SUCCESS);
}

LONG CRegistry::DeleteTree(HKEY hKey, LPCSTR lpSubKey)
{
    std::vector<std::string_view> names;
    if (!SplitKeyPath(lpSubKey, names))
        return Result(ERROR_BAD_PATHNAME);
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    CRegNode* pNode = nullptr;
    if (const LONG nResult = ResolveLocked(hKey, 0, pNode))
        return nResult;
    if (const LONG nResult = WalkLocked(pNode, names))
        return nResult;
    // Here the key stays and only its contents go, which also works on a root. The children are
    // marked before the map lets go of them, so open handles below see the deletion.
    if (names.empty()) {
        for (auto& [folded, pChild] : pNode->subKeys)
            MarkDeleted(*pChild);
        pNode->subKeys.clear();
        pNode->values.clear();
    } else {
        Detach(*pNode);
    }
    ++m_nGeneration;
    return Result(ERROR_SUCCESS);
}

LONG CRegistry::CopyTree(HKEY hKeySrc, LPCSTR lpSubKey, HKEY hKeyDest)
{
    std::vector<std::string_view> names;
    if (!SplitKeyPath(lpSubKey, names))
        return Result(ERROR_BAD_PATHNAME);
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    CRegNode* pSource = nullptr;
    CRegNode* pDest = nullptr;
    // Both handles are checked before anything is copied, so a refusal leaves the destination
    // unchanged.
    if (const LONG nResult = ResolveLocked(hKeySrc, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, pSource))
        return nResult;
    if (const LONG nResult = ResolveLocked(hKeyDest, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, pDest))
        return nResult;
    if (const LONG nResult = WalkLocked(pSource, names))
        return nResult;
    // Copied first, so that a destination inside the source does not copy itself forever.
    const std::shared_ptr<CRegNode> pSnapshot = DeepCopy(*pSource);
    Merge(*pSnapshot, *pDest);
    ++m_nGeneration;
    return Result(ERROR_SUCCESS);
}

LONG CRegistry::EnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD* lpcchName, LPSTR lpClass,
                        DWORD* lpcchClass)
{
    if (!lpName || !lpcchName)
        return Result(ERROR_INVALID_PARAMETER);
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    CRegNode* pNode = nullptr;
    if (const LONG nResult = ResolveLocked(hKey, KEY_ENUMERATE_SUB_KEYS, pNode))
        return nResult;
    if (dwIndex >= pNode->subKeys.size())
        return Result(ERROR_NO_MORE_ITEMS);
    // The index counts in the tree as it is now: after key 0 is deleted, the former key 1 is at 0.
    // A loop that deletes as it goes must therefore not advance its index.
    const CRegNode& child = *std::next(pNode->subKeys.begin(), dwIndex)->second;
    if (const LONG nResult = CopyName(child.strName, lpName, lpcchName))
        return nResult;
    ClearClass(lpClass, lpcchClass);
    return Result(ERROR_SUCCESS);
}

LONG CRegistry::EnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, DWORD* lpcchValueName, DWORD* lpType,
                          BYTE* lpData, DWORD* lpcbData)
{
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData))
        return Result(ERROR_INVALID_PARAMETER);
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    CRegNode* pNode = nullptr;
    if (const LONG nResult = ResolveLocked(hKey, KEY_QUERY_VALUE, pNode))
        return nResult;
    if (dwIndex >= pNode->values.size())
        return Result(ERROR_NO_MORE_ITEMS);
    const CRegValue& value = pNode->values[dwIndex];
    // The name is delivered before the data is checked. If the data buffer then proves too small,
    // *lpcchValueName already holds the name's length, so a caller trying again must set it back
    // to the buffer's size.
    if (const LONG nResult = CopyName(value.strName, lpValueName, lpcchValueName))
        return nResult;
    const DWORD cbValue = static_cast<DWORD>(value.data.size());
    if (lpType)
        *lpType = value.dwType;
    if (lpData) {
        if (*lpcbData < cbValue) {
            *lpcbData = cbValue;
            return Result(ERROR_MORE_DATA);
        }
        std::memcpy(lpData, value.data.data(), cbValue);
    }
    if (lpcbData)
        *lpcbData = cbValue;
    return Result(ERROR_SUCCESS);
}

LONG CRegistry::QueryInfo(HKEY hKey, LPSTR lpClass, DWORD* lpcchClass, DWORD* lpcSubKeys,
                          DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen, DWORD* lpcValues,
                          DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen, DWORD* lpcbSecurityDescriptor)
{
    EnsureLoaded();
    std::lock_guard lock(m_mutex);
    CRegNode* pNode = nullptr;
    if (const LONG nResult = ResolveLocked(hKey, KEY_QUERY_VALUE, pNode))
        return nResult;
    // Name lengths leave out the terminator, so a buffer for RegEnumKeyEx needs one byte more.
    // Data sizes count what is stored: for the seeded "Language" and "CodePage" the longest name
    // is 8 and the longest value 8, the text with its terminator.
    size_t nMaxSubKey = 0;
    for (const auto& [folded, pChild] : pNode->subKeys)
        nMaxSubKey = std::max(nMaxSubKey, pChild->strName.size());
    size_t nMaxValueName = 0;
    size_t nMaxValue = 0;
    for (const CRegValue& value : pNode->values) {
        nMaxValueName = std::max(nMaxValueName, value.strName.size());
        nMaxValue = std::max(nMaxValue, value.data.size());
    }
    ClearClass(lpClass, lpcchClass);
    if (lpcSubKeys)
        *lpcSubKeys = static_cast<DWORD>(pNode->subKeys.size());
    if (lpcbMaxSubKeyLen)
        *lpcbMaxSubKeyLen = static_cast<DWORD>(nMaxSubKey);
    if (lpcbMaxClassLen)
        *lpcbMaxClassLen = 0;
    if (lpcValues)
        *lpcValues = static_cast<DWORD>(pNode->values.size());
    if (lpcbMaxValueNameLen)
        *lpcbMaxValueNameLen = static_cast<DWORD>(nMaxValueName);
    if (lpcbMaxValueLen)
        *lpcbMaxValueLen = static_cast<DWORD>(nMaxValue);
    if (lpcbSecurityDescriptor)
        *lpcbSecurityDescriptor = 0;
    return Result(ERROR_SUCCESS);
}

}

// The unnamed parameters (reserved, class, security attributes) are ignored, as none of them is
// kept.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD dwOptions, REGSAM samDesired, const void*,
                    PHKEY phkResult, DWORD* lpdwDisposition)
{
    if (dwOptions != REG_OPTION_NON_VOLATILE)
        return Result(ERROR_INVALID_PARAMETER);
    return CRegistry::Get().OpenKey(hKey, lpSubKey, samDesired, true, phkResult, lpdwDisposition);
}

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    if (ulOptions != 0)
        return Result(ERROR_INVALID_PARAMETER);
    return CRegistry::Get().OpenKey(hKey, lpSubKey, samDesired, false, phkResult, nullptr);
}

CRegistrySaveBatch::CRegistrySaveBatch()
{
    CRegistry::Get().BeginSaveBatch();
}

CRegistrySaveBatch::~CRegistrySaveBatch()
{
    CRegistry::Get().EndSaveBatch();
}

LONG RegCloseKey(HKEY hKey)
{
    return CRegistry::Get().CloseKey(hKey);
}

LONG RegFlushKey(HKEY hKey)
{
    return CRegistry::Get().FlushKey(hKey);
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, DWORD*, DWORD* lpType, BYTE* lpData, DWORD* lpcbData)
{
    return CRegistry::Get().QueryValue(hKey, lpValueName, lpType, lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    return CRegistry::Get().SetValue(hKey, lpValueName, dwType, lpData, cbData);
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName)
{
    return CRegistry::Get().DeleteValue(hKey, lpValueName);
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    return CRegistry::Get().DeleteKey(hKey, lpSubKey);
}

LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey)
{
    return CRegistry::Get().DeleteTree(hKey, lpSubKey);
}

LONG SHDeleteKey(HKEY hKey, LPCSTR lpSubKey)
{
    return CRegistry::Get().DeleteTree(hKey, lpSubKey);
}

LONG RegCopyTree(HKEY hKeySrc, LPCSTR lpSubKey, HKEY hKeyDest)
{
    return CRegistry::Get().CopyTree(hKeySrc, lpSubKey, hKeyDest);
}

LONG SHCopyKey(HKEY hKeySrc, LPCSTR lpSubKey, HKEY hKeyDest, DWORD)
{
    return CRegistry::Get().CopyTree(hKeySrc, lpSubKey, hKeyDest);
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD* lpcchName, DWORD*, LPSTR lpClass,
                  DWORD* lpcchClass, void*)
{
    return CRegistry::Get().EnumKey(hKey, dwIndex, lpName, lpcchName, lpClass, lpcchClass);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, DWORD* lpcchValueName, DWORD*, DWORD* lpType,
                  BYTE* lpData, DWORD* lpcbData)
{
    return CRegistry::Get().EnumValue(hKey, dwIndex, lpValueName, lpcchValueName, lpType, lpData, lpcbData);
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, DWORD* lpcchClass, DWORD*, DWORD* lpcSubKeys,
                     DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen, DWORD* lpcValues,
                     DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen, DWORD* lpcbSecurityDescriptor, void*)
{
    return CRegistry::Get().QueryInfo(hKey, lpClass, lpcchClass, lpcSubKeys, lpcbMaxSubKeyLen, lpcbMaxClassLen,
                                      lpcValues, lpcbMaxValueNameLen, lpcbMaxValueLen, lpcbSecurityDescriptor);
}

// Loads the registry first, so on a new machine this call also seeds and saves it.
std::string GetRegistryFilePath()
{
    return CRegistry::Get().GetFilePath();
}

bool IsRegistryStored()
{
    std::error_code ignored;
    // Looks at the disk without going through CRegistry, which would load and possibly create the
    // file. The error code overload makes a failed check read as false instead of throwing.
    return ConfigFolderExists() && std::filesystem::is_regular_file(GetConfigFilePath(kFileName), ignored);
}

void DiscardRegistryForTest()
{
    CRegistry::Get().Discard();
}
