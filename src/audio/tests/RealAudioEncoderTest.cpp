/*
 * Tests the RealAudio encoder and its export on two levels. A fake library of logging lambdas
 * checks the parameter block, the starting settings and the order of library calls without
 * encoding anything; the library that AudLoadRealAudioEncoder returns then writes real files into
 * the test folder, and those tests skip when it has no DoEncode. The scripted windows stand in for
 * the user: a cancel goes from a progress report to the encoder's Abort and from there to the
 * library's DoAbort. The fake library keeps its log in a global, which has to be reset before each
 * run that reads it.
 */
#include "audio/RealAudioEncoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SongFixture.h"
#include "audio/EncodedAudioExport.h"
#include "audio/EncodedExportUi.h"
#include "audio/resources.h"
#include "audio/tests/EncodedExportFixtures.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"

namespace {

// Puts a little-endian value together byte by byte, so bytes 05 00 00 00 give 5 on any host.
// Indexing is unchecked: nOffset + 3 must lie inside the block.
uint32_t U32At(const std::vector<BYTE>& block, size_t nOffset)
{
    return static_cast<uint32_t>(block[nOffset]) | (static_cast<uint32_t>(block[nOffset + 1]) << 8)
        | (static_cast<uint32_t>(block[nOffset + 2]) << 16) | (static_cast<uint32_t>(block[nOffset + 3]) << 24);
}

// Reads up to the first zero byte, so a field without its terminator would run on into the next
// one and the comparison would fail.
std::string TextAt(const std::vector<BYTE>& block, size_t nOffset)
{
    return std::string(reinterpret_cast<const char*>(block.data() + nOffset));
}


// A library that records its calls; DoEncode answers as told and may press Cancel first.
struct LibraryLog
{
    // Each call adds its name and a space, so one string comparison checks order, number and
    // absence of calls.
    std::string calls;
    int nEncodeResult = 0;
    CRealAudioEncoder* pCancelFrom = nullptr;
};
LibraryLog g_library;

// The lambdas capture nothing, so all they record or answer goes through g_library.
AudRaEncoderLibrary LoggingLibrary()
{
    AudRaEncoderLibrary library;
    library.DoInit = [] { g_library.calls += "init "; };
    // The single report, 1 of 2, is made from inside the call. That is where a scripted cancel
    // strikes, which is why "abort" is logged after "encode" and before "end".
    library.DoEncode = [](AudRaProgressProc pfnProgress, void* pContext, const BYTE*) {
        g_library.calls += "encode ";
        if (pfnProgress)
            pfnProgress(pContext, 1, 2);
        // An abort does not change this answer; a test that cancels has to set it to the cancelled
        // result itself.
        return g_library.nEncodeResult;
    };
    library.DoAbort = [] { g_library.calls += "abort "; };
    library.DoEnd = [] { g_library.calls += "end "; };
    return library;
}

// The export's windows: the sheet answers as told; the progress window presses Cancel at its
// first report when told to.
class CScriptedExportUi final : public IEncodedExportUi
{
public:
    // 1 goes on to the encoding, 0 cancels the export before it.
    int nSettingsAnswer = 1;
    // Copied into the progress window when it opens, so it must be set before the encoding starts.
    bool bCancelInProgress = false;
    int nSettingsShown = 0;

    BOOL ShowWindowsMediaOptions(CWmaExportOptions&) override { return FALSE; }
    int ShowRealAudioSettings(CRealAudioEncoder&) override
    {
        ++nSettingsShown;
        return nSettingsAnswer;
    }
    std::unique_ptr<IRealAudioProgress> OpenRealAudioProgress(CRealAudioEncoder& encoder) override
    {
        class CProgress final : public IRealAudioProgress
        {
        public:
            CProgress(CRealAudioEncoder& encoder, bool bCancel) : m_encoder(encoder), m_bCancel(bCancel) {}
            void SetProgress(long long, long long) override
            {
                if (m_bCancel)
                    m_encoder.Abort();
                // Cleared after the first report, so later reports do not call Abort again.
                m_bCancel = false;
            }

        private:
            // Held by reference: the encoder must outlive its progress window.
            CRealAudioEncoder& m_encoder;
            bool m_bCancel;
        };
        return std::make_unique<CProgress>(encoder, bCancelInProgress);
    }
};

class RealAudioEncoderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture is new for each test but the log is global, and would otherwise carry over
        // calls and the encode result.
        g_library = LibraryLog();
        RegisterAudioResources();
        SetEncodedExportUi(&m_ui);
    }
    // The registered pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture is destroyed.
    void TearDown() override { SetEncodedExportUi(nullptr); }

    CScriptedExportUi m_ui;
};

} // namespace

