/*
 * Runs the script engine against an in-memory report and checks what the fakes recorded. init()
 * builds a fresh FakeReport before every test function, holding two FakeQuery objects, edit
 * controls, memos, dataset fields and report variables. Each test makes a ScriptEngine over that
 * report, loads a script or expands memo text through a MemoTextExpander, then compares query
 * logs, SQL lines, parameters and properties, or the exact error text. Values are compared through
 * describe(), so a value of the wrong type fails even when its text matches. BandPrintingReport
 * calls back into a running engine from a host function, to show that handlers run within a
 * handler.
 */
#include "fakereport.h"
#include "scripttesting.h"

#include "report/script/datetime_p.h"
#include "report/script/memotext.h"
#include "report/script/scriptengine.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// The filter dialog's script of the embedded plan report, as the template carries it.
const QString planReportScript = uR"(procedure DialogPage1OnShow(Sender: TfrxComponent);
begin
  eddtinicial.Date := Date;
  eddtfinal.Date := Date;
end;

procedure BitBtn1OnClick(Sender: TfrxComponent);
begin
  qPda.Close;
  qPda.SQL.Clear;
  qPda.SQL.Add('select * from pda where idpda between :codinicial and :codfinal ');
  qPda.ParamByName('codinicial').AsString := edcodinicial.Text;
  qPda.ParamByName('codfinal').AsString := edcodfinal.Text;
  qPda.Open;

  qPdaItens.Close;
  qPdaItens.SQL.Clear;
  qPdaItens.SQL.Add('select * from pdaitens where idpda between :codinicial and :codfinal ');
  qPdaItens.ParamByName('codinicial').AsString := edcodinicial.Text;
  qPdaItens.ParamByName('codfinal').AsString := edcodfinal.Text;
  qPdaItens.Open;
end;

begin

end.
)"_s;

// Builds a FakeControl whose property names are stored lower-cased, matching how the fakes look
// names up; for example {"Date", ...} is kept under "date", which is why the tests later read
// properties.value(u"date"_s).
std::shared_ptr<FakeControl> control(std::initializer_list<std::pair<QString, Value>> properties)
{
    auto made = std::make_shared<FakeControl>();
    for (const auto &[name, value] : properties)
        made->properties.insert(name.toLower(), value);
    return made;
}

// Today's date as the engine's date-time value with no time part, so that describe() can compare
// it with what the script's Date wrote into the edits.
Value today()
{
    return Value::dateTime(dateToSerial(QDate::currentDate()));
}

} // namespace

// The interpreter over a host's objects: the embedded plan report's dialog script against
// in-memory queries and controls, member and method access, events with their Sender, and
// memo texts expanded through the same host.
class TestScriptHost : public QObject {
    Q_OBJECT
private slots:
    void init();
    void planReportDialogSetsTodayOnShow();
    void planReportSearchBuildsBothQueries();
    void planReportSearchTakesTheEditsAsTyped();
    void members_data();
    void members();
    void memberErrors_data();
    void memberErrors();
    void hostFailureStopsTheScriptAtItsLine();
    void senderIsTheFiringObject();
    void handlersRunWithinAHandler();
    void memoText_data();
    void memoText();
    void memoTextErrors_data();
    void memoTextErrors();
    void memoTextWithOtherDelimiters();
    void memoDisplayFormats_data();
    void memoDisplayFormats();

private:
    // Rebuilt in init() before every test function, so what one test writes into properties, logs
    // or parameters never reaches the next.
    FakeReport m_report;
    // These are the same objects the report holds under "qpda" and "qpdaitens", kept with their
    // own type so the tests read logs, SQL lines and parameters without a cast.
    std::shared_ptr<FakeQuery> m_qPda;
    std::shared_ptr<FakeQuery> m_qPdaItens;
};

