/*
 * Tests the script's value semantics through one Qt Test class whose slots each pair with a _data
 * table of rows. The rows cover binary operators on Value and the runtime errors they raise, the
 * round trip between Value and QVariant, standard functions run as small scripts, error messages
 * from bad calls, clock functions, FormatDateTime patterns and date parsing. Each table's columns
 * are fetched by name in the matching slot. Script tests build a fresh ScriptEngine over the
 * shared m_noHost member. Results are checked through describe(), which renders a type name, a
 * space and the text, so type and formatting are checked together.
 */
#include "scripttesting.h"

#include "report/script/datetime_p.h"
#include "report/script/operators.h"
#include "report/script/scriptengine.h"
#include "report/script/scripterror.h"
#include "report/script/value.h"
#include "report/script/valuetext.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;

// Values as Pascal's Variant has them: the operators' conversions and errors, the
// conversions to and from the values a host hands over, and the standard functions with
// the Brazilian text conventions (dd/mm/yyyy, hh:mm:ss, decimal comma).
class TestScriptValue : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs each slot once per row added by its _data partner, with the row name shown on
    // failure.
    void variantErrors_data();
    void variantErrors();
    void fromAndToVariant_data();
    void fromAndToVariant();
    void standardFunctions_data();
    void standardFunctions();
    void functionErrors_data();
    void functionErrors();
    void clockFunctions();
    void formatDateTimePatterns_data();
    void formatDateTimePatterns();
    void parsedDates_data();
    void parsedDates();

private:
    // A default ScriptHost that every ScriptEngine built by these tests is handed.
    ScriptHost m_noHost;
};

void TestScriptValue::variantErrors_data()
{
    QTest::addColumn<Value>("left");
    // The operator travels as an int so the column needs no metatype of its own; the test casts it
    // back to Operator.
    QTest::addColumn<int>("op");
    QTest::addColumn<Value>("right");
    QTest::addColumn<QString>("message");
    QTest::newRow("text plus number")
        << Value(u"5"_s) << int(Operator::Add) << Value(1) << u"Type mismatch: String + Integer"_s;
    QTest::newRow("number minus text") << Value(1.5) << int(Operator::Subtract) << Value(u"1"_s)
                                       << u"Type mismatch: Float - String"_s;
    QTest::newRow("text times text") << Value(u"a"_s) << int(Operator::Multiply) << Value(u"b"_s)
                                     << u"Type mismatch: String * String"_s;
    QTest::newRow("boolean plus number")
        << Value(true) << int(Operator::Add) << Value(1) << u"Type mismatch: Boolean + Integer"_s;
    QTest::newRow("mod of a float")
        << Value(1) << int(Operator::Modulo) << Value(2.0) << u"Type mismatch: Integer mod Float"_s;
    QTest::newRow("mod by zero") << Value(1) << int(Operator::Modulo) << Value(0)
                                 << u"Division by zero"_s;
    // The quotient of the smallest qint64 by -1 is one more than the largest qint64, so it cannot
    // be held and must raise overflow rather than wrap.
    QTest::newRow("smallest div -1")
        << Value(std::numeric_limits<qint64>::min()) << int(Operator::IntDivide) << Value(-1)
        << u"Integer overflow"_s;
    // 2^62 times 4 is 2^64, past the qint64 range, so integer multiplication must detect overflow
    // instead of wrapping to zero.
    QTest::newRow("product overflow")
        << Value(qint64(1) << 62) << int(Operator::Multiply) << Value(4) << u"Integer overflow"_s;
    QTest::newRow("and of a number and a boolean")
        << Value(1) << int(Operator::And) << Value(true) << u"Type mismatch: Integer and Boolean"_s;
    QTest::newRow("text below a number")
        << Value(u"a"_s) << int(Operator::Less) << Value(1) << u"Type mismatch: String = Integer"_s;
    // A DateTime plus a String is rejected like any other mismatch.
    QTest::newRow("date plus text") << Value::dateTime(1) << int(Operator::Add) << Value(u"1"_s)
                                    << u"Type mismatch: DateTime + String"_s;
}

void TestScriptValue::variantErrors()
{
    QFETCH(Value, left);
    QFETCH(int, op);
    QFETCH(Value, right);
    QFETCH(QString, message);
    try {
        // applyBinary must throw for every row; reaching the next line means it returned a value,
        // which is then shown in the failure message.
        const Value result = applyBinary(Operator(op), left, right);
        QFAIL(qPrintable(u"No error but "_s + describe(result)));
    } catch (const ScriptError &error) {
        QCOMPARE(error.message(), message);
        // All of these are runtime errors, not errors of another ScriptError kind.
        QCOMPARE(error.kind(), ScriptError::Kind::Runtime);
    }
}