// The layout adds up as two paths of 260 bytes, three texts of 256 from 520, and eleven 32-bit
// values from 1288: 1288 + 11 * 4 = 1332.
TEST_F(RealAudioEncoderTest, TheParameterBlockHoldsEveryFieldAtItsOffset)
{
    const WAVEFORMATEX stereo = PcmWaveFormat(2);
    CRealAudioEncoder encoder("/tmp/in.wav", "/tmp/out.ra", &stereo, nullptr, LoggingLibrary());
    // Longer than its 256-byte field, so the block must cut it to 255 characters and keep the
    // terminator.
    encoder.m_strTitle = std::string(300, 't').c_str();
    encoder.m_strAuthor = "Автор";
    encoder.m_strCopyright = "(C)";
    // An uneven pattern, so targets that are shifted or written in reverse show up.
    const int kTargets[] = {1, 0, 1, 0, 0, 1};
    std::copy(std::begin(kTargets), std::end(kTargets), encoder.m_targets);
    encoder.m_nFormatVersion = 5;
    encoder.m_nContentType = kRaContentVoiceAndMusic;
    encoder.m_bBestPlayback = 0;
    encoder.m_bFlexiblePlayback = 1;
    encoder.m_bSelectiveRecord = 1;
    const std::vector<BYTE> block = encoder.BuildParams();
    // Stops the test on a wrong size, because the reads below do not check their offsets.
    ASSERT_EQ(1332u, block.size());
    EXPECT_EQ("/tmp/in.wav", TextAt(block, 0));
    EXPECT_EQ("/tmp/out.ra", TextAt(block, 260));
    EXPECT_EQ(std::string(255, 't'), TextAt(block, 520)) << "a typed title arrives whole up to 255 characters";
    EXPECT_EQ("Автор", TextAt(block, 776));
    EXPECT_EQ("(C)", TextAt(block, 1032));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<uint32_t>(kTargets[i]), U32At(block, 1288 + 4 * static_cast<size_t>(i))) << i;
    const std::pair<size_t, uint32_t> kFields[] = {{1312, 5}, {1316, 1}, {1320, 0}, {1324, 1}, {1328, 1}};
    for (const auto& [nOffset, nValue] : kFields)
        EXPECT_EQ(nValue, U32At(block, nOffset)) << nOffset;
}

TEST_F(RealAudioEncoderTest, TheSongAndTheSourceStartTheSettings)
{
    CSong song;
    // Only 127 of the 200 characters reach the encoder, a tighter limit than the 255 of a title
    // set on the encoder directly.
    song.pSeq->SetInfoText(CSeq::Title, std::string(200, 'x').c_str());
    song.pSeq->SetInfoText(CSeq::Copyright, "(C) 2001");
    const WAVEFORMATEX mono = PcmWaveFormat(1);
    const WAVEFORMATEX stereo = PcmWaveFormat(2);
    CRealAudioEncoder monoEncoder("in.wav", "out.ra", &mono, song.pSeq, LoggingLibrary());
    EXPECT_TRUE(monoEncoder.IsMono());
    EXPECT_EQ(kRaContentMusic, monoEncoder.m_nContentType);
    EXPECT_EQ(std::string(127, 'x'), std::string(monoEncoder.m_strTitle.c_str()));
    EXPECT_EQ("(C) 2001", std::string(monoEncoder.m_strCopyright.c_str()));
    CRealAudioEncoder stereoEncoder("in.wav", "out.ra", &stereo, nullptr, LoggingLibrary());
    EXPECT_EQ(kRaContentStereoMusic, stereoEncoder.m_nContentType);
    EXPECT_EQ(6, stereoEncoder.GetTargetCount());
    EXPECT_EQ(6, stereoEncoder.m_nFormatVersion);
    // One absent function is enough for the library to count as missing.
    AudRaEncoderLibrary incomplete = LoggingLibrary();
    incomplete.DoEnd = nullptr;
    EXPECT_FALSE(CRealAudioEncoder("in.wav", "out.ra", &stereo, nullptr, incomplete).HasLibrary());
}

TEST_F(RealAudioEncoderTest, EncodeRunsTheLibraryInOrderAndAnswersFinishedCancelledOrFailed)
{
    struct Case
    {
        const char* pszName;
        bool bNoTargets;
        bool bCancel;
        int nLibraryResult;
        int nResult;
        const char* pszCalls;
    };
    // Results are 0 finished, 1 cancelled, 2 failed. DoEnd follows DoInit even after a cancel or a
    // failure. With no target the fake would answer 0, so the 2 comes from the encoder itself,
    // before it touches the library.
    const Case kCases[] = {
        {"finished", false, false, 0, 0, "init encode end "},
        {"cancelled", false, true, 1, 1, "init encode abort end "},
        {"failed in the library", false, false, 2, 2, "init encode end "},
        {"no target", true, false, 0, 2, ""},
    };
    const WAVEFORMATEX stereo = PcmWaveFormat(2);
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.pszName);
        g_library = LibraryLog();
        g_library.nEncodeResult = test.nLibraryResult;
        m_ui.bCancelInProgress = test.bCancel;
        CRealAudioEncoder encoder("in.wav", "out.ra", &stereo, nullptr, LoggingLibrary());
        // A new encoder starts with at least one target set, or the other cases would fail too.
        if (test.bNoTargets)
            std::fill(std::begin(encoder.m_targets), std::end(encoder.m_targets), 0);
        EXPECT_EQ(test.nResult, encoder.Encode());
        EXPECT_EQ(test.pszCalls, g_library.calls);
    }
}

