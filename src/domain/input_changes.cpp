/*
 * Copies an input into settable values, overwrites those for which a change is given, and builds a
 * new record from them, leaving the original untouched.
 */
#include "domain/input_changes.h"

#include "domain/input_fields.h"

namespace gewinnrechner {

CalculationInput changed_input(const CalculationInput& in, const InputChanges& changes) {
    InputValues values = InputValues::of(in);
    // An optional counts as set even when it holds zero, so a field can be changed to zero.
    if (changes.sales_gross) values.sales_gross = *changes.sales_gross;
    if (changes.purchase_net) values.purchase_net = *changes.purchase_net;
    if (changes.tax_status) values.tax_status = *changes.tax_status;
    if (changes.fee_vat_rate_percent) values.fee_vat_rate_percent = *changes.fee_vat_rate_percent;
    if (changes.return_rate_percent) values.return_rate_percent = *changes.return_rate_percent;
    if (changes.unsellable_return_percent) values.unsellable_return_percent = *changes.unsellable_return_percent;
    if (changes.return_cost) values.return_cost = *changes.return_cost;
    if (changes.without_texts) {
        values.product_name.clear();
        values.note.clear();
    }
    return values.record();
}

}  // namespace gewinnrechner
