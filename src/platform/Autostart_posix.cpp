#include "common/DataFiles.h"
#include "platform/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString configHome()
{
    // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

bool holdsControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// One argument of an Exec line. Inside double quotes, '"', '`', '$' and '\' take a backslash; then the
// string rules of the entry file double every backslash, and '%' is doubled so that it is not read as
// a field code.
QString quotedExecArgument(const QString& argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 8);
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
} // namespace

QString Autostart::entryPath(const QString& executableFileName)
{
    return configHome() + QStringLiteral("/autostart/") + executableFileName + QStringLiteral(".desktop");
}

QString Autostart::desktopEntryText(const QString& executablePath)
{
    if (executablePath.isEmpty() || holdsControlCharacter(executablePath))
        return {};
    // Launchers built on GLib look the program up before they turn "%%" back into "%", so a path with
    // a "%" is started through env, which they find.
    const QString launcher = executablePath.contains(QLatin1Char('%')) ? QStringLiteral("env ") : QString();
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vantrel\n"
                          "Exec=") +
           launcher + quotedExecArgument(executablePath) +
           QStringLiteral("\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n");
}

bool Autostart::enable()
{
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty() || !QFileInfo(executable).isFile())
        return false;
    const QString text = desktopEntryText(executable);
    if (text.isEmpty())
        return false;
    const QString path = entryPath(QFileInfo(executable).fileName());
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return writeFileAtomically(path, text.toUtf8());
}

bool Autostart::disable()
{
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty())
        return true;
    const QString path = entryPath(QFileInfo(executable).fileName());
    return QFile::remove(path) || !QFileInfo(path).exists();
}
