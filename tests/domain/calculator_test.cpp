/*
 * Checks the profit calculation from single rounded amounts up to whole results. Tables of worked
 * examples and validation cases feed the parameterized tests, where an input built from text
 * amounts goes through ProfitCalculator and each figure or message is compared with a literal.
 * Later tests cover edge cases, rounding, reading amounts from values and text, and a prepared
 * calculation asked at many prices, which has to agree with a fresh calculate call. Most figures
 * are compared with their scale, so 0 and 0.00 count as different. The order of the worked
 * examples matters, because the prepared-calculation tests pick two of them by position.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "domain/calculator.h"
#include "domain/cost_parts.h"
#include "domain/input_changes.h"

namespace gewinnrechner {
namespace {

// The text fixes the scale as well as the value: "0" and "0.00" are equal under == but not under
// identical(), so the number of decimal places written in an expected value is part of the check.
Decimal D(const char* text) { return Decimal::parse(text); }

// Expects the exact value, scale included.
#define EXPECT_DECIMAL(actual, expected) \
    EXPECT_TRUE((actual).identical(D(expected))) << #actual << " = " << (actual).to_string() \
                                                 << ", expected " << (expected)

// Builds an input from one pair of fee arguments, routed by channel: a shop gets them as PayPal
// fees, the marketplaces as platform fees, and the other pair is set to 0.00. The fba list is read
// by index as fulfilment fee, storage, additional and preparation cost, so it must hold at least
// four entries.
CalculationInput example_input(Channel channel, const char* fee_percent, const char* fee_fixed,
                               const char* purchase, const char* shipping, const char* sales,
                               const char* shipping_charge, const char* ad_percent,
                               ProfitMode profit_mode = ProfitMode::NET_BUSINESS,
                               AmazonFulfillmentMode fulfillment = AmazonFulfillmentMode::FBM,
                               AmazonFeeBasisMode basis = AmazonFeeBasisMode::GROSS_TRANSACTION,
                               std::vector<const char*> fba = {"0.00", "0.00", "0.00", "0.00"}) {
    const bool shop = channel == Channel::SHOP;
    // Designated initializers have to follow the declaration order of the members, so a new field
    // goes in at its declared place. A profit mode passed for one marketplace reaches that
    // marketplace's field alone; the other one stays at NET_BUSINESS.
    return CalculationInput{
        .channel = channel,
        .purchase_net = D(purchase),
        .shipping_cost = D(shipping),
        .sales_gross = D(sales),
        .vat_rate_percent = D("19.00"),
        .shipping_charge_gross = D(shipping_charge),
        .paypal_percent_fee = shop ? D(fee_percent) : D("0.00"),
        .paypal_fixed_fee = shop ? D(fee_fixed) : D("0.00"),
        .platform_percent_fee = shop ? D("0.00") : D(fee_percent),
        .platform_fixed_fee = shop ? D("0.00") : D(fee_fixed),
        .ad_percent_fee = D(ad_percent),
        .ad_fixed_cost = D("0.00"),
        .ebay_profit_mode = channel == Channel::EBAY ? profit_mode : ProfitMode::NET_BUSINESS,
        .amazon_profit_mode = channel == Channel::AMAZON ? profit_mode : ProfitMode::NET_BUSINESS,
        .amazon_fulfillment_mode = fulfillment,
        .amazon_fee_basis_mode = basis,
        .amazon_fba_fulfillment_fee_net = D(fba[0]),
        .amazon_fba_storage_cost_net = D(fba[1]),
        .amazon_fba_additional_cost_net = D(fba[2]),
        .amazon_preparation_cost_net = D(fba[3]),
    };
}

// One column of expected figures for one input. The values are text, so that each keeps its scale
// until D() parses it. Fields that do not apply to the channel hold "0.00" and are compared too,
// which pins them to zero with two places.
struct WorkedExample {
    const char* name;
    CalculationInput input;
    // Results and the intermediate values the result does not hold.
    const char* sales_gross_total;
    // The gross total divided by one plus the VAT rate: in the shop example 19.90 + 4.90 = 24.80,
    // and 24.80 / 1.19 rounds to 20.84.
    const char* sales_net;
    // Filled for the shop only; the marketplace rows expect 0.00 in all three. The surplus is the
    // net charge less the shipping cost, 4.12 - 4.20 = -0.08 in the shop row, so it can be
    // negative.
    std::vector<const char*> shop_net_values;  // goods, shipping charge, shipping surplus
    // The amount the percentage fee is taken of. It is the gross total except in the Amazon row
    // with NET_SALES, where it is the net 21.00 instead of 24.99.
    const char* platform_fee_basis;
    const char* platform_percent_fee_value;
    const char* platform_total_fee;
    // VAT on the whole marketplace fee, rounded to cents: 19 percent of 4.64 is 0.8816, so 0.88,
    // and the gross fee is 4.64 + 0.88 = 5.52. The shop row has no such VAT.
    const char* marketplace_fee_vat;
    const char* marketplace_fee_gross;
    // Taken of the net sales, not of the gross total: 3 percent of 29.33 gives 0.88, while 3
    // percent of 34.90 would give 1.05.
    const char* ad_total_cost;
    // The shipping cost that counts towards the total. With FBA it is 0.00 although the input
    // holds 4.90.
    const char* shipping_cost_value;
    // Sum of the four FBA amounts, 3.20 + 0.15 + 0.00 + 0.25 = 3.60 in the FBA row, and 0.00 in
    // the others.
    const char* amazon_fba_cost_total;
    // The fee that enters the costs depends on the profit mode: NET_BUSINESS counts the net fee,
    // CONSERVATIVE_CASH the fee with its VAT. The two eBay rows differ by this alone, 4.64 against
    // 5.52, which lowers the profit from 8.32 to 7.44.
    const char* fee_cost_for_profit;
    const char* total_cost;
    const char* profit_eur;
    // Profit over net sales, 8.01 / 20.84 = 38.44 percent in the shop row, whereas the markup
    // divides the same profit by the total cost, 8.01 / 12.83 = 62.43 percent.
    const char* profit_margin_percent;
    const char* markup_on_total_cost_percent;
    // The gross total less the gross fee, 34.90 - 5.52 = 29.38. It is the same in both eBay rows,
    // since the profit mode does not touch it, and advertising is not deducted here.
    const char* ebay_payout_after_fees;
    const char* amazon_fee_basis;
};

// The first entry must stay the shop example and the second an eBay one that passes validation:
// the prepared-calculation tests take them with front() and [1]. Each name becomes part of a test
// name, so it has to be unique and made of letters, digits or underscores.
std::vector<WorkedExample> worked_examples() {
    return {
        {"Shop", example_input(Channel::SHOP, "2.99", "0.39", "7.50", "4.20", "19.90", "4.90", "0.00"),
         "24.80", "20.84", {"16.72", "4.12", "-0.08"}, "24.80", "0.74", "1.13", "0.00", "1.13",
         "0.00", "4.20", "0.00", "1.13", "12.83", "8.01", "38.44", "62.43", "0.00", "0.00"},
        {"EbayNetBusiness",
         example_input(Channel::EBAY, "12.00", "0.45", "10.00", "5.49", "29.90", "5.00", "3.00"),
         "34.90", "29.33", {"0.00", "0.00", "0.00"}, "34.90", "4.19", "4.64", "0.88", "5.52",
         "0.88", "5.49", "0.00", "4.64", "21.01", "8.32", "28.37", "39.60", "29.38", "0.00"},
        {"EbayConservativeCash",
         example_input(Channel::EBAY, "12.00", "0.45", "10.00", "5.49", "29.90", "5.00", "3.00",
                       ProfitMode::CONSERVATIVE_CASH),
         "34.90", "29.33", {"0.00", "0.00", "0.00"}, "34.90", "4.19", "4.64", "0.88", "5.52",
         "0.88", "5.49", "0.00", "5.52", "21.89", "7.44", "25.37", "33.99", "29.38", "0.00"},
        {"AmazonFbmGrossNetBusiness",
         example_input(Channel::AMAZON, "15.00", "0.99", "8.00", "4.90", "24.99", "0.00", "5.00"),
         "24.99", "21.00", {"0.00", "0.00", "0.00"}, "24.99", "3.75", "4.74", "0.90", "5.64",
         "1.05", "4.90", "0.00", "4.74", "18.69", "2.31", "11.00", "12.36", "0.00", "24.99"},
        {"AmazonFbaNetSalesConservativeCash",
         example_input(Channel::AMAZON, "15.00", "0.99", "8.00", "4.90", "24.99", "0.00", "5.00",
                       ProfitMode::CONSERVATIVE_CASH, AmazonFulfillmentMode::FBA,
                       AmazonFeeBasisMode::NET_SALES, {"3.20", "0.15", "0.00", "0.25"}),
         "24.99", "21.00", {"0.00", "0.00", "0.00"}, "21.00", "3.15", "4.14", "0.79", "4.93",
         "1.05", "0.00", "3.60", "4.93", "17.58", "3.42", "16.29", "19.45", "0.00", "21.00"},
    };
}

// GoogleTest finds this overload through the argument's namespace and prints the example's name as
// the parameter; without it, it would fall back to dumping the bytes of the struct.
void PrintTo(const WorkedExample& example, std::ostream* out) { *out << example.name; }

class WorkedExampleTest : public testing::TestWithParam<WorkedExample> {};

// Compares the result's own fields first, then checks the intermediate values that the result does
// not hold by recomputing them or by reading them through cost_parts.
TEST_P(WorkedExampleTest, EveryValueOfTheColumn) {
    const WorkedExample& e = GetParam();
    const CalculationResult r = ProfitCalculator().calculate(e.input);
    const Channel channel = e.input.channel;

    EXPECT_DECIMAL(r.sales_gross_total, e.sales_gross_total);
    EXPECT_DECIMAL(r.sales_net, e.sales_net);
    EXPECT_DECIMAL(r.goods_net, e.shop_net_values[0]);
    EXPECT_DECIMAL(r.shipping_charge_net, e.shop_net_values[1]);
    EXPECT_DECIMAL(r.shipping_surplus_net, e.shop_net_values[2]);
    EXPECT_DECIMAL(r.platform_percent_fee_value, e.platform_percent_fee_value);
    EXPECT_DECIMAL(r.platform_total_fee, e.platform_total_fee);
    EXPECT_DECIMAL(r.ad_total_cost, e.ad_total_cost);
    EXPECT_DECIMAL(r.total_cost, e.total_cost);
    EXPECT_DECIMAL(r.profit_eur, e.profit_eur);
    EXPECT_DECIMAL(r.profit_margin_percent, e.profit_margin_percent);
    EXPECT_DECIMAL(r.markup_on_total_cost_percent, e.markup_on_total_cost_percent);
    EXPECT_DECIMAL(r.ebay_payout_after_fees, e.ebay_payout_after_fees);
    EXPECT_DECIMAL(r.amazon_fee_basis, e.amazon_fee_basis);

    // The fixed fee passes unchanged; the percentage fee is taken of the basis.
    const Decimal& fixed_fee =
        channel == Channel::SHOP ? e.input.paypal_fixed_fee : e.input.platform_fixed_fee;
    // A fixed fee is not rounded on its way into the result, so it must match the input in scale
    // as well. For the shop the result's platform field carries the PayPal fee.
    EXPECT_TRUE(r.platform_fixed_fee_value.identical(fixed_fee));
    const Decimal& percent =
        channel == Channel::SHOP ? e.input.paypal_percent_fee : e.input.platform_percent_fee;
    // The result has no general field for the basis, so the fee is recomputed from the listed one.
    // For the FBA row 21.00 * 0.15 = 3.15; a wrong basis of 24.99 would give 3.75.
    EXPECT_DECIMAL(round_money(D(e.platform_fee_basis) * percent_to_fraction(percent)),
                   e.platform_percent_fee_value);

    // The marketplace fee VAT and gross fee show in the channel's own fields.
    const bool ebay = channel == Channel::EBAY;
    const bool amazon = channel == Channel::AMAZON;
    // The other channels are checked for 0.00 as well, so a fee that lands in the wrong
    // marketplace's field fails here.
    EXPECT_DECIMAL(r.ebay_fee_vat, ebay ? e.marketplace_fee_vat : "0.00");
    EXPECT_DECIMAL(r.ebay_fee_gross, ebay ? e.marketplace_fee_gross : "0.00");
    EXPECT_DECIMAL(r.amazon_fee_vat, amazon ? e.marketplace_fee_vat : "0.00");
    EXPECT_DECIMAL(r.amazon_fee_gross, amazon ? e.marketplace_fee_gross : "0.00");
    if (channel == Channel::SHOP) {
        // Without VAT on the fee the gross fee is just the total fee, 1.13 in the shop row.
        EXPECT_EQ(D(e.marketplace_fee_gross), r.platform_total_fee);
    }

    // The costs are the sum of the listed parts, and the parts the views
    // show are those.
    EXPECT_EQ(e.input.purchase_net + D(e.shipping_cost_value) + D(e.amazon_fba_cost_total) +
                  D(e.fee_cost_for_profit) + D(e.ad_total_cost),
              r.total_cost);
    // cost_parts splits the costs again from input and result. Its sum includes the purchase
    // price: 7.50 + 4.20 + 0.00 + 1.13 + 0.00 = 12.83 for the shop, the same as the total cost.
    const CostParts parts = cost_parts(e.input, r);
    EXPECT_DECIMAL(parts.shipping, e.shipping_cost_value);
    EXPECT_DECIMAL(parts.fba, e.amazon_fba_cost_total);
    EXPECT_DECIMAL(parts.fee, e.fee_cost_for_profit);
    EXPECT_DECIMAL(parts.advertising, e.ad_total_cost);
    EXPECT_DECIMAL(parts.sum(), e.total_cost);
    // Holds because example_input sets the fixed advertising cost to 0.00, so the percentage part
    // is the whole advertising cost. An example with a fixed part would need its own expected
    // value here.
    EXPECT_DECIMAL(r.ad_percent_fee_value, e.ad_total_cost);
}

// The input with every field that its channel does not read set to something
// other than what it held.
CalculationInput with_unread_fields_changed(const CalculationInput& in) {
    const bool shop = in.channel == Channel::SHOP;
    const bool ebay = in.channel == Channel::EBAY;
    const bool amazon = in.channel == Channel::AMAZON;
    // The four FBA amounts are read with FBA on Amazon alone, and the shipping cost is read in
    // every other case. The same flag therefore keeps one group and replaces the other.
    const bool fba = amazon && in.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA;
    // Keeps a field that is read and replaces one that is not. The replacement 7.77 has to differ
    // from what the examples hold, or the field would pass through unchanged and go untested.
    const auto keep = [](bool read, const Decimal& own) { return read ? own : D("7.77"); };
    // Purchase price, sales price, VAT rate and shipping charge are read by every channel and pass
    // through. Tariff, category, product name and note are set whatever the channel, so the test
    // also asserts that the calculation ignores them. A field that the calculation starts to read
    // must move to the kept ones.
    return CalculationInput{
        .channel = in.channel,
        .purchase_net = in.purchase_net,
        .shipping_cost = keep(!fba, in.shipping_cost),
        .sales_gross = in.sales_gross,
        .vat_rate_percent = in.vat_rate_percent,
        .shipping_charge_gross = in.shipping_charge_gross,
        .paypal_percent_fee = keep(shop, in.paypal_percent_fee),
        .paypal_fixed_fee = keep(shop, in.paypal_fixed_fee),
        .platform_percent_fee = keep(!shop, in.platform_percent_fee),
        .platform_fixed_fee = keep(!shop, in.platform_fixed_fee),
        .ad_percent_fee = keep(!shop, in.ad_percent_fee),
        .ad_fixed_cost = keep(!shop, in.ad_fixed_cost),
        .amazon_tariff = AmazonTariff::PROFESSIONAL,
        .amazon_category = AmazonCategory::PET_CLOTHING_AND_FOOD,
        .ebay_profit_mode = ebay ? in.ebay_profit_mode : ProfitMode::CONSERVATIVE_CASH,
        .amazon_profit_mode = amazon ? in.amazon_profit_mode : ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode =
            amazon ? in.amazon_fulfillment_mode : AmazonFulfillmentMode::FBA,
        .amazon_fee_basis_mode = amazon ? in.amazon_fee_basis_mode : AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = keep(fba, in.amazon_fba_fulfillment_fee_net),
        .amazon_fba_storage_cost_net = keep(fba, in.amazon_fba_storage_cost_net),
        .amazon_fba_additional_cost_net = keep(fba, in.amazon_fba_additional_cost_net),
        .amazon_preparation_cost_net = keep(fba, in.amazon_preparation_cost_net),
        .product_name = "Kratzbaum",
        .note = "Notiz",
    };
}

TEST_P(WorkedExampleTest, FieldsTheChannelDoesNotReadNeverChangeTheResult) {
    const CalculationInput& input = GetParam().input;
    const CalculationInput changed = with_unread_fields_changed(input);
    // Guards against an empty comparison: if nothing had changed, the equality below would hold
    // without proving anything.
    ASSERT_FALSE(changed == input);
    const ProfitCalculator calculator;
    EXPECT_EQ(calculator.calculate(changed), calculator.calculate(input));
}

// Runs both WorkedExampleTest bodies for each of the five examples. The generator turns the
// example's name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(AllChannels, WorkedExampleTest, testing::ValuesIn(worked_examples()),
                         [](const auto& info) { return std::string(info.param.name); });

// A shop input with the VAT rate fixed at 19 percent and no shipping cost. The fees are left at
// their defaults, so the total cost in the tests below comes down to the purchase price.
CalculationInput shop_input(const char* sales, const char* purchase = "0",
                            const char* shipping_charge = "0") {
    return CalculationInput{.channel = Channel::SHOP,
                            .purchase_net = D(purchase),
                            .shipping_cost = D("0"),
                            .sales_gross = D(sales),
                            .vat_rate_percent = D("19.00"),
                            .shipping_charge_gross = D(shipping_charge)};
}

// Returns the messages in the order they were collected; an empty list means the input passed. Any
// other exception type is not caught and fails the test.
std::vector<std::string> messages_of(const CalculationInput& input) {
    try {
        ProfitCalculator().validate(input);
    } catch (const ValidationError& error) {
        return error.messages();
    }
    return {};
}

// An input and the complete list of messages it must give, in order. An empty list marks an input
// that has to be accepted.
struct ValidationCase {
    const char* name;
    CalculationInput input;
    std::vector<std::string> messages;
};

// The expected order is fixed: first the negative fields in field order, then the sales price
// above zero, then the VAT range, then the percentages over 100. The checks do not stop at the
// first fault, so a sales price of -1 gives both the negative and the zero message. Fields that
// the channel does not use are checked too, such as a platform percentage of 100.01 on a shop
// input. The limits differ: VAT passes at 99.99 and fails at 100, while fee percentages pass at
// exactly 100.
std::vector<ValidationCase> validation_cases() {
    const std::string negative_sales = "Das Feld 'Verkaufspreis brutto' darf nicht negativ sein.";
    const std::string sales_zero = "Der Verkaufspreis brutto muss größer als 0 sein.";
    const std::string vat_range = "Die Umsatzsteuer muss zwischen 0 und 99,99 Prozent liegen.";
    return {
        {"ValidInput", shop_input("1.00"), {}},
        {"SalesZero", shop_input("0"), {sales_zero}},
        {"SalesNegative", shop_input("-1"), {negative_sales, sales_zero}},
        {"VatJustBelowHundred",
         CalculationInput{.channel = Channel::SHOP, .purchase_net = D("0"), .shipping_cost = D("0"),
                          .sales_gross = D("1"), .vat_rate_percent = D("99.99")},
         {}},
        {"VatHundred",
         CalculationInput{.channel = Channel::SHOP, .purchase_net = D("0"), .shipping_cost = D("0"),
                          .sales_gross = D("1"), .vat_rate_percent = D("100")},
         {vat_range}},
        {"VatNegative",
         CalculationInput{.channel = Channel::SHOP, .purchase_net = D("0"), .shipping_cost = D("0"),
                          .sales_gross = D("1"), .vat_rate_percent = D("-1")},
         {"Das Feld 'Umsatzsteuer' darf nicht negativ sein.", vat_range}},
        {"UnusedPlatformPercentOverHundred",
         CalculationInput{.channel = Channel::SHOP, .purchase_net = D("0"), .shipping_cost = D("0"),
                          .sales_gross = D("1"), .vat_rate_percent = D("19"),
                          .platform_percent_fee = D("100.01")},
         {"Plattformgebühr in Prozent darf nicht über 100 Prozent liegen."}},
        {"PercentagesOfExactlyHundredPass",
         CalculationInput{.channel = Channel::EBAY, .purchase_net = D("0"), .shipping_cost = D("0"),
                          .sales_gross = D("1"), .vat_rate_percent = D("19"),
                          .paypal_percent_fee = D("100"), .platform_percent_fee = D("100.00"),
                          .ad_percent_fee = D("100")},
         {}},
        {"UnusedFbaFieldNegative",
         CalculationInput{.channel = Channel::EBAY, .purchase_net = D("0"), .shipping_cost = D("0"),
                          .sales_gross = D("1"), .vat_rate_percent = D("19"),
                          .amazon_fba_storage_cost_net = D("-0.01")},
         {"Das Feld 'FBA Lagerkosten netto' darf nicht negativ sein."}},
        {"ManyFaultsInStepAndFieldOrder",
         CalculationInput{.channel = Channel::AMAZON, .purchase_net = D("-1"),
                          .shipping_cost = D("0"), .sales_gross = D("0"),
                          .vat_rate_percent = D("-5"), .shipping_charge_gross = D("-2"),
                          .paypal_percent_fee = D("101"), .platform_percent_fee = D("-3"),
                          .ad_percent_fee = D("100.5"),
                          .amazon_preparation_cost_net = D("-0.5")},
         {"Das Feld 'Einkauf netto' darf nicht negativ sein.",
          "Das Feld 'Umsatzsteuer' darf nicht negativ sein.",
          "Das Feld 'Versand vom Kunden brutto' darf nicht negativ sein.",
          "Das Feld 'Plattformgebühr in Prozent' darf nicht negativ sein.",
          "Das Feld 'Vorbereitungs- und Verpackungskosten netto' darf nicht negativ sein.",
          sales_zero, vat_range, "PayPal-Gebühr in Prozent darf nicht über 100 Prozent liegen.",
          "Werbekosten in Prozent darf nicht über 100 Prozent liegen."}},
        // Every label, in the field order of the record.
        {"EveryNumericFieldNegative",
         CalculationInput{.channel = Channel::SHOP, .purchase_net = D("-1"),
                          .shipping_cost = D("-1"), .sales_gross = D("-1"),
                          .vat_rate_percent = D("-1"), .shipping_charge_gross = D("-1"),
                          .paypal_percent_fee = D("-1"), .paypal_fixed_fee = D("-1"),
                          .platform_percent_fee = D("-1"), .platform_fixed_fee = D("-1"),
                          .ad_percent_fee = D("-1"), .ad_fixed_cost = D("-1"),
                          .amazon_fba_fulfillment_fee_net = D("-1"),
                          .amazon_fba_storage_cost_net = D("-1"),
                          .amazon_fba_additional_cost_net = D("-1"),
                          .amazon_preparation_cost_net = D("-1")},
         {"Das Feld 'Einkauf netto' darf nicht negativ sein.",
          "Das Feld 'Versandkosten' darf nicht negativ sein.", negative_sales,
          "Das Feld 'Umsatzsteuer' darf nicht negativ sein.",
          "Das Feld 'Versand vom Kunden brutto' darf nicht negativ sein.",
          "Das Feld 'PayPal-Gebühr in Prozent' darf nicht negativ sein.",
          "Das Feld 'PayPal-Gebühr fix' darf nicht negativ sein.",
          "Das Feld 'Plattformgebühr in Prozent' darf nicht negativ sein.",
          "Das Feld 'Plattformgebühr fix' darf nicht negativ sein.",
          "Das Feld 'Werbekosten in Prozent' darf nicht negativ sein.",
          "Das Feld 'Werbekosten fix' darf nicht negativ sein.",
          "Das Feld 'FBA Versandgebühr netto' darf nicht negativ sein.",
          "Das Feld 'FBA Lagerkosten netto' darf nicht negativ sein.",
          "Das Feld 'FBA Zusatzkosten netto' darf nicht negativ sein.",
          "Das Feld 'Vorbereitungs- und Verpackungskosten netto' darf nicht negativ sein.",
          sales_zero, vat_range}},
        // A zero with a minus sign is not below zero.
        {"NegativeZeroIsNotNegative",
         CalculationInput{.channel = Channel::EBAY, .purchase_net = D("-0.00"),
                          .shipping_cost = D("-0"), .sales_gross = D("1"),
                          .vat_rate_percent = D("-0.00"), .ad_fixed_cost = D("-0.00")},
         {}},
    };
}

void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.name; }

class ValidationTest : public testing::TestWithParam<ValidationCase> {};

// Compares whole lists, so a missing, additional or reordered message fails.
TEST_P(ValidationTest, MessagesInStepOrder) {
    EXPECT_EQ(messages_of(GetParam().input), GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidationTest, testing::ValuesIn(validation_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Catching by the standard base class shows that callers who know only std::invalid_argument still
// get the text, with one message per line.
TEST(ValidationErrorTest, IsInvalidArgumentWithLineFeedJoinedText) {
    try {
        // calculate validates by itself, so the error comes without a separate call to validate.
        ProfitCalculator().calculate(shop_input("-1"));
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "Das Feld 'Verkaufspreis brutto' darf nicht negativ sein.\n"
                     "Der Verkaufspreis brutto muss größer als 0 sein.");
        // The concrete type survives being caught through the base, so a handler can still reach
        // the list of single messages.
        EXPECT_NE(dynamic_cast<const ValidationError*>(&error), nullptr);
    }
}

TEST(CalculatorEdgeTest, OneCentLossGivesSignedZeroMarginAndMarkup) {
    const CalculationResult r = ProfitCalculator().calculate(shop_input("239.19", "201.01"));
    EXPECT_DECIMAL(r.sales_net, "201.00");
    EXPECT_DECIMAL(r.total_cost, "201.01");
    EXPECT_DECIMAL(r.profit_eur, "-0.01");
    for (const Decimal* value : {&r.profit_margin_percent, &r.markup_on_total_cost_percent}) {
        EXPECT_DECIMAL(*value, "-0.00");
        // The signed zero still equals zero and is not below it, so a test for a loss has to look
        // at the profit and not at the sign of these percentages.
        EXPECT_EQ(*value, Decimal(0));
        EXPECT_FALSE(*value < Decimal(0));
    }
}

// Net sales are 11.90 / 1.19 = 10.00 and nothing is deducted, so the margin is 100.00. The markup
// would divide by a cost of zero; it is a plain 0 without decimal places, which tells it from a
// computed 0.00.
TEST(CalculatorEdgeTest, ZeroCostGivesFullMarginAndPlainZeroMarkup) {
    const CalculationResult r = ProfitCalculator().calculate(shop_input("11.90"));
    EXPECT_DECIMAL(r.sales_net, "10.00");
    EXPECT_DECIMAL(r.total_cost, "0.00");
    EXPECT_DECIMAL(r.profit_eur, "10.00");
    EXPECT_DECIMAL(r.profit_margin_percent, "100.00");
    EXPECT_DECIMAL(r.markup_on_total_cost_percent, "0");
}

// Validation looks at the price as given, so 0.004 counts as above zero and passes, and only the
// later rounding to cents makes it 0.00.
TEST(CalculatorEdgeTest, SalesThatRoundToNothingGivePlainZeroMarginAndMarkup) {
    // A price above zero that rounds to 0.00: no division by the zero net sales.
    const CalculationResult r = ProfitCalculator().calculate(shop_input("0.004"));
    EXPECT_DECIMAL(r.sales_gross_total, "0.00");
    EXPECT_DECIMAL(r.sales_net, "0.00");
    EXPECT_DECIMAL(r.total_cost, "0.00");
    EXPECT_DECIMAL(r.profit_margin_percent, "0");
    EXPECT_DECIMAL(r.markup_on_total_cost_percent, "0");
}

// Each part is rounded by itself: 19.90 / 1.19 gives 16.72 and 4.99 / 1.19 gives 4.19, together
// 20.91, while the sum 24.89 / 1.19 gives 20.92. Code that needs the net sales must not add up the
// two parts.
TEST(CalculatorEdgeTest, ShopNetPartsCanDifferFromNetSalesByACent) {
    const CalculationResult r = ProfitCalculator().calculate(shop_input("19.90", "0", "4.99"));
    EXPECT_DECIMAL(r.goods_net, "16.72");
    EXPECT_DECIMAL(r.shipping_charge_net, "4.19");
    EXPECT_DECIMAL(r.sales_net, "20.92");
}

// The order of rounding shows in the total. The percentage fee 0.125 is rounded to 0.13 first,
// then 0.13 + 0.455 = 0.585 becomes 0.59; adding the unrounded 0.125 would give 0.58.
TEST(CalculatorEdgeTest, FixedFeeWithThreePlacesPassesUnchangedAndTotalIsRounded) {
    const CalculationInput input{.channel = Channel::EBAY, .purchase_net = D("0.00"),
                                 .shipping_cost = D("0.00"), .sales_gross = D("12.50"),
                                 .vat_rate_percent = D("0.00"), .platform_percent_fee = D("1.00"),
                                 .platform_fixed_fee = D("0.455")};
    const CalculationResult r = ProfitCalculator().calculate(input);
    EXPECT_DECIMAL(r.platform_percent_fee_value, "0.13");  // half a cent rounds up
    EXPECT_DECIMAL(r.platform_fixed_fee_value, "0.455");
    EXPECT_DECIMAL(r.platform_total_fee, "0.59");  // 0.585 after the addition
}

// The helper puts one fba amount into both the fulfilment fee and the preparation cost, so two of
// the FBA fields are covered at once.
TEST(CalculatorEdgeTest, AmazonIgnoresTheFieldsOfTheOtherFulfilment) {
    const auto amazon = [](AmazonFulfillmentMode mode, const char* shipping, const char* fba) {
        return CalculationInput{.channel = Channel::AMAZON, .purchase_net = D("8.00"),
                                .shipping_cost = D(shipping), .sales_gross = D("24.99"),
                                .vat_rate_percent = D("19.00"),
                                .amazon_fulfillment_mode = mode,
                                .amazon_fba_fulfillment_fee_net = D(fba),
                                .amazon_preparation_cost_net = D(fba)};
    };
    const ProfitCalculator calculator;
    // With FBA a shipping cost of 4.90 or 99.00 must give the same result; with FBM the same holds
    // for FBA amounts of 0.00 and 7.00.
    EXPECT_EQ(calculator.calculate(amazon(AmazonFulfillmentMode::FBA, "4.90", "1.00")),
              calculator.calculate(amazon(AmazonFulfillmentMode::FBA, "99.00", "1.00")));
    EXPECT_EQ(calculator.calculate(amazon(AmazonFulfillmentMode::FBM, "4.90", "0.00")),
              calculator.calculate(amazon(AmazonFulfillmentMode::FBM, "4.90", "7.00")));
    // Purchase 8.00 plus 1.00 fulfilment and 1.00 preparation make 10.00; the shipping cost of
    // 4.90 is left out.
    EXPECT_DECIMAL(calculator.calculate(amazon(AmazonFulfillmentMode::FBA, "4.90", "1.00")).total_cost,
                   "10.00");
}

TEST(RoundingTest, TiesGoAwayFromZeroAtTwoPlaces) {
    // Covers ties on both sides of zero, a value just under a tie (0.124999 gives 0.12), a small
    // negative that keeps its sign as -0.00, and values with fewer than two places, which are
    // padded.
    const struct {
        const char* value;
        const char* money;
    } cases[] = {{"0.125", "0.13"}, {"-0.125", "-0.13"}, {"0.135", "0.14"}, {"2.5", "2.50"},
                 {"0.124999", "0.12"}, {"-0.004", "-0.00"}, {"7", "7.00"}};
    for (const auto& c : cases) {
        EXPECT_DECIMAL(round_money(D(c.value)), c.money);
        EXPECT_DECIMAL(round_percent(D(c.value)), c.money);
    }
    // The fraction drops trailing zeros: 19.00 becomes 0.19 and not 0.1900, which the scale check
    // would tell apart.
    EXPECT_DECIMAL(percent_to_fraction(D("19.00")), "0.19");
}

TEST(DecimalFromValueTest, ReadsDecimalsNumbersAndTexts) {
    // A comma decides how text is read. With one, dots are dropped as thousands separators and the
    // comma becomes the decimal point, so "1.234,56" gives 1234.56, but "1,234.56" becomes
    // 1.23456. Without a comma the dot stays the decimal point, as in "12.5".
    const struct {
        DecimalSource value;
        const char* expected;
    } cases[] = {
        {D("19.00"), "19.00"},       {std::int64_t{3}, "3"},     {0.1, "0.1"},
        {2.5, "2.5"},                {std::string(" 1.234,56 "), "1234.56"},
        {std::string("1,234.56"), "1.23456"}, {std::string("12,5"), "12.5"},
        {std::string("12.5"), "12.5"},        {std::string("-3e2"), "-3E+2"},
    };
    for (const auto& c : cases) {
        EXPECT_DECIMAL(decimal_from_value(c.value), c.expected);
    }
    // Empty or blank text, text that is no number, infinity, NaN and the empty alternative of the
    // variant must all throw InvalidOperation; none of them may turn into zero.
    for (const DecimalSource& bad : {DecimalSource{std::string("")}, DecimalSource{std::string("  ")},
                                     DecimalSource{std::string("abc")},
                                     DecimalSource{std::string("1,2,3.4.5x")},
                                     DecimalSource{std::numeric_limits<double>::infinity()},
                                     DecimalSource{std::numeric_limits<double>::quiet_NaN()},
                                     DecimalSource{std::monostate{}}}) {
        EXPECT_THROW(decimal_from_value(bad), InvalidOperation);
    }
}

// Text is trimmed of every kind of white space a copied amount brings along
// (no-break spaces from spreadsheets, typographic and ideographic spaces,
// line separators), in UTF-8; white space inside the number still fails.
TEST(DecimalFromValueTest, TrimsUnicodeWhiteSpace) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\u00A012,50\u00A0", "12.50"},  {"\u202F1.234,56", "1234.56"}, {"\u2003\u30007,5\u3000", "7.5"},
        {"3\u2028", "3"},                {"\u20294\r\n", "4"},           {"\u0085\u1680 9 \u205F", "9"},
        {"\t\v\f\x1c" "5\x1f", "5"},       {"\u2000\u200A0,01", "0.01"},
    };
    for (const auto& c : cases) {
        EXPECT_DECIMAL(decimal_from_value(std::string_view(c.text)), c.expected);
    }
    // Not white space: zero-width space, byte-order mark, a lone broken byte;
    // and a no-break space between digits.
    for (const char* bad : {"\u200B5", "\uFEFF5", "5\xC2", "\xA0" "5", "1\u00A0234,56", "\u00A0"}) {
        // The text is appended to the failure message, since the loop alone would not show which
        // entry was accepted.
        EXPECT_THROW(decimal_from_value(std::string_view(bad)), InvalidOperation) << bad;
    }
}

// A double reads as its shortest round-trip digits in every range.
TEST(DecimalFromValueTest, DoublesReadAsTheirShortestDigits) {
    // The shortest digits differ from the exact binary value: 1.2345678901234568e+20 is stored as
    // 123456789012345683968 but must read as 123456789012345680000. The cases also pin the form:
    // 2.5e+37, with 38 digits, is written out, while 1e+38, with 39, keeps its exponent. Negative
    // zero keeps its sign.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {1.2345678901234568e+20, "123456789012345680000"},
        {1e+20, "100000000000000000000"},
        {-2.5e+37, "-25000000000000000000000000000000000000"},
        {1e+38, "1E+38"},
        {1.7976931348623157e+308, "1.7976931348623157E+308"},
        {5e-324, "5E-324"},
        {0.1, "0.1"},
        {1e-7, "1E-7"},
        {123456.789, "123456.789"},
        {100.0, "100"},
        {-0.0, "-0"},
        {19.99, "19.99"},
    };
    for (const auto& c : cases) {
        EXPECT_DECIMAL(decimal_from_value(c.value), c.expected);
    }
    // Compares the text itself, where the loop compares with a parsed Decimal, so the plain
    // notation without an exponent is checked as well.
    EXPECT_EQ(decimal_from_value(1.2345678901234568e+20).to_string(), "123456789012345680000");
}

// --- One input at many prices -------------------------------------------------

// The input with another sales price, tax status and returns.
CalculationInput variant_of(const CalculationInput& in, const char* sales, TaxStatus tax_status,
                            const char* return_rate) {
    // Replaces the named fields and keeps the rest of the input. The unsellable share and the cost
    // per return are set even at a return rate of 0.00, so at that rate they must agree in both
    // ways of calculating.
    return changed_input(in, InputChanges{.sales_gross = D(sales),
                                          .tax_status = tax_status,
                                          .return_rate_percent = D(return_rate),
                                          .unsellable_return_percent = D("50.00"),
                                          .return_cost = D("2.50")});
}

// Crosses the five examples with two tax statuses, two return rates and six prices, which makes
// 120 comparisons. One prepared object serves all six prices, so a price must not leave anything
// behind for the next.
TEST(PreparedCalculationTest, GivesAtEachPriceWhatCalculateGivesForTheInputWithThatPrice) {
    // Prepared at one cent, asked at other prices: nothing of the prepared
    // input's own price may show in the figures.
    const ProfitCalculator calculator;
    for (const WorkedExample& e : worked_examples()) {
        for (const TaxStatus tax_status : {TaxStatus::STANDARD, TaxStatus::SMALL_BUSINESS}) {
            for (const char* return_rate : {"0.00", "8.00"}) {
                const CalculationInput at_one_cent = variant_of(e.input, "0.01", tax_status, return_rate);
                const PreparedCalculation prepared = calculator.prepare(at_one_cent);
                for (const char* price : {"0.01", "0.99", "19.90", "23.29", "1234.57", "99999999.99"}) {
                    // Names the combination in a failure message, as all of them run inside one
                    // test.
                    SCOPED_TRACE(std::string(e.name) + ", " + std::string(enum_text(tax_status)) +
                                 ", returns " + return_rate + ", price " + price);
                    // The reference value comes from a fresh input that holds the price itself, so
                    // both paths must apply the same steps and roundings.
                    const CalculationResult expected =
                        calculator.calculate(variant_of(e.input, price, tax_status, return_rate));
                    EXPECT_EQ(prepared.at(D(price)), expected);
                }
            }
        }
    }
    // The worked examples' own figures, from an input prepared at one cent.
    const WorkedExample shop = worked_examples().front();
    const CalculationInput shop_at_one_cent = changed_input(shop.input, InputChanges{.sales_gross = D("0.01")});
    // The price passed in replaces only the sales price; the shipping charge of 4.90 stays from
    // the prepared input, so the net sales are again 24.80 / 1.19 = 20.84. These checks compare
    // with literals, so an error shared by both paths would still show.
    const CalculationResult r = calculator.prepare(shop_at_one_cent).at(D("19.90"));
    EXPECT_DECIMAL(r.sales_net, "20.84");
    EXPECT_DECIMAL(r.goods_net, "16.72");
    EXPECT_DECIMAL(r.profit_eur, "8.01");
    EXPECT_DECIMAL(r.markup_on_total_cost_percent, "62.43");
}

TEST(PreparedCalculationTest, RejectsWhatCalculateRejects) {
    const ProfitCalculator calculator;
    const CalculationInput input = worked_examples()[1].input;
    // Hides the function of the same name above and takes a callable, so that calculate, prepare
    // and at can be checked alike. It uses ADD_FAILURE because FAIL returns without a value and
    // cannot be used in a function that returns a list.
    const auto messages_of = [](const auto& run) -> std::vector<std::string> {
        try {
            run();
        } catch (const ValidationError& error) {
            return error.messages();
        }
        ADD_FAILURE() << "no ValidationError";
        return {};
    };
    // A price of zero or below, though the input passed at its own price.
    const PreparedCalculation prepared = calculator.prepare(input);
    for (const char* price : {"0.00", "-0.00", "-1.00"}) {
        SCOPED_TRACE(price);
        const CalculationInput priced = changed_input(input, InputChanges{.sales_gross = D(price)});
        const std::vector<std::string> expected =
            messages_of([&] { calculator.calculate(priced); });
        // Makes sure that there is something to compare: two empty lists would be equal as well.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(messages_of([&] { prepared.at(D(price)); }), expected);
    }
    // Fixed texts in addition to the comparison with calculate, which alone would not notice if
    // both gave the same wrong messages.
    EXPECT_EQ(messages_of([&] { prepared.at(D("-1.00")); }),
              (std::vector<std::string>{"Das Feld 'Verkaufspreis brutto' darf nicht negativ sein.",
                                        "Der Verkaufspreis brutto muss größer als 0 sein."}));
    // An invalid input is not prepared at all.
    const CalculationInput invalid = changed_input(input, InputChanges{.purchase_net = D("-1.00")});
    // The error must come from prepare itself, before any price is asked for, so a prepared object
    // stands for an input that passed validation.
    EXPECT_EQ(messages_of([&] { calculator.prepare(invalid); }),
              std::vector<std::string>{"Das Feld 'Einkauf netto' darf nicht negativ sein."});
}

TEST(FieldLabelsTest, NineteenNumericFieldsInFieldOrder) {
    // Stops the test on a wrong size, because the lines below read by position, index 14 among
    // them.
    ASSERT_EQ(FIELD_LABELS.size(), 19u);
    EXPECT_EQ(FIELD_LABELS.front().field, "purchase_net");
    // Index 14 is the fifteenth label and the last of those that the EveryNumericFieldNegative
    // case lists; the remaining four follow it, ending with the cost per return.
    EXPECT_EQ(FIELD_LABELS[14].label, "Vorbereitungs- und Verpackungskosten netto");
    EXPECT_EQ(FIELD_LABELS.back().label, "Kosten je Retoure");
    EXPECT_EQ(field_label("shipping_charge_gross"), "Versand vom Kunden brutto");
    // A field without a label, such as the text field note, gives an empty text and no error.
    EXPECT_EQ(field_label("note"), "");
}

}  // namespace
}  // namespace gewinnrechner
