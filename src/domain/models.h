#pragma once

// The shared vocabulary of the program: the enumerations with their stored
// text values and German labels, and the immutable records that travel between
// calculator, store and views.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "domain/decimal.h"

namespace gewinnrechner {

// ---------------------------------------------------------------------------
// Enumerations

enum class Channel { SHOP, EBAY, AMAZON };
enum class AmazonTariff { INDIVIDUAL, PROFESSIONAL };
enum class AmazonCategory { PET_SUPPLIES, PET_CLOTHING_AND_FOOD };
enum class ProfitMode { NET_BUSINESS, CONSERVATIVE_CASH };
using EbayProfitMode = ProfitMode;
using AmazonProfitMode = ProfitMode;
enum class AmazonFulfillmentMode { FBM, FBA };
enum class AmazonFeeBasisMode { GROSS_TRANSACTION, NET_SALES };
// Whether the seller charges VAT on sales (STANDARD) or is a small business
// that charges none and cannot deduct the VAT it pays (SMALL_BUSINESS).
enum class TaxStatus { STANDARD, SMALL_BUSINESS };

// A text that is not one of an enumeration's values.
class EnumValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

template <class E>
struct EnumValues;  // members with their text values, in declaration order

template <>
struct EnumValues<Channel> {
    static constexpr std::string_view NAME = "Channel";
    static constexpr std::array<std::pair<Channel, std::string_view>, 3> VALUES{{
        {Channel::SHOP, "shop"},
        {Channel::EBAY, "ebay"},
        {Channel::AMAZON, "amazon"},
    }};
};

template <>
struct EnumValues<AmazonTariff> {
    static constexpr std::string_view NAME = "AmazonTariff";
    static constexpr std::array<std::pair<AmazonTariff, std::string_view>, 2> VALUES{{
        {AmazonTariff::INDIVIDUAL, "individual"},
        {AmazonTariff::PROFESSIONAL, "professional"},
    }};
};

template <>
struct EnumValues<AmazonCategory> {
    static constexpr std::string_view NAME = "AmazonCategory";
    static constexpr std::array<std::pair<AmazonCategory, std::string_view>, 2> VALUES{{
        {AmazonCategory::PET_SUPPLIES, "pet_supplies"},
        {AmazonCategory::PET_CLOTHING_AND_FOOD, "pet_clothing_and_food"},
    }};
};

template <>
struct EnumValues<ProfitMode> {
    static constexpr std::string_view NAME = "ProfitMode";
    static constexpr std::array<std::pair<ProfitMode, std::string_view>, 2> VALUES{{
        {ProfitMode::NET_BUSINESS, "net_business"},
        {ProfitMode::CONSERVATIVE_CASH, "conservative_cash"},
    }};
};

template <>
struct EnumValues<AmazonFulfillmentMode> {
    static constexpr std::string_view NAME = "AmazonFulfillmentMode";
    static constexpr std::array<std::pair<AmazonFulfillmentMode, std::string_view>, 2> VALUES{{
        {AmazonFulfillmentMode::FBM, "fbm"},
        {AmazonFulfillmentMode::FBA, "fba"},
    }};
};

template <>
struct EnumValues<AmazonFeeBasisMode> {
    static constexpr std::string_view NAME = "AmazonFeeBasisMode";
    static constexpr std::array<std::pair<AmazonFeeBasisMode, std::string_view>, 2> VALUES{{
        {AmazonFeeBasisMode::GROSS_TRANSACTION, "gross_transaction"},
        {AmazonFeeBasisMode::NET_SALES, "net_sales"},
    }};
};

template <>
struct EnumValues<TaxStatus> {
    static constexpr std::string_view NAME = "TaxStatus";
    static constexpr std::array<std::pair<TaxStatus, std::string_view>, 2> VALUES{{
        {TaxStatus::STANDARD, "standard"},
        {TaxStatus::SMALL_BUSINESS, "small_business"},
    }};
};

// The members of E in declaration order.
template <class E>
constexpr auto enum_members() {
    constexpr auto& values = EnumValues<E>::VALUES;
    std::array<E, values.size()> members{};
    for (std::size_t i = 0; i < values.size(); ++i) members[i] = values[i].first;
    return members;
}

// The stored text value of a member ("shop", "net_business", ...).
template <class E>
constexpr std::string_view enum_text(E member) {
    for (const auto& [m, text] : EnumValues<E>::VALUES) {
        if (m == member) return text;
    }
    return {};
}

// The member whose text value is exactly `text`; EnumValueError otherwise.
template <class E>
E enum_from_text(std::string_view text) {
    for (const auto& [m, value] : EnumValues<E>::VALUES) {
        if (value == text) return m;
    }
    throw EnumValueError("'" + std::string(text) + "' is not a valid " +
                         std::string(EnumValues<E>::NAME));
}

// The member whose text value is exactly `text`, if there is one.
template <class E>
std::optional<E> enum_try_from_text(std::string_view text) {
    for (const auto& [m, value] : EnumValues<E>::VALUES) {
        if (value == text) return m;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Label tables: a German label per member, in declaration order.

template <class E, std::size_t N>
class LabelTable {
public:
    using Entry = std::pair<E, std::string_view>;

    constexpr explicit LabelTable(std::array<Entry, N> entries) : entries_(entries) {}

    constexpr std::string_view label(E member) const {
        for (const auto& [m, text] : entries_) {
            if (m == member) return text;
        }
        return {};
    }
    constexpr std::string_view operator[](E member) const { return label(member); }

    constexpr auto begin() const { return entries_.begin(); }
    constexpr auto end() const { return entries_.end(); }
    constexpr std::size_t size() const { return N; }

private:
    std::array<Entry, N> entries_;
};

inline constexpr LabelTable<Channel, 3> CHANNEL_LABELS{{{
    {Channel::SHOP, "Eigener Shop"},
    {Channel::EBAY, "eBay"},
    {Channel::AMAZON, "Amazon"},
}}};

inline constexpr LabelTable<AmazonTariff, 2> AMAZON_TARIFF_LABELS{{{
    {AmazonTariff::INDIVIDUAL, "Einzelanbieter"},
    {AmazonTariff::PROFESSIONAL, "Professionell"},
}}};

inline constexpr LabelTable<AmazonCategory, 2> AMAZON_CATEGORY_LABELS{{{
    {AmazonCategory::PET_SUPPLIES, "Tierzubehör"},
    {AmazonCategory::PET_CLOTHING_AND_FOOD, "Haustierkleidung und Futter"},
}}};

inline constexpr LabelTable<ProfitMode, 2> EBAY_PROFIT_MODE_LABELS{{{
    {ProfitMode::NET_BUSINESS, "Betriebsgewinn netto"},
    {ProfitMode::CONSERVATIVE_CASH, "Konservative Cash-Sicht"},
}}};

inline constexpr LabelTable<ProfitMode, 2> AMAZON_PROFIT_MODE_LABELS{{{
    {ProfitMode::NET_BUSINESS, "Betriebsgewinn netto"},
    {ProfitMode::CONSERVATIVE_CASH, "Konservative Cash-Sicht"},
}}};

inline constexpr LabelTable<AmazonFulfillmentMode, 2> AMAZON_FULFILLMENT_MODE_LABELS{{{
    {AmazonFulfillmentMode::FBM, "FBM, Verkäufer versendet"},
    {AmazonFulfillmentMode::FBA, "FBA, Amazon versendet"},
}}};

inline constexpr LabelTable<AmazonFeeBasisMode, 2> AMAZON_FEE_BASIS_MODE_LABELS{{{
    {AmazonFeeBasisMode::GROSS_TRANSACTION, "Brutto Transaktionsbetrag"},
    {AmazonFeeBasisMode::NET_SALES, "Netto Verkaufserlös"},
}}};

inline constexpr LabelTable<TaxStatus, 2> TAX_STATUS_LABELS{{{
    {TaxStatus::STANDARD, "Regelbesteuerung"},
    {TaxStatus::SMALL_BUSINESS, "Kleinunternehmer (§ 19 UStG)"},
}}};

// ---------------------------------------------------------------------------
// Local date and time without time zone, to the second.

struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // The current local wall-clock time, fraction of a second cut off.
    static LocalDateTime now();
    // ISO 8601 text YYYY-MM-DDTHH:MM:SS; a blank instead of the "T" and a
    // fraction of a second are accepted too. std::invalid_argument otherwise.
    static LocalDateTime parse_iso(std::string_view text);
    // YYYY-MM-DDTHH:MM:SS
    std::string to_iso() const;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

// ---------------------------------------------------------------------------
// Records. All fields are set at construction and never change; build them
// with designated initialisers, naming the required fields (those without a
// default) and any of the others.

struct CalculationInput {
    const Channel channel;
    const Decimal purchase_net;
    const Decimal shipping_cost;
    const Decimal sales_gross;
    const Decimal vat_rate_percent;
    const Decimal shipping_charge_gross{};
    const Decimal paypal_percent_fee{};
    const Decimal paypal_fixed_fee{};
    const Decimal platform_percent_fee{};
    const Decimal platform_fixed_fee{};
    const Decimal ad_percent_fee{};
    const Decimal ad_fixed_cost{};
    const AmazonTariff amazon_tariff = AmazonTariff::INDIVIDUAL;
    const AmazonCategory amazon_category = AmazonCategory::PET_SUPPLIES;
    const EbayProfitMode ebay_profit_mode = ProfitMode::NET_BUSINESS;
    const AmazonProfitMode amazon_profit_mode = ProfitMode::NET_BUSINESS;
    const AmazonFulfillmentMode amazon_fulfillment_mode = AmazonFulfillmentMode::FBM;
    const AmazonFeeBasisMode amazon_fee_basis_mode = AmazonFeeBasisMode::GROSS_TRANSACTION;
    const Decimal amazon_fba_fulfillment_fee_net{};
    const Decimal amazon_fba_storage_cost_net{};
    const Decimal amazon_fba_additional_cost_net{};
    const Decimal amazon_preparation_cost_net{};
    const std::string product_name{};
    const std::string note{};
    const TaxStatus tax_status = TaxStatus::STANDARD;
    // VAT charged on marketplace fees, advertising and FBA fees, whatever
    // the article's own rate.
    const Decimal fee_vat_rate_percent = Decimal::from_parts(false, 1900, -2);
    // Share of orders returned, and of the returned articles that cannot be
    // sold again; what one return costs besides.
    const Decimal return_rate_percent = Decimal::from_parts(false, 0, -2);
    const Decimal unsellable_return_percent = Decimal::from_parts(false, 0, -2);
    const Decimal return_cost = Decimal::from_parts(false, 0, -2);

    // Equal in every field, decimals with the same scale and sign.
    friend bool operator==(const CalculationInput& a, const CalculationInput& b);
};

struct CalculationResult {
    const Decimal sales_gross_total;
    const Decimal sales_net;
    const Decimal platform_percent_fee_value;
    const Decimal platform_fixed_fee_value;
    const Decimal platform_total_fee;
    const Decimal ad_percent_fee_value;
    const Decimal ad_total_cost;
    const Decimal total_cost;
    const Decimal profit_eur;
    const Decimal profit_margin_percent;
    const Decimal markup_on_total_cost_percent;
    const Decimal ebay_fee_vat{};
    const Decimal ebay_fee_gross{};
    const Decimal ebay_payout_after_fees{};
    const Decimal amazon_fee_basis{};
    const Decimal amazon_fee_vat{};
    const Decimal amazon_fee_gross{};
    const Decimal goods_net{};
    const Decimal shipping_charge_net{};
    const Decimal shipping_surplus_net{};
    // VAT paid on advertising and FBA fees where it is a cost.
    const Decimal ad_vat{};
    const Decimal amazon_fba_vat{};
    // What one returned order loses, and the figures expected over all
    // orders with the return rate.
    const Decimal return_loss{};
    const Decimal expected_profit_eur{};
    const Decimal expected_margin_percent{};
    const Decimal expected_markup_on_total_cost_percent{};

    friend bool operator==(const CalculationResult& a, const CalculationResult& b);
};

struct Preset {
    const std::string name;
    const Channel channel;
    const Decimal vat_rate_percent;
    const Decimal shipping_cost{};
    const Decimal paypal_percent_fee{};
    const Decimal paypal_fixed_fee{};
    const Decimal platform_percent_fee{};
    const Decimal platform_fixed_fee{};
    const Decimal ad_percent_fee{};
    const Decimal ad_fixed_cost{};
    const AmazonTariff amazon_tariff = AmazonTariff::INDIVIDUAL;
    const AmazonCategory amazon_category = AmazonCategory::PET_SUPPLIES;
    const EbayProfitMode ebay_profit_mode = ProfitMode::NET_BUSINESS;
    const AmazonProfitMode amazon_profit_mode = ProfitMode::NET_BUSINESS;
    const AmazonFulfillmentMode amazon_fulfillment_mode = AmazonFulfillmentMode::FBM;
    const AmazonFeeBasisMode amazon_fee_basis_mode = AmazonFeeBasisMode::GROSS_TRANSACTION;
    const Decimal amazon_fba_fulfillment_fee_net{};
    const Decimal amazon_fba_storage_cost_net{};
    const Decimal amazon_fba_additional_cost_net{};
    const Decimal amazon_preparation_cost_net{};
    const std::optional<std::int64_t> preset_id{};

    friend bool operator==(const Preset& a, const Preset& b);
};

struct SavedCalculation {
    const LocalDateTime created_at;
    const CalculationInput calculation_input;
    const CalculationResult calculation_result;
    const std::optional<std::int64_t> calculation_id{};

    friend bool operator==(const SavedCalculation& a, const SavedCalculation& b);
};

}  // namespace gewinnrechner
