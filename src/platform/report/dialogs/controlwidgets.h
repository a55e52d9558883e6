#pragma once

#include "report/template/dialogpage.h"

#include <QFont>
#include <QHash>
#include <QVariant>
#include <functional>

class QWidget;

namespace report {

// A property of a control as scripts name it (Text, Date, ItemIndex ...): how to read it
// from the control's widget and how to write it there. The setter answers false when the
// value does not fit.
struct ControlProperty {
    std::function<QVariant()> get;
    std::function<bool(const QVariant &)> set;
};
// A control's properties by lower-case name: scripts ignore case.
using ControlProperties = QHash<QString, ControlProperty>;

// A template font for a dialog: dialog pages are laid out in screen pixels, so their fonts
// are too.
QFont dialogFont(const ReportFont &font);

// Creates the widget of a dialog control, named, placed, with its font and stored values,
// and adds the properties its kind has; null for a kind this engine does not build. A
// button keeps its modal result as its "ModalResult" property.
QWidget *createControlWidget(const DialogControl &control, QWidget *parent,
                             ControlProperties &properties);

} // namespace report
