// The real program on a private session bus, driven as other programs drive it: through Qt's
// D-Bus client and through gdbus, an independent one. A second start takes neither name, and
// a program without a session bus runs on and says so.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

#include <optional>

#include "app/tests/ProgramBusTest.h"

namespace {

// gdbus's answer to a call, as it prints it; empty when the call failed.
QString CallWithGdbus(const QString& service, const QString& path, const QString& method, const QStringList& args)
{
    // gdbus runs as a child with this process's environment, which is where --session finds the
    // bus address. The entries of args follow the method name and are read by gdbus as GVariant
    // text, so callers write them in that notation.
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                                                     QStringLiteral("--dest"), service, QStringLiteral("--object-path"),
                                                     path, QStringLiteral("--method"), method} +
                                             args);
    // waitForFinished is false for a gdbus that could not be started as well as for one that ran
    // out of time, and an error reply from the bus gives a non-zero exit code. All three come back
    // as the same empty string. A method without a return value prints "()", so it is not mistaken
    // for a failure.
    if (!gdbus.waitForFinished(kProgramFailAfterMs) || gdbus.exitCode() != 0)
        return {};
    // gdbus ends its answer with a newline; without it a test can compare the whole printed tuple,
    // such as ('No',).
    return QString::fromUtf8(gdbus.readAllStandardOutput()).trimmed();
}

// Both programs are members rather than locals of the test, so that TearDown ends them even when
// an ASSERT leaves the test body early.
class AutomationBus : public ProgramBusTest
{
protected:
    // The programs are ended before the base class's own teardown. m_second is passed on even if
    // the test stopped before starting it.
    void TearDown() override
    {
        EndProgram(m_first);
        EndProgram(m_second);
        ProgramBusTest::TearDown();
    }

    uint OwnerOf(const QString& service)
    {
        // The bus itself is asked for the process id behind the name, so the answer does not rest
        // on what either program says of itself.
        return m_client.interface()->servicePid(service).value();
    }

    QProcess m_first;
    QProcess m_second;
};

