#pragma once

// The fields of a calculation's input, described once: the name under which
// they are stored (last-input document, table columns), a German label, the
// kind of value, the stored text a record without the field reads as, and
// the channels that use it. Equality, the stored columns and documents, the
// change descriptions and the copies of an input walk this table; a new
// input field is a member of CalculationInput and InputValues, a row here
// and its part in the calculator.

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner {

enum class FieldKind {
    CHANNEL,
    AMOUNT,   // euros, two places
    PERCENT,  // percent values, two places
    CHOICE,   // one member of an enumeration
    TEXT,
};

// The channels that use a field, as a set of bits.
class ChannelSet {
public:
    constexpr ChannelSet() = default;
    static constexpr ChannelSet all() { return ChannelSet(7); }
    static constexpr ChannelSet only(Channel c) { return ChannelSet(bit(c)); }
    constexpr ChannelSet operator|(ChannelSet other) const { return ChannelSet(bits_ | other.bits_); }
    constexpr bool contains(Channel c) const { return (bits_ & bit(c)) != 0; }

private:
    constexpr explicit ChannelSet(unsigned bits) : bits_(bits) {}
    static constexpr unsigned bit(Channel c) { return 1U << static_cast<unsigned>(c); }
    unsigned bits_ = 0;
};

struct FieldInfo {
    std::string_view name;   // "purchase_net"
    std::string_view label;  // "Einkauf netto"
    FieldKind kind;
    // The stored text of the value a record without the field holds, per
    // channel in the order of Channel.
    std::array<std::string_view, 3> stored_default;
    ChannelSet channels;

    std::string_view default_text(Channel channel) const {
        return stored_default[static_cast<std::size_t>(channel)];
    }
};

// An input's values that can be set one by one, then made into the
// immutable record. Members and defaults as in CalculationInput.
struct InputValues {
    Channel channel = Channel::SHOP;
    Decimal purchase_net;
    Decimal shipping_cost;
    Decimal sales_gross;
    Decimal vat_rate_percent;
    Decimal shipping_charge_gross;
    Decimal paypal_percent_fee;
    Decimal paypal_fixed_fee;
    Decimal platform_percent_fee;
    Decimal platform_fixed_fee;
    Decimal ad_percent_fee;
    Decimal ad_fixed_cost;
    AmazonTariff amazon_tariff = AmazonTariff::INDIVIDUAL;
    AmazonCategory amazon_category = AmazonCategory::PET_SUPPLIES;
    EbayProfitMode ebay_profit_mode = ProfitMode::NET_BUSINESS;
    AmazonProfitMode amazon_profit_mode = ProfitMode::NET_BUSINESS;
    AmazonFulfillmentMode amazon_fulfillment_mode = AmazonFulfillmentMode::FBM;
    AmazonFeeBasisMode amazon_fee_basis_mode = AmazonFeeBasisMode::GROSS_TRANSACTION;
    Decimal amazon_fba_fulfillment_fee_net;
    Decimal amazon_fba_storage_cost_net;
    Decimal amazon_fba_additional_cost_net;
    Decimal amazon_preparation_cost_net;
    std::string product_name;
    std::string note;
    TaxStatus tax_status = TaxStatus::STANDARD;
    Decimal fee_vat_rate_percent = Decimal::from_parts(false, 1900, -2);
    Decimal return_rate_percent = Decimal::from_parts(false, 0, -2);
    Decimal unsellable_return_percent = Decimal::from_parts(false, 0, -2);
    Decimal return_cost = Decimal::from_parts(false, 0, -2);

    // The values of a record.
    static InputValues of(const CalculationInput& input);
    // The record; the one place that names every field to build one.
    CalculationInput record() const;
};

namespace input_field_detail {

constexpr std::array<std::string_view, 3> same(std::string_view text) { return {text, text, text}; }

inline constexpr ChannelSet ALL = ChannelSet::all();
inline constexpr ChannelSet SHOP = ChannelSet::only(Channel::SHOP);
inline constexpr ChannelSet EBAY = ChannelSet::only(Channel::EBAY);
inline constexpr ChannelSet AMAZON = ChannelSet::only(Channel::AMAZON);

}  // namespace input_field_detail

// Calls `visit(info, record_member, values_member)` for every field of
// CalculationInput, in the order of its members (the order of the stored
// last-input document). The members are pointers to the field in
// CalculationInput and in InputValues.
template <class Visitor>
void for_each_input_field(Visitor&& visit) {
    using namespace input_field_detail;
    using I = CalculationInput;
    using V = InputValues;
    constexpr FieldKind A = FieldKind::AMOUNT;
    constexpr FieldKind P = FieldKind::PERCENT;
    constexpr FieldKind C = FieldKind::CHOICE;
    visit(FieldInfo{"channel", "Kanal", FieldKind::CHANNEL, same(""), ALL}, &I::channel, &V::channel);
    visit(FieldInfo{"purchase_net", "Einkauf netto", A, same("0.00"), ALL}, &I::purchase_net, &V::purchase_net);
    visit(FieldInfo{"shipping_cost", "Versandkosten netto", A, same("0.00"), ALL}, &I::shipping_cost,
          &V::shipping_cost);
    visit(FieldInfo{"sales_gross", "Artikel brutto", A, same("0.00"), ALL}, &I::sales_gross, &V::sales_gross);
    visit(FieldInfo{"vat_rate_percent", "Umsatzsteuer", P, same("19.00"), ALL}, &I::vat_rate_percent,
          &V::vat_rate_percent);
    visit(FieldInfo{"shipping_charge_gross", "Versand vom Kunden brutto", A, same("0.00"), SHOP | AMAZON},
          &I::shipping_charge_gross, &V::shipping_charge_gross);
    visit(FieldInfo{"paypal_percent_fee", "PayPal-Gebühr in %", P, same("0.00"), SHOP}, &I::paypal_percent_fee,
          &V::paypal_percent_fee);
    visit(FieldInfo{"paypal_fixed_fee", "PayPal-Gebühr fix", A, same("0.00"), SHOP}, &I::paypal_fixed_fee,
          &V::paypal_fixed_fee);
    visit(FieldInfo{"platform_percent_fee", "Plattformgebühr in %", P, {"0.00", "12.00", "0.00"}, EBAY | AMAZON},
          &I::platform_percent_fee, &V::platform_percent_fee);
    visit(FieldInfo{"platform_fixed_fee", "Plattformgebühr fix", A, {"0.00", "0.45", "0.00"}, EBAY | AMAZON},
          &I::platform_fixed_fee, &V::platform_fixed_fee);
    visit(FieldInfo{"ad_percent_fee", "Werbekosten in %", P, same("0.00"), EBAY | AMAZON}, &I::ad_percent_fee,
          &V::ad_percent_fee);
    visit(FieldInfo{"ad_fixed_cost", "Werbekosten fix", A, same("0.00"), EBAY | AMAZON}, &I::ad_fixed_cost,
          &V::ad_fixed_cost);
    visit(FieldInfo{"amazon_tariff", "Amazon-Tarif", C, same("individual"), AMAZON}, &I::amazon_tariff,
          &V::amazon_tariff);
    visit(FieldInfo{"amazon_category", "Amazon-Kategorie", C, same("pet_supplies"), AMAZON}, &I::amazon_category,
          &V::amazon_category);
    visit(FieldInfo{"ebay_profit_mode", "eBay-Gewinnmodus", C, same("net_business"), EBAY}, &I::ebay_profit_mode,
          &V::ebay_profit_mode);
    visit(FieldInfo{"amazon_profit_mode", "Amazon-Gewinnmodus", C, same("net_business"), AMAZON},
          &I::amazon_profit_mode, &V::amazon_profit_mode);
    visit(FieldInfo{"amazon_fulfillment_mode", "Amazon-Fulfillment", C, same("fbm"), AMAZON},
          &I::amazon_fulfillment_mode, &V::amazon_fulfillment_mode);
    visit(FieldInfo{"amazon_fee_basis_mode", "Amazon-Gebührenbasis Modus", C, same("gross_transaction"), AMAZON},
          &I::amazon_fee_basis_mode, &V::amazon_fee_basis_mode);
    visit(FieldInfo{"amazon_fba_fulfillment_fee_net", "FBA Versandgebühr netto", A, same("0.00"), AMAZON},
          &I::amazon_fba_fulfillment_fee_net, &V::amazon_fba_fulfillment_fee_net);
    visit(FieldInfo{"amazon_fba_storage_cost_net", "FBA Lagerkosten netto", A, same("0.00"), AMAZON},
          &I::amazon_fba_storage_cost_net, &V::amazon_fba_storage_cost_net);
    visit(FieldInfo{"amazon_fba_additional_cost_net", "FBA Zusatzkosten netto", A, same("0.00"), AMAZON},
          &I::amazon_fba_additional_cost_net, &V::amazon_fba_additional_cost_net);
    visit(FieldInfo{"amazon_preparation_cost_net", "Vorbereitung/Verpackung netto", A, same("0.00"), AMAZON},
          &I::amazon_preparation_cost_net, &V::amazon_preparation_cost_net);
    visit(FieldInfo{"product_name", "Produkt", FieldKind::TEXT, same(""), ALL}, &I::product_name,
          &V::product_name);
    visit(FieldInfo{"note", "Notiz", FieldKind::TEXT, same(""), ALL}, &I::note, &V::note);
    visit(FieldInfo{"tax_status", "Besteuerung", C, same("standard"), ALL}, &I::tax_status, &V::tax_status);
    visit(FieldInfo{"fee_vat_rate_percent", "USt auf Gebühren in %", P, same("19.00"), ALL},
          &I::fee_vat_rate_percent, &V::fee_vat_rate_percent);
    visit(FieldInfo{"return_rate_percent", "Retourenquote in %", P, same("0.00"), ALL}, &I::return_rate_percent,
          &V::return_rate_percent);
    visit(FieldInfo{"unsellable_return_percent", "Unverkäuflicher Anteil in %", P, same("0.00"), ALL},
          &I::unsellable_return_percent, &V::unsellable_return_percent);
    visit(FieldInfo{"return_cost", "Kosten je Retoure", A, same("0.00"), ALL}, &I::return_cost, &V::return_cost);
}

// A field's value as stored: a decimal's exact plain text, an enumeration's
// value text, a text as it is.
inline std::string field_storage_text(const Decimal& value) { return value.to_string(); }
inline std::string field_storage_text(const std::string& value) { return value; }
template <class E>
std::string field_storage_text(E member) {
    return std::string(enum_text(member));
}

// The value a stored text stands for: InvalidOperation for a decimal text
// that is no number, EnumValueError for an enumeration text that is no value.
template <class T>
T field_from_storage_text(std::string_view text) {
    if constexpr (std::is_same_v<T, Decimal>) {
        return Decimal::parse(text);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else {
        return enum_from_text<T>(text);
    }
}

// Equal values: decimals with the same digits and scale, everything else
// by ==.
inline bool field_values_equal(const Decimal& a, const Decimal& b) { return a.identical(b); }
template <class T>
bool field_values_equal(const T& a, const T& b) {
    return a == b;
}

// The names of the input's fields whose values differ, in the table's order.
std::vector<std::string_view> changed_input_fields(const CalculationInput& a, const CalculationInput& b);

}  // namespace gewinnrechner
