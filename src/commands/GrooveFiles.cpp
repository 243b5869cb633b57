/*
 * Loads, lists, saves and deletes named groove patterns in files of two formats, extended and
 * fixed-record. ReadGrooveFile parses the whole file into memory; saving and deleting build the
 * complete new contents in a string before ReplaceFile puts them in place, so a pattern that
 * cannot be written leaves the old file as it was. Read and write failures go to g_nPendingError,
 * a single slot where the latest replaces the one before, and ReportGrooveFileError shows and
 * clears it.
 */
#include "commands/GrooveFiles.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "commands/MessageBoxes.h"
#include "commands/resources.h"
#include "foundation/ResString.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/MessageBox.h"
#include "shell/resources.h"
#include "uikit/UserPath.h"

namespace {

int g_nPendingError = kGrooveErrorNone;

// A groove file as read: its format and its patterns up to the first bad record.
struct CGrooveFile
{
    bool bExists = false;
    bool bExtended = false;
    int nVersion = 0;
    bool bReadError = false;
    std::vector<std::unique_ptr<GroovePattern>> patterns;
};

CGrooveFile ReadGrooveFile(const CString& strPath, LONG nResolution)
{
    CGrooveFile file;
    std::string bytes;
    if (!ReadWholeFile(strPath.c_str(), bytes)) {
        // errno is read straight after the failed call, before anything else can change it. Only
        // ENOENT means there is no file; one that cannot be read for another reason counts as
        // existing, without patterns.
        file.bExists = errno != ENOENT;
        file.bReadError = true;
        return file;
    }
    file.bExists = true;
    CGrooveCursor cursor{bytes};
    file.bExtended = ReadGrooveFileHeader(cursor, &file.nVersion);
    // The header decides which reader applies, so it is read first. A null from the reader ends
    // the list, and the patterns before it are kept.
    while (auto pPattern = file.bExtended ? ReadExtendedGroove(cursor, nResolution)
                                          : ReadFixedRecordGroove(cursor, nResolution))
        file.patterns.push_back(std::move(pPattern));
    file.bReadError = cursor.bReadError;
    return file;
}

bool WritePattern(std::string& out, GroovePattern& pattern, bool bExtended)
{
    return bExtended ? WriteExtendedGroove(out, pattern) : WriteFixedRecordGroove(out, pattern);
}

void WarnById(UINT nID)
{
    AfxMessageBox(nID, MB_OK | MB_ICONEXCLAMATION, kHelpMessageDefault);
}

// The file's name put into string nID.
CString FormatWithPath(UINT nID, const CString& strPath)
{
    CString strText;
    strText.Format(LoadResString(nullptr, nID), strPath.c_str());
    return strText;
}

// A newer version's file is rewritten in our format only when the user agrees.
bool MayRewrite(const CGrooveFile& file, const CString& strPath)
{
    // Fixed-record files and extended files up to version 1 pass without a question.
    return !(file.bExtended && file.nVersion > 1) ||
           MessageBoxOkCancel(FormatWithPath(IDS_GROOVE_NEWER_VERSION, strPath), MB_ICONQUESTION) == IDOK;
}

// Puts the new contents in place; a file that cannot be replaced says so by name.
bool ReplaceFile(const CString& strPath, const std::string& bytes, bool bExisted)
{
    if (WriteFileAtomically(strPath.c_str(), bytes))
        return true;
    // An existing file is reported here by name and sets no pending error, so the caller's
    // ReportGrooveFileError adds no second message for it; a new file is left to that call.
    if (bExisted)
        AfxMessageBox(FormatWithPath(IDS_GROOVE_CANNOT_MODIFY, strPath), MB_OK | MB_ICONEXCLAMATION, 0);
    else
        SetGrooveFileError(kGrooveErrorWrite);
    return false;
}

} // namespace

int GetGrooveFileError()
{
    return g_nPendingError;
}

