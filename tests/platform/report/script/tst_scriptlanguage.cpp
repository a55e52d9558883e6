/*
 * Checks the interpreter on its own, with a ScriptHost that the scripts never ask for report
 * objects. Data-driven tests load a script and run its main block, or evaluate a single
 * expression, then compare the global R written with its type, or the full error text with its
 * line and procedure. Limit tests attach a RunBudget with setBudget before load and expect runs
 * cut short with Kind::Limit, by step count, by memory, or by a check callback that answers false.
 * Further tests cover recursion and nesting depth, handlers called by name, load replacing the
 * whole script even when it fails, and globals kept between calls.
 */
#include "scripttesting.h"

#include "report/script/scriptengine.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;

// The language itself: each statement kind, declarations, calls and parameters, operator
// precedence, errors with their lines and the limits that stop a runaway script. The
// scripts report through a global R, read back with its type.
class TestScriptLanguage : public QObject {
    Q_OBJECT
private slots:
    void statements_data();
    void statements();
    void precedence_data();
    void precedence();
    void errors_data();
    void errors();
    void stepLimitEndsEndlessLoops_data();
    void stepLimitEndsEndlessLoops();
    void stepsCountForTheWholeRun();
    void memoryBudgetEndsBuildingLoops_data();
    void memoryBudgetEndsBuildingLoops();
    void aStopFromOutsideEndsALoop();
    void deepRecursionEndsWithAMessage();
    void deepNestingIsRefused();
    void deepNestingAtRunTimeEndsWithAMessage();
    void eventsAreBoundByName();
    void loadReplacesTheScript();
    void globalsSurviveBetweenRuns();

private:
    // A plain host instance, shared by all tests; each test builds its own engine over it.
    ScriptHost m_noHost;
};