void TestScriptHost::init()
{
    // Assigning a fresh FakeReport drops the previous test's objects, fields, variables, messages
    // and class list all at once.
    m_report = FakeReport();
    m_qPda = std::make_shared<FakeQuery>();
    m_qPdaItens = std::make_shared<FakeQuery>();
    // Keys are lower case because lookups are made lower-cased. Both date edits start at date-time
    // 0, so a test can tell that OnShow changed them.
    m_report.objects = {
        {u"qpda"_s, m_qPda},
        {u"qpdaitens"_s, m_qPdaItens},
        {u"eddtinicial"_s, control({{u"Date"_s, Value::dateTime(0)}})},
        {u"eddtfinal"_s, control({{u"Date"_s, Value::dateTime(0)}})},
        {u"edcodinicial"_s, control({{u"Text"_s, u"1"_s}})},
        {u"edcodfinal"_s, control({{u"Text"_s, u"9999"_s}})},
        {u"edstatus"_s, control({{u"Text"_s, u"ABERTA"_s}, {u"ItemIndex"_s, 0}})},
        {u"memo1"_s, control({{u"Text"_s, u"[Page]"_s}, {u"Visible"_s, true}})},
        {u"date"_s, control({{u"Text"_s, u"[Date]"_s}})}, // a memo named as the system variable
    };
    // Keys are "dataset.field" in lower case, and a field name may contain a blank. qpda.obs holds
    // an empty Value, which the memo tests expect to print as nothing.
    m_report.fields = {
        {u"qpda.idpda"_s, qint64(7)},
        {u"qpda.descricaopda"_s, u"Revisar contratos"_s},
        {u"qpda.status"_s, u"ABERTA"_s},
        {u"qpda.dtcadastro"_s, Value::fromVariant(QDate(2026, 3, 5))},
        {u"qpda.valor"_s, 1234.5},
        {u"qpda.obs"_s, Value()},
        {u"qpdaitens.hrinicial"_s, Value::fromVariant(QTime(8, 30))},
        {u"qpdaitens.registrado"_s,
         Value::fromVariant(QDateTime(QDate(2026, 1, 2), QTime(13, 5, 9)))},
        {u"clientes.nome fantasia"_s, u"Acme"_s},
    };
    // "page" and "page#" both give 2. "line" gives 4, the value the nested-handler test expects a
    // memo to read in place of a handler's local Line.
    m_report.variables = {
        {u"page"_s, qint64(2)},
        {u"page#"_s, qint64(2)},
        {u"totalpages#"_s, qint64(3)},
        {u"line"_s, qint64(4)},
    };
}

void TestScriptHost::planReportDialogSetsTodayOnShow()
{
    // The main block must run before a handler is called; load and runMain are checked together,
    // and the engine's error is printed if either fails.
    ScriptEngine engine(m_report);
    QVERIFY2(engine.load(planReportScript) && engine.runMain(), qPrintable(errorText(engine)));
    // The memo named "date" serves only as the Sender here. Inside the handler, Date must still
    // resolve to the system date and not to this object.
    QVERIFY(engine.callProcedure(u"DialogPage1OnShow"_s, Value(m_report.objects.value(u"date"_s))));
    for (const QString &name : {u"eddtinicial"_s, u"eddtfinal"_s}) {
        // The comparison goes through describe(), so a plain number stored in place of a DateTime
        // would fail even on the same day.
        const auto edit = std::static_pointer_cast<FakeControl>(m_report.objects.value(name));
        QCOMPARE(describe(edit->properties.value(u"date"_s)), describe(today()));
    }
    QVERIFY(m_qPda->log.isEmpty()); // showing the dialog runs no query
}

void TestScriptHost::planReportSearchBuildsBothQueries()
{
    ScriptEngine engine(m_report);
    QVERIFY(engine.load(planReportScript) && engine.runMain());
    // Clicking the button runs both halves of the handler, each of which closes, refills and
    // reopens one query.
    QVERIFY2(engine.callProcedure(u"BitBtn1OnClick"_s), qPrintable(errorText(engine)));

    // The script also calls ParamByName, yet the expected log holds only these four entries, so
    // parameter lookups leave nothing in it. Both logs must keep this exact order.
    const QStringList calls = {u"Close"_s, u"SQL.Clear"_s, u"SQL.Add"_s, u"Open"_s};
    QCOMPARE(m_qPda->log, calls);
    QCOMPARE(m_qPdaItens->log, calls);
    // Because Clear runs before Add, each query holds a single SQL line after the click.
    QCOMPARE(m_qPda->sql->lines,
             QStringList{u"select * from pda where idpda between :codinicial and :codfinal "_s});
    QCOMPARE(
        m_qPdaItens->sql->lines,
        QStringList{u"select * from pdaitens where idpda between :codinicial and :codfinal "_s});
    // Each query gets its own two parameters. Both are Strings ("1" and "9999") because AsString
    // was assigned the edits' Text.
    for (const auto &query : {m_qPda, m_qPdaItens}) {
        QVERIFY(query->active);
        QCOMPARE(query->parameters.size(), 2);
        QCOMPARE(describe(query->parameters.value(u"codinicial"_s)->value), u"String 1"_s);
        QCOMPARE(describe(query->parameters.value(u"codfinal"_s)->value), u"String 9999"_s);
    }
}

