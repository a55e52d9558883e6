/*
 * Tests EditMask's conversion of a mask notation into a Qt input mask and its literal-keeping
 * flag, and MaskedValue's conversions between displayed text and typed field values. A notation
 * has up to three ';'-separated sections: the mask, a flag whose 1 keeps literals, and the blank
 * character. The rows expect digit codes 9 and 0 to swap, Qt's special letters to be escaped, and
 * a leading '!' to be absent from the Qt mask. fromDisplayed rows pin the current year so
 * two-digit years are stable. toDisplayed also converts each typed value back and compares.
 * twoDigitYears checks the 100-year window directly.
 */
#include "editmask.h"
#include "maskedvalue.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Edit masks as the application declares them, converted for Qt and between displayed
// text and field values.
class TestEditMask : public QObject {
    Q_OBJECT
private slots:
    void qtInputMask_data();
    void qtInputMask();
    void fromDisplayed_data();
    void fromDisplayed();
    void toDisplayed_data();
    void toDisplayed();
    void twoDigitYears_data();
    void twoDigitYears();
};

void TestEditMask::qtInputMask_data()
{
    QTest::addColumn<QString>("notation");
    QTest::addColumn<QString>("qtMask");
    QTest::addColumn<bool>("keepsLiterals");
    // Traced: "99/99/00" becomes "00/00/99" as each 9 and 0 swap, the '!' is dropped, the blank
    // section '_' is carried over, and flag 1 keeps literals.
    QTest::newRow("date keeping separators") << u"!99/99/00;1;_"_s << u"00/00/99;_"_s << true;
    QTest::newRow("date stripping separators") << u"!99/99/00;0;_"_s << u"00/00/99;_"_s << false;
    QTest::newRow("time") << u"!90:00;0;_"_s << u"09:99;_"_s << false;
    QTest::newRow("telephone") << u"!\\(99\\)0000-0000;0;_"_s << u"(00)9999-9999;_"_s << false;
    QTest::newRow("other blank") << u"00-00;1;*"_s << u"99-99;*"_s << true;
    // Without sections, the rows expect '_' as the blank and literals kept.
    QTest::newRow("no sections") << u"000"_s << u"999;_"_s << true;
    // H has a meaning in a Qt input mask, so as a literal it gets a backslash; \A was already
    // escaped and stays so.
    QTest::newRow("Qt's special characters as literals")
        << u"0\\AH0;1;_"_s << u"9\\A\\H9;_"_s << true;
    // L and l become A and a, and the pair "<>" turns into Qt's '!' (case conversion off).
    QTest::newRow("letters and case") << u">LL<>l;1;_"_s << u">AA!a;_"_s << true;
    // A null notation gives a null Qt mask and still reports literals as kept.
    QTest::newRow("empty") << QString() << QString() << true;
}

void TestEditMask::qtInputMask()
{
    QFETCH(QString, notation);
    QFETCH(QString, qtMask);
    QFETCH(bool, keepsLiterals);
    const EditMask mask(notation);
    QCOMPARE(mask.qtInputMask(), qtMask);
    QCOMPARE(mask.keepsLiterals(), keepsLiterals);
}

void TestEditMask::fromDisplayed_data()
{
    QTest::addColumn<QString>("notation");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QString>("displayed");
    QTest::addColumn<QVariant>("value");
    const QString date = u"!99/99/00;1;_"_s;
    const QString time = u"!90:00;0;_"_s;
    const QString phone = u"!\\(99\\)0000-0000;0;_"_s;
    QTest::newRow("date") << date << FieldType::Date << u"05/03/24"_s
                          << QVariant(QDate(2024, 3, 5));
    QTest::newRow("date with one-digit day")
        << date << FieldType::Date << u"5_/3_/24"_s << QVariant(QDate(2024, 3, 5));
    QTest::newRow("empty date") << date << FieldType::Date << u"__/__/__"_s << QVariant();
    // A date that cannot exist is not made null; the text itself comes back, with separators,
    // since this mask keeps literals.
    QTest::newRow("impossible date")
        << date << FieldType::Date << u"31/02/24"_s << QVariant(u"31/02/24"_s);
    // With the year blank, the blanks are removed and the rest, "31/12/", comes back as text.
    QTest::newRow("date without year")
        << date << FieldType::Date << u"31/12/__"_s << QVariant(u"31/12/"_s);
    QTest::newRow("date into date-time") << date << FieldType::DateTime << u"01/12/23"_s
                                         << QVariant(QDateTime(QDate(2023, 12, 1), QTime(0, 0)));
    QTest::newRow("time") << time << FieldType::Time << u"09:30"_s << QVariant(QTime(9, 30));
    QTest::newRow("time with one-digit hour")
        << time << FieldType::Time << u"9_:05"_s << QVariant(QTime(9, 5));
    QTest::newRow("empty time") << time << FieldType::Time << u"__:__"_s << QVariant();
    // This mask's flag is 0, so the text of an impossible time comes back without its colon:
    // "25:00" gives "2500".
    QTest::newRow("impossible time")
        << time << FieldType::Time << u"25:00"_s << QVariant(u"2500"_s);
    QTest::newRow("telephone stripped")
        << phone << FieldType::String << u"(11)2345-6789"_s << QVariant(u"1123456789"_s);
    QTest::newRow("telephone kept") << u"!\\(99\\)0000-0000;1;_"_s << FieldType::String
                                    << u"(11)2345-6789"_s << QVariant(u"(11)2345-6789"_s);
    QTest::newRow("empty telephone")
        << phone << FieldType::String << u"(__)____-____"_s << QVariant();
}

