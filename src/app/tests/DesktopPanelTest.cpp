// A track panel on a real desktop: its volume fader reaches the track and keeps its value, the
// play and rewind keys and the main Play button work with it in front, and Design mode's moves,
// undo and redo (from the menu and the panel's keys) leave the panel as a fresh paint of it
// shows it, with a knob moved past the panel's body whole and open to its look items.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"
#include "model/Seq.h"
#include "model/Track.h"

namespace {

// Where a fresh configuration puts things on the screen once the track panel of the first
// track fills the main window: the panel frame's maximise box, the Design mode button, the knob's insertion button, the volume fader's thumb, a
// free place in the track's cluster below the fader, and the panel window's inside.
const QPoint kPanelMaximiseBox(110, 184);
const QPoint kDesignButton(84, 180);
const QPoint kKnobTool(219, 180);
const QPoint kFaderThumb(31, 475);
const QPoint kFreePlaceInTheCluster(31, 653);
const QRect kPanelInside(2, 195, 1270, 790);
// The transport tool bar's Stop button, in the main window's inside.
const QPoint kStopButton(89, 59);
// The bitmap dialog's button "Нет".
const QPoint kNoPictureButton(793, 677);
// A new knob's size.
const QSize kKnobSize(32, 48);
// The panel window right of the panel's body as built, and right of it once it has grown
// around the knob moved past it.
const QRect kRightOfTheBody(80, 195, 1190, 790);
const QRect kRightOfTheGrownBody(420, 195, 850, 790);
// How many pixels of a knob may match nothing near them: fewer than a letter of its label has.
constexpr int kFewPixels = 12;

// Moves the pointer to pt of the screen and, unless bMoveOnly, does what with button there.
void PointerAt(const QPoint& pt, const char* pszWhat = "click", int nButton = 1)
{
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(pt.x()), QString::number(pt.y())});
    QThread::msleep(150);
    if (pszWhat[0] != '\0')
        RunXTool(QStringLiteral("xdotool"), {QString::fromLatin1(pszWhat), QString::number(nButton)});
    QThread::msleep(300);
}

// The first track's volume as the saved song at path holds it, in controller steps; -1 when
// the song cannot be read.
int SavedVolumeStep(const QString& path)
{
    InstallSongFileLink();
    CSeq* pSeq = CSeq::Create();
    CFile in;
    int nStep = -1;
    if (in.Open(path.toUtf8().constData(), CFile::modeRead)
        && pSeq->ReadFile(&in, path.toUtf8().constData()) == kWfOk && pSeq->GetTrack(0))
        nStep = static_cast<int>(std::lround(pSeq->GetTrack(0)->GetProps().GetVolume() * 127));
    DestroySong(pSeq);
    return nStep;
}

// How many pixels of image have colour.
int PixelsOf(const QImage& image, QRgb colour)
{
    int nCount = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nCount += image.pixel(x, y) == colour ? 1 : 0;
    return nCount;
}

// Whether every pixel of image has one colour.
bool IsOneColour(const QImage& image)
{
    return !image.isNull() && PixelsOf(image, image.pixel(0, 0)) == image.width() * image.height();
}

// How many pixels of a and b differ; every pixel when their sizes differ.
int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int nDifferent = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            nDifferent += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return nDifferent;
}

