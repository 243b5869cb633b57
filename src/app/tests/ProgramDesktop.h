#pragma once
// The real program on a real X server with a window manager, driven as a user drives it: Xvfb on
// a display of its own, openbox managing its windows, keys and clicks through xdotool (the X
// test extension, so the program cannot tell them from a keyboard's) and windows read back
// with xwininfo and xprop, independently of the program's toolkit. The program serves its
// names on the test's private session bus, so a test also reads its state through scripts.
// One display per test process, started on first use and ended when the process exits; one
// program per test.
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "app/tests/ProgramBus.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/tests/PrivateSessionBus.h"

// Long enough for the window manager to answer a map or a focus change; a check that waits
// ends as soon as its condition holds.
constexpr int kDesktopSettleMs = 10000;

// Where a fresh configuration puts things in the main window: the track view's maximise box,
// the View menu, and in it the piano roll's and the staff view's items; a new view frame of the
// default size.
constexpr QPoint kTrackViewMaximiseBox(367, 139);
constexpr QPoint kViewMenu(249, 10);
constexpr QPoint kPianoRollItem(290, 59);
constexpr QPoint kStaffItem(290, 84);
constexpr QRect kNewFrame(25, 153, 399, 297);
// The transport tool bar's Play button, in the main window's inside.
constexpr QRect kPlayButton(55, 50, 22, 21);

// The display's name (":N"), put in DISPLAY for this process and the programs it starts; empty
// when Xvfb or openbox could not be started.
inline QString StartPrivateDesktop()
{
    static QString s_display;
    if (!s_display.isEmpty())
        return s_display;
    static std::vector<pid_t> s_pids;
    // The server and the manager live as long as the process, held here past its static
    // destructors (so they are not lost), and are ended by their ids at exit.
    static auto* s_pProcesses = new std::vector<QProcess*>;
    auto* pServer = s_pProcesses->emplace_back(new QProcess);
    // -displayfd: the server picks a free display and names it, so parallel tests never meet.
    pServer->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!pServer->waitForStarted())
        return {};
    s_pids.push_back(static_cast<pid_t>(pServer->processId()));
    std::atexit([] {
        for (pid_t pid : s_pids)
            ::kill(pid, SIGTERM);
    });
    while (!pServer->canReadLine() && pServer->waitForReadyRead(30000)) {
    }
    const QByteArray number = pServer->readLine().trimmed();
    if (number.isEmpty())
        return {};
    const QString display = QStringLiteral(":") + QString::fromLatin1(number);
    qputenv("DISPLAY", display.toLatin1());

    auto* pManager = s_pProcesses->emplace_back(new QProcess);
    // Its complaints when the server goes at exit are no test's business.
    pManager->setStandardOutputFile(QProcess::nullDevice());
    pManager->setStandardErrorFile(QProcess::nullDevice());
    pManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!pManager->waitForStarted())
        return {};
    s_pids.insert(s_pids.begin(), static_cast<pid_t>(pManager->processId()));
    // The manager is ready once it has named itself on the root window; on a machine loaded
    // by parallel tests that can take longer than a window takes to settle.
    for (int nWaited = 0; nWaited < kProgramFailAfterMs; nWaited += 50) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        xprop.waitForFinished();
        if (xprop.readAllStandardOutput().contains("window id")) {
            s_display = display;
            return s_display;
        }
        QThread::msleep(50);
    }
    return {};
}

// Runs an X tool on the private display; its standard output, trimmed.
inline QString RunXTool(const QString& tool, const QStringList& args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(kProgramFailAfterMs))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Waits until check answers true, or kDesktopSettleMs pass; its last answer.
inline bool WaitOnDesktop(const std::function<bool()>& check)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDesktopSettleMs);
    while (!check()) {
        if (std::chrono::steady_clock::now() > end)
            return check();
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}

