// Data written on one system is read unchanged on the other. The fixture tests/fixtures/exchange-data
// is a Data folder the Linux build wrote through the stores; on every system this test reads it back
// through the same stores, then writes the same values afresh and expects every file to come out byte
// for byte the same. Run on Linux and on Windows, that makes each side's files the other side's input.
//
// To write the fixture again: VANTREL_EXCHANGE_DATA_OUT=tests/fixtures/exchange-data test_data_exchange
#include "common/AppPaths.h"
#include "common/Clock.h"
#include "core/config/SettingsStore.h"
#include "core/personal/EventActions.h"
#include "core/personal/EventStore.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
struct Setting
{
    QString section;
    QString key;
    QString value;
};

// Values with characters of every width of GB18030: ASCII, two-byte Chinese, four-byte emoji and
// characters outside GBK, full-width forms.
const QList<Setting> settings = {
    {u"软件设置"_s, u"Version"_s, u"1.1.0"_s},
    {u"软件设置"_s, u"FeedBaseUrl"_s, u"http://127.0.0.1:8080/feeds/"_s},
    {u"常规设置"_s, u"后台运行"_s, u"开"_s},
    {u"常规设置"_s, u"切换动画"_s, u"关"_s},
    {u"时长记录"_s, u"备注"_s, u"🚩 한국 ＡＢＣ"_s},
};

const QList<EditorFields> events = {
    {u"强网杯"_s, u"线上赛"_s, u"https://qwb.example/报名?id=1&x=%20"_s, u"第一行 第二行"_s,
     u"2026年03月01日 09:00"_s, u"2026年03月20日 18:00"_s, u"2026年03月21日 09:00"_s,
     u"2026年03月22日 21:00"_s},
    {u"🚩 Flag 杯"_s, u"线下赛"_s, u""_s, u"𠀀 outside GBK"_s, u""_s, u""_s, u"2026-04-01 10:00"_s, u""_s},
    {u"ＡＢＣ杯（决赛）"_s, u"线上赛"_s, u"http://abc.example/"_s, u""_s, u"2026/5/1"_s, u"2026/5/2"_s,
     u"2026/5/3 8:00"_s, u"2026/5/3 20:00"_s},
};

// Every file below `folder` by its path relative to it, with its bytes.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(QDir(folder).relativeFilePath(path),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return files;
}

bool copyFolder(const QString& from, const QString& to)
{
    for (const auto& [relative, bytes] : filesBelow(from).asKeyValueRange()) {
        const QString path = to + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

const QString fixture = fixturePath(u"exchange-data"_s);

class DataExchangeTest : public ::testing::Test
{
protected:
    TempProgramDirectory program;
    void SetUp() override
    {
        Clock::setFixedNowForTesting(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        ASSERT_TRUE(QDir().mkpath(program.dataPath()));
    }
    void TearDown() override { Clock::setFixedNowForTesting({}); }
};
} // namespace

TEST_F(DataExchangeTest, TheFixtureReadsBackThroughTheStores)
{
    ASSERT_TRUE(copyFolder(fixture, program.dataPath()));
    for (const Setting& s : settings)
        EXPECT_EQ(SettingsStore::readText(s.section, s.key, u"(missing)"_s), s.value) << s.key.toStdString();
    EXPECT_TRUE(SettingsStore::readFlag(u"常规设置"_s, u"后台运行"_s, false));

    QStringList names;
    for (const EditorFields& e : events)
        names << e.name;
    EXPECT_EQ(EventStore::listEvents(), names);
    for (const EditorFields& e : events) {
        SCOPED_TRACE(e.name.toStdString());
        const PersonalEvent stored = EventStore::readEvent(e.name);
        EXPECT_EQ(stored.比赛类型, e.type);
        EXPECT_EQ(stored.比赛链接, e.link);
        EXPECT_EQ(stored.其他说明, e.notes);
        EXPECT_EQ(stored.times.competitionStart,
                  e.times.competitionStart.isEmpty() ? notFilledTime : e.times.competitionStart);
        EXPECT_EQ(EventActions::sheetValues(EventStore::readEventSheet(e.name)).name, e.name);
        EXPECT_EQ(EventActions::sheetValues(EventStore::readEventSheet(e.name)).link, e.link);
    }
}

TEST_F(DataExchangeTest, WritingTheSameValuesGivesTheFixtureByteForByte)
{
    for (const Setting& s : settings)
        ASSERT_TRUE(SettingsStore::writeText(s.section, s.key, s.value));
    for (const EditorFields& e : events)
        ASSERT_TRUE(EventActions::saveEditedEvent(e).ok) << e.name.toStdString();

    if (const QByteArray out = qgetenv("VANTREL_EXCHANGE_DATA_OUT"); !out.isEmpty()) {
        QDir(QString::fromLocal8Bit(out)).removeRecursively();
        ASSERT_TRUE(copyFolder(program.dataPath(), QString::fromLocal8Bit(out)));
    }
    QMap<QString, QByteArray> written = filesBelow(program.dataPath());
    // The calendar file is made from grss.ini on each system, its times in UTC through the local zone,
    // and is read by calendar programs only: it is not exchanged.
    EXPECT_TRUE(written.remove(u"vantrel.ics"_s));
    const QMap<QString, QByteArray> expected = filesBelow(fixture);
    EXPECT_EQ(written.keys(), expected.keys());
    for (const auto& [relative, bytes] : expected.asKeyValueRange())
        EXPECT_EQ(written.value(relative), bytes) << relative.toStdString();
}
