// The staff view on a real desktop: a note drawn with the Draw tool shows at once, in the
// window that stays active, and the view has the keys, so Undo takes it away; a palette key
// during a draw shows at once; the keyboard's menu opens at the now line; the time ruler's end
// past its flags hides no marker; every note shows its stem; the bars' fields show their whole
// text; the snap step follows the quarter note from the opening and the position field shows a
// position; a chord symbol past the last event shows at once; on a percussion staff, the pointer
// that stepped to the next drum of a position goes back onto the position. Read from the screen.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <vector>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "notation/StaffRows.h"

namespace {

// One track: four bars of quarter-note middle Cs, then four empty bars; with bFarMarker, a
// marker in bar 60, far right of what the view shows.
QByteArray MakeHalfEmptySong(bool bFarMarker = false)
{
    CSmfEvents events;
    for (int nBeat = 0; nBeat < 16; ++nBeat) {
        events.emplace_back(nBeat * 480, ShortMessage(0x90, 0x3C, 0x5A));
        events.emplace_back(nBeat * 480 + 479, ShortMessage(0x80, 0x3C, 0x00));
    }
    events.emplace_back(32 * 480, QByteArray("\xFF\x01\x01x", 4));
    if (bFarMarker)
        events.emplace_back(59 * 4 * 480, QByteArray("\xFF\x06\x03" "Far", 6));
    return SmfBytes(0, 480, {events});
}

// The middle line of the treble staff in bar 5 of the maximised staff view, in the main
// window; the staff on the screen.
const QPoint kBarFive(491, 283);
// On that line a little before and a little after bar 5's second beat, less than an eighth note
// apart, in the main window.
const QPoint kBeforeBeatTwo(488, 283);
const QPoint kAfterBeatTwo(497, 283);
const QRect kStaffOnScreen(0, 240, 1280, 120);
// The time ruler's marker strip at its right end, above the view's vertical scroll bar: right
// of the width where flags are drawn, in the main window.
const QPoint kMarkerStripRightEnd(1266, 181);

// The snap step's field on the staff view's main bar, with room on either side, on the screen;
// and the palette's quarter and eighth note buttons, in the main window.
const QRect kSnapStepOnScreen(250, 170, 32, 20);
const QPoint kQuarterButton(504, 159);
const QPoint kEighthButton(528, 159);
// The palette's Chord button and the chord band above the staff in bar 10, past the song's last
// event, in the main window; the band and the staff below it over bars 9 to 12 on the screen.
const QPoint kChordButton(730, 159);
const QPoint kBarTenChordBand(990, 233);
const QRect kChordBandOnScreen(860, 240, 400, 80);
// The pointer's position field on the palette bar, on the screen.
const QRect kPositionOnScreen(816, 168, 220, 22);

QImage SettledImage(const QRect& rect)
{
    SettledScreen(rect);
    return GrabImage(rect);
}

// The width of image's text: from its leftmost column with a dark pixel to its rightmost; 0
// when it has none.
int TextWidthOn(const QImage& image)
{
    int nLeft = image.width();
    int nRight = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 96) {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
            }
    return nRight < nLeft ? 0 : nRight - nLeft + 1;
}

// How many note stems cross the lowest line of the first staff in image: runs of columns dark
// from the staff's middle line to a little below its lowest, where bar lines have ended and
// heads below the staff have not begun.
int StemsCrossingLowestLine(const QImage& image)
{
    const auto isDark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // Staff lines: rows more than half dark, a line as its lowest row.
    std::vector<int> lines;
    for (int y = 0; y < image.height(); ++y) {
        int nDark = 0;
        for (int x = 0; x < image.width(); ++x)
            nDark += isDark(x, y) ? 1 : 0;
        if (nDark <= image.width() / 2)
            continue;
        if (!lines.empty() && lines.back() == y - 1)
            lines.back() = y;
        else
            lines.push_back(y);
    }
    if (lines.size() < 5)
        return 0;
    const int yTop = lines[2];
    const int yBottom = std::min(lines[4] + (lines[4] - lines[0]) / 16, image.height() - 1);
    int nStems = 0;
    bool bInStem = false;
    for (int x = 0; x < image.width(); ++x) {
        bool bStem = true;
        for (int y = yTop; bStem && y <= yBottom; ++y)
            bStem = isDark(x, y);
        nStems += bStem && !bInStem ? 1 : 0;
        bInStem = bStem;
    }
    return nStems;
}

