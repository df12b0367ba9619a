#include "money.h"

#include <cmath>

namespace Money {

double roundToCents(double amount)
{
    // nearbyint rounds in the default mode, round-to-nearest with ties to even.
    const double cents = std::nearbyint(amount * 100.0);
    const double rounded = cents / 100.0;
    return rounded == 0.0 ? 0.0 : rounded;
}

} // namespace Money
