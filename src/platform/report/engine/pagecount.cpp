#include "pagecount_p.h"

#include "report/script/memotext.h"
#include "report/template/appearance.h"
#include "report/template/reportobjects.h"
#include "report/template/reporttemplate.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace report {

namespace {

bool namesPageCount(QStringView text)
{
    return text.contains(u"TotalPages", Qt::CaseInsensitive);
}

bool isPageCount(QStringView expression)
{
    expression = expression.trimmed();
    return expression.compare(u"TotalPages#", Qt::CaseInsensitive) == 0 ||
           expression.compare(u"TotalPages", Qt::CaseInsensitive) == 0;
}

// Whether every mention of the page count in a memo's text is an expression of its own,
// [TotalPages#], printed as the number's plain digits in a box that does not grow with them.
bool fillsPageCountLater(const Memo &memo)
{
    if (memo.stretchMode() != Memo::StretchMode::DontStretch || memo.autoWidth() ||
        !memo.highlights().isEmpty())
        return false;
    if (!memo.allowExpressions())
        return true; // the name is plain text
    if (memo.displayFormat().kind != MemoDisplayFormat::Kind::Text || !memo.formats().isEmpty())
        return false;
    MemoTextOptions options;
    std::tie(options.open, options.close) = memo.expressionDelimiters();
    const QString text = memo.text();
    qsizetype plain = 0;
    for (const QString &expression : memoExpressions(text, options)) {
        if (!namesPageCount(expression))
            continue;
        if (!isPageCount(expression))
            return false;
        ++plain;
    }
    // An inline format tag ([TotalPages# #n%2.2f]) is cut off the expressions above: each
    // mention must stand between the delimiters alone, and be one of those expressions.
    const qsizetype mentions = text.count(u"TotalPages", Qt::CaseInsensitive);
    const qsizetype alone =
        text.count(options.open + u"TotalPages#"_s + options.close, Qt::CaseInsensitive) +
        text.count(options.open + u"TotalPages"_s + options.close, Qt::CaseInsensitive);
    return plain == mentions && alone == mentions;
}

bool isMemoText(const Element &element, const Attribute &attribute)
{
    if (attribute.name != u"Text" && attribute.name != u"Memo.Text")
        return false;
    const ObjectKind kind = ReportObject(element, ReportFont()).kind();
    return kind == ObjectKind::Memo || kind == ObjectKind::SystemMemo;
}

struct PageCountNames {
    bool inMemos = false;   // filled in at the end
    bool elsewhere = false; // read while the pages are built
    bool passes = false;    // Engine.FinalPass or DoublePass
};

void collectNames(const Element &element, PageCountNames &names)
{
    for (const Attribute &attribute : element.attributes()) {
        if (attribute.value.contains(u"FinalPass", Qt::CaseInsensitive) ||
            attribute.value.contains(u"DoublePass", Qt::CaseInsensitive))
            names.passes = true;
        if (!namesPageCount(attribute.value))
            continue;
        if (isMemoText(element, attribute) && fillsPageCountLater(Memo(element, ReportFont())))
            names.inMemos = true;
        else
            names.elsewhere = true;
    }
    for (const Element &child : element.children())
        collectNames(child, names);
}

bool bindsEvents(const Element &element)
{
    return !readEvents(element).isEmpty() ||
           std::ranges::any_of(element.children(),
                               [](const Element &child) { return bindsEvents(child); });
}

// A template that asks for two passes gets them when something could tell them apart: a
// handler bound to an event runs in each pass, and so may a routine of the script that an
// expression calls. Without either the passes print the same pages, and the page count the
// setting is there for is filled in as well.
bool passesCanDiffer(const ReportTemplate &reportTemplate)
{
    const QString script = reportTemplate.root().value(u"ScriptText.Text");
    return script.contains(u"procedure", Qt::CaseInsensitive) ||
           script.contains(u"function", Qt::CaseInsensitive) || bindsEvents(reportTemplate.root());
}

} // namespace

bool needsCountingPass(const ReportTemplate &reportTemplate)
{
    if (reportTemplate.isDoublePass() && passesCanDiffer(reportTemplate))
        return true;
    PageCountNames names;
    collectNames(reportTemplate.root(), names);
    return names.elsewhere || (names.inMemos && names.passes);
}

qsizetype pageCountMarks(const QList<PageItem> &items, qsizetype first)
{
    qsizetype marks = 0;
    for (qsizetype i = first; i < items.size(); ++i) {
        if (const auto *text = std::get_if<TextItem>(&items.at(i)))
            marks += text->text.count(pageCountMark);
    }
    return marks;
}

void fillPageCount(PreparedReport &report)
{
    const QString count = QString::number(report.pages.size());
    for (PreparedPage &page : report.pages) {
        for (PageItem &item : page.items) {
            auto *text = std::get_if<TextItem>(&item);
            if (text && text->text.contains(pageCountMark))
                text->text.replace(pageCountMark, count);
        }
    }
}

} // namespace report
