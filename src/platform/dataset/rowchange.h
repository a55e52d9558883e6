#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// What one write did to one row of a table: the key and, for each column it touched, the
// value before and after (the server's text; nullopt is NULL). An insert has no values
// before, a delete none after.
struct RowChange {
    enum class Action { Insert, Update, Delete };
    struct Column {
        QByteArray name;
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
    };

    Action action = Action::Update;
    QString table;
    QByteArray key;
    std::vector<Column> columns;
};
