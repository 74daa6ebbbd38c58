/*
 * Works out profit, target price and break-even price of each article on each channel and keeps
 * the results for a whole list. compute_article_figures does the work for one article: it builds
 * the calculator's input, calculates, and then searches for the two prices. ArticleListComputation
 * computes rows when they are asked for or in time slices, and remembers them. Its known flags,
 * count of unknown rows, cursor and blocks must agree with the list of articles, so every change
 * to the list updates them together. Const methods fill in this memory too, so reading figures
 * changes the object.
 */
#include "domain/article_list.h"

#include <stdexcept>

namespace gewinnrechner {

namespace {

const Decimal& zero_money() {
    static const Decimal zero = Decimal::parse("0.00");
    return zero;
}

// Amounts beyond what the arithmetic's precision can carry to the cent.
const std::string& too_large_message() {
    static const std::string message =
        "Mit diesen Beträgen lässt sich nicht rechnen: Ein Betrag ist zu groß.";
    return message;
}

// Runs `work`; false when the calculator refused the input (its reason is
// in `message` already) or the arithmetic could not carry the amounts (the
// reason is put there).
template <class Work>
bool calculable(Work&& work, std::string& message) {
    // Exceptions other than those caught here pass through to the caller.
    try {
        work();
        return true;
    } catch (const ValidationError&) {
        // Returns at once so that the message stays as it is; the other handlers fall through to
        // the line that overwrites it.
        return false;
    } catch (const std::invalid_argument&) {
        // InvalidOperation: a result needs more digits than the precision.
    } catch (const std::overflow_error&) {
    } catch (const std::domain_error&) {
    }
    message = too_large_message();
    return false;
}

std::string joined_messages(const std::vector<std::string>& messages) {
    std::string out;
    for (const std::string& message : messages) {
        if (!out.empty()) out += " | ";
        out += message;
    }
    return out;
}

}  // namespace

bool ArticleFigures::has_loss() const {
    for (const ChannelFigures& figures : channels) {
        if (figures.loses_money()) return true;
    }
    return false;
}

// Break-even is the ordinary price search with a profit of 0.00 euros as its goal.
PriceTarget break_even_target() { return {TargetKind::PROFIT_EUR, zero_money()}; }

std::optional<CalculationInput> build_channel_input(const Article& article, Channel channel,
                                                    const ListSettings& settings) {
    const ChannelOffer& offer = article.offer(channel);
    // Comes before the preset is looked at, so a channel where the article is not sold needs no
    // preset.
    if (!offer.price_gross) return std::nullopt;
    const auto& chosen = settings.presets[static_cast<std::size_t>(channel)];
    // A missing preset is a mistake of the caller, not of the article. It is thrown outside
    // calculable and so ends the whole computation instead of marking the channel as rejected.
    if (!chosen) throw std::logic_error("no preset chosen for the channel");
    const Preset& preset = *chosen;
    const bool shop = channel == Channel::SHOP;
    const bool amazon = channel == Channel::AMAZON;
    const bool fba = amazon && article.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA;
    const Decimal& zero = zero_money();
    // The article's own values win over the preset and the settings, but only an absent one is
    // replaced: a shipping cost of 0.00 stays 0.00. Fees that do not belong to the channel are set
    // to zero: the shop has only the PayPal fees, the other channels only platform and advertising
    // fees. The FBA costs count only for Amazon with FBA, so a fee left in an FBM article has no
    // effect.
    return CalculationInput{
        .channel = channel,
        .purchase_net = article.purchase_price,
        .shipping_cost = article.shipping_cost.value_or(preset.shipping_cost),
        .sales_gross = *offer.price_gross,
        .vat_rate_percent = article.vat_rate_percent.value_or(settings.default_vat_rate_percent),
        .shipping_charge_gross = offer.shipping_charge_gross.value_or(zero),
        .paypal_percent_fee = shop ? preset.paypal_percent_fee : zero,
        .paypal_fixed_fee = shop ? preset.paypal_fixed_fee : zero,
        .platform_percent_fee = shop ? zero : preset.platform_percent_fee,
        .platform_fixed_fee = shop ? zero : preset.platform_fixed_fee,
        .ad_percent_fee = shop ? zero : preset.ad_percent_fee,
        .ad_fixed_cost = shop ? zero : preset.ad_fixed_cost,
        .amazon_tariff = amazon ? preset.amazon_tariff : AmazonTariff::INDIVIDUAL,
        .amazon_category = amazon ? preset.amazon_category : AmazonCategory::PET_SUPPLIES,
        .ebay_profit_mode = channel == Channel::EBAY ? preset.ebay_profit_mode : ProfitMode::NET_BUSINESS,
        .amazon_profit_mode = amazon ? preset.amazon_profit_mode : ProfitMode::NET_BUSINESS,
        .amazon_fulfillment_mode = amazon ? article.amazon_fulfillment_mode : AmazonFulfillmentMode::FBM,
        .amazon_fee_basis_mode = amazon ? preset.amazon_fee_basis_mode : AmazonFeeBasisMode::GROSS_TRANSACTION,
        .amazon_fba_fulfillment_fee_net = fba ? article.amazon_fba_fee_net : zero,
        .amazon_fba_storage_cost_net = fba ? preset.amazon_fba_storage_cost_net : zero,
        .amazon_fba_additional_cost_net = fba ? preset.amazon_fba_additional_cost_net : zero,
        .amazon_preparation_cost_net = fba ? preset.amazon_preparation_cost_net : zero,
        .product_name = article.name.empty() ? article.sku : article.name,
        .note = article.note,
        .tax_status = settings.tax_status,
        .fee_vat_rate_percent = settings.fee_vat_rate_percent,
    };
}

ArticleFigures compute_article_figures(const ProfitCalculator& calculator, const Article& article,
                                       const ListSettings& settings) {
    ArticleFigures out;
    for (const Channel channel : enum_members<Channel>()) {
        ChannelFigures& figures = out.channels[static_cast<std::size_t>(channel)];
        const std::optional<CalculationInput> input = build_channel_input(article, channel, settings);
        // Without a price the channel keeps its default figures.
        if (!input) continue;
        // Set before calculating, so a rejected channel still has its price.
        figures.sales_gross = input->sales_gross;
        const bool calculated = calculable([&] {
            try {
                const CalculationResult result = calculator.calculate(*input);
                figures.profit_eur = result.expected_profit_eur;
                figures.profit_margin_percent = result.expected_margin_percent;
            } catch (const ValidationError& error) {
                // The reasons are stored here, where the error's texts are at hand; throwing on
                // lets calculable report the failure.
                figures.message = joined_messages(error.messages());
                throw;
            }
        }, figures.message);
        if (!calculated) {
            // The price searches are skipped, as they would start from the input just refused.
            figures.state = OfferState::REJECTED;
            continue;
        }
        figures.state = OfferState::CALCULATED;
        // The solver tries prices far above the article's; where those cannot
        // be calculated, no price is found.
        const auto solve = [&](const PriceTarget& target, PriceEnding ending, std::optional<Decimal>& price,
                               std::string& message) {
            // The result of calculable is not used: a search that fails leaves `price` empty, and
            // the channel stays CALCULATED with its profit.
            calculable([&] {
                TargetPriceResult solved = solve_target_price(calculator, *input, target, ending);
                price = solved.sales_gross;
                if (!solved.sales_gross) message = std::move(solved.message);
            }, message);
        };
        // Each search has its own price and message, so one can fail without touching the other.
        solve(settings.goal.target(), settings.goal.ending, figures.target_price, figures.target_message);
        solve(break_even_target(), PriceEnding::NONE, figures.break_even_price, figures.break_even_message);
    }
    return out;
}

ArticleListComputation::ArticleListComputation(ListSettings settings, std::vector<Article> articles)
    : settings_(std::move(settings)), articles_(std::move(articles)) {
    // Both calls take their sizes from articles_, which must be filled by then. No figures are
    // computed here.
    _fit_blocks();
    _forget_all();
}

const ArticleFigures& ArticleListComputation::figures(std::size_t row) const {
    if (row >= articles_.size()) throw std::out_of_range("no article in this row");
    // The cursor of compute_until does not move here; it later passes over rows that became known
    // this way.
    if (!known_[row]) _compute(row);
    return _slot(row);
}

std::vector<ArticleFigures> ArticleListComputation::figures() const {
    std::vector<ArticleFigures> all;
    all.reserve(articles_.size());
    for (std::size_t row = 0; row < articles_.size(); ++row) all.push_back(figures(row));
    return all;
}

// Never computes: null means that the row is unknown or outside the list.
const ArticleFigures* ArticleListComputation::known_figures(std::size_t row) const {
    if (row >= articles_.size() || !known_[row]) return nullptr;
    return &_slot(row);
}

std::size_t ArticleListComputation::compute_until(std::chrono::steady_clock::time_point deadline) const {
    std::size_t computed = 0;
    // Every row before the cursor is known; should that ever not hold, the
    // search starts over rather than miss a row.
    if (unknown_ > 0 && next_unknown_ >= articles_.size()) next_unknown_ = 0;
    while (unknown_ > 0 && next_unknown_ < articles_.size()) {
        if (!known_[next_unknown_]) {
            _compute(next_unknown_);
            ++computed;
            // The clock is read only after a computed row, so a call makes progress even if the
            // deadline has already passed. The break leaves the cursor on the row just done, which
            // the next call finds known and skips.
            if (std::chrono::steady_clock::now() >= deadline) break;
        }
        ++next_unknown_;
    }
    return computed;
}

void ArticleListComputation::set_settings(ListSettings settings) {
    settings_ = std::move(settings);
    // The old figures stay in their blocks but count as unknown until each row is computed again.
    _forget_all();
}

void ArticleListComputation::set_articles(std::vector<Article> articles) {
    // The old figures go first: a long list holds them twice otherwise.
    blocks_.clear();
    articles_ = std::move(articles);
    _fit_blocks();
    _forget_all();
}

void ArticleListComputation::set_article(std::size_t row, Article article) {
    // Computed before anything is changed, so an exception leaves the list as it was. It also has
    // to precede the move, which empties `article`.
    ArticleFigures figures = compute_article_figures(calculator_, article, settings_);
    articles_.at(row) = std::move(article);
    _slot(row) = std::move(figures);
    // Only a row that was unknown lowers the count; a known one was subtracted already.
    if (!known_[row]) {
        known_[row] = true;
        --unknown_;
    }
}

std::size_t ArticleListComputation::append_article(Article article) {
    ArticleFigures figures = compute_article_figures(calculator_, article, settings_);
    articles_.push_back(std::move(article));
    // The new row is known from the start, so the count of unknown rows stays the same.
    known_.push_back(true);
    // Must follow the push_back, whose new size decides the number of blocks, and precede _slot,
    // which indexes them.
    _fit_blocks();
    const std::size_t row = articles_.size() - 1;
    _slot(row) = std::move(figures);
    return row;
}

void ArticleListComputation::remove_article(std::size_t row) {
    if (row >= articles_.size()) throw std::out_of_range("no article in this row");
    remove_rows({row});
}

void ArticleListComputation::remove_rows(const std::vector<std::size_t>& rows) {
    // All rows are checked before any is moved, so a bad list changes nothing. Strictly ascending
    // order also rules out duplicates, which the single pass below could not match.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] >= articles_.size() || (i > 0 && rows[i] <= rows[i - 1])) {
            throw std::out_of_range("rows to remove must be ascending rows of the list");
        }
    }
    // Closes the gaps in one pass by moving each kept row down to `kept`. Removing rows 1 and 3 of
    // five moves row 2 to 1 and row 4 to 2, and three remain. A cursor at 3 had only row 1 removed
    // before it and ends at 2.
    std::size_t kept = 0;
    std::size_t next = 0;  // into rows
    std::size_t removed_before_cursor = 0;
    for (std::size_t row = 0; row < articles_.size(); ++row) {
        if (next < rows.size() && rows[next] == row) {
            ++next;
            if (!known_[row]) --unknown_;
            if (row < next_unknown_) ++removed_before_cursor;
            continue;
        }
        if (kept != row) {
            articles_[kept] = std::move(articles_[row]);
            // Figures of unknown rows are not moved: they hold nothing valid, and asking for their
            // slot could allocate a block for nothing.
            if (known_[row]) _slot(kept) = std::move(_slot(row));
            known_[kept] = known_[row];
        }
        ++kept;
    }
    articles_.resize(kept);
    known_.resize(kept);
    // Gives back the blocks behind the new end of the list.
    _fit_blocks();
    // The rows before the cursor stay known.
    next_unknown_ -= removed_before_cursor;
}

