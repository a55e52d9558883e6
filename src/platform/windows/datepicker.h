#pragma once

#include <QDateEdit>

// A plain date editor with a drop-down calendar for filter bars, starting at today.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);
};