void TestScriptHost::planReportSearchTakesTheEditsAsTyped()
{
    // Texts, not numbers: what the edits hold goes to the parameters unchecked.
    std::static_pointer_cast<FakeControl>(m_report.objects.value(u"edcodinicial"_s))
        ->properties.insert(u"text"_s, u"0A"_s);
    // The edit is changed before the engine is made, so the handler reads "0A" at click time and
    // passes it on with no numeric conversion.
    ScriptEngine engine(m_report);
    QVERIFY(engine.load(planReportScript) && engine.runMain());
    QVERIFY(engine.callProcedure(u"BitBtn1OnClick"_s));
    QCOMPARE(describe(m_qPdaItens->parameters.value(u"codinicial"_s)->value), u"String 0A"_s);
}

void TestScriptHost::members_data()
{
    // Each row is a statement body that members() wraps into a program with the Variant globals R
    // and Q. The expected result is R, written with its type.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result");
    QTest::newRow("property") << u"R := edstatus.Text;"_s << u"String ABERTA"_s;
    // Object and property names match whatever their case, so EDSTATUS.itemindex reaches the
    // "itemindex" key set in init().
    QTest::newRow("names ignore case") << u"R := EDSTATUS.itemindex;"_s << u"Integer 0"_s;
    QTest::newRow("property write and read back")
        << u"Memo1.Visible := False; R := Memo1.Visible;"_s << u"Boolean False"_s;
    QTest::newRow("sub-object and method with arguments")
        << u"qPda.SQL.Add('a'); qPda.SQL.Add('b'); R := qPda.SQL.Count;"_s << u"Integer 2"_s;
    QTest::newRow("indexed property")
        << u"qPda.SQL.Add('x'); qPda.SQL.Add('y'); R := qPda.SQL[1];"_s << u"String y"_s;
    // ParamByName('p') and ParamByName('P') return the same parameter, so 5 + 1 gives Integer 6.
    QTest::newRow("method result chained")
        << u"qPda.ParamByName('p').Value := 5; R := qPda.ParamByName('P').Value + 1;"_s
        << u"Integer 6"_s;
    // AsInteger rounds 2.6 to 3 and stores an Integer, not the Float.
    QTest::newRow("AsInteger converts")
        << u"qPda.ParamByName('p').AsInteger := 2.6; R := qPda.ParamByName('p').Value;"_s
        << u"Integer 3"_s;
    QTest::newRow("property set through a sub-object")
        << u"qPda.SQL.Text := 'select 1'; R := qPda.SQL.Strings(0);"_s << u"String select 1"_s;
    QTest::newRow("object in a local variable")
        << u"Q := qPda; Q.Open; R := qPda.Active;"_s << u"Boolean True"_s;
    QTest::newRow("object compared with nil")
        << u"R := (qPda <> nil) and (qPda.Active = False);"_s << u"Boolean True"_s;
    QTest::newRow("nil on the left of a comparison") << u"R := nil <> qPda;"_s << u"Boolean True"_s;
    // The field holds 7, so <qPda."idpda"> * 2 gives 14. Angle brackets make a data reference
    // whose value comes from the host's fieldValue.
    QTest::newRow("data field") << u"R := <qPda.\"idpda\"> * 2;"_s << u"Integer 14"_s;
    QTest::newRow("data field with a blank in its name")
        << u"R := <Clientes.\"Nome Fantasia\">;"_s << u"String Acme"_s;
    QTest::newRow("data field without brackets")
        << u"R := qPda.\"status\";"_s << u"String ABERTA"_s;
    // "+<" is read as an operator followed by the start of a data reference, giving 1 + 7 = 8. The
    // next row shows that "1 <2" stays a comparison.
    QTest::newRow("angle brackets after an operator")
        << u"R := 1 +<qPda.\"idpda\">;"_s << u"Integer 8"_s;
    QTest::newRow("comparison is no data reference") << u"R := 1 <2;"_s << u"Boolean True"_s;
    // <Line> reads the report variable, and the bare name Line resolves to the same variable: 4 +
    // 4 = 8.
    QTest::newRow("report variable") << u"R := <Line> + Line;"_s << u"Integer 8"_s;
    // The report holds an object named "date", yet Date resolves to the system date, which equals
    // Trunc(Now).
    QTest::newRow("system variable wins over a memo named Date")
        << u"R := Date = Trunc(Now);"_s << u"Boolean True"_s;
    // ShowMessage reaches the host's callFunction. The row checks only that the script carries on
    // past the call.
    QTest::newRow("host function") << u"ShowMessage('hi'); R := 1;"_s << u"Integer 1"_s;
    // A cast to a class the host names through isClassName (here "tfrxmemoview") returns the same
    // object, so the write reaches Memo1.
    QTest::newRow("type cast passes the object through")
        << u"TfrxMemoView(Memo1).Text := 'x'; R := Memo1.Text;"_s << u"String x"_s;
    QTest::newRow("cast to a class every object is")
        << u"TComponent(Memo1).Text := 'y'; R := tobject(Memo1).Text;"_s << u"String y"_s;
    QTest::newRow("with: properties, methods and sub-objects")
        << u"with qPda do begin SQL.Add('a'); Close; Open; end; R := qPda.Active;"_s
        << u"Boolean True"_s;
    // Memo1, listed last, is searched first, so Text resolves to Memo1's property. Q still
    // resolves to the global variable, giving Integer 5.
    QTest::newRow("with: the innermost object first, variables still seen")
        << u"Q := 5; with qPda, Memo1 do Text := Q; R := Memo1.Text;"_s << u"Integer 5"_s;
    // with covers only the one statement after do, so Q := 'out' runs outside it and R is 'out' +
    // 'in'.
    QTest::newRow("with ends with its statement")
        << u"with Memo1 do Text := 'in'; Q := 'out'; R := Q + Memo1.Text;"_s << u"String outin"_s;
    // The cast turns a number into a DateTime: the .5 of 2.5 gives the time 12:00:00.
    QTest::newRow("cast to a date converts")
        << u"R := TDateTime(2.5);"_s << u"DateTime 01/01/1900 12:00:00"_s;
}

