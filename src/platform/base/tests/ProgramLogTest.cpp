#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "platform/base/ProgramLog.h"
#include "platform/base/tests/EnvOverride.h"

namespace
{
// Standard error made the writing end of a pipe that is full, so that whoever writes to it
// waits, until the pipe is read (ReadUntilClosed) and standard error given back.
class CBlockedStandardError
{
public:
    CBlockedStandardError()
    {
        int fds[2];
        EXPECT_EQ(0, pipe(fds));
        m_nRead = fds[0];
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const std::string strFiller(4096, 'x');
        while (write(fds[1], strFiller.data(), strFiller.size()) > 0) {
        }
        fcntl(fds[1], F_SETFL, 0);
        std::fflush(stderr);
        m_nSaved = dup(STDERR_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[1]);
    }
    ~CBlockedStandardError() { close(m_nRead); }
    CBlockedStandardError(const CBlockedStandardError&) = delete;
    CBlockedStandardError& operator=(const CBlockedStandardError&) = delete;

    // Reads the pipe on a thread of its own until afterwards has run and standard error is
    // given back, which closes the pipe; what was written to it after the filler.
    template <typename F>
    std::string ReadUntilClosed(F afterwards)
    {
        std::string strRead;
        std::thread reader([&] {
            char buffer[4096];
            for (ssize_t n; (n = read(m_nRead, buffer, sizeof buffer)) > 0;)
                strRead.append(buffer, static_cast<std::size_t>(n));
        });
        afterwards();
        dup2(m_nSaved, STDERR_FILENO);
        close(m_nSaved);
        reader.join();
        return strRead.substr(strRead.find_first_not_of('x'));
    }

private:
    int m_nRead = -1;
    int m_nSaved = -1;
};

// Lines handed over while standard error cannot be written return at once: they are written
// later, in order, once it can; those past what the log keeps waiting are lost, and the log
// says how many where they were lost.
TEST(ProgramLog, LinesHandedOverWithoutWaitingAreWrittenInOrderLaterAndTheLostCounted)
{
    const CEnvOverride log("TONVALE_LOG", "1");
    constexpr int kLines = 400;
    CBlockedStandardError standardError;
    for (int i = 0; i < kLines; ++i)
        ProgramLogWithoutWaiting(("line " + std::to_string(i)).c_str());
    const std::string strWritten = standardError.ReadUntilClosed([] { FlushProgramLog(); });

    // Each line in its place: the next one handed, or after as many as the log says it lost.
    int nExpected = 0;
    int nLost = 0;
    std::istringstream written(strWritten);
    for (std::string strLine; std::getline(written, strLine);) {
        SCOPED_TRACE(strLine);
        int nNumber = 0;
        if (std::sscanf(strLine.c_str(), "tonvale: line %d", &nNumber) == 1) {
            EXPECT_EQ(nExpected, nNumber);
            nExpected = nNumber + 1;
        } else if (std::sscanf(strLine.c_str(), "tonvale: %d lines of the log were lost", &nNumber) == 1) {
            nExpected += nNumber;
            nLost += nNumber;
        } else {
            ADD_FAILURE() << "a line of another kind";
        }
    }
    EXPECT_EQ(kLines, nExpected);
    EXPECT_GT(nLost, 0);
}
}
