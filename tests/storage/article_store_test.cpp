// The article list's store: the articles table, the list's settings with the
// fallback of a deleted preset, and the export that imports back unchanged.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "domain/article_list.h"
#include "domain/formatting.h"
#include "storage/article_store.h"
#include "storage/integrity_verdict.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::D;
using testing_support::read_file;
using testing_support::StoreTest;
using testing_support::write_file;

// StoreTest gives each test a data directory in dir and helpers that run raw SQL on the database,
// so stored text can be checked without going through the store's own readers.
class ArticleStoreTest : public StoreTest {};

TEST_F(ArticleStoreTest, AFileOfThePreviousVersionGetsTheArticlesTableAndKeepsItsData) {
    {
        // The previous version's file: settings, presets, calculations only.
        const AppRepository repository(dir.path());
        // This row is the witness: it has to survive the second opening, which adds the missing
        // table to an existing file.
        repository.save_calculation(testing_support::shop_input(), testing_support::calculate(testing_support::shop_input()));
        execute("DROP TABLE articles");
    }
    // The first repository went out of scope with the block above, so this is a fresh opening of a
    // file that has no articles table. Opening alone must create it; nothing has been saved
    // through the store yet.
    const AppRepository repository(dir.path());
    EXPECT_EQ(repository.list_calculations().size(), 1u);
    // Ordering by cid pins the order of the columns as well as their names, so a new column in the
    // table has to be entered here too.
    EXPECT_EQ(column_texts("SELECT name FROM pragma_table_info('articles') ORDER BY cid"),
              (std::vector<std::string>{"id", "sku", "name", "ean", "vat_rate_percent", "purchase_price",
                                        "shipping_cost", "shop_price_gross", "shop_shipping_charge_gross",
                                        "ebay_price_gross", "ebay_shipping_charge_gross", "amazon_price_gross",
                                        "amazon_shipping_charge_gross", "amazon_fulfillment_mode",
                                        "amazon_fba_fee_net", "note"}));
    // Every value is text; an empty optional amount is NULL.
    Article a;
    // The blanks are there to be trimmed. The returned record must already hold "X-1", not the
    // text that was passed in.
    a.sku = "  X-1 ";
    a.offer(Channel::EBAY).price_gross = D("9.90");
    const Article stored = ArticleStore(repository).save_article(a);
    EXPECT_EQ(stored.sku, "X-1");
    // quote() turns NULL into the word NULL. Without it a single NULL operand would make the whole
    // concatenation NULL and hide the other values. The price that was never set for the shop is
    // NULL, while the purchase price that was never set is stored as 0.00.
    EXPECT_EQ(single_text("SELECT quote(vat_rate_percent) || ' ' || purchase_price || ' ' || ebay_price_gross || ' ' || "
                          "quote(shop_price_gross) || ' ' || amazon_fulfillment_mode FROM articles"),
              "NULL 0.00 9.90 NULL fbm");
}

TEST_F(ArticleStoreTest, SavingUpdatingDeletingAndTheUniqueSku) {
    const AppRepository repository(dir.path());
    const ArticleStore store(repository);
    Article a;
    a.sku = "A";
    a.name = "Leine";
    a.vat_rate_percent = D("19.00");
    a.offer(Channel::SHOP) = {D("12.90"), D("4.95")};
    a.note = "Zeile 1\nZeile 2 „zitiert“";
    const Article stored = store.save_article(a);
    // ASSERT rather than EXPECT, because the id is dereferenced further down; the size check below
    // guards the access to element 0 in the same way.
    ASSERT_TRUE(stored.article_id);
    ASSERT_EQ(store.list_articles().size(), 1u);
    EXPECT_EQ(store.list_articles()[0], stored);

    Article renamed = stored;
    renamed.name = "Leine rot";
    // The copy carries the id, so the save updates its row. The unchanged SKU "A" must not count
    // as a duplicate of itself.
    store.save_article(renamed);
    EXPECT_EQ(store.list_articles()[0].name, "Leine rot");

    Article twin;
    twin.sku = "A";
    // The twin has no id and is therefore a new article, whose SKU is already taken.
    EXPECT_THROW(store.save_article(twin), DuplicateSkuError);
    Article blank;
    blank.sku = "  ";
    // Blanks only leave nothing after trimming, and an article without a SKU is refused with its
    // own error, not as a duplicate.
    EXPECT_THROW(store.save_article(blank), InvalidArticleError);

    // Taking over target prices stores all or nothing.
    Article b;
    // B is valid alone and comes first in the batch. Its twin without an id then fails on the same
    // SKU, so B must be taken back as well: the list still has one article, not two.
    b.sku = "B";
    Article clash = renamed;
    clash.sku = "B";
    clash.article_id.reset();
    EXPECT_THROW(store.save_articles({b, clash}), DuplicateSkuError);
    EXPECT_EQ(store.list_articles().size(), 1u);

    store.delete_article(*stored.article_id);
    // Deleting an id that no article has is no error.
    store.delete_article(4711);
    EXPECT_TRUE(store.list_articles().empty());
}

