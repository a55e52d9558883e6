/*
 * Unit-tests LoginCheck::login, the decision over the user rows a name query returned, with no
 * database and no real hashing. Each row holds either a hash or a clear number from the earlier
 * program. The test passes a verifier lambda that appends every hash it is asked about, then
 * compares the verdict, the index of the row that logged in and the order of the checked hashes. A
 * separate test compares LoginCheck::unknownUserHash with real Argon2id hashes from hashPassword.
 */
#include "logincheck.h"

#include <QTest>

using namespace Qt::StringLiterals;

using LoginCheck::Verdict;

// The login's decision over the rows its query found, with a verifier that records which
// hashes were checked: the rows' hashes here are "hash:" and the number they stand for.
class TestLoginCheck : public QObject {
    Q_OBJECT
private slots:
    void login_data();
    void login();
    void unknownUserHashCostsWhatAStoredHashCosts();
};

namespace {

// fakeHash(7) gives "hash:7", which recordingVerifier accepts only when "7" is typed.
QByteArray fakeHash(int number)
{
    return "hash:" + QByteArray::number(number);
}

LoginCheck::UserRow hashed(const QString &name, int number)
{
    return {name, {fakeHash(number), std::nullopt}};
}

// An empty hash with a number marks a row that still holds the earlier clear password.
LoginCheck::UserRow clear(const QString &name, int number)
{
    return {name, {QByteArray(), number}};
}

} // namespace

