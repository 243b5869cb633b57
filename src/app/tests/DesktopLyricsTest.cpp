// The lyrics view on a real desktop while the song plays: its text area is framed in the window
// background colour and the sung line is boxed in the major rules colour; Stop takes both away.
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVariant>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// The window background colour the test gives the program, so that the frame shows on the
// white text area.
constexpr QRgb kFrameColour = qRgb(255, 0, 0);
// The major rules colour of the program's default colours.
constexpr QRgb kBoxColour = qRgb(134, 157, 200);

void SetPlaying(CDesktopProgram& program, bool bPlay)
{
    QDBusMessage set = QDBusMessage::createMethodCall(kAppService, QStringLiteral("/Application"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    set.setArguments({kAppService, QStringLiteral("Play"), QVariant::fromValue(QDBusVariant(bPlay))});
    program.Client().call(set, QDBus::Block, kProgramFailAfterMs);
}

} // namespace

TEST(DesktopLyrics, WhilePlayingTheTextIsFramedAndTheSungLineBoxed)
{
    CDesktopProgram program;
    // One note held for 32 bars: the song plays on while the test looks.
    const QString midi = program.Folder() + QStringLiteral("/Voice.mid");
    ASSERT_TRUE(WriteFile(midi, NamedNoteTracksSmf({"Voice"}, 120 * 4 * 32)));
    program.SkipStartupDialogs();
    CRegKey("Colors", TRUE).SetInt("Window Background", static_cast<int>(RGB(255, 0, 0)));
    ASSERT_TRUE(program.Start({midi})) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    program.Activate(main);

    // Вид > Текст песни.
    program.Keys({QStringLiteral("alt+d")});
    QThread::msleep(400);
    for (int i = 0; i < 3; ++i)
        program.Keys({QStringLiteral("Down")});
    program.Keys({QStringLiteral("Return")});
    const QRect inside = InsideRectOf(main);
    const QPoint ptField(261, 397);
    const auto grab = [&] { return GrabImage(inside); };
    const auto isWhite = [](QRgb pixel) { return pixel == qRgb(255, 255, 255); };
    QImage shown;
    ASSERT_TRUE(WaitOnDesktop([&] {
        shown = grab();
        return !shown.isNull() && isWhite(shown.pixel(ptField));
    })) << "the lyrics view shows its text area";

    // The text area: the white around the field's point, its edges the outermost white pixels.
    QRect text(ptField, ptField);
    while (text.left() > 0 && isWhite(shown.pixel(text.left() - 1, ptField.y())))
        text.setLeft(text.left() - 1);
    while (text.right() + 1 < shown.width() && isWhite(shown.pixel(text.right() + 1, ptField.y())))
        text.setRight(text.right() + 1);
    while (text.top() > 0 && isWhite(shown.pixel(ptField.x(), text.top() - 1)))
        text.setTop(text.top() - 1);
    ASSERT_GT(text.width(), 100);
    // The box's edges cross the text area's right end above the field's point.
    const auto boxEdges = [&](const QImage& image) {
        int nEdges = 0;
        for (int y = text.top(); y < ptField.y(); ++y)
            nEdges += ColoursMatch(image.pixel(text.right() - 2, y), kBoxColour) ? 1 : 0;
        return nEdges;
    };
    const auto framed = [&](const QImage& image) {
        return ColoursMatch(image.pixel(text.left(), ptField.y()), kFrameColour)
               && ColoursMatch(image.pixel(text.right(), ptField.y()), kFrameColour)
               && ColoursMatch(image.pixel(ptField.x(), text.top()), kFrameColour);
    };
    EXPECT_FALSE(framed(shown));
    EXPECT_EQ(0, boxEdges(shown));

    SetPlaying(program, true);
    EXPECT_TRUE(WaitOnDesktop([&] {
        shown = grab();
        return !shown.isNull() && framed(shown) && boxEdges(shown) == 2;
    })) << "framed: " << framed(shown) << ", box edges: " << boxEdges(shown);

    SetPlaying(program, false);
    EXPECT_TRUE(WaitOnDesktop([&] {
        shown = grab();
        return !shown.isNull() && !framed(shown) && boxEdges(shown) == 0 && isWhite(shown.pixel(text.left(), ptField.y()));
    })) << "framed: " << framed(shown) << ", box edges: " << boxEdges(shown);
}
