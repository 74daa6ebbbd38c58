/*
 * Presents the article list as a Qt table, a few columns for the article itself and then an equal
 * block of columns for each channel, and filters and sorts that table through a proxy. Figures are
 * computed on demand: a cell that is shown computes its row at once, while a timer works through
 * the rest in short slices between other events. Each method that changes list_ or makes more
 * figures known also raises generation_, and does so before it announces the change. The proxy
 * keeps sort keys for one column and compares that number to tell whether they still hold, so a
 * new mutating method has to raise it too.
 */
#include "ui/articles/article_table_model.h"

#include <QBrush>
#include <QCollator>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

#include "domain/amount_text.h"
#include "domain/formatting.h"
#include "ui/common/display_text.h"

namespace gewinnrechner {

namespace {

constexpr auto CHANNELS = enum_members<Channel>();
// The channel blocks follow the fixed columns without gaps, in the order of CHANNELS.
// column_channel and channel_column both count on this layout and have to change together.
constexpr int COLUMN_COUNT =
    ArticleTableModel::FIRST_CHANNEL_COLUMN + static_cast<int>(CHANNELS.size()) * ArticleTableModel::CHANNEL_COLUMNS;

QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString currency(const Decimal& value) { return QString::fromStdString(format_currency(value)); }

// The loss colour of the result rows, in the look in use.
QColor loss_colour() {
    // The palette is read on each call, so a switch between light and dark takes effect with the
    // next painting. Lightness runs from 0 to 255, and a base colour in the lower half counts as
    // dark.
    const bool dark = QGuiApplication::palette().color(QPalette::Base).lightness() < 128;
    return dark ? QColor(QStringLiteral("#ffb0aa")) : QColor(QStringLiteral("#b33a3a"));
}

// Only meaningful for a channel column: left of FIRST_CHANNEL_COLUMN the remainder would be zero
// or negative and name a wrong column or none. Callers therefore ask column_channel first. With
// blocks of five columns, say, offset 7 gives 7 % 5 = 2, the third column of its block.
ArticleTableModel::ChannelColumn which_of(int column) {
    return static_cast<ArticleTableModel::ChannelColumn>((column - ArticleTableModel::FIRST_CHANNEL_COLUMN) %
                                                         ArticleTableModel::CHANNEL_COLUMNS);
}


// The article's own text of a text column.
const std::string& own_text(const Article& article, int column) {
    // The default branch answers with the EAN for whatever other column is passed, so callers
    // check column <= EAN_COLUMN beforehand. The result refers into the article and lives no
    // longer than it does.
    switch (column) {
        case ArticleTableModel::SKU_COLUMN:
            return article.sku;
        case ArticleTableModel::NAME_COLUMN:
            return article.name;
        default:
            return article.ean;
    }
}

// A text longer than the cells show is not edited in place: the editor
// would hold only its first part and store that.
bool too_long_to_edit(const std::string& text) {
    // A character takes at least one byte, at most four.
    if (text.size() <= static_cast<std::size_t>(DISPLAY_TEXT_LIMIT)) return false;
    // The byte count settles most lengths without converting the text, which matters because
    // flags() asks for each text cell. With a limit of 100, say, 100 bytes hold at most 100
    // characters and 401 bytes at least 101. Only the lengths in between are converted and counted
    // as QString counts them, in UTF-16 units.
    if (text.size() > static_cast<std::size_t>(DISPLAY_TEXT_LIMIT) * 4) return true;
    return QString::fromStdString(text).size() > DISPLAY_TEXT_LIMIT;
}

}  // namespace

ArticleTableModel::ArticleTableModel(ListSettings settings, QObject* parent)
    : QAbstractTableModel(parent), list_(std::move(settings)) {
    // Single shot with no delay: a slice runs when the event loop gets to it, and _compute_slice
    // starts the timer again only while figures are missing. Input and painting get their turn
    // between two slices.
    compute_timer_.setSingleShot(true);
    compute_timer_.setInterval(0);
    connect(&compute_timer_, &QTimer::timeout, this, &ArticleTableModel::_compute_slice);
}

int ArticleTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.size());
}

int ArticleTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

// Empty for the article's own columns, the purchase price and columns beyond the table, so a value
// also proves that which_of may be used. With blocks of five columns, say, offset 7 gives 7 / 5 =
// 1, the second channel.
std::optional<Channel> ArticleTableModel::column_channel(int column) {
    if (column < FIRST_CHANNEL_COLUMN || column >= COLUMN_COUNT) return std::nullopt;
    return CHANNELS[static_cast<std::size_t>((column - FIRST_CHANNEL_COLUMN) / CHANNEL_COLUMNS)];
}

// The inverse of column_channel and which_of: the start of the channel's block plus the place
// within it. A channel that is not in CHANNELS gives -1.
int ArticleTableModel::channel_column(Channel channel, ChannelColumn which) {
    for (std::size_t index = 0; index < CHANNELS.size(); ++index) {
        if (CHANNELS[index] == channel) {
            return FIRST_CHANNEL_COLUMN + static_cast<int>(index) * CHANNEL_COLUMNS + which;
        }
    }
    return -1;
}

// The price is left out because it is stored with the article and known without any computation.
bool ArticleTableModel::is_figure_column(int column) {
    return column_channel(column).has_value() && which_of(column) != PRICE;
}

// With `compute` the result is never null, which text() and data() rely on when they dereference
// it. Without it, null means that the row has not been computed yet.
const ArticleFigures* ArticleTableModel::_figures(int row, bool compute) const {
    const auto index = static_cast<std::size_t>(row);
    const ArticleFigures* known = list_.known_figures(index);
    if (known != nullptr || !compute) return known;
    // A row that becomes known can turn an empty sort key into an amount, so the proxy's keys must
    // count as outdated even though no article changed.
    ++generation_;
    return &list_.figures(index);
}

// Never computes, so sorting a long list by a figure does not have to work out every row first;
// unknown figures come back empty.
std::optional<Decimal> ArticleTableModel::amount(int row, int column) const { return _amount(row, column, false); }

// Purchase price and channel price come straight from the article and never cause a computation.
// An empty result can mean a price that is not set, a figure not known yet (only without
// `compute`), an offer that was not calculated, or a target or break-even price that does not
// exist. Those two prices are given whatever the offer's state, while profit and margin need a
// calculated offer.
std::optional<Decimal> ArticleTableModel::_amount(int row, int column, bool compute) const {
    const Article& article = list_.article(static_cast<std::size_t>(row));
    if (column == PURCHASE_COLUMN) return article.purchase_price;
    const auto channel = column_channel(column);
    if (!channel) return std::nullopt;
    if (which_of(column) == PRICE) return article.offer(*channel).price_gross;
    const ArticleFigures* known = _figures(row, compute);
    if (known == nullptr) return std::nullopt;
    const ChannelFigures& figures = known->channel(*channel);
    switch (which_of(column)) {
        case PROFIT:
            if (figures.state == OfferState::CALCULATED) return figures.profit_eur;
            return std::nullopt;
        case MARGIN:
            if (figures.state == OfferState::CALCULATED) return figures.profit_margin_percent;
            return std::nullopt;
        case TARGET_PRICE:
            return figures.target_price;
        case BREAK_EVEN:
            return figures.break_even_price;
        default:
            return std::nullopt;
    }
}