TEST_F(ArticleStoreTest, ListSettingsDefaultsChoicesAndTheFallbackOfADeletedPreset) {
    const AppRepository repository(dir.path());
    const ArticleStore store(repository);
    ArticleListSetup setup = store.load_list_settings();
    EXPECT_TRUE(setup.notices.empty());
    EXPECT_EQ(setup.settings.preset(Channel::SHOP).name, "Shop-Standard");
    EXPECT_EQ(setup.settings.preset(Channel::EBAY).name, "eBay DE Tierzubehör");
    EXPECT_EQ(setup.settings.preset(Channel::AMAZON).name, "Amazon FBM Standard");
    EXPECT_EQ(setup.settings.goal, ArticleGoal{});
    EXPECT_TRUE(setup.settings.default_vat_rate_percent.identical(D("19.00")));

    // The returned preset is kept for its id, which the deletion below needs; the list's choice is
    // made by name.
    const Preset fees_2026 = repository.save_preset(Preset{
        .name = "eBay 2026", .channel = Channel::EBAY, .vat_rate_percent = D("19.00"),
        .platform_percent_fee = D("12.00"), .platform_fixed_fee = D("0.45")});
    store.set_list_preset(Channel::EBAY, "eBay 2026");
    const ArticleGoal goal{TargetKind::MARGIN_PERCENT, D("20.00"), PriceEnding::CENTS_99};
    store.set_list_goal(goal);
    // The default VAT rate is set on the repository, not on the store, yet the list's settings
    // must pick it up.
    repository.set_default_vat_rate(D("7.00"));
    setup = store.load_list_settings();
    EXPECT_EQ(setup.settings.preset(Channel::EBAY).name, "eBay 2026");
    EXPECT_EQ(setup.settings.goal, goal);
    EXPECT_TRUE(setup.settings.default_vat_rate_percent.identical(D("7.00")));

    // The chosen preset is deleted: back to the seeded one, with a notice,
    // once.
    repository.delete_preset(*fees_2026.preset_id);
    // Loading is more than a read here: the load that meets the missing preset reports it, and the
    // next load, a few lines down, must find the fallback in place and stay quiet.
    setup = store.load_list_settings();
    EXPECT_EQ(setup.settings.preset(Channel::EBAY).name, "eBay DE Tierzubehör");
    ASSERT_EQ(setup.notices.size(), 1u);
    EXPECT_EQ(setup.notices[0],
              "Das Preset „eBay 2026“ für eBay gibt es nicht mehr. Die Artikelliste rechnet jetzt mit „eBay DE "
              "Tierzubehör“.");
    EXPECT_TRUE(store.load_list_settings().notices.empty());

    // No eBay preset left at all: the seeded values, noticed every time.
    for (const Preset& preset : repository.list_presets(Channel::EBAY)) repository.delete_preset(*preset.preset_id);
    // With no row left to fall back on, the fees 12.00 and 0.45 must still be there, so the list
    // can go on calculating.
    setup = store.load_list_settings();
    ASSERT_EQ(setup.notices.size(), 1u);
    EXPECT_TRUE(setup.settings.preset(Channel::EBAY).platform_percent_fee.identical(D("12.00")));
    EXPECT_TRUE(setup.settings.preset(Channel::EBAY).platform_fixed_fee.identical(D("0.45")));

    // A goal text that cannot be read gives the default goal.
    repository.set_setting(ArticleStore::GOAL_SETTING_KEY, "{kaputt");
    // The unreadable text has replaced the goal saved earlier, a 20.00 percent margin with an
    // ending of 99 cents. The result must be the default goal, without an exception and without
    // the old goal coming back.
    EXPECT_EQ(store.load_list_settings().settings.goal, ArticleGoal{});
}

