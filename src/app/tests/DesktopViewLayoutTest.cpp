// Views opened from the View menu on a real desktop show their windows laid out at once: what a
// new frame shows is what it shows after the user sizes it out by its corner and back, and a
// piano roll maximised from its new frame gives the room it gains to its notes; maximised or
// restored, a view keeps the keys. The tempo view's buttons at its tool bar's end stand there
// however the view came to show.
#include <gtest/gtest.h>

#include <optional>

#include "app/tests/DesktopProjects.h"

namespace {

// Where a fresh configuration puts the sizing corner and the maximise box of a new view frame
// (kNewFrame).
constexpr QPoint kNewFrameCorner(421, 447);
constexpr QPoint kNewFrameMaximiseBox(394, 163);
constexpr QPoint kSizedOut(40, 40);
// Text may be drawn a pixel apart.
constexpr int kFewPixels = 12;
// The tempo view's tool bar in a new frame, inside the frame's borders, and its buttons' width.
constexpr QRect kNewTempoToolBar(30, 174, 390, 22);
constexpr int kToolButtonWidth = 23;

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
    RunViewMenuItem(program, nDowns);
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

// How far short of the bar's right end the last thing drawn on it ends, in pixels.
int GapAtTheEnd(const QImage& bar)
{
    // Left of the first button the bar shows its face only.
    const QRgb face = bar.pixel(0, 0);
    for (int x = bar.width() - 1; x >= 0; --x)
        for (int y = 0; y < bar.height(); ++y)
            if (!ColoursMatch(bar.pixel(x, y), face))
                return bar.width() - 1 - x;
    return bar.width();
}

// The tempo view's tool bar once it has settled.
QImage SettledTempoToolBar(const CDesktopProgram& program)
{
    const QRect bar = kNewTempoToolBar.translated(InsideRectOf(program.MainWindow()).topLeft());
    SettledScreen(bar);
    return GrabImage(bar);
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

// The tempo view's list, insert, delete and properties buttons stand at its tool bar's right end
// in a view opened from the View menu, and in one that comes back with its saved project, by
// starting the program on the project or from the file dialog once the project was closed.
TEST(DesktopViewLayout, TheTempoViewsListButtonsStandAtItsToolBarsEnd)
{
    for (const CReopenWay& way : kReopenWays) {
        SCOPED_TRACE(way.pszWay);
        std::optional<CDesktopProgram> program(std::in_place);
        const QString song = WriteOneNoteProject(*program);
        ASSERT_FALSE(song.isEmpty());
        program->SkipStartupDialogs();
        ASSERT_TRUE(program->Start({song})) << program->Process().readAllStandardError().constData();
        program->Activate(program->MainWindow());
        const QString tempoView = OpenViewFromMenu(*program, 6);
        ASSERT_FALSE(tempoView.isEmpty()) << "the tempo view opens";
        program->PointerToTitle(program->MainWindow());
        EXPECT_LT(GapAtTheEnd(SettledTempoToolBar(*program)), kToolButtonWidth) << "opened from the View menu";
        ASSERT_TRUE(SaveProject(*program, song)) << "the project is saved";

        // Its two windows: the track view and the tempo view.
        ASSERT_TRUE(ReopenProject(program, song, 2, way.reopen)) << program->Process().readAllStandardError().constData();
        ASSERT_TRUE(WaitOnDesktop([&] { return MainTitle(*program) == tempoView; })) << "the tempo view is back";
        program->PointerToTitle(program->MainWindow());
        EXPECT_LT(GapAtTheEnd(SettledTempoToolBar(*program)), kToolButtonWidth) << "reopened";
    }
}
