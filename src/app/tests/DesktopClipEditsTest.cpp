// An audio clip edited with the mouse in the track view on a real desktop, as a musician edits
// it: a WAV imported into a project whose track view fills the main window, the fade-out's
// handle dragged and the clip's end dragged with the button held. The picture follows the
// drag at once and keeps nothing of where the edge was; Ctrl+Z takes the edit away from the
// screen; the song saved in between holds the fade. Read from the screen and from the saved song.
#include <gtest/gtest.h>

#include <QImage>

#include "app/tests/DesktopProjects.h"
#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"
#include "audio/tests/EncodedExportFixtures.h"
#include "model/Clip.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

// The first tracks' rows in the main window's inside, from the clips pane's left edge on; the
// imported clip shows in the top one.
constexpr QRect kFirstRows(240, 176, 500, 60);

bool IsBlack(QRgb pixel)
{
    return qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) < 40;
}

// The top clip's rectangle in the main window's inside, its black frame included, followed from
// its top left corner along the top and down the right side (a clip at the pane's left edge
// shows no left side); empty when the rows show none.
QRect ClipOnScreen(const QRect& mainInside)
{
    const QImage rows = GrabImage(kFirstRows.translated(mainInside.topLeft()));
    for (int y = 0; y < rows.height(); ++y)
        for (int x = 0; x < rows.width(); ++x) {
            if (!IsBlack(rows.pixel(x, y)))
                continue;
            int nRight = x;
            while (nRight + 1 < rows.width() && IsBlack(rows.pixel(nRight + 1, y)))
                ++nRight;
            int nBottom = y;
            while (nBottom + 1 < rows.height() && IsBlack(rows.pixel(nRight, nBottom + 1)))
                ++nBottom;
            return QRect(QPoint(x, y), QPoint(nRight, nBottom)).translated(kFirstRows.topLeft());
        }
    return {};
}

// How many black pixels the main window's inside shows in rect.
int BlackPixels(const QRect& mainInside, const QRect& rect)
{
    const QImage image = GrabImage(rect.translated(mainInside.topLeft()));
    int nBlack = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nBlack += IsBlack(image.pixel(x, y)) ? 1 : 0;
    return nBlack;
}

// The first audio clip's fade-out in samples in the song at path; -1 when it has none.
LONG SavedFadeOut(const QString& path)
{
    LONG nFadeIn = 0;
    LONG nFadeOut = -1;
    UseSongFile(path, [&](CSeq& seq) {
        if (const ClipPtr pObject{seq.GetTrack(0)->GetStreamArray().GetAt(0)->GetClip()})
            pObject->GetFades(&nFadeIn, &nFadeOut);
    });
    return nFadeOut;
}

class DesktopClipEdits : public testing::Test
{
protected:
    void SetUp() override
    {
        m_program.SkipStartupDialogs();
        m_song = WriteOneNoteProject(m_program);
        ASSERT_FALSE(m_song.isEmpty());
        const WaveBytes tone = SineWave(1, 44100, 4.0);
        const QString wave = m_program.Folder() + QStringLiteral("/Tone.wav");
        ASSERT_TRUE(WriteFile(wave, QByteArray(reinterpret_cast<const char*>(tone.data()), static_cast<qsizetype>(tone.size()))));
        ASSERT_TRUE(m_program.Start({m_song})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
        m_inside = InsideRectOf(m_main);
        m_program.Click(m_main, kTrackViewMaximiseBox);
        ASSERT_TRUE(ImportAudio(m_program, m_main, wave)) << "the tone is imported";
        m_program.PointerToTitle(m_main);
        ASSERT_TRUE(WaitOnDesktop([&] { return (m_clip = ClipOnScreen(m_inside)).width() > 40; }))
            << "the clip shows in the first row";
        m_before = SettledScreen(m_clip.adjusted(0, 0, 40, 4).translated(m_inside.topLeft()));
    }

    // The fade-out of the song saved by the program.
    LONG SavedFadeOut()
    {
        EXPECT_EQ("NIL", m_program.Script(QStringLiteral("(FileSave)")));
        return ::SavedFadeOut(m_song);
    }

    // Ctrl+Z brings back the clip's picture from before the edit.
    void ExpectUndoRestoresThePicture()
    {
        m_program.Keys({QStringLiteral("ctrl+z")});
        EXPECT_TRUE(WaitForScreen(m_clip.adjusted(0, 0, 40, 4).translated(m_inside.topLeft()), m_before))
            << "Ctrl+Z shows the clip as it was";
    }

    CDesktopProgram m_program;
    QString m_song;
    QString m_main;
    QRect m_inside; // the main window's, on the screen
    QRect m_clip;   // in the main window's inside, its frame included
    QByteArray m_before;
};

} // namespace

// The fade-out's handle of a clip without fades is the top corner at its end: dragged in, the
// fade shows while the button is held and stays after it.
TEST_F(DesktopClipEdits, TheFadeOutHandleDragsAFade)
{
    const QRect pictured = m_clip.adjusted(0, 0, 40, 4).translated(m_inside.topLeft());
    const QPoint handle(m_clip.right() - 2, m_clip.top() + 2);
    QByteArray during;
    m_program.Drag(m_main, handle, {handle - QPoint(10, 0), handle - QPoint(30, 0)},
                   [&] { during = GrabScreen(pictured); });
    EXPECT_TRUE(m_before != during) << "the fade shows during the drag";
    m_program.PointerToTitle(m_main);
    EXPECT_TRUE(m_before != SettledScreen(pictured)) << "the fade stays";
    EXPECT_GT(SavedFadeOut(), 0) << "the song holds the fade-out";
    ExpectUndoRestoresThePicture();
    EXPECT_EQ(0, SavedFadeOut()) << "Ctrl+Z takes the fade-out away";
}

// The clip's end dragged in over several moves: each move shows the clip as cut there, with its
// crop mark at the new end only, none left where the end was before.
TEST_F(DesktopClipEdits, TheEndDraggedInLeavesNothingWhereItWas)
{
    const QPoint edge(m_clip.right() - 3, m_clip.bottom() - 3);
    const int nNewRight = edge.x() - 40;
    // From past the new end's own mark (the end snaps to within 6 pixels of the pointer, its mark
    // reaches 2 further) to past the old end's mark.
    const QRect vacated(nNewRight + 8, m_clip.top(), m_clip.right() + 6 - nNewRight - 8, m_clip.height() + 2);
    int nLeftBehind = -1;
    m_program.Drag(m_main, edge, {edge - QPoint(10, 0), edge - QPoint(25, 0), edge - QPoint(40, 0)}, [&] {
        // A loaded machine may paint the last move late.
        WaitOnDesktop([&] { return (nLeftBehind = BlackPixels(m_inside, vacated)) == 0; });
    });
    EXPECT_EQ(0, nLeftBehind) << "nothing is drawn where the end was during the drag";
    m_program.PointerToTitle(m_main);
    EXPECT_TRUE(WaitOnDesktop([&] { return ClipOnScreen(m_inside).width() < m_clip.width() - 30; }))
        << "the release cut the clip";
    ExpectUndoRestoresThePicture();
}