QString ArticleTableModel::text(int row, int column) const {
    const Article& article = list_.article(static_cast<std::size_t>(row));
    if (column <= EAN_COLUMN) return display_text(own_text(article, column));
    const auto channel = column_channel(column);
    if (channel && which_of(column) != PRICE) {
        const ChannelFigures& figures = _figures(row, true)->channel(*channel);
        const ChannelColumn which = which_of(column);
        if (which == PROFIT && figures.state == OfferState::REJECTED) return QStringLiteral("ungültig");
        // The margin is a percentage and has to leave here, before the last lines format whatever
        // amount there is as currency.
        if (which == MARGIN && figures.state == OfferState::CALCULATED) {
            return QString::fromStdString(format_percent(figures.profit_margin_percent));
        }
        // The dash marks a calculated offer that has no such price. Where nothing was calculated,
        // a missing value leaves the cell empty instead.
        if (figures.state == OfferState::CALCULATED && !_amount(row, column, true)) return QStringLiteral("–");
    }
    const auto value = _amount(row, column, true);
    return value ? currency(*value) : QString();
}

// Not a pure read: display, loss, colour and tooltip of a channel's figure compute the row if it
// is still unknown. Code that goes through many rows should use known_figures or amount() instead,
// or it computes the whole list in one go.
QVariant ArticleTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= COLUMN_COUNT) return {};
    const int row = index.row();
    const int column = index.column();
    const auto channel = column_channel(column);
    switch (role) {
        case Qt::DisplayRole:
            return text(row, column);
        case Qt::EditRole: {
            if (column == PURCHASE_COLUMN || (channel && which_of(column) == PRICE)) {
                // The amount as typed: "12,50".
                const auto value = _amount(row, column, false);
                // An unset price opens an empty editor, and setData reads an empty price as unset,
                // so the two directions agree.
                return value ? text(row, column).remove(QStringLiteral(" €")) : QString();
            }
            return text(row, column);
        }
        case Qt::TextAlignmentRole:
            if (column >= PURCHASE_COLUMN) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case LOSS_ROLE:
            return channel && _figures(row, true)->channel(*channel).loses_money();
        case Qt::ForegroundRole:
            if (channel && which_of(column) != PRICE && _figures(row, true)->channel(*channel).loses_money()) {
                return QBrush(loss_colour());
            }
            return {};
        case Qt::ToolTipRole: {
            if (!channel) {
                const Article& article = list_.article(static_cast<std::size_t>(row));
                if (column > EAN_COLUMN || !too_long_to_edit(own_text(article, column))) return {};
                return QStringLiteral("Der Text ist zu lang, um ihn hier ganz zu zeigen oder zu bearbeiten. "
                                      "Gespeichert und exportiert wird er ganz.");
            }
            const ChannelFigures& figures = _figures(row, true)->channel(*channel);
            const ChannelColumn which = which_of(column);
            // The order decides which explanation wins: a rejected offer gives its own reason in
            // each of its columns, then a missing target or break-even price gives its reason in
            // its own column. The hint about the double click remains for calculated offers with
            // nothing to explain.
            if (figures.state == OfferState::REJECTED) return display_text(figures.message);
            if (which == TARGET_PRICE && !figures.target_price) return display_text(figures.target_message);
            if (which == BREAK_EVEN && !figures.break_even_price) return display_text(figures.break_even_message);
            if (figures.state == OfferState::CALCULATED) {
                return QStringLiteral("Doppelklick öffnet den Artikel in %1.").arg(from_utf8(CHANNEL_LABELS[*channel]));
            }
            return {};
        }
        default:
            return {};
    }
}

// Only the horizontal titles are made here; row numbers and other roles are left to the base
// class. Channel titles take two lines, the channel above and the column's name below.
QVariant ArticleTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case SKU_COLUMN:
            return QStringLiteral("Artikelnummer");
        case NAME_COLUMN:
            return QStringLiteral("Name");
        case EAN_COLUMN:
            return QStringLiteral("EAN");
        case PURCHASE_COLUMN:
            return QStringLiteral("Einkauf");
        default:
            break;
    }
    const auto channel = column_channel(section);
    if (!channel) return {};
    const QString label = from_utf8(CHANNEL_LABELS[*channel]);
    switch (which_of(section)) {
        case PRICE:
            return QStringLiteral("%1\nPreis").arg(label);
        case PROFIT:
            return QStringLiteral("%1\nGewinn").arg(label);
        case MARGIN:
            return QStringLiteral("%1\nMarge").arg(label);
        case TARGET_PRICE:
            return QStringLiteral("%1\nZielpreis").arg(label);
        case BREAK_EVEN:
            return QStringLiteral("%1\nBreak-even").arg(label);
        default:
            return {};
    }
}