void TestScriptHost::members()
{
    QFETCH(QString, script);
    QFETCH(QString, result);
    ScriptEngine engine(m_report);
    QVERIFY2(engine.load(u"var R, Q: Variant;\nbegin\n"_s + script + u"\nend."_s) &&
                 engine.runMain(),
             qPrintable(errorText(engine)));
    // global() returns an optional. Every wrapped script declares R, so it is dereferenced without
    // a check.
    QCOMPARE(describe(*engine.global(u"R"_s)), result);
}

void TestScriptHost::memberErrors_data()
{
    // Each statement is wrapped as in members(), so every message names the wrapped script's third
    // line.
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown member") << u"qPda.Reopen;"_s << u"Line 3: Unknown member 'Reopen'"_s;
    QTest::newRow("unknown method") << u"qPda.Run(1);"_s << u"Line 3: Unknown method 'Run'"_s;
    // Count is read-only on the SQL sub-object: assigning to it must stop the script with this
    // message.
    QTest::newRow("read-only member")
        << u"qPda.SQL.Count := 3;"_s << u"Line 3: Cannot assign to 'Count'"_s;
    QTest::newRow("unknown object")
        << u"qOther.Open;"_s << u"Line 3: Unknown identifier 'qOther'"_s;
    // ItemIndex yields Integer 0, and asking a number for a member stops with a message that names
    // its type.
    QTest::newRow("member of a number")
        << u"R := edstatus.ItemIndex.Text;"_s << u"Line 3: Integer has no members"_s;
    QTest::newRow("nil object") << u"R := nil; R.Text := 'x';"_s
                                << u"Line 3: Access to a nil object"_s;
    // The message quotes the field reference exactly as it was written.
    QTest::newRow("unknown field")
        << u"R := <qPda.\"nada\">;"_s << u"Line 3: Unknown data field qPda.\"nada\""_s;
    QTest::newRow("unknown variable") << u"R := <Nada>;"_s << u"Line 3: Unknown variable <Nada>"_s;
    QTest::newRow("unterminated data reference")
        << u"R := <qPda.\"x\";"_s << u"Line 3: Unterminated data reference"_s;
    // Only the host's classes and the language's types cast, not any name that starts with T.
    QTest::newRow("Tan is no cast")
        << u"R := Tan(1);"_s << u"Line 3: Unknown procedure or function 'Tan'"_s;
    // A name that starts with T is a cast only when the host's isClassName or the language knows
    // it. Otherwise it is looked up as a function, and that lookup fails.
    QTest::newRow("TrimX is no cast")
        << u"R := TrimX(' a ');"_s << u"Line 3: Unknown procedure or function 'TrimX'"_s;
    // FakeReport's classes list holds only tfrxmemoview, so this class name is unknown.
    QTest::newRow("a class the host does not have")
        << u"R := TfrxChartView(Memo1);"_s
        << u"Line 3: Unknown procedure or function 'TfrxChartView'"_s;
}