// The inside of a window on the screen, its frame left out.
inline QRect InsideRectOf(const QString& window)
{
    const QString info = RunXTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto number = [&info](const char* pszLabel) {
        const QRegularExpression pattern(QString::fromLatin1(pszLabel) + QStringLiteral(":\\s*(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

// The outer rectangle of a top-level window on the screen, its frame included.
inline QRect FrameRectOf(const QString& window)
{
    QRect rect = InsideRectOf(window);
    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    const QString extents = RunXTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList sides = extents.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (sides.size() == 4)
        rect.adjust(-sides[0].trimmed().toInt(), -sides[2].trimmed().toInt(), sides[1].trimmed().toInt(),
                    sides[3].trimmed().toInt());
    return rect;
}

// The screen's pixels in rect, grabbed by ffmpeg from the X server, independently of the
// program, without the pointer (wherever an earlier step left it); empty when the grab failed.
inline QByteArray GrabScreen(const QRect& rect)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("x11grab"),
                  QStringLiteral("-draw_mouse"), QStringLiteral("0"), QStringLiteral("-video_size"),
                  QStringLiteral("%1x%2").arg(rect.width()).arg(rect.height()),
                  QStringLiteral("-i"), QStringLiteral("%1+%2,%3").arg(qEnvironmentVariable("DISPLAY")).arg(rect.x()).arg(rect.y()),
                  QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-")});
    if (!ffmpeg.waitForFinished(kProgramFailAfterMs) || ffmpeg.exitCode() != 0)
        return {};
    return ffmpeg.readAllStandardOutput();
}

// The screen's rect as an image; null when the grab failed.
inline QImage GrabImage(const QRect& rect)
{
    const QByteArray pixels = GrabScreen(rect);
    if (pixels.size() != rect.width() * rect.height() * 3)
        return {};
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), rect.width(), rect.height(), rect.width() * 3,
                  QImage::Format_RGB888)
        .convertToFormat(QImage::Format_RGB32);
}

// How far apart two colours of the screen may be and still match, per channel.
constexpr int kColourTolerance = 40;

inline bool ColoursMatch(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= kColourTolerance && std::abs(qGreen(a) - qGreen(b)) <= kColourTolerance
           && std::abs(qBlue(a) - qBlue(b)) <= kColourTolerance;
}

// How many of fresh's pixels have no close colour at or beside their place in reference: fonts
// and pictures may move by a pixel.
inline int UnmatchedPixels(const QImage& fresh, const QImage& reference)
{
    int nUnmatched = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x) {
            bool bMatched = false;
            for (int dy = -1; dy <= 1 && !bMatched; ++dy)
                for (int dx = -1; dx <= 1 && !bMatched; ++dx) {
                    const QPoint pt(x + dx, y + dy);
                    bMatched = reference.rect().contains(pt) && ColoursMatch(fresh.pixel(x, y), reference.pixel(pt));
                }
            nUnmatched += bMatched ? 0 : 1;
        }
    return nUnmatched;
}

// Waits until the screen's pixels in rect differ from before; their last grab.
inline QByteArray WaitForScreenChange(const QRect& rect, const QByteArray& before)
{
    QByteArray now;
    WaitOnDesktop([&] {
        now = GrabScreen(rect);
        return !now.isEmpty() && now != before;
    });
    return now;
}

// Waits until the screen's pixels in rect are expected again (a loaded machine may paint late).
inline bool WaitForScreen(const QRect& rect, const QByteArray& expected)
{
    return WaitOnDesktop([&] { return GrabScreen(rect) == expected; });
}

// Waits until the screen's pixels in rect stop changing between two grabs a little apart; the
// last grab.
inline QByteArray SettledScreen(const QRect& rect)
{
    QByteArray last = GrabScreen(rect);
    WaitOnDesktop([&] {
        QThread::msleep(300);
        QByteArray now = GrabScreen(rect);
        std::swap(now, last);
        return now == last;
    });
    return last;
}

// The blue of an active project window's caption.
inline bool IsActiveCaptionColour(QRgb pixel)
{
    return qBlue(pixel) > 120 && qRed(pixel) < 60 && qBlue(pixel) > qGreen(pixel) + 50;
}

// The inside of the active project window that fills the main window's inside (both on the
// screen), found by its frame's colours down the middle: below its caption, the blue of an
// active caption, and above the black line at the foot of its frame; empty when none shows.
inline QRect MaximisedProjectInside(const QRect& mainInside)
{
    const QImage image = GrabImage(mainInside);
    if (image.isNull())
        return {};
    const int x = image.width() / 2;
    const auto isCaption = [&](int y) { return IsActiveCaptionColour(image.pixel(x, y)); };
    int nTop = 0;
    while (nTop < image.height() && !isCaption(nTop))
        ++nTop;
    while (nTop < image.height() && isCaption(nTop))
        ++nTop;
    int nBottom = image.height() - 1;
    while (nBottom > nTop && image.pixel(x, nBottom) != qRgb(0, 0, 0))
        --nBottom;
    if (nBottom - nTop < 100)
        return {};
    return QRect(mainInside.left(), mainInside.top() + nTop, mainInside.width(), nBottom - nTop - 1);
}