class DesktopPanel : public testing::Test
{
protected:
    void SetUp() override
    {
        m_song = m_program.Folder() + QStringLiteral("/Two.wrk");
        const QString midi = m_program.Folder() + QStringLiteral("/Two.mid");
        ASSERT_TRUE(WriteFile(midi, NamedNoteTracksSmf({"Piano", "Bass"})));
        ASSERT_TRUE(SaveAsWorkFile(midi, m_song));
        m_program.SkipStartupDialogs();
        StartOnTheSong();
    }
    void StartOnTheSong()
    {
        ASSERT_TRUE(m_program.Start({m_song})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
        QThread::msleep(700);
    }

    // Opens the panel of the track selected in the track view as a new user does, through
    // Файл > Создать по шаблону... and the panel entry at the end of the list, and lets it fill
    // the main window.
    void OpenTrackPanel()
    {
        m_program.Keys({QStringLiteral("alt+a")});
        QThread::msleep(400);
        const QStringList before = m_program.Windows();
        m_program.Keys({QStringLiteral("Down"), QStringLiteral("Return")});
        ASSERT_FALSE(m_program.WaitForNewWindow(before).isEmpty()) << "the template dialog opens";
        QThread::msleep(300);
        m_program.Keys({QStringLiteral("End"), QStringLiteral("Return")});
        QThread::msleep(1000);
        PointerAt(kPanelMaximiseBox);
        QThread::msleep(700);
    }
    // Design mode with a new knob in the track's cluster; the knob's place on the screen.
    QRect InsertKnob()
    {
        PointerAt(kDesignButton);
        PointerAt(kKnobTool);
        PointerAt(kFreePlaceInTheCluster);
        return QRect(kFreePlaceInTheCluster, kKnobSize);
    }
    // Drags the knob at knob by its middle, through a place below and right of where the body
    // will grow, to the right of the panel's body; its new place.
    static QRect DragKnobPastTheBody(const QRect& knob)
    {
        const QPoint by(300, -179);
        PointerAt(knob.center(), "mousedown");
        PointerAt(knob.center() + QPoint(12, 0), "");
        PointerAt(knob.center() + QPoint(450, 100), "");
        PointerAt(knob.center() + by, "");
        PointerAt(knob.center() + by, "mouseup");
        return knob.translated(by);
    }
    // Chooses the nth item of the context menu of the knob at knob.
    void ChooseFromTheKnobsMenu(const QRect& knob, int nItem) const
    {
        PointerAt(knob.center(), "click", 3);
        QThread::msleep(300);
        for (int i = 0; i < nItem; ++i)
            m_program.Keys({QStringLiteral("Down")});
        m_program.Keys({QStringLiteral("Return")});
    }
    // The panel as the screen shows it now, once it has settled.
    static QImage PanelOnScreen()
    {
        SettledScreen(kPanelInside);
        return GrabImage(kPanelInside);
    }
    // The panel painted afresh: switching Design mode and back repaints the whole window.
    static QImage FreshPaintOfThePanel()
    {
        PointerAt(kDesignButton);
        PointerAt(kDesignButton);
        return PanelOnScreen();
    }

    CDesktopProgram m_program;
    QString m_song;
    QString m_main;
};

} // namespace

// Away from the song's start, the fader set to 21 with the value keys is the track's volume:
// the saved song holds it, and the fader shows it after Design mode and after the song was
// opened again.
TEST_F(DesktopPanel, TheVolumeFaderReachesTheTrackAndKeepsItsValue)
{
    EXPECT_EQ("960 ", m_program.Script(QStringLiteral("(= Now 960)")));
    OpenTrackPanel();
    PointerAt(kFaderThumb);
    // From 127: ten steps of ten and six of one towards 0.
    for (int i = 0; i < 10; ++i)
        m_program.Keys({QStringLiteral("bracketleft")});
    for (int i = 0; i < 6; ++i)
        m_program.Keys({QStringLiteral("minus")});
    const QImage set = PanelOnScreen();

    // Into Design mode and out again.
    EXPECT_EQ(0, DifferentPixels(set, FreshPaintOfThePanel())) << "the fader keeps 21 after Design mode";

    EXPECT_EQ("NIL", m_program.Script(QStringLiteral("(FileSave)")));
    EXPECT_EQ(21, SavedVolumeStep(m_song)) << "the track's volume is the fader's";

    m_program.Process().kill();
    m_program.Process().waitForFinished();
    StartOnTheSong();
    EXPECT_TRUE(WaitOnDesktop([&] { return GrabImage(kPanelInside) == set; }))
        << "the reopened panel's fader shows 21";
}

