// The table of input fields covers every member of CalculationInput: each
// field takes part in equality, in the list of changed fields and in the
// copy through InputValues, and its stored default reads back.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "domain/input_fields.h"
#include "domain/models.h"

namespace gewinnrechner {
namespace {

// A value other than `value` of the same type; a decimal also differs by
// its scale alone.
Decimal different(const Decimal& value) { return value + Decimal::parse("1.0"); }
// Appending a character gives a different text for an empty string too.
std::string different(const std::string& value) { return value + "x"; }
// Overload resolution prefers the two plain functions for decimals and strings, so this template
// is left to serve the enumerations.
template <class E>
E different(E member) {
    const auto members = enum_members<E>();
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Takes the next member and wraps at the end: for Channel, AMAZON has index 2, and (2 + 1)
        // % 3 leads back to SHOP. The result differs from the argument only if the enumeration has
        // at least two members.
        if (members[i] == member) return members[(i + 1) % members.size()];
    }
    // Reached only for a value that is not among the listed members.
    return members.front();
}

// Every field away from its default, so that a lost field shows.
CalculationInput full_input() {
    return CalculationInput{
        .channel = Channel::AMAZON,
        .purchase_net = Decimal::parse("8.93"),
        .shipping_cost = Decimal::parse("4.90"),
        .sales_gross = Decimal::parse("24.99"),
        .vat_rate_percent = Decimal::parse("7.00"),
        .shipping_charge_gross = Decimal::parse("3.90"),
        .paypal_percent_fee = Decimal::parse("2.99"),
        .paypal_fixed_fee = Decimal::parse("0.39"),
        .platform_percent_fee = Decimal::parse("15.00"),
        .platform_fixed_fee = Decimal::parse("0.99"),
        .ad_percent_fee = Decimal::parse("5.00"),
        .ad_fixed_cost = Decimal::parse("0.20"),
        .amazon_tariff = AmazonTariff::PROFESSIONAL,
        .amazon_category = AmazonCategory::PET_CLOTHING_AND_FOOD,
        .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = Decimal::parse("3.10"),
        .amazon_fba_storage_cost_net = Decimal::parse("0.12"),
        .amazon_fba_additional_cost_net = Decimal::parse("0.05"),
        .amazon_preparation_cost_net = Decimal::parse("0.30"),
        .product_name = "Katzenstreu 10 l",
        .note = "Sommerpreis",
        .tax_status = TaxStatus::SMALL_BUSINESS,
        .fee_vat_rate_percent = Decimal::parse("20.00"),
        .return_rate_percent = Decimal::parse("4.00"),
        .unsellable_return_percent = Decimal::parse("25.00"),
        .return_cost = Decimal::parse("2.50"),
    };
}

TEST(InputFieldsTest, EveryFieldTakesPartInEqualityTheChangeListAndTheCopy) {
    const CalculationInput base = full_input();
    // The untouched round trip has to hold first; otherwise the single changes below would be
    // mixed with losses from the copy itself.
    EXPECT_EQ(InputValues::of(base).record(), base);
    EXPECT_TRUE(changed_input_fields(base, base).empty());
    std::set<std::string_view> names;
    int fields = 0;
    // Each table entry supplies its description and two member pointers, one into CalculationInput
    // and one into InputValues. The pointers are auto because the field types differ, so the body
    // is instantiated for each type.
    for_each_input_field([&](const FieldInfo& info, auto record_member, auto values_member) {
        SCOPED_TRACE(std::string(info.name));
        ++fields;
        // insert reports false for a name already present. The change list identifies fields by
        // name alone, so two fields sharing one could not be told apart.
        EXPECT_TRUE(names.insert(info.name).second) << "name twice";
        // A fresh copy for each field keeps earlier changes out, so the list below can be expected
        // to hold exactly one name.
        InputValues values = InputValues::of(base);
        // Shows that both pointers of the entry lead to the same field before one of them is used
        // to change it.
        EXPECT_TRUE(field_values_equal(values.*values_member, base.*record_member));
        values.*values_member = different(values.*values_member);
        const CalculationInput changed = values.record();
        EXPECT_FALSE(changed == base);
        // The change went in through values_member and is reported under info.name, which ties the
        // entry's pointer to its name and shows that no other field moved.
        EXPECT_EQ(changed_input_fields(base, changed), std::vector<std::string_view>{info.name});
        EXPECT_TRUE(field_values_equal(changed.*record_member, values.*values_member));
    });
    // Matches the 29 members set in full_input; a field added to the table needs this number and
    // that record updated.
    EXPECT_EQ(fields, 29);
}

TEST(InputFieldsTest, StoredDefaultsReadAsTheirFieldsValues) {
    for_each_input_field([&](const FieldInfo& info, auto record_member, auto) {
        using Value = std::remove_cvref_t<decltype(full_input().*record_member)>;
        SCOPED_TRACE(std::string(info.name));
        for (const Channel channel : enum_members<Channel>()) {
            // default_text takes the channel as its argument; the channel field itself is left out
            // of this round trip, but its label is still checked below.
            if (info.kind == FieldKind::CHANNEL) continue;
            const Value value = field_from_storage_text<Value>(info.default_text(channel));
            // Writing the parsed value must give the identical text, so a default has to be stored
            // in the form the writer produces.
            EXPECT_EQ(field_storage_text(value), info.default_text(channel));
        }
        EXPECT_FALSE(info.label.empty());
    });
    // The defaults of a record without the field are the record's own.
    const CalculationInput plain{.channel = Channel::SHOP,
                                 .purchase_net = Decimal::parse("0.00"),
                                 .shipping_cost = Decimal::parse("0.00"),
                                 .sales_gross = Decimal::parse("0.00"),
                                 .vat_rate_percent = Decimal::parse("19.00")};
    for_each_input_field([&](const FieldInfo& info, auto record_member, auto) {
        // This is a run-time test inside a generic lambda, so field_storage_text must compile for
        // text and decimal fields as well, although only choices are compared.
        if (info.kind == FieldKind::CHOICE) {
            EXPECT_EQ(field_storage_text(plain.*record_member), info.default_text(Channel::SHOP)) << info.name;
        }
    });
}

}  // namespace
}  // namespace gewinnrechner
