// Songs the running program opens, merges and saves, read back by readers nobody here wrote:
// mido for MIDI files and the work-file decoder of tests/tools for work files. Each song is made
// by the test, small enough to say what must come back.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <string>

#include "app/tests/InProcessProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "model/Seq.h"
#include "platform/base/Paths.h"
#include "platform/testing/SourceFolder.h"
#include "script/ZelInterpreter.h"
#include "script/ui/ZelAppHost.h"
#include "shell/ProjectFileNames.h"

namespace {

constexpr int kMidiFormat1 = 2;   // the save format of a format-1 MIDI file

// mido's reading of a MIDI file: "tracks n", then one line per message, "chunk tick type
// field=value ..." (fields in name order), ticks counted from the chunk's start; ends of track
// are left out. Texts show Python's escapes, so a byte no code page names reads as \x98.
const char kMidoListing[] = R"(import sys, mido
f = mido.MidiFile(sys.argv[1])
print('tracks', len(f.tracks))
for i, track in enumerate(f.tracks):
    tick = 0
    for m in track:
        tick += m.time
        if m.type != 'end_of_track':
            fields = ' '.join('%s=%r' % (k, v) for k, v in sorted(m.dict().items()) if k not in ('type', 'time'))
            print(i, tick, m.type, fields)
)";

QStringList ToolLines(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {QStringLiteral("failed: ") + QString::fromUtf8(process.readAllStandardError())};
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList MidoLines(const std::string& strPath)
{
    return ToolLines({QStringLiteral("-c"), QString::fromLatin1(kMidoListing), QString::fromStdString(strPath)});
}

QStringList WorkFileLines(const std::string& strPath)
{
    return ToolLines({QString::fromStdString(SourcePath("tests/tools/wrkdecode.py")), QString::fromStdString(strPath)});
}

// The lines that hold every one of the words, one line each.
std::string Having(const QStringList& lines, const QStringList& words)
{
    std::string strFound;
    for (const QString& line : lines) {
        bool bAll = true;
        for (const QString& word : words)
            bAll = bAll && line.contains(word);
        if (bAll)
            strFound += line.toStdString() + "\n";
    }
    return strFound;
}

// The value a script gives, or its error.
std::string RunScript(const std::string& strScript)
{
    char szResult[256] = {};
    RunZelText(GetActiveProjectDoc(), strScript.c_str(), szResult, sizeof szResult, nullptr, nullptr);
    return szResult;
}

std::string WriteSong(const char* pszName, const QByteArray& bytes)
{
    const std::string strPath = GetConfigFolder() + "/" + pszName;
    return WriteFile(QString::fromStdString(strPath), bytes) ? strPath : std::string();
}

// Saves the active project in nFormat under pszName in the configuration folder; the path, or
// empty when the save failed.
std::string SaveActive(const char* pszName, int nFormat)
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    if (!pDoc)
        return {};
    pDoc->GetSeq()->SetFileKind(nFormat);
    const std::string strPath = GetConfigFolder() + "/" + pszName;
    return pDoc->DoSave(strPath.c_str(), TRUE) ? strPath : std::string();
}

QByteArray TextMeta(int nType, const QByteArray& text)
{
    return QByteArray("\xFF", 1) + static_cast<char>(nType) + static_cast<char>(text.size()) + text;
}

// A conductor chunk as the program writes one: title, meter, key and tempo at the start.
CSmfEvents Conductor()
{
    return {{0, TextMeta(0x03, "Song")},
            {0, QByteArray("\xFF\x58\x04\x04\x02\x18\x08", 7)},
            {0, QByteArray("\xFF\x59\x02\x00\x00", 5)},
            {0, TempoMeta(120)}};
}

} // namespace

