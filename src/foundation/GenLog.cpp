/*
 * Formats log text into one reused string and hands it to a borrowed file. Begin opens the log,
 * Printf and HexDump write while it is open, and End closes it and drops the file. Both writers
 * pass through CanWrite, which checks state, file and category, and then through WriteFormatted.
 * The rest keeps one global pointer to a debug log and can point it at a log on standard error.
 */
#include "foundation/GenLog.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include <unistd.h>

#include "platform/base/CFile.h"

CGenLog::CGenLog(CFile* pFile, DWORD dwOptions) : m_dwOptions(dwOptions), m_pFile(pFile)
{
}

CGenLog::~CGenLog() = default;

BOOL CGenLog::AddFilter(DWORD dwCategory)
{
    m_filters.InsertAt(-1, dwCategory);
    return TRUE;
}

// With kAlways and 5 listed, 5 is suppressed and 7 is written; with only 5 listed, both are
// written.
BOOL CGenLog::IsCategoryEnabled(DWORD dwCategory) const
{
    if (dwCategory == kAlways)
        return TRUE;
    int nIndex = 0;
    if (!m_filters.Find(dwCategory, nIndex))
        return TRUE;
    nIndex = 0;
    return !m_filters.Find(kAlways, nIndex);
}

void CGenLog::Begin()
{
    // The state must change before the header is written, because Printf refuses to write while
    // the log is closed.
    m_nState = stateOpen;
    if (!(m_dwOptions & optHeader))
        return;
    const CString strPath = m_pFile ? m_pFile->GetFilePath() : CString();
    if (strPath.IsEmpty())
        Printf(kAlways, "%s\r\n", TimeStamp().c_str());
    else
        Printf(kAlways, "LogFile: %s %s\r\n", strPath.c_str(), TimeStamp().c_str());
}

void CGenLog::End()
{
    if (m_dwOptions & optEndTime)
        Printf(kAlways, "%s\r\n", TimeStamp().c_str());
    // The closing time stamp has to go out before this. Since the file is forgotten, a later Begin
    // reopens the state but nothing more is written.
    m_pFile = nullptr;
    m_nState = stateClosed;
}

BOOL CGenLog::CanWrite(DWORD dwCategory) const
{
    return m_nState == stateOpen && m_pFile && IsCategoryEnabled(dwCategory);
}

// Uses m_pFile unchecked, so callers must have passed CanWrite first.
int CGenLog::WriteFormatted()
{
    m_pFile->Write(m_strFormat.c_str(), static_cast<UINT>(m_strFormat.GetLength()));
    return m_strFormat.GetLength();
}

int CGenLog::Printf(DWORD dwCategory, const char* pszFormat, ...)
{
    if (!CanWrite(dwCategory))
        return 0;
    va_list args;
    va_start(args, pszFormat);
    m_strFormat.FormatV(pszFormat, args);
    va_end(args);
    return WriteFormatted();
}

int CGenLog::HexDump(DWORD dwCategory, const BYTE* pBytes, int nLength, int nPerLine, const char* pszPrefix)
{
    if (!CanWrite(dwCategory) || !pBytes || nLength <= 0 || nPerLine <= 0)
        return 0;
    // The whole dump is gathered here and reaches the file in a single write.
    m_strFormat.Empty();
    for (int i = 0; i < nLength; ++i) {
        if (i % nPerLine == 0 && pszPrefix)
            m_strFormat += pszPrefix;
        m_strFormat.AppendFormat("%.2X ", pBytes[i]);
        // Five bytes at two per line end lines after indexes 1, 3 and 4. When the last byte also
        // fills its line, the single test still adds only one line end.
        if (i % nPerLine == nPerLine - 1 || i == nLength - 1)
            m_strFormat += "\r\n";
    }
    return WriteFormatted();
}

CString CGenLog::TimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form fills the caller's own structure instead of one shared by the whole
    // process.
    localtime_r(&now, &local);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&local, "%A, %d %b %Y, %H:%M:%S ");
    return CString(text.str());
}

namespace {

CGenLog* g_pDebugLog = nullptr;

}   // namespace

void SetDebugLog(CGenLog* pLog)
{
    g_pDebugLog = pLog;
}

CGenLog* GetDebugLog()
{
    return g_pDebugLog;
}

namespace {

// Standard error as a file the log writes to; it is never opened or closed here.
class CStandardErrorFile final : public CFile
{
public:
    void Write(const void* lpBuf, UINT nCount) override
    {
        const auto* pBytes = static_cast<const char*>(lpBuf);
        // write may accept fewer bytes than asked, so the loop continues from where it stopped.
        while (nCount > 0) {
            const ssize_t nDone = ::write(STDERR_FILENO, pBytes, nCount);
            if (nDone <= 0)
                return;   // a closed or failing standard error loses the debug lines
            pBytes += nDone;
            nCount -= static_cast<UINT>(nDone);
        }
    }
};

}   // namespace

void StartDebugLogToStandardError()
{
    // Both objects are static because SetDebugLog keeps only a pointer. The file is declared first
    // so that it is built before the log and destroyed after it. Options 0 mean no header and no
    // closing time stamp.
    static CStandardErrorFile s_file;
    static CGenLog s_log(&s_file, 0);
    s_log.Begin();
    SetDebugLog(&s_log);
}