void TestScriptLanguage::statements_data()
{
    // Each script declares a global R, and statements() compares its described value, type
    // included.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result");

    QTest::newRow("assignment and types")
        << u"var R: Integer; begin R := 2 + 3; end."_s << u"Integer 5"_s;
    // Integer 2 assigned to an Extended variable is stored as a Float.
    QTest::newRow("typed variable converts")
        << u"var R: Extended; begin R := 2; end."_s << u"Float 2"_s;
    // A String variable takes 2.5 as text, written with the default decimal comma.
    QTest::newRow("string variable takes numbers as text")
        << u"var R: String; begin R := 2.5; end."_s << u"String 2,5"_s;
    // The initial values by type are 0, empty text, False, 0 and an empty Variant, which VarToStr
    // prints as nothing.
    QTest::newRow("initial values by type")
        << u"var I: Integer; S: String; B: Boolean; D: TDateTime; V: Variant; R: String;"
           u"begin R := IntToStr(I) + '|' + S + '|' + VarToStr(B) + '|' + FloatToStr(D)"
           u" + '|' + VarToStr(V); end."_s
        << u"String 0||False|0|"_s;
    QTest::newRow("var with initial value")
        << u"var R: Integer = 7; begin end."_s << u"Integer 7"_s;
    QTest::newRow("constants") << u"const K = 10; Name = 'x'; var R: String;"
                                  u"begin R := Name + IntToStr(K * 2); end."_s
                               << u"String x20"_s;
    QTest::newRow("case-insensitive names and keywords")
        << u"VAR r: INTEGER; BEGIN R := 1; r := R + 1 END."_s << u"Integer 2"_s;
    QTest::newRow("comments of three kinds")
        << u"var R: Integer; // line\n{ block\n } (* other\n block *) begin R := 4 {x}; end."_s
        << u"Integer 4"_s;
    // '' gives one quote, #13#10 a CR LF pair, and #$41 is the character code given in hex.
    QTest::newRow("strings with quotes and codes")
        << u"var R: String; begin R := 'it''s'#13#10'ok'#$41; end."_s << u"String it's\r\nokA"_s;
    // $FF is 255 and 1E2 is the float 100, so the sum is Float 355.
    QTest::newRow("hex and float literals")
        << u"var R: Variant; begin R := $FF + 1E2; end."_s << u"Float 355"_s;
    QTest::newRow("if then else")
        << u"var R: String; begin if 1 > 2 then R := 'a' else R := 'b'; end."_s << u"String b"_s;
    // else pairs with the inner "if False", so R becomes 2 rather than staying 0.
    QTest::newRow("dangling else binds to the nearest if")
        << u"var R: Integer; begin R := 0; if True then if False then R := 1 else R := 2; end."_s
        << u"Integer 2"_s;
    QTest::newRow("begin end blocks")
        << u"var R: Integer; begin begin R := 1; begin R := R + 1; end; end; end."_s
        << u"Integer 2"_s;
    QTest::newRow("for to")
        << u"var I, R: Integer; begin R := 0; for I := 1 to 4 do R := R + I; end."_s
        << u"Integer 10"_s;
    QTest::newRow("for downto") << u"var I: Integer; R: String;"
                                   u"begin for I := 3 downto 1 do R := R + IntToStr(I); end."_s
                                << u"String 321"_s;
    // A for loop whose start lies past its end runs no iterations, so R keeps 9.
    QTest::newRow("for that does not run")
        << u"var I, R: Integer; begin R := 9; for I := 5 to 1 do R := 0; end."_s << u"Integer 9"_s;
    // R runs 1, 3, 9, 27, 81, 243, and the loop stops at the first value not under 100.
    QTest::newRow("while") << u"var R: Integer; begin R := 1; while R < 100 do R := R * 3; end."_s
                           << u"Integer 243"_s;
    QTest::newRow("repeat until")
        << u"var R: Integer; begin R := 0; repeat Inc(R) until R >= 3; end."_s << u"Integer 3"_s;
    // 1 is added, 2 is skipped by continue, 3 and 4 are added, and 5 breaks: "134".
    QTest::newRow("break and continue")
        << u"var I: Integer; R: String; begin for I := 1 to 10 do begin"
           u" if I = 2 then continue; if I = 5 then break; R := R + IntToStr(I); end; end."_s
        << u"String 134"_s;
    // The while loop takes R to 3 and breaks; repeat adds 10 once and breaks: 13.
    QTest::newRow("break in while and repeat")
        << u"var R: Integer; begin while True do begin Inc(R); if R = 3 then Break; end;"
           u" repeat Inc(R, 10); Break; until False; end."_s
        << u"Integer 13"_s;
    QTest::newRow("exit leaves the procedure")
        << u"var R: Integer; procedure P; begin R := 1; Exit; R := 2; end; begin P; end."_s
        << u"Integer 1"_s;
    QTest::newRow("exit ends the main block")
        << u"var R: Integer; begin R := 1; exit; R := 2; end."_s << u"Integer 1"_s;
    QTest::newRow("case with values, ranges and else")
        << u"var I: Integer; R: String; begin for I := 0 to 9 do case I of 1, 2: R := R + 'a';"
           u" 5..7: R := R + 'b'; 8: begin R := R + 'c' end; else R := R + '.'; end; end."_s
        << u"String .aa..bbbc."_s;
    QTest::newRow("case on strings")
        << u"var R: Integer; begin case 'x' of 'a': R := 1; 'x': R := 2; end; end."_s
        << u"Integer 2"_s;
    QTest::newRow("in with a set")
        << u"var R: Boolean; begin R := ('q' in ['a'..'z', '_']) and not (5 in [1, 2]); end."_s
        << u"Boolean True"_s;
    QTest::newRow("in with an array value")
        << u"var A: Variant; R: Boolean; begin A := ['a', 'b']; R := ('b' in A) and not ('c' in A); end."_s
        << u"Boolean True"_s;
    // The flag constants are added into an integer, and in tests whether a flag is part of it.
    QTest::newRow("in with flags in an integer")
        << u"var S: Integer; R: Boolean; begin S := fsBold + fsUnderline;"
           u" R := (fsBold in S) and not (fsItalic in S); end."_s
        << u"Boolean True"_s;
    // F(4) exits with 8 and F(0) sets Result to -1, so 8 + -1 = 7.
    QTest::newRow("Exit with a result")
        << u"var R: Integer; function F(N: Integer): Integer; begin if N > 0 then Exit(N * 2);"
           u" Result := -1; end; begin R := F(4) + F(0); end."_s
        << u"Integer 7"_s;
    // 5 + 1 + 10 − 3 − 1 = 12.
    QTest::newRow("Inc and Dec")
        << u"var R: Integer; begin R := 5; Inc(R); Inc(R, 10); Dec(R, 3); Dec(R); end."_s
        << u"Integer 12"_s;
    QTest::newRow("function with Result")
        << u"var R: Integer; function Twice(X: Integer): Integer;"
           u" begin Result := X * 2; end; begin R := Twice(21); end."_s
        << u"Integer 42"_s;
    QTest::newRow("function name as result")
        << u"var R: String; function F: String; begin F := 'ok'; end;"
           u" begin R := F; end."_s
        << u"String ok"_s;
    // X is a var parameter, so AddTo writes to R; setting N to 0 changes only the copy.
    QTest::newRow("var parameter") << u"var R: Integer; procedure AddTo(var X: Integer; N: "
                                      u"Integer); begin X := X + N; N := 0; end;"
                                      u" begin R := 1; AddTo(R, 5); end."_s
                                   << u"Integer 6"_s;
    QTest::newRow("value parameter is a copy")
        << u"var R: Integer; procedure P(X: Integer); begin X := 99; end; begin R := 1; P(R); end."_s
        << u"Integer 1"_s;
    QTest::newRow("local variables hide globals")
        << u"var R: Integer; procedure P; var R: Integer; begin R := 5; end; begin R := 1; P(); end."_s
        << u"Integer 1"_s;
    QTest::newRow("local constants")
        << u"var R: Integer; procedure P; const C = 4; begin R := C; end; begin P; end."_s
        << u"Integer 4"_s;
    QTest::newRow("recursion")
        << u"var R: Integer; function Fact(N: Integer): Integer; begin"
           u" if N <= 1 then Result := 1 else Result := N * Fact(N - 1); end;"
           u" begin R := Fact(10); end."_s
        << u"Integer 3628800"_s;
    // F(1) uses B = 3 and gives 4, times 10 is 40, and F(1, 1) adds 2: 42.
    QTest::newRow("default parameter") << u"var R: Integer; function F(A: Integer; B: Integer = "
                                          u"3): Integer; begin Result := A + B; end;"
                                          u" begin R := F(1) * 10 + F(1, 1); end."_s
                                       << u"Integer 42"_s;
    // 1 + 4 + 9 = 14; R starts at Integer 0.
    QTest::newRow("static array")
        << u"var A: array[1..3] of Integer; I, R: Integer; begin for I := 1 to 3 do A[I] := I * I;"
           u" for I := 1 to 3 do R := R + A[I]; end."_s
        << u"Integer 14"_s;
    // B := A copies the array, so changing B[0] leaves A[0] as 'x'.
    QTest::newRow("array copies on assignment")
        << u"var A, B: array[0..1] of String; R: String; begin A[0] := 'x'; B := A; B[0] := 'y';"
           u" R := A[0] + B[0]; end."_s
        << u"String xy"_s;
    // Indexes start at 1: R[2] := 'X' gives 'aXc', then R[1], 'a', is appended to give 'aXca'.
    QTest::newRow("string index read and write")
        << u"var R: String; begin R := 'abc'; R[2] := 'X'; R := R + R[1]; end."_s
        << u"String aXca"_s;
    // 1 div 0 fails before the assignment, so R keeps 'a' and the except part appends to it.
    QTest::newRow("try except catches a run-time error")
        << u"var R: String; begin try R := 'a'; R := IntToStr(1 div 0); except R := R + 'caught'; end; end."_s
        << u"String acaught"_s;
    // Exit inside try still runs the finally part on the way out.
    QTest::newRow("try finally runs the finally part")
        << u"var R: String; procedure P; begin try R := 'a'; Exit; finally R := R + 'f'; end; end;"
           u" begin P; end."_s
        << u"String af"_s;
    QTest::newRow("procedure calls with and without brackets")
        << u"var R: Integer; procedure P(); begin Inc(R); end; begin P; P(); end."_s
        << u"Integer 2"_s;
    QTest::newRow("program and uses headings")
        << u"program X; uses A, B; var R: Integer; begin R := 1; end."_s << u"Integer 1"_s;
    // Reading stops at "end.", so the unbalanced bracket after it raises no error.
    QTest::newRow("text after end. is not read")
        << u"var R: Integer; begin R := 1; end. garbage ("_s << u"Integer 1"_s;
    // and stops at the False left side, so 1 div 0 is never evaluated.
    QTest::newRow("short-circuit and")
        << u"var R: Boolean; begin R := (1 > 2) and (1 div 0 = 1); end."_s << u"Boolean False"_s;
    // Subtracting a number from a date keeps a DateTime: 1 March 2026 minus 1 is 28 February.
    QTest::newRow("date arithmetic keeps dates")
        << u"var R: Variant; begin R := EncodeDate(2026, 3, 1) - 1; end."_s
        << u"DateTime 28/02/2026"_s;
    // Two dates subtract to a Float count of days.
    QTest::newRow("days between dates are a number")
        << u"var R: Variant; begin R := EncodeDate(2026, 3, 1) - EncodeDate(2026, 2, 1); end."_s
        << u"Float 28"_s;
}

