// Cost of one profit calculation: ProfitCalculator::calculate on the five
// worked examples (shop, eBay net business and conservative cash, Amazon FBM on
// the gross basis, Amazon FBA on the net-sales basis), against the same steps
// done in double as the floating-point floor; and the same inputs prepared
// once and calculated again.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "domain/calculator.h"
#include "domain/models.h"
#include "worked_examples.h"

namespace gewinnrechner {
namespace {

using bench::worked_examples;

// Called only in the check ahead of the timed loop, so parsing the expected texts costs nothing in
// the measurement.
Decimal d(const char* text) { return Decimal::parse(text); }


// Profit, margin and markup of the worked examples, in example order.
constexpr std::array<std::array<const char*, 3>, 5> EXPECTED{{
    {"8.01", "38.44", "62.43"},
    {"8.32", "28.37", "39.60"},
    {"7.44", "25.37", "33.99"},
    {"2.31", "11.00", "12.36"},
    {"3.42", "16.29", "19.45"},
}};

// The same input and steps in double.
struct DoubleInput {
    // The order of the fields is binding: double_input fills the struct by position, and two
    // neighbouring doubles swapped here would still compile and quietly exchange their values.
    Channel channel;
    double purchase_net, shipping_cost, sales_gross, vat_rate_percent, shipping_charge_gross;
    double paypal_percent_fee, paypal_fixed_fee, platform_percent_fee, platform_fixed_fee;
    double ad_percent_fee, ad_fixed_cost;
    ProfitMode ebay_profit_mode, amazon_profit_mode;
    AmazonFulfillmentMode amazon_fulfillment_mode;
    AmazonFeeBasisMode amazon_fee_basis_mode;
    // Summed into the cost only for Amazon with FBA fulfillment, where they take the place of
    // shipping_cost; every other case passes over them.
    double fba_fulfillment, fba_storage, fba_additional, preparation;
};

// Figures of one run of calculate_double. A figure that does not apply to the channel stays 0:
// goods_net and the two shipping figures are set for the shop only, the ebay_ and amazon_ ones for
// their own channel only.
struct DoubleResult {
    double sales_gross_total, sales_net, platform_percent_fee_value, platform_fixed_fee_value,
        platform_total_fee, ad_percent_fee_value, ad_total_cost, total_cost, profit_eur,
        profit_margin_percent, markup_on_total_cost_percent, ebay_fee_vat, ebay_fee_gross,
        ebay_payout_after_fees, amazon_fee_basis, amazon_fee_vat, amazon_fee_gross, goods_net,
        shipping_charge_net, shipping_surplus_net;
    // When false, every figure is 0 and says nothing about the calculation, so callers test this
    // first.
    bool valid;
};

// Goes through the decimal text, which gives the double nearest to the written value. That is
// slow, so it is done once per input before timing starts.
double to_double(const Decimal& value) { return std::stod(value.to_string()); }

// The values must stand in the declaration order of DoubleInput, since nothing but the position
// ties them to their fields.
DoubleInput double_input(const CalculationInput& in) {
    return DoubleInput{
        in.channel,
        to_double(in.purchase_net),
        to_double(in.shipping_cost),
        to_double(in.sales_gross),
        to_double(in.vat_rate_percent),
        to_double(in.shipping_charge_gross),
        to_double(in.paypal_percent_fee),
        to_double(in.paypal_fixed_fee),
        to_double(in.platform_percent_fee),
        to_double(in.platform_fixed_fee),
        to_double(in.ad_percent_fee),
        to_double(in.ad_fixed_cost),
        in.ebay_profit_mode,
        in.amazon_profit_mode,
        in.amazon_fulfillment_mode,
        in.amazon_fee_basis_mode,
        to_double(in.amazon_fba_fulfillment_fee_net),
        to_double(in.amazon_fba_storage_cost_net),
        to_double(in.amazon_fba_additional_cost_net),
        to_double(in.amazon_preparation_cost_net),
    };
}

// Rounds halves away from zero, but on the binary value: 1.005 * 100 is slightly below 100.5 and
// gives 1.00. The final division of a whole number by 100 yields the same double that std::stod
// reads from the two-digit text, which is what lets the benchmark compare with != instead of a
// tolerance.
double round2(double x) { return std::round(x * 100) / 100; }

DoubleResult calculate_double(const DoubleInput& in) {
    DoubleResult r{};
    // The same checks as the validation, without building messages.
    const double fields[] = {in.purchase_net,     in.shipping_cost,       in.sales_gross,
                             in.vat_rate_percent, in.shipping_charge_gross, in.paypal_percent_fee,
                             in.paypal_fixed_fee, in.platform_percent_fee, in.platform_fixed_fee,
                             in.ad_percent_fee,   in.ad_fixed_cost,       in.fba_fulfillment,
                             in.fba_storage,      in.fba_additional,      in.preparation};
    bool valid = true;
    // Written as >= 0 so that a NaN fails as well.
    for (const double field : fields) valid = valid && field >= 0;
    // The price must be above zero and the VAT rate strictly below 100, while a fee of exactly 100
    // % passes.
    valid = valid && in.sales_gross > 0 && in.vat_rate_percent < 100 &&
            in.paypal_percent_fee <= 100 && in.platform_percent_fee <= 100 &&
            in.ad_percent_fee <= 100;
    r.valid = valid;
    if (!valid) return r;

    const bool shop = in.channel == Channel::SHOP;
    const bool ebay = in.channel == Channel::EBAY;
    const bool amazon = in.channel == Channel::AMAZON;
    const double vat_rate = in.vat_rate_percent / 100;
    r.sales_gross_total = round2(in.sales_gross + in.shipping_charge_gross);
    r.sales_net = round2(r.sales_gross_total / (1 + vat_rate));
    if (shop) {
        // Goods and shipping are rounded separately, so their sum can miss sales_net by a cent:
        // 0.10 and 0.10 at 19 % give 0.08 each, but 0.20 together gives 0.17. Profit is therefore
        // taken from sales_net, not from these.
        r.goods_net = round2(in.sales_gross / (1 + vat_rate));
        r.shipping_charge_net = round2(in.shipping_charge_gross / (1 + vat_rate));
        // Negative when shipping costs more than the customer paid for it: 4.90 gross at 19 % is
        // 4.12 net, less a cost of 5.49 leaves -1.37.
        r.shipping_surplus_net = round2(r.shipping_charge_net - in.shipping_cost);
    }
    // Percentage fees are taken from the gross total including shipping; only Amazon can switch to
    // net sales, and the mode is ignored on other channels.
    const double basis = amazon && in.amazon_fee_basis_mode == AmazonFeeBasisMode::NET_SALES
                             ? r.sales_net
                             : r.sales_gross_total;
    const double percent = shop ? in.paypal_percent_fee : in.platform_percent_fee;
    r.platform_percent_fee_value = round2(basis * (percent / 100));
    r.platform_fixed_fee_value = shop ? in.paypal_fixed_fee : in.platform_fixed_fee;
    r.platform_total_fee = round2(r.platform_percent_fee_value + r.platform_fixed_fee_value);
    // Uses the sale's own VAT rate. The shop's payment fee carries none, so there fee_gross equals
    // the plain fee.
    const double fee_vat = shop ? 0.0 : round2(r.platform_total_fee * vat_rate);
    const double fee_gross = round2(r.platform_total_fee + fee_vat);
    // Advertising is charged on net sales, unlike the platform fee, and the shop ignores both
    // advertising inputs.
    r.ad_percent_fee_value = round2(r.sales_net * (shop ? 0.0 : in.ad_percent_fee / 100));
    r.ad_total_cost = round2(r.ad_percent_fee_value + (shop ? 0.0 : in.ad_fixed_cost));
    const bool fba = amazon && in.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA;
    const double shipping = fba ? 0.0 : in.shipping_cost;
    const double fba_total =
        fba ? round2(in.fba_fulfillment + in.fba_storage + in.fba_additional + in.preparation)
            : 0.0;
    // For the shop this picks the Amazon mode, which has no effect because the next step tests for
    // the shop first.
    const ProfitMode mode = ebay ? in.ebay_profit_mode : in.amazon_profit_mode;
    // Conservative cash counts the VAT on the fees as a cost: fees of 3.00 at 19 % enter as 3.57
    // instead of 3.00.
    const double fee_cost =
        !shop && mode == ProfitMode::CONSERVATIVE_CASH ? fee_gross : r.platform_total_fee;
    r.total_cost = round2(in.purchase_net + shipping + fba_total + fee_cost + r.ad_total_cost);
    r.profit_eur = round2(r.sales_net - r.total_cost);
    // A valid price can still round to net sales of 0, for example 0.004, hence the guard against
    // dividing by zero.
    r.profit_margin_percent = r.sales_net == 0 ? 0.0 : round2(r.profit_eur / r.sales_net * 100);
    r.markup_on_total_cost_percent =
        r.total_cost == 0 ? 0.0 : round2(r.profit_eur / r.total_cost * 100);
    if (ebay) {
        r.ebay_fee_vat = fee_vat;
        r.ebay_fee_gross = fee_gross;
        // Deducts the fees with VAT in either profit mode; advertising is not part of it.
        r.ebay_payout_after_fees = round2(r.sales_gross_total - fee_gross);
    }
    if (amazon) {
        r.amazon_fee_basis = basis;
        r.amazon_fee_vat = fee_vat;
        r.amazon_fee_gross = fee_gross;
    }
    return r;
}

void BM_DecimalWorkedExamples(benchmark::State& state) {
    const ProfitCalculator calculator;
    const auto inputs = worked_examples();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const CalculationResult result = calculator.calculate(inputs[i]);
        // Checked once before timing, so that a fast but wrong calculation reports an error
        // instead of a time. In the first example, 8.01 profit on 20.84 net sales is 38.44 %, and
        // on 12.83 total cost 62.43 %.
        if (!result.profit_eur.identical(d(EXPECTED[i][0])) ||
            !result.profit_margin_percent.identical(d(EXPECTED[i][1])) ||
            !result.markup_on_total_cost_percent.identical(d(EXPECTED[i][2]))) {
            state.SkipWithError("decimal result differs from the worked example");
            return;
        }
    }
    for (auto _ : state) {
        for (const auto& input : inputs) {
            const CalculationResult result = calculator.calculate(input);
            benchmark::DoNotOptimize(result);
        }
    }
    // One iteration runs all the examples, so the time per iteration covers the whole set and only
    // the item rate is per calculation.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs.size()));
}
BENCHMARK(BM_DecimalWorkedExamples);

// The same figures from inputs prepared once: what each further price of one
// input costs (the target price search calculates that way), next to
// BM_DecimalWorkedExamples.
void BM_PreparedWorkedExamples(benchmark::State& state) {
    const ProfitCalculator calculator;
    const auto inputs = worked_examples();
    std::vector<PreparedCalculation> prepared;
    // Preparation stays outside the timed loop; only at() is measured.
    for (const auto& input : inputs) prepared.push_back(calculator.prepare(input));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Compares the whole result, not just the three expected figures, at the price the input
        // was prepared with.
        if (!(prepared[i].at(inputs[i].sales_gross) == calculator.calculate(inputs[i]))) {
            state.SkipWithError("prepared result differs from the calculation");
            return;
        }
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const CalculationResult result = prepared[i].at(inputs[i].sales_gross);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs.size()));
}
BENCHMARK(BM_PreparedWorkedExamples);

void BM_DoubleWorkedExamples(benchmark::State& state) {
    std::vector<DoubleInput> inputs;
    for (const auto& input : worked_examples()) inputs.push_back(double_input(input));
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const DoubleResult result = calculate_double(inputs[i]);
        // Exact comparison is intended here: both sides are the double nearest to a two-digit
        // decimal.
        if (!result.valid || result.profit_eur != std::stod(EXPECTED[i][0]) ||
            result.profit_margin_percent != std::stod(EXPECTED[i][1]) ||
            result.markup_on_total_cost_percent != std::stod(EXPECTED[i][2])) {
            state.SkipWithError("double result differs from the worked example");
            return;
        }
    }
    for (auto _ : state) {
        for (auto& input : inputs) {
            // Makes the compiler assume the input may have changed. Without it, calculate_double,
            // whose body is visible here, could be computed once and moved out of the loop.
            benchmark::DoNotOptimize(input);
            DoubleResult result = calculate_double(input);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs.size()));
}
BENCHMARK(BM_DoubleWorkedExamples);

}  // namespace
}  // namespace gewinnrechner
