/*
 * Compares DisplayText's date, time and number texts with QLocale's own output for the default
 * locale, across a table of locales and formats. Each row sets the default locale and the formats,
 * then checks a set of dates (including an invalid QDate), times and server number texts. For
 * dates, the null state must also match. followsTheDefaultLocale shows that with empty formats,
 * both the formats and the texts track a later change of the default locale. cleanupTestCase
 * restores the C locale and empty formats, because both settings are process-wide.
 */
#include "displaytext.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// The texts fields show are QLocale's own, in every locale, with or without the shortcuts
// taken for numeric formats and plain decimals.
class TestDisplayText : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase();
    void textsAreTheLocales_data();
    void textsAreTheLocales();
    void followsTheDefaultLocale();
};

void TestDisplayText::cleanupTestCase()
{
    // QLocale::setDefault changes the whole process, so it is put back here together with the
    // formats for whatever runs next.
    QLocale::setDefault(QLocale::c());
    DisplayText::setFormats({}, {});
}

void TestDisplayText::textsAreTheLocales_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("timeFormat");
    // The number option is set on a copy before that copy goes into its row, because the row
    // stores the QLocale value with its options.
    QLocale withoutGroups(QLocale::English, QLocale::UnitedStates);
    withoutGroups.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale withTrailingZeros(QLocale::Portuguese, QLocale::Brazil);
    withTrailingZeros.setNumberOptions(QLocale::IncludeTrailingZeroesAfterDot);
    QTest::newRow("Brazil") << QLocale(QLocale::Portuguese, QLocale::Brazil) << u"dd/MM/yyyy"_s
                            << u"HH:mm:ss"_s;
    // The formats M/d/yy and H:m:s drop leading zeros, so 2024-01-02 shows as 1/2/24.
    QTest::newRow("one-digit numbers")
        << QLocale(QLocale::English, QLocale::UnitedStates) << u"M/d/yy"_s << u"H:m:s"_s;
    // Single quotes in a Qt format mark literal text, so 'Uhr' appears in the time unchanged.
    QTest::newRow("quoted text and names")
        << QLocale(QLocale::German, QLocale::Germany) << u"d. MMMM yyyy"_s << u"HH 'Uhr' mm"_s;
    QTest::newRow("twelve hours") << QLocale(QLocale::English, QLocale::UnitedStates)
                                  << u"yyyy-MM-dd"_s << u"h:mm AP"_s;
    QTest::newRow("apostrophe groups")
        << QLocale(QLocale::German, QLocale::Switzerland) << u"dd.MM.yyyy"_s << u"HH:mm"_s;
    QTest::newRow("no group below five digits")
        << QLocale(QLocale::Spanish, QLocale::Spain) << u"d/M/yyyy"_s << u"H:mm:ss"_s;
    QTest::newRow("Indian groups")
        << QLocale(QLocale::Hindi, QLocale::India) << u"dd-MM-yy"_s << u"HH:mm:ss"_s;
    QTest::newRow("space groups") << QLocale(QLocale::French, QLocale::France) << u"dd/MM/yyyy"_s
                                  << u"HH:mm:ss"_s;
    QTest::newRow("another minus sign")
        << QLocale(QLocale::Swedish, QLocale::Sweden) << u"yyyy-MM-dd"_s << u"HH:mm:ss"_s;
    QTest::newRow("other digits") << QLocale(QLocale::Arabic, QLocale::Egypt) << u"dd/MM/yyyy"_s
                                  << u"HH:mm:ss"_s;
    QTest::newRow("no group separator") << withoutGroups << u"dd/MM/yyyy"_s << u"HH:mm:ss"_s;
    QTest::newRow("trailing zeros") << withTrailingZeros << u"dd/MM/yyyy"_s << u"HH:mm:ss"_s;
}

void TestDisplayText::textsAreTheLocales()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, dateFormat);
    QFETCH(QString, timeFormat);
    QLocale::setDefault(locale);
    DisplayText::setFormats(dateFormat, timeFormat);

    // The list includes a year below 1000, the last valid date QDate can show with a four-digit
    // year, and an invalid QDate().
    for (const QDate date : {QDate(2021, 9, 10), QDate(2024, 1, 2), QDate(1999, 12, 31),
                             QDate(987, 3, 4), QDate(9999, 12, 31), QDate()}) {
        const QString expected = locale.toString(date, dateFormat);
        QCOMPARE(DisplayText::ofDate(date), expected);
        // QString's == treats a null string and an empty one as equal, so this second check is
        // what catches a null versus empty difference, as with the invalid date.
        QCOMPARE(DisplayText::ofDate(date).isNull(), expected.isNull());
    }
    for (const QTime time :
         {QTime(8, 30, 0), QTime(0, 0, 0), QTime(23, 59, 59), QTime(12, 5, 7), QTime()})
        QCOMPARE(DisplayText::ofTime(time), locale.toString(time, timeFormat));
    // As the server writes DECIMAL and DOUBLE columns; the last are no plain decimals.
    for (const char *text : {"9.50",
                             "12",
                             "0.05",
                             "-0.5",
                             "1234.5",
                             "-98765.25",
                             "1234567.89",
                             "00012.30",
                             "123456789012345",
                             "99999999999999.9",
                             "0.123456789012345",
                             "0.0001",
                             "-0.00012",
                             "0",
                             "0.00",
                             "-0.00",
                             "0.00001",
                             "1234567890123456",
                             "12345678901234.56",
                             "0.1234567890123456",
                             "1000000000000000",
                             "1e+20",
                             "1.5e-7",
                             "-",
                             ".5"}) {
        const QByteArray serverText(text);
        QCOMPARE(DisplayText::ofNumber(serverText),
                 locale.toString(serverText.toDouble(), 'g', 15));
    }
}

// The default formats and the texts follow the default locale when it changes after they
// were first used, without the formats being set again.
void TestDisplayText::followsTheDefaultLocale()
{
    // Empty formats let DisplayText take its formats from the default locale, as the checks below
    // show.
    DisplayText::setFormats({}, {});
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Under pt_BR the default date format gives 10/09/2021, and 1234.5 gets a dot for grouping and
    // a comma for the decimal.
    QCOMPARE(DisplayText::ofDate(QDate(2021, 9, 10)), u"10/09/2021"_s);
    QCOMPARE(DisplayText::ofNumber("1234.5"), u"1.234,5"_s);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The format now reports the US short form, with no call to setFormats in between, so it is
    // derived from the locale each time rather than fixed at first use.
    QCOMPARE(DisplayText::dateFormat(), u"M/d/yy"_s);
    QCOMPARE(DisplayText::ofDate(QDate(2021, 9, 10)), u"9/10/21"_s);
    QCOMPARE(DisplayText::ofNumber("1234.5"), u"1,234.5"_s);
}

QTEST_GUILESS_MAIN(TestDisplayText)
#include "tst_displaytext.moc"