void TestScriptLanguage::statements()
{
    QFETCH(QString, script);
    QFETCH(QString, result);
    // A fresh engine for each row. load and runMain are checked apart, so a failure shows which
    // step failed.
    ScriptEngine engine(m_noHost);
    QVERIFY2(engine.load(script), qPrintable(errorText(engine)));
    QVERIFY2(engine.runMain(), qPrintable(errorText(engine)));
    // global() gives an optional, and value() relies on the row's script declaring R.
    QCOMPARE(describe(engine.global(u"R"_s).value()), result);
}

void TestScriptLanguage::precedence_data()
{
    // Each expression is evaluated alone through evaluate(), with no script loaded.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("result");
    QTest::newRow("* before +") << u"2 + 3 * 4"_s << u"Integer 14"_s;
    QTest::newRow("left to right") << u"10 - 4 - 3"_s << u"Integer 3"_s;
    QTest::newRow("brackets") << u"(2 + 3) * 4"_s << u"Integer 20"_s;
    QTest::newRow("/ gives a float") << u"7 / 2"_s << u"Float 3,5"_s;
    QTest::newRow("/ of exact integers is a float") << u"6 / 2"_s << u"Float 3"_s;
    // -7 div 2 truncates to -3, times 10 is -30, and 7 mod 3 adds 1: -29.
    QTest::newRow("div and mod") << u"-7 div 2 * 10 + 7 mod 3"_s << u"Integer -29"_s;
    QTest::newRow("unary minus binds tightest") << u"-2 * -3"_s << u"Integer 6"_s;
    // Read as (not False) and False.
    QTest::newRow("not before and") << u"not False and False"_s << u"Boolean False"_s;
    QTest::newRow("and before or") << u"True or True and False"_s << u"Boolean True"_s;
    // 1 and 3 is the integer 1, which then equals 1.
    QTest::newRow("and binds tighter than =") << u"1 and 3 = 1"_s << u"Boolean True"_s;
    QTest::newRow("comparison after +") << u"1 + 1 = 2"_s << u"Boolean True"_s;
    // 2 + 5 + 4 + 16 + 16 = 43.
    QTest::newRow("bitwise on integers")
        << u"(6 and 3) + (4 or 1) + (5 xor 1) + (1 shl 4) + (256 shr 4)"_s << u"Integer 43"_s;
    QTest::newRow("string join") << u"'a' + 'b' + 'c'"_s << u"String abc"_s;
    QTest::newRow("string comparison") << u"'abc' < 'abd'"_s << u"Boolean True"_s;
    QTest::newRow("integer and float") << u"1 + 0.5"_s << u"Float 1,5"_s;
    // Null has empty text, so describe() gives "Null " with a trailing blank.
    QTest::newRow("null propagates") << u"Null + 1"_s << u"Null "_s;
    QTest::newRow("null equals null") << u"Null = Null"_s << u"Boolean True"_s;
    QTest::newRow("null is not a value") << u"Null = 0"_s << u"Boolean False"_s;
    QTest::newRow("nil") << u"nil"_s << u"nil"_s;
    QTest::newRow("set literal as a value") << u"[1, 'a']"_s << u"Array(Integer 1, String a)"_s;
    // 1 + 1 is worked out first and then tested against the set.
    QTest::newRow("in after arithmetic") << u"1 + 1 in [2]"_s << u"Boolean True"_s;
}