void TestScriptHost::memberErrors()
{
    QFETCH(QString, statement);
    QFETCH(QString, message);
    ScriptEngine engine(m_report);
    // Either load or runMain may be the step that fails; only the combined result and the final
    // error text are checked.
    const bool ran =
        engine.load(u"var R: Variant;\nbegin\n"_s + statement + u"\nend."_s) && engine.runMain();
    QVERIFY(!ran);
    QCOMPARE(errorText(engine), message);
}

void TestScriptHost::hostFailureStopsTheScriptAtItsLine()
{
    ScriptEngine engine(m_report);
    // The fifth script line reads Strings(5) while SQL is still empty, so the index is out of
    // range.
    QVERIFY(engine.load(u"var R: Variant;\nprocedure Read;\nbegin\n  R := 'before';\n"
                        u"  R := qPda.SQL.Strings(5);\n  R := 'after';\nend;\nbegin end."_s));
    QVERIFY(!engine.callProcedure(u"Read"_s));
    // The message gives the line and the procedure's name. R keeps 'before' because the statement
    // after the failing one never ran.
    QCOMPARE(errorText(engine), u"Line 5 (Read): List index out of bounds (5)"_s);
    QCOMPARE(describe(*engine.global(u"R"_s)), u"String before"_s);
}

void TestScriptHost::senderIsTheFiringObject()
{
    ScriptEngine engine(m_report);
    // Sender.Text is read before the write, so it gives the memo's raw text "[Page]" without
    // expanding it.
    QVERIFY(engine.load(
        u"procedure Memo1OnBeforePrint(Sender: TfrxComponent);\n"
        u"begin\n  TfrxMemoView(Sender).Text := 'from ' + Sender.Text;\nend;\nbegin end."_s));
    const auto memo = std::static_pointer_cast<FakeControl>(m_report.objects.value(u"memo1"_s));
    // The memo itself is passed as the Sender, cast to ScriptObject so that a Value can hold it.
    QVERIFY2(engine.callProcedure(u"Memo1OnBeforePrint"_s,
                                  Value(std::static_pointer_cast<ScriptObject>(memo))),
             qPrintable(errorText(engine)));
    // Reading "text" back shows that the cast passed the same object through and the write landed
    // on it.
    QCOMPARE(describe(memo->properties.value(u"text"_s)), u"String from [Page]"_s);
}