void TestScriptValue::fromAndToVariant_data()
{
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("back");
    // Both an invalid QVariant and a typed null QVariant become Null, and Null goes back as an
    // invalid QVariant, so the int type is lost.
    QTest::newRow("null") << QVariant() << u"Null "_s << QVariant();
    QTest::newRow("typed null") << QVariant(QMetaType(QMetaType::Int)) << u"Null "_s << QVariant();
    // Integers come back as qint64 whatever width they arrived with.
    QTest::newRow("int") << QVariant(42) << u"Integer 42"_s << QVariant(qint64(42));
    // 2^63 fits no qint64, so it becomes a Float, shown with 15 significant digits and a decimal
    // comma.
    QTest::newRow("unsigned too large")
        << QVariant(quint64(1) << 63) << u"Float 9,22337203685478E18"_s
        << QVariant(9223372036854775808.0);
    QTest::newRow("double") << QVariant(2.5) << u"Float 2,5"_s << QVariant(2.5);
    QTest::newRow("bool") << QVariant(true) << u"Boolean True"_s << QVariant(true);
    QTest::newRow("text") << QVariant(u"ABERTA"_s) << u"String ABERTA"_s << QVariant(u"ABERTA"_s);
    QTest::newRow("date") << QVariant(QDate(2026, 3, 5)) << u"DateTime 05/03/2026"_s
                          << QVariant(QDate(2026, 3, 5));
    QTest::newRow("date before the epoch")
        << QVariant(QDate(1899, 12, 1)) << u"DateTime 01/12/1899"_s << QVariant(QDate(1899, 12, 1));
    // A time alone becomes a DateTime with no day part and comes back as a QDateTime on
    // 30/12/1899, the day a zero serial stands for.
    QTest::newRow("time") << QVariant(QTime(8, 30, 15)) << u"DateTime 08:30:15"_s
                          << QVariant(QDateTime(QDate(1899, 12, 30), QTime(8, 30, 15)));
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 1, 2), QTime(13, 5, 9)))
                                   << u"DateTime 02/01/2026 13:05:09"_s
                                   << QVariant(QDateTime(QDate(2026, 1, 2), QTime(13, 5, 9)));
    // Bytes are taken as text, never parsed as a number, even when they read as a decimal.
    QTest::newRow("decimal as text stays text")
        << QVariant(QByteArray("12.50")) << u"String 12.50"_s << QVariant(u"12.50"_s);
}

void TestScriptValue::fromAndToVariant()
{
    QFETCH(QVariant, variant);
    QFETCH(QString, value);
    QFETCH(QVariant, back);
    const Value converted = Value::fromVariant(variant);
    QCOMPARE(describe(converted), value);
    const QVariant returned = converted.toVariant();
    // The type is checked first because QVariant equality would accept an int 42 against a qint64
    // 42; only this line pins the type of the result.
    QCOMPARE(returned.typeId(), back.typeId());
    QCOMPARE(returned, back);
}

