/*
 * Supplies the read-only account: name() derives it from the application user, secret() keeps its
 * password in a file, reusing a valid one and making a new one otherwise, and grantReading()
 * issues per-table SELECT grants built from information_schema, skipping history tables and secret
 * columns.
 */
#include "readeraccount.h"

#include "changehistory.h"
#include "connection.h"
#include "resultset.h"
#include "wholefile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cctype>

namespace ReaderAccount {

namespace {

const auto suffix = QStringLiteral("_leitura");
// With the 8-character suffix, name() keeps at most 80 - 8 = 72 characters of the user.
const qsizetype maximumUserLength = 80; // characters, as the server counts them
// 32 random bytes, stored as 64 hex digits.
const qsizetype secretBytes = 32;

bool isSecretText(const QByteArray &text)
{
    // A valid secret is exactly 64 hex digits; anything else counts as damaged and is replaced.
    return text.size() == secretBytes * 2 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uchar(c)); });
}

QByteArray newSecret()
{
    QByteArray bytes(secretBytes, Qt::Uninitialized);
    // Fills the 32 bytes as 8 words of 32 bits, so secretBytes must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          secretBytes / qsizetype(sizeof(quint32)));
    return bytes.toHex();
}

// The first column of every row the query answers, as bytes.
QList<QByteArray> column(Connection &connection, const QByteArray &sql)
{
    QList<QByteArray> values;
    const auto result = connection.query(sql);
    for (qsizetype row = 0; row < result->rowCount(); ++row)
        values << result->value(row, 0).view().toByteArray();
    return values;
}

} // namespace

QString name(const QString &applicationUser)
{
    // Cut by characters, never inside one: the server counts code points.
    QList<uint> characters = applicationUser.toUcs4();
    // Example: a 100-character user keeps its first 72 characters, giving an 80-character name; a
    // shorter user is kept whole.
    characters.resize(std::min(characters.size(), maximumUserLength - suffix.size()));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                             characters.size()) +
           suffix;
}

QString secret(const QString &path)
{
    QFile stored(path);
    if (stored.open(QIODevice::ReadOnly)) {
        const QByteArray text = stored.readAll().trimmed();
        if (isSecretText(text)) {
            // A valid existing file also has its mode reset to owner read and write.
            stored.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            return QString::fromLatin1(text);
        }
    }
    const QByteArray made = newSecret();
    QSaveFile file(path);
    // The new secret goes through QSaveFile with owner-only permissions; any failed step answers
    // an empty string rather than a secret no file holds.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(made + '\n') != made.size() + 1 || !commitWhole(file))
        return {};
    return QString::fromLatin1(made);
}

void grantReading(Connection &admin, const QString &database, const QString &reader)
{
    const QByteArray schema = Connection::quoteIdentifier(database.toUtf8());
    const QByteArray account = admin.quote(reader) + "@'localhost'";
    const QByteArray inSchema = "TABLE_SCHEMA = " + admin.quote(database);
    // Tables only: a view made by hand could show what the tables' grants keep back.
    for (const QByteArray &table :
         column(admin, "SELECT TABLE_NAME FROM information_schema.TABLES WHERE " + inSchema +
                           " AND TABLE_TYPE = 'BASE TABLE'")) {
        const QString tableName = QString::fromUtf8(table);
        if (ChangeHistory::isHistoryTable(tableName))
            continue;
        const QList<QByteArray> columns =
            column(admin, "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE " + inSchema +
                              " AND TABLE_NAME = " + admin.quote(QByteArrayView(table)));
        QList<QByteArray> readable;
        for (const QByteArray &name : columns) {
            if (!ChangeHistory::isSecret(tableName, name))
                readable << Connection::quoteIdentifier(name);
        }
        // A table whose every column is secret gets no grant at all.
        if (readable.isEmpty())
            continue;
        // A table without secrets is granted whole, so that a column added later is readable
        // at once; one with secrets column by column.
        const QByteArray columnList =
            readable.size() == columns.size() ? QByteArray() : " (" + readable.join(", ") + ')';
        admin.execute("GRANT SELECT" + columnList + " ON " + schema + '.' +
                      Connection::quoteIdentifier(table) + " TO " + account);
    }
}

} // namespace ReaderAccount
