#pragma once

#include "report/script/ast.h"
#include "report/script/value.h"
#include "report/template/reportpage.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace report {

// The totals that memo texts ask for: SUM(expr, Band, Flags), AVG, MIN and MAX with the same
// arguments, and COUNT(Band, Flags). Band names the data band whose rows are totalled (when
// it is left out: the data band of the footer or group footer that shows the total, else the
// page's first data band); flag 1 counts rows of the band that a script hid, flag 2 keeps a
// running total.
//
// Each call found in a band's memos keeps a value of its own, fed as the rows of its data
// band print, and starts again after the band that shows it prints: a footer's total covers
// the rows since it last printed, so a detail's footer totals one master record's rows, a
// group footer one group's, the page footer one page's and the summary the whole report. A
// running total never starts again. Null values are left out (COUNT counts rows).
class AggregateTotals {
public:
    using Evaluate = std::function<Value(const Expression &)>;

    AggregateTotals();
    ~AggregateTotals();

    // Finds the totals in the memos of a page's bands, each starting at nothing; throws
    // ReportError for one that names no data band of the page. A memo expression that does
    // not parse is left to fail where it prints.
    void prepare(const BandTree &tree);
    // Finds the totals of another page's bands as well (a subreport's), keeping those found.
    void include(const BandTree &tree);
    // A row of a data band printed (or, when not `visible`, hidden by a script): every total
    // over that band takes it, its value computed through `evaluate`. True when the band
    // shows a total of its own rows, which the row's layout must then show. Throws
    // ReportError for values that do not add up (a text in a SUM).
    bool addRow(const Element &dataBand, bool visible, const Evaluate &evaluate);
    // The band has printed: the totals it shows start again, but for running totals.
    void restart(const Element &band);
    // The value of a call in the memos of `band` (none: on no band); nullopt when the call is
    // no total found there.
    std::optional<Value> value(const Element *band, const Expression &call) const;

    // Whether a called name is one of the totals' functions.
    static bool isAggregateName(const QString &lowerName);

private:
    struct Total;

    void addCall(const BandTree &tree, int shownOn, const Expression &call);

    std::vector<ExpressionPtr> m_expressions; // the parsed memo texts the totals refer to
    // By the band that shows them, then by the call's text.
    QHash<const Element *, QHash<QString, std::shared_ptr<Total>>> m_shown;
    QHash<const Element *, QList<std::shared_ptr<Total>>> m_fedBy; // by data band
};

} // namespace report