void TestScriptValue::standardFunctions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("result");
    // strings
    QTest::newRow("Length") << u"Length('abc') + Length('')"_s << u"Integer 3"_s;
    QTest::newRow("Copy") << u"Copy('abcdef', 2, 3)"_s << u"String bcd"_s;
    // Copy clamps its range: 'bc' from 2 on, nothing from 9, and start 0 acts as 1, giving 'a'.
    QTest::newRow("Copy past the end")
        << u"Copy('abc', 2, 100) + Copy('abc', 9, 1) + Copy('abc', 0, 1)"_s << u"String bca"_s;
    QTest::newRow("Copy without a count") << u"Copy('abcdef', 4)"_s << u"String def"_s;
    // Pos is 1-based and gives 0 when absent: 3 * 10 + 0 = 30.
    QTest::newRow("Pos") << u"Pos('cd', 'abcdcd') * 10 + Pos('x', 'abc')"_s << u"Integer 30"_s;
    QTest::newRow("Trim")
        << u"'[' + Trim('  a b  ') + '|' + TrimLeft('  a ') + '|' + TrimRight(' a  ') + ']'"_s
        << u"String [a b|a | a]"_s;
    QTest::newRow("UpperCase and LowerCase")
        << u"UpperCase('ação') + LowerCase('ÇÃ')"_s << u"String AÇÃOçã"_s;
    QTest::newRow("AnsiUpperCase and AnsiLowerCase")
        << u"AnsiUpperCase('é') + AnsiLowerCase('É')"_s << u"String Éé"_s;
    // Delete and Insert change their first argument in place, so they need a variable; the runner
    // supplies F.
    QTest::newRow("Delete") << u"F := 'abcdef'; Delete(F, 2, 3); F"_s << u"String aef"_s;
    QTest::newRow("Delete out of range")
        << u"F := 'abc'; Delete(F, 9, 1); Delete(F, 0, 1); F"_s << u"String abc"_s;
    QTest::newRow("Insert") << u"F := 'ad'; Insert('bc', F, 2); Insert('e', F, 99); F"_s
                            << u"String abcde"_s;
    // S := F copies the text: growing F to 4 pads it with spaces while S stays 'ab'.
    QTest::newRow("SetLength")
        << u"F := 'abc'; SetLength(F, 2); S := F; SetLength(F, 4); S + '|' + F + '|'"_s
        << u"String ab|ab  |"_s;
    QTest::newRow("CompareText") << u"CompareText('abc', 'ABC')"_s << u"Integer 0"_s;
    QTest::newRow("Chr and Ord") << u"Chr(Ord('A') + 1)"_s << u"String B"_s;
    QTest::newRow("Ord of a boolean") << u"Ord(True)"_s << u"Integer 1"_s;
    QTest::newRow("StringOfChar") << u"StringOfChar('-', 3)"_s << u"String ---"_s;
    QTest::newRow("QuotedStr") << u"QuotedStr('it''s')"_s << u"String 'it''s'"_s;
    // Format follows the settings: %.2f rounds 2.345 to 2,35 with a comma, %x gives upper-case hex
    // FF, %5s pads left and %-3s pads right.
    QTest::newRow("Format") << u"Format('%d|%5s|%-3s|%.2f|%x|%%', [7, 'ab', 'c', 2.345, 255])"_s
                            << u"String 7|   ab|c  |2,35|FF|%"_s;
    QTest::newRow("Format with thousands")
        << u"Format('%n', [1234567.891])"_s << u"String 1.234.567,89"_s;
    QTest::newRow("Length of a number") << u"Length(12345)"_s << u"Integer 5"_s;
    // conversions
    QTest::newRow("IntToStr") << u"IntToStr(-42)"_s << u"String -42"_s;
    // Spaces around the number are accepted and $ marks hexadecimal: 42 + 16 - 1 = 57.
    QTest::newRow("StrToInt") << u"StrToInt(' 42 ') + StrToInt('$10') + StrToInt('-1')"_s
                              << u"Integer 57"_s;
    QTest::newRow("StrToIntDef") << u"StrToIntDef('x', 9)"_s << u"Integer 9"_s;
    // FloatToStr shows up to 15 significant digits and switches to exponent form for large values.
    QTest::newRow("FloatToStr")
        << u"FloatToStr(1.5) + ' ' + FloatToStr(1/3) + ' ' + FloatToStr(1E20)"_s
        << u"String 1,5 0,333333333333333 1E20"_s;
    QTest::newRow("StrToFloat") << u"StrToFloat('1,25') * 2"_s << u"Float 2,5"_s;
    QTest::newRow("FormatFloat") << u"FormatFloat('#,##0.00', 1234567.891)"_s
                                 << u"String 1.234.567,89"_s;
    QTest::newRow("FormatFloat optional decimals")
        << u"FormatFloat('0.##', 2.5) + ' ' + FormatFloat('0.##', 2) + ' ' + FormatFloat('000', 7)"_s
        << u"String 2,5 2 007"_s;
    // Sections split by ';' pick the format for positive, negative and zero values; the negative
    // section supplies its own parentheses, so no minus sign is printed.
    QTest::newRow("FormatFloat sections and literals")
        << u"FormatFloat('R$ #,##0.00;(R$ #,##0.00);zero', -1500) + ' ' + FormatFloat('0.0;-0.0;zero', 0)"_s
        << u"String (R$ 1.500,00) zero"_s;
    // -0.001 rounded to two places shows no minus sign, while -1.25 to one place rounds away from
    // zero to -1,3, unlike Round.
    QTest::newRow("FormatFloat negative")
        << u"FormatFloat('0.00', -0.001) + FormatFloat('0.0', -1.25)"_s << u"String 0,00-1,3"_s;
    QTest::newRow("DateToStr and TimeToStr")
        << u"DateToStr(EncodeDate(2026, 3, 5)) + ' ' + TimeToStr(EncodeTime(8, 5, 3, 0))"_s
        << u"String 05/03/2026 08:05:03"_s;
    QTest::newRow("DateTimeToStr")
        << u"DateTimeToStr(EncodeDate(2026, 3, 5) + EncodeTime(8, 5, 3, 0))"_s
        << u"String 05/03/2026 08:05:03"_s;
    QTest::newRow("StrToDate") << u"StrToDate('05/03/2026')"_s << u"DateTime 05/03/2026"_s;
    QTest::newRow("StrToTime") << u"StrToTime('08:05')"_s << u"DateTime 08:05:00"_s;
    QTest::newRow("StrToDateTime")
        << u"StrToDateTime('05/03/2026 08:05:03')"_s << u"DateTime 05/03/2026 08:05:03"_s;
    QTest::newRow("FormatDateTime")
        << u"FormatDateTime('dd/mm/yyyy hh:nn', StrToDate('05/03/2026'))"_s
        << u"String 05/03/2026 00:00"_s;
    QTest::newRow("VarToStr") << u"VarToStr(Null) + VarToStr(1) + VarToStr(True)"_s
                              << u"String 1True"_s;
    QTest::newRow("VarIsNull") << u"VarIsNull(Null) and not VarIsNull('')"_s << u"Boolean True"_s;
    QTest::newRow("ValidInt ValidFloat ValidDate")
        << u"ValidInt('12') and not ValidInt('1,5') and ValidFloat('1,5') and not ValidFloat('x')"
           u" and ValidDate('29/02/2024') and not ValidDate('29/02/2026')"_s
        << u"Boolean True"_s;
    // dates
    QTest::newRow("EncodeDate is a date")
        << u"EncodeDate(1899, 12, 30) + 0"_s << u"DateTime 30/12/1899"_s;
    // Trunc of a date gives its serial, the count of days from 30/12/1899.
    QTest::newRow("serial of a date") << u"Trunc(EncodeDate(2026, 1, 1))"_s << u"Integer 46023"_s;
    QTest::newRow("DecodeDate")
        << u"DecodeDate(EncodeDate(2026, 3, 5), Y, M, D); Y * 10000 + M * 100 + D"_s
        << u"Integer 20260305"_s;
    // H, N, S and Z receive 8, 5, 3 and 250: 8000000 + 50000 + 3000 + 250 = 8053250.
    QTest::newRow("DecodeTime")
        << u"DecodeTime(EncodeTime(8, 5, 3, 250), H, N, S, Z); H * 1000000 + N * 10000 + S * 1000 + Z"_s
        << u"Integer 8053250"_s;
    QTest::newRow("DayOfWeek Sunday is 1")
        << u"DayOfWeek(EncodeDate(2026, 3, 1))"_s << u"Integer 1"_s;
    // DaysInMonth takes a date or a year and month: 29 * 100 + 28 = 2928.
    QTest::newRow("DaysInMonth")
        << u"DaysInMonth(EncodeDate(2024, 2, 10)) * 100 + DaysInMonth(2026, 2)"_s
        << u"Integer 2928"_s;
    QTest::newRow("IsLeapYear") << u"IsLeapYear(2024) and not IsLeapYear(1900)"_s
                                << u"Boolean True"_s;
    // Adding a month to 31 January clamps to the last day of February.
    QTest::newRow("IncMonth to a shorter month")
        << u"IncMonth(EncodeDate(2026, 1, 31), 1)"_s << u"DateTime 28/02/2026"_s;
    // mathematics
    QTest::newRow("Round half to even") << u"Round(2.5) * 10 + Round(3.5)"_s << u"Integer 24"_s;
    QTest::newRow("Trunc") << u"Trunc(-2.7)"_s << u"Integer -2"_s;
    // Int keeps the Float type: 2 + 0,75 * 10 = 9,5.
    QTest::newRow("Int and Frac") << u"Int(2.75) + Frac(2.75) * 10"_s << u"Float 9,5"_s;
    // Mixing Integer and Float yields Float: 3 + 1,5 = 4,5.
    QTest::newRow("Abs") << u"Abs(-3) + Abs(-1.5)"_s << u"Float 4,5"_s;
    QTest::newRow("Sqrt") << u"Sqrt(16)"_s << u"Float 4"_s;
    QTest::newRow("Max and Min") << u"Max(1, 2.5) + Min(3, 4)"_s << u"Float 5,5"_s;
    QTest::newRow("Power") << u"Power(2, 10)"_s << u"Float 1024"_s;
    QTest::newRow("Sin Cos Exp Ln")
        << u"Round(Sin(Pi / 2) + Cos(0) + Exp(0) + Ln(Exp(2)))"_s << u"Integer 5"_s;
    QTest::newRow("Pi") << u"Round(Pi * 100)"_s << u"Integer 314"_s;
    QTest::newRow("IIF") << u"IIF(1 > 2, 'a', 'b')"_s << u"String b"_s;
    // Random is only range-checked, since its values are not repeatable.
    QTest::newRow("Random in range")
        << u"(Random(10) >= 0) and (Random(10) < 10) and (Random < 1)"_s << u"Boolean True"_s;
    QTest::newRow("Inc of a float") << u"F := 1.5; Inc(F); F"_s << u"Float 2,5"_s;
}

