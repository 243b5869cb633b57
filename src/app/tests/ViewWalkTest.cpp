// Every view kind the program registers with an open command, walked on a real desktop as a
// musician meets it, with a song of sixteen tracks and four minutes open: opened the way the
// program offers, it fills the main window, which stays the active window; it adds next to no
// processor time to a stopped song's; where it scrolls, the page keys (its keys once opened) and
// the wheel move its content there and back, the wheel with Shift by a page where its panes
// scroll with the wheel, and each scroll bar's thumb follows the pointer to the middle and the
// end of its bar and its arrows move the content, which moves with the time ruler where the view
// has one; its context menu stays open after the release at the press position and chooses
// nothing, and Shift+F10 and the Menu key open the same menu; Ctrl+A in its text fields selects
// their text and leaves the song's selection alone; its menu bar shows no device's popup (the
// test's desktop has no device); its window closes without a question whether the song changed
// or not; and the program closes with it open, asking about the changed song.
// The kinds come from the program's own registration: a kind added there without a row here
// fails its walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/ProgramViewKinds.h"
#include "app/tests/DesktopScrolling.h"
#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"

namespace {

// How a musician opens a kind.
enum class EWalkOpen
{
    kWithTheSong,    // the song opens in it
    kViewMenu,       // an item of the View menu, nMenuItem places down
    kTemplatePanel,  // Файл > Создать по шаблону..., the panel entry at the end of the list
    kNeedsHardware,  // its View menu entry shows only for a hardware mixer on existing MIDI ports
};

// A scroll bar of a view and, where the view shows time, the lines of its ruler and of its
// content (0: no click there changes the now time without editing) in the main window's inside.
struct CWalkedScrollBar
{
    CScrollBarLine line;
    int nRulerY = 0;
    int nContentY = 0;
};

// A text field of a view, in the main window's inside, and the clicks that put the caret in it.
struct CWalkedTextField
{
    QPoint pt;
    int nClicks = 1;
};

// How a kind's panes scroll with the wheel, by a line or with Shift by a page: not at all, up
// and down, or (where only time scrolls) along time with Ctrl held.
enum class EWheelPages
{
    kNone,
    kUpAndDown,
    kAlongTime,
};

struct CWalkedKind
{
    UINT nCommand;
    const char* pszName; // the test's name for the kind
    EWalkOpen open;
    int nMenuItem;
    bool bPageKeys;    // Page Down and Page Up move its content
    bool bWheel;       // the wheel in its middle moves its content
    EWheelPages wheelPages;
    // Where a right click in its content opens a menu (which the keys then open too), and a
    // click into a text field of it, in the main window's inside; none where it has none.
    QPoint ptContextMenu;
    CWalkedTextField textField;
    std::span<const CWalkedScrollBar> scrollBars;
};

// Where a fresh configuration puts the views' scroll bars once the view fills the main window.
constexpr CWalkedScrollBar kTrackViewBars[] = {{{true, 969, 263, 1173}, 164, 700}};
// The piano roll's and the staff's Draw tool would add a note where the content is clicked.
constexpr CWalkedScrollBar kPianoRollBars[] = {{{true, 969, 113, 1199}, 191, 0}, {{false, 1262, 219, 869}}};
constexpr CWalkedScrollBar kStaffBars[] = {{{true, 969, 17, 1245}, 199, 0}};
constexpr CWalkedScrollBar kTempoBars[] = {{{true, 969, 113, 1199}, 191, 0}};
constexpr CWalkedScrollBar kConsoleBars[] = {{{true, 969, 17, 1261}}};
constexpr CWalkedScrollBar kEventListBars[] = {{{false, 1264, 203, 947}}};
constexpr CWalkedScrollBar kSysxBars[] = {{{false, 1264, 200, 963}}};

// The rows of the walk: one for each kind with an open command.
const CWalkedKind kWalkedKinds[] = {
    // Its strips pane below the last track: a right click on a clip would select the clip.
    {33428, "TrackView", EWalkOpen::kWithTheSong, 0, false, false, EWheelPages::kUpAndDown, QPoint(100, 600), {}, kTrackViewBars},
    // A double click on the first event's time edits it in place.
    {32801, "EventList", EWalkOpen::kViewMenu, 0, true, true, EWheelPages::kNone, QPoint(640, 480), {QPoint(180, 195), 2}, kEventListBars},
    {32803, "PianoRoll", EWalkOpen::kViewMenu, 1, true, true, EWheelPages::kUpAndDown, QPoint(640, 480), {}, kPianoRollBars},
    // One staff, the first track's: only time scrolls. Its field is the step time.
    {32875, "Staff", EWalkOpen::kViewMenu, 2, true, false, EWheelPages::kNone, QPoint(640, 480), {QPoint(665, 160)}, kStaffBars},
    {32876, "Lyrics", EWalkOpen::kViewMenu, 3, false, false, EWheelPages::kNone, QPoint(640, 480), {QPoint(200, 210)}, {}},
    // A strip's painted part right of its fader, where the strip's menu opens (a control's
    // menu opens on the control, which has no keys).
    {32809, "Console", EWalkOpen::kViewMenu, 4, false, false, EWheelPages::kNone, QPoint(653, 543), {}, kConsoleBars},
    // Its fields: the subtitle, which has the caret when it opens (a right click elsewhere
    // would move it), and the title, "Track 1" here.
    {32842, "FileInfo", EWalkOpen::kViewMenu, 5, false, false, EWheelPages::kNone, QPoint(600, 191), {QPoint(100, 165)}, {}},
    {32882, "Tempo", EWalkOpen::kViewMenu, 6, false, false, EWheelPages::kAlongTime, {}, {}, kTempoBars},
    {32886, "BigTime", EWalkOpen::kViewMenu, 7, false, false, EWheelPages::kNone, {}, {}, {}},
    {32904, "Video", EWalkOpen::kViewMenu, 8, false, false, EWheelPages::kNone, {}, {}, {}},
    {32885, "Sysx", EWalkOpen::kViewMenu, 9, true, true, EWheelPages::kNone, {}, {}, kSysxBars},
    // The folder tree and the file list show the machine's folders: their scrolling is not
    // walked here.
    {33432, "Explorer", EWalkOpen::kViewMenu, 10, false, false, EWheelPages::kNone, {}, {}, {}},
    // Without audio clips it shows nothing to scroll.
    {33434, "LoopConstruction", EWalkOpen::kViewMenu, 11, false, false, EWheelPages::kNone, {}, {}, {}},
    {32877, "Panel", EWalkOpen::kTemplatePanel, 0, false, false, EWheelPages::kNone, {}, {}, {}},
    {32880, "HardwareConsole", EWalkOpen::kNeedsHardware, 0, false, false, EWheelPages::kNone, {}, {}, {}},
};

// The blue behind selected text.
constexpr QRgb kSelectedTextColour = qRgb(48, 140, 198);

constexpr int kIdleWindowMs = 2500;

const CWalkedKind* FindWalkedKind(UINT nCommand)
{
    const auto it = std::find_if(std::begin(kWalkedKinds), std::end(kWalkedKinds),
                                 [nCommand](const CWalkedKind& kind) { return kind.nCommand == nCommand; });
    return it == std::end(kWalkedKinds) ? nullptr : &*it;
}

// The open commands of the program's registered kinds.
std::vector<UINT> RegisteredOpenCommands()
{
    std::vector<UINT> commands;
    for (const CViewKindRow& row : GetProgramViewKindRows())
        if (row.nCommandId != 0)
            commands.push_back(row.nCommandId);
    return commands;
}

// Sixteen named tracks on their own channels, 120 bars of 4/4 at 120 beats a minute (four
// minutes): each plays a note on every beat, its pitches climbing through the bar.
QByteArray MakeSixteenTrackSong()
{
    constexpr int kTicksPerQuarter = 480;
    constexpr int kBars = 120;
    std::vector<CSmfEvents> tracks(16);
    tracks[0].emplace_back(0, TempoMeta(120));
    for (int nTrack = 0; nTrack < 16; ++nTrack) {
        CSmfEvents& events = tracks[static_cast<size_t>(nTrack)];
        const QByteArray name = QStringLiteral("Track %1").arg(nTrack + 1).toLatin1();
        events.emplace_back(0, QByteArray("\xFF\x03", 2) + static_cast<char>(name.size()) + name);
        events.emplace_back(0, ShortMessage(0xC0 + nTrack, nTrack * 8));
        for (int nBeat = 0; nBeat < kBars * 4; ++nBeat) {
            const int nPitch = 36 + 2 * nTrack + nBeat % 4 * 3;
            events.emplace_back(nBeat * kTicksPerQuarter, ShortMessage(0x90 + nTrack, nPitch, 90));
            events.emplace_back(nBeat * kTicksPerQuarter + kTicksPerQuarter / 2, ShortMessage(0x80 + nTrack, nPitch, 0));
        }
    }
    return SmfBytes(1, kTicksPerQuarter, std::move(tracks));
}

class ViewWalk : public testing::TestWithParam<UINT>
{
protected:
    // Starts the program on the song with the main window active and the song's track view
    // filling it, so that the views opened after it fill it too; finds the view's inside.
    void StartOnTheSong()
    {
        m_program.SkipStartupDialogs();
        const QString song = m_program.Folder() + QStringLiteral("/Sixteen.mid");
        ASSERT_TRUE(WriteFile(song, MakeSixteenTrackSong()));
        ASSERT_TRUE(m_program.Start({song})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
        m_inside = InsideRectOf(m_main);
        // The track view fills the main window, and so do the views opened after it.
        m_view = MaximiseProjectWindowByCaption(m_program, m_main, m_inside);
        ASSERT_FALSE(m_view.isEmpty()) << "the track view fills the main window";
    }

    // Opens the kind the way a musician does.
    void Open(const CWalkedKind& kind)
    {
        switch (kind.open) {
        case EWalkOpen::kWithTheSong:
        case EWalkOpen::kNeedsHardware:
            return;
        case EWalkOpen::kViewMenu: {
            // Alt+D drops the View menu with its first item selected.
            QStringList keys{QStringLiteral("alt+d")};
            for (int i = 0; i < kind.nMenuItem; ++i)
                keys << QStringLiteral("Down");
            m_program.Keys(keys << QStringLiteral("Return"));
            return;
        }
        case EWalkOpen::kTemplatePanel: {
            // Alt+A drops the File menu (Ф); its second item asks for the template.
            const QStringList before = m_program.Windows();
            m_program.Keys({QStringLiteral("alt+a"), QStringLiteral("Down"), QStringLiteral("Return")});
            const QString dialog = m_program.WaitForNewWindow(before);
            ASSERT_FALSE(dialog.isEmpty()) << "the template dialog opens";
            m_program.Keys({QStringLiteral("End"), QStringLiteral("Return")});
            ASSERT_TRUE(m_program.WaitForWindowGone(dialog));
            return;
        }
        }
    }

    // Drags each scroll bar's thumb to the middle of its bar and to its end and clicks the arrow
    // back: each time the thumb follows and the content moves, with the ruler where there is
    // one, so that a click on the ruler and one in the content land at the same time.
    void WalkScrollBars(const CWalkedKind& kind)
    {
        for (const CWalkedScrollBar& bar : kind.scrollBars) {
            SCOPED_TRACE(bar.line.bHorizontal ? "the horizontal bar" : "the vertical bar");
            const auto step = [&](const char* pszStep, const std::function<void()>& scroll) {
                SCOPED_TRACE(pszStep);
                const QByteArray before = SettledScreen(m_view);
                scroll();
                m_program.PointerToTitle(m_main);
                EXPECT_TRUE(before != WaitForScreenChange(m_view, before)) << "the content moves";
                if (bar.nRulerY != 0 && bar.nContentY != 0)
                    ExpectContentFollowsTheRuler(m_program, m_main, bar.nRulerY, bar.nContentY, {400, 900});
            };
            std::optional<std::pair<int, int>> thumb = FindThumb(bar.line, m_inside);
            ASSERT_TRUE(thumb.has_value()) << "the thumb shows";
            const int nMiddle = (bar.line.nFrom + bar.line.nTo) / 2;
            step("the thumb dragged to the middle", [&] { DragThumb(m_program, m_main, bar.line, *thumb, nMiddle); });
            thumb = FindThumb(bar.line, m_inside);
            ASSERT_TRUE(thumb.has_value());
            EXPECT_TRUE(thumb->first <= nMiddle + 2 && nMiddle - 2 <= thumb->second) << "the thumb is where it was let go";
            step("the thumb dragged to the end", [&] { DragThumb(m_program, m_main, bar.line, *thumb, bar.line.nTo); });
            thumb = FindThumb(bar.line, m_inside);
            ASSERT_TRUE(thumb.has_value());
            EXPECT_EQ(bar.line.nTo, thumb->second) << "the thumb follows the pointer to the end";
            step("the arrow clicked", [&] {
                for (int i = 0; i < 3; ++i)
                    m_program.Click(m_main, bar.line.ArrowBefore());
            });
        }
    }

    // A right click in the content opens a menu (on the press or on the release) that the
    // release at the press position leaves open; Escape closes it, and the view is as it was.
    // Then the keys the click left in the pane open the same menu, told by its size: Shift+F10
    // and the Menu key.
    void WalkContextMenu(const CWalkedKind& kind)
    {
        m_program.MovePointer(m_main, kind.ptContextMenu);
        m_program.PointerToTitle(m_main);
        const QByteArray before = SettledScreen(m_view);
        const QStringList windows = m_program.Windows();
        const QStringList shown = m_program.Popups();
        // The largest of the menus (and tool tips) that opened; its size on the screen.
        const auto openedMenu = [&] {
            QSize largest;
            for (const QString& popup : m_program.NewPopups(shown)) {
                const QSize size = InsideRectOf(popup).size();
                if (size.width() * size.height() > largest.width() * largest.height())
                    largest = size;
            }
            return largest;
        };
        m_program.Button(m_main, kind.ptContextMenu, 3, true);
        m_program.Button(m_main, kind.ptContextMenu, 3, false);
        EXPECT_TRUE(WaitOnDesktop([&] { return !m_program.NewPopups(shown).isEmpty(); })) << "a menu opens";
        QThread::msleep(300);
        EXPECT_FALSE(m_program.NewPopups(shown).isEmpty()) << "the release at the press leaves it open";
        const QSize menu = openedMenu();
        m_program.Keys({QStringLiteral("Escape")});
        EXPECT_TRUE(WaitOnDesktop([&] { return m_program.NewPopups(shown).isEmpty(); }));
        m_program.PointerToTitle(m_main);
        for (const QString& key : {QStringLiteral("shift+F10"), QStringLiteral("Menu")}) {
            SCOPED_TRACE(key.toStdString());
            m_program.Keys({key});
            EXPECT_TRUE(WaitOnDesktop([&] { return openedMenu() == menu; })) << "the keys open the pane's menu";
            // Escape without a menu would go to the view, which may close on it.
            if (!m_program.NewPopups(shown).isEmpty())
                m_program.Keys({QStringLiteral("Escape")});
            EXPECT_TRUE(WaitOnDesktop([&] { return m_program.NewPopups(shown).isEmpty(); }));
        }
        m_program.PointerToTitle(m_main);
        EXPECT_TRUE(WaitForScreen(m_view, before)) << "and nothing was chosen";
        EXPECT_EQ(windows, m_program.Windows()) << "nor a dialog opened";
    }

    // In the view's middle the wheel moves the content by a line and, with Shift, by a page:
    // further than the line; Shift with the wheel turned back moves it back.
    void WalkWheelPages(const CWalkedKind& kind)
    {
        const bool bAlongTime = kind.wheelPages == EWheelPages::kAlongTime;
        const QString lineKeys = bAlongTime ? QStringLiteral("ctrl") : QString();
        const QString pageKeys = bAlongTime ? QStringLiteral("ctrl+shift") : QStringLiteral("shift");
        const QByteArray hovered = SettledScreen(m_view);
        const auto turn = [&](int nNotches, const QString& modifier) {
            m_program.Wheel(m_main, Middle(), nNotches, modifier);
            m_program.PointerToTitle(m_main);
        };
        turn(1, lineKeys);
        WaitForScreenChange(m_view, hovered);
        const QByteArray line = SettledScreen(m_view);
        EXPECT_TRUE(hovered != line) << "a turn of the wheel moves the content";
        turn(-1, lineKeys);
        ASSERT_TRUE(WaitForScreen(m_view, hovered)) << "and back";
        turn(1, pageKeys);
        WaitForScreenChange(m_view, hovered);
        const QByteArray page = SettledScreen(m_view);
        EXPECT_TRUE(hovered != page) << "a turn with Shift moves it";
        EXPECT_TRUE(line != page) << "by a page, further than a line";
        turn(-1, pageKeys);
        EXPECT_TRUE(WaitForScreen(m_view, hovered)) << "and back";
    }

    // Ctrl+A with the caret in the text field (at the end of its line, nothing selected)
    // selects the field's text; the song's selection (a time range set here) stays as it was.
    void WalkTextField(const CWalkedKind& kind)
    {
        const CWalkedTextField& field = kind.textField;
        ASSERT_EQ("1920 ", m_program.Script(QStringLiteral("(do (= From 960) (= Thru 1920))")));
        if (field.nClicks == 2)
            m_program.DoubleClick(m_main, field.pt);
        else
            m_program.Click(m_main, field.pt);
        m_program.Keys({QStringLiteral("End")});
        // The field's line across the main window.
        const QRect line(m_inside.left(), m_inside.top() + field.pt.y() - 8, m_inside.width(), 16);
        const auto selectedPixels = [&] {
            const QImage image = GrabImage(line);
            int nCount = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    nCount += (image.pixel(x, y) & 0xFFFFFF) == (kSelectedTextColour & 0xFFFFFF);
            return nCount;
        };
        const int nBefore = selectedPixels();
        m_program.Keys({QStringLiteral("ctrl+a")});
        EXPECT_TRUE(WaitOnDesktop([&] { return selectedPixels() > nBefore + 20; })) << "its text shows selected";
        EXPECT_EQ("960 ", m_program.Script(QStringLiteral("From"))) << "the song's selection is kept";
        EXPECT_EQ("1920 ", m_program.Script(QStringLiteral("Thru")));
        // Escape drops the edit in place, which a close would commit, changing the song the
        // walk later closes without a question.
        if (field.nClicks == 2)
            m_program.Keys({QStringLiteral("Escape")});
    }

    // Closes the active view's window with the close box at the right end of its caption, the
    // caption just above the view: the picture shown changes, and no question comes. What shows
    // in its place.
    QByteArray CloseTheView(const QByteArray& shown)
    {
        const QStringList before = m_program.Windows();
        m_program.Click(m_main, QPoint(m_inside.width() - 13, m_view.top() - m_inside.top() - 9));
        m_program.PointerToTitle(m_main);
        EXPECT_TRUE(shown != WaitForScreenChange(m_view, shown)) << "the view's window closes";
        EXPECT_EQ(before, m_program.Windows()) << "without a question";
        EXPECT_EQ(QProcess::Running, m_program.Process().state());
        return SettledScreen(m_view);
    }

    // The view's middle, in the main window's inside.
    QPoint Middle() const { return m_view.center() - m_inside.topLeft(); }

    CDesktopProgram m_program;
    QString m_main;
    QRect m_inside; // the main window's, on the screen
    QRect m_view;   // the views', on the screen
};

} // namespace

TEST_P(ViewWalk, OpensScrollsShowsItsMenuAndCloses)
{
    const CWalkedKind* pKind = FindWalkedKind(GetParam());
    ASSERT_NE(nullptr, pKind) << "the view kind opened by command " << GetParam()
                              << " is registered but not walked: give it a row";
    if (pKind->open == EWalkOpen::kNeedsHardware)
        GTEST_SKIP() << pKind->pszName
                     << ": the View menu lists it only for a hardware mixer on MIDI ports that exist; the test's desktop has none";
    ASSERT_NO_FATAL_FAILURE(StartOnTheSong());
    const qint64 nPid = m_program.Process().processId();
    const double dIdleBefore = pKind->open == EWalkOpen::kWithTheSong ? 0 : SteadyProcessLoad(nPid, kIdleWindowMs, 3);
    const QStringList windowsAtStart = m_program.Windows();
    const QByteArray atStart = SettledScreen(m_view);

    // It opens in the main window, which keeps the keys.
    ASSERT_NO_FATAL_FAILURE(Open(*pKind));
    if (pKind->open != EWalkOpen::kWithTheSong) {
        EXPECT_TRUE(atStart != WaitForScreenChange(m_view, atStart)) << "the view shows";
    }
    EXPECT_EQ(windowsAtStart, m_program.Windows()) << "no window of its own";
    EXPECT_EQ(m_main, m_program.ActiveWindow());
    m_program.PointerToTitle(m_main);
    const QByteArray opened = SettledScreen(m_view);

    // A stopped song: the view adds no work of its own to what the program does idle with the
    // track view alone (which the idle load test measures).
    if (pKind->open != EWalkOpen::kWithTheSong) {
        // Work the opening started (a first meter pass) ends within a second or two.
        WaitInEventLoop(2000);
        double dOpen = SteadyProcessLoad(nPid, kIdleWindowMs, 3);
        // A loaded machine can reach all three windows; a view's own steady work is in every
        // window it is given, so a second look tells the two apart.
        if (dOpen - dIdleBefore >= kViewShareLimit)
            dOpen = std::min(dOpen, SteadyProcessLoad(nPid, kIdleWindowMs, 3));
        std::printf("%s idle: %.2f%% of one core, %.2f%% before it opened\n", pKind->pszName, dOpen * 100,
                    dIdleBefore * 100);
        EXPECT_LT(dOpen - dIdleBefore, kViewShareLimit) << "the view adds next to no idle work";
    }

    if (pKind->bPageKeys) {
        m_program.Keys({QStringLiteral("Next")});
        const QByteArray paged = WaitForScreenChange(m_view, opened);
        EXPECT_TRUE(opened != paged) << "Page Down moves the content";
        // Back by a page, which may go further than the first page was when that one stopped at
        // the end.
        m_program.Keys({QStringLiteral("Prior")});
        EXPECT_TRUE(paged != WaitForScreenChange(m_view, paged)) << "Page Up moves it back";
    }

    // What the view shows once the pointer has passed over it (some views read out where it was).
    m_program.MovePointer(m_main, Middle());
    m_program.PointerToTitle(m_main);
    const QByteArray hovered = SettledScreen(m_view);
    if (pKind->bWheel) {
        m_program.Wheel(m_main, Middle(), 3);
        m_program.PointerToTitle(m_main);
        EXPECT_TRUE(hovered != WaitForScreenChange(m_view, hovered)) << "the wheel moves the content";
        m_program.Wheel(m_main, Middle(), -3);
        m_program.PointerToTitle(m_main);
        EXPECT_TRUE(WaitForScreen(m_view, hovered)) << "and back";
    }
    if (pKind->wheelPages != EWheelPages::kNone)
        WalkWheelPages(*pKind);

    WalkScrollBars(*pKind);
    if (!pKind->ptContextMenu.isNull())
        WalkContextMenu(*pKind);
    if (!pKind->textField.pt.isNull())
        WalkTextField(*pKind);
    const QStringList titles = MenuBarTitles(m_program);
    EXPECT_TRUE(titles.contains(QStringLiteral("Справка"))) << titles.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(titles.contains(kDevicePopupTitle)) << "the menu bar offers the absent device's popup";
    EXPECT_EQ(m_main, m_program.ActiveWindow()) << "the main window stays the active one";

    // Its window closes and asks nothing, with the song unchanged and
    // changed alike: the song stays open in the track view. Then the program closes with the
    // view open and asks; the changed song is not saved.
    if (pKind->open != EWalkOpen::kWithTheSong) {
        const QByteArray closed = CloseTheView(SettledScreen(m_view));
        ASSERT_NO_FATAL_FAILURE(Open(*pKind));
        m_program.PointerToTitle(m_main);
        EXPECT_TRUE(closed != WaitForScreenChange(m_view, closed)) << "the view opens again";
    }
    EXPECT_EQ("NIL", m_program.Script(QStringLiteral("(TrackName \"Changed\" 0)")));
    if (pKind->open != EWalkOpen::kWithTheSong) {
        CloseTheView(SettledScreen(m_view));
        ASSERT_NO_FATAL_FAILURE(Open(*pKind));
    }
    m_program.Activate(m_main);
    m_program.Keys({QStringLiteral("alt+F4")});
    const QString question = m_program.WaitForNewWindow({m_main});
    ASSERT_FALSE(question.isEmpty()) << "the program asks whether to save the changed song";
    // Its second button, "Нет", answers no.
    m_program.Activate(question);
    m_program.Keys({QStringLiteral("Tab"), QStringLiteral("space")});
    EXPECT_TRUE(m_program.Process().waitForFinished(kProgramFailAfterMs)) << "the program closes";
    EXPECT_EQ(QProcess::NormalExit, m_program.Process().exitStatus());
    EXPECT_EQ(0, m_program.Process().exitCode());
}

INSTANTIATE_TEST_SUITE_P(EveryRegisteredKind, ViewWalk, testing::ValuesIn(RegisteredOpenCommands()),
                         [](const testing::TestParamInfo<UINT>& info) {
                             const CWalkedKind* pKind = FindWalkedKind(info.param);
                             return pKind ? std::string(pKind->pszName) : "Command" + std::to_string(info.param);
                         });
