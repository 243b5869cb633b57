// The main edit of each view that edits, made with the mouse on a real desktop as a musician
// makes it: the edit shows at once where it was made, in the main window that stays active; the
// Edit menu's undo names it; Ctrl+Z takes it away from the screen and from the song; and the
// song saved in between holds it. Read from the screen and from the saved song.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/ProgramSongFiles.h"
#include "model/BaseSeqCont.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"

namespace {

// Four tracks of eight bars at 120 beats a minute, a note on every beat.
QByteArray MakeFourTrackSong()
{
    std::vector<CSmfEvents> tracks(4);
    tracks[0].emplace_back(0, TempoMeta(120));
    for (int nTrack = 0; nTrack < 4; ++nTrack) {
        CSmfEvents& events = tracks[static_cast<size_t>(nTrack)];
        const QByteArray name = QStringLiteral("Track %1").arg(nTrack + 1).toLatin1();
        events.emplace_back(0, QByteArray("\xFF\x03", 2) + static_cast<char>(name.size()) + name);
        for (int nBeat = 0; nBeat < 32; ++nBeat) {
            const int nPitch = 48 + 2 * nTrack + nBeat % 4 * 3;
            events.emplace_back(nBeat * 480, ShortMessage(0x90 + nTrack, nPitch, 90));
            events.emplace_back(nBeat * 480 + 240, ShortMessage(0x80 + nTrack, nPitch, 0));
        }
    }
    return SmfBytes(1, 480, std::move(tracks));
}

// What a song holds that an edit changes, read from the song as saved.
using CSongMeasure = std::function<int(CSeq&)>;

// Runs look for each event of the first track with its song time in ticks.
void ForEachFirstTrackEvent(CSeq& seq, const std::function<void(const CEvent&, int nTicks)>& look)
{
    CWArray<CStream*>& streams = seq.GetTrack(0)->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s)
        for (int i = 0; i < streams.GetAt(s)->GetEventCount(); ++i) {
            int nTicks = 0;
            if (const CEvent* pEvent = CBaseSeqCont::GetEventWithTicks(streams.GetAt(s), i, &nTicks))
                look(*pEvent, nTicks);
        }
}

int FirstTrackNotes(CSeq& seq)
{
    int nNotes = 0;
    ForEachFirstTrackEvent(seq, [&](const CEvent& event, int) { nNotes += event.GetKind() == CEvent::Note ? 1 : 0; });
    return nNotes;
}

int FirstTrackLyrics(CSeq& seq)
{
    int nLyrics = 0;
    ForEachFirstTrackEvent(seq, [&](const CEvent& event, int) { nLyrics += event.GetKind() == CEvent::Lyric ? 1 : 0; });
    return nLyrics;
}

// The first note's velocity, -1 when the track has no note.
int FirstNoteVelocity(CSeq& seq)
{
    int nVelocity = -1;
    ForEachFirstTrackEvent(seq, [&](const CEvent& event, int) {
        if (nVelocity < 0 && event.GetKind() == CEvent::Note)
            nVelocity = event.GetVelocity();
    });
    return nVelocity;
}

// The lowest velocity of the first track's notes, -1 when it has none.
int LowestVelocity(CSeq& seq)
{
    int nLowest = -1;
    ForEachFirstTrackEvent(seq, [&](const CEvent& event, int) {
        if (event.GetKind() == CEvent::Note && (nLowest < 0 || event.GetVelocity() < nLowest))
            nLowest = event.GetVelocity();
    });
    return nLowest;
}

// The beat the first note starts on, counted from 0.
int FirstNoteBeat(CSeq& seq)
{
    int nFirst = -1;
    ForEachFirstTrackEvent(seq, [&](const CEvent& event, int nTicks) {
        if (nFirst < 0 && event.GetKind() == CEvent::Note)
            nFirst = nTicks / seq.GetTimebase();
    });
    return nFirst;
}

int TempoCount(CSeq& seq)
{
    return seq.GetTempoMap()->GetCount();
}

// One view's main edit: how it is reached and made, where it shows (in the main window's
// inside) and what it changes in the song.
struct CViewEdit
{
    const char* pszName;
    int nViewMenuItem; // places down the View menu; -1: the track view the song opens in
    std::function<void(CDesktopProgram&, const QString& main)> make;
    QRect shows;
    CSongMeasure measure;
    int nBefore;
    int nAfter;
};

// The console, four places down the View menu, and where the first strip's volume fader has its
// knob at the top of its travel, in the main window's inside.
constexpr int kConsoleViewMenuItem = 4;
const QPoint kConsoleFaderTop(19, 411);