// The program on song with the staff view maximised in the main window.
class DesktopStaff : public testing::Test
{
protected:
    void Open(const QByteArray& song)
    {
        const QString path = m_program.Folder() + QStringLiteral("/HalfEmpty.mid");
        ASSERT_TRUE(WriteFile(path, song));
        OpenFile(path);
    }
    void OpenFile(const QString& path)
    {
        m_program.SkipStartupDialogs();
        ASSERT_TRUE(m_program.Start({path})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
        m_program.Click(m_main, kTrackViewMaximiseBox);
        m_program.Click(m_main, kViewMenu);
        m_program.Click(m_main, kStaffItem);
        ASSERT_FALSE(SettledScreen(kStaffOnScreen).isEmpty());
    }

    CDesktopProgram m_program;
    QString m_main;
};

} // namespace

TEST_F(DesktopStaff, ANoteDrawnShowsAtOnceAndUndoTakesItAway)
{
    ASSERT_NO_FATAL_FAILURE(Open(MakeHalfEmptySong()));
    const QByteArray before = GrabScreen(kStaffOnScreen);
    ASSERT_FALSE(before.isEmpty());

    // The Draw tool is the view's first tool.
    m_program.Click(m_main, kBarFive);
    EXPECT_EQ(m_main, m_program.ActiveWindow());
    EXPECT_NE(before, GrabScreen(kStaffOnScreen)) << "the note shows without the window being activated again";
    // The view has the keys: the project's undo takes the one note away.
    m_program.Keys({QStringLiteral("ctrl+z")});
    EXPECT_EQ(before, GrabScreen(kStaffOnScreen));
}

// The menu key and Shift+F10 open the view's menu where the now line stands.
TEST_F(DesktopStaff, AMenuAskedForFromTheKeyboardOpensAtTheNowLine)
{
    ASSERT_NO_FATAL_FAILURE(Open(MakeHalfEmptySong()));
    // Bar 5 (960 ticks a quarter).
    EXPECT_EQ("15360 ", m_program.Script(QStringLiteral("(= Now 15360)")));
    for (const char* pszKey : {"Menu", "shift+F10"}) {
        SCOPED_TRACE(pszKey);
        const QStringList before = m_program.Popups();
        m_program.Keys({QString::fromLatin1(pszKey)});
        QStringList menus;
        WaitOnDesktop([&] { return !(menus = m_program.NewPopups(before)).isEmpty(); });
        ASSERT_EQ(1, menus.size()) << "the view's menu opens";
        const QRect menu = InsideRectOf(menus.first());
        EXPECT_NEAR(kBarFive.x(), menu.left(), 30) << "at the now line in bar 5";
        EXPECT_GT(menu.top(), InsideRectOf(m_main).top() + 170) << "in the view, not over its bars";
        m_program.Keys({QStringLiteral("Escape")});
        EXPECT_TRUE(WaitOnDesktop([&] { return m_program.NewPopups(before).isEmpty(); }));
    }
}

// A marker far right of what the view shows is drawn nowhere; a right click at the ruler's end,
// past the width where flags are drawn, gives the ruler's menu rather than that marker's dialog.
TEST_F(DesktopStaff, TheRulersEndPastItsFlagsEditsNoHiddenMarker)
{
    ASSERT_NO_FATAL_FAILURE(Open(MakeHalfEmptySong(true)));
    const QStringList windows = m_program.Windows();
    const QStringList popups = m_program.Popups();
    m_program.Button(m_main, kMarkerStripRightEnd, 3, true);
    m_program.Button(m_main, kMarkerStripRightEnd, 3, false);
    QStringList menus;
    WaitOnDesktop([&] { return !(menus = m_program.NewPopups(popups)).isEmpty() || m_program.Windows() != windows; });
    EXPECT_EQ(windows, m_program.Windows()) << "no marker dialog opens";
    EXPECT_EQ(1, menus.size()) << "the ruler's menu opens";
    m_program.Keys({QStringLiteral("Escape")});
}

