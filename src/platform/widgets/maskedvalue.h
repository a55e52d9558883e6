#pragma once

#include "editmask.h"
#include "field.h"

#include <QDate>
#include <QVariant>

// The one place where the displayed text of a masked edit becomes a field's value, and a
// field's value becomes the displayed text.
//
// Date masks hold day, month and year in that order (a two-digit year is shown "yy" and
// read in the hundred years that begin fifty years before the current one); time masks
// hold hour, minute and optionally second. Text fields store the entered characters, with
// the literals when the mask keeps them.
class MaskedValue {
public:
    // The value for a field of `type`: a QDate (a QDateTime at midnight for date-time
    // fields), a QTime or the stored text; null when no position was filled. Text that is
    // no valid date or time comes back as text, so that the field rejects it with its own
    // message.
    static QVariant fromDisplayed(const EditMask &mask, FieldType type, const QString &displayed,
                                  int currentYear = QDate::currentDate().year());
    // Every position of the mask, empty ones shown by its blank character.
    static QString toDisplayed(const EditMask &mask, FieldType type, const QVariant &value);

    static int expandTwoDigitYear(int year, int currentYear);

private:
    static QString storedText(const EditMask &mask, const QString &displayed);
    static QString fillGroups(const EditMask &mask, const std::vector<int> &numbers);
    static QString fillText(const EditMask &mask, const QString &text);
};