// Each case is the last expression of a small script, so that var parameters have variables.
void TestScriptValue::standardFunctions()
{
    QFETCH(QString, expression);
    QFETCH(QString, result);
    // The expression is split only on a semicolon followed by a space, so FormatFloat section
    // separators, which have no space after them, stay inside one part.
    QStringList parts = expression.split(u"; "_s);
    const QString last = parts.takeLast();
    ScriptEngine engine(m_noHost);
    // For "F := 'ad'; Insert('bc', F, 2); F" the script declares the variables, runs the first two
    // parts as statements and ends with R := F, so the tested value is read from the global R.
    const QString script = u"var R, Y, M, D, H, N, S, Z, F: Variant;\nbegin\n"_s +
                           parts.join(u";\n"_s) + (parts.isEmpty() ? u""_s : u";\n"_s) +
                           u"R := "_s + last + u";\nend."_s;
    // Load and run failures report the engine's error text instead of a bare false.
    QVERIFY2(engine.load(script) && engine.runMain(), qPrintable(errorText(engine)));
    QCOMPARE(describe(*engine.global(u"R"_s)), result);
}

void TestScriptValue::functionErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");
    QTest::newRow("StrToInt") << u"StrToInt('12a')"_s << u"'12a' is not a valid integer value"_s;
    QTest::newRow("StrToFloat with a dot")
        << u"StrToFloat('1.5')"_s << u"'1.5' is not a valid floating point value"_s;
    QTest::newRow("StrToDate") << u"StrToDate('31/02/2026')"_s
                               << u"'31/02/2026' is not a valid date or time"_s;
    QTest::newRow("EncodeDate") << u"EncodeDate(2026, 13, 1)"_s << u"Invalid date 2026-13-1"_s;
    QTest::newRow("EncodeTime") << u"EncodeTime(24, 0, 0, 0)"_s << u"Invalid time"_s;
    // Codes above 65535 fit no single UTF-16 character.
    QTest::newRow("Chr") << u"Chr(70000)"_s << u"Character code 70000 out of range"_s;
    QTest::newRow("Round out of range") << u"Round(1E300)"_s << u"Number out of integer range"_s;
    QTest::newRow("date out of range") << u"DateToStr(1E10)"_s << u"Invalid date-time value"_s;
    // A directive whose argument has the wrong type, or no argument at all, reports the whole
    // format string.
    QTest::newRow("Format directive")
        << u"Format('%d', ['x'])"_s << u"Format '%d' invalid or incompatible with argument"_s;
    QTest::newRow("Format missing argument")
        << u"Format('%s %s', ['x'])"_s << u"Format '%s %s' invalid or incompatible with argument"_s;
    QTest::newRow("IIF without a boolean")
        << u"IIF(1, 2, 3)"_s << u"Could not convert Integer to Boolean"_s;
    // The length limit is enforced before the string is built.
    QTest::newRow("string too long") << u"StringOfChar('x', 100000000)"_s << u"String too long"_s;
    QTest::newRow("too few arguments") << u"Pos('a')"_s << u"Wrong number of arguments for 'Pos'"_s;
}

