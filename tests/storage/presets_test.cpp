/*
 * Exercises the preset table through the repository and checks the results through its listing,
 * through raw SQL and through the bytes of the database file. Each test constructs a repository on
 * the fixture's folder, and construction seeds three presets when the table is empty, so ids 1 to
 * 3 and the seeded names are the baseline for the expectations. Tests about a restart end the
 * first repository's block and construct another on the same folder. Name and channel together
 * identify a preset; the id only addresses it for deletion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::D;
using testing_support::read_file;
using testing_support::StoreTest;

// Keeps the order of the listing, so comparing the result checks the sort order along with the
// content.
std::vector<std::string> names(const std::vector<Preset>& presets) {
    std::vector<std::string> result;
    for (const auto& preset : presets) result.push_back(preset.name);
    return result;
}

class PresetTest : public StoreTest {};

TEST_F(PresetTest, AFreshStoreHoldsTheThreeSeededPresetsWithTheirExactTexts) {
    AppRepository repository(dir.path());
    // The columns are spelled out because the expected row texts below depend on this order,
    // whatever order the table itself has.
    const char* columns =
        "id, name, channel, vat_rate_percent, shipping_cost, paypal_percent_fee, paypal_fixed_fee, "
        "platform_percent_fee, platform_fixed_fee, ad_percent_fee, ad_fixed_cost, ebay_profit_mode, "
        "amazon_profit_mode, amazon_fulfillment_mode, amazon_fee_basis_mode, amazon_fba_fulfillment_fee_net, "
        "amazon_fba_storage_cost_net, amazon_fba_additional_cost_net, amazon_preparation_cost_net, amazon_tariff, "
        "amazon_category";
    // A connection beside the repository reads the texts as stored, before any conversion to
    // Preset could hide a difference such as 0 against 0.00.
    SQLite::Database db = open_raw();
    SQLite::Statement query(db, std::string("SELECT ") + columns + " FROM presets ORDER BY id");
    std::vector<std::string> rows;
    while (query.executeStep()) {
        std::string row;
        // The separator goes before every column but the first, which gives
        // "1|Shop-Standard|shop|...".
        for (int i = 0; i < query.getColumnCount(); ++i) row += (i ? "|" : "") + query.getColumn(i).getString();
        rows.push_back(row);
    }
    // The last ten of the 21 columns, from ebay_profit_mode on, are the same in all three seeded
    // rows.
    const std::string tail = "net_business|net_business|fbm|gross_transaction|0|0|0|0|individual|pet_supplies";
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "1|Shop-Standard|shop|19.00|4.90|2.99|0.39|0|0|0|0|" + tail,
                        "2|eBay DE Tierzubehör|ebay|19.00|0.00|0|0|12.00|0.45|0.00|0|" + tail,
                        "3|Amazon FBM Standard|amazon|19.00|4.90|0|0|15.00|0.00|5.00|0|" + tail,
                    }));

    const auto presets = repository.list_presets();
    // The order goes by channel text first (amazon, ebay, shop). By the bytes of the name alone,
    // Shop-Standard would stand before eBay, as S is 0x53 and e is 0x65.
    EXPECT_EQ(names(presets),
              (std::vector<std::string>{"Amazon FBM Standard", "eBay DE Tierzubehör", "Shop-Standard"}));
    // Index 2 is the shop row by the order just checked. Fields not named here take the defaults
    // of Preset, so the comparison also ties those defaults to the seeded zeros and modes.
    EXPECT_EQ(presets[2], (Preset{.name = "Shop-Standard",
                                  .channel = Channel::SHOP,
                                  .vat_rate_percent = D("19.00"),
                                  .shipping_cost = D("4.90"),
                                  .paypal_percent_fee = D("2.99"),
                                  .paypal_fixed_fee = D("0.39"),
                                  .preset_id = 1}));
}

TEST_F(PresetTest, ListingByChannelAndOrderingByteForByte) {
    AppRepository repository(dir.path());
    EXPECT_EQ(names(repository.list_presets(Channel::EBAY)), (std::vector<std::string>{"eBay DE Tierzubehör"}));
    // The names differ in their first byte: space is 0x20, A 0x41, Z 0x5A, a 0x61, e 0x65, z 0x7A,
    // and Ä begins with 0xC3 in UTF-8. A locale-aware or case-blind sort would give another order.
    // Apfel and apfel also have to remain two separate presets.
    for (const char* name : {"zebra", "Ärmel", "Zebra", "apfel", " Leer", "Apfel"}) {
        repository.save_preset(Preset{.name = name, .channel = Channel::EBAY, .vat_rate_percent = D("19.00")});
    }
    EXPECT_EQ(names(repository.list_presets(Channel::EBAY)),
              (std::vector<std::string>{" Leer", "Apfel", "Zebra", "apfel", "eBay DE Tierzubehör", "zebra", "Ärmel"}));
    for (const auto& preset : repository.list_presets(Channel::EBAY)) EXPECT_EQ(preset.channel, Channel::EBAY);

    // The amazon channel has just its one seeded preset here, so this deletion leaves the channel
    // empty.
    repository.delete_preset(repository.list_presets(Channel::AMAZON).front().preset_id.value());
    EXPECT_TRUE(repository.list_presets(Channel::AMAZON).empty());
}

TEST_F(PresetTest, SavingUnderAnExistingNameAndChannelUpdatesThatRow) {
    AppRepository repository(dir.path());
    // Name and channel match the seeded row 1, which decides the row to update. The id 99 belongs
    // to no row and must have no effect.
    const auto stored = repository.save_preset(Preset{.name = "Shop-Standard",
                                                      .channel = Channel::SHOP,
                                                      .vat_rate_percent = D("19"),
                                                      .shipping_cost = D("5.90"),
                                                      .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
                                                      .amazon_preparation_cost_net = D("0.30"),
                                                      .preset_id = 99});
    EXPECT_EQ(stored.preset_id, 1);
    EXPECT_TRUE(stored.shipping_cost.identical(D("5.90")));
    // The digits are stored as given: the rate comes back as 19, not as the seeded 19.00.
    EXPECT_TRUE(stored.vat_rate_percent.identical(D("19")));
    // The seeded 2.99 is gone, since an update writes the whole preset and a field left out of the
    // argument goes in with its default. A caller who wants to change one field has to pass all
    // the others too.
    EXPECT_TRUE(stored.paypal_percent_fee.identical(Decimal()));
    EXPECT_EQ(stored.amazon_profit_mode, ProfitMode::CONSERVATIVE_CASH);
    EXPECT_TRUE(stored.amazon_preparation_cost_net.identical(D("0.30")));
    // Still three rows: the save replaced one and added none.
    EXPECT_EQ(repository.list_presets().size(), 3u);
    EXPECT_EQ(repository.list_presets(Channel::SHOP).front(), stored);
}

TEST_F(PresetTest, TheSameNameInAnotherChannelOrANewNameIsANewPreset) {
    AppRepository repository(dir.path());
    const auto ebay = repository.save_preset(
        Preset{.name = "Shop-Standard", .channel = Channel::EBAY, .vat_rate_percent = D("19.00")});
    // Ids 1 to 3 are taken by the seeded rows. The test asks for a larger id, not for exactly 4.
    EXPECT_GT(ebay.preset_id.value(), 3);
    EXPECT_EQ(repository.list_presets(Channel::SHOP).front().preset_id, 1);

    // The id passed in is never used: a new name is a new row.
    const auto renamed = repository.save_preset(Preset{
        .name = "Shop-Neu", .channel = Channel::SHOP, .vat_rate_percent = D("7.00"), .preset_id = 1});
    // Id 1 belongs to Shop-Standard. Were it honoured, this save would rename that preset and
    // change its rate to 7.00, which the checks below rule out.
    EXPECT_NE(renamed.preset_id, 1);
    const auto shop = repository.list_presets(Channel::SHOP);
    // An ASSERT, because shop[1] is read next and must exist.
    ASSERT_EQ(names(shop), (std::vector<std::string>{"Shop-Neu", "Shop-Standard"}));
    EXPECT_EQ(shop[1].preset_id, 1);
    EXPECT_TRUE(shop[1].vat_rate_percent.identical(D("19.00")));
}

TEST_F(PresetTest, DeletingAnUnknownIdChangesNothing) {
    AppRepository repository(dir.path());
    // The call has to return normally; an exception for an id that is not there would fail the
    // test.
    repository.delete_preset(4711);
    EXPECT_EQ(repository.list_presets().size(), 3u);
}

TEST_F(PresetTest, AllDeletedComeBackAtTheNextStartWithNewIds) {
    {
        // The block ends this repository before the next one is constructed, so the seeding seen
        // below belongs to a new start.
        AppRepository repository(dir.path());
        for (const auto& preset : repository.list_presets()) repository.delete_preset(*preset.preset_id);
        // Seeding happens at construction, so a running repository can have an empty list.
        EXPECT_TRUE(repository.list_presets().empty());
    }
    AppRepository repository(dir.path());
    const auto presets = repository.list_presets();
    EXPECT_EQ(names(presets),
              (std::vector<std::string>{"Amazon FBM Standard", "eBay DE Tierzubehör", "Shop-Standard"}));
    // The seeded presets return as new rows, so an id remembered from before the restart finds
    // none of them.
    for (const auto& preset : presets) EXPECT_GT(preset.preset_id.value(), 3);
}

TEST_F(PresetTest, OneChannelDeletedStaysDeletedWhileOthersRemain) {
    {
        AppRepository repository(dir.path());
        repository.delete_preset(*repository.list_presets(Channel::EBAY).front().preset_id);
    }
    AppRepository repository(dir.path());
    // The two remaining rows keep the table from being empty, and seeding looks at the whole
    // table, not at each channel.
    EXPECT_TRUE(repository.list_presets(Channel::EBAY).empty());
    EXPECT_EQ(repository.list_presets().size(), 2u);
}

TEST_F(PresetTest, ADeletedHighestIdIsNotReused) {
    AppRepository repository(dir.path());
    // Id 3 is the highest. A plain SQLite rowid takes the highest present id plus one, which would
    // be 3 again after this deletion.
    repository.delete_preset(3);
    const auto created = repository.save_preset(
        Preset{.name = "Neu", .channel = Channel::AMAZON, .vat_rate_percent = D("19.00")});
    EXPECT_GT(created.preset_id.value(), 3);
}

// Rows another program or a damaged copy left behind: each is left out and
// counted, the readable ones are listed, and neither listing nor the next
// start changes a byte of the file.
TEST_F(PresetTest, UnreadableRowsAreLeftOutCountedAndKeptAsTheyAre) {
    { AppRepository first(dir.path()); }
    struct Case {
        const char* name;
        const char* update;
    };
    // The damage adds up, as no row is repaired between the cases: 1, 2 and then 3 rows are
    // unreadable.
    const Case cases[] = {
        {"shipping cost that is no number", "UPDATE presets SET shipping_cost = 'abc' WHERE id = 1"},
        {"a channel this program does not know", "UPDATE presets SET channel = 'etsy' WHERE id = 2"},
        {"a mode in the wrong case", "UPDATE presets SET amazon_fulfillment_mode = 'FBA' WHERE id = 3"},
    };
    std::vector<std::string> expected_names{"Amazon FBM Standard", "eBay DE Tierzubehör", "Shop-Standard"};
    int expected_unreadable = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execute(c.update);
        ++expected_unreadable;
        // Taken after the damage and before the repository is constructed, so the comparison
        // covers the start as well as the listing.
        const std::string before = read_file(database_path());

        const AppRepository repository(dir.path());
        // The value -1 is no possible count, so a listing that fails to write it cannot pass.
        int unreadable = -1;
        const std::vector<Preset> presets = repository.list_presets(std::nullopt, &unreadable);
        EXPECT_EQ(unreadable, expected_unreadable);
        const std::vector<std::string> listed = names(presets);
        // Leaves 2, 1 and 0 names. The cast keeps the subtraction unsigned, like size().
        EXPECT_EQ(listed.size(), 3u - static_cast<std::size_t>(expected_unreadable));
        for (const std::string& name : listed) {
            EXPECT_NE(std::find(expected_names.begin(), expected_names.end(), name), expected_names.end()) << name;
        }
        EXPECT_EQ(read_file(database_path()), before) << "reading changed the file";
    }
    // Every row unreadable: the table is not empty, so nothing is seeded over
    // them, and the file stays as it was.
    const std::string before = read_file(database_path());
    const AppRepository repository(dir.path());
    int unreadable = -1;
    EXPECT_TRUE(repository.list_presets(std::nullopt, &unreadable).empty());
    EXPECT_EQ(unreadable, 3);
    // This row still has the channel shop and only its cost is broken, so a listing filtered by
    // channel has to leave out unreadable rows too.
    EXPECT_TRUE(repository.list_presets(Channel::SHOP).empty());
    EXPECT_EQ(read_file(database_path()), before);
    // Read past the repository: rows 1 and 2 show their damaged values, while row 3 looks intact
    // because its damage is in the fulfillment mode.
    EXPECT_EQ(column_texts("SELECT shipping_cost || '/' || channel FROM presets ORDER BY id"),
              (std::vector<std::string>{"abc/shop", "0.00/etsy", "4.90/amazon"}));

    // Without a count the listing still leaves them out rather than failing.
    EXPECT_TRUE(repository.list_presets().empty());
}

}  // namespace
}  // namespace gewinnrechner
