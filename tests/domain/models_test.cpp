/*
 * Checks the enumerations, label tables, records and time stamp of the domain model. Enumeration
 * members convert to stored text and back, and the label tables give the display text for a
 * member. Records fill omitted members with defaults and compare by value, while LocalDateTime
 * converts to and from ISO text. Unknown or malformed text is answered with an exception, not with
 * a fallback value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "domain/models.h"

namespace gewinnrechner {
namespace {

TEST(EnumerationTest, ChannelsIterateInDeclarationOrder) {
    // Being constexpr, this also requires the member list to be available at compile time.
    constexpr auto members = enum_members<Channel>();
    EXPECT_EQ(std::vector<Channel>(members.begin(), members.end()),
              (std::vector<Channel>{Channel::SHOP, Channel::EBAY, Channel::AMAZON}));
    std::vector<std::string_view> labels;
    // Iterating the table yields member and label pairs, and the comparison below fixes their
    // order as well as their wording.
    for (const auto& [member, label] : CHANNEL_LABELS) labels.push_back(label);
    EXPECT_EQ(labels, (std::vector<std::string_view>{"Eigener Shop", "eBay", "Amazon"}));
}

TEST(EnumerationTest, TextValuesRoundTripForEveryMember) {
    // The argument only carries the enumeration type into the lambda; its value is never read, so
    // the calls below pass a value-initialised member.
    const auto check = [](auto tag) {
        using E = decltype(tag);
        for (E member : enum_members<E>()) {
            EXPECT_EQ(enum_from_text<E>(enum_text(member)), member) << enum_text(member);
        }
    };
    check(Channel{});
    check(AmazonTariff{});
    check(AmazonCategory{});
    check(ProfitMode{});
    check(AmazonFulfillmentMode{});
    check(AmazonFeeBasisMode{});
    EXPECT_EQ(enum_text(AmazonFeeBasisMode::GROSS_TRANSACTION), "gross_transaction");
    EXPECT_EQ(enum_text(ProfitMode::CONSERVATIVE_CASH), "conservative_cash");
}

// The texts the store writes, member by member in declaration order.
TEST(EnumerationTest, StoredTextsInDeclarationOrder) {
    // As above, the argument stands for its type. The expected texts are spelled out because a
    // round trip alone would still pass after a text was renamed, while the exact lookup would no
    // longer find the old spelling in stored data.
    const auto texts = [](auto tag) {
        std::vector<std::string_view> result;
        for (auto member : enum_members<decltype(tag)>()) result.push_back(enum_text(member));
        return result;
    };
    using Texts = std::vector<std::string_view>;
    EXPECT_EQ(texts(Channel{}), (Texts{"shop", "ebay", "amazon"}));
    EXPECT_EQ(texts(AmazonTariff{}), (Texts{"individual", "professional"}));
    EXPECT_EQ(texts(AmazonCategory{}), (Texts{"pet_supplies", "pet_clothing_and_food"}));
    EXPECT_EQ(texts(ProfitMode{}), (Texts{"net_business", "conservative_cash"}));
    EXPECT_EQ(texts(AmazonFulfillmentMode{}), (Texts{"fbm", "fba"}));
    EXPECT_EQ(texts(AmazonFeeBasisMode{}), (Texts{"gross_transaction", "net_sales"}));
}

TEST(EnumerationTest, LookupIsExactAndCaseSensitive) {
    EXPECT_EQ(enum_from_text<Channel>("amazon"), Channel::AMAZON);
    // Near misses are refused, not normalised: other case, a space before or after, and the empty
    // text. The throwing and the optional lookup have to agree on each of them.
    for (const char* text : {"Amazon", " amazon", "amazon ", "", "AMAZON"}) {
        EXPECT_THROW(enum_from_text<Channel>(text), EnumValueError) << '"' << text << '"';
        EXPECT_FALSE(enum_try_from_text<Channel>(text).has_value());
    }
    // EXPECT_THROW also accepts derived types, so this shows that callers may catch a failed
    // lookup as std::invalid_argument.
    EXPECT_THROW(enum_from_text<AmazonTariff>("Individual"), std::invalid_argument);
}

TEST(LabelTableTest, EveryMemberHasItsLabel) {
    EXPECT_EQ(AMAZON_TARIFF_LABELS[AmazonTariff::INDIVIDUAL], "Einzelanbieter");
    EXPECT_EQ(AMAZON_TARIFF_LABELS[AmazonTariff::PROFESSIONAL], "Professionell");
    EXPECT_EQ(AMAZON_FEE_BASIS_MODE_LABELS[AmazonFeeBasisMode::GROSS_TRANSACTION],
              "Brutto Transaktionsbetrag");
    EXPECT_EQ(EBAY_PROFIT_MODE_LABELS[ProfitMode::NET_BUSINESS], "Betriebsgewinn netto");
    EXPECT_EQ(AMAZON_CATEGORY_LABELS[AmazonCategory::PET_SUPPLIES], "Tierzubehör");
    EXPECT_EQ(AMAZON_CATEGORY_LABELS[AmazonCategory::PET_CLOTHING_AND_FOOD],
              "Haustierkleidung und Futter");
    EXPECT_EQ(AMAZON_FULFILLMENT_MODE_LABELS[AmazonFulfillmentMode::FBM],
              "FBM, Verkäufer versendet");
    EXPECT_EQ(AMAZON_FULFILLMENT_MODE_LABELS[AmazonFulfillmentMode::FBA], "FBA, Amazon versendet");
    EXPECT_EQ(AMAZON_FEE_BASIS_MODE_LABELS[AmazonFeeBasisMode::NET_SALES], "Netto Verkaufserlös");
    // Both profit mode tables must agree mode by mode, so the wording checked for eBay holds for
    // Amazon too.
    for (ProfitMode mode : enum_members<ProfitMode>()) {
        EXPECT_EQ(EBAY_PROFIT_MODE_LABELS[mode], AMAZON_PROFIT_MODE_LABELS[mode]);
    }
    EXPECT_EQ(EBAY_PROFIT_MODE_LABELS[ProfitMode::CONSERVATIVE_CASH], "Konservative Cash-Sicht");
}

TEST(RecordTest, InputFromRequiredFieldsTakesDefaults) {
    const CalculationInput input{.channel = Channel::EBAY,
                                 .purchase_net = Decimal::parse("10.00"),
                                 .shipping_cost = Decimal::parse("5.49"),
                                 .sales_gross = Decimal::parse("29.90"),
                                 .vat_rate_percent = Decimal::parse("19.00")};
    // The list holds pointers, so the loop looks at the record's own members without copying them.
    for (const Decimal* value :
         {&input.shipping_charge_gross, &input.paypal_percent_fee, &input.paypal_fixed_fee,
          &input.platform_percent_fee, &input.platform_fixed_fee, &input.ad_percent_fee,
          &input.ad_fixed_cost, &input.amazon_fba_fulfillment_fee_net,
          &input.amazon_fba_storage_cost_net, &input.amazon_fba_additional_cost_net,
          &input.amazon_preparation_cost_net}) {
        EXPECT_TRUE(value->identical(Decimal())) << value->to_string();
    }
    EXPECT_EQ(input.amazon_tariff, AmazonTariff::INDIVIDUAL);
    EXPECT_EQ(input.amazon_category, AmazonCategory::PET_SUPPLIES);
    EXPECT_EQ(input.ebay_profit_mode, ProfitMode::NET_BUSINESS);
    EXPECT_EQ(input.amazon_profit_mode, ProfitMode::NET_BUSINESS);
    EXPECT_EQ(input.amazon_fulfillment_mode, AmazonFulfillmentMode::FBM);
    EXPECT_EQ(input.amazon_fee_basis_mode, AmazonFeeBasisMode::GROSS_TRANSACTION);
    EXPECT_EQ(input.product_name, "");
    EXPECT_EQ(input.note, "");
    // The written places are kept: the text is "29.90", not "29.9".
    EXPECT_EQ(input.sales_gross.to_string(), "29.90");
}

TEST(RecordTest, PresetWithoutIdAndEqualityIncludesScale) {
    // Decimal(19) has no decimal places while "19.00" has two. The numbers are equal, yet the
    // presets below must count as different, so a preset compared after a change of scale is not
    // the same preset.
    const Preset preset{.name = "eBay", .channel = Channel::EBAY, .vat_rate_percent = Decimal(19)};
    EXPECT_FALSE(preset.preset_id.has_value());
    EXPECT_EQ(preset.amazon_fulfillment_mode, AmazonFulfillmentMode::FBM);

    const Preset same{.name = "eBay", .channel = Channel::EBAY, .vat_rate_percent = Decimal(19)};
    const Preset other_scale{
        .name = "eBay", .channel = Channel::EBAY, .vat_rate_percent = Decimal::parse("19.00")};
    EXPECT_EQ(preset, same);
    EXPECT_FALSE(preset == other_scale);
}

TEST(LocalDateTimeTest, IsoTextRoundTripsAndRejectsOtherText) {
    const LocalDateTime t = LocalDateTime::parse_iso("2026-03-05T09:05:07");
    EXPECT_EQ(t, (LocalDateTime{2026, 3, 5, 9, 5, 7}));
    EXPECT_EQ(t.to_iso(), "2026-03-05T09:05:07");
    // A space may stand in for the T, and fractions of a second are cut off, not rounded: 07.900
    // stays at second 7.
    EXPECT_EQ(LocalDateTime::parse_iso("2026-03-05 09:05:07.900"), t);
    // Refused are empty text, a date without a time, the German date order, a day that does not
    // exist (30 February), hour 24 and a trailing zone mark, since the value is local time without
    // a zone.
    for (const char* bad : {"", "2026-03-05", "05.03.2026 09:05:07", "2026-02-30T10:00:00",
                            "2026-03-05T24:00:00", "2026-03-05T09:05:07Z", "garbage"}) {
        EXPECT_THROW(LocalDateTime::parse_iso(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace gewinnrechner