// The caption of the first project window (an active one's, blue) met down the column x of the
// main window's inside, as a point in the middle of it in the main window's inside.
inline std::optional<QPoint> ProjectWindowCaption(const QRect& mainInside, int x)
{
    const QImage image = GrabImage(mainInside);
    for (int y = 0; !image.isNull() && y < image.height(); ++y)
        if (IsActiveCaptionColour(image.pixel(x, y)))
            return QPoint(x, y + 8);
    return std::nullopt;
}

// The window that window is transient for, as a decimal id; empty when it is for none.
inline QString TransientForOf(const QString& window)
{
    const QString text = RunXTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_TRANSIENT_FOR")});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("# (0x[0-9a-fA-F]+)")).match(text);
    return match.hasMatch() ? QString::number(match.captured(1).toULongLong(nullptr, 16)) : QString();
}

// The screen's rectangle.
inline QRect ScreenRect()
{
    const QString info = RunXTool(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    const auto number = [&info](const char* pszLabel) {
        return QRegularExpression(QString::fromLatin1(pszLabel) + QStringLiteral(":\\s*(\\d+)")).match(info).captured(1).toInt();
    };
    return {0, 0, number("Width"), number("Height")};
}

// What keeps a top-level window of the program from standing as every one must: wholly on the
// screen, its title bar included, and transient for owner (a decimal id); empty when nothing.
inline QString OwnedWindowProblems(const QString& window, const QString& owner)
{
    QStringList problems;
    const QRect frame = FrameRectOf(window);
    if (!ScreenRect().contains(frame))
        problems << QStringLiteral("its frame (%1,%2 %3x%4) is not wholly on the screen")
                        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    const QString transientFor = TransientForOf(window);
    if (transientFor != owner)
        problems << QStringLiteral("it is transient for \"%1\", not for its owner %2").arg(transientFor, owner);
    return problems.join(QStringLiteral("; "));
}

// The managed windows from bottom to top, as decimal ids.
inline QStringList StackingOrder()
{
    const QString text = RunXTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QStringList windows;
    for (const QString& id : text.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        windows << QString::number(id.trimmed().toULongLong(nullptr, 16));
    return windows;
}

// The program, started on the private display and session bus on the test's own
// configuration folder, with its state read back through scripts.
class CDesktopProgram
{
public:
    CDesktopProgram()
    {
        static int s_argc = 1;
        static char s_szName[] = "zk_desktop_tests";
        static char* s_argv[] = {s_szName, nullptr};
        if (!QCoreApplication::instance())
            m_pApp.emplace(s_argc, s_argv);
        m_folder = qEnvironmentVariable("TONVALE_CONFIG_DIR");
    }
    ~CDesktopProgram()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished();
        }
        m_client = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop-test"));
    }

    const QString& Folder() const { return m_folder; }
    QProcess& Process() { return m_program; }

    // Sets the configuration so that a start waits for no answer to the tip of the day or the
    // quick start; a test that wants them leaves this out.
    void SkipStartupDialogs()
    {
        CRegKey("Tip", TRUE).SetInt("StartUp", 0);
        CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    }

    // Starts the program with args; with bWaitForStart, true once its start has ended (the
    // settings file says so) and its main window shows, else as soon as it runs.
    bool Start(const QStringList& args = {}, bool bWaitForStart = true)
    {
        if (m_folder.isEmpty() || StartPrivateDesktop().isEmpty() || StartPrivateSessionBus().isEmpty())
            return false;
        m_client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop-test"));
        QProcessEnvironment env = ProgramEnvironment(m_folder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const char* pszName : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"}) {
            const QString folder = m_folder + QStringLiteral("/") + QString::fromLatin1(pszName);
            QDir().mkpath(folder);
            env.insert(QString::fromLatin1(pszName), folder);
        }
        env.remove(QStringLiteral("TONVALE_LOG"));
        m_program.setProcessEnvironment(env);
        m_program.setWorkingDirectory(m_folder);
        m_program.start(QStringLiteral(TONVALE_PROGRAM), args);
        if (!m_program.waitForStarted())
            return false;
        if (!bWaitForStart)
            return true;
        return WaitForProgramSettings(m_folder, "SingleDocMode", m_program)
               && WaitOnDesktop([this] { return !MainWindow().isEmpty(); });
    }

    // The program's visible top-level windows whose title matches pattern, as decimal ids.
    QStringList Windows(const QString& pattern = QStringLiteral(".")) const
    {
        const QString text = RunXTool(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(m_program.processId()), QStringLiteral("--name"), pattern});
        QStringList windows = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Only managed windows: Qt's helper windows are not on the manager's list.
        const QStringList managed = StackingOrder();
        windows.erase(std::remove_if(windows.begin(), windows.end(), [&](const QString& w) { return !managed.contains(w); }),
                      windows.end());
        return windows;
    }
    // The program's shown windows that the window manager leaves alone: its open menus (and
    // tool tips), as decimal ids.
    QStringList Popups() const
    {
        const QString text = RunXTool(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(m_program.processId()), QStringLiteral("--name"), QStringLiteral("")});
        QStringList windows = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList managed = StackingOrder();
        windows.erase(std::remove_if(windows.begin(), windows.end(), [&](const QString& w) { return managed.contains(w); }),
                      windows.end());
        return windows;
    }
    // The main window: the program's one managed window that is transient for none.
    QString MainWindow() const
    {
        for (const QString& window : Windows())
            if (TransientForOf(window).isEmpty())
                return window;
        return {};
    }
    // Waits for a window other than those in before to show; its id, empty when none came.
    QString WaitForNewWindow(const QStringList& before) const
    {
        QString found;
        WaitOnDesktop([&] {
            for (const QString& window : Windows())
                if (!before.contains(window))
                    found = window;
            return !found.isEmpty();
        });
        return found;
    }
    // Waits until window has gone from the screen.
    bool WaitForWindowGone(const QString& window) const
    {
        return WaitOnDesktop([&] { return !Windows().contains(window); });
    }
    // Answers with Enter the box that shows next, one of the windows not in before; false when
    // none came.
    bool AnswerNextBox(const QStringList& before) const
    {
        const QString box = WaitForNewWindow(before);
        if (box.isEmpty())
            return false;
        Activate(box);
        Keys({QStringLiteral("Return")});
        return WaitForWindowGone(box);
    }

    // Presses keys (xdotool's names, such as "ctrl+z") in the window with the focus.
    void Keys(const QStringList& keys) const
    {
        for (const QString& key : keys) {
            RunXTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
            QThread::msleep(100);
        }
    }
    // Brings window to the front and gives it the focus, as a click on its title would.
    void Activate(const QString& window) const
    {
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    }
    // Clicks the left button at pt of window's inside.
    void Click(const QString& window, const QPoint& pt) const
    {
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                             QString::number(pt.x()), QString::number(pt.y()),
                                             QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(200);
    }
    // Presses the left button at from in window, moves it to each of the points to, and, after
    // during has run with the button still down, lets it go at the last.
    void Drag(const QString& window, const QPoint& from, const std::vector<QPoint>& to,
              const std::function<void()>& during) const
    {
        MovePointer(window, from);
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        for (const QPoint& pt : to)
            MovePointer(window, pt);
        QThread::msleep(300);
        during();
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        QThread::msleep(300);
    }
    // Clicks the left button twice at pt of window's inside, quickly enough to count as one
    // double click.
    void DoubleClick(const QString& window, const QPoint& pt) const
    {
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                             QString::number(pt.x()), QString::number(pt.y()),
                                             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        QThread::msleep(300);
    }
    // Presses (bDown) or lets go of mouse button nButton (1 left, 3 right) at pt of window's
    // inside.
    void Button(const QString& window, const QPoint& pt, int nButton, bool bDown) const
    {
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                             QString::number(pt.x()), QString::number(pt.y()),
                                             bDown ? QStringLiteral("mousedown") : QStringLiteral("mouseup"),
                                             QString::number(nButton)});
        QThread::msleep(200);
    }
    // Turns the mouse wheel nNotches towards the user (negative: away) with the pointer at pt of
    // window's inside, with the modifier key (xdotool's name, such as "shift") held when one is
    // given.
    void Wheel(const QString& window, const QPoint& pt, int nNotches, const QString& modifier = {}) const
    {
        QStringList args{QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(pt.x()),
                         QString::number(pt.y())};
        if (!modifier.isEmpty())
            args << QStringLiteral("keydown") << modifier;
        args << QStringLiteral("click") << QStringLiteral("--repeat") << QString::number(std::abs(nNotches))
             << (nNotches > 0 ? QStringLiteral("5") : QStringLiteral("4"));
        if (!modifier.isEmpty())
            args << QStringLiteral("keyup") << modifier;
        RunXTool(QStringLiteral("xdotool"), args);
        QThread::msleep(200);
    }
    // Puts the pointer at pt of window's inside.
    void MovePointer(const QString& window, const QPoint& pt) const
    {
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                             QString::number(pt.x()), QString::number(pt.y())});
        QThread::msleep(150);
    }
    // Puts the pointer on window's title bar, where it hovers over nothing that shows a tip.
    void PointerToTitle(const QString& window) const
    {
        const QRect frame = FrameRectOf(window);
        RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(frame.center().x()),
                                             QString::number(frame.top() + 4)});
        QThread::msleep(100);
    }
    // The program's open menus that were not among before.
    QStringList NewPopups(const QStringList& before) const
    {
        QStringList popups = Popups();
        popups.erase(std::remove_if(popups.begin(), popups.end(), [&](const QString& w) { return before.contains(w); }),
                     popups.end());
        return popups;
    }
    QString ActiveWindow() const { return RunXTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}); }

    // Runs one line of ZEL in the program; its result text.
    QByteArray Script(const QString& text) { return RunProgramScript(m_client, text); }
    // Starts one line of ZEL without waiting for its answer, for a line that opens a dialog.
    void ScriptNoWait(const QString& text)
    {
        QDBusMessage execute = QDBusMessage::createMethodCall(kDdeService, QStringLiteral("/System"), kDdeService,
                                                              QStringLiteral("Execute"));
        execute.setArguments({text});
        m_client.call(execute, QDBus::NoBlock);
    }
    QDBusConnection& Client() { return m_client; }

