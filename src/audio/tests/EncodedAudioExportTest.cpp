/*
 * Checks the export of wave files to MP3 through an outside encoder program and to Windows Media
 * through an options dialog. Shell scripts stand in for the encoder, named by the "MP3Encoder"
 * entry of the program's ini file, which the export reads to find what to run. A fake dialog and a
 * cancelling progress reporter are installed through global setters before the export that uses
 * them. One test runs the real lame and reads the tags back with ffprobe, and is skipped where
 * either is not installed.
 */
#include "audio/EncodedAudioExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SongFixture.h"
#include "audio/AudioProgress.h"
#include "audio/EncodedExportUi.h"
#include "audio/WmaEncoder.h"
#include "audio/resources.h"
#include "audio/tests/EncodedExportFixtures.h"
#include "foundation/ProgramIni.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/base/tests/ShellScript.h"

namespace {

using Args = std::vector<std::string>;

// A program for "MP3Encoder": a shell script in the test's folder with the given body.
std::string FakeEncoder(const char* pszName, const char* pszBody)
{
    const std::string path = WriteShellScript(TestFolder() + "/" + pszName, pszBody).string();
    // A later call overwrites the entry, so the next export runs the script made last.
    WritePrivateProfileString(kProgramIniSection, "MP3Encoder", path.c_str(), kProgramIniFile);
    return path;
}

// The reporter is a plain function without a context argument, so its count has to live outside
// it.
int g_nReports = 0;
// Returning FALSE is the reporter's way to ask for a cancel. A report with total 0 closes the bar
// and is no progress, so it is not counted.
BOOL CancelAtOnce(long long, long long nTotal, const char*, BOOL)
{
    g_nReports += nTotal != 0 ? 1 : 0;
    return FALSE;
}

// The Windows Media options dialog: confirms or cancels, and keeps what it was shown.
class CWmaOptionsUi final : public IEncodedExportUi
{
public:
    BOOL bConfirm = TRUE;
    CWmaExportOptions shown;

    // The options arrive already filled from the song. They are copied before the answer is given,
    // so a cancelled dialog can be checked too.
    BOOL ShowWindowsMediaOptions(CWmaExportOptions& options) override
    {
        shown = options;
        return bConfirm;
    }
    // The two RealAudio members just complete the interface; no test here exports RealAudio.
    int ShowRealAudioSettings(CRealAudioEncoder&) override { return 0; }
    std::unique_ptr<IRealAudioProgress> OpenRealAudioProgress(CRealAudioEncoder&) override { return nullptr; }
};


} // namespace

// An empty encoder name means lame with its own switches, while another program gets the /i: /o:
// /t: /y: forms. An empty tag adds no argument at all.
TEST(Mp3EncoderCommand, TagsAreCutQuotedAndTheYearFollowsTheCopyrightsFirstDigit)
{
    struct Case
    {
        const char* pszName;
        const char* pszEncoder;
        const char* pszTitle;
        const char* pszCopyright;
        Args args;
    };
    // Titles are cut to 30 characters and double quotes become single ones. The Cyrillic title has
    // 35 characters and keeps five words of five letters with their spaces, 5 * 6 = 30; in UTF-8
    // that is 55 bytes, so a cut by bytes would fail here. "(C) 2001 X" gives the year 2001, while
    // "2001 X", with its digit in first place, is expected to give no year switch.
    const Case kCases[] = {
        {"a 40-character title", "", "0123456789012345678901234567890123456789", "",
         {"--tt", "012345678901234567890123456789", "in.wav", "out.mp3"}},
        {"a quote and the year", "", "Say \"hi\"", "(C) 2001 X",
         {"--tt", "Say 'hi'", "--ty", "2001", "in.wav", "out.mp3"}},
        {"a copyright starting with its year", "", "", "2001 X", {"in.wav", "out.mp3"}},
        {"a copyright without digits", "", "", "(C) X", {"in.wav", "out.mp3"}},
        {"Cyrillic counted in characters", "", "Песня песня песня песня песня песня", "",
         {"--tt", "Песня песня песня песня песня ", "in.wav", "out.mp3"}},
        {"another encoder's forms", "/opt/enc", "T", "(C)1999",
         {"/i:in.wav", "/o:out.mp3", "/t:T", "/y:1999"}},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.pszName);
        CSong song;
        song.pSeq->SetInfoText(CSeq::Title, test.pszTitle);
        song.pSeq->SetInfoText(CSeq::Copyright, test.pszCopyright);
        const Mp3EncoderCommand command = BuildMp3EncoderCommand(test.pszEncoder, "in.wav", "out.mp3", song.pSeq);
        EXPECT_EQ(*test.pszEncoder ? test.pszEncoder : "lame", command.program);
        EXPECT_EQ(test.args, command.args);
    }
    CSong song;
    song.pSeq->SetInfoText(CSeq::Title, "");
    // The subtitle goes to --tc with a limit of 28 characters, two fewer than the author's in
    // --ta: of 40 letters, 28 and 30 remain.
    song.pSeq->SetInfoText(CSeq::Subtitle, std::string(40, 'd').c_str());
    song.pSeq->SetInfoText(CSeq::Author, std::string(40, 'a').c_str());
    EXPECT_EQ((Args{"--tc", std::string(28, 'd'), "--ta", std::string(30, 'a'), "in.wav", "out.mp3"}),
              BuildMp3EncoderCommand("", "in.wav", "out.mp3", song.pSeq).args);
}

