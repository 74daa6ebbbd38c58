// Articles: the EAN check, the exact reading of amount text, and the figures
// of the article list, which must be the calculator's and the target-price
// solver's for the same inputs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "domain/amount_text.h"
#include "domain/article.h"
#include "domain/article_list.h"

namespace gewinnrechner {
namespace {

// Checks the article code from raw text up to the whole list: EAN and amount text first, then the
// calculator input built from an article and its channel's preset, then the figures of a row, and
// last the list that computes those rows on demand. The two example functions supply the settings
// and the article that most of the later tests copy and change in a few fields. Expected figures
// come partly from fixed amounts and partly from calling the calculator and the solver directly on
// the same input. D turns literals into exact decimals and keeps their scale, so D("12.50") and
// D("12.5") can be told apart by identical().
Decimal D(const char* text) { return Decimal::parse(text); }

// The digits are weighted 1 and 3 in turn, counted so that the one before the check digit has
// weight 3. For 4006381333931 that gives 20 + 3 * 23 = 89, and the check digit 1 fills it up to
// 90. For 96385074 the sum is 86, so the last digit must be 4. Thirteen zeros pass because their
// sum is 0. A letter among thirteen characters is reported as a wrong length, not as a wrong check
// digit.
TEST(EanTest, CheckDigitAndLength) {
    const struct {
        const char* digits;
        EanCheck expected;
    } cases[] = {
        {"4006381333931", EanCheck::VALID},              // EAN-13
        {"96385074", EanCheck::VALID},                   // EAN-8
        {"4006381333932", EanCheck::WRONG_CHECK_DIGIT},
        {"96385075", EanCheck::WRONG_CHECK_DIGIT},
        {"0000000000000", EanCheck::VALID},
        {"400638133393", EanCheck::WRONG_LENGTH},        // 12 digits unnormalised
        {"40063813339310", EanCheck::WRONG_LENGTH},
        {"4006381A33931", EanCheck::WRONG_LENGTH},
        {"", EanCheck::WRONG_LENGTH},
    };
    for (const auto& c : cases) EXPECT_EQ(check_ean(c.digits), c.expected) << c.digits;
}

// Blanks are dropped at the ends and between the digits, and twelve digits get a zero in front.
// Text in exponent form comes back unchanged: the digits it lost cannot be recovered, so it must
// not be turned into some other number.
TEST(EanTest, NormalisingGivesBackTheZeroASpreadsheetDropped) {
    EXPECT_EQ(normalize_ean(" 4006381333931 "), "4006381333931");
    EXPECT_EQ(normalize_ean("40 0638 1333 931"), "4006381333931");
    // A UPC / EAN-13 with leading zero that a number cell shortened.
    EXPECT_EQ(normalize_ean("036000291452"), "0036000291452");
    // The restored zero adds nothing to the sum, but it brings the code to thirteen digits: 16 + 3
    // * 14 = 58, and the check digit 2 makes 60.
    EXPECT_EQ(check_ean(normalize_ean("036000291452")), EanCheck::VALID);
    EXPECT_EQ(normalize_ean("4,00638E+12"), "4,00638E+12");
}

// A comma always separates the cents, while a point is judged by what follows it: "12.5" is 12.50,
// but "1.234" is 1234.00 because three digits make a thousands group. Empty text is an acceptable
// 0.00. Groups that do not fit, as in "1.2345", are INTERMEDIATE, whereas a third decimal place
// after a comma is INVALID at once.
TEST(AmountTextTest, ReadsLikeTheAmountFieldsWithExactTwoPlaces) {
    // The no-break space literal is split from "12,50" because a hex escape takes in every hex
    // digit after it, so \xA0 followed by 12 would become one oversized escape.
    const struct {
        const char* text;
        AmountUnit unit;
        AmountTextState state;
        const char* value;  // identical, scale included
        bool negative;
    } cases[] = {
        {"12,50 €", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "12.50", false},
        {"12,5", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "12.50", false},
        {"12.5", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "12.50", false},
        {"12.50", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "12.50", false},
        {"1.234,50", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "1234.50", false},
        {"1.234", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "1234.00", false},
        {"1.234.567,8", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "1234567.80", false},
        {"EUR 3", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "3.00", false},
        {"19,90eur", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "19.90", false},
        {"\xC2\xA0" "12,50\xC2\xA0€", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "12.50", false},
        {"19 %", AmountUnit::PERCENT, AmountTextState::ACCEPTABLE, "19.00", false},
        {"7", AmountUnit::PERCENT, AmountTextState::ACCEPTABLE, "7.00", false},
        {"", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "0.00", false},
        {"0,00", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "0.00", false},
        {"12,", AmountUnit::EURO, AmountTextState::ACCEPTABLE, "12.00", false},
        {"1.2345", AmountUnit::EURO, AmountTextState::INTERMEDIATE, "0", false},
        {"1.23.4", AmountUnit::EURO, AmountTextState::INTERMEDIATE, "0", false},
        {"12,505", AmountUnit::EURO, AmountTextState::INVALID, "0", false},
        {"1,234.56", AmountUnit::EURO, AmountTextState::INVALID, "0", false},
        {"zwölf", AmountUnit::EURO, AmountTextState::INVALID, "0", false},
        {"12,50 %", AmountUnit::EURO, AmountTextState::INVALID, "0", false},
        {"1e3", AmountUnit::EURO, AmountTextState::INVALID, "0", false},
        {"-3,50 €", AmountUnit::EURO, AmountTextState::INVALID, "0", true},
        {"-", AmountUnit::EURO, AmountTextState::INVALID, "0", false},
    };
    for (const auto& c : cases) {
        const AmountText reading = read_amount_text(c.text, 2, c.unit);
        EXPECT_EQ(reading.state, c.state) << c.text;
        // The sign is reported apart from the state: "-3,50 €" is INVALID and still negative, so a
        // caller can tell it from plain nonsense. A lone "-" has no amount and does not set the
        // flag.
        EXPECT_EQ(reading.negative, c.negative) << c.text;
        // The value is compared for accepted text alone; the "0" in the other rows is a filler
        // that nothing reads. identical() is used because the scale must be two places even for
        // "12,5" or "7".
        if (c.state == AmountTextState::ACCEPTABLE) {
            EXPECT_TRUE(reading.value.identical(D(c.value))) << c.text << " read as " << reading.value.to_string();
        }
    }
}

// The seeded presets, with an eBay preset that books ads as the worked
// example does.
ListSettings example_settings() {
    // The places in presets follow the channels: 0 is the shop, 1 eBay, 2 Amazon. The preset
    // pointers are to const objects, so a test that wants other fees puts a new preset in the slot
    // and leaves copies of the settings as they were.
    ListSettings settings;
    settings.presets[0] = std::make_shared<const Preset>(Preset{
        .name = "Shop-Standard", .channel = Channel::SHOP, .vat_rate_percent = D("19.00"),
        .shipping_cost = D("4.90"), .paypal_percent_fee = D("2.99"), .paypal_fixed_fee = D("0.39")});
    settings.presets[1] = std::make_shared<const Preset>(Preset{
        .name = "eBay mit Werbung", .channel = Channel::EBAY, .vat_rate_percent = D("19.00"),
        .shipping_cost = D("0.00"), .platform_percent_fee = D("12.00"), .platform_fixed_fee = D("0.45"),
        .ad_percent_fee = D("3.00"), .ad_fixed_cost = D("0.00")});
    // The fulfilment mode FBM and the 9.99 fee differ on purpose from the article's FBA and 3.20,
    // so a test can see which side an input took its value from.
    settings.presets[2] = std::make_shared<const Preset>(Preset{
        .name = "Amazon FBA netto", .channel = Channel::AMAZON, .vat_rate_percent = D("19.00"),
        .shipping_cost = D("4.90"), .platform_percent_fee = D("15.00"), .platform_fixed_fee = D("0.99"),
        .ad_percent_fee = D("5.00"), .ad_fixed_cost = D("0.00"),
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBM,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = D("9.99"), .amazon_fba_storage_cost_net = D("0.15"),
        .amazon_fba_additional_cost_net = D("0.00"), .amazon_preparation_cost_net = D("0.25")});
    return settings;
}

// Each offer is a gross price and the shipping charged to the buyer. Amazon has no charge here,
// which must turn into 0.00 in the input. The article's own shipping cost of 5.49 differs from
// every preset's, and no VAT rate is set, so the default of the settings applies.
Article example_article() {
    Article a;
    a.sku = "NAPF-1";
    a.name = "Napf";
    a.purchase_price = D("10.00");
    a.shipping_cost = D("5.49");
    a.offer(Channel::SHOP) = {D("19.90"), D("4.90")};
    a.offer(Channel::EBAY) = {D("29.90"), D("5.00")};
    a.offer(Channel::AMAZON) = {D("24.99"), std::nullopt};
    a.amazon_fulfillment_mode = AmazonFulfillmentMode::FBA;
    a.amazon_fba_fee_net = D("3.20");
    a.note = "Notiz";
    return a;
}

TEST(ArticleInputTest, PresetGivesTheFeesAndTheArticleItsOwnFields) {
    const ListSettings settings = example_settings();
    const Article article = example_article();

    // The comparison covers the whole input, so it also shows what must stay out: the article's
    // FBA fee of 3.20 does not reach an eBay input, and the PayPal fees the eBay preset leaves
    // unset arrive as 0.00.
    const auto ebay = build_channel_input(article, Channel::EBAY, settings);
    ASSERT_TRUE(ebay);
    // The worked eBay example of the calculator, field by field.
    EXPECT_EQ(*ebay, (CalculationInput{
                         .channel = Channel::EBAY, .purchase_net = D("10.00"), .shipping_cost = D("5.49"),
                         .sales_gross = D("29.90"), .vat_rate_percent = D("19.00"),
                         .shipping_charge_gross = D("5.00"), .paypal_percent_fee = D("0.00"),
                         .paypal_fixed_fee = D("0.00"), .platform_percent_fee = D("12.00"),
                         .platform_fixed_fee = D("0.45"), .ad_percent_fee = D("3.00"), .ad_fixed_cost = D("0.00"),
                         .amazon_fba_fulfillment_fee_net = D("0.00"), .amazon_fba_storage_cost_net = D("0.00"),
                         .amazon_fba_additional_cost_net = D("0.00"), .amazon_preparation_cost_net = D("0.00"),
                         .product_name = "Napf", .note = "Notiz"}));
    EXPECT_EQ(ProfitCalculator().calculate(*ebay).profit_eur, D("8.32"));

    // Amazon: the article's fulfilment and FBA fee, the preset's storage and
    // preparation costs, modes and fee basis: the worked FBA example (whose
    // purchase price is 8,00 €).
    Article fba_article = article;
    // A copy is changed, because the original article is used again below with its purchase price
    // of 10.00.
    fba_article.purchase_price = D("8.00");
    const auto amazon = build_channel_input(fba_article, Channel::AMAZON, settings);
    ASSERT_TRUE(amazon);
    EXPECT_EQ(amazon->amazon_fulfillment_mode, AmazonFulfillmentMode::FBA);
    EXPECT_TRUE(amazon->amazon_fba_fulfillment_fee_net.identical(D("3.20")));
    EXPECT_TRUE(amazon->amazon_fba_storage_cost_net.identical(D("0.15")));
    EXPECT_TRUE(amazon->shipping_charge_gross.identical(D("0.00")));
    EXPECT_EQ(amazon->amazon_fee_basis_mode, AmazonFeeBasisMode::NET_SALES);
    const CalculationResult fba = ProfitCalculator().calculate(*amazon);
    // 24.99 gross at 19 % VAT is 21.00 net, and 21.00 less the cost of 17.58 leaves the 3.42
    // checked next.
    EXPECT_EQ(fba.total_cost, D("17.58"));
    EXPECT_EQ(fba.profit_eur, D("3.42"));

    // Empty VAT and shipping cost: the default VAT rate and the preset's cost.
    Article plain = article;
    // These three fields are emptied together, and each has its own fallback: the default VAT
    // rate, the preset's shipping cost of 4.90, and the SKU as product name.
    plain.vat_rate_percent.reset();
    plain.shipping_cost.reset();
    plain.name.clear();
    ListSettings food = settings;
    // The shop preset still says 19.00. The input must nevertheless get 7.00, which shows that an
    // article without a rate takes the default of the settings and not the rate of the preset.
    food.default_vat_rate_percent = D("7.00");
    const auto shop = build_channel_input(plain, Channel::SHOP, food);
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->vat_rate_percent.identical(D("7.00")));
    EXPECT_TRUE(shop->shipping_cost.identical(D("4.90")));
    EXPECT_TRUE(shop->paypal_percent_fee.identical(D("2.99")));
    EXPECT_TRUE(shop->platform_percent_fee.identical(D("0.00")));
    EXPECT_EQ(shop->product_name, "NAPF-1");
    // The order of precedence from the other side: a rate on the article wins over the default of
    // 7.00.
    plain.vat_rate_percent = D("19.00");
    EXPECT_TRUE(build_channel_input(plain, Channel::SHOP, food)->vat_rate_percent.identical(D("19.00")));