// The one place that decides what can be edited: texts that fit, the purchase price and the
// channel prices, but no computed figure. setData asks here as well, so a direct call cannot get
// round the length rule.
Qt::ItemFlags ArticleTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column();
    const Article& article = list_.article(static_cast<std::size_t>(index.row()));
    if (column <= EAN_COLUMN && too_long_to_edit(own_text(article, column))) return result;
    if (column <= PURCHASE_COLUMN || (column_channel(column) && which_of(column) == PRICE)) {
        result |= Qt::ItemIsEditable;
    }
    return result;
}

// Works on a copy of the article, so refused input leaves the list untouched: edit_refused carries
// the reason and the result is false. Accepted input goes into list_ first and is announced
// afterwards, so whoever handles article_edited already finds the new values in the model.
bool ArticleTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const auto row = static_cast<std::size_t>(index.row());
    const int column = index.column();
    Article article = list_.article(row);
    const std::string typed = value.toString().toStdString();
    const std::string trimmed(trim_text(typed));
    switch (column) {
        case SKU_COLUMN:
            if (trimmed.empty()) {
                emit edit_refused(QStringLiteral("Die Artikelnummer darf nicht leer sein."));
                return false;
            }
            article.sku = trimmed;
            break;
        case NAME_COLUMN:
            article.name = trimmed;
            break;
        case EAN_COLUMN: {
            const std::string ean = normalize_ean(trimmed);
            // The check is made on the normalized number, which is also what gets stored, while
            // the message quotes the text as it was entered. An empty EAN is allowed and clears
            // the field.
            if (!ean.empty() && check_ean(ean) != EanCheck::VALID) {
                emit edit_refused(QStringLiteral("Die EAN '%1' ist ungültig: Sie braucht 8 oder 13 Ziffern "
                                                 "mit passender Prüfziffer.")
                                      .arg(display_text(trimmed)));
                return false;
            }
            article.ean = ean;
            break;
        }
        default: {
            const AmountText read = read_amount_text(typed, 2, AmountUnit::EURO);
            // Only a channel price may be left blank, which removes it from the offer. The
            // purchase price has no unset state here, so blank text gets no exemption and is
            // judged like other input.
            const bool empty_price = column != PURCHASE_COLUMN && is_blank_text(typed);
            if (!empty_price && read.state != AmountTextState::ACCEPTABLE) {
                emit edit_refused(read.negative
                                      ? QStringLiteral("Ein Betrag darf nicht negativ sein.")
                                      : QStringLiteral("'%1' ist kein Betrag.").arg(display_text(value.toString())));
                return false;
            }
            if (column == PURCHASE_COLUMN) {
                article.purchase_price = read.value;
            } else if (empty_price) {
                article.offer(*column_channel(column)).price_gross.reset();
            } else {
                article.offer(*column_channel(column)).price_gross = read.value;
            }
            break;
        }
    }
    // An edit that changes nothing counts as accepted but sends no signal, so no one is asked to
    // save an equal article.
    if (article == list_.article(row)) return true;
    list_.set_article(row, article);
    ++generation_;
    // The whole row is reported because one price also changes figures in other cells, and the
    // purchase price those of several channels.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), COLUMN_COUNT - 1));
    emit article_edited(article);
    return true;
}

void ArticleTableModel::set_articles(std::vector<Article> articles) {
    beginResetModel();
    list_.set_articles(std::move(articles));
    // Raised before the reset ends, because the proxy may sort in response. With the old number,
    // keys of the previous articles would pass as current whenever the row count happens to be the
    // same.
    ++generation_;
    endResetModel();
    _start_computing();
}

