// The script procedures in the real program: scripts sent through the session bus's Execute, as
// other programs send them, on a song the program opened; each answers its result text, and the
// walks' changes show in what later scripts read from the song.
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "app/tests/ProgramBusTest.h"

namespace {

// Two notes of channel 1 on one track, keys 60 and 62, a quarter each (120 ticks a quarter).
const char kTwoNotesSong[] = "4d546864000000060000000100784d54726b00000014"
                             "00903c6478803c0000903e6478803e0000ff2f00";

class ZelInProgram : public ProgramBusTest
{
protected:
    void TearDown() override
    {
        EndProgram(m_program);
        ProgramBusTest::TearDown();
    }

    // The two-note song in the configuration folder; empty when it cannot be written.
    QString WriteTwoNotesSong()
    {
        const QString song = m_configFolder + QStringLiteral("/TwoNotes.mid");
        QFile songFile(song);
        if (!songFile.open(QIODevice::WriteOnly) || songFile.write(QByteArray::fromHex(kTwoNotesSong)) < 0)
            return {};
        return song;
    }
    // Starts the program on the song and waits until it is open; the project's object path.
    QString StartOnSong(const QString& song)
    {
        StartProgram(m_program, {song});
        if (!WaitForProgramNames(m_client, m_program) ||
            !WaitForProgramSettings(m_configFolder, song.toUtf8(), m_program))
            return {};
        const QDBusMessage answer =
            Call(kAppService, QStringLiteral("/Application"), kAppService, QStringLiteral("GetActiveDocument"));
        return qvariant_cast<QDBusObjectPath>(answer.arguments().value(0)).path();
    }
    // Selects the whole track anew, so that events added since are selected too. The bus
    // numbers tracks from 1.
    void SelectTrackAgain(const QString& document, short nTrack)
    {
        const QString iface = QStringLiteral("Zentrick.Document");
        Call(kAppService, document, iface, QStringLiteral("UnselectTrack"), {QVariant::fromValue(nTrack)});
        Call(kAppService, document, iface, QStringLiteral("SelectTrack"), {QVariant::fromValue(nTrack), true});
    }

    QProcess m_program;
};

struct CProgramCase
{
    const char* pszScript;
    const char* pszResult;
    bool bSelectAgain;   // the track is selected anew first
};

} // namespace