private:
    std::optional<QCoreApplication> m_pApp;
    QString m_folder;
    QDBusConnection m_client{QString()};
    QProcess m_program;
};

// The titles of the main window's menu bar as the keyboard walks it: Alt+A drops its first
// menu (Файл, whose key is A in a Latin layout) and Right each next one, until the walk comes
// round; each popup's window is named by its item. Submenus that a Right opens on the way are
// among them. The menus are closed again, and the pointer is left on the main window's title.
inline QStringList MenuBarTitles(const CDesktopProgram& program)
{
    const QStringList shown = program.Popups();
    const auto openTitles = [&] {
        QStringList titles;
        for (const QString& popup : program.NewPopups(shown))
            titles << RunXTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), popup});
        titles.sort();
        return titles;
    };
    QStringList titles;
    QStringList last;
    program.Keys({QStringLiteral("alt+a")});
    for (int nStep = 0; nStep < 40; ++nStep) {
        QStringList open;
        WaitOnDesktop([&] {
            open = openTitles();
            return !open.isEmpty() && open != last;
        });
        if (open.isEmpty() || open == last || (!titles.isEmpty() && open == QStringList{titles.front()}))
            break;
        for (const QString& title : open)
            if (!titles.contains(title))
                titles << title;
        last = open;
        program.Keys({QStringLiteral("Right")});
    }
    // A click on the main window's title closes them all and leaves the bar, where a key too many
    // would reach the window with the focus.
    program.PointerToTitle(program.MainWindow());
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    WaitOnDesktop([&] { return program.NewPopups(shown).isEmpty(); });
    return titles;
}

// The title of the popup a present Halbrek Z-9 adds to the menu bar.
inline const QString kDevicePopupTitle = QStringLiteral("Halbrek Z-9");

// Fills the main window with its active project window by a double click on that window's
// caption, giving a machine too busy to see the two clicks as one another try; the project
// window's inside on the screen, empty when it did not fill the main window.
inline QRect MaximiseProjectWindowByCaption(CDesktopProgram& program, const QString& main, const QRect& inside)
{
    QRect view;
    for (int nTry = 0; nTry < 3 && view.isEmpty(); ++nTry) {
        std::optional<QPoint> caption;
        if (!WaitOnDesktop([&] { return (caption = ProjectWindowCaption(inside, 150)).has_value(); }))
            return {};
        program.DoubleClick(main, *caption);
        program.PointerToTitle(main);
        WaitOnDesktop([&] { return !(view = MaximisedProjectInside(inside)).isEmpty(); });
    }
    return view;
}
