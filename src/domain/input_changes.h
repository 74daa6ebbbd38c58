#pragma once

// A calculation input with some fields changed. The input's fields are
// constant, so every copy names all of them; this is the one place that does.

#include <optional>

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner {

// What to change; a field left empty is copied as it is.
struct InputChanges {
    std::optional<Decimal> sales_gross{};
    std::optional<Decimal> purchase_net{};
    std::optional<TaxStatus> tax_status{};
    std::optional<Decimal> fee_vat_rate_percent{};
    std::optional<Decimal> return_rate_percent{};
    std::optional<Decimal> unsellable_return_percent{};
    std::optional<Decimal> return_cost{};
    // Leaves out the product name and the note.
    bool without_texts = false;
};

CalculationInput changed_input(const CalculationInput& in, const InputChanges& changes);

}  // namespace gewinnrechner
