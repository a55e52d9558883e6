/*
 * Checks two date-and-time helpers against tables of expected values. TUtil::DataHora turns a
 * QDate and a QTime into a count of days from 2000-01-01, with the time as a fraction of a day.
 * DiferencaEntreHoras takes two such values and gives the hours between them, rounded to
 * hundredths. The helper `at` builds every input of the hours table through DataHora, so those
 * rows hold only if DataHora is right too.
 */
#include "tutil.h"

#include <QDate>
#include <QTime>
#include <QtTest>

using namespace Qt::StringLiterals;

// The predicted hours of a request, as a table of date-times and the hours they give.
class TestUtil : public QObject {
    Q_OBJECT

private slots:
    void diferencaEntreHoras_data();
    void diferencaEntreHoras();
    void dataHora_data();
    void dataHora();
};

namespace {

// Used to move a value by parts of a millisecond, to probe how the hours are rounded.
constexpr double millisecond = 1.0 / 86'400'000.0; // of a day

// Tries the format with milliseconds first and falls back to whole seconds. With no date, only the
// time's fraction of a day is left, as the "a time alone" row expects.
double at(const QString &time, const QDate &date = {})
{
    QTime parsed = QTime::fromString(time, u"HH:mm:ss.zzz"_s);
    if (!parsed.isValid())
        parsed = QTime::fromString(time, u"HH:mm:ss"_s);
    return TUtil::DataHora(date, parsed);
}

} // namespace

void TestUtil::diferencaEntreHoras_data()
{
    QTest::addColumn<double>("inicio");
    QTest::addColumn<double>("final");
    QTest::addColumn<double>("horas");

    const QDate day(2026, 3, 9);
    QTest::newRow("a morning") << at(u"08:00:00"_s) << at(u"10:30:00"_s) << 2.50;
    QTest::newRow("order does not matter") << at(u"17:30:00"_s) << at(u"08:00:00"_s) << 9.50;
    // Without dates both values fall on the same day, so 22:00 to 02:00 is the 20 hours between
    // them, not 4.
    QTest::newRow("times alone do not pass midnight")
        << at(u"22:00:00"_s) << at(u"02:00:00"_s) << 20.00;
    QTest::newRow("with dates they do")
        << at(u"22:00:00"_s, day) << at(u"02:00:00"_s, day.addDays(1)) << 4.00;
    QTest::newRow("over a day") << at(u"08:00:00"_s, day) << at(u"10:30:00"_s, day.addDays(1))
                                << 26.50;
    QTest::newRow("from nothing") << at(u"00:00:00"_s) << at(u"01:15:00"_s) << 1.25;
    QTest::newRow("equal times") << at(u"08:00:00"_s) << at(u"08:00:00"_s) << 0.00;
    // 20 s is 20/3600 ≈ 0.0056 h, which rounds up to 0.01.
    QTest::newRow("20 seconds are a hundredth") << at(u"08:00:00"_s) << at(u"08:00:20"_s) << 0.01;
    // Half a hundredth of an hour is 18 seconds: exact halves go to the even hundredth.
    QTest::newRow("18 s, half of 0.01, to 0.00") << at(u"00:00:00"_s) << at(u"00:00:18"_s) << 0.00;
    QTest::newRow("90 s, 2.5 hundredths, to 0.02")
        << at(u"00:00:00"_s) << at(u"00:01:30"_s) << 0.02;
    QTest::newRow("198 s, 5.5 hundredths, to 0.06")
        << at(u"00:00:00"_s) << at(u"00:03:18"_s) << 0.06;
    QTest::newRow("234 s, 6.5 hundredths, to 0.06")
        << at(u"00:00:00"_s) << at(u"00:03:54"_s) << 0.06;
    // In double arithmetic 486 s give 13.499999999999998 hundredths, not a half.
    QTest::newRow("486 s, just under 13.5 hundredths, to 0.13")
        << at(u"00:00:00"_s) << at(u"00:08:06"_s) << 0.13;
    QTest::newRow("54 s, just over 1.5 hundredths, to 0.02")
        << at(u"00:00:00"_s) << at(u"00:00:54"_s) << 0.02;
    // Parts of a second are dropped, after the values are taken to whole milliseconds.
    QTest::newRow("197.999 s count as 197") << at(u"00:00:00"_s) << at(u"00:03:17.999"_s) << 0.05;
    // 197.999 s plus 0.6 ms is 197.9996 s, which becomes 198000 ms: 5.5 hundredths, rounded to
    // 0.06. With 0.4 ms the value stays at 197999 ms.
    QTest::newRow("0.6 ms more reach 198 s")
        << at(u"00:00:00"_s) << at(u"00:03:17.999"_s) + 0.6 * millisecond << 0.06;
    QTest::newRow("0.4 ms more do not")
        << at(u"00:00:00"_s) << at(u"00:03:17.999"_s) + 0.4 * millisecond << 0.05;
    // 2025 has 365 days, and 365 × 24 = 8760 hours.
    QTest::newRow("a year") << at(u"00:00:00"_s, QDate(2025, 1, 1))
                            << at(u"00:00:00"_s, QDate(2026, 1, 1)) << 8760.00;
}

void TestUtil::diferencaEntreHoras()
{
    QFETCH(double, inicio);
    QFETCH(double, final);
    QFETCH(double, horas);
    QCOMPARE(TUtil::DiferencaEntreHoras(inicio, final), horas);
}

void TestUtil::dataHora_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<double>("value");
    QTest::newRow("day zero at noon") << QDate(2000, 1, 1) << QTime(12, 0) << 0.5;
    QTest::newRow("a time alone") << QDate() << QTime(6, 0) << 0.25;
    // An invalid time adds nothing, so ten days after day zero gives exactly 10.
    QTest::newRow("a date alone") << QDate(2000, 1, 11) << QTime() << 10.0;
    // The day before day zero is -1, and 18:00 adds 0.75, so the total is -0.25.
    QTest::newRow("before day zero") << QDate(1999, 12, 31) << QTime(18, 0) << -0.25;
}

void TestUtil::dataHora()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(double, value);
    QCOMPARE(TUtil::DataHora(date, time), value);
}

QTEST_GUILESS_MAIN(TestUtil)
#include "tst_tutil.moc"