namespace {

// Prints a band from within a script, as the page builder does for Engine.ShowBand: the
// band's handler runs and its memo is expanded while the calling handler waits.
class BandPrintingReport : public FakeReport {
public:
    // Overrides only ShowBand and passes every other function to FakeReport. For ShowBand it runs
    // the child handler with the first argument as Sender, expands a memo through the same engine
    // while the calling procedure is still running, and then tries a reload, recording whether the
    // engine refuses it.
    std::optional<Value> callFunction(const QString &name, const QList<Value> &arguments) override
    {
        if (name.toLower() != u"showband"_s)
            return FakeReport::callFunction(name, arguments);
        // A nested call into the engine from inside a host callback. The child's Inc(Count)
        // changes the global that the memo reads next.
        engine->callProcedure(u"Child1OnBeforePrint"_s, arguments.value(0));
        // "?" marks an expansion that failed, so it would show up in the later comparison.
        printed.append(MemoTextExpander(*engine).expand(u"[Count]:[Line]"_s).value_or(u"?"_s));
        // An empty script loads when the engine is idle. A refusal here shows that load is turned
        // away while a handler is running.
        loadRefused = !engine->load(QString());
        return Value();
    }

    // Set after the engine is built, since the engine takes the report in its constructor. It must
    // be non-null before ShowBand is called.
    ScriptEngine *engine = nullptr;
    QStringList printed;
    bool loadRefused = false;
};

} // namespace

void TestScriptHost::handlersRunWithinAHandler()
{
    // A separate report that copies only the variables, so Line reads 4; the script touches no
    // objects.
    BandPrintingReport report;
    report.variables = m_report.variables;
    ScriptEngine engine(report);
    report.engine = &engine;
    // The footer handler sets a local Line to 99, calls ShowBand three times, then multiplies
    // Count by 10.
    QVERIFY(engine.load(u"var Count: Integer;\n"
                        u"procedure Child1OnBeforePrint(Sender: TfrxComponent);\n"
                        u"begin\n  Inc(Count);\nend;\n"
                        u"procedure Footer1OnBeforePrint(Sender: TfrxComponent);\n"
                        u"var I, Line: Integer;\nbegin\n  Line := 99;\n  for I := 1 to 3 do\n"
                        u"    ShowBand(Sender);\n  Count := Count * 10;\nend;\nbegin end."_s));
    QVERIFY2(engine.callProcedure(u"Footer1OnBeforePrint"_s), qPrintable(errorText(engine)));
    // Count rises to 1, 2 and 3 through the three child calls, and times 10 it gives 30.
    QCOMPARE(describe(*engine.global(u"Count"_s)), u"Integer 30"_s);
    // The memo saw the script's global and the report's Line, not the handler's local.
    QCOMPARE(report.printed, (QStringList{u"1:4"_s, u"2:4"_s, u"3:4"_s}));
    // The reload was refused and the script stayed loaded, since Child1OnBeforePrint still exists.
    QVERIFY(report.loadRefused);
    QVERIFY(engine.hasProcedure(u"Child1OnBeforePrint"_s));
}

