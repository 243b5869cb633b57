/*
 * Tests the Windows Media export at three levels: the table of bit rates, the calls the encoder
 * makes on its writer, and a real file read back by ffprobe. For the middle level a logging writer
 * is passed in through the creation function; it answers S_OK to everything and notes each call in
 * g_writerLog, while progress reports gather in g_reports. Both are globals shared by the tests,
 * so the fixture empties them before each one. The last test uses the default writer and is
 * skipped where FFmpeg or ffprobe cannot serve it.
 */
#include "audio/WmaEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioProgress.h"
#include "audio/tests/EncodedExportFixtures.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CodePage.h"

namespace {

// Filters the full list of rates through the rule under test, so the result keeps the order of
// kWmaBitRates and the expected lists must follow it.
std::vector<int> AllowedBitRates(int nSampleRate, BOOL bStereo)
{
    std::vector<int> rates;
    for (int nBitRate : kWmaBitRates) {
        if (IsWmaBitRateAllowed(nBitRate, nSampleRate, bStereo))
            rates.push_back(nBitRate);
    }
    return rates;
}

// What the encoder asked of the writer, in order.
struct WriterLog
{
    std::vector<std::string> calls;
    // Block sizes are kept apart from the calls, so the order of a write relative to the other
    // calls is not recorded.
    std::vector<DWORD> writes;
    int nCreated = 0;
};
// Global because the creation function is a plain function pointer with no context, and the
// encoder takes ownership of the writer, which leaves the test no object to ask.
WriterLog g_writerLog;

class CLoggingWmaWriter final : public IAudWmaWriter
{
public:
    HRESULT SetAttribute(const WCHAR* pszName, int nType, const BYTE*, DWORD nBytes) override
    {
        g_writerLog.calls.push_back("attribute " + Utf16ToUtf8(pszName) + " " + std::to_string(nType) + " "
                                    + std::to_string(nBytes));
        return S_OK;
    }
    // Byte 2 of the format block is the low byte of the channel count, so "input 2 18" means
    // stereo in an 18-byte block.
    HRESULT SetInputFormat(const BYTE* pFormat, DWORD nBytes) override
    {
        g_writerLog.calls.push_back("input " + std::to_string(pFormat[2]) + " " + std::to_string(nBytes));
        return S_OK;
    }
    HRESULT SetOutputFormat(LONG nBitRate, DWORD nSampleRate, DWORD nChannels, DWORD) override
    {
        g_writerLog.calls.push_back("output " + std::to_string(nBitRate) + " " + std::to_string(nSampleRate) + " "
                                    + std::to_string(nChannels));
        return S_OK;
    }
    HRESULT Write(const BYTE*, DWORD nBytes) override
    {
        g_writerLog.writes.push_back(nBytes);
        return S_OK;
    }
    HRESULT Close() override
    {
        g_writerLog.calls.push_back("close");
        return S_OK;
    }
};

// Counting the creations lets a test tell a failure before the writer exists from one after it.
HRESULT CreateLoggingWriter(const WCHAR*, std::unique_ptr<IAudWmaWriter>& pWriter)
{
    ++g_writerLog.nCreated;
    pWriter = std::make_unique<CLoggingWmaWriter>();
    return S_OK;
}

struct ProgressReport
{
    long long nDone;
    long long nTotal;
    std::string text;
};
std::vector<ProgressReport> g_reports;

BOOL RecordProgress(long long nDone, long long nTotal, const char* pszText, BOOL)
{
    g_reports.push_back({nDone, nTotal, pszText});
    return FALSE;   // ignored: the encoding runs to its end
}

CWmaExportOptions SongOptions()
{
    CWmaExportOptions options;
    options.strTitle = "Песня";
    options.strAuthor = "Автор";
    options.strDescription = "Описание";
    options.strCopyright = "(C) 2001 X";
    return options;
}

// The reporter is a process-wide hook, so TearDown removes it; otherwise later tests would go on
// filling g_reports.
class WmaEncoderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_writerLog = WriterLog();
        g_reports.clear();
        SetPercentDoneReporter(&RecordProgress);
    }
    void TearDown() override { SetPercentDoneReporter(nullptr); }
};

} // namespace

// Sample rates are passed as short codes, not hertz: 11 stands for 11025 and 44 for 44100. An
// empty list means that no bit rate fits, as for 48 in mono or for 12, which is absent from the
// code table below.
TEST(WmaBitRates, EachSampleRateOffersItsRatesAndCodesMapToHertz)
{
    struct Case
    {
        int nSampleRate;
        BOOL bStereo;
        std::vector<int> rates;
    };
    const Case kCases[] = {
        {8, FALSE, {5, 6, 8}},
        {8, TRUE, {12, 16}},
        {11, FALSE, {8, 10}},
        {11, TRUE, {16, 20}},
        {16, FALSE, {8, 10, 12, 16}},
        {22, FALSE, {10, 12, 16, 20}},
        {22, TRUE, {20, 22, 32, 36, 40, 44}},
        {32, TRUE, {32}},
        {44, FALSE, {16, 20, 22, 32, 36, 40, 44, 48, 64}},
        {44, TRUE, {22, 32, 36, 40, 44, 48, 64, 80, 96, 128}},
        {48, FALSE, {}},
        {48, TRUE, {128}},
        {12, TRUE, {}},
    };
    for (const Case& test : kCases)
        EXPECT_EQ(test.rates, AllowedBitRates(test.nSampleRate, test.bStereo)) << test.nSampleRate << " " << test.bStereo;
    const std::pair<int, int> kHertz[] = {{8, 8000}, {11, 11025}, {16, 16000}, {22, 22050}, {32, 32000}, {44, 44100}, {48, 48000}};
    for (const auto& [nCode, nHertz] : kHertz)
        EXPECT_EQ(nHertz, WmaSampleRateHz(nCode));
}

