// Views opened from the View menu on a real desktop show their windows laid out at once: what a
// new frame shows is what it shows after the user sizes it out by its corner and back.
#include <gtest/gtest.h>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// Where a fresh configuration puts the sizing corner of a new view frame (kNewFrame).
constexpr QPoint kNewFrameCorner(421, 447);
constexpr QPoint kSizedOut(40, 40);
// Text may be drawn a pixel apart.
constexpr int kFewPixels = 12;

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
        const QString midi = program.Folder() + QStringLiteral("/Voice.mid");
        ASSERT_TRUE(WriteFile(midi, NamedNoteTracksSmf({"Voice"})));
        program.SkipStartupDialogs();
        ASSERT_TRUE(program.Start({midi})) << program.Process().readAllStandardError().constData();
        const QString main = program.MainWindow();
        program.Activate(main);
        const QRect inside = InsideRectOf(main);
        const QRect frame = kNewFrame.translated(inside.topLeft());
        const QByteArray before = SettledScreen(frame);

        QStringList keys{QStringLiteral("alt+d")};
        for (int i = 0; i < view.nDowns; ++i)
            keys << QStringLiteral("Down");
        program.Keys(keys << QStringLiteral("Return"));
        program.PointerToTitle(main);
        ASSERT_TRUE(before != WaitForScreenChange(frame, before)) << "the view opens";
        SettledScreen(frame);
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
