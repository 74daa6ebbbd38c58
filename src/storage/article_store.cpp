#include "storage/article_store.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unordered_map>

#include "domain/amount_text.h"
#include "storage/safe_file.h"

namespace gewinnrechner {

namespace {

// The columns of an article row, in the order of every query and insert here.
constexpr const char* ARTICLE_COLUMNS =
    "sku, name, ean, vat_rate_percent, purchase_price, shipping_cost, shop_price_gross, "
    "shop_shipping_charge_gross, ebay_price_gross, ebay_shipping_charge_gross, amazon_price_gross, "
    "amazon_shipping_charge_gross, amazon_fulfillment_mode, amazon_fba_fee_net, note";
constexpr int ARTICLE_COLUMN_COUNT = 15;

const std::string& select_sql() {
    static const std::string sql = std::string("SELECT id, ") + ARTICLE_COLUMNS + " FROM articles ORDER BY sku";
    return sql;
}

const std::string& upsert_sql() {
    static const std::string sql = [] {
        std::string marks;
        for (int i = 0; i < ARTICLE_COLUMN_COUNT; ++i) marks += i == 0 ? "?" : ", ?";
        std::string sets;
        std::string columns = ARTICLE_COLUMNS;
        std::size_t start = 0;
        while (start < columns.size()) {
            std::size_t end = columns.find(", ", start);
            if (end == std::string::npos) end = columns.size();
            const std::string column = columns.substr(start, end - start);
            if (column != "sku") sets += (sets.empty() ? "" : ", ") + column + " = excluded." + column;
            start = end + 2;
        }
        return std::string("INSERT INTO articles (") + ARTICLE_COLUMNS + ") VALUES (" + marks +
               ") ON CONFLICT(sku) DO UPDATE SET " + sets;
    }();
    return sql;
}

std::optional<Decimal> optional_decimal(const SQLite::Column& column) {
    if (column.isNull()) return std::nullopt;
    return Decimal::parse(column.getString());
}

Article article_from_row(const SQLite::Statement& query) {
    Article a;
    a.article_id = query.getColumn(0).getInt64();
    a.sku = query.getColumn(1).getString();
    a.name = query.getColumn(2).getString();
    a.ean = query.getColumn(3).getString();
    a.vat_rate_percent = optional_decimal(query.getColumn(4));
    a.purchase_price = Decimal::parse(query.getColumn(5).getString());
    a.shipping_cost = optional_decimal(query.getColumn(6));
    for (int c = 0; c < 3; ++c) {
        a.offers[static_cast<std::size_t>(c)].price_gross = optional_decimal(query.getColumn(7 + 2 * c));
        a.offers[static_cast<std::size_t>(c)].shipping_charge_gross = optional_decimal(query.getColumn(8 + 2 * c));
    }
    a.amazon_fulfillment_mode = enum_from_text<AmazonFulfillmentMode>(query.getColumn(13).getString());
    a.amazon_fba_fee_net = Decimal::parse(query.getColumn(14).getString());
    a.note = query.getColumn(15).getString();
    return a;
}

// The decimal storage text: exactly the digits the value holds. Amounts of
// the list (two places, below 10^18) are written directly; others as
// Decimal::to_string writes them.
void bind_decimal(SQLite::Statement& statement, int index, const Decimal& value) {
    const DecimalCoefficient coefficient = value.coefficient();
    if (value.exponent() != -2 || coefficient >= 1'000'000'000'000'000'000ULL) {
        statement.bind(index, value.to_string());
        return;
    }
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    auto rest = static_cast<unsigned long long>(coefficient);
    for (int k = 0; k < 2; ++k) {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value.is_negative()) *--p = '-';
    statement.bind(index, std::string(p, end));  // short: no allocation
}

void bind_optional(SQLite::Statement& statement, int index, const std::optional<Decimal>& value) {
    if (value) {
        bind_decimal(statement, index, *value);
    } else {
        statement.bind(index);
    }
}

// Binds the 15 columns in the order of ARTICLE_COLUMNS from `first` on.
void bind_article(SQLite::Statement& statement, const Article& a, int first = 1) {
    int i = first;
    statement.bind(i++, a.sku);
    statement.bind(i++, a.name);
    statement.bind(i++, a.ean);
    bind_optional(statement, i++, a.vat_rate_percent);
    bind_decimal(statement, i++, a.purchase_price);
    bind_optional(statement, i++, a.shipping_cost);
    for (const ChannelOffer& offer : a.offers) {
        bind_optional(statement, i++, offer.price_gross);
        bind_optional(statement, i++, offer.shipping_charge_gross);
    }
    statement.bind(i++, std::string(enum_text(a.amazon_fulfillment_mode)));
    bind_decimal(statement, i++, a.amazon_fba_fee_net);
    statement.bind(i++, a.note);
}

std::vector<Article> read_articles(SQLite::Database& connection) {
    std::vector<Article> articles;
    SQLite::Statement query(connection, select_sql());
    while (query.executeStep()) articles.push_back(article_from_row(query));
    return articles;
}

Article checked(const Article& article) {
    Article out = article;
    out.sku = std::string(trim_text(article.sku));
    if (out.sku.empty()) throw InvalidArticleError("Ein Artikel braucht eine Artikelnummer.");
    return out;
}

[[noreturn]] void rethrow_duplicate(const SQLite::Exception& error, const std::string& sku) {
    if (error.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE) {
        throw DuplicateSkuError("Die Artikelnummer „" + sku + "“ gibt es schon.");
    }
    throw;
}

Article save_on(SQLite::Database& connection, const Article& article) {
    const Article a = checked(article);
    try {
        if (a.article_id) {
            SQLite::Statement update(
                connection,
                "UPDATE articles SET sku = ?, name = ?, ean = ?, vat_rate_percent = ?, purchase_price = ?, "
                "shipping_cost = ?, shop_price_gross = ?, shop_shipping_charge_gross = ?, ebay_price_gross = ?, "
                "ebay_shipping_charge_gross = ?, amazon_price_gross = ?, amazon_shipping_charge_gross = ?, "
                "amazon_fulfillment_mode = ?, amazon_fba_fee_net = ?, note = ? WHERE id = ?");
            bind_article(update, a);
            update.bind(ARTICLE_COLUMN_COUNT + 1, *a.article_id);
            if (update.exec() == 1) return a;
        }
        SQLite::Statement insert(connection, std::string("INSERT INTO articles (") + ARTICLE_COLUMNS +
                                                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        bind_article(insert, a);
        insert.exec();
    } catch (const SQLite::Exception& error) {
        rethrow_duplicate(error, a.sku);
    }
    Article stored = a;
    stored.article_id = connection.getLastInsertRowid();
    return stored;
}

// The seeded presets, for a channel whose presets were all deleted.
Preset seeded_preset(Channel channel) {
    switch (channel) {
        case Channel::SHOP:
            return Preset{.name = "Shop-Standard", .channel = Channel::SHOP, .vat_rate_percent = Decimal::parse("19.00"),
                          .shipping_cost = Decimal::parse("4.90"), .paypal_percent_fee = Decimal::parse("2.99"),
                          .paypal_fixed_fee = Decimal::parse("0.39")};
        case Channel::EBAY:
            return Preset{.name = "eBay DE Tierzubehör", .channel = Channel::EBAY,
                          .vat_rate_percent = Decimal::parse("19.00"), .shipping_cost = Decimal::parse("0.00"),
                          .platform_percent_fee = Decimal::parse("12.00"),
                          .platform_fixed_fee = Decimal::parse("0.45"), .ad_percent_fee = Decimal::parse("0.00")};
        case Channel::AMAZON:
            break;
    }
    return Preset{.name = "Amazon FBM Standard", .channel = Channel::AMAZON,
                  .vat_rate_percent = Decimal::parse("19.00"), .shipping_cost = Decimal::parse("4.90"),
                  .platform_percent_fee = Decimal::parse("15.00"), .platform_fixed_fee = Decimal::parse("0.00"),
                  .ad_percent_fee = Decimal::parse("5.00")};
}

std::string goal_to_setting(const ArticleGoal& goal) {
    nlohmann::json object;
    object["kind"] = std::string(enum_text(goal.kind));
    object["value"] = goal.value.to_string();
    object["ending"] = std::string(enum_text(goal.ending));
    return object.dump();
}

std::optional<ArticleGoal> goal_from_setting(const std::string& text) {
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object() || !object.contains("kind") || !object["kind"].is_string() ||
        !object.contains("value") || !object["value"].is_string()) {
        return std::nullopt;
    }
    const auto kind = enum_try_from_text<TargetKind>(object["kind"].get<std::string>());
    const std::string ending_text =
        object.contains("ending") && object["ending"].is_string() ? object["ending"].get<std::string>() : "none";
    const auto ending = enum_try_from_text<PriceEnding>(ending_text);
    if (!kind || !ending) return std::nullopt;
    try {
        return ArticleGoal{*kind, Decimal::parse(object["value"].get<std::string>()), *ending};
    } catch (const InvalidOperation&) {
        return std::nullopt;
    }
}

std::string read_whole_file(const std::filesystem::path& path) {
    if (std::filesystem::is_directory(path)) {
        throw std::filesystem::filesystem_error("cannot read a directory", path,
                                                std::make_error_code(std::errc::is_a_directory));
    }
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        throw std::filesystem::filesystem_error("cannot open file", path,
                                                std::error_code(errno, std::generic_category()));
    }
    const std::streamoff size = in.tellg();
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    in.seekg(0);
    if (size > 0) in.read(bytes.data(), size);
    if (in.bad() || (size > 0 && in.gcount() != size)) {
        throw std::filesystem::filesystem_error("cannot read file", path,
                                                std::error_code(errno, std::generic_category()));
    }
    return bytes;
}

// How the good rows of a file meet the stored articles: a row whose SKU is
// new is its own article (its fields not in the file hold the defaults), a
// stored one gets the file's columns.
struct Classified {
    // Per row: absent for a new article, else the stored one.
    std::vector<const Article*> stored_of_row;
    int new_articles = 0;
    int changed_articles = 0;
    int unchanged_articles = 0;
};

Classified classify(const std::vector<ImportedRow>& rows, const std::vector<Article>& stored,
                    std::vector<Article>* merged_changes) {
    std::unordered_map<std::string_view, const Article*> by_sku;
    by_sku.reserve(stored.size());
    for (const Article& article : stored) by_sku.emplace(article.sku, &article);
    Classified out;
    out.stored_of_row.reserve(rows.size());
    for (const ImportedRow& row : rows) {
        const auto found = by_sku.find(row.values.sku);
        if (found == by_sku.end()) {
            out.stored_of_row.push_back(nullptr);
            ++out.new_articles;
            continue;
        }
        out.stored_of_row.push_back(found->second);
        Article merged = merged_article(*found->second, row);
        if (merged.same_content(*found->second)) {
            ++out.unchanged_articles;
        } else {
            ++out.changed_articles;
            if (merged_changes) merged_changes->push_back(std::move(merged));
        }
    }
    return out;
}

}  // namespace