void ArticleTableModel::set_settings(ListSettings settings) {
    list_.set_settings(std::move(settings));
    ++generation_;
    // The rows shown are computed afresh as the view asks for them.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, COLUMN_COUNT - 1));
    _start_computing();
}

// Goes through the rows one by one. An article without an id matches nothing, since an empty
// optional never equals a number.
int ArticleTableModel::row_of(std::int64_t article_id) const {
    for (std::size_t row = 0; row < list_.size(); ++row) {
        if (list_.article(row).article_id == article_id) return static_cast<int>(row);
    }
    return -1;
}

// Returns the row in this model, not in the sorted and filtered view. An article without an id, or
// with one that is not in the list, is added at the end; calling this twice without an id
// therefore gives two rows.
int ArticleTableModel::put_article(const Article& article) {
    const int row = article.article_id ? row_of(*article.article_id) : -1;
    ++generation_;
    if (row >= 0) {
        list_.set_article(static_cast<std::size_t>(row), article);
        emit dataChanged(index(row, 0), index(row, COLUMN_COUNT - 1));
        return row;
    }
    const int added = rowCount();
    beginInsertRows({}, added, added);
    list_.append_article(article);
    endInsertRows();
    return added;
}

void ArticleTableModel::remove_article_id(std::int64_t article_id) {
    const int row = row_of(article_id);
    if (row < 0) return;
    beginRemoveRows({}, row, row);
    list_.remove_article(static_cast<std::size_t>(row));
    ++generation_;
    endRemoveRows();
}

void ArticleTableModel::remove_article_ids(const std::vector<std::int64_t>& article_ids) {
    // A single row is removed as a row, which lets views keep their selection and scroll position;
    // the reset below makes them drop such state.
    if (article_ids.size() == 1) {
        remove_article_id(article_ids.front());
        return;
    }
    std::vector<std::int64_t> ids = article_ids;
    // A sorted copy lets one pass over the list find all rows by binary search, in ascending
    // order, instead of one full search per id. Ids that are not in the list are ignored.
    std::sort(ids.begin(), ids.end());
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < list_.size(); ++row) {
        const auto& id = list_.article(row).article_id;
        if (id && std::binary_search(ids.begin(), ids.end(), *id)) rows.push_back(row);
    }
    if (rows.empty()) return;
    // Many rows at once: one reset rather than a signal per row.
    beginResetModel();
    list_.remove_rows(rows);
    ++generation_;
    endResetModel();
}

// Returns whether the figures asked for are all known; empty `rows` stands for the whole list.
// After a false result the same call can be repeated with a later deadline and goes on where it
// stopped, as known rows are skipped.
bool ArticleTableModel::compute_figures(std::chrono::steady_clock::time_point deadline,
                                        const std::vector<int>& rows) {
    ++generation_;
    if (rows.empty()) {
        list_.compute_until(deadline);
        return list_.all_known();
    }
    for (const int row : rows) {
        if (list_.known_figures(static_cast<std::size_t>(row)) != nullptr) continue;
        // Checked only before a row that has to be computed, so one row may run past the deadline,
        // and known rows give true even when it has already gone by.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        list_.figures(static_cast<std::size_t>(row));
    }
    return true;
}

// The first slice runs within the call, so a short list is complete before the caller goes on and
// needs no timer. It comes after the model's own change signals, so listeners to the figure
// signals find the rows already in place.
void ArticleTableModel::_start_computing() {
    list_.compute_until(std::chrono::steady_clock::now() + FIRST_SLICE);
    ++generation_;
    if (list_.all_known()) {
        // A slice may still be pending from earlier articles or settings.
        compute_timer_.stop();
        emit figures_complete();
        return;
    }
    emit figures_progress();
    compute_timer_.start();
}

