// What the program puts on the user's system: nothing when asked only for its help; and, when
// installed, its desktop entry, its icon and the types of the files it opens, read back by the
// desktop's own tools (desktop-file-validate, update-mime-database).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <string>

#include "app/tests/ProgramProcess.h"
#include "platform/base/tests/TestFolder.h"

namespace {

// Every entry below folder, as paths relative to it.
QStringList EntriesBelow(const QString& folder)
{
    QStringList entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.toStdString()))
        entries << QString::fromStdString(std::filesystem::relative(entry.path(), folder.toStdString()).string());
    return entries;
}

} // namespace

// A new user asking for the help: the configuration, data and cache folders stay unmade.
TEST(ProgramFiles, TheHelpWritesNoFile)
{
    const QString home = QString::fromStdString(MakeTestFolder().string());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TONVALE_CONFIG_DIR"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home);
    program.start(QStringLiteral(TONVALE_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(0, program.exitCode());
    EXPECT_TRUE(program.readAllStandardOutput().contains("tonvale"));
    EXPECT_EQ(QStringList(), EntriesBelow(home));
}

// The install's desktop files go where the desktop looks for them, and its tools accept them.
TEST(ProgramFiles, AnInstallBringsTheDesktopEntryIconAndFileTypes)
{
    const QString prefix = QString::fromStdString(MakeTestFolder().string());
    // The program's folder of the build holds the install steps of what goes with it.
    const QString buildFolder = QFileInfo(QStringLiteral(TONVALE_PROGRAM)).absolutePath();
    QProcess install;
    install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), buildFolder, QStringLiteral("--prefix"), prefix,
                                            QStringLiteral("--component"), QStringLiteral("desktop")});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(0, install.exitCode()) << install.readAllStandardError().constData();

    const QString entry = prefix + QStringLiteral("/share/applications/tonvale.desktop");
    ASSERT_TRUE(QFile::exists(entry));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.waitForFinished(60000));
    EXPECT_EQ(0, validate.exitCode()) << validate.readAllStandardOutput().constData();
    const QByteArray desktop = FileBytes(entry);
    EXPECT_TRUE(desktop.contains("\nExec=tonvale %f\n"));
    EXPECT_TRUE(desktop.contains("\nIcon=tonvale\n"));
    EXPECT_TRUE(desktop.contains("application/x-tonvale-work;"));
    EXPECT_TRUE(desktop.contains("audio/midi;"));

    // A PNG of 128 by 128 pixels (its header's width and height, big-endian).
    const QByteArray icon = FileBytes(prefix + QStringLiteral("/share/icons/hicolor/128x128/apps/tonvale.png"));
    ASSERT_GE(icon.size(), 24);
    EXPECT_TRUE(icon.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(QByteArray("\0\0\0\x80\0\0\0\x80", 8), icon.mid(16, 8));

    const QString mime = prefix + QStringLiteral("/share/mime");
    ASSERT_TRUE(QFile::exists(mime + QStringLiteral("/packages/tonvale.xml")));
    QProcess update;
    update.start(QStringLiteral("update-mime-database"), {mime});
    ASSERT_TRUE(update.waitForFinished(60000));
    ASSERT_EQ(0, update.exitCode()) << update.readAllStandardError().constData();
    const QByteArray globs = FileBytes(mime + QStringLiteral("/globs2"));
    EXPECT_TRUE(globs.contains("application/x-tonvale-work:*.wrk")) << globs.constData();
    EXPECT_TRUE(globs.contains("audio/x-rmid:*.rmi")) << globs.constData();
    // The work file is known by its first nine bytes as well.
    const QByteArray magic = FileBytes(mime + QStringLiteral("/magic"));
    static const char kRule[] = "[60:application/x-tonvale-work]\n>0=\0\x09ZENTRICK\x1a";
    EXPECT_TRUE(magic.contains(QByteArray(kRule, sizeof kRule - 1)));
}
