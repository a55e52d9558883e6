#pragma once

#include <QString>
#include <QVariant>

namespace report {

// Live access to the controls of a dialog window while it is on screen, by the names and
// property names scripts use; the page's own name gives the page (Caption, ModalResult).
// The widgets side gives the engine one for the window it shows.
class DialogValues {
public:
    virtual ~DialogValues() = default;
    // An invalid QVariant when the control or property is unknown.
    virtual QVariant value(const QString &control, const QString &property) const = 0;
    virtual bool setValue(const QString &control, const QString &property,
                          const QVariant &value) = 0;
};

} // namespace report
