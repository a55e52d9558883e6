#pragma once

#include <functional>

// Marks a command the user waits for, for its lifetime; nests. The data layer knows no
// windows: an application with a user interface sets the indicator once (a busy mouse
// cursor), and without one nothing shows.
class BusyCursor {
public:
    // Called with true when the outermost busy span begins and false when it ends.
    using Indicator = std::function<void(bool busy)>;
    static void setIndicator(Indicator indicator);

    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
