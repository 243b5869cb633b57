/*
 * Checks the log writer on memory files: which categories pass the filter, the text and byte
 * counts of Printf and HexDump, and the time stamps at either end. A log writes only between Begin
 * and End, and End gives the file up for good, so several tests turn on the order of these calls.
 * Time stamps change with the clock and are matched by a pattern; other output is compared
 * exactly. The last test replaces the shared debug log and puts the former one back.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "foundation/GenLog.h"
#include "platform/base/CMemFile.h"

namespace {

std::string Contents(CMemFile& file)
{
    std::string text(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(text.data(), static_cast<UINT>(text.size()));
    return text;
}

// The stamp ends with a blank before its CR LF, and the pattern insists on both.
const char* const kStampPattern =
    "(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), \\d{2} "
    "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4}, \\d{2}:\\d{2}:\\d{2} \r\n";

} // namespace

TEST(GenLog, ListingAlwaysArmsTheFilter)
{
    CMemFile file;
    CGenLog log(&file, 0);
    log.Begin();
    struct CStep { const char* szName; DWORD dwAdd; bool bFive; bool bSix; };
    // The rows build on one another, as the log keeps its filters. Listing 5 alone changes
    // nothing; once kAlways is listed too, the listed categories are suppressed, so 5 goes silent
    // while 6 still passes.
    const CStep kSteps[] = {
        {"no filters", 0, true, true},
        {"5 listed alone", 5, true, true},
        {"5 and always listed", CGenLog::kAlways, false, true},
    };
    for (const CStep& step : kSteps) {
        SCOPED_TRACE(step.szName);
        if (step.dwAdd) {
            EXPECT_TRUE(log.AddFilter(step.dwAdd));
        }
        EXPECT_EQ(step.bFive, !!log.IsCategoryEnabled(5));
        EXPECT_EQ(step.bSix, !!log.IsCategoryEnabled(6));
        // This holds in the last step too, where kAlways is itself on the list.
        EXPECT_TRUE(log.IsCategoryEnabled(CGenLog::kAlways));

        // Empties the file and rewinds it, so that Contents sees this step's output alone and
        // writing starts at 0 again.
        file.SetLength(0);
        file.SeekToBegin();
        EXPECT_EQ(step.bFive ? 1 : 0, log.Printf(5, "5"));
        EXPECT_EQ(step.bSix ? 1 : 0, log.Printf(6, "6"));
        EXPECT_EQ(1, log.Printf(CGenLog::kAlways, "A"));
        EXPECT_EQ(std::string(step.bFive ? "5" : "") + (step.bSix ? "6" : "") + "A", Contents(file));
    }
}

TEST(GenLog, PrintfWritesTheTextWithoutTerminator)
{
    CMemFile file;
    CGenLog log(&file, 0);
    log.Begin();
    // Counted in bytes: the Cyrillic letters take two each.
    EXPECT_EQ(11, log.Printf(3, "%d-%s", 42, "Трек"));
    EXPECT_EQ(1, log.Printf(3, "!"));
    EXPECT_EQ("42-Трек!", Contents(file));
}

TEST(GenLog, HexDumpLines)
{
    const BYTE bytes[] = {0x01, 0xAB, 0x00, 0xFF, 0x7C};
    struct CCase { const char* szName; int nLength; int nPerLine; const char* pszPrefix; const char* szText; };
    // A byte takes three characters with its blank, and a line adds the prefix and CR LF. Five
    // bytes at four a line give (2 + 12 + 2) + (2 + 3 + 2) = 23, the count HexDump returns.
    const CCase kCases[] = {
        {"a short last line", 5, 4, "  ", "  01 AB 00 FF \r\n  7C \r\n"},
        {"whole lines only", 4, 2, "  ", "  01 AB \r\n  00 FF \r\n"},
        {"no prefix", 3, 4, nullptr, "01 AB 00 \r\n"},
        {"one byte a line", 2, 1, ">", ">01 \r\n>AB \r\n"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CMemFile file;
        CGenLog log(&file, 0);
        log.Begin();
        EXPECT_EQ(static_cast<int>(std::string(c.szText).size()),
                  log.HexDump(1, bytes, c.nLength, c.nPerLine, c.pszPrefix));
        EXPECT_EQ(c.szText, Contents(file));
    }
}

TEST(GenLog, HexDumpRefusesWhatItCannotWrite)
{
    const BYTE bytes[] = {0x01, 0x02};
    CMemFile file;
    CGenLog log(&file, 0);
    EXPECT_EQ(0, log.HexDump(1, bytes, 2, 4, nullptr)) << "not begun";
    log.Begin();
    // Category 1 is now listed and the filter armed. The calls after the next one use category 2,
    // which passes, so each of them is refused for its own argument alone.
    log.AddFilter(1);
    log.AddFilter(CGenLog::kAlways);
    EXPECT_EQ(0, log.HexDump(1, bytes, 2, 4, nullptr)) << "suppressed category";
    EXPECT_EQ(0, log.HexDump(2, nullptr, 2, 4, nullptr)) << "no bytes";
    EXPECT_EQ(0, log.HexDump(2, bytes, 0, 4, nullptr)) << "empty block";
    EXPECT_EQ(0, log.HexDump(2, bytes, 2, 0, nullptr)) << "no bytes per line";
    EXPECT_EQ(0u, file.GetLength());
}

TEST(GenLog, BeginWritesTheHeaderLine)
{
    {
        SCOPED_TRACE("memory file without a path: the time stamp alone");
        CMemFile file;
        CGenLog log(&file, CGenLog::optHeader);
        log.Begin();
        const std::string text = Contents(file);
        // The whole text has to match, so anything before or after the stamp fails the test.
        EXPECT_TRUE(std::regex_match(text, std::regex(kStampPattern))) << text;
    }
    {
        SCOPED_TRACE("a file with a path");
        CMemFile file;
        file.SetFilePath("/tmp/отчёт.log");
        CGenLog log(&file, CGenLog::optHeader);
        log.Begin();
        const std::string text = Contents(file);
        EXPECT_TRUE(std::regex_match(text, std::regex(std::string("LogFile: /tmp/отчёт\\.log ") + kStampPattern)))
            << text;
    }
    {
        SCOPED_TRACE("without the header option");
        CMemFile file;
        // The end time option is set to show that Begin leaves that stamp to End.
        CGenLog log(&file, CGenLog::optEndTime);
        log.Begin();
        EXPECT_EQ(0u, file.GetLength());
    }
}

TEST(GenLog, EndWritesTheTimeStampAndCloses)
{
    CMemFile file;
    {
        // The inner scope destroys the log before the file is read, so a second stamp written on
        // destruction would also fail the match.
        CGenLog log(&file, CGenLog::optEndTime);
        log.Begin();
        EXPECT_EQ(4, log.Printf(1, "body"));
        log.End();
        EXPECT_EQ(0, log.Printf(1, "late"));
        log.End();      // closed: no second time stamp
    }
    const std::string text = Contents(file);
    EXPECT_TRUE(std::regex_match(text, std::regex(std::string("body") + kStampPattern))) << text;
}

TEST(GenLog, ClosedLogWritesNothing)
{
    CMemFile file;
    CGenLog log(&file, CGenLog::optHeader | CGenLog::optEndTime);
    EXPECT_EQ(0, log.Printf(CGenLog::kAlways, "never begun"));
    // End on a log that was never begun writes no stamp but still lets go of the file, so the
    // Begin that follows has nowhere to put its header.
    log.End();
    log.Begin();
    EXPECT_EQ(0, log.Printf(CGenLog::kAlways, "file forgotten by End"));
    EXPECT_EQ(0u, file.GetLength());
}

// Switched on, the debug log writes what views note to standard error.
TEST(GenLog, TheDebugLogWritesToStandardErrorOnceSwitchedOn)
{
    CGenLog* pBefore = GetDebugLog();
    // Capturing starts before the log does, so the exact comparison also shows that switching it
    // on writes nothing of its own.
    testing::internal::CaptureStderr();
    StartDebugLogToStandardError();
    ASSERT_NE(nullptr, GetDebugLog());
    GetDebugLog()->Printf(0, "Cache with nothing in it?: (nItems:%d)\n", 1);
    const std::string strErr = testing::internal::GetCapturedStderr();
    // The debug log is shared by the whole process, so later tests must find the former one in
    // place.
    SetDebugLog(pBefore);
    EXPECT_EQ("Cache with nothing in it?: (nItems:1)\n", strErr);
}
