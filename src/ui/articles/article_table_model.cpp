#include "ui/articles/article_table_model.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include "domain/amount_text.h"
#include "domain/formatting.h"

namespace gewinnrechner {

namespace {

constexpr auto CHANNELS = enum_members<Channel>();
constexpr int COLUMN_COUNT =
    ArticleTableModel::FIRST_CHANNEL_COLUMN + static_cast<int>(CHANNELS.size()) * ArticleTableModel::CHANNEL_COLUMNS;

QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString currency(const Decimal& value) { return QString::fromStdString(format_currency(value)); }

// The loss colour of the result rows, in the look in use.
QColor loss_colour() {
    const bool dark = QGuiApplication::palette().color(QPalette::Base).lightness() < 128;
    return dark ? QColor(QStringLiteral("#ffb0aa")) : QColor(QStringLiteral("#b33a3a"));
}

ArticleTableModel::ChannelColumn which_of(int column) {
    return static_cast<ArticleTableModel::ChannelColumn>((column - ArticleTableModel::FIRST_CHANNEL_COLUMN) %
                                                         ArticleTableModel::CHANNEL_COLUMNS);
}

}  // namespace

ArticleTableModel::ArticleTableModel(ListSettings settings, QObject* parent)
    : QAbstractTableModel(parent), list_(std::move(settings)) {}

int ArticleTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.size());
}

int ArticleTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : COLUMN_COUNT; }

std::optional<Channel> ArticleTableModel::column_channel(int column) {
    if (column < FIRST_CHANNEL_COLUMN || column >= COLUMN_COUNT) return std::nullopt;
    return CHANNELS[static_cast<std::size_t>((column - FIRST_CHANNEL_COLUMN) / CHANNEL_COLUMNS)];
}

int ArticleTableModel::channel_column(Channel channel, ChannelColumn which) {
    for (std::size_t index = 0; index < CHANNELS.size(); ++index) {
        if (CHANNELS[index] == channel) {
            return FIRST_CHANNEL_COLUMN + static_cast<int>(index) * CHANNEL_COLUMNS + which;
        }
    }
    return -1;
}

std::optional<Decimal> ArticleTableModel::amount(int row, int column) const {
    const Article& article = list_.article(static_cast<std::size_t>(row));
    if (column == PURCHASE_COLUMN) return article.purchase_price;
    const auto channel = column_channel(column);
    if (!channel) return std::nullopt;
    const ChannelFigures& figures = list_.figures(static_cast<std::size_t>(row)).channel(*channel);
    switch (which_of(column)) {
        case PRICE:
            return article.offer(*channel).price_gross;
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
    switch (column) {
        case SKU_COLUMN:
            return QString::fromStdString(article.sku);
        case NAME_COLUMN:
            return QString::fromStdString(article.name);
        case EAN_COLUMN:
            return QString::fromStdString(article.ean);
        default:
            break;
    }
    const auto channel = column_channel(column);
    if (channel) {
        const ChannelFigures& figures = list_.figures(static_cast<std::size_t>(row)).channel(*channel);
        const ChannelColumn which = which_of(column);
        if (which == PROFIT && figures.state == OfferState::REJECTED) return QStringLiteral("ungültig");
        if (which == MARGIN && figures.state == OfferState::CALCULATED) {
            return QString::fromStdString(format_percent(figures.profit_margin_percent));
        }
        if (which != PRICE && figures.state == OfferState::CALCULATED && !amount(row, column)) {
            return QStringLiteral("–");
        }
    }
    const auto value = amount(row, column);
    return value ? currency(*value) : QString();
}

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
                const auto value = amount(row, column);
                return value ? text(row, column).remove(QStringLiteral(" €")) : QString();
            }
            return text(row, column);
        }
        case Qt::TextAlignmentRole:
            if (column >= PURCHASE_COLUMN) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case LOSS_ROLE:
            return channel && list_.figures(static_cast<std::size_t>(row)).channel(*channel).loses_money();
        case Qt::ForegroundRole:
            if (channel && which_of(column) != PRICE &&
                list_.figures(static_cast<std::size_t>(row)).channel(*channel).loses_money()) {
                return QBrush(loss_colour());
            }
            return {};
        case Qt::ToolTipRole: {
            if (!channel) return {};
            const ChannelFigures& figures = list_.figures(static_cast<std::size_t>(row)).channel(*channel);
            const ChannelColumn which = which_of(column);
            if (figures.state == OfferState::REJECTED) return from_utf8(figures.message);
            if (which == TARGET_PRICE && !figures.target_price) return from_utf8(figures.target_message);
            if (which == BREAK_EVEN && !figures.break_even_price) return from_utf8(figures.break_even_message);
            if (figures.state == OfferState::CALCULATED) {
                return QStringLiteral("Doppelklick öffnet den Artikel in %1.").arg(from_utf8(CHANNEL_LABELS[*channel]));
            }
            return {};
        }
        default:
            return {};
    }
}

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