// With the panel in front, its play and rewind keys and the main tool bar's Play button reach
// the transport: the song plays from the start, and W takes the now time back to it.
TEST_F(DesktopPanel, ThePlayKeysAndThePlayButtonWorkFromThePanel)
{
    OpenTrackPanel();
    // The keys go to the panel once a click has given them.
    PointerAt(kPanelInside.bottomRight() - QPoint(100, 100));
    const QString now = QStringLiteral("Now");
    const struct
    {
        const char* pszName;
        std::function<void()> play;
    } kWays[] = {
        {"Space", [&] { m_program.Keys({QStringLiteral("space")}); }},
        {"the Play button", [&] { m_program.Click(m_main, kPlayButton.center()); }},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.pszName);
        ASSERT_EQ("0 ", m_program.Script(QStringLiteral("(= Now 0)")));
        way.play();
        EXPECT_TRUE(WaitOnDesktop([&] { return m_program.Script(now) != "0 "; })) << "the song plays";
        m_program.Click(m_main, kStopButton);
        PointerAt(kPanelInside.bottomRight() - QPoint(100, 100));
    }

    ASSERT_EQ("960 ", m_program.Script(QStringLiteral("(= Now 960)")));
    m_program.Keys({QStringLiteral("w")});
    EXPECT_TRUE(WaitOnDesktop([&] { return m_program.Script(now) == "0 "; })) << "W rewinds";
}

// A knob moved past the panel's body leaves no outlines behind, keeps its label and value,
// and undo and redo, from the menu and from the panel's keys, leave no image of where it was: each time the screen shows what a fresh
// paint of the panel shows, and the window outside the panel's body is its plain background.
TEST_F(DesktopPanel, DesignMovesUndoAndRedoLeaveWhatAFreshPaintShows)
{
    OpenTrackPanel();
    const QRect knob = InsertKnob();
    SettledScreen(kPanelInside);
    const QImage inserted = GrabImage(knob);
    const QRect moved = DragKnobPastTheBody(knob);
    const QImage afterMove = PanelOnScreen();
    EXPECT_TRUE(IsOneColour(GrabImage(kRightOfTheGrownBody))) << "no outlines are left after the move";
    EXPECT_EQ(0, DifferentPixels(FreshPaintOfThePanel(), afterMove)) << "no outlines are left after the move";
    EXPECT_LE(UnmatchedPixels(GrabImage(moved), inserted), kFewPixels) << "the moved knob shows its label and value";

    // The panel's own undo and redo in Design mode: Правка > Отменить and Вернуть, and the
    // panel's keys, Ctrl+Z and Ctrl+A (which the main window's keys give to selecting all).
    const struct
    {
        const char* pszName;
        QStringList undo;
        QStringList redo;
    } kWays[] = {
        {"the Edit menu", {QStringLiteral("alt+g"), QStringLiteral("Return")},
         {QStringLiteral("alt+g"), QStringLiteral("Down"), QStringLiteral("Return")}},
        {"the panel's keys", {QStringLiteral("ctrl+z")}, {QStringLiteral("ctrl+a")}},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.pszName);
        // The keys go to the panel once it has them: a click on the moved knob gives them and
        // keeps it selected, as the panel's redo moves the selection again.
        PointerAt(moved.center());
        m_program.Keys(way.undo);
        const QImage afterUndo = PanelOnScreen();
        EXPECT_TRUE(IsOneColour(GrabImage(kRightOfTheBody))) << "undo leaves no image of the moved knob";
        EXPECT_EQ(0, DifferentPixels(FreshPaintOfThePanel(), afterUndo)) << "undo leaves no image of the moved knob";
        EXPECT_LE(UnmatchedPixels(GrabImage(knob), inserted), kFewPixels) << "the knob is back in its place";

        m_program.Keys(way.redo);
        const QImage afterRedo = PanelOnScreen();
        EXPECT_TRUE(IsOneColour(GrabImage(kRightOfTheGrownBody))) << "redo leaves no image of the knob's old place";
        EXPECT_EQ(0, DifferentPixels(FreshPaintOfThePanel(), afterRedo)) << "redo leaves no image of the knob's old place";
        EXPECT_LE(UnmatchedPixels(GrabImage(moved), inserted), kFewPixels) << "the knob is moved again";
    }
}

