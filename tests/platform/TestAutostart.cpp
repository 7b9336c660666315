/*
 * Tests for the autostart desktop entry: how a program path becomes the entry's Exec line, that a
 * real desktop launcher starts the program from awkward folders, that enabling and disabling write
 * and remove the entry under the configuration folder, and where that folder is taken from.
 * ScopedEnvironment points XDG_CONFIG_HOME and HOME at temporary folders, so no test touches the
 * user's own configuration.
 */
#include "platform/Autostart.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Gives the text after "Exec=" on the first line that starts with it, or an empty string when no
// line does; for "[Desktop Entry]\nExec=\"/a\"" it gives "\"/a\"".
QString execLineOf(const QString& entry)
{
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return {};
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnvironment
{
public:
    // Records whether the variable was set, and its value, before overwriting it, so the
    // destructor can tell a variable that was set to empty from one that was unset.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure, not only a failed open.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

TEST(Autostart, ExecLineQuotesAndEscapesThePath)
{
    // The path always ends up in double quotes. In the expected values, a double quote, dollar,
    // backquote or backslash is preceded by two backslashes, and a percent sign is doubled with
    // "env" placed before the quoted path.
    const struct
    {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/vantrel/vantrel", R"("/opt/vantrel/vantrel")"},
        {"/home/a b/vantrel", R"("/home/a b/vantrel")"},
        {"/x/it's/v", R"("/x/it's/v")"},
        {"/x/\"q\"/v", R"("/x/\\"q\\"/v")"},
        {"/x/$HOME/v", R"("/x/\\$HOME/v")"},
        {"/x/a`b/v", R"("/x/a\\`b/v")"},
        {"/x/a\\b/v", R"("/x/a\\\\b/v")"},
        {"/x/100%/v", R"(env "/x/100%%/v")"},
        {"/home/用户/赛事 工具/vantrel", R"("/home/用户/赛事 工具/vantrel")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(execLineOf(Autostart::desktopEntryText(s(c.path))), s(c.exec)) << c.path;

    // A line feed or tab in the path, or an empty path, gives no entry text at all rather than a
    // broken entry.
    EXPECT_TRUE(Autostart::desktopEntryText(s("/x/line\nbreak/v")).isEmpty());
    EXPECT_TRUE(Autostart::desktopEntryText(s("/x/tab\t/v")).isEmpty());
    EXPECT_TRUE(Autostart::desktopEntryText({}).isEmpty());
}

// A desktop-entry launcher that is not ours (GLib's, as GNOME's session uses) starts the program
// named by the entry, whatever characters its folder holds.
TEST(Autostart, EntryStartsTheProgramThroughADesktopLauncher)
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    ASSERT_FALSE(gio.isEmpty()) << "gio (libglib2.0-bin) is needed to launch desktop entries";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The folders repeat the escaping cases above, so each rule is checked against a real launcher
    // and not only against expected text.
    const char* folders[] = {"a b", "it's", "\"q\"", "$HOME", "a`b", "a\\b", "100%", "赛事 工具"};
    int index = 0;
    for (const char* folder : folders) {
        const QString dir = root.path() + QLatin1Char('/') + s(folder);
        ASSERT_TRUE(QDir().mkpath(dir)) << folder;
        // Each folder gets its own marker, so a marker left by an earlier folder cannot make a
        // later check pass.
        const QString marker = root.path() + QStringLiteral("/marker-%1").arg(index++);
        const QString program = dir + QStringLiteral("/vantrel");
        ASSERT_TRUE(writeFile(program, "#!/bin/sh\necho started > '" + QFile::encodeName(marker) + "'\n"));
        ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner));
        const QString entry = root.path() + QStringLiteral("/entry.desktop");
        ASSERT_TRUE(writeFile(entry, Autostart::desktopEntryText(program).toUtf8()));

        QProcess launcher;
        launcher.start(gio, {QStringLiteral("launch"), entry});
        // gio may return before the program has run, so the marker is polled for up to 10 s.
        ASSERT_TRUE(launcher.waitForFinished(10000)) << folder;
        EXPECT_EQ(launcher.exitCode(), 0) << folder << launcher.readAllStandardError().constData();
        QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(marker) && !deadline.hasExpired())
            QThread::msleep(20);
        EXPECT_TRUE(QFileInfo::exists(marker)) << "the program in \"" << folder << "\" was not started";
    }
}

TEST(Autostart, EnableWritesTheEntryAndDisableRemovesIt)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // Enabling writes under this temporary folder, not under the user's real configuration.
    ScopedEnvironment xdg("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QString executable = QCoreApplication::applicationFilePath();
    const QString entry = config.path() + QStringLiteral("/autostart/") + QFileInfo(executable).fileName() +
                          QStringLiteral(".desktop");
    // The entry is named after the executable's file name, inside the autostart folder of the
    // configuration folder.
    EXPECT_EQ(Autostart::entryPath(QFileInfo(executable).fileName()), entry);

    ASSERT_TRUE(Autostart::enable());
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text, Autostart::desktopEntryText(executable));
    EXPECT_TRUE(text.startsWith(QLatin1String("[Desktop Entry]\n")));
    EXPECT_EQ(execLineOf(text), QLatin1Char('"') + executable + QLatin1Char('"'));
    file.close();

    // Enabling again replaces the entry; no temporary file is left beside it.
    ASSERT_TRUE(Autostart::enable());
    // Listing hidden files too means a dot-named temporary file left by the replacement would also
    // show up.
    EXPECT_EQ(QDir(config.path() + QStringLiteral("/autostart")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(entry).fileName()});

    EXPECT_TRUE(Autostart::disable());
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_TRUE(Autostart::disable()); // nothing left to remove is not a failure
}

TEST(Autostart, RelativeConfigHomeFallsBackToTheHomeFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ScopedEnvironment homeVariable("HOME", QFile::encodeName(home.path()));
    ScopedEnvironment xdg("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(Autostart::entryPath(QStringLiteral("vantrel")),
              home.path() + QStringLiteral("/.config/autostart/vantrel.desktop"));
    // The variables are destroyed in reverse order: the empty value is undone first, then the
    // relative one, so the original value comes back.
    ScopedEnvironment emptyXdg("XDG_CONFIG_HOME", "");
    EXPECT_EQ(Autostart::entryPath(QStringLiteral("vantrel")),
              home.path() + QStringLiteral("/.config/autostart/vantrel.desktop"));
}
} // namespace