// 40000 bytes split into 16384 + 16384 + 7232, so the last block is short and is not padded. Each
// report carries the bytes done before its block, hence 0, 16384 and 32768 but never 40000.
TEST_F(WmaEncoderTest, CallsTheWriterInOrderWithBlocksOf16KAndProgressBeforeEachStep)
{
    WaveBytes data(40000, 7);
    const std::string wave = WriteTestFile("in.wav", RiffWave({Chunk("fmt ", PcmFormat(2, 44100)), Chunk("data", data)}));
    CWmaExportOptions options = SongOptions();
    ASSERT_EQ(S_OK, EncodeWindowsMedia(options, wave.c_str(), (TestFolder() + "/out.wma").c_str(), &CreateLoggingWriter));
    const std::vector<std::string> kCalls = {
        "input 2 18",          "output 64000 44100 2",
        "attribute Title 1 12", "attribute Author 1 12", "attribute Description 1 18",
        "attribute Rating 1 2", "attribute Copyright 1 22", "close",
    };
    EXPECT_EQ(kCalls, g_writerLog.calls) << "an empty rating still goes as its 2-byte terminator";
    EXPECT_EQ((std::vector<DWORD>{16384, 16384, 7232}), g_writerLog.writes);
    // Three reports belong to the three blocks; the fourth has a total of 0 and marks the end.
    ASSERT_EQ(4u, g_reports.size());
    const long long kDone[] = {0, 16384, 32768};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kDone[i], g_reports[i].nDone);
        EXPECT_EQ(40000, g_reports[i].nTotal);
        EXPECT_EQ("Encoding", g_reports[i].text);
    }
    EXPECT_EQ(0, g_reports[3].nTotal) << "the window closes";
}

// Each case must fail before a writer is created, so the creation count stays 0 even where a
// working creation function is passed.
TEST_F(WmaEncoderTest, FailuresBeforeTheWriterWritesAnything)
{
    const std::string good = WriteTestFile("good.wav", SineWave(1, 8000, 0.01));
    const std::string noData = WriteTestFile("nodata.wav", RiffWave({Chunk("fmt ", PcmFormat(1, 8000))}));
    struct Case
    {
        const char* pszName;
        // A reference to one of the strings above, which outlive the table.
        const std::string& wave;
        int nBitRate;
        AudWmaCreateWriterProc pfnCreate;
        HRESULT hr;
        int nCreated;
    };
    const Case kCases[] = {
        {"no writer library", good, 64, nullptr, E_FAIL, 0},
        {"no data chunk", noData, 64, &CreateLoggingWriter, E_FAIL, 0},
        {"no bit rate allowed", good, 0, &CreateLoggingWriter, E_INVALIDARG, 0},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.pszName);
        g_writerLog = WriterLog();
        // The log and the engine's last error are reset for each case, so the check after the loop
        // sees what the final case left: the invalid bit rate.
        AudClearLastError();
        CWmaExportOptions options = SongOptions();
        options.nBitRate = test.nBitRate;
        EXPECT_EQ(test.hr, EncodeWindowsMedia(options, test.wave.c_str(), (TestFolder() + "/out.wma").c_str(), test.pfnCreate));
        EXPECT_EQ(test.nCreated, g_writerLog.nCreated);
        EXPECT_TRUE(g_writerLog.writes.empty());
    }
    HRESULT hr = S_OK;
    AudGetLastError(nullptr, &hr);
    EXPECT_EQ(E_INVALIDARG, hr) << "the failure is the engine's last result";
}

// Checks the finished file from outside: codec, stream format and tags. The author appears as the
// artist tag and the description as the comment tag, and the Cyrillic texts must come back as
// UTF-8.
TEST_F(WmaEncoderTest, AStereoSineBecomesAWindowsMediaFileThatFfprobeReads)
{
    if (!AudGetWmaCreateWriter())
        GTEST_SKIP() << "this FFmpeg lacks the ASF container or the WMA 2 encoder";
    if (!HasProgram("ffprobe"))
        GTEST_SKIP() << "ffprobe is not installed (scripts/setup installs ffmpeg)";
    const std::string wave = WriteTestFile("sine.wav", SineWave(2, 44100, 1.0));
    const std::string output = TestFolder() + "/sine.wma";
    CWmaExportOptions options = SongOptions();
    ASSERT_EQ(S_OK, EncodeWindowsMedia(options, wave.c_str(), output.c_str()));
    const std::string probe = Probe(output);
    // The newline in each expected line pins the end of the value, so "channels=2" cannot match a
    // longer number.
    for (const char* pszLine : {"codec_name=wmav2\n", "sample_rate=44100\n", "channels=2\n", "TAG:title=Песня\n",
                                "TAG:artist=Автор\n", "TAG:comment=Описание\n", "TAG:copyright=(C) 2001 X\n"})
        EXPECT_NE(std::string::npos, probe.find(pszLine)) << pszLine << " in\n" << probe;
}
