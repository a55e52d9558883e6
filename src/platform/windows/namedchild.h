#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

// Builders for windows laid out by hand. Every control carries its object name, by which
// tools, tests and accessibility find it.

// A new control of type Control inside `parent`, named `name`, at `geometry`.
template<typename Control>
Control *addNamedChild(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

// A label inside `parent`, named `name`, its top left corner at `at`, sized to its text.
inline QLabel *addNamedLabel(QWidget *parent, const QString &name, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    return label;
}