void TestEditMask::fromDisplayed()
{
    QFETCH(QString, notation);
    QFETCH(FieldType, type);
    QFETCH(QString, displayed);
    QFETCH(QVariant, value);
    // A fixed year makes "24" expand to 2024 whatever day the test runs.
    constexpr int currentYear = 2025;
    QCOMPARE(MaskedValue::fromDisplayed(EditMask(notation), type, displayed, currentYear), value);
}

void TestEditMask::toDisplayed_data()
{
    QTest::addColumn<QString>("notation");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("displayed");
    const QString date = u"!99/99/00;0;_"_s;
    const QString phone = u"!\\(99\\)0000-0000;0;_"_s;
    QTest::newRow("date as dd/mm/yy")
        << date << FieldType::Date << QVariant(QDate(2024, 3, 5)) << u"05/03/24"_s;
    QTest::newRow("date of another century")
        << date << FieldType::Date << QVariant(QDate(1999, 12, 31)) << u"31/12/99"_s;
    QTest::newRow("date-time shows its date")
        << u"!99/99/00;1;_"_s << FieldType::DateTime
        << QVariant(QDateTime(QDate(2023, 1, 2), QTime(10, 11))) << u"02/01/23"_s;
    QTest::newRow("null date") << date << FieldType::Date << QVariant() << u"__/__/__"_s;
    QTest::newRow("time") << u"!90:00;1;_"_s << FieldType::Time << QVariant(QTime(7, 5, 59))
                          << u"07:05"_s;
    QTest::newRow("telephone digits")
        << phone << FieldType::String << QVariant(u"1123456789"_s) << u"(11)2345-6789"_s;
    QTest::newRow("telephone stored with literals")
        << phone << FieldType::String << QVariant(u"(11)2345-6789"_s) << u"(11)2345-6789"_s;
    // Nine digits fill ten slots. With '!' the one blank goes first, giving "(_1)2345-6789".
    // Without it, the row below puts the blank last: "(12)3456-789_".
    QTest::newRow("short text fills from the left")
        << phone << FieldType::String << QVariant(u"123456789"_s) << u"(_1)2345-6789"_s;
    QTest::newRow("short text fills from the right")
        << u"\\(99\\)0000-0000;0;_"_s << FieldType::String << QVariant(u"123456789"_s)
        << u"(12)3456-789_"_s;
}

void TestEditMask::toDisplayed()
{
    QFETCH(QString, notation);
    QFETCH(FieldType, type);
    QFETCH(QVariant, value);
    QFETCH(QString, displayed);
    const EditMask mask(notation);
    QCOMPARE(MaskedValue::toDisplayed(mask, type, value), displayed);
    // Only typed values are converted back. Strings may come back in another form, and a date-time
    // shows only its date, so neither can round-trip.
    if (!value.isNull() && type != FieldType::String && type != FieldType::DateTime) {
        const QVariant back = MaskedValue::fromDisplayed(mask, type, displayed);
        // Times are compared only to the minute, since the mask shows no seconds: 07:05:59 is
        // displayed as 07:05 and comes back as 07:05.
        QCOMPARE(type == FieldType::Time ? back.toTime().toString(u"HH:mm") : back.toString(),
                 type == FieldType::Time ? value.toTime().toString(u"HH:mm") : value.toString());
    }
}

void TestEditMask::twoDigitYears_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("currentYear");
    QTest::addColumn<int>("expanded");
    // With 2025 as the current year, the window is 1975 to 2074: years 0 to 74 go to 20xx and 75
    // to 99 go to 19xx.
    QTest::newRow("this year") << 25 << 2025 << 2025;
    QTest::newRow("last of the window") << 74 << 2025 << 2074;
    QTest::newRow("first of the window") << 75 << 2025 << 1975;
    QTest::newRow("last century") << 99 << 2025 << 1999;
    QTest::newRow("turn of the century") << 0 << 2025 << 2000;
    // In 2030 the window is 1980 to 2079, so 75 now gives 2075 instead of 1975.
    QTest::newRow("window moves with the year") << 75 << 2030 << 2075;
}

void TestEditMask::twoDigitYears()
{
    QFETCH(int, year);
    QFETCH(int, currentYear);
    QFETCH(int, expanded);
    QCOMPARE(MaskedValue::expandTwoDigitYear(year, currentYear), expanded);
}

QTEST_APPLESS_MAIN(TestEditMask)
#include "tst_editmask.moc"
