/*
 * Turns a seed into a stream of calculation inputs. The small draw functions and next() advance
 * one shared generator, so what a call returns depends on the calls before it. Adding, removing or
 * reordering a draw therefore changes every later input of the same seed. The standard does not
 * fix the algorithm of uniform_int_distribution, so a seed may give other inputs with another
 * standard library.
 */
#pragma once

// Random valid calculation inputs for the tests of the target-price search:
// every channel, tax status, profit view, fulfilment and fee basis, VAT
// rates of 19, 7, 0 % and any of two places, returns or none, and now and
// then an amount with three places.

#include <cstdint>
#include <random>

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner::testing_inputs {

class RandomInputs {
public:
    explicit RandomInputs(std::uint64_t seed) : _random(seed) {}

    // An amount from 0,00 up to `max_cents` cents.
    Decimal amount(std::int64_t max_cents) {
        // The draw includes both ends and counts cents: 1234 becomes 12.34. `max_cents` must not
        // be negative.
        return Decimal::from_parts(false, static_cast<DecimalCoefficient>(
                                              std::uniform_int_distribution<std::int64_t>(0, max_cents)(_random)),
                                   -2);
    }
    // Sometimes with a third place.
    Decimal fine_amount(std::int64_t max_cents) {
        // Four times in five a plain cent amount. Otherwise the draw is in thousandths with the
        // limit scaled to match: 900 allows 0 to 9000, so 9.000 at most.
        if (pick(5) != 0) return amount(max_cents);
        return Decimal::from_parts(false, static_cast<DecimalCoefficient>(
                                              std::uniform_int_distribution<std::int64_t>(0, max_cents * 10)(_random)),
                                   -3);
    }
    // Gives 0 up to choices - 1; `choices` must be positive, as zero would divide by zero.
    int pick(int choices) { return static_cast<int>(_random() % static_cast<unsigned>(choices)); }
    std::int64_t number(std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(_random);
    }

    CalculationInput next() {
        const Channel channel = static_cast<Channel>(pick(3));
        const bool shop = channel == Channel::SHOP;
        // The free rate ends at 99.99, below the 100.00 that is refused. It is drawn once per
        // input, so sales VAT and fee VAT can pick the same one.
        const Decimal vats[] = {Decimal::parse("19.00"), Decimal::parse("7.00"), Decimal::parse("0.00"),
                                amount(9999)};
        const ProfitMode mode = pick(2) == 0 ? ProfitMode::NET_BUSINESS : ProfitMode::CONSERVATIVE_CASH;
        const bool returns = pick(3) == 0;
        // Fees follow the channel: the shop gets PayPal fees and zero platform and advertising
        // costs, the others the reverse. List entries are evaluated in order, so moving a field
        // moves its draw too.
        return CalculationInput{
            .channel = channel,
            .purchase_net = fine_amount(20000),
            .shipping_cost = fine_amount(900),
            .sales_gross = amount(5000),
            .vat_rate_percent = vats[pick(4)],
            .shipping_charge_gross = pick(2) == 0 ? Decimal::parse("0.00") : fine_amount(900),
            .paypal_percent_fee = shop ? amount(1000) : Decimal::parse("0.00"),
            .paypal_fixed_fee = shop ? fine_amount(100) : Decimal::parse("0.00"),
            .platform_percent_fee = shop ? Decimal::parse("0.00") : amount(3000),
            .platform_fixed_fee = shop ? Decimal::parse("0.00") : fine_amount(200),
            .ad_percent_fee = shop ? Decimal::parse("0.00") : amount(1500),
            .ad_fixed_cost = shop ? Decimal::parse("0.00") : fine_amount(100),
            .ebay_profit_mode = mode,
            .amazon_profit_mode = mode,
            .amazon_fulfillment_mode = pick(2) == 0 ? AmazonFulfillmentMode::FBM : AmazonFulfillmentMode::FBA,
            .amazon_fee_basis_mode =
                pick(2) == 0 ? AmazonFeeBasisMode::GROSS_TRANSACTION : AmazonFeeBasisMode::NET_SALES,
            .amazon_fba_fulfillment_fee_net = fine_amount(600),
            .amazon_fba_storage_cost_net = amount(100),
            .amazon_fba_additional_cost_net = amount(100),
            .amazon_preparation_cost_net = amount(100),
            .tax_status = pick(3) == 0 ? TaxStatus::SMALL_BUSINESS : TaxStatus::STANDARD,
            .fee_vat_rate_percent = vats[pick(4)],
            .return_rate_percent = returns ? amount(pick(2) == 0 ? 2000 : 10000) : Decimal::parse("0.00"),
            .unsellable_return_percent = returns ? amount(10000) : Decimal::parse("0.00"),
            .return_cost = returns ? fine_amount(1000) : Decimal::parse("0.00"),
        };
    }

private:
    std::mt19937_64 _random;
};

}  // namespace gewinnrechner::testing_inputs
