/*
 * Builds a cross-tab's page items. settingsOf reads the fields, totals, cell function and cell
 * format from the template into CrossTabSettings, collecting what will not print as asked, and
 * crossTabWarnings reports only that list. At print time crossTabItems takes the values scripts
 * added through the ViewObject or, for TfrxDBCrossView, walks the data set into a CrossTabTable.
 * GridColumns turns the table into texts one column at a time, and GridLayout places them as
 * framed cells from the box's corner, stopping at the first column that would pass the right edge.
 */
#include "crosstabobject_p.h"

#include "buildhost_p.h"
#include "crosstabtable_p.h"
#include "memodisplayformat_p.h"
#include "report/output/textblock.h"
#include "report/script/runbudget.h"
#include "report/template/propdata.h"
#include "report/template/templatereader.h"
#include "report/template/units.h"
#include "reportdatasource.h"
#include "reporterror.h"
#include "viewobject_p.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace report {

namespace {

QString named(const ReportObject &crossTab)
{
    return u"%1 (%2)"_s.arg(crossTab.name(), crossTab.className());
}

// Only this class walks a data set; any other cross-tab prints the values scripts added.
bool walksDataSet(const ReportObject &crossTab)
{
    return crossTab.className().compare(u"TfrxDBCrossView", Qt::CaseInsensitive) == 0;
}

// Each line is trimmed and blank lines are dropped, so "Region\n\n Year " gives Region and Year.
QStringList linesOf(const Element &element, QStringView name)
{
    QStringList lines;
    for (const QString &line : element.value(name).split(u'\n')) {
        if (const QString field = line.trimmed(); !field.isEmpty())
            lines << field;
    }
    return lines;
}

struct NamedFunction {
    QStringView name;
    std::optional<CrossFunction> value; // none: cfNone, no function
};

// In the order of their stored numbers.
constexpr NamedFunction crossFunctions[] = {
    {u"cfNone", std::nullopt},          {u"cfSum", CrossFunction::Sum},
    {u"cfMin", CrossFunction::Min},     {u"cfMax", CrossFunction::Max},
    {u"cfAvg", CrossFunction::Average}, {u"cfCount", CrossFunction::Count}};

// A function as stored: its identifier or its number. None for one this engine does not know.
std::optional<NamedFunction> functionNamed(const QString &stored)
{
    bool isNumber = false;
    const int number = stored.trimmed().toInt(&isNumber);
    if (isNumber)
        return number >= 0 && number < int(std::size(crossFunctions))
                   ? std::optional(crossFunctions[number])
                   : std::nullopt;
    if (const NamedFunction *found =
            findNamed(crossFunctions, stored.trimmed(), Qt::CaseInsensitive))
        return *found;
    return std::nullopt;
}

// The nested document of the cells' settings: the `Memos` attribute's text, or the binary
// `Memos` block of `PropData` in older files.
std::optional<Element> cellDocument(const Element &element)
{
    // An empty `Memos` attribute falls back to `PropData`. A binary block there is read as UTF-8.
    QString text = element.value(u"Memos");
    if (text.isEmpty()) {
        const PropData propData = PropData::fromHex(element.value(u"PropData"));
        if (const PropData::Value *memos = propData.find(u"Memos"))
            text = memos->type == PropData::Value::Type::Binary ? QString::fromUtf8(memos->bytes)
                                                                : memos->scalar.toString();
    }
    // With no text at all the result is an empty document, not none, so the cross-tab keeps its
    // defaults without a warning. Only text that readNestedDocument cannot read gives none.
    if (text.trimmed().isEmpty())
        return Element();
    return readNestedDocument(text);
}

// The first element of a child group of the document (`cellmemos`, `cellfunctions`).
const Element *firstOf(const Element &document, QStringView group)
{
    const Element *found = document.child(group);
    // Null when the group is missing or has no elements.
    return found && !found->children().empty() ? &found->children().front() : nullptr;
}

// What a cross-tab prints, as its template stores it.
struct CrossTabSettings {
    QString dataSet;
    QStringList rowFields;
    QStringList columnFields;
    QStringList cellFields;
    bool totalRow = true;
    bool totalColumn = true;
    CrossFunction function = CrossFunction::Sum;
    DisplayFormat cellFormat;
    QStringList unhonoured; // what the template asks and this engine does not print
};

CrossTabSettings settingsOf(const ReportObject &crossTab)
{
    const Element &element = crossTab.element();
    CrossTabSettings settings;
    // `DataSetName` wins, and the `DataSet` attribute is read only when it is absent.
    settings.dataSet = element.value(u"DataSetName", element.value(u"DataSet"));
    settings.rowFields = linesOf(element, u"RowFields.Text");
    settings.columnFields = linesOf(element, u"ColumnFields.Text");
    settings.cellFields = linesOf(element, u"CellFields.Text");
    settings.totalRow = element.boolean(u"ShowRowTotal", true);
    settings.totalColumn = element.boolean(u"ShowColumnTotal", true);
    QStringList &unhonoured = settings.unhonoured;
    // Headers always print, so hiding either one is only reported.
    for (const QStringView header : {u"ShowRowHeader", u"ShowColumnHeader"}) {
        if (!element.boolean(header, true))
            unhonoured << u"%1=\"False\" is not honoured"_s.arg(header);
    }
    if (settings.cellFields.size() > 1)
        unhonoured << u"only its first cell field prints"_s;
    // Several row or column fields, or more than one level, still print as multi-level headers,
    // but without subtotals.
    if (settings.rowFields.size() > 1 || settings.columnFields.size() > 1 ||
        element.integer(u"RowLevels", 1) > 1 || element.integer(u"ColumnLevels", 1) > 1)
        unhonoured << u"its headers print without subtotals"_s;
    if (element.integer(u"CellLevels", 1) > 1)
        unhonoured << u"only its first cell value prints"_s;

    const std::optional<Element> document = cellDocument(element);
    // An unreadable document keeps the defaults: the cells print sums in the default display
    // format.
    if (!document) {
        unhonoured << u"its Memos settings cannot be read; its cells print sums"_s;
        return settings;
    }
    // The `CellFunctions` attribute is only a fallback. The first attribute of the document's
    // first cellfunctions element overrides it.
    QString function = element.value(u"CellFunctions");
    if (const Element *stored = firstOf(*document, u"cellfunctions");
        stored && !stored->attributes().isEmpty())
        function = stored->attributes().first().value;
    // With no function anywhere, Sum is kept without a warning.
    if (!function.isEmpty()) {
        const std::optional<NamedFunction> found = functionNamed(function);
        if (found && found->value)
            settings.function = *found->value;
        else
            unhonoured << u"cell function \"%1\" is not printed; its cells print sums"_s.arg(
                function);
    }
    if (const Element *memo = firstOf(*document, u"cellmemos"))
        settings.cellFormat = displayFormatOf(readDisplayFormat(*memo));
    return settings;
}

// Walks the data set into a table; none when it prints nothing, with a warning of the run.
std::optional<CrossTabTable> walk(const ReportObject &crossTab, const CrossTabSettings &settings,
                                  BuildHost &host, RunBudget &budget)
{
    // Each refusal warns and yields no table, so the cross-tab prints nothing.
    const auto notPrinted = [&](const QString &why) {
        host.warn(u"%1 is not printed: %2"_s.arg(named(crossTab), why));
        return std::nullopt;
    };
    ReportDataSource *source =
        settings.dataSet.isEmpty() ? nullptr : host.dataSource(settings.dataSet);
    if (!source)
        return notPrinted(u"data set '%1' not found"_s.arg(settings.dataSet));
    const Element *band = host.buildState().band;
    if (band && band->value(u"DataSetName").compare(settings.dataSet, Qt::CaseInsensitive) == 0)
        return notPrinted(u"its data set '%1' is the band's own"_s.arg(settings.dataSet));
    if (settings.rowFields.isEmpty() || settings.columnFields.isEmpty() ||
        settings.cellFields.isEmpty())
        return notPrinted(u"it names no row, column or cell field"_s);
    // Only the first cell field is checked, because it is the only one read per record.
    for (const QStringList &fields :
         {settings.rowFields, settings.columnFields, settings.cellFields.mid(0, 1)}) {
        for (const QString &field : fields) {
            if (!source->hasField(field))
                return notPrinted(
                    u"data set '%1' has no field '%2'"_s.arg(settings.dataSet, field));
        }
    }
    // A record's key for these fields, one value per field in the fields' order.
    const auto valuesOf = [&](const QStringList &fields) {
        CrossTabTable::Key key;
        for (const QString &field : fields)
            key << Value::fromVariant(source->value(field));
        return key;
    };
    CrossTabTable table;
    for (source->first(); !source->eof(); source->next()) {
        if (!budget.countRow())
            throw ReportError(budget.message());
        // A pair refused for passing the header limit is dropped here; the table's leftOut flag
        // carries it to crossTabItems.
        table.add(valuesOf(settings.rowFields), valuesOf(settings.columnFields),
                  Value::fromVariant(source->value(settings.cellFields.first())));
    }
    return table;
}

// The table's texts a column at a time, left to right, so that the columns past the band's
// edge are never written: a column for each level of the row headers, one for each column
// header, then the total column. A column's texts go top to bottom the same way: a row for
// each level of the column headers, one for each row header, then the total row.
class GridColumns {
public:
    // The sorted rows and columns are copied once. The column keys' greatest length sets the
    // header rows, and the row keys' greatest length sets the header columns.
    GridColumns(const CrossTabTable &table, const CrossTabSettings &settings,
                const FormatSettings &format)
        : m_table(table)
        , m_settings(settings)
        , m_format(format)
        , m_rows(table.rows())
        , m_columns(table.columns())
        , m_headerRows(levels(m_columns))
        , m_headerColumns(levels(m_rows))
    {
    }

