// The program's start on a real desktop: other programs reach it on the session bus while its
// first start-up dialog waits (and are told it is busy until the start is over), an empty song
// file named on the command line is reported as damaged and a new project follows, and a start
// prints nothing on the terminal.
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>

#include "app/tests/ProgramDesktop.h"

namespace {

// gdbus's answer to the status request, as it prints it; empty when the call failed.
QString StatusByGdbus()
{
    return RunXTool(QStringLiteral("gdbus"),
                    {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), kDdeService,
                     QStringLiteral("--object-path"), QStringLiteral("/System"), QStringLiteral("--method"),
                     kDdeService + QStringLiteral(".Request"), QStringLiteral("Status"), QStringLiteral("TEXT")});
}

} // namespace

TEST(DesktopStart, TheBusIsServedWhileTheFirstStartupDialogWaits)
{
    CDesktopProgram program;
    // A fresh configuration: the tip of the day shows before the message loop runs.
    ASSERT_TRUE(program.Start({}, false)) << program.Process().readAllStandardError().constData();
    QString tip;
    ASSERT_TRUE(WaitOnDesktop([&] { return !(tip = program.WaitForNewWindow({program.MainWindow()})).isEmpty(); }));
    EXPECT_EQ(QStringLiteral("('Busy',)"), StatusByGdbus());
    EXPECT_EQ("#BUSY#", program.Script(QStringLiteral("(Play)"))) << "no script runs while the program starts";

    // Escape on each start-up dialog, until the start is over.
    WaitOnDesktop([&] {
        for (const QString& window : program.Windows())
            if (window != program.MainWindow()) {
                program.Activate(window);
                program.Keys({QStringLiteral("Escape")});
            }
        return ReadProgramSettings(program.Folder()).contains("SingleDocMode");
    });
    ASSERT_TRUE(WaitForProgramSettings(program.Folder(), "SingleDocMode", program.Process()));
    EXPECT_TRUE(WaitOnDesktop([] { return StatusByGdbus() == QStringLiteral("('Ready',)"); })) << StatusByGdbus().toStdString();
}

TEST(DesktopStart, AnEmptySongIsReportedAndANewProjectFollows)
{
    CDesktopProgram program;
    program.SkipStartupDialogs();
    const QString song = program.Folder() + QStringLiteral("/Empty.mid");
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(program.Start({song}, false)) << program.Process().readAllStandardError().constData();

    // The report comes before the main window shows, and is owned by it all the same.
    const QString box = program.WaitForNewWindow({});
    ASSERT_FALSE(box.isEmpty()) << "the empty song is reported";
    const QString owner = TransientForOf(box);
    EXPECT_FALSE(owner.isEmpty());
    EXPECT_GE(FrameRectOf(box).top(), 0);
    program.Activate(box);
    program.Keys({QStringLiteral("Return")});
    EXPECT_TRUE(program.WaitForWindowGone(box));
    ASSERT_TRUE(WaitForProgramSettings(program.Folder(), "SingleDocMode", program.Process()));
    EXPECT_TRUE(WaitOnDesktop([&] { return program.MainWindow() == owner; }));
    ASSERT_TRUE(WaitForProgramNames(program.Client(), program.Process()));

    QDBusMessage active = QDBusMessage::createMethodCall(kAppService, QStringLiteral("/Application"), kAppService,
                                                         QStringLiteral("GetActiveDocument"));
    const QDBusMessage document = program.Client().call(active);
    ASSERT_EQ(QDBusMessage::ReplyMessage, document.type()) << document.errorMessage().toStdString();
    const QString path = qvariant_cast<QDBusObjectPath>(document.arguments().at(0)).path();
    const QDBusMessage name = program.Client().call(
        QDBusMessage::createMethodCall(kAppService, path, QStringLiteral("Zentrick.Document"), QStringLiteral("GetProjectName")));
    EXPECT_EQ(QStringLiteral("(Untitled)"), name.arguments().value(0).toString()) << "a new project, not the empty file";

    // Nothing on the terminal: the start's notices go to the program's log.
    program.Process().kill();
    program.Process().waitForFinished();
    EXPECT_EQ("", program.Process().readAllStandardError());
    EXPECT_EQ("", program.Process().readAllStandardOutput());
}

// The desktop matches the program's windows to its entry by their class and shows its icon.
TEST(DesktopStart, TheMainWindowCarriesTheProgramsClassAndIcon)
{
    CDesktopProgram program;
    program.SkipStartupDialogs();
    ASSERT_TRUE(program.Start()) << program.Process().readAllStandardError().constData();
    QString window;
    ASSERT_TRUE(WaitOnDesktop([&] { return !(window = program.MainWindow()).isEmpty(); }));
    const QString properties = RunXTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS"),
                                                                  QStringLiteral("_NET_WM_ICON")});
    EXPECT_TRUE(properties.contains(QStringLiteral("WM_CLASS(STRING) = \"tonvale\", \"tonvale\"")))
        << properties.left(300).toStdString();
    EXPECT_TRUE(properties.contains(QStringLiteral("Icon (128 x 128)"))) << properties.left(300).toStdString();
}
