// Views opened from the View menu on a real desktop show their windows laid out at once: what a
// new frame shows is what it shows after the user sizes it out by its corner and back, and a
// piano roll maximised from its new frame gives the room it gains to its notes; maximised or
// restored, a view keeps the keys.
#include <gtest/gtest.h>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// Where a fresh configuration puts the sizing corner and the maximise box of a new view frame
// (kNewFrame).
constexpr QPoint kNewFrameCorner(421, 447);
constexpr QPoint kNewFrameMaximiseBox(394, 163);
constexpr QPoint kSizedOut(40, 40);
// Text may be drawn a pixel apart.
constexpr int kFewPixels = 12;

// The one-track song open in the program and the view nDowns places down the View menu opened
// in a new frame; the frame's rectangle on the screen, empty when the view did not show.
QRect OpenViewInNewFrame(CDesktopProgram& program, int nDowns)
{
    const QString midi = program.Folder() + QStringLiteral("/Voice.mid");
    program.SkipStartupDialogs();
    if (!WriteFile(midi, NamedNoteTracksSmf({"Voice"})) || !program.Start({midi}))
        return {};
    const QString main = program.MainWindow();
    program.Activate(main);
    const QRect frame = kNewFrame.translated(InsideRectOf(main).topLeft());
    const QByteArray before = SettledScreen(frame);
    QStringList keys{QStringLiteral("alt+d")};
    for (int i = 0; i < nDowns; ++i)
        keys << QStringLiteral("Down");
    program.Keys(keys << QStringLiteral("Return"));
    program.PointerToTitle(main);
    if (before == WaitForScreenChange(frame, before))
        return {};
    SettledScreen(frame);
    return frame;
}

// How many pixels of rect on the screen have the white of the piano roll's note pane.
int WhitePixels(const QRect& rect)
{
    const QImage image = GrabImage(rect);
    int nWhite = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nWhite += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
    return nWhite;
}

} // namespace

TEST(DesktopViewLayout, AViewOpenedFromTheMenuShowsWhatItsFrameShowsOnceSized)
{
    const struct
    {
        const char* pszView;
        int nDowns; // from the View menu's first item
    } kViews[] = {{"piano roll", 1}, {"system exclusive", 9}};
    for (const auto& view : kViews) {
        SCOPED_TRACE(view.pszView);
        CDesktopProgram program;
        const QRect frame = OpenViewInNewFrame(program, view.nDowns);
        ASSERT_FALSE(frame.isEmpty()) << "the view opens " << program.Process().readAllStandardError().constData();
        const QString main = program.MainWindow();
        const QImage opened = GrabImage(frame);

        // Out by the corner, which shows the frame grown, and back to where it was.
        const QRect beyond(frame.bottomRight() + QPoint(8, 8), QSize(20, 20));
        const QByteArray beyondBefore = GrabScreen(beyond);
        program.Drag(main, kNewFrameCorner, {kNewFrameCorner + kSizedOut}, [] {});
        program.PointerToTitle(main);
        ASSERT_TRUE(beyondBefore != WaitForScreenChange(beyond, beyondBefore)) << "the frame is sized out";
        program.Drag(main, kNewFrameCorner + kSizedOut, {kNewFrameCorner}, [] {});
        program.PointerToTitle(main);
        ASSERT_TRUE(WaitForScreen(beyond, beyondBefore)) << "and back";
        SettledScreen(frame);
        EXPECT_LE(UnmatchedPixels(GrabImage(frame), opened), kFewPixels) << "the view showed its windows laid out";
    }
}

// The piano roll's maximise box: the notes fill the main window, the track list and the
// controller pane stay as small as they were; a double click on the caption gives back the
// frame as it opened.
TEST(DesktopViewLayout, AMaximisedPianoRollGivesItsNotesTheRoom)
{
    CDesktopProgram program;
    const QRect frame = OpenViewInNewFrame(program, 1);
    ASSERT_FALSE(frame.isEmpty()) << "the piano roll opens " << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    const QRect inside = InsideRectOf(main);
    const QImage opened = GrabImage(frame);

    program.Click(main, kNewFrameMaximiseBox);
    program.PointerToTitle(main);
    QRect view;
    ASSERT_TRUE(WaitOnDesktop([&] { return !(view = MaximisedProjectInside(inside)).isEmpty(); })) << "it is maximised";
    SettledScreen(view);
    // Away from the keyboard, the tool bar and the scroll bars: the note pane's white paper.
    for (const QPoint& ptCorner : {view.topRight() + QPoint(-200, 100), view.bottomLeft() + QPoint(150, -150),
                                   view.bottomRight() + QPoint(-200, -150)}) {
        const QRect patch(ptCorner, QSize(60, 60));
        EXPECT_GT(WhitePixels(patch), patch.width() * patch.height() / 2) << "the notes reach " << ptCorner.x() << ","
                                                                            << ptCorner.y();
    }

    const std::optional<QPoint> caption = ProjectWindowCaption(inside, 150);
    ASSERT_TRUE(caption.has_value());
    program.DoubleClick(main, *caption);
    program.PointerToTitle(main);
    ASSERT_TRUE(WaitOnDesktop([&] { return MaximisedProjectInside(inside).isEmpty(); })) << "it is restored";
    SettledScreen(frame);
    EXPECT_LE(UnmatchedPixels(GrabImage(frame), opened), kFewPixels) << "as it opened";
}

// Maximised and restored by a double click on its caption, the staff view keeps the keys that
// its tool bar's duration field would take: Space plays the song and stops it each time.
TEST(DesktopViewLayout, AViewMaximisedOrRestoredKeepsTheKeys)
{
    CDesktopProgram program;
    ASSERT_FALSE(OpenViewInNewFrame(program, 2).isEmpty())
        << "the staff view opens " << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    const QRect inside = InsideRectOf(main);
    const auto spacePlaysAndStops = [&] {
        const int nFrom = program.Script(QStringLiteral("Now")).trimmed().toInt();
        program.Keys({QStringLiteral("space")});
        const bool bPlayed =
            WaitOnDesktop([&] { return program.Script(QStringLiteral("Now")).trimmed().toInt() > nFrom; });
        program.Keys({QStringLiteral("space")});
        return bPlayed;
    };

    ASSERT_FALSE(MaximiseProjectWindowByCaption(program, main, inside).isEmpty()) << "it is maximised";
    EXPECT_TRUE(spacePlaysAndStops()) << "maximised";

    const std::optional<QPoint> caption = ProjectWindowCaption(inside, 150);
    ASSERT_TRUE(caption.has_value());
    program.DoubleClick(main, *caption);
    program.PointerToTitle(main);
    ASSERT_TRUE(WaitOnDesktop([&] { return MaximisedProjectInside(inside).isEmpty(); })) << "it is restored";
    EXPECT_TRUE(spacePlaysAndStops()) << "restored";
}
