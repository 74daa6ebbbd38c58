/*
 * Checks the stored settings: the default VAT rate, the theme, and the last input of each channel,
 * kept as one JSON text under a key built from the channel's name. The tests store values through
 * the repository or place raw text by SQL or set_setting, then read it back both as text and
 * through the typed getters. That keeps apart what is stored and what is made of it. Text that
 * cannot be used leads to a default, an absent value or an exception, depending on the getter and
 * on whether the caller passes a flag.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::D;
using testing_support::read_file;
using testing_support::StoreTest;

class SettingsTest : public StoreTest {
protected:
    // How many descriptors of this process are open on the database file:
    // one per open connection.
    int open_connections() const {
        // Relies on Linux, where /proc/self/fd holds one link for each open descriptor of the
        // process.
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            // Pipes and sockets have link texts that are no paths. The overloads with an error
            // code report these as not equivalent, where the others would throw and end the test.
            std::error_code error;
            // Compares the files themselves and not their paths, so the spelling of the folder
            // does not matter. A journal is a different file and is not counted.
            if (std::filesystem::equivalent(std::filesystem::read_symlink(entry.path(), error), database_path(),
                                            error)) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(SettingsTest, AFreshStoreIsSeededWithVatRateAndTheme) {
    AppRepository repository(dir.path());
    // Sorted by key, so the comparison does not depend on the order of insertion. It also shows
    // that these four are the only keys in a new store.
    EXPECT_EQ(column_texts("SELECT key || '=' || value FROM settings ORDER BY key"),
              (std::vector<std::string>{"default_vat_rate=19.00", "fee_vat_rate_percent=19.00",
                                        "tax_status=standard", "theme=system"}));
    EXPECT_TRUE(repository.get_default_vat_rate().identical(D("19.00")));
    EXPECT_EQ(repository.get_theme(), "system");
    // Goes through the whole enumeration, so a channel added later is covered without a change
    // here.
    for (const Channel channel : enum_members<Channel>()) EXPECT_FALSE(repository.load_last_input(channel));
}

TEST_F(SettingsTest, EmptyStoredTextsSurviveConstructionAndReadAsTheDefaults) {
    { AppRepository first(dir.path()); }
    // Without a WHERE clause this empties all four values. The keys remain, and the next start
    // must take them as present and not seed them again.
    execute("UPDATE settings SET value = ''");
    AppRepository repository(dir.path());
    EXPECT_EQ(column_texts("SELECT value FROM settings ORDER BY key"), (std::vector<std::string>{"", "", "", ""}));
    // The untyped getter returns the empty text as stored; only the typed getters below turn it
    // into a default.
    EXPECT_EQ(repository.get_setting("theme"), "");
    EXPECT_TRUE(repository.get_default_vat_rate().identical(D("19.00")));
    EXPECT_EQ(repository.get_theme(), "system");
}

// A default VAT rate another program or a damaged copy left behind: the
// start reads 19.00 for this session, seeding leaves the stored text, and
// only storing a new rate replaces it.
TEST_F(SettingsTest, AnUnreadableDefaultVatRateFallsBackAndStaysStoredUntilReplaced) {
    { AppRepository first(dir.path()); }
    // The four texts fail in different ways: letters, a decimal comma, something after the number,
    // and a well-formed number whose exponent is too large.
    for (const char* stored : {"abc", "19,00", "19.00 %", "1E+999999999999"}) {
        SCOPED_TRACE(stored);
        execute(std::string("UPDATE settings SET value = '") + stored + "' WHERE key = 'default_vat_rate'");
        // Read after the damage and before the construction, so a start that repaired the value
        // would be noticed as well.
        const std::string before = read_file(database_path());

        const AppRepository repository(dir.path());
        // Starts with the opposite of what is expected, so the getter has to set it. The check
        // after the loop does the same the other way round.
        bool unreadable = false;
        EXPECT_TRUE(repository.get_default_vat_rate(&unreadable).identical(D("19.00")));
        EXPECT_TRUE(unreadable);
        // Asked without the flag, the conversion error passes as before.
        EXPECT_ANY_THROW(repository.get_default_vat_rate());
        EXPECT_EQ(single_text("SELECT value FROM settings WHERE key = 'default_vat_rate'"), stored);
        EXPECT_EQ(read_file(database_path()), before) << "reading changed the file";
    }
    // The last damaged text is still stored at this point, so the new rate replaces an unreadable
    // value and not a good one.
    const AppRepository repository(dir.path());
    repository.set_default_vat_rate(D("7.00"));
    bool unreadable = true;
    EXPECT_TRUE(repository.get_default_vat_rate(&unreadable).identical(D("7.00")));
    EXPECT_FALSE(unreadable);
}

// The reads of a session share one connection, which closes with the
// outermost session; each read still sees what was committed before it, by
// this store or by another program, and between reads the session holds no
// lock that would keep another program's write out.
TEST_F(SettingsTest, TheReadsOfASessionShareOneConnectionAndSeeEveryCommittedWrite) {
    const AppRepository repository(dir.path());
    // Waits for the verdict of the integrity check before connections are counted and an exclusive
    // lock is requested, so that a check still under way cannot disturb either.
    ASSERT_EQ(repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED), IntegrityVerdict::State::SOUND);
    {
        // The session lasts as long as this object, so the surrounding block decides when the
        // connection closes.
        const AppRepository::ReadSession session = repository.share_reads();
        EXPECT_EQ(repository.get_theme(), "system");
        // A write in the middle of a session, which the next read has to see.
        repository.set_theme("dark");
        EXPECT_EQ(repository.get_theme(), "dark");
        {
            SQLite::Database other = open_raw();  // no busy wait: a lock fails at once
            // An exclusive transaction needs every other lock to be gone, even a shared one from a
            // read. It would throw here if the session kept its last read open.
            other.exec("BEGIN EXCLUSIVE");
            other.exec("UPDATE settings SET value = 'light' WHERE key = 'theme'");
            other.exec("COMMIT");
        }
        {
            // A session inside a session must join the existing connection, and its end must not
            // close it, as the outer one still reads afterwards.
            const AppRepository::ReadSession inner = repository.share_reads();
            EXPECT_EQ(repository.get_theme(), "light");
            EXPECT_EQ(repository.list_presets().size(), 3u);
        }
        EXPECT_TRUE(repository.list_calculations().empty());
        EXPECT_FALSE(repository.load_last_input(Channel::SHOP).has_value());
        // Counted after the inner session and the foreign connection have ended, so the one left
        // belongs to the outer session.
        EXPECT_EQ(open_connections(), 1);
    }
    // Outside any session no connection may stay open, although the repository itself still
    // exists.
    EXPECT_EQ(open_connections(), 0);
}

TEST_F(SettingsTest, SetSettingReplacesTheValueOfAKey) {
    AppRepository repository(dir.path());
    // A missing key gives nullopt, or the fallback if the caller names one.
    EXPECT_EQ(repository.get_setting("x"), std::nullopt);
    EXPECT_EQ(repository.get_setting("x", "vorgabe"), "vorgabe");
    repository.set_setting("x", "eins");
    repository.set_setting("x", "zwei");
    EXPECT_EQ(repository.get_setting("x", "vorgabe"), "zwei");
    // The second write must replace the row; two rows for one key would leave open which value is
    // read.
    EXPECT_EQ(single_text("SELECT count(*) FROM settings WHERE key = 'x'"), "1");
}

TEST_F(SettingsTest, DefaultVatRateAndThemeAreStoredAsGiven) {
    AppRepository repository(dir.path());
    repository.set_default_vat_rate(D("7.00"));
    EXPECT_EQ(single_text("SELECT value FROM settings WHERE key = 'default_vat_rate'"), "7.00");
    EXPECT_TRUE(repository.get_default_vat_rate().identical(D("7.00")));

    // Unknown theme keys are stored unchecked.
    repository.set_theme("neon");
    EXPECT_EQ(repository.get_theme(), "neon");

    // Text that is no number is a conversion error and stays stored.
    repository.set_setting("default_vat_rate", "neunzehn");
    // Without the flag an unreadable rate is an error to the caller, unlike the empty text above,
    // which reads as 19.00.
    EXPECT_THROW(repository.get_default_vat_rate(), InvalidOperation);
    EXPECT_EQ(repository.get_setting("default_vat_rate"), "neunzehn");
}

// The storage text keeps every digit, the scale and the sign of a zero.
TEST_F(SettingsTest, DecimalsAreStoredWithExactlyTheirDigits) {
    AppRepository repository(dir.path());
    // The entry 1E+1 is written out as 10, because the storage text has no exponent. The others
    // come back character for character.
    const std::pair<Decimal, std::string> cases[] = {
        {D("19.00"), "19.00"}, {Decimal(), "0"},       {D("-0.00"), "-0.00"}, {D("1E+1"), "10"},
        {D("-3.40"), "-3.40"}, {D("0.001"), "0.001"}, {D("1234567.5"), "1234567.5"},
    };
    for (const auto& [value, text] : cases) {
        repository.set_default_vat_rate(value);
        EXPECT_EQ(repository.get_setting("default_vat_rate"), text);
        // Compared with the number read from the expected text and not with `value`, since 1E+1
        // and 10 are equal in value but differ in exponent.
        EXPECT_TRUE(repository.get_default_vat_rate().identical(D(text.c_str()))) << text;
    }
    repository.set_default_vat_rate(D("-0.00"));
    // A negative zero equals zero in value, so its sign has to be asked for separately.
    EXPECT_TRUE(repository.get_default_vat_rate().is_negative());
}

class LastInputTest : public StoreTest {
protected:
    AppRepository repository{dir.path()};

    void store_document(Channel channel, const std::string& text) {
        // Puts any text under the key that load_last_input reads, for instance last_input_ebay,
        // without the JSON writer. This lets tests store documents the program would not write.
        repository.set_setting("last_input_" + std::string(enum_text(channel)), text);
    }
};

TEST_F(LastInputTest, TheDocumentIsWrittenExactly) {
    // Fields left out here still appear in the document with their defaults, so a new field or a
    // changed default alters the expected text.
    const CalculationInput input{
        .channel = Channel::AMAZON,
        .purchase_net = D("8.50"),
        .shipping_cost = D("4.90"),
        .sales_gross = D("24.99"),
        .vat_rate_percent = D("19.00"),
        .platform_percent_fee = D("15.00"),
        .amazon_tariff = AmazonTariff::PROFESSIONAL,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .amazon_fba_storage_cost_net = D("-0.00"),
        .product_name = "Kauknochen \"XL\" für Hunde\\Katzen\nzweite Zeile",
        .note = std::string("\t\r\b\f\x01\x1f\x7f") + "€",
    };
    repository.save_last_input(input);
    EXPECT_EQ(
        repository.get_setting("last_input_amazon"),
        R"({"channel": "amazon", "purchase_net": "8.50", "shipping_cost": "4.90", "sales_gross": "24.99", )"
        R"("vat_rate_percent": "19.00", "shipping_charge_gross": "0", "paypal_percent_fee": "0", )"
        R"("paypal_fixed_fee": "0", "platform_percent_fee": "15.00", "platform_fixed_fee": "0", )"
        R"("ad_percent_fee": "0", "ad_fixed_cost": "0", "amazon_tariff": "professional", )"
        R"("amazon_category": "pet_supplies", "ebay_profit_mode": "net_business", )"
        R"("amazon_profit_mode": "net_business", "amazon_fulfillment_mode": "fba", )"
        R"("amazon_fee_basis_mode": "gross_transaction", "amazon_fba_fulfillment_fee_net": "0", )"
        R"("amazon_fba_storage_cost_net": "-0.00", "amazon_fba_additional_cost_net": "0", )"
        R"("amazon_preparation_cost_net": "0", )"
        R"("product_name": "Kauknochen \"XL\" für Hunde\\Katzen\nzweite Zeile", )"
        "\"note\": \"\\t\\r\\b\\f\\u0001\\u001f\x7f€\", "
        R"("tax_status": "standard", "fee_vat_rate_percent": "19.00", "return_rate_percent": "0.00", )"
        R"("unsellable_return_percent": "0.00", "return_cost": "0.00"})");
    // The same document must also lead back to an equal input, with all escapes undone.
    EXPECT_EQ(repository.load_last_input(Channel::AMAZON), input);
}

TEST_F(LastInputTest, EveryChannelReadsBackEqualInEveryFieldAndScale) {
    using namespace testing_support;
    // Covers quotes, a line break, a dash and umlauts in one input and empty texts in another.
    const CalculationInput inputs[] = {shop_input("Napf 8.50 \"Edelstahl\"", "Zeile 1\nZeile 2 – ä ö ü ß"),
                                       ebay_input(), amazon_fba_input("", "")};
    // All three are saved before the first is loaded, so a channel that overwrote another's
    // document would be found out.
    for (const auto& input : inputs) repository.save_last_input(input);
    for (const auto& input : inputs) {
        const auto loaded = repository.load_last_input(input.channel);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, input);
    }
    // Umlauts stand in the stored text as themselves.
    EXPECT_NE(repository.get_setting("last_input_shop")->find("Zeile 2 – ä ö ü ß"), std::string::npos);
    // Saving again replaces the channel's document.
    repository.save_last_input(shop_input("anders"));
    EXPECT_EQ(repository.load_last_input(Channel::SHOP)->product_name, "anders");
    // Four saves leave three rows, one for each channel.
    EXPECT_EQ(single_text("SELECT count(*) FROM settings WHERE key LIKE 'last_input_%'"), "3");
}

TEST_F(LastInputTest, MissingMembersTakeTheDefaultsOfTheRestoredChannel) {
    // This document names no channel, so the key it is stored under has to supply it.
    store_document(Channel::EBAY, R"({"sales_gross": "12.50"})");
    store_document(Channel::SHOP, "{}");
    store_document(Channel::AMAZON, R"({"amazon_fulfillment_mode": "fba", "product_name": "Futter"})");

    // Only sales_gross comes from the document. The platform fees of 12.00 and 0.45 are defaults
    // of the ebay channel; the shop below gets 0.00 for both.
    const CalculationInput expected_ebay{
        .channel = Channel::EBAY,
        .purchase_net = D("0.00"),
        .shipping_cost = D("0.00"),
        .sales_gross = D("12.50"),
        .vat_rate_percent = D("19.00"),
        .shipping_charge_gross = D("0.00"),
        .paypal_percent_fee = D("0.00"),
        .paypal_fixed_fee = D("0.00"),
        .platform_percent_fee = D("12.00"),
        .platform_fixed_fee = D("0.45"),
        .ad_percent_fee = D("0.00"),
        .ad_fixed_cost = D("0.00"),
        .amazon_fba_fulfillment_fee_net = D("0.00"),
        .amazon_fba_storage_cost_net = D("0.00"),
        .amazon_fba_additional_cost_net = D("0.00"),
        .amazon_preparation_cost_net = D("0.00"),
    };
    EXPECT_EQ(repository.load_last_input(Channel::EBAY), expected_ebay);

    const auto shop = repository.load_last_input(Channel::SHOP);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->channel, Channel::SHOP);
    EXPECT_TRUE(shop->platform_percent_fee.identical(D("0.00")));
    EXPECT_TRUE(shop->platform_fixed_fee.identical(D("0.00")));
    EXPECT_TRUE(shop->vat_rate_percent.identical(D("19.00")));

    const auto amazon = repository.load_last_input(Channel::AMAZON);
    ASSERT_TRUE(amazon);
    // The stored mode is kept, while the fee basis missing beside it is filled in: defaults apply
    // to each member separately.
    EXPECT_EQ(amazon->amazon_fulfillment_mode, AmazonFulfillmentMode::FBA);
    EXPECT_EQ(amazon->amazon_fee_basis_mode, AmazonFeeBasisMode::GROSS_TRANSACTION);
    EXPECT_EQ(amazon->product_name, "Futter");
    EXPECT_TRUE(amazon->platform_fixed_fee.identical(D("0.00")));
}

TEST_F(LastInputTest, TheDocumentsOwnChannelDecidesAndTheStoredVatRateDoesNot) {
    // A rate other than 19.00 is stored first, so that the last check can tell where the missing
    // rate comes from.
    repository.set_default_vat_rate(D("7.00"));
    store_document(Channel::EBAY, R"({"channel": "shop", "sales_gross": "9.99"})");
    const auto loaded = repository.load_last_input(Channel::EBAY);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->channel, Channel::SHOP);
    // The default follows the channel named in the document. Had the key decided, this would be
    // the 12.00 of ebay.
    EXPECT_TRUE(loaded->platform_percent_fee.identical(D("0.00")));
    EXPECT_TRUE(loaded->platform_fixed_fee.identical(D("0.00")));
    EXPECT_TRUE(loaded->vat_rate_percent.identical(D("19.00")));
}

TEST_F(LastInputTest, NumbersInPlaceOfDecimalTextAreRead) {
    // JSON numbers keep the digits they are written with: 12 is not padded to 12.00. The negative
    // cost is accepted, so loading does not check ranges.
    store_document(Channel::SHOP, R"({"sales_gross": 12, "purchase_net": 2.5, "shipping_cost": -1})");
    const auto loaded = repository.load_last_input(Channel::SHOP);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->sales_gross.identical(D("12")));
    EXPECT_TRUE(loaded->purchase_net.identical(D("2.5")));
    EXPECT_TRUE(loaded->shipping_cost.identical(D("-1")));
}

// The name also becomes part of the test's name, so it must be unique and consist of letters,
// digits or underscores.
struct BadDocument {
    const char* name;
    const char* text;
};

// Test listings name the document instead of dumping its bytes.
void PrintTo(const BadDocument& document, std::ostream* out) { *out << document.name; }

// Joins the fixture, which brings the repository, with the parameter interface, which brings the
// document.
class UnusableLastInput : public LastInputTest, public ::testing::WithParamInterface<BadDocument> {};

TEST_P(UnusableLastInput, ReadsAsAbsent) {
    store_document(Channel::EBAY, GetParam().text);
    // The call must return nullopt and not throw, so a damaged document counts as no last input at
    // all.
    EXPECT_EQ(repository.load_last_input(Channel::EBAY), std::nullopt);
}

// The texts are broken JSON, JSON that is no object, unknown enumeration values, or members of the
// wrong type. One bad member is enough to discard the whole document. A null is not the same as a
// missing member: the missing one takes its default, the null makes the document unusable.
// Enumeration texts are matched exactly, so "Ebay" is unknown.
INSTANTIATE_TEST_SUITE_P(
    Documents, UnusableLastInput,
    ::testing::Values(BadDocument{"CutOff", R"({"channel": "ebay", "purchase_net": "1.)"},
                      BadDocument{"NotJson", "Hundeleine"},
                      BadDocument{"Array", R"(["ebay", "1.00"])"},
                      BadDocument{"String", R"("ebay")"},
                      BadDocument{"Null", "null"},
                      BadDocument{"UnknownTariff", R"({"amazon_tariff": "premium"})"},
                      BadDocument{"UnknownChannel", R"({"channel": "Ebay"})"},
                      BadDocument{"ChannelNotText", R"({"channel": 1})"},
                      BadDocument{"LettersForPrice", R"({"sales_gross": "zwölf"})"},
                      BadDocument{"GermanNumberText", R"({"sales_gross": "12,50"})"},
                      BadDocument{"NullPrice", R"({"sales_gross": null})"},
                      BadDocument{"ArrayPrice", R"({"sales_gross": ["1.00"]})"},
                      BadDocument{"ObjectPrice", R"({"sales_gross": {"wert": "1.00"}})"},
                      BadDocument{"BooleanPrice", R"({"sales_gross": true})"},
                      BadDocument{"NullMode", R"({"ebay_profit_mode": null})"},
                      BadDocument{"ObjectFulfillment", R"({"amazon_fulfillment_mode": {}})"},
                      BadDocument{"NumberProductName", R"({"product_name": 5})"},
                      BadDocument{"InvalidUtf8", "{\"note\": \"\xff\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LastInputTest, AnEmptyStoredTextReadsAsAbsent) {
    // The key exists here with an empty value, which has to read the same as a key that was never
    // stored.
    store_document(Channel::SHOP, "");
    EXPECT_EQ(repository.load_last_input(Channel::SHOP), std::nullopt);
}

}  // namespace
}  // namespace gewinnrechner