    qsizetype headerRows() const { return m_headerRows; }
    qsizetype headerColumns() const { return m_headerColumns; }
    // For example, two row levels, three columns and a total column give 2 + 3 + 1 = 6 columns.
    qsizetype count() const
    {
        return m_headerColumns + m_columns.size() + (m_settings.totalColumn ? 1 : 0);
    }
    qsizetype rowCount() const
    {
        return m_headerRows + m_rows.size() + (m_settings.totalRow ? 1 : 0);
    }

    // Row-header columns are handled first. Any other column is a data column, or the total column
    // when index equals the column count; the total column exists only with totalColumn, because
    // count() stops before it otherwise.
    QStringList texts(qsizetype column) const
    {
        const CrossFunction function = m_settings.function;
        QStringList texts;
        if (column < m_headerColumns) {
            // Fills the corner above the row headers with empty texts.
            texts.resize(m_headerRows);
            for (const CrossTabTable::Key &row : m_rows)
                texts << headerText(row, column);
            if (m_settings.totalRow)
                texts << (column == 0 ? totalCaption : QString());
            return texts;
        }
        const qsizetype index = column - m_headerColumns;
        const bool total = index == m_columns.size();
        for (qsizetype level = 0; level < m_headerRows; ++level)
            texts << (!total       ? headerText(m_columns.at(index), level)
                      : level == 0 ? totalCaption
                                   : QString());
        for (qsizetype row = 0; row < m_rows.size(); ++row)
            texts << number(total ? m_table.rowTotal(row, function)
                                  : m_table.cell(row, index, function));
        if (m_settings.totalRow)
            texts << number(total ? m_table.grandTotal(function)
                                  : m_table.columnTotal(index, function));
        return texts;
    }

private:
    // At least one level, even with no keys or only empty keys.
    static qsizetype levels(const QList<CrossTabTable::Key> &keys)
    {
        qsizetype levels = 1;
        for (const CrossTabTable::Key &key : keys)
            levels = std::max(levels, key.size());
        return levels;
    }

