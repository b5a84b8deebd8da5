#include "app/DateClock.h"
#include "app/DateExtention.h"
#include "app/DateHelpers.h"
#include "app/DateUtilities.h"
#include "app/StringBRDateFormatter.h"
#include "app/StringDate.h"
#include "app/StringKEncode.h"
#include "app/TOGlobals.h"

#include "platform/foundation/UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QTimeZone kShanghai("Asia/Shanghai");

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0, const QTimeZone& zone = kShanghai)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
}

// A fixed clock, zone and locale for every case.
class DateTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        DateClock::setTimeZone(kShanghai);
        DateClock::setLocaleName(QStringLiteral("en_US"));
        setNow(at(2024, 3, 15, 12, 0));
        UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    }
    void TearDown() override { DateClock::reset(); }

    void setNow(const QDateTime& now)
    {
        m_now = now;
        DateClock::setFixedNow(now);
    }
    double msAgo(qint64 seconds) const { return double(m_now.toMSecsSinceEpoch() - seconds * 1000); }
    QString secondsAgoText(qint64 seconds) const { return QString::number(m_now.toSecsSinceEpoch() - seconds); }

    QDateTime m_now;
};

TEST_F(DateTextTest, ListTextByAge)
{
    struct Case {
        qint64 secondsAgo;
        const char* expected;
    };
    const Case cases[] = {
        {-100, "刚刚"},   {0, "刚刚"},           {9, "刚刚"},          {10, "10秒前"},        {59, "59秒前"},
        {60, "1分钟前"},  {3599, "59分钟前"},     {3600, "11:00"},      {86399, "12:00"},     {86400, "3-14"},
        {2591999, "2-14"}, {2592000, "2024-2-14"}, {400 * 86400, "2023-2-9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TOGlobals::timeStringForListWith(msAgo(c.secondsAgo)), QString::fromUtf8(c.expected)) << c.secondsAgo;
        EXPECT_EQ(TOGlobals::serversTimeStringForListWith(msAgo(c.secondsAgo)), QString::fromUtf8(c.expected));
    }
    // The instant is cut to whole seconds: 9.001 s ago counts as 10 s.
    EXPECT_EQ(TOGlobals::timeStringForListWith(msAgo(10) + 999), QString::fromUtf8("10秒前"));
}

TEST_F(DateTextTest, ListTextIsLocalised)
{
    UserDefaults::standard().setString(QStringLiteral("en"), QStringLiteral("appLanguage"));
    EXPECT_EQ(TOGlobals::timeStringForListWith(msAgo(3)), "Just now");
    EXPECT_EQ(TOGlobals::timeStringForListWith(msAgo(10)), "10s ago");
    EXPECT_EQ(TOGlobals::timeStringForListWith(msAgo(120)), "2min ago");
    UserDefaults::standard().setString(QStringLiteral("ja"), QStringLiteral("appLanguage"));
    EXPECT_EQ(TOGlobals::timeStringForListWith(msAgo(120)), QString::fromUtf8("2分前"));
}

TEST_F(DateTextTest, ChatText)
{
    struct Case {
        QDateTime now;
        QDateTime instant;
        const char* expected;
    };
    const Case cases[] = {
        {at(2024, 3, 15, 12, 0), at(2024, 3, 15, 8, 5), "08:05"},
        {at(2024, 3, 15, 12, 0), at(2024, 3, 15, 0, 0), "00:00"},
        {at(2024, 3, 15, 0, 1), at(2024, 3, 14, 23, 59), "昨天 23:59"},
        {at(2024, 3, 15, 12, 0), at(2024, 3, 13, 23, 59), "2024-03-13"},
        // Across a new year the day before is no yesterday: the full date.
        {at(2024, 1, 1, 9, 0), at(2023, 12, 31, 23, 59), "2023-12-31"},
        {at(2024, 1, 1, 9, 0), at(2023, 12, 30, 12, 0), "2023-12-30"},
        // 30 December 2024 lies in the first week of 2025: the calendar year is written.
        {at(2025, 1, 2, 9, 0), at(2024, 12, 30, 12, 0), "2024-12-30"},
        {at(2024, 12, 31, 9, 0), at(2024, 12, 29, 12, 0), "2024-12-29"},
        {at(2024, 3, 1, 9, 0), at(2024, 2, 29, 9, 0), "昨天 09:00"},
        {at(2024, 3, 15, 12, 0), at(2024, 3, 16, 9, 0), "2024-03-16"},
    };
    for (const auto& c : cases) {
        setNow(c.now);
        EXPECT_EQ(StringDate::returnDateStrWithTime(double(c.instant.toMSecsSinceEpoch())), QString::fromUtf8(c.expected))
            << c.instant.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(DateTextTest, ChatTextFollowsTheZone)
{
    // 2024-03-14 20:00 UTC is the 15th in Shanghai but the 14th in New York.
    const QDateTime instant = at(2024, 3, 14, 20, 0, 0, QTimeZone::utc());
    setNow(at(2024, 3, 15, 10, 0, 0, QTimeZone::utc()));
    EXPECT_EQ(StringDate::returnDateStrWithTime(double(instant.toMSecsSinceEpoch())), "04:00");
    // In New York it is 06:00 on the 15th, and the message came yesterday.
    DateClock::setTimeZone(QTimeZone("America/New_York"));
    EXPECT_EQ(StringDate::returnDateStrWithTime(double(instant.toMSecsSinceEpoch())), QString::fromUtf8("昨天 16:00"));
}

TEST_F(DateTextTest, FormattedTextFollowsEachChangeOfZoneAndLocale)
{
    // Asked in turn, each zone and locale writes its own text, also when asked again.
    const QDateTime instant = at(2024, 3, 14, 20, 0, 0, QTimeZone::utc());
    struct Case {
        QTimeZone zone;
        const char* locale;
        const char* expected;
    };
    const Case cases[] = {
        {kShanghai, "en_US", "March 15 04:00"},
        {QTimeZone("America/New_York"), "en_US", "March 14 16:00"},
        {kShanghai, "de_DE", "März 15 04:00"},
        {kShanghai, "en_US", "March 15 04:00"},
        {QTimeZone("America/New_York"), "de_DE", "März 14 16:00"},
    };
    for (const Case& c : cases) {
        DateClock::setTimeZone(c.zone);
        DateClock::setLocaleName(QString::fromLatin1(c.locale));
        EXPECT_EQ(DateClock::format(instant, QStringLiteral("MMMM d HH:mm")), QString::fromUtf8(c.expected))
            << c.zone.id().toStdString() << " " << c.locale;
    }
    // A zone or locale given with the call wins over the current ones.
    EXPECT_EQ(DateClock::format(instant, QStringLiteral("MMMM d HH:mm"), QStringLiteral("en_US"), kShanghai),
              QStringLiteral("March 15 04:00"));
}

TEST_F(DateTextTest, FeedText)
{
    struct Case {
        qint64 secondsAgo;
        const char* expected;
    };
    const Case cases[] = {
        {-30, "刚刚"},
        {59, "刚刚"},
        {60, "1 分钟前"},
        {3599, "59 分钟前"},
        {3600, "1 小时前"},
        {23 * 3600 + 59 * 60, "23 小时前"},
        {24 * 3600, "1 天前"},
        {29 * 86400, "29 天前"},
        // The instant itself, in the device zone (no 28.8 s added to the milliseconds).
        {30 * 86400, "2024-02-14 12:00:00"},
    };
    for (const auto& c : cases) {
        const QString ms = QString::number(qint64(msAgo(c.secondsAgo)));
        EXPECT_EQ(StringBRDateFormatter::convertToRichTime(ms), QString::fromUtf8(c.expected)) << c.secondsAgo;
    }
    // Not a number reads as 1970.
    EXPECT_EQ(StringBRDateFormatter::convertToRichTime("abc"), "1970-01-01 08:00:00");
}

TEST_F(DateTextTest, DateComponentIsTheInstantsDay)
{
    // Ten seconds before midnight stays on the 14th.
    const QString ms = QString::number(at(2024, 3, 14, 23, 59, 50).toMSecsSinceEpoch());
    const QDate day = StringBRDateFormatter::getDateComponent(ms);
    EXPECT_EQ(day.month(), 3);
    EXPECT_EQ(day.day(), 14);
}

TEST_F(DateTextTest, ShortRelativeText)
{
    struct Case {
        qint64 secondsAgo;
        const char* expected;
    };
    const Case cases[] = {
        {0, "刚刚"},           {60, "刚刚"},          {90, "2 分钟前"},        {150, "2 分钟前"},
        {3600, "60 分钟前"},    {3601, "1 小时前"},     {86400, "24 小时前"},    {86401, "1 天前"},
        {604800, "7 天前"},     {604801, "03-08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateExtention::nowFromDateExchange(secondsAgoText(c.secondsAgo)), QString::fromUtf8(c.expected))
            << c.secondsAgo;
    // Not localised.
    UserDefaults::standard().setString(QStringLiteral("en"), QStringLiteral("appLanguage"));
    EXPECT_EQ(DateExtention::nowFromDateExchange(secondsAgoText(5)), QString::fromUtf8("刚刚"));
}

TEST_F(DateTextTest, ElapsedCode)
{
    struct Case {
        qint64 secondsAgo;
        const char* expected;
    };
    const Case cases[] = {
        {-5, "1m"},          {30, "1m"},           {60, "1m"},          {3599, "59m"},       {3600, "1h"},
        {86399, "23h"},      {2 * 86400, "2d"},    {604799, "6d"},      {21 * 86400, "3w"},  {2419199, "3w"},
        {35 * 86400, "2024-02-09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateUtilities::calculateCountdownTimeString(m_now.addSecs(-c.secondsAgo)), c.expected)
            << c.secondsAgo;
}

TEST_F(DateTextTest, FurtherTexts)
{
    const QDateTime date = at(2024, 3, 5, 9, 7);
    EXPECT_EQ(DateUtilities::stringFormat(date), "2024-03-05 09:07");
    EXPECT_EQ(DateUtilities::stringFormatMMMMd(date), "March 5");
    EXPECT_EQ(DateUtilities::stringFormatMMMMdyyyy(date), "March 5,2024");
    EXPECT_EQ(DateUtilities::calendarStringFormat(date), "20240305");
    EXPECT_EQ(DateUtilities::stringWithChinaFormat(date), QString::fromUtf8("2024年3月5日"));
    EXPECT_EQ(DateUtilities::stringWithChinaHourFormat(date), QString::fromUtf8("2024年3月5日9时7分"));
    EXPECT_EQ(DateUtilities::calculateTimeString(m_now.addSecs(-3600)), QString::fromUtf8("2024年03月15 11:00"));
    EXPECT_EQ(DateUtilities::calculateTimeString(m_now.addSecs(-2 * 86400)), QString::fromUtf8("2024年03月13"));
    EXPECT_EQ(DateUtilities::calculateCountdownTimeString2(m_now.addSecs(-3600)), "11:00");
    EXPECT_EQ(DateUtilities::calculateCountdownTimeString2(m_now.addSecs(-3 * 86400)), QString::fromUtf8("周二"));
    EXPECT_EQ(DateUtilities::calculateCountdownTimeString2(m_now.addSecs(-8 * 86400)), "03-07");
    EXPECT_EQ(DateUtilities::calculateTimeString1(m_now.addSecs(-86400)), "03-14 12:00");
    EXPECT_EQ(DateUtilities::calculateTimeString1(m_now.addSecs(-31556926)), "2023-03-16 06:11");
    EXPECT_TRUE(DateUtilities::remainTimeBetweenCurrentTime(1, 2).isNull());

    const QDateTime fromSeconds = DateUtilities::dateWithTimeIntervalFromServer(1700000000);
    const QDateTime fromMs = DateUtilities::dateWithTimeIntervalFromServer(1700000000000.0);
    EXPECT_EQ(fromSeconds.toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(fromMs.toSecsSinceEpoch(), 1700000000);
}

TEST_F(DateTextTest, Helpers)
{
    EXPECT_EQ(DateHelpers::timeZoneAbbr(0), "UTC");
    EXPECT_EQ(DateHelpers::timeZoneAbbr(1), "GMT");
    EXPECT_EQ(DateHelpers::timeZoneAbbr(7), "");
    EXPECT_FALSE(DateHelpers::timeZone(2).isValid());
    EXPECT_TRUE(DateHelpers::timeZone(0).isValid());
    const char* formats[] = {"HH:mm", "HH:mm:ss", "dd/MM/yyyy", "dd/MM/yyyy HH:mm", ""};
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(DateHelpers::dateFormatString(kind), formats[kind]);

    const QDateTime date = at(2024, 3, 15, 1, 30);  // 2024-03-14 17:30 UTC
    EXPECT_EQ(DateHelpers::stringFromDateWithFormat(date, 3, 0), "14/03/2024 17:30");
    EXPECT_EQ(DateHelpers::stringFromDateWithFormat(date, 3, 9), "15/03/2024 01:30");
    EXPECT_EQ(DateHelpers::stringFromDateWithFormatString(date, "yyyy", 1), "2024");
    EXPECT_EQ(DateHelpers::dateFromStringWithFormat("14/03/2024 17:30", 3, 0), date);
    EXPECT_FALSE(DateHelpers::dateFromStringWithFormat("2024-03-14", 3, 0).isValid());

    EXPECT_EQ(DateHelpers::dateWithoutTime(date), QDateTime(QDate(2024, 3, 14), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(DateHelpers::dateWithoutTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0), QTimeZone::utc()));
    EXPECT_TRUE(DateHelpers::isEqualToDateIgnoringTime(date, at(2024, 3, 14, 9, 0)));
    EXPECT_FALSE(DateHelpers::isEqualToDateIgnoringTime(date, at(2024, 3, 15, 9, 0)));
    EXPECT_EQ(DateHelpers::nowPlusDays(2), m_now.addDays(2));

    EXPECT_EQ(StringKEncode::convertDateFromString("2024/03/15"), at(2024, 3, 15, 0, 0));
    EXPECT_FALSE(StringKEncode::convertDateFromString("2024-03-15").isValid());
    EXPECT_FALSE(StringKEncode::convertDateFromString("").isValid());
}

TEST(ShowNameGroupsTest, PerUserList)
{
    EXPECT_FALSE(TOGlobals::groupShowNameIsShowNameIdWith("12"));
    TOGlobals::groupShowNameAddGroupIdWith("12");  // nobody logged in: nothing
    EXPECT_FALSE(UserDefaults::standard().contains("userShowNameGroup"));

    UserDefaults::standard().setObject(QVariantMap{{"id", "7"}}, "userInfo");
    UserDefaults::standard().setObject(QVariantMap{{"8", QVariantList{"99"}}}, "userShowNameGroup");
    TOGlobals::groupShowNameAddGroupIdWith("12");
    TOGlobals::groupShowNameAddGroupIdWith("12");
    EXPECT_TRUE(TOGlobals::groupShowNameIsShowNameIdWith("012"));
    EXPECT_FALSE(TOGlobals::groupShowNameIsShowNameIdWith("99"));
    TOGlobals::groupShowNameDeleteGroupIdWith("12");
    EXPECT_TRUE(TOGlobals::groupShowNameIsShowNameIdWith("12"));  // appended twice, removed once
    TOGlobals::groupShowNameDeleteGroupIdWith("12");
    EXPECT_FALSE(TOGlobals::groupShowNameIsShowNameIdWith("12"));
    // Other users' entries stay.
    EXPECT_EQ(UserDefaults::standard().dictionaryForKey("userShowNameGroup").value("8").toList(), QVariantList{"99"});
}

QByteArray box(const char* type, const QByteArray& payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size() + 8), out.data());
    return out + QByteArray(type, 4) + payload;
}

QByteArray mvhd(int version, quint32 timescale, quint64 duration)
{
    QByteArray body(1, char(version));
    body += QByteArray(3, '\0');
    auto be32 = [](quint32 v) { QByteArray b(4, '\0'); qToBigEndian(v, b.data()); return b; };
    auto be64 = [](quint64 v) { QByteArray b(8, '\0'); qToBigEndian(v, b.data()); return b; };
    if (version == 1)
        body += be64(0) + be64(0) + be32(timescale) + be64(duration);
    else
        body += be32(0) + be32(0) + be32(timescale) + be32(quint32(duration));
    body += QByteArray(80, '\0');
    return box("mvhd", body);
}

TEST(VideoDurationTest, MovieHeader)
{
    struct Case {
        QByteArray data;
        double seconds;
    };
    const QByteArray ftyp = box("ftyp", QByteArray("isom\0\0\0\0isommp41", 16));
    const Case cases[] = {
        {ftyp + box("moov", mvhd(0, 600, 6300)), 10},            // 10.5 s truncated
        {ftyp + box("free", QByteArray(10, 'x')) + box("moov", mvhd(1, 1000, 61999)), 61},
        {ftyp + box("moov", mvhd(0, 0, 100)), 0},                // no time scale
        {ftyp, 0},                                                // no movie
        {QByteArray("not a video at all"), 0},
        {ftyp + QByteArray("\xff\xff\xff\xffmoov", 8), 0},        // box larger than the file
    };
    int i = 0;
    for (const auto& c : cases) {
        QFile file(QDir(testsupport::sandboxHome()).filePath(QStringLiteral("video-%1.mp4").arg(i++)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.data);
        file.close();
        EXPECT_EQ(TOGlobals::getVideoDuration(QUrl::fromLocalFile(file.fileName())), c.seconds) << i;
        file.remove();
    }
    EXPECT_EQ(TOGlobals::getVideoDuration(QUrl::fromLocalFile("/nonexistent/video.mp4")), 0);
}

}  // namespace
