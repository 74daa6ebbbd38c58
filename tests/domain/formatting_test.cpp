/*
 * Checks the German text forms of a Decimal: currency, percent and CSV, each with two places, a
 * decimal comma and a dot between groups of three digits. A table of examples feeds one
 * parameterised test, and a second test repeats the currency form under another C locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "domain/formatting.h"

namespace gewinnrechner {
namespace {

struct FormatCase {
    const char* value;
    const char* currency;
    const char* percent;
    const char* csv;
};

class FormattingTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormattingTest, AllThreeForms) {
    const Decimal value = Decimal::parse(GetParam().value);
    EXPECT_EQ(format_currency(value), GetParam().currency);
    EXPECT_EQ(format_percent(value), GetParam().percent);
    EXPECT_EQ(format_csv_decimal(value), GetParam().csv);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FormattingTest,
    testing::Values(FormatCase{"0", "0,00 €", "0,00 %", "0,00"},
                    FormatCase{"0.00", "0,00 €", "0,00 %", "0,00"},
                    FormatCase{"8.01", "8,01 €", "8,01 %", "8,01"},
                    FormatCase{"-0.08", "-0,08 €", "-0,08 %", "-0,08"},
                    FormatCase{"999.995", "1.000,00 €", "1.000,00 %", "1.000,00"},
                    FormatCase{"-2500.5", "-2.500,50 €", "-2.500,50 %", "-2.500,50"},
                    FormatCase{"99999999.99", "99.999.999,99 €", "99.999.999,99 %", "99.999.999,99"},
                    FormatCase{"0.125", "0,12 €", "0,12 %", "0,12"},
                    FormatCase{"0.135", "0,14 €", "0,14 %", "0,14"},
                    FormatCase{"-0.004", "-0,00 €", "-0,00 %", "-0,00"},
                    // A zero carrying a minus sign is not below zero; only the CSV form shows it.
                    FormatCase{"-0.00", "0,00 €", "0,00 %", "-0,00"},
                    FormatCase{"1E+3", "1.000,00 €", "1.000,00 %", "1.000,00"},
                    FormatCase{"123456.7", "123.456,70 €", "123.456,70 %", "123.456,70"}));

TEST(FormattingTest, TextIsIndependentOfTheCLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so the name is
    // copied first.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // may not exist; the text must not change either way
    EXPECT_EQ(format_currency(Decimal::parse("1234.5")), "1.234,50 €");
    // The locale belongs to the whole process; EXPECT_EQ goes on after a mismatch, so the restore
    // still runs.
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace gewinnrechner
