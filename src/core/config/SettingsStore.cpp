#include "core/config/SettingsStore.h"

#include "common/AppPaths.h"
#include "common/ProfileFile.h"

namespace {
const QString confFileName = QStringLiteral("conf.ini");

// An address in 软件设置; a missing or blank entry falls back to the table's, since an empty address
// can never be fetched or opened.
QString configuredUrl(const SettingsStore::TextEntry& setting)
{
    const QString stored = SettingsStore::read(setting).trimmed();
    return stored.isEmpty() ? setting.defaultValue : stored;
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

bool SettingsStore::read(const FlagEntry& setting)
{
    return readFlag(setting.section, setting.key, setting.defaultValue);
}

QString SettingsStore::read(const TextEntry& setting)
{
    return readText(setting.section, setting.key, setting.defaultValue);
}

bool SettingsStore::write(const FlagEntry& setting, bool on)
{
    return writeFlag(setting.section, setting.key, on);
}

bool SettingsStore::write(const TextEntry& setting, const QString& value)
{
    return writeText(setting.section, setting.key, value);
}

void SettingsStore::ensureDataDirectory()
{
    // Only a Data directory created right now counts as a first start; an existing one is left
    // alone even without conf.ini, and the first write of a setting creates the file.
    if (AppPaths::createDataDirectory())
        write(Setting::Version, versionValue);
}

QString SettingsStore::feedBaseUrl()
{
    QString url = configuredUrl(Setting::FeedBaseUrl);
    if (!url.endsWith(QLatin1Char('/')))
        url.append(QLatin1Char('/'));
    return url;
}

QString SettingsStore::updateUrl()
{
    return configuredUrl(Setting::UpdateUrl);
}

QString SettingsStore::projectPageUrl()
{
    return configuredUrl(Setting::ProjectPageUrl);
}

QString SettingsStore::videoPageUrl()
{
    return configuredUrl(Setting::VideoPageUrl);
}

QString SettingsStore::musicPageUrl()
{
    return configuredUrl(Setting::MusicPageUrl);
}