TEST_F(AutomationBus, OtherProgramsDriveTheRunningProgram)
{
    StartProgram(m_first);
    // The calls below are addressed by name, so the names must have their owner first; a started
    // process alone does not mean that.
    ASSERT_TRUE(WaitForProgramNames(m_client, m_first)) << m_first.readAllStandardError().constData();

    // Qt's client: the active project and its name.
    const QDBusMessage document =
        Call(kAppService, QStringLiteral("/Application"), kAppService, QStringLiteral("GetActiveDocument"));
    // This is an ASSERT because the path in the reply is the address of the document calls that
    // follow.
    ASSERT_EQ(QDBusMessage::ReplyMessage, document.type()) << document.errorMessage().toStdString();
    // An object path has its own D-Bus type and arrives as a QDBusObjectPath inside the variant,
    // hence the cast instead of toString.
    const QString documentPath = qvariant_cast<QDBusObjectPath>(document.arguments().at(0)).path();
    EXPECT_TRUE(documentPath.startsWith(QStringLiteral("/Documents/"))) << documentPath.toStdString();
    const QDBusMessage name =
        Call(kAppService, documentPath, QStringLiteral("Zentrick.Document"), QStringLiteral("GetProjectName"));
    ASSERT_EQ(QDBusMessage::ReplyMessage, name.type()) << name.errorMessage().toStdString();
    EXPECT_EQ(QStringLiteral("(Untitled)"), name.arguments().at(0).toString());
    // A piano-roll member with no piano roll open.
    const QDBusMessage zoom = Call(kAppService, documentPath, QStringLiteral("Zentrick.Document"),
                                   QStringLiteral("SetPianoRollHorizontalZoom"), {QVariant::fromValue<short>(5)});
    // The argument is built as a short because Qt derives the D-Bus type from the C++ type: short
    // goes out as int16, a plain 5 would go out as int32. The call itself succeeds, and the
    // refusal is the -1 in its return value.
    ASSERT_EQ(QDBusMessage::ReplyMessage, zoom.type()) << zoom.errorMessage().toStdString();
    EXPECT_EQ(QVariant::fromValue<short>(-1), zoom.arguments().at(0));
    // Files are taken by their full path only.
    const QDBusMessage open = Call(kAppService, documentPath, QStringLiteral("Zentrick.Document"), QStringLiteral("Open"),
                                   {QStringLiteral("Song.mid")});
    ASSERT_EQ(QDBusMessage::ReplyMessage, open.type()) << open.errorMessage().toStdString();
    // This failure also travels as a return value in an ordinary reply. The literal is too large
    // for an int, so it is cast to the negative number the reply holds: 0x80030002 becomes
    // -2147287038.
    EXPECT_EQ(static_cast<int>(0x80030002), open.arguments().at(0).toInt());
    // An argument of another type is refused before any member runs.
    const QDBusMessage wrongType = Call(kAppService, documentPath, QStringLiteral("Zentrick.Document"),
                                        QStringLiteral("SetPianoRollHorizontalZoom"), {QStringLiteral("5")});
    // The method is the one that answered -1 above. Here the string "5" in place of an int16 gives
    // a D-Bus error instead of a reply.
    EXPECT_EQ(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), wrongType.errorName());
    // Every document member is there: 87 methods and the "Application" property.
    const QDBusMessage introspection = Call(kAppService, documentPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                            QStringLiteral("Introspect"));
    const QString all = introspection.arguments().value(0).toString();
    // The XML describes the object's other interfaces too, with methods of their own. The text is
    // cut from this interface's opening tag to the first closing tag after it, so that the count
    // below takes in no others.
    const qsizetype nStart = all.indexOf(QStringLiteral("<interface name=\"Zentrick.Document\">"));
    ASSERT_GE(nStart, 0) << all.toStdString();
    const QString xml = all.mid(nStart, all.indexOf(QStringLiteral("</interface>"), nStart) - nStart);
    // The pattern matches opening tags; a closing tag has a slash before the word and is not
    // counted.
    EXPECT_EQ(87, xml.count(QStringLiteral("<method "))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<property name=\"Application\" type=\"o\"")));
    const QDBusMessage playing = Call(kAppService, QStringLiteral("/Application"),
                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                      {kAppService, QStringLiteral("Play")});
    ASSERT_EQ(QDBusMessage::ReplyMessage, playing.type()) << playing.errorMessage().toStdString();
    // Properties.Get wraps its result in a D-Bus variant, so the value is unwrapped from a
    // QDBusVariant before it is read as a bool.
    EXPECT_EQ(false, qvariant_cast<QDBusVariant>(playing.arguments().at(0)).variant().toBool());

    // gdbus: the status items and an execute string.
    EXPECT_EQ(QStringLiteral("('No',)"), CallWithGdbus(kDdeService, QStringLiteral("/System"),
                                                       QStringLiteral("WINZENT.System.Request"),
                                                       {QStringLiteral("playing"), QStringLiteral("TEXT")}));
    // The inner double quotes belong to the argument: in GVariant text a bare opening parenthesis
    // would start a tuple, not a string. The answer does not carry the script's result, which the
    // next request fetches, so the two calls must stay in this order.
    EXPECT_EQ(QStringLiteral("(32768,)"), CallWithGdbus(kDdeService, QStringLiteral("/System"),
                                                        QStringLiteral("WINZENT.System.Execute"),
                                                        {QStringLiteral("\"(+ 40 2)\"")}));
    // The space after 42 is part of the string. It lies inside the quotes, so the trimming in
    // CallWithGdbus leaves it alone.
    EXPECT_EQ(QStringLiteral("('42 ',)"), CallWithGdbus(kDdeService, QStringLiteral("/System"),
                                                        QStringLiteral("WINZENT.System.Request"),
                                                        {QStringLiteral("ReturnMessage"), QStringLiteral("TEXT")}));
    // An empty answer means that the call failed. The same item asked for as TEXT answers 'Ready'
    // further down, so it is the format that is refused here.
    EXPECT_EQ(QString(), CallWithGdbus(kDdeService, QStringLiteral("/System"), QStringLiteral("WINZENT.System.Request"),
                                       {QStringLiteral("Status"), QStringLiteral("CF_UNICODETEXT")}));
    EXPECT_EQ(QStringLiteral("('(Untitled)',)"),
              CallWithGdbus(kAppService, documentPath, QStringLiteral("Zentrick.Document.GetProjectName"), {}));

    // A second start hands its song over and ends; the first keeps both names and answers.
    const QString song = m_configFolder + QStringLiteral("/Handed.mid");
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("4d546864000000060000000100784d54726b0000000c00903c6478803c0000ff2f00"));
    // Closing writes out what QFile still buffers; the program must find the whole song on disk
    // when it is handed the path.
    file.close();
    // processId is a 64-bit signed number and the bus reports a uint, so it is converted once for
    // both comparisons.
    const uint nFirst = static_cast<uint>(m_first.processId());
    StartProgram(m_second, {song});
    ASSERT_TRUE(m_second.waitForFinished(kProgramFailAfterMs));
    EXPECT_EQ(0, m_second.exitCode());
    // The owners are looked up after the second program has ended, so a name it had taken over
    // would no longer belong to the first.
    EXPECT_EQ(nFirst, OwnerOf(kDdeService));
    EXPECT_EQ(nFirst, OwnerOf(kAppService));
    EXPECT_EQ(QStringLiteral("('Ready',)"), CallWithGdbus(kDdeService, QStringLiteral("/System"),
                                                          QStringLiteral("WINZENT.System.Request"),
                                                          {QStringLiteral("Status"), QStringLiteral("TEXT")}));
    // The song replaced the new project (one project at a time): the old project's object went
    // with it, and the open song has an object of its own.
    ASSERT_TRUE(WaitForProgramSettings(m_configFolder, song.toUtf8(), m_first));
    // The second program's exit does not tell when the first has opened the song. The wait above,
    // for the song's path in the settings, does; asked earlier, the old project could still
    // answer.
    const QDBusMessage gone =
        Call(kAppService, documentPath, QStringLiteral("Zentrick.Document"), QStringLiteral("GetProjectName"));
    EXPECT_EQ(QDBusMessage::ErrorMessage, gone.type());
    const QDBusMessage opened =
        Call(kAppService, QStringLiteral("/Application"), kAppService, QStringLiteral("GetActiveDocument"));
    const QString openedPath = qvariant_cast<QDBusObjectPath>(opened.arguments().value(0)).path();
    EXPECT_NE(documentPath, openedPath);
    const QDBusMessage openedName =
        Call(kAppService, openedPath, QStringLiteral("Zentrick.Document"), QStringLiteral("GetProjectName"));
    // The check takes the start of the name and leaves open whether the file's extension follows.
    EXPECT_TRUE(openedName.arguments().value(0).toString().startsWith(QStringLiteral("Handed")))
        << openedName.errorMessage().toStdString();

    // gdbus: the track view's clips pane dumps its clips, selects the song's clip once (a
    // second time nothing changes) and finds no clip on a track the song lacks.
    const QString dump = m_configFolder + QStringLiteral("/Clips.txt");
    EXPECT_EQ(QStringLiteral("(0,)"), CallWithGdbus(kAppService, openedPath,
                                                    QStringLiteral("Zentrick.Document.DumpTrackClips"), {dump}));
    QFile dumped(dump);
    ASSERT_TRUE(dumped.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = dumped.readAll().split('\n');
    // 2050 pieces come from 2049 newlines, as split keeps an empty piece after a final newline.
    ASSERT_EQ(2050, lines.size());
    int nClipTrack = -1;
    // Piece 0 is skipped and piece n is taken as track n - 1, so a first semicolon in piece 3
    // gives track 2. The loop stops at the first match; without one nClipTrack stays -1 and the
    // ASSERT below ends the test.
    for (int n = 1; n < lines.size() && nClipTrack < 0; ++n)
        if (lines[n].contains(';'))
            nClipTrack = n - 1;
    ASSERT_GE(nClipTrack, 0);
    const QStringList selectArgs{QString::number(nClipTrack), QStringLiteral("0"), QStringLiteral("false")};
    // GVariant text marks an int16 with its type, while the int32 answer of DumpTrackClips is
    // printed as a bare 0.
    EXPECT_EQ(QStringLiteral("(int16 1,)"), CallWithGdbus(kAppService, openedPath,
                                                          QStringLiteral("Zentrick.Document.SelectClip"), selectArgs));
    // The arguments are exactly those of the call before, so the different answer comes from the
    // clip's being selected already. A missing track gives the same -4, so a caller cannot tell
    // the two cases apart.
    EXPECT_EQ(QStringLiteral("(int16 -4,)"), CallWithGdbus(kAppService, openedPath,
                                                           QStringLiteral("Zentrick.Document.SelectClip"), selectArgs));
    EXPECT_EQ(QStringLiteral("(int16 -4,)"),
              CallWithGdbus(kAppService, openedPath, QStringLiteral("Zentrick.Document.SelectClip"),
                            {QStringLiteral("2000"), QStringLiteral("0"), QStringLiteral("false")}));
    EXPECT_EQ(QStringLiteral("(int16 1,)"),
              CallWithGdbus(kAppService, openedPath, QStringLiteral("Zentrick.Document.UnselectClip"),
                            {QString::number(nClipTrack), QStringLiteral("0")}));
}

