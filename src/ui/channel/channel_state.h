#pragma once

// What one sales channel currently holds, apart from its tab's widgets: the
// input it last calculated with its result or message, the input its tab
// takes over when it is built, and its target price goal. The main window
// keeps one per channel; the channel's tab, the comparison and the history
// all read the same state, and a tab that is not built yet needs none of its
// widgets for it.

#include <QObject>
#include <QString>
#include <optional>

#include "domain/calculator.h"
#include "domain/models.h"
#include "ui/common/metatypes.h"
#include "ui/target_price/target_goal_editor.h"

namespace gewinnrechner {

// "Bitte Verkaufspreis brutto eingeben, um die Berechnung zu starten."
QString calculation_start_hint();

// What the live calculation makes of one input.
struct CalculationOutcome {
    // Absent while the sales price is 0,00 or the calculator rejects the input.
    std::optional<CalculationResult> result;
    // The start hint, the calculator's messages joined by line feeds, or
    // empty when there is a result.
    QString message;
    // The calculator's messages, when it rejected the input.
    QStringList errors;
};

// The start hint while the sales price is not above 0,00, the calculator's
// result or its rejection otherwise. The calculator is not asked without a
// sales price.
CalculationOutcome calculate_outcome(const ProfitCalculator& calculator,
                                     const CalculationInput& input);

// Whether a channel shows figures for the input, in its tab and in the
// comparison alike: as soon as an amount of the article has been typed or
// restored (sales price, purchase, shipping, the customer's shipping charge,
// advertising, FBA costs, returns). The fees and the VAT rate a fresh tab
// starts with are the channel's settings, no article: a fresh tab shows "-",
// where a target price would tell what an article of no cost had to fetch.
// Without a sales price only the figures that need none show: the amounts
// as entered and the target and break-even price.
bool shows_figures(const CalculationInput& input);

class ChannelState : public QObject {
    Q_OBJECT

public:
    ChannelState(Channel channel, const ProfitCalculator& calculator, QObject* parent = nullptr);

    Channel channel() const { return _channel; }

    // The latest report: the input as the channel's form holds it, and its
    // result (none without a valid calculation). No input until the channel
    // first reports, by a restore or by its tab.
    const std::optional<CalculationInput>& input() const { return _input; }
    const std::optional<CalculationResult>& result() const { return _result; }
    const QString& message() const { return _message; }

    // The input the channel's tab puts into its form when it is built, as
    // it was stored; none leaves the tab at its defaults.
    const std::optional<CalculationInput>& restored_input() const { return _restored_input; }

    // Takes a stored input over as the form would hold it and calculates it,
    // then reports it through changed.
    void restore(const CalculationInput& stored);
    // Records what the channel's tab calculated and reports it through changed.
    void update(const CalculationInput& input, const std::optional<CalculationResult>& result,
                const QString& message);

    // The window's tax status and fee VAT rate: a restored input is
    // calculated with them. apply_tax_settings also recalculates the input
    // held now and reports it; the window calls it for a channel whose tab
    // is not built (a built tab reports through update).
    void set_tax_settings(TaxStatus status, const Decimal& fee_vat_rate_percent);
    void apply_tax_settings(TaxStatus status, const Decimal& fee_vat_rate_percent);

    // The target price goal of the channel's tab, once one was stored or chosen.
    std::optional<TargetGoal> goal;
    // Whether the tab's profit chart is folded, once stored or chosen.
    std::optional<bool> chart_collapsed;
    // Whether the tab's preset box is folded, once stored or chosen.
    std::optional<bool> preset_box_collapsed;

signals:
    void changed(gewinnrechner::Channel channel, const gewinnrechner::CalculationInput& input,
                 const std::optional<gewinnrechner::CalculationResult>& result,
                 const QString& message);

private:
    void _set(const CalculationInput& input, const std::optional<CalculationResult>& result,
              const QString& message);

    const Channel _channel;
    const ProfitCalculator& _calculator;
    std::optional<CalculationInput> _restored_input;
    std::optional<CalculationInput> _input;
    std::optional<CalculationResult> _result;
    QString _message;
    TaxStatus _tax_status = TaxStatus::STANDARD;
    Decimal _fee_vat_rate = Decimal::from_parts(false, 1900, -2);
};

}  // namespace gewinnrechner
