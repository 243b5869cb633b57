/*
 * Works out where a problem report goes, reads the pass phrase that enciphers it, and writes it.
 * The project description passes through a log into a memory file and is enciphered from there
 * into the report file. The functions share no state: the path and the phrase that the first two
 * yield are what the writer takes as parameters, and the same path belongs in the packager's
 * arguments.
 */
#include "settings/ProblemReport.h"

#include <sys/stat.h>

#include <fstream>

#include "foundation/Crypt.h"
#include "foundation/GenLog.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/SystemErrorText.h"
#include "settings/ProjectInfo.h"

namespace {

// The memory file the description goes into grows in steps of this many bytes.
constexpr UINT kReportGrowBytes = 1024;

}   // namespace

std::string MakeReportPath(const std::string& strDocumentPath, const std::string& strProjectsFolder)
{
    const size_t nSlash = strDocumentPath.find_last_of('/');
    std::string strFolder;
    std::string strName;
    if (nSlash == std::string::npos) {
        strFolder = strProjectsFolder;
        strName = strDocumentPath;
    } else {
        // The slash stays with the folder: "/a/song.wrk" splits into "/a/" and "song.wrk" and ends
        // as "/a/song.zlg".
        strFolder = strDocumentPath.substr(0, nSlash + 1);
        strName = strDocumentPath.substr(nSlash + 1);
    }
    // Searched in the name alone, so a dot in a folder name cannot cut the path. A leading dot is
    // not taken for an extension: ".wrk" becomes ".wrk.zlg", while "a.b.wrk" becomes "a.b.zlg".
    const size_t nDot = strName.find_last_of('.');
    if (nDot != std::string::npos && nDot != 0)
        strName.erase(nDot);
    if (!strFolder.empty() && strFolder.back() != '/')
        strFolder += '/';
    return strFolder + strName + ".zlg";
}

EPassPhraseState ReadSupportPassPhrase(std::string& strPhrase)
{
    strPhrase.clear();
    const std::string strPath = GetConfigFilePath(kPassPhraseFile);
    struct stat info{};
    if (stat(strPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return EPassPhraseState::kMissing;
    // A secret others can read is no longer one the support department alone shares.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return EPassPhraseState::kNotPrivate;
    std::ifstream in(strPath, std::ios::binary);
    std::string strLine;
    std::getline(in, strLine);
    // Without this the carriage return of a CR LF file would become part of the phrase. Leading
    // blanks stay. A line of nothing but blanks ends up empty and counts as missing.
    while (!strLine.empty() && (strLine.back() == '\r' || strLine.back() == ' ' || strLine.back() == '\t'))
        strLine.pop_back();
    if (strLine.empty())
        return EPassPhraseState::kMissing;
    strPhrase = std::move(strLine);
    return EPassPhraseState::kReady;
}

BOOL WriteProblemReport(CProjectInfo& info, const char* pszPassPhrase, const std::string& strPath)
{
    // Made before the file is opened, so that an unavailable cipher leaves an existing report as
    // it was instead of truncating it.
    std::unique_ptr<CCrypt> pCrypt;
    try {
        pCrypt = std::make_unique<CCrypt>(FALSE);
    } catch (CNotSupportedException* e) {
        e->Delete();
        return FALSE;
    }
    CMemFile description(kReportGrowBytes);
    {
        // The block ends the log's life before the rewind below, so nothing it does on destruction
        // can move the file position afterwards.
        CGenLog log(&description, 1);
        log.AddFilter(CGenLog::kAlways);
        info.Write(log, CGenLog::kAlways);
    }
    description.SeekToBegin();

    CFile report;
    if (!report.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    BOOL bWritten = TRUE;
    try {
        if (!pCrypt->EncryptStream(&description, &report, pszPassPhrase)) {
            const DWORD dwError = pCrypt->GetLastError();
            char szLine[512];
            const int nLength = std::snprintf(szLine, sizeof(szLine), "<!-- %s - (%d) %s -->\n",
                                              "Failed to create log! CRYPTO failure\n", static_cast<int>(dwError),
                                              GetSystemErrorText(dwError).c_str());
            // snprintf returns the length the whole line would have had, which can exceed the
            // buffer; the limit of 511 keeps the write inside szLine and leaves out the
            // terminating zero.
            report.Write(szLine, static_cast<UINT>(std::min<int>(nLength, sizeof(szLine) - 1)));
        }
        report.Close();
    } catch (CFileException* e) {
        e->Delete();
        bWritten = FALSE;
    }
    return bWritten;
}

std::vector<std::string> MakePackagerArguments(const std::string& strAddress, bool bSendOverInternet,
                                               const std::string& strReportPath)
{
    std::vector<std::string> args;
    if (bSendOverInternet && !strAddress.empty())
        args.push_back(strAddress.substr(0, kMaxTechSupportUrl));
    args.push_back("/FILES:");
    args.push_back(strReportPath);
    for (const char* pszIni : {"zentrick.ini", "aud.ini", "waveprof.ini", "vmrseq.ini"})
        args.push_back(GetProfileFilePath(pszIni));
    for (const char* pszSystemFile : {"autoexec.bat", "config.sys", "msdos.sys", "system.ini", "win.ini"})
        args.push_back(pszSystemFile);
    return args;
}