// Articles that exercise every cell of the export.
std::vector<Article> export_articles() {
    // This article brings the cells that need quoting: a semicolon in the name, a line break and
    // quotation marks in the note. Its amounts from 1000 up show the thousands dot, as in
    // 1.234,50, and its missing eBay charge must stay an empty cell instead of 0,00.
    Article food;
    food.sku = "FUTTER-5";
    food.name = "Hundefutter; Rind";
    food.ean = "4006381333931";
    food.vat_rate_percent = D("7.00");
    food.purchase_price = D("1234.50");
    food.shipping_cost = D("5.49");
    food.offer(Channel::SHOP) = {D("1999.00"), D("4.90")};
    food.offer(Channel::EBAY) = {D("1299.00"), std::nullopt};
    food.amazon_fulfillment_mode = AmazonFulfillmentMode::FBA;
    food.amazon_fba_fee_net = D("3.20");
    food.note = "=SUMME(A1)\n\"zitiert\"";
    // The first characters "-", "'" and "@" need a guarding apostrophe. A name that starts with an
    // apostrophe gets a second one, so that the import can take one off and still return the
    // original text.
    Article formula;
    formula.sku = "-17";
    formula.name = "'=schon geschützt";
    formula.note = "@Notiz";
    formula.offer(Channel::SHOP).shipping_charge_gross = D("2.00");  // a charge without price
    formula.offer(Channel::AMAZON).price_gross = D("9.99");
    // The export test counts on this order: index 0 is "-17" and index 1 is "FUTTER-5". The order
    // by SKU is the same, since "-" sorts before "F".
    return {formula, food};
}

TEST_F(ArticleStoreTest, ExportWritesTheHeadersFiguresAndGuardsAndImportsBackUnchanged) {
    const AppRepository repository(dir.path());
    const ArticleStore store(repository);
    for (const Article& article : export_articles()) store.save_article(article);
    ArticleListSetup setup = store.load_list_settings();
    // A margin of 99 percent leaves 1 percent of the net sales for all costs. Every offer with a
    // price therefore shows "nicht erreichbar" as its target, and the expected text depends on no
    // calculated target price.
    setup.settings.goal = {TargetKind::MARGIN_PERCENT, D("99.00"), PriceEnding::NONE};
    const ArticleListComputation list(setup.settings, store.list_articles());

    const auto path = dir.path() / "export" / "artikel.csv";
    EXPECT_EQ(store.export_articles(path, list.articles(), list.figures()), path);
    const std::string text = read_file(path);
    // The byte order mark stands in a literal of its own. A hex escape takes in every hex digit
    // that follows, so the "A" of "Artikelnummer" would otherwise become part of the last escape.
    const std::string header =
        "\xEF\xBB\xBF"
        "Artikelnummer;Name;EAN;USt in %;Einkauf;Versandkosten;Amazon-Fulfillment;FBA-Gebühr netto;Notiz;"
        "Shop Preis brutto;Shop Versand vom Kunden brutto;Shop Gewinn in €;Shop Gewinnmarge in %;Shop Zielpreis;"
        "Shop Break-even-Preis;"
        "eBay Preis brutto;eBay Versand vom Kunden brutto;eBay Gewinn in €;eBay Gewinnmarge in %;eBay Zielpreis;"
        "eBay Break-even-Preis;"
        "Amazon Preis brutto;Amazon Versand vom Kunden brutto;Amazon Gewinn in €;Amazon Gewinnmarge in %;"
        "Amazon Zielpreis;Amazon Break-even-Preis\r\n";
    ASSERT_TRUE(text.starts_with(header));
    const ChannelFigures& shop = list.figures(1).channel(Channel::SHOP);
    const ChannelFigures& amazon = list.figures(0).channel(Channel::AMAZON);
    // The expected text dereferences the break-even price, which has to be there first.
    ASSERT_EQ(shop.state, OfferState::CALCULATED);
    // The shop charge of 2,00 without a price leaves the shop's four calculated cells empty; with
    // the six empty eBay cells that makes ten between 2,00 and 9,99. The VAT cell stays empty too,
    // although the figures use the default rate: the export writes what the article holds.
    const std::string expected_rows =
        "'-17;''=schon geschützt;;;0,00;;FBM;0,00;'@Notiz;;2,00;;;;;;;;;;;9,99;;" +
        format_csv_decimal(amazon.profit_eur) + ";" + format_csv_decimal(amazon.profit_margin_percent) +
        ";nicht erreichbar;" + format_csv_decimal(*amazon.break_even_price) + "\r\n" +
        "FUTTER-5;\"Hundefutter; Rind\";4006381333931;7,00;1.234,50;5,49;FBA;3,20;\"'=SUMME(A1)\n\"\"zitiert\"\"\";"
        "1.999,00;4,90;" + format_csv_decimal(shop.profit_eur) + ";" + format_csv_decimal(shop.profit_margin_percent) +
        ";nicht erreichbar;" + format_csv_decimal(*shop.break_even_price) + ";1.299,00;;" +
        format_csv_decimal(list.figures(1).channel(Channel::EBAY).profit_eur) + ";" +
        format_csv_decimal(list.figures(1).channel(Channel::EBAY).profit_margin_percent) + ";nicht erreichbar;" +
        format_csv_decimal(*list.figures(1).channel(Channel::EBAY).break_even_price) + ";;;;;;\r\n";
    EXPECT_EQ(text.substr(header.size()), expected_rows);

    // Into an empty store, and onto itself: unchanged.
    {
        testing_support::TempDir other;
        const AppRepository fresh(other.path());
        const ArticleStore fresh_store(fresh);
        const ArticleImportPreview preview = fresh_store.preview_import(path);
        EXPECT_EQ(preview.refused_rows(), 0);
        EXPECT_TRUE(preview.reading.unknown_columns.empty());
        // Three channels with profit, margin, target price and break-even price each make 12
        // columns, which the import recognises as calculated and does not report as unknown.
        EXPECT_EQ(preview.reading.computed_columns.size(), 12u);
        fresh_store.commit_import(preview);
        const std::vector<Article> back = fresh_store.list_articles();
        ASSERT_EQ(back.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            // same_content instead of ==, because the fresh database gives out ids of its own.
            EXPECT_TRUE(back[i].same_content(list.article(i))) << back[i].sku << " name '" << back[i].name
                                                              << "' note '" << back[i].note << "'";
        }
    }
    // The file's rows meet the articles they came from. Any loss in formatting, guarding or
    // quoting would show up as a changed or a new article.
    const ArticleImportPreview onto_itself = store.preview_import(path);
    EXPECT_EQ(onto_itself.unchanged_articles, 2);
    EXPECT_EQ(onto_itself.new_articles + onto_itself.changed_articles, 0);
}