std::string ArticleStore::preset_setting_key(Channel channel) {
    return "article_list_preset_" + std::string(enum_text(channel));
}

std::string ArticleStore::default_preset_name(Channel channel) { return seeded_preset(channel).name; }

ArticleStore::ArticleStore(const AppRepository& repository) : repository_(repository) {}

std::vector<Article> ArticleStore::list_articles() const {
    SQLite::Database connection = repository_.database.connect_for_reading();
    return read_articles(connection);
}

Article ArticleStore::save_article(const Article& article) const {
    return repository_.database.write([&](SQLite::Database& connection) { return save_on(connection, article); });
}

std::vector<Article> ArticleStore::save_articles(const std::vector<Article>& articles) const {
    return repository_.database.write([&](SQLite::Database& connection) {
        std::vector<Article> stored;
        stored.reserve(articles.size());
        for (const Article& article : articles) stored.push_back(save_on(connection, article));
        return stored;
    });
}

void ArticleStore::delete_article(std::int64_t article_id) const {
    repository_.database.write([&](SQLite::Database& connection) {
        SQLite::Statement statement(connection, "DELETE FROM articles WHERE id = ?");
        statement.bind(1, article_id);
        statement.exec();
    });
}

ArticleListSetup ArticleStore::load_list_settings() const {
    ArticleListSetup setup;
    const std::vector<Preset> presets = repository_.list_presets();
    for (const Channel channel : enum_members<Channel>()) {
        const std::string key = preset_setting_key(channel);
        const std::optional<std::string> chosen = repository_.get_setting(key);
        const std::string wanted = chosen ? *chosen : default_preset_name(channel);
        const Preset* found = nullptr;
        const Preset* seeded = nullptr;
        const Preset* first = nullptr;
        for (const Preset& preset : presets) {
            if (preset.channel != channel) continue;
            if (!first) first = &preset;
            if (preset.name == wanted) found = &preset;
            if (preset.name == default_preset_name(channel)) seeded = &preset;
        }
        std::shared_ptr<const Preset> use;
        if (found) {
            use = std::make_shared<const Preset>(*found);
        } else {
            const Preset* fallback = seeded ? seeded : first;
            use = std::make_shared<const Preset>(fallback ? *fallback : seeded_preset(channel));
            std::string notice = "Das Preset „" + wanted + "“ für " + std::string(CHANNEL_LABELS[channel]) +
                                 " gibt es nicht mehr. Die Artikelliste rechnet jetzt mit „" + use->name + "“";
            notice += fallback ? "." : " (den Werten des mitgelieferten Presets).";
            setup.notices.push_back(std::move(notice));
            if (fallback) {
                // Remembering the choice spares the notice next time; a file
                // that cannot be written (damaged, locked) keeps reading.
                try {
                    repository_.set_setting(key, use->name);
                } catch (const std::exception&) {
                }
            }
        }
        setup.settings.presets[static_cast<std::size_t>(channel)] = std::move(use);
    }
    // An unreadable setting counts with its default, as in the window.
    bool unreadable = false;
    setup.settings.default_vat_rate_percent = repository_.get_default_vat_rate(&unreadable);
    setup.settings.tax_status = repository_.get_tax_status(&unreadable);
    setup.settings.fee_vat_rate_percent = repository_.get_fee_vat_rate(&unreadable);
    if (const auto text = repository_.get_setting(GOAL_SETTING_KEY)) {
        if (const auto goal = goal_from_setting(*text)) setup.settings.goal = *goal;
    }
    return setup;
}

