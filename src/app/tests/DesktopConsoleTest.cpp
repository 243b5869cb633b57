// The console on a real desktop: the click that opens a strip's patch menu chooses nothing with
// its release, the console shows again after it was closed while maximised, and its tool bar's
// read-out follows a level control through a drag.
#include <gtest/gtest.h>

#include <QFile>

#include <vector>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"
#include "model/Seq.h"
#include "model/Track.h"

namespace {

constexpr int kFlute = 73;
// Where a fresh configuration's console shows, in the main window's inside: the first strip's
// patch box, and the console's maximise button and, maximised, its close button.
const QPoint kFirstPatchBox(57, 320);
const QPoint kConsoleMaximise(926, 162);
const QPoint kMaximisedClose(1268, 138);
// The first strip's volume fader thumb at the song's volume and its pan slider's thumb at the
// centre, and the console tool bar's read-out.
const QPoint kFirstVolumeThumb(43, 520);
const QPoint kFirstPanThumb(60, 410);
const QRect kReadoutField(95, 178, 70, 12);
constexpr int kSongVolume = 57;
// Right of the track view, where the console's strips and meters stand once it shows.
const QRect kConsoleArea(400, 200, 700, 500);

class DesktopConsole : public testing::Test
{
protected:
    void SetUp() override
    {
        m_song = m_program.Folder() + QStringLiteral("/Flute.wrk");
        const QString midi = m_program.Folder() + QStringLiteral("/Flute.mid");
        ASSERT_TRUE(WriteFile(midi, NamedNoteTracksSmf({"Flute"})));
        ASSERT_TRUE(SaveAsWorkFile(midi, m_song, [](CSeq& seq) {
            seq.GetTrack(0)->GetProps().SetPatch(kFlute);
            seq.GetTrack(0)->GetProps().SetVolume(kSongVolume / 127.0);
        }));
        m_program.SkipStartupDialogs();
        ASSERT_TRUE(m_program.Start({m_song})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
    }

    void OpenConsole()
    {
        m_program.Keys({QStringLiteral("alt+3")});
        QThread::msleep(1500);
    }
    // The project saved through a script; its bytes without the file statistics, which count
    // the saves.
    QByteArray SavedSong()
    {
        EXPECT_EQ("NIL", m_program.Script(QStringLiteral("(FileSave)")));
        QFile file(m_song);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = file.readAll();
        if (const qsizetype nStats = bytes.indexOf("FILESTATS"); nStats >= 0)
            bytes.remove(nStats, 48);
        return bytes;
    }
    // The nearly black pixels of the screen in kConsoleArea of the main window: the console's
    // meters and displays, none of which the empty area or the track view has there.
    int BlackPixelsInConsoleArea() const
    {
        const QRect rect = kConsoleArea.translated(InsideRectOf(m_main).topLeft());
        const QByteArray pixels = GrabScreen(rect);
        int nBlack = 0;
        for (qsizetype i = 0; i + 2 < pixels.size(); i += 3)
            nBlack += static_cast<uchar>(pixels[i]) < 16 && static_cast<uchar>(pixels[i + 1]) < 16
                              && static_cast<uchar>(pixels[i + 2]) < 16
                          ? 1
                          : 0;
        return nBlack;
    }

    CDesktopProgram m_program;
    QString m_song;
    QString m_main;
};

} // namespace

// A tall menu is moved to fit the screen and may open with an item under the pointer: the
// release of the click that opened it leaves it open and the patch as it was.
TEST_F(DesktopConsole, TheClickThatOpensThePatchMenuChoosesNothing)
{
    OpenConsole();
    const QByteArray before = SavedSong();
    const QStringList shown = m_program.Popups();
    m_program.Click(m_main, kFirstPatchBox);
    QString menu;
    // A tool tip may come too; the patch menu is the tall one.
    EXPECT_TRUE(WaitOnDesktop([&] {
        for (const QString& window : m_program.Popups())
            if (!shown.contains(window) && InsideRectOf(window).height() > 200)
                menu = window;
        return !menu.isEmpty();
    })) << "the patch menu stays open after the click";
    m_program.Keys({QStringLiteral("Escape")});
    EXPECT_TRUE(before == SavedSong()) << "the patch is still the flute";
}

// Closed while maximised, the console keeps a placement it can show in: opened again, it shows.
TEST_F(DesktopConsole, TheConsoleShowsAgainAfterItWasClosedMaximised)
{
    OpenConsole();
    ASSERT_GT(BlackPixelsInConsoleArea(), 1000) << "the console shows";
    m_program.Click(m_main, kConsoleMaximise);
    QThread::msleep(700);
    m_program.Click(m_main, kMaximisedClose);
    EXPECT_TRUE(WaitOnDesktop([&] { return BlackPixelsInConsoleArea() < 100; })) << "the console closed";
    OpenConsole();
    EXPECT_TRUE(WaitOnDesktop([&] { return BlackPixelsInConsoleArea() > 1000; })) << "the console shows again";
}

// Each step of a drag shows the control's new value in the read-out: what shows with the button
// still down is what shows after the release and what a plain click on the thumb where the drag
// left it shows, not the value the drag started from.
TEST_F(DesktopConsole, TheReadoutFollowsAFaderOrPanDrag)
{
    struct CDrag
    {
        const char* pszName;
        QPoint from;
        std::vector<QPoint> to;
    };
    const CDrag kDrags[] = {
        {"the volume fader up", kFirstVolumeThumb, {kFirstVolumeThumb + QPoint(0, -10), kFirstVolumeThumb + QPoint(0, -50)}},
        {"the pan far right", kFirstPanThumb, {kFirstPanThumb + QPoint(6, 0), kFirstPanThumb + QPoint(16, 0)}},
    };
    OpenConsole();
    const QRect field = kReadoutField.translated(InsideRectOf(m_main).topLeft());
    for (const CDrag& drag : kDrags) {
        SCOPED_TRACE(drag.pszName);
        const QByteArray before = SettledScreen(field);
        QByteArray during;
        m_program.Drag(m_main, drag.from, drag.to, [&] { during = SettledScreen(field); });
        EXPECT_TRUE(before != during) << "the read-out shows the control while it is held";
        m_program.PointerToTitle(m_main);
        const QByteArray after = SettledScreen(field);
        m_program.Click(m_main, drag.to.back());
        m_program.PointerToTitle(m_main);
        const QByteArray clicked = SettledScreen(field);
        EXPECT_TRUE(during == clicked) << "during the drag it shows the value the drag reached";
        EXPECT_TRUE(after == clicked) << "and keeps it after the release";
    }
}
