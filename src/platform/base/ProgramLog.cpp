#include "platform/base/ProgramLog.h"

#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

bool IsProgramLogOn()
{
    const char* pszValue = std::getenv("TONVALE_LOG");
    return pszValue && *pszValue && std::strcmp(pszValue, "0") != 0;
}

void ProgramLog(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    ProgramLogV(pszFormat, args);
    va_end(args);
}

void ProgramLogV(const char* pszFormat, va_list args)
{
    if (!IsProgramLogOn())
        return;
    char szText[1024];
    std::vsnprintf(szText, sizeof szText, pszFormat, args);
    std::string strLine = std::string("tonvale: ") + szText;
    if (strLine.empty() || strLine.back() != '\n')
        strLine += '\n';
    std::fputs(strLine.c_str(), stderr);
}

namespace
{
// The lines handed over without waiting, and the thread that writes them. m_mutex guards the
// ring and the counts, held only to copy a line in or out, never while writing.
class CLogWriter
{
public:
    CLogWriter() : m_thread([this] { Run(); }) {}

    void Hand(const char* pszLine)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_nWaiting == kLines) {
                ++m_nLost;
                return;
            }
            CLine& line = m_lines[(m_nFirst + m_nWaiting++) % kLines];
            std::strncpy(line.text.data(), pszLine, line.text.size() - 1);
            line.text.back() = '\0';
            line.nLostBefore = std::exchange(m_nLost, 0);
        }
        m_wake.notify_one();
    }

    void Flush()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_written.wait(lock, [this] { return m_nWaiting == 0 && m_nLost == 0 && !m_bWriting; });
    }

private:
    static constexpr std::size_t kLines = 256;
    struct CLine
    {
        std::array<char, 512> text;
        std::size_t nLostBefore;   // lines lost between this one and the one before
    };

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_nWaiting > 0 || m_nLost > 0; });
            // Lost after every line that waits: said once those are written.
            const bool bLine = m_nWaiting > 0;
            CLine line{{}, bLine ? 0 : std::exchange(m_nLost, 0)};
            if (bLine) {
                line = m_lines[m_nFirst];
                m_nFirst = (m_nFirst + 1) % kLines;
                --m_nWaiting;
            }
            m_bWriting = true;
            lock.unlock();
            if (line.nLostBefore > 0)
                ProgramLog("%zu lines of the log were lost: they came faster than they could be written", line.nLostBefore);
            if (bLine)
                ProgramLog("%s", line.text.data());
            lock.lock();
            m_bWriting = false;
            m_written.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;      // a line or a loss to write
    std::condition_variable m_written;   // a line or a loss written
    std::array<CLine, kLines> m_lines{};
    std::size_t m_nFirst = 0;
    std::size_t m_nWaiting = 0;
    std::size_t m_nLost = 0;             // since the last line that waits
    bool m_bWriting = false;             // the writer has taken a line or a loss to write
    std::thread m_thread;
};

// Made on first use and never destroyed: a library's thread may log while the program exits.
CLogWriter& Writer()
{
    static CLogWriter* const pWriter = new CLogWriter;
    return *pWriter;
}
}

void ProgramLogWithoutWaiting(const char* pszLine)
{
    if (IsProgramLogOn())
        Writer().Hand(pszLine);
}

void FlushProgramLog()
{
    if (IsProgramLogOn())
        Writer().Flush();
}