// Without the bus library of this process: only the program is started.
TEST(AutomationWithoutBus, TheProgramRunsAndSaysSo)
{
    // QCoreApplication keeps references to argc and argv, so both are declared before it and
    // outlive it.
    int argc = 1;
    char szName[] = "zk_program_tests";
    char* argv[] = {szName, nullptr};
    QCoreApplication app(argc, argv);
    const QString configFolder = PrepareProgramConfig();
    ASSERT_FALSE(configFolder.isEmpty());
    QProcessEnvironment env = ProgramEnvironment(configFolder);
    // The address names a socket in the configuration folder that this test does not create, so
    // connecting fails. Merely removing the variable would leave a D-Bus library free to look for
    // a bus by its own defaults.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + configFolder + QStringLiteral("/no-bus-here"));
    QProcess program;
    program.setProcessEnvironment(env);
    // waitForReadyRead watches the current read channel, which is standard output unless set
    // otherwise; the message is awaited on standard error.
    program.setReadChannel(QProcess::StandardError);
    program.start(QStringLiteral(TONVALE_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    QByteArray errors;
    // Output may arrive in pieces, so it is gathered until the phrase is complete. The loop also
    // ends when the program exits or stays silent for the time limit. The phrase looked for is the
    // tail of the one counted below, so the full message is there once the loop has found it.
    while (!errors.contains("session-bus names") && program.waitForReadyRead(kProgramFailAfterMs))
        errors += program.readAllStandardError();
    EXPECT_EQ(1, errors.count("runs without its session-bus names")) << errors.constData();
    EXPECT_EQ(QProcess::Running, program.state());
    // There is no fixture here to end the program.
    EndProgram(program);
}

} // namespace