void ArticleStore::set_list_preset(Channel channel, const std::string& preset_name) const {
    repository_.set_setting(preset_setting_key(channel), preset_name);
}

void ArticleStore::set_list_goal(const ArticleGoal& goal) const {
    repository_.set_setting(GOAL_SETTING_KEY, goal_to_setting(goal));
}

ArticleImportPreview ArticleStore::preview_import(const std::filesystem::path& path) const {
    ArticleImportPreview preview;
    preview.path = path;
    preview.reading = read_article_csv(read_whole_file(path));
    const Classified classified = classify(preview.reading.rows, list_articles(), nullptr);
    preview.new_articles = classified.new_articles;
    preview.changed_articles = classified.changed_articles;
    preview.unchanged_articles = classified.unchanged_articles;
    return preview;
}

ArticleImportOutcome ArticleStore::commit_import(const ArticleImportPreview& preview,
                                                 const std::function<void(int, int)>& progress) const {
    return repository_.database.write([&](SQLite::Database& connection) {
        const std::vector<Article> stored = read_articles(connection);
        std::vector<Article> changes;
        const Classified classified = classify(preview.reading.rows, stored, &changes);
        SQLite::Statement upsert(connection, upsert_sql());
        const int total = classified.new_articles + classified.changed_articles;
        int written = 0;
        const auto write = [&](const Article& article) {
            bind_article(upsert, article);
            upsert.exec();
            upsert.reset();
            ++written;
            if (progress && (written % 256 == 0 || written == total)) progress(written, total);
        };
        // A new article is the row's values as read: the fields the file lacks
        // already hold the defaults.
        for (std::size_t i = 0; i < preview.reading.rows.size(); ++i) {
            if (classified.stored_of_row[i] == nullptr) write(preview.reading.rows[i].values);
        }
        for (const Article& article : changes) write(article);
        return ArticleImportOutcome{classified.new_articles, classified.changed_articles,
                                    classified.unchanged_articles, preview.reading.refused_rows};
    });
}

std::filesystem::path ArticleStore::export_articles(const std::filesystem::path& target_path,
                                                    const std::vector<Article>& articles,
                                                    const std::vector<ArticleFigures>& figures) const {
    if (articles.size() != figures.size()) throw std::invalid_argument("articles and figures differ in number");
    if (const auto folder = target_path.parent_path(); !folder.empty()) std::filesystem::create_directories(folder);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::path protected_file = repository_.database.database_path;
        protected_file += suffix;
        if (names_same_file(target_path, protected_file)) {
            throw ExportOntoDatabaseError("export target is the database file " + protected_file.string() + ": " +
                                          target_path.string());
        }
    }
    AtomicFileWriter file(target_path);
    std::string out;
    out.reserve(articles.size() * 200 + 1024);
    append_article_csv_header(out);
    for (std::size_t i = 0; i < articles.size(); ++i) append_article_csv_record(out, articles[i], figures[i]);
    file.write(out);
    file.commit();
    return target_path;
}

}  // namespace gewinnrechner
