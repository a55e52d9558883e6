#pragma once

#include <QDate>
#include <QRectF>
#include <QTime>
#include <algorithm>
#include <cmath>

// The units a template is written in. Object geometry is in screen pixels at 96 dpi, page
// paper and margins in millimetres, and stored dates are serials of days since 1899-12-30
// with the time of day as the fraction.
namespace report::units {

// The engine's own constant for one millimetre in pixels (96 / 25.4, rounded as the files
// have it, so that designer grid values such as 18.89765 come back as whole millimetres).
inline constexpr double pixelsPerMillimetre = 3.77953;

// The farthest position and the largest size a template or a script may give, in pixels of
// either sign (26 metres): beyond any paper, and near enough that a printer's device
// coordinates stay inside the painting engines' integer range. Larger values are held to it,
// and a script's NaN (Sqrt(-1)) is 0.
inline constexpr double largestPixels = 100'000;

inline double pixelsWithin(double pixels)
{
    return std::isnan(pixels) ? 0 : std::clamp(pixels, -largestPixels, largestPixels);
}

constexpr double pixelsToMillimetres(double pixels)
{
    return pixels / pixelsPerMillimetre;
}

constexpr double millimetresToPixels(double millimetres)
{
    return millimetres * pixelsPerMillimetre;
}

inline QRectF pixelsToMillimetres(const QRectF &pixels)
{
    return {pixelsToMillimetres(pixels.x()), pixelsToMillimetres(pixels.y()),
            pixelsToMillimetres(pixels.width()), pixelsToMillimetres(pixels.height())};
}

// The first day of the serial count.
inline QDate serialEpoch()
{
    return {1899, 12, 30};
}

// The date part of a serial; an unrepresentable serial gives an invalid date.
inline QDate dateFromSerial(double serial)
{
    if (!std::isfinite(serial) || std::abs(serial) > 3.0e6)
        return {};
    return serialEpoch().addDays(static_cast<qint64>(std::floor(serial)));
}

// The time-of-day part of a serial, to the millisecond.
inline QTime timeFromSerial(double serial)
{
    if (!std::isfinite(serial) || std::abs(serial) > 3.0e6)
        return {};
    const double fraction = serial - std::floor(serial);
    const int milliseconds = static_cast<int>(std::lround(fraction * 86'400'000.0));
    return QTime(0, 0).addMSecs(std::min(milliseconds, 86'399'999));
}

inline double serialFromDateTime(QDate date, QTime time = QTime(0, 0))
{
    return static_cast<double>(serialEpoch().daysTo(date)) +
           (time.isValid() ? time.msecsSinceStartOfDay() / 86'400'000.0 : 0.0);
}

} // namespace report::units