void TestScriptLanguage::precedence()
{
    QFETCH(QString, expression);
    QFETCH(QString, result);
    ScriptEngine engine(m_noHost);
    // On failure evaluate() returns no value and leaves the error on the engine.
    const std::optional<Value> value = engine.evaluate(expression);
    QVERIFY2(value, qPrintable(errorText(engine)));
    QCOMPARE(describe(*value), result);
}

void TestScriptLanguage::errors_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message"); // the whole text: line, procedure and message

    // Scripts span several lines so that the reported line can be checked. Inside a procedure, the
    // message adds the procedure's name in brackets.
    QTest::newRow("string plus number") << u"var R: Variant;\nbegin\n  R := '5' + 1;\nend."_s
                                        << u"Line 3: Type mismatch: String + Integer"_s;
    // The error lies on Calc's statement and names Calc, even though the main block made the call.
    QTest::newRow("division by zero in a procedure")
        << u"var R: Integer;\nprocedure Calc;\nbegin\n  R := 1 div 0;\nend;\nbegin\n  Calc;\nend."_s
        << u"Line 4 (Calc): Division by zero"_s;
    QTest::newRow("float division by zero")
        << u"var R: Variant;\nbegin R := 1 / 0; end."_s << u"Line 2: Division by zero"_s;
    QTest::newRow("div of floats") << u"var R: Variant;\nbegin R := 5.0 div 2; end."_s
                                   << u"Line 2: Type mismatch: Float div Integer"_s;
    // $7FFFFFFFFFFFFFFF is the largest signed 64-bit integer, and adding 1 is reported as an
    // overflow.
    QTest::newRow("integer overflow")
        << u"var R: Variant;\nbegin R := $7FFFFFFFFFFFFFFF + 1; end."_s
        << u"Line 2: Integer overflow"_s;
    // Assigning to an undeclared name reports a variable; reading one reports an identifier, as
    // the next row shows.
    QTest::newRow("unknown identifier")
        << u"begin\n\n  Foo := 1;\nend."_s << u"Line 3: Unknown variable 'Foo'"_s;
    QTest::newRow("unknown name read") << u"var R: Variant;\nbegin\n  R := Bar + 1;\nend."_s
                                       << u"Line 3: Unknown identifier 'Bar'"_s;
    QTest::newRow("unknown procedure")
        << u"begin\n  DoIt(1);\nend."_s << u"Line 2: Unknown procedure or function 'DoIt'"_s;
    QTest::newRow("comparing a string with a number")
        << u"var R: Variant;\nbegin if 'a' > 1 then R := 1; end."_s
        << u"Line 2: Type mismatch: String = Integer"_s;
    // A condition must be a Boolean; an Integer is not converted.
    QTest::newRow("condition that is no boolean")
        << u"begin\n  if 1 then exit;\nend."_s << u"Line 2: Could not convert Integer to Boolean"_s;
    QTest::newRow("wrong argument count") << u"var R: Variant;\nbegin R := Copy('a'); end."_s
                                          << u"Line 2: Wrong number of arguments for 'Copy'"_s;
    QTest::newRow("var argument that is no variable")
        << u"begin\n  Inc(3);\nend."_s << u"Line 2: Argument 1 must be a variable"_s;
    QTest::newRow("assigning to a constant") << u"const C = 1;\nbegin\n  C := 2;\nend."_s
                                             << u"Line 3: Cannot assign to the constant 'C'"_s;
    QTest::newRow("array index out of bounds")
        << u"var A: array[1..2] of Integer;\nbegin\n  A[3] := 1;\nend."_s
        << u"Line 3: Array index 3 out of bounds 1..2"_s;
    QTest::newRow("StrToInt of a word")
        << u"var R: Integer;\nbegin\n\n R := StrToInt('abc');\nend."_s
        << u"Line 4: 'abc' is not a valid integer value"_s;
    // A typed Integer refuses text that is not a number.
    QTest::newRow("typed variable refuses text")
        << u"var R: Integer;\nbegin\n R := 'abc';\nend."_s
        << u"Line 3: Could not convert String to integer"_s;
    // The message names Inner, where the failing call is, not Outer.
    QTest::newRow("error in a nested call names the inner procedure")
        << u"procedure Inner;\nbegin\n  Inner2;\nend;\nprocedure Outer;\nbegin\n  Inner;\nend;\n"
           u"begin Outer; end."_s
        << u"Line 3 (Inner): Unknown procedure or function 'Inner2'"_s;
    // syntax errors
    QTest::newRow("missing then") << u"begin\n  if 1 > 0\n    exit;\nend."_s
                                  << u"Line 3: Expected 'then' but found 'exit'"_s;
    // The ';' ends the if statement, so else turns up where the block expects 'end'.
    QTest::newRow("semicolon before else") << u"begin\n  if True then exit;\n  else exit;\nend."_s
                                           << u"Line 3: Expected 'end' but found 'else'"_s;
    QTest::newRow("unterminated string")
        << u"begin\n  ShowMessage('abc);\nend."_s << u"Line 2: Unterminated string"_s;
    QTest::newRow("unterminated comment")
        << u"begin\n { never closed\nend."_s << u"Line 2: Unterminated comment"_s;
    QTest::newRow("missing final dot")
        << u"begin\nend"_s << u"Line 2: Expected '.' but found end of text"_s;
    QTest::newRow("stray character")
        << u"begin\n  x := 1 ? 2;\nend."_s << u"Line 2: Unexpected character '?'"_s;
    // Names compare whatever their case, so A and a clash, and the message quotes the second.
    QTest::newRow("procedure declared twice")
        << u"procedure A; begin end;\nprocedure a; begin end;\nbegin end."_s
        << u"Line 2: 'a' is declared twice"_s;
    QTest::newRow("in with no set") << u"var R: Variant;\nbegin\n  R := 1 in 'abc';\nend."_s
                                    << u"Line 3: 'in' needs a set, not String"_s;
    QTest::newRow("with something that is no object")
        << u"begin\n  with 5 do Text := '';\nend."_s << u"Line 2: Integer has no members"_s;
}

