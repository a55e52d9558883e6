#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// What a dataset needs to know of its SQL text, read outside quotes and comments.
namespace SqlText {

// One `:name` in the text: `position` is where its colon stands, `length` covers the colon
// and the name.
struct ParameterRef {
    QString name;
    qsizetype position = 0;
    qsizetype length = 0;
};

// The named parameters in order of appearance; a name may appear more than once.
// `::` and `:=` are not parameters.
QList<ParameterRef> parameters(QStringView sql);

// The first table of the outermost FROM clause, unquoted and without its database or
// alias ("solicitacoes" for "select ... from solicitacoes sol left join ..."); empty when
// the statement has none.
QString firstFromTable(QStringView sql);

// The first word of the statement's code, upper-cased ("DELETE"); empty when it has none.
QString firstKeyword(QStringView sql);

// Whether the statement only reads: it begins (after comments and opening parentheses) with
// SELECT, WITH, SHOW, DESCRIBE, DESC, EXPLAIN or VALUES, and neither writes a file on the
// server (INTO OUTFILE, INTO DUMPFILE) nor locks the rows it reads (FOR UPDATE, LOCK IN
// SHARE MODE). What the server runs inside a "/*!...*/" comment counts as code.
bool isRead(QStringView sql);

} // namespace SqlText