const CViewEdit kViewEdits[] = {
    // The Draw tool is the piano roll's first: a click in bar 12 draws a note there.
    {"PianoRollDrawsANote", 1,
     [](CDesktopProgram& program, const QString& main) { program.Click(main, QPoint(564, 397)); },
     QRect(524, 367, 80, 60), FirstTrackNotes, 32, 33},
    // The controller pane shown by its tool bar button, then the Draw tool dragged low across
    // the first four beats' velocities.
    {"PianoRollDrawsVelocities", 1,
     [](CDesktopProgram& program, const QString& main) {
         program.Click(main, QPoint(772, 160));
         program.Drag(main, QPoint(104, 919), {QPoint(130, 919), QPoint(170, 919), QPoint(210, 919), QPoint(261, 919)},
                      [] {});
     },
     QRect(100, 840, 200, 90), LowestVelocity, 90, 40},
    // A double click on the first note's velocity, a new value typed and Enter.
    {"EventListTypesAValue", 0,
     [](CDesktopProgram& program, const QString& main) {
         program.DoubleClick(main, QPoint(424, 194));
         RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("64")});
         program.Keys({QStringLiteral("Return")});
     },
     QRect(380, 184, 100, 20), FirstNoteVelocity, 90, 64},
    // The pencil, then a click high in bar 10 sets a faster tempo from there.
    {"TempoViewDrawsATempo", 6,
     [](CDesktopProgram& program, const QString& main) {
         program.Click(main, QPoint(43, 160));
         program.Click(main, QPoint(460, 324));
     },
     QRect(300, 220, 500, 200), TempoCount, 1, 2},
    // The first track's clip dragged by eight bars; the drop's options asked, Enter keeps them.
    {"TrackViewMovesAClip", -1,
     [](CDesktopProgram& program, const QString& main) {
         const QStringList windows = program.Windows();
         program.Drag(main, QPoint(418, 189), {QPoint(450, 189), QPoint(550, 189), QPoint(650, 189), QPoint(737, 189)},
                      [] {});
         const QString options = program.WaitForNewWindow(windows);
         program.Keys({QStringLiteral("Return")});
         program.WaitForWindowGone(options);
     },
     QRect(250, 180, 600, 20), FirstNoteBeat, 0, 8 * 4},
    // A click before the first note's syllable and a word typed.
    {"LyricsTypesAWord", 3,
     [](CDesktopProgram& program, const QString& main) {
         program.Click(main, QPoint(17, 217));
         RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("Hello ")});
     },
     QRect(10, 207, 300, 20), FirstTrackLyrics, 0, 1},
};

// The song in path measured; -1 when it does not read.
int MeasureSavedSong(const QString& path, const CSongMeasure& measure)
{
    int nMeasured = -1;
    UseSongFile(path, [&](CSeq& seq) { nMeasured = measure(seq); });
    return nMeasured;
}

class DesktopEdits : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        m_song = m_program.Folder() + QStringLiteral("/Four.wrk");
        const QString midi = m_program.Folder() + QStringLiteral("/Four.mid");
        ASSERT_TRUE(WriteFile(midi, MakeFourTrackSong()));
        ASSERT_TRUE(SaveAsWorkFile(midi, m_song));
        m_program.SkipStartupDialogs();
        ASSERT_TRUE(m_program.Start({m_song})) << m_program.Process().readAllStandardError().constData();
        m_main = m_program.MainWindow();
        m_program.Activate(m_main);
        m_inside = InsideRectOf(m_main);
        // The views opened after the maximised track view fill the main window too.
        m_program.Click(m_main, kTrackViewMaximiseBox);
    }

    // Opens the view nItem places down the View menu (none for -1) and puts the pointer out of
    // the way.
    void OpenFromViewMenu(int nItem)
    {
        if (nItem >= 0) {
            // Alt+D drops the View menu with its first item selected.
            QStringList keys{QStringLiteral("alt+d")};
            for (int i = 0; i < nItem; ++i)
                keys << QStringLiteral("Down");
            m_program.Keys(keys << QStringLiteral("Return"));
        }
        m_program.PointerToTitle(m_main);
        QThread::msleep(500);
    }

    // The first item of the Edit menu (Правка, on the key of П), the undo, as it shows.
    QByteArray UndoItemPicture()
    {
        const QStringList shown = m_program.Popups();
        m_program.Keys({QStringLiteral("alt+g")});
        QString menu;
        WaitOnDesktop([&] {
            const QStringList popups = m_program.NewPopups(shown);
            menu = popups.isEmpty() ? QString() : popups.first();
            return !menu.isEmpty();
        });
        QByteArray picture;
        if (!menu.isEmpty()) {
            const QRect inside = InsideRectOf(menu);
            picture = SettledScreen(QRect(inside.topLeft(), QSize(inside.width(), 22)));
        }
        m_program.Keys({QStringLiteral("Escape"), QStringLiteral("Escape")});
        WaitOnDesktop([&] { return m_program.NewPopups(shown).isEmpty(); });
        return picture;
    }

    // The song saved by the program, measured.
    int SavedSong(const CSongMeasure& measure)
    {
        EXPECT_EQ("NIL", m_program.Script(QStringLiteral("(FileSave)")));
        return MeasureSavedSong(m_song, measure);
    }

    CDesktopProgram m_program;
    QString m_song;
    QString m_main;
    QRect m_inside; // the main window's, on the screen
};

} // namespace

