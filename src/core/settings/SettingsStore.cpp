#include "SettingsStore.h"

#include "AppPaths.h"
#include "ProfileFile.h"

namespace {
const QString confFileName = QStringLiteral("conf.ini");

const QString defaultFeedBaseUrl =
    QStringLiteral("https://raw.githubusercontent.com/vantrel-ctf/calendar/main/");
const QString defaultUpdateUrl =
    QStringLiteral("https://raw.githubusercontent.com/vantrel-ctf/calendar/main/update.json");
const QString defaultProjectPageUrl = QStringLiteral("https://github.com/vantrel-ctf/vantrel");
const QString defaultVideoPageUrl = QStringLiteral("https://space.bilibili.com/");
const QString defaultMusicPageUrl = QStringLiteral("https://music.163.com/");

// An address in 软件设置; a missing or blank entry falls back to the built-in one, since an empty
// address can never be fetched or opened.
QString configuredUrl(const QString& key, const QString& builtIn)
{
    const QString stored = SettingsStore::readText(SettingsStore::Section::软件设置, key, builtIn).trimmed();
    return stored.isEmpty() ? builtIn : stored;
}
} // namespace

QString SettingsStore::confPath()
{
    return AppPaths::dataFile(confFileName);
}

QString SettingsStore::readText(const QString& section, const QString& key, const QString& defaultValue)
{
    return ProfileFile(confPath()).readValue(section, key, defaultValue);
}

bool SettingsStore::writeText(const QString& section, const QString& key, const QString& value)
{
    return ProfileFile(confPath()).writeValue(section, key, value);
}

bool SettingsStore::readFlag(const QString& section, const QString& key, bool defaultValue)
{
    return readText(section, key, defaultValue ? flagOn : flagOff) == flagOn;
}

bool SettingsStore::writeFlag(const QString& section, const QString& key, bool value)
{
    return writeText(section, key, value ? flagOn : flagOff);
}

void SettingsStore::ensureDataDirectory()
{
    // Only a Data directory created right now counts as a first start; an existing one is left
    // alone even without conf.ini, and the first write of a setting creates the file.
    if (AppPaths::createDataDirectory())
        writeText(Section::软件设置, Key::Version, versionValue);
}

QString SettingsStore::feedBaseUrl()
{
    QString url = configuredUrl(Key::FeedBaseUrl, defaultFeedBaseUrl);
    if (!url.endsWith(QLatin1Char('/')))
        url.append(QLatin1Char('/'));
    return url;
}

QString SettingsStore::updateUrl()
{
    return configuredUrl(Key::UpdateUrl, defaultUpdateUrl);
}

QString SettingsStore::projectPageUrl()
{
    return configuredUrl(Key::ProjectPageUrl, defaultProjectPageUrl);
}

QString SettingsStore::videoPageUrl()
{
    return configuredUrl(Key::VideoPageUrl, defaultVideoPageUrl);
}

QString SettingsStore::musicPageUrl()
{
    return configuredUrl(Key::MusicPageUrl, defaultMusicPageUrl);
}
