#pragma once

#include <QObject>

class QWidget;

// An event filter that turns the letters typed into a widget upper case as they are
// typed, so that the widget receives them already converted.
class UpperCaseInput : public QObject {
    Q_OBJECT
public:
    // Installs the filter on `widget`, or removes it.
    static void apply(QWidget *widget, bool upperCase);

protected:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