Qt::ItemFlags ArticleTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = index.column();
    if (column <= PURCHASE_COLUMN || (column_channel(column) && which_of(column) == PRICE)) {
        result |= Qt::ItemIsEditable;
    }
    return result;
}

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
            if (!ean.empty() && check_ean(ean) != EanCheck::VALID) {
                emit edit_refused(QStringLiteral("Die EAN '%1' ist ungültig: Sie braucht 8 oder 13 Ziffern "
                                                 "mit passender Prüfziffer.")
                                      .arg(QString::fromStdString(trimmed)));
                return false;
            }
            article.ean = ean;
            break;
        }
        default: {
            const AmountText read = read_amount_text(typed, 2, AmountUnit::EURO);
            const bool empty_price = column != PURCHASE_COLUMN && is_blank_text(typed);
            if (!empty_price && read.state != AmountTextState::ACCEPTABLE) {
                emit edit_refused(read.negative
                                      ? QStringLiteral("Ein Betrag darf nicht negativ sein.")
                                      : QStringLiteral("'%1' ist kein Betrag.").arg(value.toString()));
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
    if (article == list_.article(row)) return true;
    list_.set_article(row, article);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), COLUMN_COUNT - 1));
    emit article_edited(article);
    return true;
}

void ArticleTableModel::set_articles(std::vector<Article> articles) {
    beginResetModel();
    list_.set_articles(std::move(articles));
    endResetModel();
}

void ArticleTableModel::set_settings(ListSettings settings) {
    list_.set_settings(std::move(settings));
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, COLUMN_COUNT - 1));
}

int ArticleTableModel::row_of(std::int64_t article_id) const {
    for (std::size_t row = 0; row < list_.size(); ++row) {
        if (list_.article(row).article_id == article_id) return static_cast<int>(row);
    }
    return -1;
}

int ArticleTableModel::put_article(const Article& article) {
    const int row = article.article_id ? row_of(*article.article_id) : -1;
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
    endRemoveRows();
}

ArticleFilterModel::ArticleFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void ArticleFilterModel::set_search(const QString& text) {
    search_ = text.trimmed().toStdString();
    invalidateFilter();
}

void ArticleFilterModel::set_only_losses(bool only) {
    only_losses_ = only;
    invalidateFilter();
}

bool ArticleFilterModel::filterAcceptsRow(int source_row, const QModelIndex&) const {
    const auto* model = qobject_cast<const ArticleTableModel*>(sourceModel());
    if (model == nullptr) return true;
    const auto row = static_cast<std::size_t>(source_row);
    if (only_losses_ && !model->list().figures(row).has_loss()) return false;
    return search_.empty() || article_matches(model->list().article(row), search_);
}

bool ArticleFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* model = qobject_cast<const ArticleTableModel*>(sourceModel());
    const int column = left.column();
    if (model == nullptr || column <= ArticleTableModel::EAN_COLUMN) {
        return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
    }
    // Empty cells first, then by the exact amount.
    const auto a = model->amount(left.row(), column);
    const auto b = model->amount(right.row(), column);
    if (!a || !b) return !a && b;
    return *a < *b;
}

}  // namespace gewinnrechner
