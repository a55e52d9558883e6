#pragma once

#include "designertexts.h"
#include "elementpath.h"
#include "report/template/reporttemplate.h"
#include "templatecommands.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUndoStack>

#include <functional>

namespace report {

// One template open in the designer: its tree, the file it came from, the selection and the
// undo history. Every edit goes through a command on the undo stack (templatecommands.h), so
// that each can be undone and redone without a limit a user would meet, and undoing all of
// them gives back the tree as read. Positions and sizes are the template's pixels (96 dpi);
// an object's Left and Top are from its band's corner.
class DesignDocument : public QObject {
    Q_OBJECT
public:
    // A template read from `path` (empty: made in memory).
    explicit DesignDocument(ReportTemplate reportTemplate, QString path = {},
                            QObject *parent = nullptr);
    ~DesignDocument() override;

    const ReportTemplate &reportTemplate() const { return m_template; }
    const Element &root() const { return m_template.root(); }
    const QString &path() const { return m_path; }
    QUndoStack &undoStack() { return m_undo; }
    // What the undo and redo items call the changes made after this.
    void setTexts(const DesignerTexts &texts) { m_texts = texts; }
    bool isModified() const { return !m_undo.isClean(); }

    // Writes the template atomically: a failed save leaves the old file. Throws
    // TemplateError when the file cannot be written, and when it is the document's own file
    // and someone else (another workstation on a shared folder, another copy of the program)
    // changed it since this document read or wrote it: that work is not silently replaced.
    void save(const QString &path);

    const QList<ElementPath> &selection() const { return m_selection; }
    void setSelection(QList<ElementPath> selection);

    // The selection's objects (and bands, which move only up and down) moved; steps of one
    // drag that share `dragId` undo as one.
    void moveSelection(QPointF deltaPx, int dragId = -1);
    // Their sizes changed, never below nothing.
    void resizeSelection(QSizeF deltaPx, int dragId = -1);
    // The template's script, as templates store it (lines ending in CR LF).
    void setScript(const QString &script);
    // One property set on every selected element; an empty value removes it.
    void setProperty(const QString &name, const QString &value);
    // One change of every selected element, as `changes` gives it for each; steps that share
    // `dragId` undo as one.
    using ChangesOf = std::function<QList<AttributeChange>(const Element &, const ElementPath &)>;
    void editSelection(const QString &text, const ChangesOf &changes, int dragId = -1);

    // A new object of a class (TfrxMemoView...) on a band, named after its kind (Memo3),
    // selected; answers its path.
    ElementPath insertObject(const ElementPath &band, const QString &className, QRectF boxPx);
    // A new band of a class on a report page, at a designer height, selected.
    ElementPath insertBand(const ElementPath &page, const QString &className, double topPx,
                           double heightPx);
    // A field dropped on a band at `leftPx`: a memo [dataset."field"] as tall as the band,
    // and, when the band is a data band with a header, the field's name above it in the
    // header. Both are selected; answers the field memo's path.
    ElementPath insertField(const ElementPath &band, const QString &dataset, const QString &field,
                            double leftPx);
    void deleteSelection();
    // The selected elements as a template text for the clipboard, and that text's elements
    // added to a band (or, bands, to the band's page), renamed where their names are taken.
    QByteArray copySelection() const;
    void paste(const QByteArray &copied, const ElementPath &band);

    void bringSelectionToFront();
    void sendSelectionToBack();
    enum class Alignment { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre };
    // To the first selected object.
    void alignSelection(Alignment alignment);
    // The selected objects spaced evenly between the first and the last along an axis.
    void spaceSelection(Qt::Orientation orientation);

    // A name no element of the template has: the class's name without "Tfrx" and "View",
    // numbered from 1 (Memo1, MasterData2).
    QString freeName(const QString &className) const;

    static constexpr const char *clipboardMimeType = "application/x-ordivane-report-objects";
    // How wide a memo made for a dropped field is, in pixels (25 mm).
    static constexpr double fieldWidthPx = 94.48819;

signals:
    void changed();
    void selectionChanged();

private:
    void push(QUndoCommand *command);
    // Adds an element as the last child of another and selects it.
    ElementPath append(const ElementPath &parent, Element element);

    void reorderSelection(bool toFront);
    QRectF boxOf(const ElementPath &path) const;

    ReportTemplate m_template;
    QString m_path;
    QByteArray m_fileDigest; // of m_path's content as this document last read or wrote it
    QUndoStack m_undo;
    QList<ElementPath> m_selection;
    DesignerTexts m_texts;
};

} // namespace report
