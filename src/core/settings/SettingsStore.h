#pragma once

#include "VantrelVersion.h"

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

// The one-character flag texts.
inline const QString flagOn = QStringLiteral("开");
inline const QString flagOff = QStringLiteral("关");

// Section names of conf.ini, stored byte for byte as written here.
namespace Section {
inline const QString 软件设置 = QStringLiteral("软件设置");
inline const QString 常规设置 = QStringLiteral("常规设置");
inline const QString 微信推送 = QStringLiteral("微信推送");
inline const QString 时长记录 = QStringLiteral("时长记录");
} // namespace Section

// Key names of conf.ini (the keys of 时长记录 are dates and have no constant).
namespace Key {
// 软件设置
inline const QString Version = QStringLiteral("Version");
inline const QString FeedBaseUrl = QStringLiteral("FeedBaseUrl");
inline const QString UpdateUrl = QStringLiteral("UpdateUrl");
inline const QString ProjectPageUrl = QStringLiteral("ProjectPageUrl");
inline const QString VideoPageUrl = QStringLiteral("VideoPageUrl");
inline const QString MusicPageUrl = QStringLiteral("MusicPageUrl");
// 常规设置
inline const QString 后台运行 = QStringLiteral("后台运行");
inline const QString 置于顶层 = QStringLiteral("置于顶层");
inline const QString 开机启动 = QStringLiteral("开机启动");
inline const QString 自动更新 = QStringLiteral("自动更新");
inline const QString 内存优化 = QStringLiteral("内存优化");
inline const QString 切换动画 = QStringLiteral("切换动画");
// 微信推送
inline const QString 接口 = QStringLiteral("接口");
inline const QString 新版本通知 = QStringLiteral("新版本通知");
inline const QString 报名通知 = QStringLiteral("报名通知");
inline const QString 比赛通知 = QStringLiteral("比赛通知");
} // namespace Key

// The value the first-start check writes to 软件设置/Version.
inline const QString versionValue = QStringLiteral(VANTREL_VERSION);
} // namespace SettingsStore