TEST_F(RealAudioEncoderTest, TheExportWritesRealAudioThatFfprobeReads)
{
    if (!AudLoadRealAudioEncoder().DoEncode)
        GTEST_SKIP() << "this FFmpeg lacks the RealMedia container or the RealAudio 1.0 encoder";
    if (!HasProgram("ffprobe"))
        GTEST_SKIP() << "ffprobe is not installed (scripts/setup installs ffmpeg)";
    CSong song;
    song.pSeq->SetInfoText(CSeq::Title, "Песня");
    // The source is 44100 Hz stereo while the probe expects 8000 Hz mono, so the export has to
    // resample and mix down.
    const std::string wave = WriteTestFile("sine.wav", SineWave(2, 44100, 0.5));
    const std::string output = TestFolder() + "/sine.ra";
    const WAVEFORMATEX stereo = PcmWaveFormat(2);
    EXPECT_TRUE(ExportRealAudio(wave.c_str(), output.c_str(), &stereo, song.pSeq));
    const std::string probe = Probe(output);
    // The closing newline makes each value match whole: "channels=1" alone would also be found in
    // "channels=10".
    for (const char* pszLine : {"codec_name=ra_144\n", "sample_rate=8000\n", "channels=1\n", "TAG:title=Песня\n"})
        EXPECT_NE(std::string::npos, probe.find(pszLine)) << pszLine << " in\n" << probe;
}

TEST_F(RealAudioEncoderTest, AFileThatCannotBeWrittenFailsWithTheDiskMessage)
{
    if (!AudLoadRealAudioEncoder().DoEncode)
        GTEST_SKIP() << "this FFmpeg lacks the RealMedia container or the RealAudio 1.0 encoder";
    const std::string wave = WriteTestFile("sine.wav", SineWave(1, 8000, 0.1));
    const WAVEFORMATEX mono = PcmWaveFormat(1);
    CMessageBoxScript script;
    // The missing parent folder makes the output impossible to create, whatever space the disk
    // has.
    EXPECT_FALSE(ExportRealAudio(wave.c_str(), (TestFolder() + "/no-such-folder/out.ra").c_str(), &mono, nullptr));
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(IDS_AUDIO_DISK_FULL, script.GetCalls()[0].nIDPrompt);
}

TEST_F(RealAudioEncoderTest, ACancelLeavesFoldersAndEarlierFilesAndRemovesOnlyWhatItWrote)
{
    if (!AudLoadRealAudioEncoder().DoEncode)
        GTEST_SKIP() << "this FFmpeg lacks the RealMedia container or the RealAudio 1.0 encoder";
    namespace fs = std::filesystem;
    const std::string wave = WriteTestFile("sine.wav", SineWave(1, 8000, 0.5));
    // The output path is itself a folder with a file in it, so a cleanup that removed the path
    // blindly would lose keep.txt.
    const std::string folder = TestFolder() + "/folder.ra";
    fs::create_directory(folder);
    WriteTestFile("folder.ra/keep.txt", {'k'});
    const std::string existing = WriteTestFile("existing.ra", {'o', 'l', 'd'});
    const std::string fresh = TestFolder() + "/fresh.ra";
    const WAVEFORMATEX mono = PcmWaveFormat(1);
    struct Case
    {
        const char* pszName;
        // A reference, so the three path strings must outlive the table.
        const std::string& path;
        int nSettingsAnswer;
        bool bCancelInProgress;
    };
    const Case kCases[] = {
        {"settings cancelled over a folder", folder, 0, false},
        {"encoding cancelled over an existing file", existing, 1, true},
        {"encoding cancelled into a new file", fresh, 1, true},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.pszName);
        m_ui.nSettingsAnswer = test.nSettingsAnswer;
        m_ui.bCancelInProgress = test.bCancelInProgress;
        CMessageBoxScript script;
        // Neither the result nor a message tells the caller that the user cancelled.
        EXPECT_TRUE(ExportRealAudio(wave.c_str(), test.path.c_str(), &mono, nullptr)) << "a cancel answers 1";
        EXPECT_TRUE(script.GetCalls().empty());
    }
    EXPECT_TRUE(fs::exists(folder + "/keep.txt"));
    // The old bytes must survive although the encoding had already begun when the cancel came.
    std::ifstream in(existing);
    EXPECT_EQ("old", std::string(std::istreambuf_iterator<char>(in), {})) << "a file that was there is kept as it was";
    EXPECT_FALSE(fs::exists(fresh)) << "the part-written file of the cancelled export goes";
}
