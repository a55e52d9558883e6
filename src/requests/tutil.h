#pragma once

class QDate;
class QTime;

// Computations the request screen shares with nobody: the predicted duration of a request.
class TUtil {
public:
    // A date-time value as DiferencaEntreHoras takes it: whole days since 1 January 2000
    // plus the time of day as a fraction of a day. Without a date (an invalid one), the time
    // of day alone, on day 0; without a time (an invalid one), midnight.
    static double DataHora(const QDate &data, const QTime &hora);

    // The hours between two date-time values, whichever comes first, rounded to two
    // decimals. Both are taken to whole milliseconds; whole seconds count (a part of a second
    // is dropped); an exact half of a hundredth goes to the even neighbour, so 18 seconds
    // give 0.00 and 54 seconds 0.02.
    static double DiferencaEntreHoras(double aInicio, double aFinal);
};
