// Recording on a real desktop as a musician comes to it: a WAV imported into an audio track, a
// MIDI track armed with a click on its arm button, the count-in set in the metronome options,
// the song mixed down to a file with Enter, then R. Read back from the song saved, the file
// written and, through scripts, the song's now time, which moves once the count-in is over.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/tests/DesktopProjects.h"
#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"
#include "audio/tests/EncodedExportFixtures.h"
#include "model/Seq.h"

namespace {

// Where a fresh configuration shows, in the main window's inside, track 1's arm button; and, in
// the project options' inside, the metronome page's tab and its count-in field.
const QPoint kFirstTrackArm(203, 188);
const QPoint kMetronomeTab(96, 23);
const QPoint kCountInField(132, 98);

} // namespace

// Enter, which starts the mixdown, is let go while the mix is written and no window of the
// program has the keys: the count-in that follows must not take it for a key held to cancel.
TEST(DesktopRecord, ACountInAfterAMixdownStartedWithEnterLeadsIntoTheRecording)
{
    CDesktopProgram program;
    program.SkipStartupDialogs();
    const QString song = WriteOneNoteProject(program);
    ASSERT_FALSE(song.isEmpty());
    const WaveBytes tone = SineWave(1, 44100, 1.0);
    const QString wave = program.Folder() + QStringLiteral("/Tone.wav");
    ASSERT_TRUE(WriteFile(wave, QByteArray(reinterpret_cast<const char*>(tone.data()), static_cast<qsizetype>(tone.size()))));
    ASSERT_TRUE(program.Start({song})) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    program.Activate(main);
    program.Click(main, kFirstTrackArm);

    ASSERT_TRUE(ImportAudio(program, main, wave)) << "the tone is imported";

    // Опции > Параметры Метронома..., which opens the project options on their first page.
    program.Keys({QStringLiteral("alt+j"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    const QString options = program.WaitForNewWindow({main});
    ASSERT_FALSE(options.isEmpty()) << "the project options open";
    program.Click(options, kMetronomeTab);
    program.DoubleClick(options, kCountInField);
    program.Keys({QStringLiteral("ctrl+a"), QStringLiteral("1"), QStringLiteral("Return")});
    ASSERT_TRUE(program.WaitForWindowGone(options));
    ASSERT_TRUE(WaitOnDesktop([&] { return program.ActiveWindow() == main; }));
    ASSERT_EQ("NIL", program.Script(QStringLiteral("(FileSave)")));
    int nCountIn = 0;
    ASSERT_TRUE(UseSongFile(song, [&](CSeq& seq) { nCountIn = seq.GetMetronome().nCountIn; }));
    ASSERT_EQ(1, nCountIn) << "the count-in typed is the song's";

    // Файл > Экспортировать Звук..., the mix's path and Enter.
    const QString mix = program.Folder() + QStringLiteral("/Mix.wav");
    program.Keys({QStringLiteral("alt+a")});
    QThread::msleep(400);
    program.Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                  QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(ChooseInFileDialog(program, {main}, mix)) << "the export dialog opens and takes the name";
    ASSERT_TRUE(WaitOnDesktop([&] { return QFileInfo(mix).size() > 44; })) << "the mix is written";
    ASSERT_TRUE(WaitOnDesktop([&] { return program.ActiveWindow() == main; }));

    const QByteArray start = program.Script(QStringLiteral("Now"));
    program.Keys({QStringLiteral("r")});
    EXPECT_TRUE(WaitOnDesktop([&] { return program.Script(QStringLiteral("Now")) != start; }))
        << "the count-in ran its measure and the recording went on from " << start.constData();
    program.Keys({QStringLiteral("space")});
}