void TestLoginCheck::login_data()
{
    QTest::addColumn<QList<LoginCheck::UserRow>>("rows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Verdict>("verdict");
    // Index into rows of the user who logged in, or -1 when none did.
    QTest::addColumn<qsizetype>("row");
    QTest::addColumn<QList<QByteArray>>("verified"); // the hashes checked, in order

    // The fixed hash that is verified when no exact hashed row is at hand, so every refused name
    // costs one verification.
    const QByteArray unknown = LoginCheck::unknownUserHash();
    const QList<LoginCheck::UserRow> one{hashed(u"ANA"_s, 7)};
    QTest::newRow("right password") << one << u"ANA"_s << u"7"_s << Verdict::Accepted
                                    << qsizetype(0) << QList<QByteArray>{fakeHash(7)};
    QTest::newRow("wrong password") << one << u"ANA"_s << u"8"_s << Verdict::Refused
                                    << qsizetype(-1) << QList<QByteArray>{fakeHash(7)};
    // 007 names the stored number 7 with leading zeros: one verification is recorded, and the
    // verdict is TypedDifferently rather than Accepted.
    QTest::newRow("leading zeros") << one << u"ANA"_s << u"007"_s << Verdict::TypedDifferently
                                   << qsizetype(-1) << QList<QByteArray>{fakeHash(7)};
    // 7a is not a whole number, so the verifier is never called.
    QTest::newRow("not a number checks nothing, for any name")
        << one << u"ANA"_s << u"7a"_s << Verdict::Refused << qsizetype(-1) << QList<QByteArray>{};

    // An unknown name costs what a known one costs: one verification.
    QTest::newRow("no row found") << QList<LoginCheck::UserRow>{} << u"ANA"_s << u"7"_s
                                  << Verdict::Refused << qsizetype(-1)
                                  << QList<QByteArray>{unknown};
    // The query's collation returned Ana for ANA; the exact names differ, so the row is skipped
    // and only the unknown hash is verified.
    QTest::newRow("found by the collation only, in another case")
        << QList<LoginCheck::UserRow>{hashed(u"Ana"_s, 7)} << u"ANA"_s << u"7"_s << Verdict::Refused
        << qsizetype(-1) << QList<QByteArray>{unknown};
    QTest::newRow("found by the collation only, with a trailing blank")
        << QList<LoginCheck::UserRow>{hashed(u"ANA "_s, 7)} << u"ANA"_s << u"7"_s
        << Verdict::Refused << qsizetype(-1) << QList<QByteArray>{unknown};
    // A clear row is compared by number, yet the unknown hash is still verified once, so its time
    // matches that of a hashed row.
    QTest::newRow("clear number of the earlier program")
        << QList<LoginCheck::UserRow>{clear(u"ANA"_s, 7)} << u"ANA"_s << u"7"_s << Verdict::Accepted
        << qsizetype(0) << QList<QByteArray>{unknown};
    QTest::newRow("wrong clear number")
        << QList<LoginCheck::UserRow>{clear(u"ANA"_s, 7)} << u"ANA"_s << u"8"_s << Verdict::Refused
        << qsizetype(-1) << QList<QByteArray>{unknown};

    // Users sharing a name: each exact one is tried in order until one opens.
    const QList<LoginCheck::UserRow> namesakes{hashed(u"ANA"_s, 1), hashed(u"Ana"_s, 2),
                                               hashed(u"ANA"_s, 2), hashed(u"ANA"_s, 3)};
    QTest::newRow("namesakes, the first's password")
        << namesakes << u"ANA"_s << u"1"_s << Verdict::Accepted << qsizetype(0)
        << QList<QByteArray>{fakeHash(1)};
    // Ana at index 1 differs in case and is skipped, so password 2 verifies hash 1 and then hash
    // 2, and row 2 logs in.
    QTest::newRow("namesakes, a later one's password")
        << namesakes << u"ANA"_s << u"2"_s << Verdict::Accepted << qsizetype(2)
        << QList<QByteArray>{fakeHash(1), fakeHash(2)};
    QTest::newRow("namesakes, the last one's password")
        << namesakes << u"ANA"_s << u"3"_s << Verdict::Accepted << qsizetype(3)
        << QList<QByteArray>{fakeHash(1), fakeHash(2), fakeHash(3)};
    QTest::newRow("namesakes, nobody's password")
        << namesakes << u"ANA"_s << u"4"_s << Verdict::Refused << qsizetype(-1)
        << QList<QByteArray>{fakeHash(1), fakeHash(2), fakeHash(3)};
    // Every exact namesake is verified before TypedDifferently is reported, even though 03 meets
    // only the last row's number.
    QTest::newRow("namesakes, leading zeros of a later one's password")
        << namesakes << u"ANA"_s << u"03"_s << Verdict::TypedDifferently << qsizetype(-1)
        << QList<QByteArray>{fakeHash(1), fakeHash(2), fakeHash(3)};
    // Trying stops at the first match, so the second, identical hash is never verified.
    QTest::newRow("namesakes, the same password twice: the first logs in")
        << QList<LoginCheck::UserRow>{hashed(u"ANA"_s, 5), hashed(u"ANA"_s, 5)} << u"ANA"_s
        << u"5"_s << Verdict::Accepted << qsizetype(0) << QList<QByteArray>{fakeHash(5)};
    // The clear row costs a verification of the unknown hash after the first row's hash, and row 1
    // logs in.
    QTest::newRow("namesakes, hashed and clear")
        << QList<LoginCheck::UserRow>{hashed(u"ANA"_s, 1), clear(u"ANA"_s, 2)} << u"ANA"_s << u"2"_s
        << Verdict::Accepted << qsizetype(1) << QList<QByteArray>{fakeHash(1), unknown};
}

void TestLoginCheck::login()
{
    QFETCH(QList<LoginCheck::UserRow>, rows);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(Verdict, verdict);
    QFETCH(qsizetype, row);
    QFETCH(QList<QByteArray>, verified);

    QList<QByteArray> checked;
    const auto recordingVerifier = [&checked](const QByteArray &hash, const QString &typed) {
        checked.append(hash);
        return hash == "hash:" + typed.toLatin1();
    };
    const LoginCheck::Outcome outcome = LoginCheck::login(rows, name, password, recordingVerifier);
    QCOMPARE(outcome.verdict, verdict);
    QCOMPARE(outcome.row, row);
    QCOMPARE(checked, verified);
}

// The fixed hash must cost a real verification's time: libsodium's parameters travel in the
// text before the salt, and no whole number opens it.
void TestLoginCheck::unknownUserHashCostsWhatAStoredHashCosts()
{
    const auto parameters = [](const QByteArray &hash) {
        // Cuts the hash at its second-to-last '$': for $argon2id$v=..$m=..,t=..,p=..$SALT$DIGEST
        // it keeps everything before $SALT.
        return hash.left(hash.lastIndexOf('$', hash.lastIndexOf('$') - 1));
    };
    const QByteArray unknown = LoginCheck::unknownUserHash();
    QCOMPARE(parameters(unknown), parameters(LoginCheck::hashPassword(7)));
    QVERIFY(parameters(unknown).startsWith("$argon2id$"));
    // Numbers around zero are sampled, since every whole number cannot be tried.
    for (const int number : {0, 1, -1})
        QVERIFY(!PasswordHash::verify(unknown, QString::number(number)));
}

QTEST_MAIN(TestLoginCheck)
#include "tst_logincheck.moc"