// Computes for at most about SLICE, reports, and queues the next slice only while rows are
// missing. The chain thus ends by itself with figures_complete once a slice has computed the last
// row.
void ArticleTableModel::_compute_slice() {
    if (list_.all_known()) return;
    list_.compute_until(std::chrono::steady_clock::now() + SLICE);
    ++generation_;
    if (list_.all_known()) {
        emit figures_complete();
        return;
    }
    emit figures_progress();
    compute_timer_.start();
}

ArticleFilterModel::ArticleFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // Sorting and filtering follow a user's request (a header click, the
    // search, the loss switch) and the end of a computation, not every
    // change of a cell: an edited row stays where it is, and new settings
    // do not sort a long list again while its figures are still unknown.
    setDynamicSortFilter(false);
}

void ArticleFilterModel::set_search(const QString& text) {
    search_ = text.trimmed().toStdString();
    invalidateFilter();
}

void ArticleFilterModel::set_only_losses(bool only) {
    only_losses_ = only;
    invalidateFilter();
}

// Both conditions must hold: the loss switch and the search. The figures are taken from
// known_figures rather than LOSS_ROLE, because asking for the role would compute each row while
// filtering. The answer for a row can change as figures arrive, so the filter has to be
// invalidated again by then.
bool ArticleFilterModel::filterAcceptsRow(int source_row, const QModelIndex&) const {
    const auto* model = qobject_cast<const ArticleTableModel*>(sourceModel());
    if (model == nullptr) return true;
    const auto row = static_cast<std::size_t>(source_row);
    if (only_losses_) {
        // A row whose figures are not known yet shows no loss so far.
        const ArticleFigures* figures = model->list().known_figures(row);
        if (figures == nullptr || !figures->has_loss()) return false;
    }
    return search_.empty() || article_matches(model->list().article(row), search_);
}

// Both indexes belong to the source model, so their rows serve directly as positions in the key
// vectors.
bool ArticleFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* model = qobject_cast<const ArticleTableModel*>(sourceModel());
    const int column = left.column();
    if (model == nullptr) return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
    _ensure_keys(*model, column);
    const auto l = static_cast<std::size_t>(left.row());
    const auto r = static_cast<std::size_t>(right.row());
    if (column <= ArticleTableModel::EAN_COLUMN) return text_keys_[l].compare(text_keys_[r]) < 0;
    // Empty cells first, then by the exact amount.
    const std::optional<Decimal>& a = amount_keys_[l];
    const std::optional<Decimal>& b = amount_keys_[r];
    // True only when the left cell alone is empty. Two empty cells count as equal, as sorting
    // requires; ascending order gives empty, 5, 12.50, and descending puts the empty cells last.
    if (!a || !b) return !a && b;
    return *a < *b;
}

// Builds one key per row when the column, the model's generation or the row count has changed.
// Sorting 1000 rows takes some 10,000 comparisons, and without the keys each would fetch and
// collate two texts or look up two amounts. The row count also guarantees that lessThan stays
// within the vector it reads.
void ArticleFilterModel::_ensure_keys(const ArticleTableModel& model, int column) const {
    const std::size_t rows = model.list().size();
    const bool text = column <= ArticleTableModel::EAN_COLUMN;
    if (keys_column_ == column && keys_generation_ == model.generation() &&
        (text ? text_keys_.size() : amount_keys_.size()) == rows) {
        return;
    }
    // Both vectors are emptied, so only the one for the current kind of column takes up memory.
    amount_keys_.clear();
    text_keys_.clear();
    if (text) {
        // As QString::localeAwareCompare compares: by the default locale.
        const QCollator collator;
        text_keys_.reserve(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            text_keys_.push_back(collator.sortKey(model.text(static_cast<int>(row), column)));
        }
    } else {
        amount_keys_.reserve(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            // amount() leaves unknown figures empty and computes nothing. Such rows sort as empty
            // cells until the generation has moved on and the proxy sorts again.
            amount_keys_.push_back(model.amount(static_cast<int>(row), column));
        }
    }
    keys_column_ = column;
    keys_generation_ = model.generation();
}

}  // namespace gewinnrechner