// A palette key pressed while the Draw tool holds a new note shows the note at its new value at
// once, before the mouse moves: as a half note held from the start looks.
TEST_F(DesktopStaff, APaletteChangeDuringADrawShowsTheNewValueAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open(MakeHalfEmptySong()));
    const QRect note(kBarFive.x() - 40, kBarFive.y() - 60 + InsideRectOf(m_main).top(), 80, 120);
    const QByteArray empty = GrabScreen(note);
    // The Draw tool is the view's first tool. A half note held where it is pressed, then
    // inserted and taken away again.
    m_program.Keys({QStringLiteral("2")});
    m_program.MovePointer(m_main, kBarFive);
    m_program.Button(m_main, kBarFive, 1, true);
    const QByteArray half = SettledScreen(note);
    m_program.Button(m_main, kBarFive, 1, false);
    m_program.Keys({QStringLiteral("ctrl+z")});
    ASSERT_TRUE(WaitForScreen(note, empty));

    m_program.Keys({QStringLiteral("4")});
    m_program.Button(m_main, kBarFive, 1, true);
    const QByteArray quarter = SettledScreen(note);
    ASSERT_NE(half, quarter);
    // Not through Keys(), whose clearing of modifiers lets the button go.
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("2")});
    EXPECT_TRUE(WaitForScreen(note, half)) << "the held quarter note becomes a half note";
    m_program.Button(m_main, kBarFive, 1, false);
}

// Each of the sixteen quarter notes of bars 1 to 4 shows its one-pixel stem, from the middle C
// below the staff up to the staff's middle line.
TEST_F(DesktopStaff, EveryNoteShowsItsStem)
{
    ASSERT_NO_FATAL_FAILURE(Open(MakeHalfEmptySong()));
    const QImage staff = GrabImage(kStaffOnScreen);
    ASSERT_FALSE(staff.isNull());
    EXPECT_GE(StemsCrossingLowestLine(staff), 16);
}

// The fields of the view's bars show their whole text. The snap step: a quarter note, as a
// click on the palette's quarter note button makes it, reads "1:000", wider than the "120"
// before it. The pointer's position: over the staff, its time, pitch and key number ("5:01:000
// C 6 (72)") are about twice as wide as its time alone over the time ruler; without the key
// number they are not.
TEST_F(DesktopStaff, TheBarsFieldsShowTheirWholeText)
{
    ASSERT_NO_FATAL_FAILURE(Open(MakeHalfEmptySong()));
    // An eighth note's step is shown in ticks alone, a quarter's in beats and ticks.
    m_program.Click(m_main, kEighthButton);
    const QByteArray eighth = SettledScreen(kSnapStepOnScreen);
    const int nEighthWidth = TextWidthOn(GrabImage(kSnapStepOnScreen));
    ASSERT_GT(nEighthWidth, 0);
    m_program.Click(m_main, kQuarterButton);
    WaitForScreenChange(kSnapStepOnScreen, eighth);
    EXPECT_GT(TextWidthOn(GrabImage(kSnapStepOnScreen)), nEighthWidth) << "the snap step";

    m_program.MovePointer(m_main, QPoint(kBarFive.x(), kMarkerStripRightEnd.y()));
    const int nTimeWidth = TextWidthOn(SettledImage(kPositionOnScreen));
    m_program.MovePointer(m_main, kBarFive);
    EXPECT_GT(TextWidthOn(SettledImage(kPositionOnScreen)), nTimeWidth * 15 / 8) << "the position";
}

