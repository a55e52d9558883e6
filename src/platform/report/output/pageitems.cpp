#include "pageitems.h"

namespace report {

QRectF boundsMm(const PageItem &item)
{
    return std::visit(
        [](const auto &concrete) {
            if constexpr (std::is_same_v<std::decay_t<decltype(concrete)>, LineItem>)
                return QRectF(concrete.fromMm, concrete.toMm).normalized();
            else
                return concrete.rectMm;
        },
        item);
}

} // namespace report
