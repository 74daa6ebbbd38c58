#pragma once

// The article list's figures: for every article and every channel with a
// price, the channel's CalculationInput built from the article, the preset
// chosen for that channel and the list's settings, calculated by the
// ProfitCalculator, with the target price of the list's goal and the
// break-even price from the target-price solver. No figure is computed here
// in any other way.

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/article.h"
#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "domain/target_price.h"

namespace gewinnrechner {

// The list's one goal, stored like the comparison's: at first a profit of
// 3,00 € without a price ending.
struct ArticleGoal {
    TargetKind kind = TargetKind::PROFIT_EUR;
    Decimal value = Decimal::parse("3.00");
    PriceEnding ending = PriceEnding::NONE;

    PriceTarget target() const { return {kind, value}; }
    friend bool operator==(const ArticleGoal& a, const ArticleGoal& b) {
        return a.kind == b.kind && a.value.identical(b.value) && a.ending == b.ending;
    }
};

// Everything besides the article that goes into a channel's input. A change
// of any of it recomputes the whole list.
struct ListSettings {
    // The preset chosen for each channel, in the order of Channel.
    std::array<std::shared_ptr<const Preset>, 3> presets;
    // The VAT rate of articles without their own.
    Decimal default_vat_rate_percent = Decimal::parse("19.00");
    ArticleGoal goal;
    // Whether the seller charges VAT, and the VAT rate on marketplace fees,
    // advertising and FBA fees.
    TaxStatus tax_status = TaxStatus::STANDARD;
    Decimal fee_vat_rate_percent = Decimal::parse("19.00");

    const Preset& preset(Channel channel) const { return *presets[static_cast<std::size_t>(channel)]; }
};

// The channel's input for the article, or none when the article has no
// price there. Fees, advertising, the profit and fee-basis modes, the FBA
// storage, extra and preparation costs and the tariff come from the
// channel's preset; purchase price, price, customer shipping charge, VAT rate
// (else the default), own shipping cost (else the preset's), Amazon
// fulfilment and the FBA fee from the article. Fields the channel does not use
// hold 0.00 and the default members, as in the channel tabs. The product name
// is the article's name, or its SKU when it has none; the note is the article's.
std::optional<CalculationInput> build_channel_input(const Article& article, Channel channel,
                                                    const ListSettings& settings);

enum class OfferState {
    NOT_OFFERED,  // no price on this channel
    REJECTED,     // the calculator rejected the input; `message` says why
    CALCULATED,
};

struct ChannelFigures {
    OfferState state = OfferState::NOT_OFFERED;
    Decimal sales_gross;
    Decimal profit_eur;
    Decimal profit_margin_percent;
    // The smallest price reaching the goal, and the smallest without a loss
    // (profit 0,00 €); absent with the solver's German reason.
    std::optional<Decimal> target_price;
    std::optional<Decimal> break_even_price;
    // REJECTED: the calculator's messages joined by " | ".
    std::string message;
    std::string target_message;
    std::string break_even_message;

    bool loses_money() const { return state == OfferState::CALCULATED && profit_eur < Decimal(0); }
};

struct ArticleFigures {
    std::array<ChannelFigures, 3> channels;

    const ChannelFigures& channel(Channel c) const { return channels[static_cast<std::size_t>(c)]; }
    // A loss on at least one channel ("Nur Artikel mit Verlust").
    bool has_loss() const;
};

// The goal of the break-even price.
PriceTarget break_even_target();

// The figures of one article. Amounts too large to calculate with (the
// arithmetic's precision runs out) reject the channel with a German reason
// like any input the calculator refuses; nothing but a missing preset and
// running out of memory throws.
ArticleFigures compute_article_figures(const ProfitCalculator& calculator, const Article& article,
                                       const ListSettings& settings);

// The list as a table model shows it: the articles in their order and their
// figures, row for row.
//
// A row's figures are computed when they are first asked for, or by
// compute_until in the order of the rows, so that a long list can be shown
// before all of them are known (a figure takes the calculator and two solves
// of the target price per channel). Changing an article computes its row at
// once; new settings make every row's figures unknown again. The accessors
// that compute are const, as the figures are the list's own cache: one
// computation must not be used from two threads at once.
class ArticleListComputation {
public:
    explicit ArticleListComputation(ListSettings settings, std::vector<Article> articles = {});

    const ListSettings& settings() const { return settings_; }
    const std::vector<Article>& articles() const { return articles_; }
    std::size_t size() const { return articles_.size(); }
    const Article& article(std::size_t row) const { return articles_.at(row); }

    // The row's figures, computed now when not yet known. The reference
    // holds until the rows change (set_articles, a removal).
    const ArticleFigures& figures(std::size_t row) const;
    // A copy of every row's figures, row for row, computing every one not yet
    // known.
    std::vector<ArticleFigures> figures() const;
    // The row's figures when they are known; never computes.
    const ArticleFigures* known_figures(std::size_t row) const;
    // Rows whose figures are not yet known.
    std::size_t unknown_rows() const { return unknown_; }
    bool all_known() const { return unknown_ == 0; }
    // Computes rows not yet known, in row order, until the deadline has
    // passed or every row is known; at least one row when one is unknown.
    // Returns the number of rows computed.
    std::size_t compute_until(std::chrono::steady_clock::time_point deadline) const;

    // Every row's figures become unknown.
    void set_settings(ListSettings settings);
    // The articles with their figures unknown.
    void set_articles(std::vector<Article> articles);
    // Recompute one row.
    void set_article(std::size_t row, Article article);
    // Appends the article, computed, and returns its row.
    std::size_t append_article(Article article);
    void remove_article(std::size_t row);
    // Removes the rows, given in ascending order, in one pass.
    void remove_rows(const std::vector<std::size_t>& rows);

    // The input that a channel tab takes over for this row, or none when the
    // article has no price there.
    std::optional<CalculationInput> channel_input(std::size_t row, Channel channel) const;

private:
    // Rows of figures are kept in blocks of this many, each made when one of
    // its rows is first computed: a long list is not filled with empty
    // figures before it is shown.
    static constexpr std::size_t BLOCK_ROWS = 256;

    void _forget_all();
    void _compute(std::size_t row) const;
    // The place of the row's figures, its block made when missing.
    ArticleFigures& _slot(std::size_t row) const;
    // Blocks for exactly the rows there are.
    void _fit_blocks() const;

    ProfitCalculator calculator_;
    ListSettings settings_;
    std::vector<Article> articles_;
    // Row for row, in blocks; a row's entry holds its figures once known_
    // says so.
    mutable std::vector<std::unique_ptr<ArticleFigures[]>> blocks_;
    mutable std::vector<bool> known_;
    mutable std::size_t unknown_ = 0;
    // Where compute_until goes on: no row before it is unknown unless an
    // edit or a removal made it so (then it starts over from the top).
    mutable std::size_t next_unknown_ = 0;
};

}  // namespace gewinnrechner