TEST_P(DesktopEdits, TheEditShowsUndoNamesItAndTakesItAway)
{
    const CViewEdit& edit = kViewEdits[GetParam()];
    OpenFromViewMenu(edit.nViewMenuItem);
    const QRect shows = edit.shows.translated(m_inside.topLeft());
    const QByteArray before = SettledScreen(shows);
    const QByteArray undoBefore = UndoItemPicture();
    ASSERT_EQ(edit.nBefore, SavedSong(edit.measure));

    edit.make(m_program, m_main);
    m_program.PointerToTitle(m_main);
    const QByteArray edited = WaitForScreenChange(shows, before);
    EXPECT_TRUE(before != edited) << "the edit shows at once";
    EXPECT_EQ(m_main, m_program.ActiveWindow()) << "in the window that stays active";
    EXPECT_TRUE(undoBefore != UndoItemPicture()) << "the Edit menu's undo names the edit";
    EXPECT_EQ(edit.nAfter, SavedSong(edit.measure)) << "the song holds it";

    m_program.Keys({QStringLiteral("ctrl+z")});
    // The view's cursor may stay where the edit put it.
    EXPECT_TRUE(edited != WaitForScreenChange(shows, edited)) << "Undo takes it away from the screen";
    EXPECT_EQ(edit.nBefore, SavedSong(edit.measure)) << "and from the song";
}

INSTANTIATE_TEST_SUITE_P(EveryEditingView, DesktopEdits, testing::Range(0, static_cast<int>(std::size(kViewEdits))),
                         [](const testing::TestParamInfo<int>& info) { return std::string(kViewEdits[info.param].pszName); });

namespace {

// The first track's own volume, 0..127, as the song keeps it; -1 when it has none.
int FirstTrackVolume(CSeq& seq)
{
    CTrackProps& props = seq.GetTrack(0)->GetProps();
    return props.IsVolumeGiven() ? static_cast<int>(props.GetVolume() * 127 + 0.5) : -1;
}

class DesktopConsoleFader : public DesktopEdits
{
};

} // namespace

// The first strip's volume fader dragged from its top to its middle: the fader shows the move
// at once and the saved song holds the new volume as the track's own.
TEST_F(DesktopConsoleFader, TheDraggedVolumeIsTheTracksOwn)
{
    const QPoint top = kConsoleFaderTop;
    OpenFromViewMenu(kConsoleViewMenuItem);
    const QRect shows = QRect(top - QPoint(14, 20), QSize(28, 180)).translated(m_inside.topLeft());
    const QByteArray before = SettledScreen(shows);
    ASSERT_EQ(-1, SavedSong(FirstTrackVolume)) << "the song starts without a volume";

    m_program.Drag(m_main, top, {top + QPoint(0, 20), top + QPoint(0, 50), top + QPoint(0, 80)}, [] {});
    m_program.PointerToTitle(m_main);
    EXPECT_TRUE(before != WaitForScreenChange(shows, before)) << "the fader moves at once";
    EXPECT_EQ(m_main, m_program.ActiveWindow());
    const int nVolume = SavedSong(FirstTrackVolume);
    EXPECT_GT(nVolume, 0) << "the song holds the track's own volume";
    EXPECT_LT(nVolume, 127);
}

namespace {

// A drop-down box of a tool bar or a view: where it is in the main window's inside, in the view
// opened from the View menu (-1: none), and an item of its open list other than its current one.
struct CDropDown
{
    const char* pszName;
    int nViewMenuItem;
    QPoint ptBox;
    QPoint ptOtherItem;
};

const CDropDown kDropDowns[] = {
    // The main tool bar's key box lists its keys below itself.
    {"ToolBarKey", -1, QPoint(448, 60), QPoint(420, 115)},
    // The piano roll's controller pane list opens over itself, its current item under the
    // pointer.
    {"PianoRollControllerKind", 1, QPoint(183, 160), QPoint(150, 181)},
};

class DesktopDropDowns : public DesktopEdits
{
};

} // namespace