    QString headerText(const CrossTabTable::Key &key, qsizetype level) const
    {
        // A key shorter than the level count leaves its deeper levels blank.
        return level < key.size() ? formatForDisplay(key.at(level), DisplayFormat(), m_format)
                                  : QString();
    }

    QString number(const std::optional<double> &value) const
    {
        // None, meaning no value or no number reached this cell, prints as a blank cell.
        if (!value)
            return {};
        // A count is a whole number whatever the cells' format.
        if (m_settings.function == CrossFunction::Count)
            return formatForDisplay(Value(qint64(*value)), DisplayFormat(), m_format);
        return formatForDisplay(Value(*value), m_settings.cellFormat, m_format);
    }

    static inline const QString totalCaption = u"Total"_s;

    const CrossTabTable &m_table;
    const CrossTabSettings &m_settings;
    const FormatSettings &m_format;
    QList<CrossTabTable::Key> m_rows;
    QList<CrossTabTable::Key> m_columns;
    qsizetype m_headerRows;
    qsizetype m_headerColumns;
};

// Lays the columns out as framed cells from a corner: each column as wide as its widest text,
// every row one line high; a column that would pass the right edge ends the table.
class GridLayout {
public:
    GridLayout(const QFont &font, const QColor &color)
        : m_font(font)
        , m_color(color)
    {
    }

