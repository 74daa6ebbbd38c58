// Writes last inputs and calculations through the store in an endless loop,
// like a user typing and saving without pause, and prints the id of every
// calculation whose save has returned (one line each, flushed at once). The
// crash test kills it at random moments.
//
// Usage: storage_crash_writer DATA_DIR SEED

#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <string>

#include "domain/calculator.h"
#include "storage/repository.h"

using namespace gewinnrechner;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR SEED\n", argv[0]);
        return 2;
    }
    try {
        const AppRepository repository{std::filesystem::path(argv[1])};
        std::mt19937 random(static_cast<unsigned>(std::stoul(argv[2])));
        const ProfitCalculator calculator;
        constexpr Channel CHANNELS[] = {Channel::SHOP, Channel::EBAY, Channel::AMAZON};
        for (unsigned long i = 0;; ++i) {
            // Notes of up to a few pages make many commits span several pages.
            const std::string note(random() % 120000, static_cast<char>('a' + i % 26));
            const CalculationInput input{
                .channel = CHANNELS[i % 3],
                .purchase_net = Decimal::parse("7.50"),
                .shipping_cost = Decimal::parse("4.20"),
                .sales_gross = Decimal::parse(std::to_string(10 + random() % 90) + ".99"),
                .vat_rate_percent = Decimal::parse("19.00"),
                .shipping_charge_gross = Decimal::parse("4.90"),
                .platform_percent_fee = Decimal::parse("12.00"),
                .platform_fixed_fee = Decimal::parse("0.45"),
                .product_name = "Artikel " + std::to_string(i),
                .note = note,
            };
            repository.save_last_input(input);
            const SavedCalculation saved = repository.save_calculation(input, calculator.calculate(input));
            std::printf("%lld\n", static_cast<long long>(*saved.calculation_id));
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "storage_crash_writer: %s\n", error.what());
        return 1;
    }
}