std::optional<CalculationInput> ArticleListComputation::channel_input(std::size_t row, Channel channel) const {
    // A row outside the list throws std::out_of_range through at().
    return build_channel_input(articles_.at(row), channel, settings_);
}

void ArticleListComputation::_forget_all() {
    // Also brings the flags to the length of the current list.
    known_.assign(articles_.size(), false);
    unknown_ = articles_.size();
    next_unknown_ = 0;
}

// The row must be in the list and unknown, or the count would drop twice for it. If computing
// throws, flag and count stay unchanged.
void ArticleListComputation::_compute(std::size_t row) const {
    _slot(row) = compute_article_figures(calculator_, articles_[row], settings_);
    known_[row] = true;
    --unknown_;
}

ArticleFigures& ArticleListComputation::_slot(std::size_t row) const {
    std::unique_ptr<ArticleFigures[]>& block = blocks_[row / BLOCK_ROWS];
    // A block is allocated when one of its rows is first used. The slot may hold default or
    // outdated figures, so callers must go by known_. Growing the list moves only the pointers to
    // the blocks, so references to figures stay valid.
    if (!block) block = std::make_unique<ArticleFigures[]>(BLOCK_ROWS);
    return block[row % BLOCK_ROWS];
}

void ArticleListComputation::_fit_blocks() const {
    // Rounds up: one row more than fills a block needs another block, and an empty list needs
    // none.
    blocks_.resize((articles_.size() + BLOCK_ROWS - 1) / BLOCK_ROWS);
}

}  // namespace gewinnrechner
