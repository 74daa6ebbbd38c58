#pragma once

// An article of the seller's catalogue: what it costs, what it sells for on
// each channel, and the check of its EAN.
//
// Unlike the calculation records an article is edited field by field in the
// article list, so its fields are plain members. Amounts are exact decimals
// with two places as the amount fields give them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner {

// What an article costs the customer on one channel. No price: the article is
// not sold there.
struct ChannelOffer {
    std::optional<Decimal> price_gross;
    // Shipping charged to the customer, gross; none counts as 0,00.
    std::optional<Decimal> shipping_charge_gross;

    friend bool operator==(const ChannelOffer& a, const ChannelOffer& b);
};

struct Article {
    // The store's row id; absent until stored.
    std::optional<std::int64_t> article_id;
    // "Artikelnummer": required, unique, without blanks at either end.
    std::string sku;
    std::string name;
    // Empty, or 8 or 13 digits with a correct check digit.
    std::string ean;
    // None: the default VAT rate.
    std::optional<Decimal> vat_rate_percent;
    // As the tabs' "Einkauf": net, or as paid for a small business.
    Decimal purchase_price = Decimal::from_parts(false, 0, -2);
    // The seller's own shipping cost, net; none: the preset's.
    std::optional<Decimal> shipping_cost;
    // By channel, in the order of Channel.
    std::array<ChannelOffer, 3> offers{};
    AmazonFulfillmentMode amazon_fulfillment_mode = AmazonFulfillmentMode::FBM;
    // Net FBA fee per unit; counts only with FBA.
    Decimal amazon_fba_fee_net = Decimal::from_parts(false, 0, -2);
    std::string note;

    const ChannelOffer& offer(Channel channel) const { return offers[static_cast<std::size_t>(channel)]; }
    ChannelOffer& offer(Channel channel) { return offers[static_cast<std::size_t>(channel)]; }

    // Equal in every field but the id, decimals with the same scale.
    bool same_content(const Article& other) const;
    friend bool operator==(const Article& a, const Article& b);
};

enum class EanCheck { VALID, WRONG_LENGTH, WRONG_CHECK_DIGIT };

// Checks 8 or 13 digits (EAN-8, EAN-13) against their check digit.
EanCheck check_ean(std::string_view digits);

// The EAN as stored: the digits of `text` without blanks; a 12-digit number
// is an EAN-13 whose leading zero a spreadsheet dropped and gets it back.
// The result still has to pass check_ean.
std::string normalize_ean(std::string_view text);

// Whether the article's SKU, name or EAN contain `needle`, letters compared
// without case (ASCII and the German umlauts).
bool article_matches(const Article& article, std::string_view needle);

}  // namespace gewinnrechner