    CrossTabLayout place(const GridColumns &grid, const QPointF &topLeftMm, double rightEdgeMm,
                         bool &cut) const
    {
        CrossTabLayout layout;
        // Every row shares the height of a plain one-line cell, whatever its text or boldness.
        const double rowHeight = neededHeightMm(cell(u"0"_s, false, {}));
        double left = topLeftMm.x();
        for (qsizetype column = 0; column < grid.count(); ++column) {
            const QStringList texts = grid.texts(column);
            // Width is measured with the cells' real boldness, because bold text may need more
            // room.
            const double width = widthOf(texts, column < grid.headerColumns(), grid.headerRows());
            // The small tolerance keeps a column that ends exactly at the edge from being cut by
            // rounding. Earlier columns stay, so with the edge at 100, left at 10 and widths 40,
            // 40 and 30, the third column is cut.
            if (left + width > rightEdgeMm + 1e-6) {
                cut = true;
                break;
            }
            for (qsizetype row = 0; row < texts.size(); ++row) {
                const bool header = row < grid.headerRows() || column < grid.headerColumns();
                TextItem item =
                    cell(texts.at(row), header,
                         QRectF(left, topLeftMm.y() + row * rowHeight, width, rowHeight));
                // Values align right and column headers align centred, while row headers keep the
                // default.
                if (!header)
                    item.horizontal = HorizontalAlignment::Right;
                else if (column >= grid.headerColumns())
                    item.horizontal = HorizontalAlignment::Center;
                layout.items << item;
            }
            left += width;
            // Set only once a column is placed, so a table whose first column does not fit has
            // height 0 and no items.
            layout.heightMm = grid.rowCount() * rowHeight;
        }
        return layout;
    }

private:
    TextItem cell(const QString &text, bool header, const QRectF &rectMm) const
    {
        TextItem item;
        item.rectMm = rectMm;
        item.text = text;
        item.font = m_font;
        // The template's own bold is never turned off.
        item.font.setBold(header || m_font.bold());
        item.color = m_color;
        item.vertical = VerticalAlignment::Center;
        item.wordWrap = false;
        // A memo's default gaps: two pixels beside the text, one above and below.
        item.paddingMm = QMarginsF(units::pixelsToMillimetres(2), units::pixelsToMillimetres(1),
                                   units::pixelsToMillimetres(2), units::pixelsToMillimetres(1));
        // Frames all four sides with the default stroke.
        item.frame = Frame{allFrameSides, Stroke()};
        return item;
    }

    double widthOf(const QStringList &texts, bool headerColumn, qsizetype headerRows) const
    {
        double width = 0;
        for (qsizetype row = 0; row < texts.size(); ++row)
            width = std::max(
                width, neededWidthMm(cell(texts.at(row), headerColumn || row < headerRows, {})));
        // Capped at maxCrossTabColumnMm; longer texts are cut at that width.
        return std::min(width, maxCrossTabColumnMm);
    }

    QFont m_font;
    QColor m_color;
};

} // namespace

// Only the template settings are checked here. Missing data sets, missing fields and cut columns
// are warned about when the cross-tab prints.
QStringList crossTabWarnings(const ReportObject &crossTab)
{
    QStringList warnings;
    for (const QString &what : settingsOf(crossTab).unhonoured)
        warnings << u"%1: %2"_s.arg(named(crossTab), what);
    return warnings;
}

CrossTabLayout crossTabItems(const ReportObject &crossTab, ViewObject &view, const QRectF &boxMm,
                             double rightEdgeMm, BuildHost &host, RunBudget &budget)
{
    const CrossTabSettings settings = settingsOf(crossTab);
    // What scripts added is taken at every print, so that it never shows twice.
    std::optional<CrossTabTable> table = view.takeCrossValues();
    // For TfrxDBCrossView the walk's result replaces the values just taken. A walk that prints
    // nothing leaves no table.
    if (walksDataSet(crossTab))
        table = naming(crossTab.name(), [&] { return walk(crossTab, settings, host, budget); });
    // Nothing is printed for no table or an empty table.
    if (!table || table->isEmpty())
        return {};
    if (table->leftOut())
        host.warn(u"%1: rows or columns past %2 are not printed"_s.arg(named(crossTab))
                      .arg(maxCrossTabHeaders));
    const GridColumns grid(*table, settings, host.formatSettings());
    bool cut = false;
    CrossTabLayout layout = GridLayout(view.font.toQFont(), view.font.color)
                                .place(grid, boxMm.topLeft(), rightEdgeMm, cut);
    if (cut)
        host.warn(u"%1: the table is wider than its band; the columns past the band's right "
                  u"edge are not printed"_s.arg(named(crossTab)));
    return layout;
}

} // namespace report