TEST_F(ZelInProgram, EveryProcedureRunsInTheProgram)
{
    const QString song = WriteTwoNotesSong();
    ASSERT_FALSE(song.isEmpty());
    // Files of the configuration folder run without a question.
    QFile included(m_configFolder + QStringLiteral("/Shared.zel"));
    ASSERT_TRUE(included.open(QIODevice::WriteOnly));
    included.write("(int fromFile 5)\n");
    included.close();
    ASSERT_TRUE(QDir().mkpath(m_configFolder + QStringLiteral("/ZelLibraries")));
    QFile::remove(m_configFolder + QStringLiteral("/ZelLibraries/libzeltest.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEL_TEST_LIBRARY), m_configFolder + QStringLiteral("/ZelLibraries/libzeltest.so")));

    const QString document = StartOnSong(song);
    ASSERT_FALSE(document.isEmpty()) << m_program.readAllStandardError().constData();
    const std::string strInclude = "(do (include \"" + (m_configFolder + QStringLiteral("/Shared.zel")).toStdString() + "\") fromFile)";
    const CProgramCase kCases[] = {
        {"(format (random 4 4) (meas 3840) (beat 960) (tick 961) (makeTime 2 1 0))", "4 2 2 1 3840 ", false},
        {"(do (message \"Working\") (beep) (delay 10) (SetCurrentTrack 0) (GetCurrentTrack))", "0 ", false},
        {strInclude.c_str(), "5 ", false},
        {"(sendMIDI -1 -1 CONTROL 123 0)", "1 ", false},
        {"(sendMIDI 0 0 SYSX 240 126 127 9 1 247)", "1 ", false},
        {"(do (int a 1) (DLL \"libzeltest.so\" \"Combine\" a 2 \"xy\"))", "1004 ", false},
        // The body walk: every selected note raised an octave, read back by the next walk.
        {"(string s \"\")\n(do (= s (format s (index) Note.Key)) (+= Note.Key 12))\ns", "0 60 1 62 ", true},
        {"(string s \"\")\n(= s (format s Note.Key))\ns", "72 74 ", false},
        {"(forEachEvent (if (== (index) 0) (insert 60 0 NOTE 40 90 30)))", "NIL", false},
        {"(string s \"\")\n(= s (format s Note.Key))\ns", "72 40 74 ", true},
        {"NIL\n(if (== Note.Key 40) (delete))", "NIL", false},
        {"(insert 1920 0 NOTE 50 90 30)", "NIL", false},
        {"(string s \"\")\n(= s (format s Note.Key))\ns", "72 74 50 ", true},
    };
    for (const CProgramCase& c : kCases) {
        SCOPED_TRACE(c.pszScript);
        if (c.bSelectAgain)
            SelectTrackAgain(document, 1);   // the song's track, the scripts' track 0
        EXPECT_EQ(QByteArray(c.pszResult), RunProgramScript(m_client, QString::fromUtf8(c.pszScript)));
    }
}

// The command keywords change the running program's project as its menus do; what it saves
// under ".mid" is a format 1 standard MIDI file that an independent reader takes.
TEST_F(ZelInProgram, CommandKeywordsChangeTheSavedSong)
{
    const QString song = WriteTwoNotesSong();
    ASSERT_FALSE(song.isEmpty());
    const QString document = StartOnSong(song);
    ASSERT_FALSE(document.isEmpty()) << m_program.readAllStandardError().constData();

    const QString saved = m_configFolder + QStringLiteral("/Saved.mid");
    const QString missing = m_configFolder + QStringLiteral("/Missing.wrk");
    const std::string strSave = "(FileSaveAs \"" + saved.toStdString() + "\")";
    const std::string strOpen = "(FileOpen \"" + missing.toStdString() + "\")";
    const CProgramCase kCases[] = {
        {"(EditTranspose40 12 0)", "NIL", true},
        {"(TrackName \"Lead\" 0)", "NIL", false},
        {"(TrackSolo 0 0)", "NIL", false},
        {"(EditPaste 0 1 0 1 1 1 1)", "NIL", false},
        {strOpen.c_str(), "0 ", false},
        {strSave.c_str(), "1 ", false},
    };
    for (const CProgramCase& c : kCases) {
        SCOPED_TRACE(c.pszScript);
        if (c.bSelectAgain)
            SelectTrackAgain(document, 1);
        EXPECT_EQ(QByteArray(c.pszResult), RunProgramScript(m_client, QString::fromUtf8(c.pszScript)));
    }

    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, mido\n"
                                 "f = mido.MidiFile(sys.argv[1])\n"
                                 "names = [m.name for t in f.tracks for m in t if m.type == 'track_name']\n"
                                 "keys = [m.note for t in f.tracks for m in t if m.type == 'note_on' and m.velocity]\n"
                                 "print(f.type, names, keys)\n"),
                  saved});
    ASSERT_TRUE(reader.waitForFinished(20000));
    EXPECT_EQ(0, reader.exitCode()) << reader.readAllStandardError().constData();
    const QByteArray out = reader.readAllStandardOutput().trimmed();
    EXPECT_TRUE(out.startsWith("1 ")) << out.constData();
    EXPECT_TRUE(out.contains("'Lead'")) << out.constData();
    EXPECT_TRUE(out.endsWith("[72, 74]")) << out.constData();
}

// A song opened from a MIDI file and saved by a script under another name: the name's extension
// says what is written, as the save dialog's file type does.
TEST_F(ZelInProgram, FileSaveAsWritesTheKindItsNameNames)
{
    const QString song = WriteTwoNotesSong();
    ASSERT_FALSE(song.isEmpty());
    ASSERT_FALSE(StartOnSong(song).isEmpty()) << m_program.readAllStandardError().constData();
    const struct
    {
        const char* pszName;
        QByteArray start;
    } kCases[] = {
        {"Saved.tpl", "ZENTRICK"},   // a template, the song still a MIDI file's
        {"Saved.bun", "RIFF"},
        {"Saved.wrk", "ZENTRICK"},   // from here on the song is a work file
        {"Saved.mid", "MThd"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const QString saved = m_configFolder + QStringLiteral("/") + QString::fromUtf8(c.pszName);
        EXPECT_EQ("1 ", RunProgramScript(m_client, QStringLiteral("(FileSaveAs \"%1\")").arg(saved)));
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(c.start, file.read(c.start.size()));
    }
}