    // No price: not sold there.
    plain.offer(Channel::EBAY).price_gross.reset();
    EXPECT_FALSE(build_channel_input(plain, Channel::EBAY, settings));
}

// The figures of a list row are the calculator's result and the solver's
// prices for the very inputs the row builds, on every channel.
TEST(ArticleFiguresTest, EqualTheCalculatorAndTheSolverForTheSameInputs) {
    // The three articles cover the different outcomes: one that earns money, one with the reduced
    // VAT rate and no shop price, and one bought for more than it brings in. Each is run through
    // three goals, which differ in the kind of target and in the price ending.
    const ProfitCalculator calculator;
    ListSettings settings = example_settings();
    std::vector<Article> articles;
    articles.push_back(example_article());
    Article food = example_article();
    food.sku = "FUTTER";
    food.vat_rate_percent = D("7.00");
    food.purchase_price = D("31.40");
    food.amazon_fulfillment_mode = AmazonFulfillmentMode::FBM;
    food.offer(Channel::SHOP).price_gross.reset();
    articles.push_back(food);
    Article loss = example_article();
    loss.sku = "VERLUST";
    loss.purchase_price = D("30.00");
    articles.push_back(loss);

    for (const ArticleGoal goal :
         {ArticleGoal{}, ArticleGoal{TargetKind::MARGIN_PERCENT, D("25.00"), PriceEnding::CENTS_99},
          ArticleGoal{TargetKind::MARKUP_PERCENT, D("40.00"), PriceEnding::CENTS_90}}) {
        settings.goal = goal;
        for (const Article& article : articles) {
            const ArticleFigures figures = compute_article_figures(calculator, article, settings);
            for (const Channel channel : enum_members<Channel>()) {
                SCOPED_TRACE(article.sku + " " + std::string(enum_text(channel)));
                const ChannelFigures& f = figures.channel(channel);
                const auto input = build_channel_input(article, channel, settings);
                // The row and the input builder must agree on what is not offered. The food
                // article gets here for the shop, because its price was removed.
                if (!input) {
                    EXPECT_EQ(f.state, OfferState::NOT_OFFERED);
                    continue;
                }
                // Fatal, since the amounts compared below mean something only for a calculated
                // channel.
                ASSERT_EQ(f.state, OfferState::CALCULATED);
                const CalculationResult result = calculator.calculate(*input);
                EXPECT_TRUE(f.sales_gross.identical(input->sales_gross));
                EXPECT_TRUE(f.profit_eur.identical(result.profit_eur));
                EXPECT_TRUE(f.profit_margin_percent.identical(result.profit_margin_percent));
                // Both sides may be empty when no price reaches the goal, and comparing the
                // optionals covers that case as well.
                const TargetPriceResult target =
                    solve_target_price(calculator, *input, goal.target(), goal.ending);
                // Break-even is solved as a profit of 0.00 and without the goal's price ending, so
                // choosing prices in ,99 must not shift it.
                const TargetPriceResult break_even = solve_target_price(
                    calculator, *input, PriceTarget{TargetKind::PROFIT_EUR, D("0.00")});
                EXPECT_EQ(f.target_price, target.sales_gross);
                EXPECT_EQ(f.break_even_price, break_even.sales_gross);
                // Has to stop here on an empty price, because the next statement dereferences it.
                // The profit at that price is then checked to be at least zero rather than exactly
                // zero.
                ASSERT_TRUE(f.break_even_price);
                // At the break-even price the article loses nothing.
                EXPECT_GE(calculator.calculate(with_sales_gross(*input, *f.break_even_price)).profit_eur, D("0"));
            }
        }
    }
    // The loop leaves its last goal in the settings, so the default one is put back first.
    settings.goal = ArticleGoal{};
    EXPECT_FALSE(compute_article_figures(calculator, articles[0], settings).has_loss());
    const ArticleFigures losing = compute_article_figures(calculator, articles[2], settings);
    EXPECT_TRUE(losing.has_loss());
    // The shop takes 19.90 + 4.90 = 24.80 gross, which is 20.84 net at 19 %. That is below the
    // purchase price of 30.00 before any fee is taken off.
    EXPECT_TRUE(losing.channel(Channel::SHOP).loses_money());
}

TEST(ArticleFiguresTest, RejectedInputAndUnreachableGoalCarryTheirGermanReasons) {
    const ProfitCalculator calculator;
    ListSettings settings = example_settings();
    Article article = example_article();
    // The first rate above the accepted range, which ends at 99.99. The calculator's refusal must
    // end up as state and message of the channel instead of leaving the function as an exception.
    article.vat_rate_percent = D("100.00");
    const ArticleFigures rejected = compute_article_figures(calculator, article, settings);
    EXPECT_EQ(rejected.channel(Channel::EBAY).state, OfferState::REJECTED);
    EXPECT_EQ(rejected.channel(Channel::EBAY).message, "Die Umsatzsteuer muss zwischen 0 und 99,99 Prozent liegen.");
    EXPECT_FALSE(rejected.channel(Channel::EBAY).target_price);
    // A rejected channel has no profit to judge, so it must not mark the article as losing money.
    EXPECT_FALSE(rejected.has_loss());

    // A margin over 100 % is reached by no price.
    settings.goal = {TargetKind::MARGIN_PERCENT, D("100.01"), PriceEnding::NONE};
    const ArticleFigures unreachable = compute_article_figures(calculator, example_article(), settings);
    // An unreachable goal is not a rejected input: the state stays CALCULATED, the reason goes to
    // target_message rather than message, and the break-even price, which does not depend on the
    // goal, is still there.
    const ChannelFigures& shop = unreachable.channel(Channel::SHOP);
    EXPECT_EQ(shop.state, OfferState::CALCULATED);
    EXPECT_FALSE(shop.target_price);
    EXPECT_NE(shop.target_message.find("Gewinnmarge über 100 %"), std::string::npos) << shop.target_message;
    EXPECT_TRUE(shop.break_even_price);
}

// Amounts an amount field still takes but the arithmetic cannot carry to
// the cent reject the channel with a German reason; nothing throws.
TEST(ArticleFiguresTest, AmountsTooLargeToCalculateRejectTheChannel) {
    const ProfitCalculator calculator;
    const ListSettings settings = example_settings();
    const std::string too_large = "Mit diesen Beträgen lässt sich nicht rechnen: Ein Betrag ist zu groß.";
    Article article = example_article();
    article.offer(Channel::EBAY).price_gross = D("999999999999999999999999999999999999.00");
    // Declared outside the assertion because the macro puts its statement into a block of its own,
    // where a variable declared inside would be lost to the checks below.
    ArticleFigures figures;
    ASSERT_NO_THROW(figures = compute_article_figures(calculator, article, settings));
    EXPECT_EQ(figures.channel(Channel::EBAY).state, OfferState::REJECTED);
    EXPECT_EQ(figures.channel(Channel::EBAY).message, too_large);
    EXPECT_FALSE(figures.has_loss());
    // The oversized price belongs to the eBay offer, so the other channels keep their figures.
    EXPECT_EQ(figures.channel(Channel::SHOP).state, OfferState::CALCULATED);

    // The purchase price goes into the input of every channel, so this time all of them must be
    // rejected.
    article.purchase_price = D("1E+30");
    ASSERT_NO_THROW(figures = compute_article_figures(calculator, article, settings));
    for (const Channel channel : enum_members<Channel>()) {
        EXPECT_EQ(figures.channel(channel).state, OfferState::REJECTED) << enum_text(channel);
        EXPECT_EQ(figures.channel(channel).message, too_large);
    }
}

// A long list is shown before its figures are known: a row is computed when
// it is asked for, the others in row order a slice at a time, and every
// figure ends up as compute_article_figures gives it.
TEST(ArticleListComputationTest, FiguresAreComputedWhenAskedForOrSliceBySlice) {
    const ProfitCalculator calculator;
    std::vector<Article> articles;
    for (int i = 0; i < 40; ++i) {
        Article a = example_article();
        a.sku = "A-" + std::to_string(100 + i);
        // Gives each row its own price, so figures attached to the wrong row would show: row 0
        // costs 300 hundredths, 3.00, row 25 costs 27.25 and row 39 costs 40.83.
        a.purchase_price = Decimal::from_parts(false, static_cast<DecimalCoefficient>(300 + 97 * i), -2);
        articles.push_back(a);
    }
    ArticleListComputation list(example_settings(), articles);
    EXPECT_EQ(list.unknown_rows(), 40u);
    // known_figures never computes; it returns null for a row that has not been worked out yet.
    EXPECT_EQ(list.known_figures(25), nullptr);

    // Asked for: computed now, and only that row.
    const ArticleFigures& asked = list.figures(25);
    // The same address, not just equal figures: figures(row) stores its result in the list and
    // hands out a reference to it.
    EXPECT_EQ(list.known_figures(25), &asked);
    EXPECT_EQ(list.unknown_rows(), 39u);
    // A deadline already passed still computes one row, the first unknown.
    EXPECT_EQ(list.compute_until(std::chrono::steady_clock::now()), 1u);
    EXPECT_NE(list.known_figures(0), nullptr);
    EXPECT_EQ(list.known_figures(1), nullptr);
    // Rows removed before and after the point reached keep the others right.
    list.remove_rows({0, 1, 25});
    // Rows 0 and 25 were known and row 1 was not. Of the 38 unknown rows one goes, which leaves
    // 37, and that is now every row of the list.
    EXPECT_EQ(list.size(), 37u);
    EXPECT_EQ(list.unknown_rows(), 37u);
    // The reference list loses the same rows, the highest index first. Erasing the front two first
    // would move A-127 to index 25 and remove the wrong article.
    articles.erase(articles.begin() + 25);
    articles.erase(articles.begin(), articles.begin() + 2);
    // This deadline is never reached, so one call works through all 37 rows and returns how many
    // it computed.
    EXPECT_EQ(list.compute_until(std::chrono::steady_clock::time_point::max()), 37u);
    EXPECT_TRUE(list.all_known());
    // Captures by reference and reads the settings from the list, so the same check serves again
    // after the settings change. It dereferences known_figures without testing for null, so it may
    // run only when all rows are known.
    const auto expect_calculated = [&] {
        for (std::size_t row = 0; row < list.size(); ++row) {
            // Checked first, because comparing figures is pointless once list and reference have
            // slipped against each other.
            ASSERT_EQ(list.article(row).sku, articles[row].sku);
            const ArticleFigures expected = compute_article_figures(calculator, articles[row], list.settings());
            for (const Channel channel : enum_members<Channel>()) {
                const ChannelFigures& got = list.known_figures(row)->channel(channel);
                const ChannelFigures& want = expected.channel(channel);
                EXPECT_EQ(got.state, want.state);
                EXPECT_TRUE(got.profit_eur.identical(want.profit_eur)) << row;
                EXPECT_TRUE(got.profit_margin_percent.identical(want.profit_margin_percent)) << row;
                EXPECT_EQ(got.target_price, want.target_price) << row;
                EXPECT_EQ(got.break_even_price, want.break_even_price) << row;
            }
        }
    };
    expect_calculated();

    // New settings make every row unknown again; figures() computes them all.
    ListSettings dearer = list.settings();
    dearer.goal = ArticleGoal{TargetKind::MARGIN_PERCENT, D("30.00"), PriceEnding::CENTS_99};
    list.set_settings(dearer);
    // The fees are unchanged and just the goal differs, yet the stored figures are dropped as a
    // whole, since target prices are part of them.
    EXPECT_EQ(list.unknown_rows(), 37u);
    EXPECT_EQ(list.known_figures(3), nullptr);
    EXPECT_EQ(list.figures().size(), 37u);
    EXPECT_TRUE(list.all_known());
    expect_calculated();
}

// Purchase prices run from 5.00 to 9.00 in steps of 1.00. The list is changed in every way in
// turn, by an edit, new settings, an append and a removal, and after each change figures are asked
// for again, so a stale stored row would be noticed.
TEST(ArticleListComputationTest, AnEditRecomputesItsRowAndNewSettingsEveryRow) {
    const ProfitCalculator calculator;
    std::vector<Article> articles;
    for (int i = 0; i < 5; ++i) {
        Article a = example_article();
        a.sku = "A-" + std::to_string(i);
        a.purchase_price = Decimal::from_parts(false, static_cast<DecimalCoefficient>(500 + 100 * i), -2);
        articles.push_back(a);
    }
    ArticleListComputation list(example_settings(), articles);
    ASSERT_EQ(list.size(), 5u);
    for (std::size_t row = 0; row < list.size(); ++row) {
        EXPECT_TRUE(list.figures(row).channel(Channel::EBAY).profit_eur.identical(
            compute_article_figures(calculator, articles[row], list.settings()).channel(Channel::EBAY).profit_eur));
    }

    // Typing a new eBay price into row 2 changes row 2 only.
    const std::vector<ArticleFigures> before = list.figures();
    Article edited = list.article(2);
    // Row 2 costs 7.00. With 5.00 shipping the buyer pays 17.00, or 14.29 net; purchase and
    // shipping cost take 12.49 and leave 1.80. The two percentage fees come to 15 %, which on
    // 12.00 alone is already 1.80, so the fixed 0.45 tips the row into a loss.
    edited.offer(Channel::EBAY).price_gross = D("12.00");
    list.set_article(2, edited);
    EXPECT_TRUE(list.figures(2).channel(Channel::EBAY).loses_money());
    EXPECT_TRUE(list.figures(2).channel(Channel::EBAY).profit_eur.identical(
        compute_article_figures(calculator, edited, list.settings()).channel(Channel::EBAY).profit_eur));
    // The neighbour is compared with the copy taken before the edit; a reference into the list
    // could not show a change.
    EXPECT_TRUE(list.figures(1).channel(Channel::EBAY).profit_eur.identical(before[1].channel(Channel::EBAY).profit_eur));
    EXPECT_TRUE(list.channel_input(2, Channel::EBAY)->sales_gross.identical(D("12.00")));

    // eBay raises its fee: every row's eBay profit falls, the target prices rise.
    ListSettings dearer = list.settings();
    // The percentage fee rises from 12 to 13 while the other fees stay, so any difference comes
    // from that one step. Replacing the pointer affects this copy of the settings and not the one
    // the list holds.
    dearer.presets[1] = std::make_shared<const Preset>(Preset{
        .name = "eBay 2026", .channel = Channel::EBAY, .vat_rate_percent = D("19.00"), .shipping_cost = D("0.00"),
        .platform_percent_fee = D("13.00"), .platform_fixed_fee = D("0.45"), .ad_percent_fee = D("3.00")});
    // Has to be copied before set_settings, which discards the old figures. It already contains
    // the edited row 2.
    const std::vector<ArticleFigures> cheaper = list.figures();
    list.set_settings(dearer);
    for (std::size_t row = 0; row < list.size(); ++row) {
        EXPECT_LT(list.figures(row).channel(Channel::EBAY).profit_eur, cheaper[row].channel(Channel::EBAY).profit_eur);
        EXPECT_GT(*list.figures(row).channel(Channel::EBAY).target_price,
                  *cheaper[row].channel(Channel::EBAY).target_price);
        // The shop preset was not touched, so recomputing its figures must give the identical
        // profit.
        EXPECT_TRUE(list.figures(row).channel(Channel::SHOP).profit_eur.identical(
            cheaper[row].channel(Channel::SHOP).profit_eur));
    }

    // The return value is the index of the new row, which is the old size of 5.
    EXPECT_EQ(list.append_article(example_article()), 5u);
    list.remove_article(0);
    EXPECT_EQ(list.size(), 5u);
    // Removal moves the later rows up by one, so an index kept from before now points at the next
    // article.
    EXPECT_EQ(list.article(0).sku, "A-1");
    EXPECT_EQ(list.figures().size(), 5u);
}

// The search text may sit anywhere in a field, as the end of the EAN shows. Ignoring case has to
// work beyond ASCII, or "ärger" would miss "ÄRGERFREI". Text of blanks alone matches, so an
// empty-looking search field hides no article.
TEST(ArticleSearchTest, MatchesSkuNameAndEanWithoutCase) {
    Article a;
    a.sku = "KB-100";
    a.name = "Katzenbrunnen ÄRGERFREI";
    a.ean = "4006381333931";
    EXPECT_TRUE(article_matches(a, "kb-1"));
    EXPECT_TRUE(article_matches(a, "ärger"));
    EXPECT_TRUE(article_matches(a, "333931"));
    EXPECT_TRUE(article_matches(a, "  "));
    EXPECT_FALSE(article_matches(a, "hund"));
}

}  // namespace
}  // namespace gewinnrechner