void TestScriptValue::functionErrors()
{
    QFETCH(QString, expression);
    QFETCH(QString, message);
    ScriptEngine engine(m_noHost);
    // evaluate yields an empty result on failure, after which error() holds the message.
    QVERIFY(!engine.evaluate(expression));
    QCOMPARE(engine.error()->message(), message);
}

void TestScriptValue::clockFunctions()
{
    ScriptEngine engine(m_noHost);
    // The day is read before and after the calls so the check still passes if midnight falls
    // between them.
    const QDate before = QDate::currentDate();
    const Value date = engine.evaluate(u"Date"_s).value();
    const Value now = engine.evaluate(u"Now()"_s).value();
    const Value time = engine.evaluate(u"Time"_s).value();
    const QDate after = QDate::currentDate();
    QCOMPARE(date.type(), Value::Type::DateTime);
    QVERIFY(date.toFloat() == dateToSerial(before) || date.toFloat() == dateToSerial(after));
    // Now falls on Date's day; its fraction is the time of day.
    QVERIFY(now.toFloat() >= date.toFloat() && now.toFloat() < date.toFloat() + 1);
    // Time has no day part, so its serial lies in [0, 1).
    QVERIFY(time.toFloat() >= 0 && time.toFloat() < 1);
}

void TestScriptValue::formatDateTimePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    // Thursday 05/03/2026 14:07:09.045
    QTest::newRow("date") << u"dd/mm/yyyy"_s << u"05/03/2026"_s;
    QTest::newRow("short numbers") << u"d/m/yy"_s << u"5/3/26"_s;
    // After an hour, mm means minutes; n always means minutes.
    QTest::newRow("time with minutes after hours") << u"hh:mm:ss"_s << u"14:07:09"_s;
    QTest::newRow("n is minutes") << u"h:n:s.zzz"_s << u"14:7:9.045"_s;
    QTest::newRow("names") << u"dddd, d 'de' mmmm"_s << u"quinta-feira, 5 de março"_s;
    QTest::newRow("short names") << u"ddd mmm"_s << u"qui. mar."_s;
    // am/pm switches to a twelve-hour clock and is replaced by AM or PM.
    QTest::newRow("twelve-hour clock") << u"hh:nn am/pm"_s << u"02:07 PM"_s;
    QTest::newRow("settings' formats") << u"ddddd t"_s << u"05/03/2026 14:07"_s;
    QTest::newRow("c") << u"c"_s << u"05/03/2026 14:07:09"_s;
    QTest::newRow("quoted text is kept") << u"\"dia\" d"_s << u"dia 5"_s;
    QTest::newRow("upper case letters") << u"DD/MM/YYYY HH:NN"_s << u"05/03/2026 14:07"_s;
}