void SetGrooveFileError(int nError)
{
    g_nPendingError = nError;
}

void ReportGrooveFileError()
{
    // Cleared before the message is shown, so that an error is reported once.
    const int nError = std::exchange(g_nPendingError, kGrooveErrorNone);
    if (nError == kGrooveErrorRead)
        WarnById(IDS_FILE_CANNOT_READ);
    else if (nError == kGrooveErrorWrite)
        WarnById(IDS_FILE_CANNOT_WRITE);
    else if (nError == kGrooveErrorMemory)
        WarnById(IDS_COMMAND_OUT_OF_MEMORY);
}

CString GetGrooveFolder()
{
    const CUserPath work(0, "WrkFolder", nullptr);
    return CUserPath(0, "GrooveFolder", &work).GetFolder();
}

void SetGrooveFolder(const char* pszFolder)
{
    CUserPath(0, "GrooveFolder", nullptr).SetFolder(pszFolder, TRUE);
}

void SetGrooveExtension(CString& strPath)
{
    std::string path = strPath.c_str();
    const size_t nNameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    const size_t nDot = path.find_last_of('.');
    // A dot in a folder name does not count: "/a.b/swing" becomes "/a.b/swing.grv", while
    // "my.swing" becomes "my.grv".
    if (nDot != std::string::npos && nDot >= nNameStart)
        path.resize(nDot);
    strPath = (path + ".grv").c_str();
}

CString BuildGroovePath(const char* pszFile)
{
    CString strPath = GetGrooveFolder();
    if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] != '/')
        strPath += "/";
    // Null asks for the folder alone, with its closing slash.
    if (!pszFile)
        return strPath;
    CString strFile = pszFile;
    SetGrooveExtension(strFile);
    return strPath + strFile;
}

std::unique_ptr<GroovePattern> LoadGroovePatternByName(const CString& strPath, const CString& strName,
                                                       LONG nResolution)
{
    CGrooveFile file = ReadGrooveFile(strPath, nResolution);
    std::unique_ptr<GroovePattern> pFound;
    for (auto& pPattern : file.patterns) {
        // The first pattern of that name wins; later duplicates are ignored.
        if (pPattern->strName == strName) {
            pFound = std::move(pPattern);
            break;
        }
    }
    // A pattern without length would never let groove quantize find a point.
    if (pFound && pFound->nNumerator == 0)
        pFound.reset();
    if (!pFound)
        SetGrooveFileError(kGrooveErrorRead);
    // This also shows an error that was pending before the call, even when the pattern was found.
    ReportGrooveFileError();
    return pFound;
}

std::vector<CString> ListGroovePatternNames(const CString& strPath)
{
    std::vector<CString> names;
    for (const auto& pPattern : ReadGrooveFile(strPath, 0).patterns) {
        if (!pPattern->strName.IsEmpty())
            names.push_back(pPattern->strName);
    }
    // Listing stays silent: an unreadable file gives an empty list, and the pending error, even an
    // earlier one, is dropped.
    SetGrooveFileError(kGrooveErrorNone);
    return names;
}

std::vector<CString> ListGrooveFiles()
{
    namespace fs = std::filesystem;
    std::vector<CString> files;
    const fs::path folder(GetGrooveFolder().c_str());
    std::error_code error;
    // The error_code overloads keep a missing folder from throwing; a failed step ends the walk
    // with the files found so far.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        // Names keep their subfolder, as in "Swing/a.grv", so BuildGroovePath can turn them back
        // into full paths. The extension is compared with case.
        if (it->is_regular_file(error) && it->path().extension() == ".grv")
            files.emplace_back(it->path().lexically_relative(folder).string().c_str());
    }
    // Directory iteration has no defined order.
    std::sort(files.begin(), files.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return files;
}

