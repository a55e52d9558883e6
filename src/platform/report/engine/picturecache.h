#pragma once

#include "report/script/runbudget.h"
#include "report/template/element.h"
#include "report/template/reportobjects.h"

#include <QHash>
#include <QImage>

#include <optional>

namespace report {

// The pictures of one build, decoded once: a template's picture the first time it prints, a
// field's picture the first time its bytes come by. Every page after gets the same QImage
// (one cache key), so the pages share its pixels and a PDF embeds it once. Each picture is
// checked against the run's pixel limit before it is decoded and held against its memory
// until the cache goes; both throw ReportError naming the picture object.
class PictureCache {
public:
    explicit PictureCache(RunBudget &budget);
    ~PictureCache();
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    QImage embedded(const Picture &picture);
    QImage fromField(const Picture &picture, const QByteArray &bytes);
    // The picture in a local file (see locateLinkedPicture), read once; nullopt when the file
    // cannot be read.
    std::optional<QImage> fromFile(const Picture &picture, const QString &path);

private:
    QImage decoded(const Picture &picture, const QByteArray &bytes);

    RunBudget &m_budget;
    QHash<const Element *, QImage> m_embedded;
    QHash<QByteArray, QImage> m_fromFields;
    QHash<QString, QImage> m_fromFiles;
    qint64 m_held = 0;
};

} // namespace report