// A bank select followed by two program changes at one tick, while a note of the channel still
// sounds: the first program change is the bank program of the second, and the bank select
// before them must reach the file as well, in its place.
TEST(SavedSongReadBack, ABankSelectBeforeTwoProgramChangesIsKept)
{
    CSmfEvents track = {{0, TextMeta(0x03, "Lead")},
                        {0, ShortMessage(0x92, 60, 100)},
                        {240, ShortMessage(0xB2, 0, 4)},
                        {240, ShortMessage(0xC2, 100)},
                        {240, ShortMessage(0xC2, 99)},
                        {480, ShortMessage(0x92, 60, 0)}};
    const std::string strSong = WriteSong("bank-and-two-programs.mid", SmfBytes(1, 120, {Conductor(), track}));
    ASSERT_FALSE(strSong.empty());
    CInProcessProgram program(strSong);
    ASSERT_TRUE(program.IsStarted());
    const std::string strSaved = SaveActive("bank-and-two-programs-saved.mid", kMidiFormat1);
    ASSERT_FALSE(strSaved.empty());

    EXPECT_EQ("1 240 control_change channel=2 control=0 value=4\n"
              "1 240 program_change channel=2 program=100\n"
              "1 240 program_change channel=2 program=99\n",
              Having(MidoLines(strSaved), {QStringLiteral(" 240 ")}));
    EXPECT_EQ(0, program.Close());
}

// A marker text with a byte the ANSI code page leaves undefined comes through a work file as
// it does through a MIDI file: written as that byte, and read back as it.
TEST(SavedSongReadBack, AWorkFileKeepsATextByteTheCodePageLeavesUndefined)
{
    CSmfEvents conductor = Conductor();
    conductor.emplace_back(480, TextMeta(0x06, QByteArray("A\x98" "B")));
    CSmfEvents track = {{0, TextMeta(0x03, "Lead")}, {0, ShortMessage(0x90, 60, 100)}, {960, ShortMessage(0x90, 60, 0)}};
    const std::string strSong = WriteSong("undefined-byte.mid", SmfBytes(1, 120, {conductor, track}));
    ASSERT_FALSE(strSong.empty());
    CInProcessProgram program(strSong);
    ASSERT_TRUE(program.IsStarted());
    const std::string strWork = SaveActive("undefined-byte.wrk", kSaveFormatWork);
    ASSERT_FALSE(strWork.empty());
    EXPECT_EQ("marker locked=0 uticks=251658240 pitch=-1 name=A\\x98B\n",
              Having(WorkFileLines(strWork), {QStringLiteral("marker ")}));

    ASSERT_NE(nullptr, program.App().OpenDocumentFile(strWork.c_str()));
    const std::string strMidi = SaveActive("undefined-byte-again.mid", kMidiFormat1);
    ASSERT_FALSE(strMidi.empty());
    EXPECT_EQ("0 480 marker text='A\\x98B'\n", Having(MidoLines(strMidi), {QStringLiteral(" marker ")}));
    EXPECT_EQ(0, program.Close());
}

// A format-1 file opened and saved comes back with its chunks and nothing more: the program's
// own pseudo-track of the bus pane is no track of the song.
TEST(SavedSongReadBack, ASavedMidiFileHoldsTheTracksOfTheSong)
{
    CSmfEvents bass = {{0, TextMeta(0x03, "Bass")}, {0, ShortMessage(0x91, 36, 90)}, {240, ShortMessage(0x91, 36, 0)},
                       {480, ShortMessage(0x91, 43, 80)}, {720, ShortMessage(0x91, 43, 0)}};
    CSmfEvents lead = {{0, TextMeta(0x03, "Lead")}, {120, ShortMessage(0x90, 72, 100)}, {600, ShortMessage(0x90, 72, 0)}};
    const std::string strSong = WriteSong("two-tracks.mid", SmfBytes(1, 120, {Conductor(), bass, lead}));
    ASSERT_FALSE(strSong.empty());
    CInProcessProgram program(strSong);
    ASSERT_TRUE(program.IsStarted());
    const std::string strSaved = SaveActive("two-tracks-saved.mid", kMidiFormat1);
    ASSERT_FALSE(strSaved.empty());
    const QStringList original = MidoLines(strSong);
    EXPECT_EQ(QStringLiteral("tracks 3"), original.value(0));
    // Every chunk message for message, at its tick.
    EXPECT_EQ(original.join(QLatin1Char('\n')).toStdString(), MidoLines(strSaved).join(QLatin1Char('\n')).toStdString());

    // A work file of it holds the song's two tracks and the bus pane's pseudo-track, which
    // opening it makes the bus again.
    const std::string strWork = SaveActive("two-tracks.wrk", kSaveFormatWork);
    ASSERT_FALSE(strWork.empty());
    std::string strTracks;
    for (const QString& line : WorkFileLines(strWork)) {
        if (line.startsWith(QStringLiteral("track ")))
            strTracks += line.section(QLatin1Char(' '), 0, 2).toStdString() + "\n";
    }
    EXPECT_EQ("track 0 name=Bass\ntrack 1 name=Lead\ntrack 2047 name=\n", strTracks);
    ASSERT_NE(nullptr, program.App().OpenDocumentFile(strWork.c_str()));
    const std::string strAgain = SaveActive("two-tracks-again.mid", kMidiFormat1);
    ASSERT_FALSE(strAgain.empty());
    EXPECT_EQ(QStringLiteral("tracks 3"), MidoLines(strAgain).value(0));
    EXPECT_EQ(0, program.Close());
}