TEST_F(ArticleStoreTest, ExportNeverWritesOntoTheDatabaseAndReplacesAnOldFileWhole) {
    const AppRepository repository(dir.path());
    const ArticleStore store(repository);
    const std::string database_before = read_file(repository.database.database_path);
    // The refusal must come before the target is opened for writing, hence the comparison of the
    // bytes afterwards.
    EXPECT_THROW(store.export_articles(repository.database.database_path, {}, {}), ExportOntoDatabaseError);
    EXPECT_EQ(read_file(repository.database.database_path), database_before);

    const auto path = dir.path() / "alt.csv";
    // The old file is much longer than the new one, and no header contains an "x". Writing over it
    // without cutting it off would leave some behind.
    write_file(path, std::string(100000, 'x'));
    store.export_articles(path, {}, {});
    const std::string text = read_file(path);
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF" "Artikelnummer;")) << text;
    EXPECT_TRUE(text.ends_with("Amazon Break-even-Preis\r\n")) << text;
    EXPECT_EQ(text.find('x'), std::string::npos);
}

// Rows the program never wrote (a price that is no number, an unknown
// fulfilment, an amount with a million digits) are left out of the list and
// counted; the others list in their order, one with the largest amount a
// field takes included, and reading changes no byte of the file.
TEST_F(ArticleStoreTest, UnreadableRowsAreLeftOutAndCountedAndTheFileStaysAsItWas) {
    const AppRepository repository(dir.path());
    const ArticleStore store(repository);
    // All six start out readable. Five are then changed with raw SQL, B to E into unreadable rows
    // and F up to the limit, so four must be counted.
    for (const char* sku : {"A", "B", "C", "D", "E", "F"}) {
        Article a;
        a.sku = sku;
        a.offer(Channel::EBAY).price_gross = D("9.90");
        store.save_article(a);
    }
    execute("UPDATE articles SET purchase_price = 'abc' WHERE sku = 'B'");
    execute("UPDATE articles SET amazon_fulfillment_mode = 'drohne' WHERE sku = 'C'");
    // This is a well-formed number in a short text, but written out it has a million digits, so
    // checking the syntax is not enough.
    execute("UPDATE articles SET ebay_price_gross = '1E+999999' WHERE sku = 'D'");
    // E is one cent above the value of F and so just past the largest amount; the two rows fix the
    // limit from both sides.
    execute("UPDATE articles SET shipping_cost = '1000000000000000000000000000000000000.00' WHERE sku = 'E'");
    execute("UPDATE articles SET shipping_cost = '999999999999999999999999999999999999.99' WHERE sku = 'F'");
    // The integrity check must have reached its verdict before the bytes are taken, so that it is
    // not still at work on the file during the comparison.
    repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED);
    const std::string bytes = read_file(database_path());

    // Starts at a value no count can have, so the 4 must have been written by the listing.
    int unreadable = -1;
    const std::vector<Article> articles = store.list_articles(&unreadable);
    EXPECT_EQ(unreadable, 4);
    ASSERT_EQ(articles.size(), 2u);
    EXPECT_EQ(articles[0].sku, "A");
    EXPECT_EQ(articles[1].sku, "F");
    EXPECT_EQ(store.list_articles().size(), 2u);
    EXPECT_EQ(read_file(database_path()), bytes);
    // The largest amount reads; the list cannot calculate with it and says so.
    const ArticleListComputation list(store.load_list_settings().settings, articles);
    // Index 1 is article F. Its eBay price of 9.90 is ordinary; the shipping cost is what the
    // calculation rejects, and it does so as a state of the offer, not as an exception.
    EXPECT_EQ(list.figures(1).channel(Channel::EBAY).state, OfferState::REJECTED);
}

