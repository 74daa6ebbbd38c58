#include "domain/article_list.h"

#include <stdexcept>

namespace gewinnrechner {

namespace {

const Decimal& zero_money() {
    static const Decimal zero = Decimal::parse("0.00");
    return zero;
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

PriceTarget break_even_target() { return {TargetKind::PROFIT_EUR, zero_money()}; }

std::optional<CalculationInput> build_channel_input(const Article& article, Channel channel,
                                                    const ListSettings& settings) {
    const ChannelOffer& offer = article.offer(channel);
    if (!offer.price_gross) return std::nullopt;
    const auto& chosen = settings.presets[static_cast<std::size_t>(channel)];
    if (!chosen) throw std::logic_error("no preset chosen for the channel");
    const Preset& preset = *chosen;
    const bool shop = channel == Channel::SHOP;
    const bool amazon = channel == Channel::AMAZON;
    const bool fba = amazon && article.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA;
    const Decimal& zero = zero_money();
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
        if (!input) continue;
        figures.sales_gross = input->sales_gross;
        try {
            const CalculationResult result = calculator.calculate(*input);
            figures.profit_eur = result.expected_profit_eur;
            figures.profit_margin_percent = result.expected_margin_percent;
        } catch (const ValidationError& error) {
            figures.state = OfferState::REJECTED;
            figures.message = joined_messages(error.messages());
            continue;
        }
        figures.state = OfferState::CALCULATED;
        TargetPriceResult target =
            solve_target_price(calculator, *input, settings.goal.target(), settings.goal.ending);
        figures.target_price = target.sales_gross;
        if (!target.sales_gross) figures.target_message = std::move(target.message);
        TargetPriceResult break_even = solve_target_price(calculator, *input, break_even_target());
        figures.break_even_price = break_even.sales_gross;
        if (!break_even.sales_gross) figures.break_even_message = std::move(break_even.message);
    }
    return out;
}

ArticleListComputation::ArticleListComputation(ListSettings settings, std::vector<Article> articles)
    : settings_(std::move(settings)), articles_(std::move(articles)) {
    _recompute_all();
}

void ArticleListComputation::set_settings(ListSettings settings) {
    settings_ = std::move(settings);
    _recompute_all();
}

void ArticleListComputation::set_articles(std::vector<Article> articles) {
    articles_ = std::move(articles);
    _recompute_all();
}

void ArticleListComputation::set_article(std::size_t row, Article article) {
    ArticleFigures figures = compute_article_figures(calculator_, article, settings_);
    articles_.at(row) = std::move(article);
    figures_.at(row) = std::move(figures);
}

std::size_t ArticleListComputation::append_article(Article article) {
    figures_.push_back(compute_article_figures(calculator_, article, settings_));
    articles_.push_back(std::move(article));
    return articles_.size() - 1;
}

void ArticleListComputation::remove_article(std::size_t row) {
    if (row >= articles_.size()) throw std::out_of_range("no article in this row");
    articles_.erase(articles_.begin() + static_cast<std::ptrdiff_t>(row));
    figures_.erase(figures_.begin() + static_cast<std::ptrdiff_t>(row));
}

std::optional<CalculationInput> ArticleListComputation::channel_input(std::size_t row, Channel channel) const {
    return build_channel_input(articles_.at(row), channel, settings_);
}

void ArticleListComputation::_recompute_all() {
    std::vector<ArticleFigures> figures;
    figures.reserve(articles_.size());
    for (const Article& article : articles_) figures.push_back(compute_article_figures(calculator_, article, settings_));
    figures_ = std::move(figures);
}

}  // namespace gewinnrechner
