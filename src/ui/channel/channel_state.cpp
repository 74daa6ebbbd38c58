/*
 * Holds the last calculated input and outcome of a sales channel and reports each new record
 * through the changed signal. Restoring, updating and reapplying tax settings all end in _set,
 * which alone writes the held input, result and message. calculate_outcome turns the calculator's
 * ValidationError into a value, so the methods here handle a rejection like any other outcome. A
 * restore calculates with the tax settings held at that moment, so they are set before it or
 * applied after it.
 */
#include "ui/channel/channel_state.h"

#include "ui/channel/form_values.h"

namespace gewinnrechner {

QString calculation_start_hint() {
    return QStringLiteral("Bitte Verkaufspreis brutto eingeben, um die Berechnung zu starten.");
}

CalculationOutcome calculate_outcome(const ProfitCalculator& calculator,
                                     const CalculationInput& input) {
    CalculationOutcome outcome;
    // Zero and negative prices both end here with errors left empty. That empty list is how a
    // caller tells the hint from a rejection, as neither has a result.
    if (!(input.sales_gross > Decimal(0))) {
        outcome.message = calculation_start_hint();
        return outcome;
    }
    try {
        outcome.result.emplace(calculator.calculate(input));
    } catch (const ValidationError& error) {
        for (const std::string& message : error.messages()) {
            outcome.errors.append(QString::fromStdString(message));
        }
        outcome.message = QString::fromStdString(error.what());
    }
    return outcome;
}

bool shows_figures(const CalculationInput& input) {
    const Decimal zero;
    for (const Decimal* amount :
         {&input.sales_gross, &input.purchase_net, &input.shipping_cost,
          &input.shipping_charge_gross, &input.ad_percent_fee, &input.ad_fixed_cost,
          &input.amazon_fba_fulfillment_fee_net, &input.amazon_fba_storage_cost_net,
          &input.amazon_fba_additional_cost_net, &input.amazon_preparation_cost_net,
          &input.return_rate_percent, &input.unsellable_return_percent, &input.return_cost}) {
        if (*amount > zero) return true;
    }
    return false;
}

ChannelState::ChannelState(Channel channel, const ProfitCalculator& calculator, QObject* parent)
    : QObject(parent), _channel(channel), _calculator(calculator) {}

void ChannelState::restore(const CalculationInput& stored) {
    _restored_input.reset();
    _restored_input.emplace(stored);
    // The calculation runs on a version fitted to the form and carrying the current tax settings,
    // while _restored_input keeps the stored one unchanged.
    const CalculationInput input =
        with_tax_settings(input_as_form_holds(_channel, stored), _tax_status, _fee_vat_rate);
    const CalculationOutcome outcome = calculate_outcome(_calculator, input);
    _set(input, outcome.result, outcome.message);
}

void ChannelState::set_tax_settings(TaxStatus status, const Decimal& fee_vat_rate_percent) {
    _tax_status = status;
    _fee_vat_rate = fee_vat_rate_percent;
}

void ChannelState::apply_tax_settings(TaxStatus status, const Decimal& fee_vat_rate_percent) {
    set_tax_settings(status, fee_vat_rate_percent);
    // Before the first report there is nothing to recalculate; the settings just stored then wait
    // for the next restore.
    if (!_input) return;
    const CalculationInput input = with_tax_settings(*_input, status, fee_vat_rate_percent);
    const CalculationOutcome outcome = calculate_outcome(_calculator, input);
    _set(input, outcome.result, outcome.message);
}

void ChannelState::update(const CalculationInput& input,
                          const std::optional<CalculationResult>& result, const QString& message) {
    _set(input, result, message);
}

void ChannelState::_set(const CalculationInput& input, const std::optional<CalculationResult>& result,
                        const QString& message) {
    // Local copies travel in the signal, so a receiver that reports again
    // cannot pull the values from under the emission.
    const CalculationInput reported_input = input;
    const std::optional<CalculationResult> reported_result = result;
    const QString reported_message = message;
    // The records cannot be assigned; replace them.
    _input.reset();
    _input.emplace(reported_input);
    _result.reset();
    if (reported_result) _result.emplace(*reported_result);
    _message = reported_message;
    // Emitted last, so that a receiver asking input(), result() or message() finds the same values
    // the signal carries.
    emit changed(_channel, reported_input, reported_result, reported_message);
}

}  // namespace gewinnrechner