// A damaged page of the SKU's index (bytes overwritten in the closed file):
// the listing fails with SQLite's error for a damaged file, and the file
// keeps every byte.
TEST_F(ArticleStoreTest, ADamagedSkuIndexFailsTheListingAndTheFileStaysAsItWas) {
    {
        const AppRepository repository(dir.path());
        const ArticleStore store(repository);
        for (const char* sku : {"KA-2", "HU-1", "VO-3"}) {
            Article a;
            a.sku = sku;
            store.save_article(a);
        }
        // The check ends on the intact file, and the block then closes the repository, so the
        // damage below is done to a file that is not in use.
        repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED);
    }
    std::int64_t page = 0;
    {
        SQLite::Database db(database_path().string(), SQLite::OPEN_READONLY);
        // SQLite gives this name itself to the index behind the table's first UNIQUE constraint.
        // An INTEGER PRIMARY KEY gets no index, so the number 1 belongs to the SKU.
        const std::int64_t root =
            db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_articles_1'").getInt64();
        // Pages count from 1: root page 5 with pages of 4096 bytes would start at byte 16384.
        page = (root - 1) * db.execAndGet("PRAGMA page_size").getInt64();
    }
    std::string bytes = read_file(database_path());
    // A leaf page begins with a header of 8 bytes, followed by two bytes for each entry that point
    // to its place in the page. The header stays valid, while the pointers of all three SKUs are
    // overwritten.
    bytes.replace(static_cast<std::size_t>(page) + 8, 8, "XXXXXXXX");
    write_file(database_path(), bytes);

    // Outside the try block on purpose: opening the damaged file must succeed, and only the
    // listing may throw.
    const AppRepository repository(dir.path());
    int unreadable = -1;
    try {
        ArticleStore(repository).list_articles(&unreadable);
        ADD_FAILURE() << "a damaged index listed";
    } catch (const SQLite::Exception& error) {
        // An extended SQLite code keeps the primary code in its lowest byte. SQLITE_CORRUPT_INDEX,
        // for example, is 779, and 779 & 0xFF is 11, SQLITE_CORRUPT.
        EXPECT_EQ(error.getErrorCode() & 0xFF, SQLITE_CORRUPT) << error.what();
    }
    repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED);
    // The background check finds the damage on its own, apart from the error the listing has
    // already raised.
    EXPECT_EQ(repository.database.integrity().state(), IntegrityVerdict::State::REFUSED);
    EXPECT_EQ(read_file(database_path()), bytes);
}

}  // namespace
}  // namespace gewinnrechner
