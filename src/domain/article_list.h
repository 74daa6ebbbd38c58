#pragma once

// The article list's figures: for every article and every channel with a
// price, the channel's CalculationInput built from the article, the preset
// chosen for that channel and the list's settings, calculated by the
// ProfitCalculator, with the target price of the list's goal and the
// break-even price from the target-price solver. No figure is computed here
// in any other way.

#include <array>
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

// The figures of one article.
ArticleFigures compute_article_figures(const ProfitCalculator& calculator, const Article& article,
                                       const ListSettings& settings);

// The list as a table model shows it: the articles in their order and their
// figures, row for row. Changing an article recomputes its row only; new
// settings recompute every row.
class ArticleListComputation {
public:
    explicit ArticleListComputation(ListSettings settings, std::vector<Article> articles = {});

    const ListSettings& settings() const { return settings_; }
    const std::vector<Article>& articles() const { return articles_; }
    const std::vector<ArticleFigures>& figures() const { return figures_; }
    std::size_t size() const { return articles_.size(); }
    const Article& article(std::size_t row) const { return articles_.at(row); }
    const ArticleFigures& figures(std::size_t row) const { return figures_.at(row); }

    // Recompute every row.
    void set_settings(ListSettings settings);
    void set_articles(std::vector<Article> articles);
    // Recompute one row.
    void set_article(std::size_t row, Article article);
    // Appends the article and returns its row.
    std::size_t append_article(Article article);
    void remove_article(std::size_t row);

    // The input that a channel tab takes over for this row, or none when the
    // article has no price there.
    std::optional<CalculationInput> channel_input(std::size_t row, Channel channel) const;

private:
    void _recompute_all();

    ProfitCalculator calculator_;
    ListSettings settings_;
    std::vector<Article> articles_;
    std::vector<ArticleFigures> figures_;
};

}  // namespace gewinnrechner
