#pragma once

#include <QString>
#include <atomic>
#include <cstdint>

// What the kill soak's writers write, and the log through which they tell the checker what they have
// done. Writer and checker share this file and nothing else: the checker reads the files with its own
// parser (SoakCheck.cpp), never through the program's reader.
//
// Every writer thread has a slot in the log and numbers its writes 1, 2, 3, ... for ever, across the
// processes that the soak kills; a write that a kill cut short is done again by the next process. Write n of
// thread t goes to unit (n - 1) % units of that thread (a key of conf.ini, an event of grss.ini with its
// sheet, a section of soak.ini, an event of the reminder record, a calendar copy with its record, or an event
// of grss.ini with its entry in the calendar file) and stores soakValue(t, n). Before a write starts the
// thread stores n in `started`; once the write has returned true it stores n in `done`. So after a kill, each
// unit must hold a value written by its own thread, no older than the last write reported done for it and no
// newer than the last one started.
namespace Soak {

enum class Store
{
    Settings,
    Events,
    Plain,
    Record,      // an event's sent reminder in Data/reminded.ini
    Cache,       // a calendar copy in Data/cache with its record in Data/cache/cache.ini
    Subscription // an event saved to grss.ini, then Data/vantrel.ics brought up to the store
};

struct Role
{
    Store store;
    int units;
};

// Two threads per store, each on units of its own, so that every file is rewritten by two threads at
// once (a lost update between them would show as a key older than its last reported write).
inline constexpr Role roles[] = {
    {Store::Settings, 5},
    {Store::Settings, 5}, // Data/conf.ini through SettingsStore
    {Store::Events, 3},
    {Store::Events, 3}, // Data/grss.ini and Data/grss/<name>.txt through EventStore
    {Store::Plain, 4},
    {Store::Plain, 4}, // Data/soak.ini through ProfileFile
    {Store::Cache, 1},
    {Store::Cache, 1}, // Data/cache/soak-<thread>.b64 and cache.ini through FeedCache
    {Store::Subscription, 2},
    {Store::Subscription, 2}, // grss.ini through EventStore, then Data/vantrel.ics through SubscriptionFile
    {Store::Record, 4},
    {Store::Record, 4}, // Data/reminded.ini through ReminderRecord
};
inline constexpr int threadCount = int(sizeof(roles) / sizeof(roles[0]));

// Shared between the writer processes and the checker: a file mapped with MAP_SHARED, so what a writer
// stored survives its SIGKILL.
struct ThreadSlot
{
    std::atomic<std::int64_t> started;
    std::atomic<std::int64_t> done;
    std::atomic<std::int64_t> failed; // the number of the first write that returned false, else 0
};
struct Log
{
    std::uint32_t magic;
    std::uint32_t threadsInLog;
    ThreadSlot threads[threadCount];
    std::atomic<std::int64_t> writesDone; // over all threads and processes
};
inline constexpr std::uint32_t logMagic = 0x536f616bu;
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the log needs lock-free 64-bit atomics");

// Maps the log at `path`, creating and zeroing it when `create`; nullptr on failure.
Log* mapLog(const QString& path, bool create);

// The unit that write n of a thread goes to.
inline int unitOf(int thread, std::int64_t write)
{
    return int((write - 1) % roles[thread].units);
}

// The last write that went to `unit` among writes 1..upTo, or 0 when none did.
inline std::int64_t lastWriteOfUnit(int thread, int unit, std::int64_t upTo)
{
    if (upTo < unit + 1)
        return 0;
    return upTo - (upTo - 1 - unit) % roles[thread].units;
}

// The value of write n of a thread: "T<thread>#<n>|" and a body whose length depends on n, so that a
// value cut short or mixed with another does not read as any write.
inline QString soakValue(int thread, std::int64_t write)
{
    const int repeats = 1 + int((write * 37 + thread * 11) % 160);
    return QStringLiteral("T%1#%2|").arg(thread).arg(write) + QStringLiteral("据x").repeated(repeats);
}

// The write whose value `value` is for this thread, or -1.
inline std::int64_t writeOfValue(int thread, const QString& value)
{
    const QString prefix = QStringLiteral("T%1#").arg(thread);
    if (!value.startsWith(prefix))
        return -1;
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return -1;
    bool ok = false;
    const std::int64_t write = value.mid(prefix.size(), bar - prefix.size()).toLongLong(&ok);
    if (!ok || write < 1 || value != soakValue(thread, write))
        return -1;
    return write;
}

// Names of the units.
inline QString settingsKey(int thread, int unit) // a day of the work-time record in 时长记录
{
    return QStringLiteral("%1-8-%2").arg(2024 + thread).arg(unit + 1);
}
inline const QString settingsSection = QStringLiteral("时长记录");
inline QString eventName(int thread, int unit)
{
    return QStringLiteral("赛事%1-%2").arg(thread).arg(unit);
}
inline QString plainSection(int thread, int unit)
{
    return QStringLiteral("节%1-%2").arg(thread).arg(unit);
}
inline const QString plainKey = QStringLiteral("值");
inline const QString plainFileName = QStringLiteral("soak.ini");
// A unit of the reminder record is an event's section holding one sent reminder, its value the time as
// stored (here the write's value): the desktop reminder an hour before the competition starts.
inline QString recordSection(int thread, int unit)
{
    return QStringLiteral("提醒%1-%2").arg(thread).arg(unit);
}
inline const QString recordKey = QStringLiteral("桌面_比赛开始_60");
inline const QString recordFileName = QStringLiteral("reminded.ini");
// A cache thread's copy: its body is the value's UTF-8, fetched cacheFetchedAt(write).
inline QString cacheFileName(int thread)
{
    return QStringLiteral("soak-%1.b64").arg(thread);
}
// The fetch time recorded with write n: n seconds after the epoch, so that the record tells its write.
inline qint64 cacheFetchedAt(std::int64_t write)
{
    return qint64(write);
}
// A subscription thread's event: its competition starts at subscriptionStart (one entry in the calendar
// file), and its type is the value.
inline QString subscriptionEventName(int thread, int unit)
{
    return QStringLiteral("订阅%1-%2").arg(thread).arg(unit);
}
inline const QString subscriptionStart = QStringLiteral("2026年05月01日 10:00");

// Runs writer thread `thread` for ever (or until `stop` is set), continuing after the last write the
// log shows as done. Data goes to the program's Data folder (AppPaths). A write that returns false
// is recorded in the log's slot and ends the thread.
void runWriter(Log& log, int thread, const std::atomic<bool>* stop = nullptr);

// The next write of a thread with its entries in the log (runWriter's step, for a writer that runs
// its own loop, such as a timer). False when the write failed; the slot then records it.
bool writeNext(Log& log, int thread);

} // namespace Soak
