/*
 * Implements the writers' side of the soak: mapping the shared log file and performing each
 * thread's numbered writes through the program's own stores. mapLog opens or creates the file and
 * checks its header. writeNext takes the write after `done`, stores its number in `started`,
 * performs it through writeOnce, then stores it in `done` or in `failed`. runWriter repeats
 * writeNext until `stop` is set or a write fails.
 */
#include "tests/soak/SoakPlan.h"

#include "common/AppPaths.h"
#include "common/ProfileFile.h"
#include "core/calendars/FeedCache.h"
#include "core/config/SettingsStore.h"
#include "core/personal/EventStore.h"
#include "core/personal/SubscriptionFile.h"
#include "core/reminders/ReminderRecord.h"

#include <QFile>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

Soak::Log* Soak::mapLog(const QString& path, bool create)
{
    const QByteArray name = QFile::encodeName(path);
    // On create, O_TRUNC and then ftruncate to sizeof(Log) leave a zero-filled file, so every slot
    // starts with started, done and failed at 0.
    const int fd =
        ::open(name.constData(), create ? O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC : O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    if (create && ::ftruncate(fd, sizeof(Log)) != 0) {
        ::close(fd);
        return nullptr;
    }
    void* memory = ::mmap(nullptr, sizeof(Log), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (memory == MAP_FAILED)
        return nullptr;
    auto* log = static_cast<Log*>(memory);
    // A fresh log gets its header; an existing one is refused if its magic or thread count
    // differs, since its slots would not line up with `roles`.
    if (create) {
        log->magic = logMagic;
        log->threadsInLog = threadCount;
    } else if (log->magic != logMagic || log->threadsInLog != threadCount) {
        ::munmap(memory, sizeof(Log));
        return nullptr;
    }
    return log;
}

namespace {
bool writeOnce(int thread, std::int64_t write)
{
    using namespace Soak;
    // For example, thread 2 (Events, 3 units) with write 5 goes to unit (5 - 1) % 3 = 1.
    const int unit = unitOf(thread, write);
    const QString value = soakValue(thread, write);
    switch (roles[thread].store) {
    case Store::Settings:
        return SettingsStore::writeText(settingsSection, settingsKey(thread, unit), value);
    case Store::Events: {
        PersonalEvent event;
        event.name = eventName(thread, unit);
        event.比赛类型 = event.比赛链接 = event.其他说明 = value;
        event.times.registrationStart = event.times.registrationEnd = event.times.competitionStart =
            event.times.competitionEnd = event.比赛状态 = value;
        // The editor's save: the eight keys, then the sheet.
        return EventStore::saveEvent(event) &&
               EventStore::writeEventSheet(event.name, EventStore::fillEventSheet(event));
    }
    case Store::Plain:
        return ProfileFile(AppPaths::dataFile(plainFileName))
            .writeValue(plainSection(thread, unit), plainKey, value);
    case Store::Record:
        return ReminderRecord::add(
            {{recordSection(thread, unit), ReminderRecord::Channel::Desktop, 2, 60, value}});
    case Store::Cache:
        return FeedCache::store(cacheFileName(thread), value.toUtf8(),
                                QDateTime::fromSecsSinceEpoch(cacheFetchedAt(write), Qt::UTC));
    case Store::Subscription: {
        // The save of an event, then the calendar file, as the event actions do.
        PersonalEvent event;
        event.name = subscriptionEventName(thread, unit);
        event.比赛类型 = value;
        event.times.competitionStart = subscriptionStart;
        return EventStore::saveEvent(event) && SubscriptionFile::update();
    }
    }
    return false;
}
} // namespace

bool Soak::writeNext(Log& log, int thread)
{
    ThreadSlot& slot = log.threads[thread];
    // `failed` lives in the shared file, so a thread that failed stays stopped in every later
    // process too.
    if (slot.failed.load() != 0)
        return false;
    // A write that a kill cut short is done again, so that every write up to `done` has completed.
    const std::int64_t write = slot.done.load() + 1;
    // Stored before the write begins, so the checker may accept any value up to `started` even if
    // the kill lands mid-write.
    slot.started.store(write);
    if (!writeOnce(thread, write)) {
        slot.failed.store(write);
        return false;
    }
    slot.done.store(write);
    log.writesDone.fetch_add(1);
    return true;
}

void Soak::runWriter(Log& log, int thread, const std::atomic<bool>* stop)
{
    while ((!stop || !stop->load()) && writeNext(log, thread)) {
    }
}