void TestScriptValue::formatDateTimePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    FormatSettings settings;
    // Day and month names come from the Brazilian Portuguese locale.
    settings.locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    // The serial adds the day count and the fraction for 14:07:09.045, so every pattern formats
    // the same instant.
    const double serial = dateToSerial(QDate(2026, 3, 5)) + timeToSerial(QTime(14, 7, 9, 45));
    QCOMPARE(formatDateTime(pattern, serial, settings), text);
}

void TestScriptValue::parsedDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date"); // empty: no date
    QTest::newRow("full") << u"05/03/2026"_s << u"2026-03-05"_s;
    QTest::newRow("other separators") << u"5-3-2026"_s << u"2026-03-05"_s;
    // Two-digit years are windowed: 26 reads as 2026 and 75 as 1975.
    QTest::newRow("two-digit year") << u"05/03/26"_s << u"2026-03-05"_s;
    QTest::newRow("last century") << u"05/03/75"_s << u"1975-03-05"_s;
    QTest::newRow("no such day") << u"30/02/2026"_s << QString();
    QTest::newRow("words") << u"ontem"_s << QString();
    // Day comes first, so a 31st month makes the text no date at all.
    QTest::newRow("month first is not Brazilian") << u"12/31/2026"_s << QString();
}

void TestScriptValue::parsedDates()
{
    QFETCH(QString, text);
    QFETCH(QString, date);
    // Uses default FormatSettings, so day-first order is their default.
    const std::optional<double> serial = parseDate(text, FormatSettings());
    QCOMPARE(serial.has_value(), !date.isEmpty());
    if (serial)
        QCOMPARE(serialToDateTime(*serial).date(), QDate::fromString(date, Qt::ISODate));
}

QTEST_GUILESS_MAIN(TestScriptValue)
#include "tst_scriptvalue.moc"