bool SaveGroovePattern(const CString& strPath, GroovePattern& pattern, bool bExtended)
{
    CGrooveFile file = ReadGrooveFile(strPath, 0);
    if (file.bExists && !MayRewrite(file, strPath))
        return false;
    std::string bytes;
    // bExtended sets the format of the whole file, so the old patterns are rewritten in it along
    // with the new one.
    if (bExtended)
        WriteGrooveFileHeader(bytes);
    bool bWritten = false;
    bool bDone = true;
    for (auto& pOld : file.patterns) {
        // The first pattern of the same name is replaced in its place and later duplicates are
        // kept: saving A into A, B, A gives new A, B, old A. Without a match the pattern is
        // appended after the loop.
        const bool bReplaced = !bWritten && pOld->strName == pattern.strName;
        bDone = bDone && WritePattern(bytes, bReplaced ? pattern : *pOld, bExtended);
        bWritten = bWritten || bReplaced;
    }
    bDone = bDone && (bWritten || WritePattern(bytes, pattern, bExtended));
    if (!bDone)
        SetGrooveFileError(kGrooveErrorWrite);
    const bool bSaved = bDone && ReplaceFile(strPath, bytes, file.bExists);
    ReportGrooveFileError();
    return bSaved;
}

bool DeleteGroovePattern(const CString& strPath, const CString& strName)
{
    CGrooveFile file = ReadGrooveFile(strPath, 0);
    if (!file.bExists) {
        SetGrooveFileError(kGrooveErrorWrite);
        ReportGrooveFileError();
        return false;
    }
    if (!MayRewrite(file, strPath))
        return false;
    std::string bytes;
    // Unlike saving, deleting keeps the format the file had.
    if (file.bExtended)
        WriteGrooveFileHeader(bytes);
    bool bFound = false;
    int nLeft = 0;
    bool bDone = true;
    for (auto& pPattern : file.patterns) {
        // Only the first match goes; a second pattern of that name is kept and counted in nLeft.
        if (!bFound && pPattern->strName == strName) {
            bFound = true;
            continue;
        }
        bDone = bDone && WritePattern(bytes, *pPattern, file.bExtended);
        ++nLeft;
    }
    // Without a match the file is left alone and no error is shown.
    if (!bFound)
        return false;
    bool bDeleted = false;
    if (!bDone) {
        SetGrooveFileError(kGrooveErrorWrite);
    } else if (nLeft > 0) {
        bDeleted = ReplaceFile(strPath, bytes, true);
    } else {
        // Once its last pattern is gone, the file itself is removed rather than written without
        // patterns.
        std::error_code error;
        bDeleted = std::filesystem::remove(strPath.c_str(), error);
        if (!bDeleted)
            AfxMessageBox(FormatWithPath(IDS_GROOVE_CANNOT_MODIFY, strPath), MB_OK | MB_ICONEXCLAMATION, 0);
    }
    ReportGrooveFileError();
    return bDeleted;
}

CGrooveFileProbe ProbeGrooveFile(const CString& strPath, const CString& strName)
{
    const CGrooveFile file = ReadGrooveFile(strPath, 0);
    CGrooveFileProbe probe;
    probe.bExists = file.bExists;
    probe.bExtended = file.bExtended;
    // An empty name finds nothing, even if the file holds unnamed patterns.
    probe.bFound = !strName.IsEmpty() &&
                   std::any_of(file.patterns.begin(), file.patterns.end(),
                               [&](const auto& pPattern) { return pPattern->strName == strName; });
    return probe;
}

bool CheckFixedRecordStorable(const GroovePattern& pattern)
{
    // The size limit is final, while the loss of details can be accepted by the user.
    // SaveGroovePattern shows neither message, so this check belongs before a save in the
    // fixed-record format.
    if (!FitsFixedRecord(pattern)) {
        WarnById(IDS_GROOVE_TOO_LARGE);
        return false;
    }
    return !HasGrooveDetails(pattern) ||
           MessageBoxOkCancelById(IDS_GROOVE_DETAILS_LOST, MB_ICONEXCLAMATION) == IDOK;
}
