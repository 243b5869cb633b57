// The lyrics view on a real desktop. While the song plays its text area is framed in the window
// background colour and the sung line is boxed in the major rules colour; Stop takes both away.
// Its own keys come before the main window's.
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

// Starts the program on a song of one note and opens the lyrics view from Вид > Текст песни;
// false when its text area did not show white at ptField.
bool OpenLyricsView(CDesktopProgram& program, const QPoint& ptField, int nSongTicks)
{
    const QString midi = program.Folder() + QStringLiteral("/Voice.mid");
    if (!WriteFile(midi, NamedNoteTracksSmf({"Voice"}, nSongTicks)) || !program.Start({midi}))
        return false;
    const QString main = program.MainWindow();
    program.Activate(main);
    program.Keys({QStringLiteral("alt+d")});
    QThread::msleep(400);
    for (int i = 0; i < 3; ++i)
        program.Keys({QStringLiteral("Down")});
    program.Keys({QStringLiteral("Return")});
    const QPoint ptScreen = ptField + InsideRectOf(main).topLeft();
    return WaitOnDesktop([&] { return GrabScreen(QRect(ptScreen, QSize(1, 1))) == QByteArray(3, '\xFF'); });
}

} // namespace

TEST(DesktopLyrics, WhilePlayingTheTextIsFramedAndTheSungLineBoxed)
{
    CDesktopProgram program;
    program.SkipStartupDialogs();
    CRegKey("Colors", TRUE).SetInt("Window Background", static_cast<int>(RGB(255, 0, 0)));
    const QPoint ptField(261, 397);
    // One note held for 32 bars: the song plays on while the test looks.
    ASSERT_TRUE(OpenLyricsView(program, ptField, 120 * 4 * 32)) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    const QRect inside = InsideRectOf(main);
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

// Ctrl+A is the lyrics view's "use font A", which comes before the main window's "select every
// track" wherever the view has the focus outside its text (in its text Ctrl+A selects the text):
// here its Шрифт... button, pressed and let go beside it. The text shows in font A again, and
// the song's selection, a time range, is kept.
TEST(DesktopLyrics, CtrlAUsesFontAInsteadOfSelectingEveryTrack)
{
    CDesktopProgram program;
    program.SkipStartupDialogs();
    // Where a fresh configuration puts the lyrics view's text area and its Шрифт... button.
    const QPoint ptField(261, 397);
    const QPoint ptFontButton(70, 210);
    ASSERT_TRUE(OpenLyricsView(program, ptField, 480)) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    const QRect inside = InsideRectOf(main);
    // The rows of the text area's top that show dark text.
    const QRect textTop(inside.left() + 40, inside.top() + 230, 400, 80);
    const auto textRows = [&] {
        const QImage image = GrabImage(textTop);
        int nRows = 0;
        for (int y = 0; y < image.height(); ++y) {
            bool bDark = false;
            for (int x = 0; x < image.width() && !bDark; ++x)
                bDark = qGray(image.pixel(x, y)) < 100;
            nRows += bDark ? 1 : 0;
        }
        return nRows;
    };
    program.Click(main, ptField);
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("Wxyz")});
    QThread::msleep(300);
    const int nFontARows = textRows();
    ASSERT_GT(nFontARows, 5) << "the typed text shows";
    program.Keys({QStringLiteral("ctrl+b")});
    int nFontBRows = 0;
    ASSERT_TRUE(WaitOnDesktop([&] { return (nFontBRows = textRows()) > nFontARows * 3 / 2; }))
        << "Ctrl+B shows the text in the larger font B: " << nFontARows << " rows, then " << nFontBRows;

    ASSERT_EQ("1920 ", program.Script(QStringLiteral("(do (= From 960) (= Thru 1920))")));
    program.Drag(main, ptFontButton, {ptFontButton + QPoint(0, 80)}, [] {});
    program.Keys({QStringLiteral("ctrl+a")});
    int nRows = 0;
    EXPECT_TRUE(WaitOnDesktop([&] { return (nRows = textRows()) < nFontBRows * 3 / 4; }))
        << "the text shows in font A: " << nRows << " rows, " << nFontBRows << " in font B";
    EXPECT_EQ("960 ", program.Script(QStringLiteral("From"))) << "the song's selection is kept";
    EXPECT_EQ("1920 ", program.Script(QStringLiteral("Thru")));
}