TEST(ExportMp3, TheEncodersExitCodeDecidesAndCancelEndsIt)
{
    RegisterAudioResources();
    const std::string wave = WriteTestFile("in.wav", SineWave(1, 8000, 0.1));
    const std::string output = TestFolder() + "/out.mp3";
    const WAVEFORMATEX mono = PcmWaveFormat(1);
    // This script writes no output file, so the TRUE below rests on the exit code alone.
    FakeEncoder("ok.sh", "exit 0");
    EXPECT_TRUE(ExportMp3(wave.c_str(), output.c_str(), &mono, nullptr));
    FakeEncoder("fails.sh", "exit 1");
    EXPECT_FALSE(ExportMp3(wave.c_str(), output.c_str(), &mono, nullptr));

    // An encoder that starts its output and then waits for ever: Cancel ends it.
    FakeEncoder("waits.sh", "for a; do case \"$a\" in /o:*) out=\"${a#/o:}\";; esac; done\n"
                            "echo part > \"$out\"\nexec sleep 1000");
    // The script finds its output in the /o: argument, the form used for encoders other than lame.
    // Its exec turns the shell itself into the sleep, so ending that one process leaves no child
    // waiting.
    SetPercentDoneReporter(&CancelAtOnce);
    g_nReports = 0;
    EXPECT_FALSE(ExportMp3(wave.c_str(), output.c_str(), &mono, nullptr));
    // Taken out before the next export, so that its failure comes from the launch and not from a
    // cancel.
    SetPercentDoneReporter(nullptr);
    // At least one report must have come, or the cancel was never asked for.
    EXPECT_LE(1, g_nReports);
    EXPECT_FALSE(std::filesystem::exists(output)) << "what the ended encoder wrote is no MP3 file";

    CMessageBoxScript script;
    // No script of this name was written, so the program cannot be started and the user is told so
    // in one box.
    WritePrivateProfileString(kProgramIniSection, "MP3Encoder", (TestFolder() + "/missing").c_str(), kProgramIniFile);
    EXPECT_FALSE(ExportMp3(wave.c_str(), output.c_str(), &mono, nullptr));
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(IDS_MP3_NO_ENCODER, script.GetCalls()[0].nIDPrompt);
}

TEST(ExportMp3, LameWritesTheTagsFfprobeReadsBack)
{
    if (!HasProgram("lame") || !HasProgram("ffprobe"))
        GTEST_SKIP() << "lame or ffprobe is not installed (scripts/setup installs lame and ffmpeg)";
    CSong song;
    song.pSeq->SetInfoText(CSeq::Title, "Title");
    song.pSeq->SetInfoText(CSeq::Author, "Author");
    song.pSeq->SetInfoText(CSeq::Copyright, "(C) 2001 X");
    const std::string wave = WriteTestFile("in.wav", SineWave(2, 44100, 0.2));
    const std::string output = TestFolder() + "/out.mp3";
    const WAVEFORMATEX stereo = PcmWaveFormat(2);
    ASSERT_TRUE(ExportMp3(wave.c_str(), output.c_str(), &stereo, song.pSeq));
    const std::string probe = Probe(output);
    for (const char* pszLine : {"codec_name=mp3\n", "TAG:title=Title\n", "TAG:artist=Author\n", "TAG:date=2001\n"})
        EXPECT_NE(std::string::npos, probe.find(pszLine)) << pszLine << " in\n" << probe;
}

TEST(ExportWindowsMedia, TheSongFillsTheDialogAndCancelWritesNothing)
{
    RegisterAudioResources();
    CWmaOptionsUi ui;
    SetEncodedExportUi(&ui);
    CSong song;
    // Four different letters, so that two swapped fields would show. The subtitle becomes the
    // description; the rating has no source in the song and stays empty.
    song.pSeq->SetInfoText(CSeq::Title, "T");
    song.pSeq->SetInfoText(CSeq::Author, "A");
    song.pSeq->SetInfoText(CSeq::Subtitle, "D");
    song.pSeq->SetInfoText(CSeq::Copyright, "C");
    const std::string wave = WriteTestFile("in.wav", SineWave(1, 8000, 0.1));
    const std::string output = TestFolder() + "/out.wma";
    const WAVEFORMATEX mono = PcmWaveFormat(1);
    ui.bConfirm = FALSE;
    EXPECT_FALSE(ExportWindowsMedia(wave.c_str(), output.c_str(), &mono, song.pSeq));
    // The cancel comes before any output is created.
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ("T", std::string(ui.shown.strTitle.c_str()));
    EXPECT_EQ("A", std::string(ui.shown.strAuthor.c_str()));
    EXPECT_EQ("D", std::string(ui.shown.strDescription.c_str()));
    EXPECT_EQ("", std::string(ui.shown.strRating.c_str()));
    EXPECT_EQ("C", std::string(ui.shown.strCopyright.c_str()));
    // The stereo option follows the wave format passed in, which has one channel here.
    EXPECT_EQ(0, ui.shown.bStereo);

    // A wave file the encoder cannot read is its failure, worded as the library's.
    CMessageBoxScript script;
    // Now the dialog confirms, so the export goes on to the encoder and fails there on the absent
    // wave file.
    ui.bConfirm = TRUE;
    EXPECT_FALSE(ExportWindowsMedia((TestFolder() + "/missing.wav").c_str(), output.c_str(), &mono, song.pSeq));
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(IDS_WMA_NO_LIBRARY, script.GetCalls()[0].nIDPrompt);
    SetEncodedExportUi(nullptr);
}
