/*
 * Finds the audio files of one folder that no project file on the searched file systems refers to.
 * Run lists the folder as candidates, SearchTree walks each root for project and template files,
 * and ReadProjectFile adds the audio they name to m_used. The result is the candidates minus that
 * list, compared without regard to case. The report object hears of folders and problem files and
 * can stop the walk.
 */
#include "audio/UnusedAudioSearch.h"

#include <mntent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "fileio/WorkFileAudioArchive.h"
#include "fileio/WorkFileStatus.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"

namespace {

// The file systems that hold users' files on local disks.
const std::set<std::string> kLocalFileSystems = {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs",
                                                  "reiserfs", "zfs", "vfat", "exfat", "ntfs", "ntfs3",
                                                  "hfsplus", "udf", "fuseblk"};

bool HasExtension(const std::filesystem::path& path, const char* pszExtension)
{
    // The extension includes its dot, so SONG.WRK matches ".wrk". A file named just ".wrk" has no
    // extension and does not match.
    return strcasecmp(path.extension().string().c_str(), pszExtension) == 0;
}

bool LessIgnoringCase(const CString& a, const CString& b)
{
    // Both sorts and the set difference in Run must use this same order, or the difference would
    // be wrong.
    return strcasecmp(a, b) < 0;
}

CString JoinPath(const char* pszFolder, const CString& strName)
{
    std::string path = pszFolder;
    // "/waves" and "/waves/" both give "/waves/a.wav", so joined paths compare equal however the
    // folder was written.
    if (path.empty() || path.back() != '/')
        path += '/';
    return CString((path + static_cast<const char*>(strName)).c_str());
}

}   // namespace

std::vector<CString> GetLocalSearchRoots(int nSkip)
{
    std::vector<CString> roots;
    FILE* pTable = setmntent("/proc/self/mounts", "r");
    if (!pTable)
        return roots;
    // getmntent may reuse its buffer on the next call, so the folder name is stored at once.
    while (const mntent* pEntry = getmntent(pTable)) {
        if (kLocalFileSystems.contains(pEntry->mnt_type))
            roots.emplace_back(pEntry->mnt_dir);
    }
    endmntent(pTable);
    // Drops the first nSkip roots in mount table order. The clamp makes a negative number skip
    // none, and a number beyond the list leaves it empty.
    roots.erase(roots.begin(), roots.begin() + std::clamp<std::ptrdiff_t>(nSkip, 0, std::ssize(roots)));
    return roots;
}

CUnusedAudioSearch::CUnusedAudioSearch(std::vector<CString> roots, CString strActiveProject,
                                       IUnusedAudioSearchReport& report)
    : m_roots(std::move(roots)), m_strActiveProject(std::move(strActiveProject)), m_report(report)
{
}

BOOL CUnusedAudioSearch::Run(const char* pszWaveFolder, std::vector<CString>& unused)
{
    // Emptied first and filled only at the very end, so a stopped search returns FALSE with no
    // file listed as unused.
    unused.clear();
    m_used.clear();
    std::vector<AudFileEntry> entries;
    CAudFileSys::ListFolder(pszWaveFolder, entries);
    std::vector<CString> candidates;
    for (const AudFileEntry& entry : entries) {
        if (entry.bFolder || entry.nSize == 0)
            continue;
        const CString strPath = JoinPath(pszWaveFolder, entry.strName);
        // Duplicates must go, because set_difference pairs entries off one by one: two equal
        // candidates against one reference would leave one as unused. Repeated references in
        // m_used do no harm.
        if (std::ranges::none_of(candidates, [&](const CString& s) { return strcasecmp(s, strPath) == 0; }))
            candidates.push_back(strPath);
    }
    for (const CString& strRoot : m_roots)
        if (!SearchTree(strRoot))
            return FALSE;
    std::ranges::sort(candidates, LessIgnoringCase);
    std::ranges::sort(m_used, LessIgnoringCase);
    std::ranges::set_difference(candidates, m_used, std::back_inserter(unused), LessIgnoringCase);
    return TRUE;
}

BOOL CUnusedAudioSearch::SearchTree(const CString& strRoot)
{
    namespace fs = std::filesystem;
    struct stat rootStat {};
    // A root that cannot be examined or opened is passed over with TRUE; FALSE is kept for ending
    // the whole search.
    if (stat(strRoot, &rootStat) != 0)
        return TRUE;
    std::error_code error;
    fs::recursive_directory_iterator it(static_cast<const char*>(strRoot), fs::directory_options::skip_permission_denied,
                                        error);
    if (error)
        return TRUE;
    if (!m_report.OnFolder(strRoot))
        return FALSE;
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            error.clear();
            continue;
        }
        const fs::directory_entry& entry = *it;
        // Linked files are skipped as well as linked folders, so nothing is read through a link.
        if (entry.is_symlink(error))
            continue;
        if (entry.is_directory(error)) {
            struct stat folderStat {};
            // Another file system mounted inside the tree is a root of its own, or not wanted.
            if (stat(entry.path().c_str(), &folderStat) != 0 || folderStat.st_dev != rootStat.st_dev) {
                // Keeps the iterator out of this one folder; the walk goes on with its neighbours.
                it.disable_recursion_pending();
                continue;
            }
            if (!m_report.OnFolder(entry.path().c_str()))
                return FALSE;
            continue;
        }
        const bool bWork = HasExtension(entry.path(), ".wrk");
        // Other extensions are never opened. FALSE means the file could not be opened, and the
        // search ends there, since audio it refers to would otherwise appear unused.
        if ((bWork || HasExtension(entry.path(), ".tpl")) && !ReadProjectFile(entry.path().c_str(), !bWork))
            return FALSE;
    }
    return TRUE;
}

BOOL CUnusedAudioSearch::ReadProjectFile(const CString& strPath, bool bTemplate)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary)) {
        m_report.OnCannotOpen(strPath);
        return FALSE;
    }
    // An empty project file names no audio, so it is neither parsed nor reported.
    if (file.GetLength() == 0)
        return TRUE;
    const bool bActive = strcasecmp(strPath, m_strActiveProject) == 0;
    std::vector<CString> refs;
    int nStatus = 0;
    try {
        nStatus = ListWorkFileAudioRefs(&file, refs, bActive);
    } catch (CException* e) {
        // These exceptions are thrown as pointers, and the handler has to release them.
        e->Delete();
        nStatus = kWfReadError;
    }
    // References collected before a read error are kept too; they can only shorten the list of
    // unused files.
    m_used.insert(m_used.end(), refs.begin(), refs.end());
    if (nStatus == kWfOk)
        return TRUE;
    if (bTemplate) {
        // Templates of other programs share the extension; only work files are worth a word.
        char signature[8] = {};
        try {
            // The listing has moved the file position, so the signature is read from the start
            // again. It fills all eight bytes without a terminating zero, hence memcmp, and a
            // shorter file counts as foreign.
            file.SeekToBegin();
            if (file.Read(signature, sizeof signature) != sizeof signature || std::memcmp(signature, "ZENTRICK", 8) != 0)
                return TRUE;
        } catch (CException* e) {
            e->Delete();
            return TRUE;
        }
    }
    // An unreadable file is reported but does not stop the search, unlike one that cannot be
    // opened.
    m_report.OnUnreadable(strPath);
    return TRUE;
}
