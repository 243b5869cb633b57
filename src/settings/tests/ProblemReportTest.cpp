// The problem report's steps without windows: where the report goes, the pass phrase's file,
// the enciphered report as the support department deciphers it (with a decipherer of its own),
// and the packager's arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ConfigFolder.h"
#include "foundation/GenLog.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/CMemFile.h"
#include "platform/testing/SourceFolder.h"
#include "plugins/SongSubsystems.h"
#include "settings/ProblemReport.h"
#include "settings/ProjectInfo.h"

namespace {

// The stream is a temporary that closes at the end of its statement, so the text is in the file
// before chmod sets the mode. chmod applies exactly the given bits, whatever the umask is.
void WritePassPhrase(const std::string& strText, mode_t mode)
{
    const std::string strPath = ConfigPath(kPassPhraseFile);
    std::ofstream(strPath, std::ios::binary) << strText;
    chmod(strPath.c_str(), mode);
}

// Gives the command's standard output byte for byte, zero bytes included, because append takes the
// length fread returned. pclose returns the exit status, so a failing command fails the test even
// when its output looks right.
std::string Output(const std::string& strCommand)
{
    std::string out;
    if (FILE* pPipe = popen(strCommand.c_str(), "r")) {
        char buffer[4096];
        size_t nRead;
        while ((nRead = std::fread(buffer, 1, sizeof(buffer), pPipe)) > 0)
            out.append(buffer, nRead);
        EXPECT_EQ(0, pclose(pPipe)) << strCommand;
    }
    return out;
}

// The reference for the deciphered report: the same info written through a log into memory.
// Writing leaves the file position at the end, hence SeekToBegin before Read.
std::string Plain(CProjectInfo& info)
{
    CMemFile file(1024);
    CGenLog log(&file, 1);
    log.AddFilter(CGenLog::kAlways);
    info.Write(log, CGenLog::kAlways);
    std::string text(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(text.data(), static_cast<UINT>(text.size()));
    return text;
}

TEST(ProblemReport, ReportGoesBesideTheProjectOrIntoTheProjectsFolder)
{
    struct CCase { const char* szDocument; const char* szWanted; };
    // Only a dot in the last path component starts an extension: "my.songs/Take" gains .zlg, while
    // "Song.final.wrk" loses just .wrk. A name without a folder goes into the projects folder.
    const CCase kCases[] = {
        {"/home/u/songs/Song.wrk", "/home/u/songs/Song.zlg"},
        {"Untitled", "/home/u/projects/Untitled.zlg"},
        {"/home/u/my.songs/Take", "/home/u/my.songs/Take.zlg"},
        {"/home/u/songs/Song.final.wrk", "/home/u/songs/Song.final.zlg"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szDocument);
        EXPECT_EQ(c.szWanted, MakeReportPath(c.szDocument, "/home/u/projects"));
    }
}

TEST(ProblemReport, PassPhraseIsTakenOnlyFromAPrivateFile)
{
    struct CCase { const char* szName; const char* szContent; mode_t mode; EPassPhraseState state; const char* szPhrase; };
    // Mode 0644 refuses a phrase that the same text under 0600 gives, and 0400 is accepted too.
    // The phrase ends before the first CR or LF, and an empty file counts as missing.
    const CCase kCases[] = {
        {"private", "Ab1wIl1fWo5gKb4vUo\n", 0600, EPassPhraseState::kReady, "Ab1wIl1fWo5gKb4vUo"},
        {"CR LF line", "Ab0uLa2eCk1sKr1jKv\r\notbk", 0400, EPassPhraseState::kReady, "Ab1wIl1fWo5gKb4vUo"},
        {"others may read it", "Ab1wIl1fWo5gKb4vUo\n", 0644, EPassPhraseState::kNotPrivate, ""},
        {"empty", "", 0600, EPassPhraseState::kMissing, ""},
    };
    // No pass phrase file has been written yet. A failed read must clear the string, so that a
    // caller cannot go on with an earlier phrase.
    std::string strPhrase = "left over";
    EXPECT_EQ(EPassPhraseState::kMissing, ReadSupportPassPhrase(strPhrase));
    EXPECT_EQ("", strPhrase);
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        WritePassPhrase(c.szContent, c.mode);
        EXPECT_EQ(c.state, ReadSupportPassPhrase(strPhrase));
        EXPECT_EQ(c.szPhrase, strPhrase);
    }
}

// The file holds the description enciphered and nothing else: the support department's own
// decipherer gives back exactly the text the description writes.
TEST(ProblemReport, ReportDeciphersToTheDescription)
{
    InstallSongSubsystems();
    CSeq* pSeq = CSeq::Create();
    CTrack* pTrack = CTrack::Create(pSeq, 0, 0);
    pTrack->SetName("Скрипка");
    CProjectInfo info(*pSeq, "/songs/Song.wrk", "Song.wrk");
    info.SetCreationTime(1797416430);
    // This file is for the decipherer run below; WriteProblemReport gets its phrase as an
    // argument. The two must match, or the texts differ.
    WritePassPhrase("Ab1wIl1fWo5gKb4vUo\n", 0600);
    const std::string strReport = ConfigPath("Song.zlg");
    ASSERT_TRUE(WriteProblemReport(info, "Ab1wIl1fWo5gKb4vUo", strReport));
    const std::string plain = Plain(info);
    std::ifstream in(strReport, std::ios::binary);
    std::ostringstream cipher;
    cipher << in.rdbuf();
    // Equal sizes mean the enciphered report carries no header, padding or checksum.
    EXPECT_EQ(plain.size(), cipher.str().size());
    EXPECT_EQ(std::string::npos, cipher.str().find("ZENTRICK-PROJECT")) << "no clear text";
    EXPECT_EQ(plain, Output("python3 '" + SourcePath("tests/tools/report_decipher.py") + "' '" + strReport + "' '" +
                            ConfigPath(kPassPhraseFile) + "'"));
    CSeq::Destroy(pSeq);
}

TEST(ProblemReport, ReportThatCannotBeCreatedIsRefused)
{
    InstallSongSubsystems();
    CSeq* pSeq = CSeq::Create();
    CProjectInfo info(*pSeq, "", "Untitled");
    // The parent folder does not exist, so the file cannot be created and the failure must come
    // back as FALSE.
    EXPECT_FALSE(WriteProblemReport(info, "Ab1wIl1fWo5gKb4vUo", ConfigPath("no-such-folder/Untitled.zlg")));
    CSeq::Destroy(pSeq);
}

TEST(ProblemReport, PackagerArgumentsStartWithTheAddressOnlyWhenChosen)
{
    const std::string strIni = ConfigPath("");
    // The names are appended directly to ConfigPath(""), which therefore has to end with a
    // separator.
    const std::vector<std::string> files = {"/FILES:", "/songs/Song.zlg", strIni + "zentrick.ini", strIni + "aud.ini",
                                            strIni + "waveprof.ini", strIni + "vmrseq.ini", "autoexec.bat",
                                            "config.sys", "msdos.sys", "system.ini", "win.ini"};
    EXPECT_EQ(files, MakePackagerArguments("", false, "/songs/Song.zlg"));
    EXPECT_EQ(files, MakePackagerArguments("https://support.example/report", false, "/songs/Song.zlg"));
    // Choosing to send without having an address leaves the list unchanged: no empty argument may
    // come before "/FILES:".
    EXPECT_EQ(files, MakePackagerArguments("", true, "/songs/Song.zlg"));
    std::vector<std::string> withAddress = files;
    withAddress.insert(withAddress.begin(), "https://support.example/report");
    EXPECT_EQ(withAddress, MakePackagerArguments("https://support.example/report", true, "/songs/Song.zlg"));
}

}  // namespace
