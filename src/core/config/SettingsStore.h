#pragma once

#include "generated/VantrelVersion.h"

#include <QString>

// Single values of Data/conf.ini. Nothing is cached: every read goes to the file, every write is
// stored at once. Flags are the one-character texts "开" (on) and "关" (off).
//
// Every setting the program keeps is declared once, in the table `Setting` below, with its section, its
// key and the value a reader gets when the file, the section or the key is missing; the program reads
// and writes its settings through that table only.
namespace SettingsStore {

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
inline const QString 桌面提醒 = QStringLiteral("桌面提醒");
// 微信推送
inline const QString 接口 = QStringLiteral("接口");
inline const QString 新版本通知 = QStringLiteral("新版本通知");
inline const QString 报名通知 = QStringLiteral("报名通知");
inline const QString 比赛通知 = QStringLiteral("比赛通知");
inline const QString 只提醒一次 = QStringLiteral("只提醒一次");
inline const QString 提前提醒_报名开始 = QStringLiteral("提前提醒_报名开始");
inline const QString 提前提醒_报名截止 = QStringLiteral("提前提醒_报名截止");
inline const QString 提前提醒_比赛开始 = QStringLiteral("提前提醒_比赛开始");
inline const QString 提前提醒_比赛结束 = QStringLiteral("提前提醒_比赛结束");
} // namespace Key

// One setting: where it is stored and what a reader gets when it is missing.
struct FlagEntry
{
    QString section;
    QString key;
    bool defaultValue;
};
struct TextEntry
{
    QString section;
    QString key;
    QString defaultValue;
};

// The value the first-start check writes to 软件设置/Version.
inline const QString versionValue = QStringLiteral(VANTREL_VERSION);

// Every setting of conf.ini.
namespace Setting {
// 软件设置: written once by the first-start check, never read by the program.
inline const TextEntry Version{Section::软件设置, Key::Version, QString()};
// 软件设置: addresses; a blank entry counts as missing (see the functions below).
inline const TextEntry FeedBaseUrl{
    Section::软件设置, Key::FeedBaseUrl,
    QStringLiteral("https://raw.githubusercontent.com/vantrel-ctf/calendar/main/")};
inline const TextEntry UpdateUrl{
    Section::软件设置, Key::UpdateUrl,
    QStringLiteral("https://raw.githubusercontent.com/vantrel-ctf/calendar/main/update.json")};
inline const TextEntry ProjectPageUrl{Section::软件设置, Key::ProjectPageUrl,
                                      QStringLiteral("https://github.com/vantrel-ctf/vantrel")};
inline const TextEntry VideoPageUrl{Section::软件设置, Key::VideoPageUrl,
                                    QStringLiteral("https://space.bilibili.com/")};
inline const TextEntry MusicPageUrl{Section::软件设置, Key::MusicPageUrl,
                                    QStringLiteral("https://music.163.com/")};
// 常规设置: the switches of the settings page's general panel. Only 切换动画 is on when missing.
inline const FlagEntry 后台运行{Section::常规设置, Key::后台运行, false};
inline const FlagEntry 置于顶层{Section::常规设置, Key::置于顶层, false};
inline const FlagEntry 开机启动{Section::常规设置, Key::开机启动, false};
inline const FlagEntry 自动更新{Section::常规设置, Key::自动更新, false};
inline const FlagEntry 内存优化{Section::常规设置, Key::内存优化, false};
inline const FlagEntry 切换动画{Section::常规设置, Key::切换动画, true};
// Reminders through the desktop's notification service, restored at start like the switches above.
inline const FlagEntry 桌面提醒{Section::常规设置, Key::桌面提醒, false};
// 微信推送: the saved endpoint, and the three push switches (written on every change; every run
// begins with them off whatever is stored).
inline const TextEntry 接口{Section::微信推送, Key::接口, QString()};
inline const FlagEntry 新版本通知{Section::微信推送, Key::新版本通知, false};
inline const FlagEntry 报名通知{Section::微信推送, Key::报名通知, false};
inline const FlagEntry 比赛通知{Section::微信推送, Key::比赛通知, false};
// 微信推送: remind once per time and lead instead of every minute (restored at start), and the lead
// times of each of the four times: minutes before it, separated by ",", longest first ("1440,60"); an
// empty value reminds of that time never.
inline const FlagEntry 只提醒一次{Section::微信推送, Key::只提醒一次, false};
inline const TextEntry 提前提醒_报名开始{Section::微信推送, Key::提前提醒_报名开始, QString()};
inline const TextEntry 提前提醒_报名截止{Section::微信推送, Key::提前提醒_报名截止,
                                         QStringLiteral("1440,60")};
inline const TextEntry 提前提醒_比赛开始{Section::微信推送, Key::提前提醒_比赛开始,
                                         QStringLiteral("1440,60,10")};
inline const TextEntry 提前提醒_比赛结束{Section::微信推送, Key::提前提醒_比赛结束, QString()};
// 时长记录: one key per day, named by the date ("2024-8-5"), holding that day's work time.
inline TextEntry workTime(const QString& dayKey)
{
    return {Section::时长记录, dayKey, QStringLiteral("0小时0分0秒")};
}
} // namespace Setting

// A flag reads as on exactly when its stored value (or its default, when missing) is "开". A write
// reports whether the value reached the file.
bool read(const FlagEntry& setting);
QString read(const TextEntry& setting);
bool write(const FlagEntry& setting, bool on);
bool write(const TextEntry& setting, const QString& value);

// The addresses of 软件设置, each its table default when the entry is missing or blank.
QString feedBaseUrl();    // FeedBaseUrl, ends with "/"
QString updateUrl();      // UpdateUrl
QString projectPageUrl(); // ProjectPageUrl: the title strip's project page
QString videoPageUrl();   // VideoPageUrl: about page, video-sharing site
QString musicPageUrl();   // MusicPageUrl: about page, music-streaming site

// First-start check: when `Data` is missing, create it and write Version = "1.1.0" into 软件设置.
// When `Data` exists, nothing is written, even if conf.ini is missing.
void ensureDataDirectory();

QString confPath();

// Any section and key by name, with the caller's default: for tools and tests that handle the file
// itself. The program's own settings go through the table above.
QString readText(const QString& section, const QString& key, const QString& defaultValue);
bool writeText(const QString& section, const QString& key, const QString& value);
bool readFlag(const QString& section, const QString& key, bool defaultValue);
bool writeFlag(const QString& section, const QString& key, bool value);

} // namespace SettingsStore
