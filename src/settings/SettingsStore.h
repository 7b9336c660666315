#pragma once

#include <QString>

// Single values of Data/conf.ini. Nothing is cached: every read goes to the file, every write is
// stored at once. Flags are the one-character texts "开" (on) and "关" (off).
namespace SettingsStore {
QString readText(const QString& section, const QString& key, const QString& defaultValue);
bool writeText(const QString& section, const QString& key, const QString& value);
bool readFlag(const QString& section, const QString& key, bool defaultValue);
bool writeFlag(const QString& section, const QString& key, bool value);

// First-start check: when `Data` is missing, create it and write Version = "1.1.0" into 软件设置.
// When `Data` exists, nothing is written, even if conf.ini is missing.
void ensureDataDirectory();

QString confPath();

// Configuration in section 软件设置, each with a built-in default when the key is missing.
QString feedBaseUrl();    // FeedBaseUrl, ends with "/"
QString updateUrl();      // UpdateUrl
QString projectPageUrl(); // ProjectPageUrl: the title strip's project page
QString videoPageUrl();   // VideoPageUrl: about page, video-sharing site
QString musicPageUrl();   // MusicPageUrl: about page, music-streaming site
} // namespace SettingsStore
