#pragma once

// The worked example articles of the calculation tests, built in one place
// for the domain and the storage tests. Each article keeps its prices and
// fees; the tax status, the returns and the texts are what a test chooses.

#include <string>
#include <utility>

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner::examples {

// The returns of an article: the return rate, the unsellable share (both in
// percent) and the handling cost of one return.
struct Returns {
    const char* rate = "0.00";
    const char* unsellable = "0.00";
    const char* cost = "0.00";
};

// The product name and the note.
struct Texts {
    std::string product_name{};
    std::string note{};
};

// eBay: 19,90 € and 4,90 € shipping at 19 %, 11 % + 0,35 € fee, 3 % ads.
inline CalculationInput ebay_article(TaxStatus status, const char* purchase, const char* shipping,
                                     const Returns& returns = {}, const char* ad_fixed_cost = "0.00",
                                     Texts texts = {}) {
    return CalculationInput{.channel = Channel::EBAY,
                            .purchase_net = Decimal::parse(purchase),
                            .shipping_cost = Decimal::parse(shipping),
                            .sales_gross = Decimal::parse("19.90"),
                            .vat_rate_percent = Decimal::parse("19.00"),
                            .shipping_charge_gross = Decimal::parse("4.90"),
                            .platform_percent_fee = Decimal::parse("11.00"),
                            .platform_fixed_fee = Decimal::parse("0.35"),
                            .ad_percent_fee = Decimal::parse("3.00"),
                            .ad_fixed_cost = Decimal::parse(ad_fixed_cost),
                            .product_name = std::move(texts.product_name),
                            .note = std::move(texts.note),
                            .tax_status = status,
                            .return_rate_percent = Decimal::parse(returns.rate),
                            .unsellable_return_percent = Decimal::parse(returns.unsellable),
                            .return_cost = Decimal::parse(returns.cost)};
}

// Amazon FBA: 24,99 € at 19 %, 15 % fee, 5 % ads, FBA fee 3,20 €.
inline CalculationInput amazon_fba_article(TaxStatus status, const Returns& returns = {},
                                           Texts texts = {}) {
    return CalculationInput{.channel = Channel::AMAZON,
                            .purchase_net = Decimal::parse("9.52"),
                            .shipping_cost = Decimal::parse("0.00"),
                            .sales_gross = Decimal::parse("24.99"),
                            .vat_rate_percent = Decimal::parse("19.00"),
                            .platform_percent_fee = Decimal::parse("15.00"),
                            .platform_fixed_fee = Decimal::parse("0.00"),
                            .ad_percent_fee = Decimal::parse("5.00"),
                            .ad_fixed_cost = Decimal::parse("0.00"),
                            .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
                            .amazon_fba_fulfillment_fee_net = Decimal::parse("3.20"),
                            .product_name = std::move(texts.product_name),
                            .note = std::move(texts.note),
                            .tax_status = status,
                            .return_rate_percent = Decimal::parse(returns.rate),
                            .unsellable_return_percent = Decimal::parse(returns.unsellable),
                            .return_cost = Decimal::parse(returns.cost)};
}

// Own shop: 19,90 € and 4,90 € shipping, PayPal 2,99 % + 0,39 €.
inline CalculationInput shop_article(TaxStatus status, const char* purchase, const char* shipping,
                                     const char* vat_rate, const Returns& returns = {}) {
    return CalculationInput{.channel = Channel::SHOP,
                            .purchase_net = Decimal::parse(purchase),
                            .shipping_cost = Decimal::parse(shipping),
                            .sales_gross = Decimal::parse("19.90"),
                            .vat_rate_percent = Decimal::parse(vat_rate),
                            .shipping_charge_gross = Decimal::parse("4.90"),
                            .paypal_percent_fee = Decimal::parse("2.99"),
                            .paypal_fixed_fee = Decimal::parse("0.39"),
                            .tax_status = status,
                            .return_rate_percent = Decimal::parse(returns.rate),
                            .unsellable_return_percent = Decimal::parse(returns.unsellable),
                            .return_cost = Decimal::parse(returns.cost)};
}

// Pet food on eBay at 7 % in the conservative cash view: 21,40 €, 12 % +
// 0,45 € fee, no advertising, no customer shipping.
inline CalculationInput ebay_pet_food_cash_view() {
    return CalculationInput{.channel = Channel::EBAY,
                            .purchase_net = Decimal::parse("5.00"),
                            .shipping_cost = Decimal::parse("4.20"),
                            .sales_gross = Decimal::parse("21.40"),
                            .vat_rate_percent = Decimal::parse("7.00"),
                            .platform_percent_fee = Decimal::parse("12.00"),
                            .platform_fixed_fee = Decimal::parse("0.45"),
                            .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH};
}

}  // namespace gewinnrechner::examples