// The knob moved past the panel's body is the one its context menu's look items change: a
// foreground bitmap chosen in the file dialog, and a background colour.
TEST_F(DesktopPanel, TheLookItemsChangeAKnobMovedPastTheBody)
{
    const QString picture = m_program.Folder() + QStringLiteral("/Red.bmp");
    // A red square on white: the corner's colour is the one a picture leaves transparent.
    QImage red(24, 24, QImage::Format_RGB32);
    red.fill(qRgb(255, 255, 255));
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            red.setPixel(x, y, qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(picture, "BMP"));
    OpenTrackPanel();
    const QRect moved = DragKnobPastTheBody(InsertKnob());
    // A click on the empty window selects nothing: the right click has to find the knob.
    PointerAt(kPanelInside.bottomRight() - QPoint(100, 100));

    // The menu's sixth item, "Foreground Bitmap...".
    const QStringList shown = m_program.Windows();
    ChooseFromTheKnobsMenu(moved, 6);
    const QString files = m_program.WaitForNewWindow(shown);
    ASSERT_FALSE(files.isEmpty()) << "the bitmap's file dialog opens";
    QThread::msleep(300);
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), picture});
    m_program.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(m_program.WaitForWindowGone(files));
    SettledScreen(kPanelInside);
    EXPECT_GT(PixelsOf(GrabImage(moved), qRgb(255, 0, 0)), kFewPixels) << "the knob shows the bitmap";

    // The eighth, "Background Bitmap...", with its button "Нет": the knob's face is then
    // drawn in its background colour, which the ninth, "Background Color...", sets to blue.
    ChooseFromTheKnobsMenu(moved, 8);
    const QString noPicture = m_program.WaitForNewWindow(shown);
    ASSERT_FALSE(noPicture.isEmpty()) << "the bitmap's file dialog opens";
    QThread::msleep(300);
    PointerAt(kNoPictureButton);
    ASSERT_TRUE(m_program.WaitForWindowGone(noPicture));
    SettledScreen(kPanelInside);
    ChooseFromTheKnobsMenu(moved, 9);
    const QString colours = m_program.WaitForNewWindow(shown);
    ASSERT_FALSE(colours.isEmpty()) << "the colour dialog opens";
    QThread::msleep(300);
    // Its field "HTML:".
    m_program.Keys({QStringLiteral("alt+h"), QStringLiteral("ctrl+a")});
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("#0000ff")});
    m_program.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(m_program.WaitForWindowGone(colours));
    SettledScreen(kPanelInside);
    EXPECT_GT(PixelsOf(GrabImage(moved), qRgb(0, 0, 255)), kFewPixels) << "the knob's face is blue";
}

// The project saved with its track panel and opened again at the program's start: whichever of
// its windows the Window menu brings to the front, the menu bar offers no popup of the device,
// which is absent here.
TEST_F(DesktopPanel, NoWindowOfAReopenedProjectOffersTheAbsentDevicesMenu)
{
    OpenTrackPanel();
    EXPECT_EQ("NIL", m_program.Script(QStringLiteral("(FileSave)")));
    m_program.Process().kill();
    m_program.Process().waitForFinished();
    StartOnTheSong();
    // The track view and the panel, numbered in the Window menu in the order they were made. The
    // menu is the one before the last: Left twice from Файл (whose key is A in a Latin layout).
    const auto mainTitle = [&] { return RunXTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), m_main}); };
    for (const char* pszWindow : {"1", "2"}) {
        SCOPED_TRACE(pszWindow);
        const QString before = mainTitle();
        m_program.Keys({QStringLiteral("alt+a"), QStringLiteral("Left"), QStringLiteral("Left")});
        QThread::msleep(400);
        m_program.Keys({QString::fromLatin1(pszWindow)});
        QString now;
        WaitOnDesktop([&] { return (now = mainTitle()) != before; });
        const QStringList titles = MenuBarTitles(m_program);
        EXPECT_TRUE(titles.contains(QStringLiteral("Справка"))) << titles.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(titles.contains(kDevicePopupTitle)) << now.toStdString();
    }
}
