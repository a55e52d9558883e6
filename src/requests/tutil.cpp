#include "tutil.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double millisecondsPerDay = 86'400'000.0;
const QDate dayZero(2000, 1, 1);

// The nearest whole number; an exact half goes to the even one, as money and measures are
// rounded, so that halves do not all drift upwards.
double roundHalfToEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1;
}

} // namespace

double TUtil::DataHora(const QDate &data, const QTime &hora)
{
    const double dias = data.isValid() ? double(dayZero.daysTo(data)) : 0.0;
    const double horaDoDia =
        hora.isValid() ? hora.msecsSinceStartOfDay() / millisecondsPerDay : 0.0;
    return dias + horaDoDia;
}

double TUtil::DiferencaEntreHoras(double aInicio, double aFinal)
{
    const qint64 inicio = std::llround(aInicio * millisecondsPerDay);
    const qint64 final = std::llround(aFinal * millisecondsPerDay);
    const qint64 segundos = std::llabs(final - inicio) / 1000;
    const double horas = double(segundos) / 60 / 60;
    return roundHalfToEven(horas * 100) * 0.01;
}