// A merged song's volume and pan before its first note become its tracks' settings, as when it
// is opened, and stay no events: extracted to a work file and saved as a MIDI file, each value
// is written once. The open song's track of the same number, with levels of its own, lends the
// merged one none and keeps them.
TEST(SavedSongReadBack, AMergedSongKeepsItsStartingLevelsOnce)
{
    const auto levelsSong = [](int nVolume, int nPan) {
        CSmfEvents track = {{0, TextMeta(0x03, "Pad")}, {0, ShortMessage(0xB3, 7, nVolume)},
                            {0, ShortMessage(0xB3, 10, nPan)}, {0, ShortMessage(0x93, 64, 90)},
                            {480, ShortMessage(0x93, 64, 0)}};
        return SmfBytes(1, 120, {Conductor(), track});
    };
    const std::string strOpen = WriteSong("levels-open.mid", levelsSong(100, 30));
    const std::string strMerged = WriteSong("levels-merged.mid", levelsSong(80, 50));
    ASSERT_FALSE(strOpen.empty() || strMerged.empty());
    CInProcessProgram program(strOpen);
    ASSERT_TRUE(program.IsStarted());
    // main() starts the interpreter after installing the program.
    StartZelInterpreter();
    const std::string strWork = GetConfigFolder() + "/levels-extracted.wrk";
    EXPECT_EQ("1 ", RunScript("(FileMerge \"" + strMerged + "\")"));
    EXPECT_EQ("1 ", RunScript("(FileExtract \"" + strWork + "\")"));
    for (const CMessageBoxCall& call : program.Boxes().GetCalls())
        ADD_FAILURE() << call.strText;
    const QStringList work = WorkFileLines(strWork);
    EXPECT_NE("", Having(work, {QStringLiteral("track 0 name=Pad "), QStringLiteral(" vol=80 pan=50 ")}))
        << work.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ("", Having(work, {QStringLiteral(" control ")}));
    const std::string strOpenSaved = SaveActive("levels-open-saved.mid", kMidiFormat1);
    ASSERT_FALSE(strOpenSaved.empty());
    EXPECT_EQ("1 0 control_change channel=3 control=7 value=100\n1 0 control_change channel=3 control=10 value=30\n",
              Having(MidoLines(strOpenSaved), {QStringLiteral("control_change")}));

    ASSERT_NE(nullptr, program.App().OpenDocumentFile(strWork.c_str()));
    const std::string strMidi = SaveActive("levels-again.mid", kMidiFormat1);
    ASSERT_FALSE(strMidi.empty());
    EXPECT_EQ("1 0 control_change channel=3 control=7 value=80\n1 0 control_change channel=3 control=10 value=50\n",
              Having(MidoLines(strMidi), {QStringLiteral("control_change")}));
    EXPECT_EQ(0, program.Close());
}
