/*
 * Decodes each picture of a build once and hands back the stored QImage on later requests, keyed
 * by the template element, by the field's bytes, or by the file path. Every decode goes through
 * decoded(), which turns a decoder error or a spent budget into a ReportError naming the picture
 * object.
 */
#include "picturecache.h"

#include "linkedpicture_p.h"
#include "report/output/outputerror.h"
#include "report/output/picturedecoder.h"
#include "reporterror.h"

namespace report {

PictureCache::PictureCache(RunBudget &budget)
    : m_budget(budget)
{
}

PictureCache::~PictureCache()
{
    m_budget.release(m_held);
}

QImage PictureCache::embedded(const Picture &picture)
{
    // Keyed by the element's address, so two Picture objects over one element share an entry.
    if (const auto found = m_embedded.constFind(&picture.element()); found != m_embedded.cend())
        return *found;
    return *m_embedded.insert(&picture.element(), decoded(picture, picture.imageData()));
}

QImage PictureCache::fromField(const Picture &picture, const QByteArray &bytes)
{
    if (const auto found = m_fromFields.constFind(bytes); found != m_fromFields.cend())
        return *found;
    return *m_fromFields.insert(bytes, decoded(picture, bytes));
}

std::optional<QImage> PictureCache::fromFile(const Picture &picture, const QString &path)
{
    if (const auto found = m_fromFiles.constFind(path); found != m_fromFiles.cend())
        return *found;
    const std::optional<QByteArray> bytes = readLinkedPicture(path);
    if (!bytes)
        return std::nullopt;
    return *m_fromFiles.insert(path, decoded(picture, *bytes));
}

QImage PictureCache::decoded(const Picture &picture, const QByteArray &bytes)
{
    QImage image;
    try {
        image = decodePicture(bytes, m_budget.limits().maxPicturePixels);
    } catch (const OutputError &error) {
        throw ReportError(picture.name() + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
    // m_held totals the bytes of every decoded image, and the destructor releases that total from
    // the budget.
    m_held += image.sizeInBytes();
    if (!m_budget.hold(image.sizeInBytes()))
        throw ReportError(picture.name() + QStringLiteral(": ") + m_budget.message());
    return image;
}

} // namespace report