// The palette opens on the quarter note and the snap step follows it from the start: the step's
// field shows what a click on the quarter note shows, and notes drawn a little either side of a
// beat land on it. The position field shows a position, a time alone with the pointer outside
// the staff, not the pattern that sized it.
TEST_F(DesktopStaff, TheSnapStepFollowsTheQuarterNoteFromTheOpening)
{
    ASSERT_NO_FATAL_FAILURE(Open(MakeHalfEmptySong()));
    m_program.PointerToTitle(m_main);
    const QByteArray opened = SettledScreen(kSnapStepOnScreen);
    const int nOpenedPositionWidth = TextWidthOn(SettledImage(kPositionOnScreen));
    const QByteArray before = SettledScreen(kStaffOnScreen);
    std::vector<QByteArray> drawn;
    for (const QPoint& pt : {kBeforeBeatTwo, kAfterBeatTwo}) {
        m_program.Click(m_main, pt);
        m_program.PointerToTitle(m_main);
        drawn.push_back(SettledScreen(kStaffOnScreen));
        m_program.Keys({QStringLiteral("ctrl+z")});
        ASSERT_TRUE(WaitForScreen(kStaffOnScreen, before));
    }
    EXPECT_TRUE(drawn[0] != before) << "a note shows";
    EXPECT_TRUE(drawn[0] == drawn[1]) << "both land on the beat";
    m_program.Click(m_main, kQuarterButton);
    m_program.PointerToTitle(m_main);
    EXPECT_TRUE(opened == SettledScreen(kSnapStepOnScreen)) << "the step's field";
    m_program.MovePointer(m_main, QPoint(kBarFive.x(), kMarkerStripRightEnd.y()));
    const int nTimeWidth = TextWidthOn(SettledImage(kPositionOnScreen));
    ASSERT_GT(nTimeWidth, 0);
    EXPECT_LT(nOpenedPositionWidth, nTimeWidth * 3 / 2) << "the position field";
}

// A chord symbol placed past the song's last event shows at once, as one over the notes does:
// it lies at the very end of the clip that grew to hold it.
TEST_F(DesktopStaff, AChordPastTheLastEventShowsAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Open(MakeHalfEmptySong()));
    m_program.Click(m_main, kChordButton);
    const QByteArray before = SettledScreen(kChordBandOnScreen);
    m_program.Click(m_main, kBarTenChordBand);
    EXPECT_NE(before, WaitForScreenChange(kChordBandOnScreen, before));
}

namespace {

// The pointer's place on the screen.
QPoint PointerOnScreen()
{
    const QString text = RunXTool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    const auto number = [&text](const char* pszName) {
        return QRegularExpression(QString::fromLatin1(pszName) + QStringLiteral("=(\\d+)")).match(text).captured(1).toInt();
    };
    return QPoint(number("X"), number("Y"));
}

// The rows of the staff lines in image's column x, top first: dark rows with light ones above.
std::vector<int> StaffLinesAt(const QImage& image, int x)
{
    std::vector<int> lines;
    for (int y = 1; y < image.height(); ++y)
        if (qGray(image.pixel(x, y)) < 128 && qGray(image.pixel(x, y - 1)) >= 128)
            lines.push_back(y);
    return lines;
}

} // namespace

// A percussion staff, where one position stands for several drums: a small move up from the
// position steps to its next drum, and the pointer is put back on the position, so that the next
// small move steps again.
TEST_F(DesktopStaff, AStepToTheNextDrumPutsThePointerBackOnThePosition)
{
    const QString midi = m_program.Folder() + QStringLiteral("/Drums.mid");
    const QString song = m_program.Folder() + QStringLiteral("/Drums.wrk");
    ASSERT_TRUE(WriteFile(midi, MakeHalfEmptySong()));
    // The staff's clef is the track's first tablature value.
    ASSERT_TRUE(SaveAsWorkFile(midi, song, [](CSeq& seq) { seq.GetTrack(0)->SetTabValue(0, kClefPercussion); }));
    ASSERT_NO_FATAL_FAILURE(OpenFile(song));
    // D5, the second line from the top, stands for three drums in the standard map; bar 7 is
    // empty.
    const int x = 760;
    const QImage staff = SettledImage(kStaffOnScreen);
    const std::vector<int> lines = StaffLinesAt(staff, x);
    ASSERT_GE(lines.size(), 5u) << "the five lines of the staff";
    const int nGap = lines[1] - lines[0];
    const QPoint position(x, kStaffOnScreen.top() + lines[1]);
    const QPoint inside = InsideRectOf(m_main).topLeft();
    m_program.MovePointer(m_main, position - inside);
    ASSERT_EQ(position, PointerOnScreen());
    // A step comes (g + 4) / 8 pixels above the position, g being the gap between two lines.
    const QPoint moved = position - QPoint(0, (nGap + 4) / 8);
    m_program.MovePointer(m_main, moved - inside);
    EXPECT_TRUE(WaitOnDesktop([&] { return PointerOnScreen() != moved; })) << "the pointer moves after the step";
    EXPECT_EQ(position, PointerOnScreen()) << "back onto the position";
}
