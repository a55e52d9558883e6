/*
 * Searches and copies the text of a prepared report's text items. findText walks pages and items
 * from just after a previous hit, and pageText joins a page's visible texts.
 */
#include "textsearch.h"

namespace report {

TextLocation findText(const PreparedReport &report, const QString &needle,
                      Qt::CaseSensitivity sensitivity, TextLocation after)
{
    if (needle.isEmpty())
        return {};
    const int firstPage = after.isValid() ? after.page : 0;
    for (int page = firstPage; page < report.pages.size(); ++page) {
        const QList<PageItem> &items = report.pages.at(page).items;
        // Items up to after.item are skipped only on after's own page, so repeated calls fed the
        // last result step through every hit once.
        const int firstItem = after.isValid() && page == after.page ? after.item + 1 : 0;
        for (int item = firstItem; item < items.size(); ++item) {
            const auto *text = std::get_if<TextItem>(&items.at(item));
            if (text && visibleText(*text).contains(needle, sensitivity))
                return {page, item};
        }
    }
    return {};
}

QString pageText(const PreparedPage &page)
{
    QStringList texts;
    for (const PageItem &item : page.items) {
        // Items whose raw text is empty are left out, so they add no blank lines.
        if (const auto *text = std::get_if<TextItem>(&item); text && !text->text.isEmpty())
            texts << visibleText(*text);
    }
    return texts.join(u'\n');
}

} // namespace report
