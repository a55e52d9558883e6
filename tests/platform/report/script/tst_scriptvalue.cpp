#include "operators.h"
#include "scripterror.h"
#include "value.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;

class TestScriptValue : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QCOMPARE(applyBinary(Operator::Add, 1, 2), Value(3)); }
};

QTEST_GUILESS_MAIN(TestScriptValue)
#include "tst_scriptvalue.moc"