void TestScriptLanguage::errors()
{
    QFETCH(QString, script);
    QFETCH(QString, message);
    ScriptEngine engine(m_noHost);
    // The row passes only if load or runMain fails; either one may be the step that reports it.
    const bool ran = engine.load(script) && engine.runMain();
    QVERIFY(!ran);
    QCOMPARE(errorText(engine), message);
}

void TestScriptLanguage::stepLimitEndsEndlessLoops_data()
{
    QTest::addColumn<QString>("script");
    // Each row loops forever, and only the step budget ends it.
    QTest::newRow("while") << u"begin\n  while True do ;\nend."_s;
    QTest::newRow("repeat") << u"begin\n  repeat until False;\nend."_s;
    QTest::newRow("for over the whole integer range")
        << u"var I: Integer;\nbegin\n  for I := 0 to $7FFFFFFFFFFFFFFF do ;\nend."_s;
    // A try/except does not catch the limit error.
    QTest::newRow("caught by no try") << u"begin\n  try while True do ; except end;\nend."_s;
    // A finally part that loops itself still ends the run with the limit error.
    QTest::newRow("nor by a finally") << u"var R: Integer;\nbegin\n  try while True do ; finally"
                                         u" while True do Inc(R); end;\nend."_s;
}

void TestScriptLanguage::stepLimitEndsEndlessLoops()
{
    QFETCH(QString, script);
    ScriptEngine engine(m_noHost);
    // Allows 10,000 steps for as long as this budget is set on the engine.
    RunBudget budget(RunLimits{.maxScriptSteps = 10'000});
    engine.setBudget(budget);
    QVERIFY(engine.load(script));
    QVERIFY(!engine.runMain());
    // Kind::Limit separates stops by a limit from syntax and run-time errors.
    QCOMPARE(engine.error()->kind(), ScriptError::Kind::Limit);
    QCOMPARE(engine.error()->message(), u"Stopped after 10000 steps: an endless loop?"_s);
    // The loop sits on the second script line or later, so the reported line is at least 2.
    QVERIFY(engine.error()->line() >= 2);
}

// One budget for every event of a run: handlers that each stay well within it still spend it
// together.
void TestScriptLanguage::stepsCountForTheWholeRun()
{
    // 100 iterations fit within 1000 steps for one call, but the budget spans every call, so the
    // calls together run out well before 100.
    ScriptEngine engine(m_noHost);
    RunBudget budget(RunLimits{.maxScriptSteps = 1000});
    engine.setBudget(budget);
    QVERIFY(engine.load(u"var I: Integer;\nprocedure Work;\nbegin\n  for I := 1 to 100 do ;\n"
                        u"end;\nbegin\nend."_s));
    int calls = 0;
    // Stops at the first call that fails, or after 100 calls.
    while (calls < 100 && engine.callProcedure(u"Work"_s))
        ++calls;
    // At least one call must succeed and a later one must fail; if not, the count is printed.
    QVERIFY2(calls > 0 && calls < 100, qPrintable(QString::number(calls)));
    QCOMPARE(engine.error()->kind(), ScriptError::Kind::Limit);
    QCOMPARE(engine.error()->message(), u"Stopped after 1000 steps: an endless loop?"_s);
}

// Building text and arrays into variables is held against the memory budget, whichever
// way the script builds them, and try cannot catch it.
void TestScriptLanguage::memoryBudgetEndsBuildingLoops_data()
{
    QTest::addColumn<QString>("script");
    // 100 strings of 1,000,000 characters each go far past a 16 MB budget.
    QTest::newRow("SetLength into an array")
        << u"var A: array[0..99] of String; I: Integer;\n"
           u"begin\n  for I := 0 to 99 do SetLength(A[I], 1000000);\nend."_s;
    QTest::newRow("StringOfChar into an array, within try")
        << u"var A: array[0..99] of String; I: Integer;\nbegin\n  try\n"
           u"    for I := 0 to 99 do A[I] := StringOfChar('x', 1000000);\n"
           u"  except\n  end;\nend."_s;
    // Each assignment copies B's 20,000 integers into a new element of A.
    QTest::newRow("copies of an array into an array")
        << u"var A: array[0..99] of Variant; B: array[0..19999] of Integer; I: Integer;\n"
           u"begin\n  for I := 0 to 99 do A[I] := B;\nend."_s;
}

void TestScriptLanguage::memoryBudgetEndsBuildingLoops()
{
    QFETCH(QString, script);
    ScriptEngine engine(m_noHost);
    // 16 << 20 bytes, which the message calls "16 MB".
    RunBudget budget(RunLimits{.maxMemoryBytes = 16 << 20});
    engine.setBudget(budget);
    QVERIFY(engine.load(script));
    QVERIFY(!engine.runMain());
    QCOMPARE(engine.error()->kind(), ScriptError::Kind::Limit);
    QCOMPARE(engine.error()->message(), u"Stopped holding more than 16 MB of text and pictures"_s);
}

// A progress window's cancel reaches a script that never returns to the report.
void TestScriptLanguage::aStopFromOutsideEndsALoop()
{
    ScriptEngine engine(m_noHost);
    RunBudget budget;
    int asked = 0;
    // The check answers true the first time it is called and false the second; its argument is
    // ignored.
    budget.setCheck([&](qint64) { return ++asked < 2; });
    engine.setBudget(budget);
    // The loop sits inside try/except, which does not catch the stop.
    QVERIFY(engine.load(u"begin\n  try while True do ; except end;\nend."_s));
    QVERIFY(!engine.runMain());
    QCOMPARE(engine.error()->kind(), ScriptError::Kind::Limit);
    // stoppedFromOutside separates this stop from the step and memory limits.
    QVERIFY(budget.stoppedFromOutside());
    // The engine stopped at the first false answer, after two checks.
    QCOMPARE(asked, 2);
}

void TestScriptLanguage::deepRecursionEndsWithAMessage()
{
    ScriptEngine engine(m_noHost);
    QVERIFY(engine.load(
        u"procedure Down(N: Integer);\nbegin\n  Down(N + 1);\nend;\nbegin Down(0); end."_s));
    // No budget is set: the call depth limit alone ends the recursion.
    QVERIFY(!engine.runMain());
    // The error points at the recursive call inside Down.
    QCOMPARE(errorText(engine),
             u"Line 3 (Down): Calls nested more than 200 deep: endless recursion?"_s);
    // The engine is usable afterwards.
    QVERIFY(engine.load(u"var R: Integer; begin R := 1; end."_s) && engine.runMain());
    // After the failure, the same engine loads and runs a new script.
    QCOMPARE(describe(*engine.global(u"R"_s)), u"Integer 1"_s);
}

void TestScriptLanguage::deepNestingIsRefused()
{
    ScriptEngine engine(m_noHost);
    // 5000 opening brackets, a 1, then 5000 closing brackets.
    const QString brackets = QString(5000, u'(') + u'1' + QString(5000, u')');
    QVERIFY(!engine.evaluate(brackets));
    QCOMPARE(engine.error()->message(), u"Nesting too deep"_s);

    QString chain = u"1"_s;
    // 5000 additions build a left-nested chain that is refused as too deep, even though it uses no
    // brackets.
    for (int i = 0; i < 5000; ++i)
        chain += u" + 1"_s;
    QVERIFY(!engine.evaluate(chain));
    QCOMPARE(engine.error()->message(), u"Expression too deep"_s);

    // 5001 nested begin blocks, which load refuses.
    const QString blocks =
        u"begin "_s + u"begin "_s.repeated(5000) + u"end "_s.repeated(5000) + u"end."_s;
    QVERIFY(!engine.load(blocks));
    QCOMPARE(engine.error()->message(), u"Nesting too deep"_s);

    // What stays under the limits runs.
    QString fine = u"1"_s;
    // 400 additions stay under the limit: 1 + 400 = 401.
    for (int i = 0; i < 400; ++i)
        fine += u" + 1"_s;
    QCOMPARE(describe(engine.evaluate(fine).value()), u"Integer 401"_s);
}

void TestScriptLanguage::deepNestingAtRunTimeEndsWithAMessage()
{
    // Each call nests twenty blocks: the interpreter's own depth runs out before the
    // number of calls does, and ends the run as the call limit would.
    const QString blocks = u"begin "_s.repeated(20);
    ScriptEngine engine(m_noHost);
    // The script's second line holds 20 begins and the recursive call, so each call adds 20 more
    // nested blocks.
    QVERIFY(engine.load(u"procedure Down;\n"_s + blocks + u"Down;"_s + u" end;"_s.repeated(20) +
                        u"\nbegin Down; end."_s));
    QVERIFY(!engine.runMain());
    QCOMPARE(engine.error()->kind(), ScriptError::Kind::Limit);
    // Ends with the procedure and the line where the depth ran out.
    QCOMPARE(errorText(engine), u"Line 2 (Down): Script nested too deep"_s);
}

void TestScriptLanguage::eventsAreBoundByName()
{
    ScriptEngine engine(m_noHost);
    QVERIFY(engine.load(u"var R: String;\n"
                        u"procedure Page1OnBeforePrint(Sender: TfrxComponent);\n"
                        u"begin R := R + 'page'; end;\n"
                        u"procedure NoSender; begin R := R + '+none'; end;\n"
                        u"begin R := 'main;'; end."_s));
    // load only declares: R is the empty String because the main block has not run.
    QCOMPARE(describe(*engine.global(u"R"_s)), u"String "_s); // the main block has not run
    QVERIFY(engine.runMain());
    // Procedure names compare whatever their case.
    QVERIFY(engine.hasProcedure(u"PAGE1ONBEFOREPRINT"_s));
    // A nil Sender is accepted.
    QVERIFY(engine.callProcedure(u"page1onbeforeprint"_s, Value::nil()));
    QVERIFY(engine.callProcedure(u"NoSender"_s));
    // Templates bind handlers they never wrote: ignored, no error.
    QVERIFY(!engine.hasProcedure(u"frxReportOnReportPrint"_s));
    // Calling a name that is not defined returns true and sets no error.
    QVERIFY(engine.callProcedure(u"frxReportOnReportPrint"_s));
    QVERIFY(!engine.error());
    // The main block, then the page handler, then NoSender.
    QCOMPARE(describe(*engine.global(u"R"_s)), u"String main;page+none"_s);
}

void TestScriptLanguage::loadReplacesTheScript()
{
    ScriptEngine engine(m_noHost);
    QVERIFY(engine.load(u"var A: Integer; procedure P; begin end; begin end."_s));
    // A failed load reports Kind::Syntax.
    QVERIFY(!engine.load(u"begin x"_s));
    QCOMPARE(engine.error()->kind(), ScriptError::Kind::Syntax);
    // The failed load dropped the previous script too: nothing stale runs.
    QVERIFY(!engine.hasProcedure(u"P"_s));
    QVERIFY(!engine.global(u"A"_s));
    // After the failed load, runMain succeeds with nothing to run.
    QVERIFY(engine.runMain());
    // An empty script loads and runs.
    QVERIFY(engine.load(QString()));
    QVERIFY(engine.runMain());
}

void TestScriptLanguage::globalsSurviveBetweenRuns()
{
    ScriptEngine engine(m_noHost);
    QVERIFY(engine.load(u"var Total: Extended;\n"
                        u"procedure Add(Sender: TfrxComponent); begin Total := Total + 1.5; end;\n"
                        u"begin Total := 10; end."_s));
    // The main block sets Total to 10, and the two Add calls make it 10 + 1.5 + 1.5 = 13.
    QVERIFY(engine.runMain());
    QVERIFY(engine.callProcedure(u"Add"_s));
    QVERIFY(engine.callProcedure(u"Add"_s));
    // evaluate() reads the loaded script's globals.
    QCOMPARE(describe(engine.evaluate(u"Total"_s).value()), u"Float 13"_s);
}

QTEST_GUILESS_MAIN(TestScriptLanguage)
#include "tst_scriptlanguage.moc"