// A click opens the box's list, which stays open after the release and chooses nothing; a click
// on an item chooses it; so do Down and Enter in the open list.
TEST_P(DesktopDropDowns, OpenWithAClickChooseWithAClickOrTheKeys)
{
    const CDropDown& box = kDropDowns[GetParam()];
    OpenFromViewMenu(box.nViewMenuItem);
    const QRect shows = QRect(box.ptBox - QPoint(60, 9), QSize(120, 18)).translated(m_inside.topLeft());
    const QByteArray before = SettledScreen(shows);
    const QStringList popups = m_program.Popups();
    const auto isOpen = [&] { return !m_program.NewPopups(popups).isEmpty(); };

    m_program.Click(m_main, box.ptBox);
    EXPECT_TRUE(WaitOnDesktop(isOpen)) << "a click opens the list";
    QThread::msleep(500);
    EXPECT_TRUE(isOpen()) << "which stays open after the release";
    m_program.Keys({QStringLiteral("Escape")});
    EXPECT_TRUE(WaitOnDesktop([&] { return !isOpen(); }));
    m_program.PointerToTitle(m_main);
    EXPECT_TRUE(WaitForScreen(shows, before)) << "and chose nothing";

    m_program.Click(m_main, box.ptBox);
    ASSERT_TRUE(WaitOnDesktop(isOpen));
    m_program.Click(m_main, box.ptOtherItem);
    EXPECT_TRUE(WaitOnDesktop([&] { return !isOpen(); })) << "a click on an item closes the list";
    m_program.PointerToTitle(m_main);
    const QByteArray clicked = WaitForScreenChange(shows, before);
    EXPECT_TRUE(before != clicked) << "and chooses the item";

    m_program.Click(m_main, box.ptBox);
    ASSERT_TRUE(WaitOnDesktop(isOpen));
    m_program.Keys({QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(WaitOnDesktop([&] { return !isOpen(); })) << "Enter closes the list";
    m_program.PointerToTitle(m_main);
    EXPECT_TRUE(clicked != WaitForScreenChange(shows, clicked)) << "and chooses the item Down went to";
    EXPECT_EQ(m_main, m_program.ActiveWindow());
}

INSTANTIATE_TEST_SUITE_P(ToolBarsAndViews, DesktopDropDowns, testing::Range(0, static_cast<int>(std::size(kDropDowns))),
                         [](const testing::TestParamInfo<int>& info) { return std::string(kDropDowns[info.param].pszName); });

// In a dialog the letter marked in a control's label, with Alt, presses the control: in the tip
// of the day, Alt+N shows the next tip and Alt+S turns "Show tips at startup" off and on again;
// the keys stay with the dialog, not with the menus of the window behind it.
TEST(DesktopAltLetters, TheMarkedLetterPressesItsControl)
{
    CDesktopProgram program;
    program.SkipStartupDialogs();
    ASSERT_TRUE(program.Start()) << program.Process().readAllStandardError().constData();
    const QString main = program.MainWindow();
    program.Activate(main);
    // Справка (on the key of С) > Совет дня...
    const QStringList windows = program.Windows();
    program.Keys({QStringLiteral("alt+c")});
    QThread::msleep(400);
    program.Keys({QStringLiteral("Down"), QStringLiteral("Return")});
    const QString tip = program.WaitForNewWindow(windows);
    ASSERT_FALSE(tip.isEmpty()) << "the tip of the day opens";
    EXPECT_TRUE(WaitOnDesktop([&] { return program.ActiveWindow() == tip; }));
    const QRect inside = InsideRectOf(tip);
    const QRect text(inside.topLeft() + QPoint(71, 50), QSize(320, 135));
    const QRect box(inside.topLeft() + QPoint(12, 214), QSize(13, 13));
    const QStringList popups = program.Popups();

    const QByteArray firstTip = SettledScreen(text);
    program.Keys({QStringLiteral("alt+n")});
    EXPECT_TRUE(firstTip != WaitForScreenChange(text, firstTip)) << "Alt+N shows the next tip";

    const QByteArray checked = SettledScreen(box);
    program.Keys({QStringLiteral("alt+s")});
    EXPECT_TRUE(checked != WaitForScreenChange(box, checked)) << "Alt+S clears the check box";
    program.Keys({QStringLiteral("alt+s")});
    EXPECT_TRUE(WaitForScreen(box, checked)) << "and checks it again";
    EXPECT_EQ(tip, program.ActiveWindow());
    EXPECT_TRUE(program.NewPopups(popups).isEmpty()) << "no menu dropped";

    program.Keys({QStringLiteral("Escape")});
    EXPECT_TRUE(program.WaitForWindowGone(tip));
}