void TestScriptHost::memoText_data()
{
    // Rows are memo texts and their expansions under the Brazilian Portuguese settings that
    // memoText() sets: decimal comma, day/month/year dates and Portuguese month names.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("plain text") << u"Cód. Plano"_s << u"Cód. Plano"_s;
    QTest::newRow("integer field") << u"[qPda.\"idpda\"]"_s << u"7"_s;
    QTest::newRow("fields within text") << u"Plano [qPda.\"idpda\"]: [qPda.\"descricaopda\"]."_s
                                        << u"Plano 7: Revisar contratos."_s;
    // 5 March 2026, written day first.
    QTest::newRow("date field") << u"[qPda.\"dtcadastro\"]"_s << u"05/03/2026"_s;
    QTest::newRow("time field") << u"[qPdaItens.\"hrinicial\"]"_s << u"08:30:00"_s;
    QTest::newRow("date-time field") << u"[qPdaItens.\"registrado\"]"_s << u"02/01/2026 13:05:09"_s;
    // 1234.5 is written with a decimal comma and no thousands separator unless a format asks for
    // one.
    QTest::newRow("float field") << u"[qPda.\"valor\"]"_s << u"1234,5"_s;
    // A null field expands to empty text, leaving only the parentheses.
    QTest::newRow("null field") << u"([qPda.\"obs\"])"_s << u"()"_s;
    QTest::newRow("page numbers") << u"Page [Page#] of [TotalPages#]"_s << u"Page 2 of 3"_s;
    QTest::newRow("page") << u"Página: [Page]"_s << u"Página: 2"_s;
    // 7 * 2 + 1 = 15.
    QTest::newRow("arithmetic on fields") << u"[<qPda.\"idpda\"> * 2 + 1]"_s << u"15"_s;
    QTest::newRow("string expression") << u"[UpperCase(<qPda.\"status\">) + '!']"_s << u"ABERTA!"_s;
    // The ']' inside a quoted string does not close the expression, and IIF picks 'a ]' because 7
    // > 5.
    QTest::newRow("function call with nested quotes")
        << u"[IIF(<qPda.\"idpda\"> > 5, 'a ]', 'b')]"_s << u"a ]"_s;
    // Total and Months are globals set by the main block in memoText(), so memos see the script's
    // state once runMain has run.
    QTest::newRow("script global") << u"Total: [Total]"_s << u"Total: 12,5"_s;
    // The inner brackets index the array; only the outer pair marks the expression.
    QTest::newRow("nested brackets") << u"[Months[2]]"_s << u"fev"_s;
    QTest::newRow("date of the report")
        << u"[Date]"_s << QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    // Text with no closing bracket is kept as written and does not count as an error.
    QTest::newRow("unclosed bracket stays text") << u"a [b"_s << u"a [b"_s;
    // What follows " #n" is a format for the value: 1234.5 with two decimals gives "1234,50", and
    // "%2.2n" in the next row adds the thousands point.
    QTest::newRow("inline numeric format") << u"[qPda.\"valor\" #n%2,2f]"_s << u"1234,50"_s;
    QTest::newRow("inline numeric format with thousands")
        << u"[qPda.\"valor\" #n%2.2n]"_s << u"1.234,50"_s;
    QTest::newRow("inline date format")
        << u"[qPda.\"dtcadastro\" #dmmmm yyyy]"_s << u"março 2026"_s;
    // Here #13 is a character code inside the expression, so 'a' plus one character has length 2.
    QTest::newRow("char code in an expression is no format") << u"[Length('a' + #13)]"_s << u"2"_s;
}

void TestScriptHost::memoText()
{
    QFETCH(QString, text);
    QFETCH(QString, expanded);
    ScriptEngine engine(m_report);
    FormatSettings settings;
    // The locale decides the separators and month names, such as "março" in the inline date format
    // row.
    settings.locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    engine.setFormatSettings(settings);
    // runMain must follow so that Total and Months hold their values before any expansion.
    QVERIFY(engine.load(u"var Total: Extended; Months: array[1..2] of String;\n"
                        u"begin Total := 12.5; Months[1] := 'jan'; Months[2] := 'fev'; end."_s));
    QVERIFY(engine.runMain());
    MemoTextExpander expander(engine);
    const std::optional<QString> result = expander.expand(text);
    // When expansion fails, the expander's own error explains why.
    QVERIFY2(result, qPrintable(expander.error() ? expander.error()->text() : QString()));
    QCOMPARE(*result, expanded);
    // Expanding again reuses the parsed expressions and gives the same text.
    QCOMPARE(expander.expand(text).value_or(QString()), expanded);
}

void TestScriptHost::memoTextErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each message begins with the bracketed text as written, followed by the engine's message.
    QTest::newRow("unknown name") << u"x [Unknown] y"_s
                                  << u"[Unknown]: Unknown identifier 'Unknown'"_s;
    QTest::newRow("unknown field")
        << u"[qPda.\"nada\"]"_s << u"[qPda.\"nada\"]: Unknown data field qPda.\"nada\""_s;
    QTest::newRow("syntax error") << u"[1 +]"_s << u"[1 +]: Unexpected end of text"_s;
    // The status field holds a String, so adding 1 is the same type error a script would get.
    QTest::newRow("type error") << u"[<qPda.\"status\"> + 1]"_s
                                << u"[<qPda.\"status\"> + 1]: Type mismatch: String + Integer"_s;
    QTest::newRow("an object has no text")
        << u"[qPda]"_s << u"[qPda]: Could not convert Object to String"_s;
    QTest::newRow("empty brackets") << u"[]"_s << u"[]: Unexpected end of text"_s;
    // an engine's value passed where a procedure writes back (it crashed the program)
    QTest::newRow("engine value by reference")
        << u"[Inc(Page)]"_s << u"[Inc(Page)]: Argument 1 must be a variable"_s;
    // Ano is unknown and is passed where DecodeDate writes back, so argument 2 is refused. Date is
    // accepted as argument 1.
    QTest::newRow("unknown name by reference")
        << u"[DecodeDate(Date, Ano, Mes, Dia)]"_s
        << u"[DecodeDate(Date, Ano, Mes, Dia)]: Argument 2 must be a variable"_s;
}

