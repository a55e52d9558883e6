#pragma once

#include <QString>
#include <utility>

// One column of a grid, declared by the name of the field it shows and named options:
//
//     column(u"clinome"_s, 350)
//     column(u"senha"_s).hidden()
//
// A width of 0 takes a default from the field's size; without a title the column shows the
// field's display label, centred unless the column asks for it on the left. Each option
// answers a changed copy, so a declaration reads as one expression.
class GridColumn {
public:
    explicit GridColumn(QString fieldName, int width = 0)
        : m_fieldName(std::move(fieldName))
        , m_width(width)
    {
    }

    [[nodiscard]] GridColumn title(const QString &text) const
    {
        GridColumn changed = *this;
        changed.m_title = text;
        return changed;
    }
    [[nodiscard]] GridColumn leftAlignedTitle() const
    {
        GridColumn changed = *this;
        changed.m_titleCentred = false;
        return changed;
    }
    // The column is declared but not shown.
    [[nodiscard]] GridColumn hidden() const
    {
        GridColumn changed = *this;
        changed.m_hidden = true;
        return changed;
    }

    const QString &fieldName() const { return m_fieldName; }
    const QString &titleText() const { return m_title; } // empty: the field's display label
    int width() const { return m_width; }
    bool isHidden() const { return m_hidden; }
    bool isTitleCentred() const { return m_titleCentred; }

private:
    QString m_fieldName;
    QString m_title;
    int m_width = 0;
    bool m_hidden = false;
    bool m_titleCentred = true;
};

// The column that shows `fieldName`, `width` pixels wide (0: a default from the field).
inline GridColumn column(const QString &fieldName, int width = 0)
{
    return GridColumn(fieldName, width);
}
