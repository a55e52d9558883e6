#pragma once

#include "report/output/preparedreport.h"

#include <QWidget>

namespace report {

// Shows one prepared page on its paper at a zoom, with the found text and the selected
// text marked. The widget is as large as the paper and a margin round it; a scroll area
// holds it.
class PageView : public QWidget {
    Q_OBJECT

public:
    explicit PageView(QWidget *parent = nullptr);

    // The page is not copied: it must outlive the view or be replaced first. nullptr
    // shows nothing.
    void setPage(const PreparedPage *page);
    void setZoom(double zoom); // 1 is 100 %

    // Items of the page to mark (-1: none).
    void setFoundItem(int item);
    void setSelectedItem(int item);

    // Device pixels for one millimetre at the current zoom.
    double pixelsPerMm() const;
    // The paper's size in pixels at a given zoom; for fitting the page to the window.
    QSizeF paperSize(double zoom) const;
    // Where an item of the page is in the widget.
    QRectF itemRect(int item) const;

    QSize sizeHint() const override;

    // The paper's top-left corner in the widget.
    static constexpr int border = 16;

signals:
    // A text item was clicked; -1 when the click was on no text.
    void textClicked(int item);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void mark(QPainter &painter, int item, const QColor &colour) const;
    bool isItem(int item) const;
    void updateSize();

    const PreparedPage *m_page = nullptr;
    double m_zoom = 1;
    int m_foundItem = -1;
    int m_selectedItem = -1;
};

} // namespace report