void TestScriptHost::memoTextErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // No script is loaded: expansion works against the host alone.
    ScriptEngine engine(m_report);
    MemoTextExpander expander(engine);
    QVERIFY(!expander.expand(text));
    QCOMPARE(expander.error()->text(), message);
    // The next text is not troubled by the last one's error.
    QCOMPARE(expander.expand(u"[1]"_s).value_or(QString()), u"1"_s);
    // A successful expansion clears the previous error.
    QVERIFY(!expander.error());
}

void TestScriptHost::memoTextWithOtherDelimiters()
{
    ScriptEngine engine(m_report);
    MemoTextExpander expander(engine);
    MemoTextOptions options;
    // With these delimiters, square brackets become literal text and only <% %> is expanded.
    options.open = u"<%"_s;
    options.close = u"%>"_s;
    QCOMPARE(expander.expand(u"[literal] <%qPda.\"idpda\"%>"_s, options).value_or(QString()),
             u"[literal] 7"_s);
}

void TestScriptHost::memoDisplayFormats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    // format is a display format for the given kind. In the first check it applies to every
    // expression in the memo.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expanded");
    using Kind = DisplayFormat::Kind;
    QTest::newRow("numeric directive")
        << u"[qPda.\"valor\"]"_s << int(Kind::Numeric) << u"%2.2n"_s << u"1.234,50"_s;
    QTest::newRow("numeric picture")
        << u"[qPda.\"valor\"]"_s << int(Kind::Numeric) << u"#,##0.000"_s << u"1.234,500"_s;
    QTest::newRow("numeric format leaves text alone")
        << u"[qPda.\"status\"]"_s << int(Kind::Numeric) << u"%2.2n"_s << u"ABERTA"_s;
    // A directive that does not suit the value leaves the default text. These expected texts show
    // that the default settings also write a decimal comma.
    QTest::newRow("directive that does not fit")
        << u"[qPda.\"valor\"]"_s << int(Kind::Numeric) << u"%d"_s << u"1234,5"_s;
    QTest::newRow("date mask") << u"[qPda.\"dtcadastro\"]"_s << int(Kind::DateTime) << u"dd/mm/yy"_s
                               << u"05/03/26"_s;
    // The first entry is the text for False and the second for True, so 7 > 1 gives "Sim".
    QTest::newRow("boolean texts")
        << u"[<qPda.\"idpda\"> > 1]"_s << int(Kind::Boolean) << u"Não,Sim"_s << u"Sim"_s;
    // An inline tag beats the memo-wide format: %2.0f rounds 1234.5 to 1235.
    QTest::newRow("inline tag wins")
        << u"[qPda.\"valor\" #n%2.0f]"_s << int(Kind::Numeric) << u"%2.2n"_s << u"1235"_s;
}

void TestScriptHost::memoDisplayFormats()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, expanded);
    ScriptEngine engine(m_report);
    MemoTextExpander expander(engine);
    MemoTextOptions memoWide;
    // The last two members are left default-constructed.
    memoWide.format = {DisplayFormat::Kind(kind), format, {}, {}};
    QCOMPARE(expander.expand(text, memoWide).value_or(u"(error)"_s), expanded);
    // The same format given for the first expression alone.
    MemoTextOptions perExpression;
    // perExpression gives formats by the position of each expression. Only the first is given, so
    // "[1.5]" keeps its default text "1,5".
    perExpression.perExpression = {memoWide.format};
    QCOMPARE(expander.expand(text + u" [1.5]"_s, perExpression).value_or(u"(error)"_s),
             expanded + u" 1,5"_s);
}

// Each slot runs without a GUI application, with init() called before every one.
QTEST_GUILESS_MAIN(TestScriptHost)
#include "tst_scripthost.moc"
