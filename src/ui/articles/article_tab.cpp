/*
 * Builds the page of the article list and turns what is done on it into changes of the model or
 * signals to its owner. Settings and figures live in the model's list; a filter model sorts and
 * narrows it for the table, so a table row must pass through mapToSource() before it indexes the
 * list. New settings are made as a changed copy of the current ones and handed over whole, then
 * the count line is rewritten. Saving, deleting, importing and exporting are only requested by
 * signal. Actions that need figures call ensure_figures() first.
 */
#include "ui/articles/article_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "ui/articles/article_table_model.h"
#include "ui/common/dialogs.h"
#include "ui/common/display_text.h"
#include "ui/common/theme.h"
#include "ui/common/wheel_guard.h"

namespace gewinnrechner {

namespace {

// The loops over this list index ListSettings::presets with the channel's enum value, so values
// and array places must agree.
constexpr auto CHANNELS = enum_members<Channel>();

// The size is passed along because a string_view need not end in a null character.
QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The goal editor and the list settings each have their own goal type. Both conversions rely on
// the field order kind, value, ending.
TargetGoal to_target_goal(const ArticleGoal& goal) { return {goal.kind, goal.value, goal.ending}; }
ArticleGoal to_article_goal(const TargetGoal& goal) { return {goal.kind, goal.value, goal.ending}; }

// The edge of a check box's box stands out from the box and from the page at
// least this much: the 3:1 a control's edge needs, with a margin for the tab
// pane, whose colour the style sheet gives and the palette does not know.
constexpr double CHECK_BOX_EDGE_CONTRAST = 3.5;

// Fusion fills the box of a check box with the base colour and draws its
// edge in the window colour darkened to 10/14 and lightened by a tenth; in
// the dark look that edge is as dark as the box and the page around it, so
// the unchecked box cannot be seen. The window colour that gives an edge of
// the text colour laid over the base, just strong enough to stand out from
// the base and the window colour.
QColor check_box_window_colour(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor window = palette.color(QPalette::Window);
    QColor text = palette.color(QPalette::Text);
    QColor edge = text;
    // The text colour is laid over the base ever more strongly, alpha 32, 40 and so on up to 248,
    // until both contrasts suffice. If none does, the last and strongest edge is used.
    for (int alpha = 32; alpha <= 255; alpha += 8) {
        text.setAlpha(alpha);
        edge = blend_over(text, base);
        if (contrast_ratio(edge, base) >= CHECK_BOX_EDGE_CONTRAST &&
            contrast_ratio(edge, window) >= CHECK_BOX_EDGE_CONTRAST) {
            break;
        }
    }
    // Undoes Fusion's darkening and lightening ahead of time: an edge of value 110 needs a window
    // colour of 140, since 140 * 10 / 14 = 100 and a tenth more is 110. Values above 201 would
    // exceed 255 and are capped.
    return QColor::fromHsv(edge.hsvHue(), edge.hsvSaturation(), std::min(255, edge.value() * 140 / 110));
}

}  // namespace

ArticleTab::ArticleTab(ListSettings settings, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("articleTab"));
    // Not moved, because settings.goal is read again further down.
    model = new ArticleTableModel(settings, this);
    filter = new ArticleFilterModel(this);
    filter->setSourceModel(model);

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    page_layout->setSpacing(0);
    // The list area and the failure panel share the page; set_articles() and show_failure() show
    // one and hide the other.
    list_area = new QWidget(this);
    page_layout->addWidget(list_area, 1);
    auto* layout = new QVBoxLayout(list_area);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    // The list's settings: a preset per channel and the one goal.
    auto* settings_row = new QHBoxLayout();
    for (Channel channel : CHANNELS) {
        settings_row->addWidget(new QLabel(from_utf8(CHANNEL_LABELS[channel]) + QStringLiteral(":"), this));
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("articlePreset_%1").arg(from_utf8(enum_text(channel))));
        combo->setMinimumContentsLength(18);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        pass_wheel_to_parent(combo);
        // The combo is sized for 18 characters, so a longer name is cut; the tool tip gives the
        // chosen one in full.
        connect(combo, &QComboBox::currentTextChanged, combo, &QComboBox::setToolTip);
        preset_combos[channel] = combo;
        settings_row->addWidget(combo);
        // Reached when the user picks a preset: set_presets() and _show_settings() block the
        // combo's signals. The index counts in presets_, whose order the items follow; -1, no
        // choice, is ignored.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, channel, combo](int index) {
            const auto& list = presets_[channel];
            if (index < 0 || index >= static_cast<int>(list.size())) return;
            ListSettings next = model->list().settings();
            // The settings get their own copy of the preset, so replacing presets_ later does not
            // change what the list calculates with.
            next.presets[static_cast<std::size_t>(channel)] = std::make_shared<const Preset>(list[static_cast<std::size_t>(index)]);
            model->set_settings(std::move(next));
            _update_count();
            emit preset_chosen(channel, combo->currentText());
        });
    }
    settings_row->addStretch(1);
    layout->addLayout(settings_row);

    // The goal, and taking its target prices over.
    auto* goal_row = new QHBoxLayout();
    goal_row->addWidget(new QLabel(QStringLiteral("Ziel:"), this));
    goal_editor = new TargetGoalEditor(this);
    // Set before goal_changed is connected, so showing the initial goal cannot come back as a
    // change.
    goal_editor->set_goal(to_target_goal(settings.goal));
    goal_row->addWidget(goal_editor);
    goal_row->addStretch(1);
    take_over_channel_combo = new QComboBox(this);
    for (Channel channel : CHANNELS) {
        // The channel travels as item data; _take_over_target_prices() reads it back with
        // currentData().
        take_over_channel_combo->addItem(from_utf8(CHANNEL_LABELS[channel]), static_cast<int>(channel));
    }
    pass_wheel_to_parent(take_over_channel_combo);
    take_over_button = new QPushButton(QStringLiteral("Zielpreise übernehmen"), this);
    take_over_button->setToolTip(QStringLiteral("Setzt den Preis der ausgewählten Artikel im gewählten Kanal "
                                                "auf ihren Zielpreis."));
    goal_row->addWidget(new QLabel(QStringLiteral("Kanal:"), this));
    goal_row->addWidget(take_over_channel_combo);
    goal_row->addWidget(take_over_button);
    layout->addLayout(goal_row);

    // Search, filter and the actions on articles.
    auto* action_row = new QHBoxLayout();
    search_input = new QLineEdit(this);
    search_input->setObjectName(QStringLiteral("articleSearch"));
    search_input->setPlaceholderText(QStringLiteral("Suche nach Artikelnummer, Name oder EAN"));
    search_input->setToolTip(QStringLiteral("Strg+F springt in die Suche."));
    search_input->setClearButtonEnabled(true);
    search_input->setMinimumWidth(200);
    search_input->setMaximumWidth(460);
    action_row->addWidget(search_input, 1);
    only_losses_check = new QCheckBox(QStringLiteral("Nur Artikel mit Verlust"), this);
    action_row->addWidget(only_losses_check);
    action_row->addStretch(0);
    add_button = new QPushButton(QStringLiteral("Artikel hinzufügen"), this);
    delete_button = new QPushButton(QStringLiteral("Artikel löschen"), this);
    import_button = new QPushButton(QStringLiteral("Artikel importieren …"), this);
    export_button = new QPushButton(QStringLiteral("Artikel exportieren …"), this);
    for (QWidget* widget : std::initializer_list<QWidget*>{add_button, delete_button, import_button, export_button}) {
        action_row->addWidget(widget);
    }
    layout->addLayout(action_row);

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("articleTable"));
    table->setModel(filter);
    table->setSortingEnabled(true);
    // setSortingEnabled() sorts at once by the header's current column. Column -1 takes that back,
    // so the list starts in the model's own order.
    table->sortByColumn(-1, Qt::AscendingOrder);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 10);
    // Each column as wide as its header (two lines: channel, figure) or an
    // amount needs; measured once, not over the rows.
    {
        // Bold text runs wider, so measuring with it leaves enough room for a header drawn in
        // bold.
        QFont header_font = table->horizontalHeader()->font();
        header_font.setBold(true);
        const QFontMetrics header_metrics(header_font);
        const int amount_width = table->fontMetrics().horizontalAdvance(QStringLiteral("-1.234,56 €")) + 16;
        for (int column = 0; column < model->columnCount(); ++column) {
            int widest = 0;
            for (const QString& line : model->headerData(column, Qt::Horizontal).toString().split(u'\n')) {
                widest = std::max(widest, header_metrics.horizontalAdvance(line));
            }
            table->setColumnWidth(column, std::max(widest + 28, amount_width));
        }
    }
    // These two override the widths measured above, since names and EANs are longer than their
    // headers or an amount.
    table->setColumnWidth(ArticleTableModel::NAME_COLUMN, 200);
    table->setColumnWidth(ArticleTableModel::EAN_COLUMN, 120);
    table->setWordWrap(false);
    unreadable_notice = new QLabel(this);
    unreadable_notice->setObjectName(QStringLiteral("messageLabel"));
    unreadable_notice->setProperty("state", QStringLiteral("error"));
    unreadable_notice->setWordWrap(true);
    unreadable_notice->hide();
    layout->addWidget(unreadable_notice);
    layout->addWidget(table, 1);

    count_label = new QLabel(this);
    count_label->setObjectName(QStringLiteral("sectionHint"));
    layout->addWidget(count_label);

    // In place of the list when it cannot be read.
    failure_panel = new QWidget(this);
    auto* failure_layout = new QVBoxLayout(failure_panel);
    failure_layout->setContentsMargins(16, 16, 16, 16);
    failure_layout->setSpacing(12);
    failure_label = new QLabel(failure_panel);
    failure_label->setObjectName(QStringLiteral("messageLabel"));
    failure_label->setProperty("state", QStringLiteral("error"));
    failure_label->setWordWrap(true);
    // Lets the explanation be selected and copied.
    failure_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    failure_layout->addWidget(failure_label);
    retry_button = new QPushButton(QStringLiteral("Erneut versuchen"), failure_panel);
    failure_layout->addWidget(retry_button, 0, Qt::AlignLeft);
    failure_layout->addStretch(1);
    failure_panel->hide();
    page_layout->addWidget(failure_panel, 1);
    connect(retry_button, &QPushButton::clicked, this, &ArticleTab::retry_requested);

    // Ctrl+F from anywhere in the window while the list is shown.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        search_input->setFocus(Qt::ShortcutFocusReason);
        search_input->selectAll();
    });

    connect(search_input, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter->set_search(text);
        _update_count();
    });
    connect(only_losses_check, &QCheckBox::toggled, this, [this](bool on) {
        // Rows must not come and go under the seller's keys while figures
        // are still computed: the filter waits until every loss is known.
        if (on && !ensure_figures({}, QStringLiteral("Nur Artikel mit Verlust"))) {
            // Unblocked, taking the tick away would emit toggled(false) and run this handler a
            // second time.
            const QSignalBlocker block(only_losses_check);
            only_losses_check->setChecked(false);
            return;
        }
        filter->set_only_losses(on);
        // Starts the one-second pause that _figures_progressed() keeps between two passes of the
        // filter.
        last_refilter_ = std::chrono::steady_clock::now();
        _update_count();
    });
    // The model takes the new goal before the signal goes out, so a receiver that asks list() sees
    // it already.
    connect(goal_editor, &TargetGoalEditor::goal_changed, this, [this](const TargetGoal& goal) {
        ListSettings next = model->list().settings();
        next.goal = to_article_goal(goal);
        model->set_settings(std::move(next));
        _update_count();
        emit goal_changed(to_article_goal(goal));
    });
    connect(model, &ArticleTableModel::figures_progress, this, &ArticleTab::_figures_progressed);
    connect(model, &ArticleTableModel::figures_complete, this, &ArticleTab::_refresh_by_figures);
    // The count line may carry a note on sorting by figures, so it depends on the sort column too.
    connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { _update_count(); });
    // Stored once the view has closed the editor: a refusal reloads the list.
    connect(model, &ArticleTableModel::article_edited, this, [this](const Article& article) {
        // The article is captured by value because the signal's reference may be gone when the
        // queued call runs. With the tab as context, the call is dropped if the tab is destroyed
        // first.
        QMetaObject::invokeMethod(this, [this, article] { emit article_save_requested(article); },
                                  Qt::QueuedConnection);
    });
    connect(model, &ArticleTableModel::edit_refused, this, &ArticleTab::notice);
    connect(add_button, &QPushButton::clicked, this, &ArticleTab::_add_article);
    connect(delete_button, &QPushButton::clicked, this, &ArticleTab::_delete_selected);
    connect(take_over_button, &QPushButton::clicked, this, &ArticleTab::_take_over_target_prices);
    connect(import_button, &QPushButton::clicked, this, &ArticleTab::import_requested);
    connect(export_button, &QPushButton::clicked, this, &ArticleTab::export_requested);
    // A double click on a channel's results opens the article there; the
    // editable cells open their editor instead.
    connect(table, &QTableView::doubleClicked, this, &ArticleTab::_open_in_tab);
    // Both calls use widgets made above, the count label and the check box, so they come last.
    _update_count();
    _keep_check_box_visible();
}

void ArticleTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) _keep_check_box_visible();
}

void ArticleTab::_keep_check_box_visible() {
    // Taken from the tab's palette, not the check box's: the latter already holds the adjusted
    // window colour and would feed it back into the calculation.
    const QColor wanted = check_box_window_colour(palette());
    if (only_losses_check->palette().color(QPalette::Window) == wanted) return;
    QPalette own = only_losses_check->palette();
    own.setColor(QPalette::Window, wanted);
    only_losses_check->setPalette(own);
}

const ArticleListComputation& ArticleTab::list() const { return model->list(); }

void ArticleTab::set_list_settings(ListSettings settings) {
    // Copied rather than moved, since _show_settings() needs the settings afterwards.
    model->set_settings(settings);
    _show_settings(settings);
    _update_count();
}

// One channel without a preset is enough for false.
bool ArticleTab::has_list_settings() const {
    const auto& presets = model->list().settings().presets;
    return std::all_of(presets.begin(), presets.end(), [](const auto& preset) { return preset != nullptr; });
}

void ArticleTab::_show_settings(const ListSettings& settings) {
    goal_editor->set_goal(to_target_goal(settings.goal));
    for (Channel channel : CHANNELS) {
        QComboBox* combo = preset_combos.at(channel);
        const QSignalBlocker blocker(combo);
        const auto& chosen = settings.presets[static_cast<std::size_t>(channel)];
        // The preset is found by name. If none has that name any more, findText() gives -1 and the
        // combo shows no choice, while the model goes on with its own copy.
        combo->setCurrentIndex(chosen ? combo->findText(QString::fromStdString(chosen->name)) : -1);
    }
}

void ArticleTab::set_presets(const std::map<Channel, std::vector<Preset>>& presets) {
    presets_ = presets;
    for (Channel channel : CHANNELS) {
        QComboBox* combo = preset_combos.at(channel);
        // Needed because clear() moves the index to -1 and the first addItem() to 0: unblocked,
        // each channel would switch to its first preset and emit preset_chosen.
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const Preset& preset : presets_[channel]) combo->addItem(QString::fromStdString(preset.name));
    }
    // Comes after all combos are filled, as it looks up the presets in use by name among the new
    // items.
    _show_settings(model->list().settings());
}

// Also ends a failure shown before: fresh articles bring the list area back in place of the
// failure panel.
void ArticleTab::set_articles(std::vector<Article> articles, int unreadable_rows) {
    model->set_articles(std::move(articles));
    unreadable_notice->setText(
        unreadable_rows == 1
            ? QStringLiteral("1 gespeicherter Artikel konnte nicht gelesen werden. Er fehlt in der Liste und im "
                             "Export; in der Datenbank bleibt er unverändert.")
            : QStringLiteral("%1 gespeicherte Artikel konnten nicht gelesen werden. Sie fehlen in der Liste und "
                             "im Export; in der Datenbank bleiben sie unverändert.")
                  .arg(QLocale().toString(unreadable_rows)));
    unreadable_notice->setVisible(unreadable_rows > 0);
    // Asked before hiding, because hiding a widget that has the focus moves the focus elsewhere.
    const bool had_focus = failure_panel->isAncestorOf(focusWidget());
    failure_panel->hide();
    list_area->show();
    if (had_focus) table->setFocus(Qt::OtherFocusReason);
    _update_count();
}

// Only swaps what is visible; the model keeps the articles it had. If the focus was in the list,
// it moves to the retry button, so the keyboard still has a target.
void ArticleTab::show_failure(const QString& explanation) {
    failure_label->setText(QStringLiteral("Die Artikelliste kann nicht gelesen werden.\n\n") + explanation);
    const bool had_focus = list_area->isAncestorOf(focusWidget());
    list_area->hide();
    failure_panel->show();
    if (had_focus) retry_button->setFocus(Qt::OtherFocusReason);
}

// isHidden() tells of the panel's own state; isVisible() would also be false while the tab itself
// is not on screen.
bool ArticleTab::shows_failure() const { return !failure_panel->isHidden(); }

// Makes the figures of these rows known, or of all articles if `rows` is empty. False means they
// are not, and the caller must drop its action.
bool ArticleTab::ensure_figures(const std::vector<int>& rows, const QString& title) {
    if (!_ensure_figures(rows, title)) return false;
    // Figures computed here rather than between events: order and filter
    // take them in now.
    if (model->list().all_known()) _refresh_by_figures();
    return true;
}

// Tries for 150 ms without a dialog, so a short computation shows none. After that a dialog with a
// cancel button waits while slices of 50 ms go on computing.
bool ArticleTab::_ensure_figures(const std::vector<int>& rows, const QString& title) {
    using clock = std::chrono::steady_clock;
    if (model->compute_figures(clock::now() + std::chrono::milliseconds(150), rows)) return true;
    std::size_t unknown = model->list().unknown_rows();
    // The text names only what the action waits for: with rows given, those among them without
    // figures, not the unknown ones of the whole list.
    if (!rows.empty()) {
        unknown = static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [this](int row) {
            return model->list().known_figures(static_cast<std::size_t>(row)) == nullptr;
        }));
    }
    const QString text = QStringLiteral("Die Zahlen von %1 Artikeln werden noch berechnet. Es geht weiter, sobald "
                                        "sie bekannt sind.")
                             .arg(QLocale().toString(static_cast<qulonglong>(unknown)));
    return dialogs().wait_until(this, title, text, QStringLiteral("Abbrechen"), [this, rows] {
        return model->compute_figures(clock::now() + std::chrono::milliseconds(50), rows);
    }, 0);
}

void ArticleTab::put_article(const Article& article) {
    model->put_article(article);
    _update_count();
}

void ArticleTab::remove_articles(const std::vector<std::int64_t>& article_ids) {
    model->remove_article_ids(article_ids);
    _update_count();
}

void ArticleTab::set_tax_settings(TaxStatus tax_status, const Decimal& fee_vat_rate_percent) {
    ListSettings next = model->list().settings();
    // With both values unchanged the model is left alone, so it has no settings to take in anew.
    if (next.tax_status == tax_status && next.fee_vat_rate_percent.identical(fee_vat_rate_percent)) return;
    next.tax_status = tax_status;
    next.fee_vat_rate_percent = fee_vat_rate_percent;
    model->set_settings(std::move(next));
    _update_count();
}

// The result follows the order of the model, whatever the sorting or the order of clicking:
// selected rows that map to 7, 2 and 5 give articles 2, 5 and 7.
std::vector<Article> ArticleTab::selected_articles() const {
    std::vector<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
        rows.push_back(filter->mapToSource(index).row());
    }
    std::sort(rows.begin(), rows.end());
    std::vector<Article> result;
    for (int row : rows) result.push_back(model->list().article(static_cast<std::size_t>(row)));
    return result;
}

void ArticleTab::select_article(std::int64_t article_id) {
    const int row = model->row_of(article_id);
    // Two lookups can fail: the id may not be in the list, or its row may be hidden by search or
    // loss filter, which gives an invalid index below. Either way the selection stays as it is.
    if (row < 0) return;
    const QModelIndex index = filter->mapFromSource(model->index(row, 0));
    if (!index.isValid()) return;
    table->setCurrentIndex(index);
    table->selectRow(index.row());
    table->scrollTo(index);
}

void ArticleTab::_add_article() {
    const auto sku = dialogs().get_text(this, QStringLiteral("Artikel hinzufügen"),
                                        QStringLiteral("Artikelnummer:"), QString());
    // Nothing comes back on cancelling; a number of blanks only is treated the same way.
    if (!sku || sku->trimmed().isEmpty()) return;
    Article article;
    article.sku = sku->trimmed().toStdString();
    // The article carries only its number and does not enter the model here; the signal asks for
    // it to be stored.
    emit article_save_requested(article);
}

void ArticleTab::_delete_selected() {
    const std::vector<Article> chosen = selected_articles();
    if (chosen.empty()) {
        emit notice(QStringLiteral("Bitte zuerst Artikel auswählen."));
        return;
    }
    const QString question =
        chosen.size() == 1
            ? QStringLiteral("Soll der Artikel '%1' wirklich gelöscht werden?").arg(display_text(chosen[0].sku))
            : QStringLiteral("Sollen %1 Artikel wirklich gelöscht werden?").arg(chosen.size());
    if (!dialogs().ask_yes_no(this, QStringLiteral("Artikel löschen"), question)) return;
    std::vector<std::int64_t> ids;
    for (const Article& article : chosen) {
        // Only articles with an id can be named in the request; one without is passed over.
        if (article.article_id) ids.push_back(*article.article_id);
    }
    emit articles_delete_requested(ids);
}

void ArticleTab::_take_over_target_prices() {
    const auto channel = static_cast<Channel>(take_over_channel_combo->currentData().toInt());
    std::vector<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
        rows.push_back(filter->mapToSource(index).row());
    }
    std::sort(rows.begin(), rows.end());
    if (rows.empty()) {
        emit notice(QStringLiteral("Bitte zuerst Artikel auswählen."));
        return;
    }
    // The rows are source rows collected beforehand, so they still fit if ensure_figures() sorts
    // or filters the table anew.
    if (!ensure_figures(rows, QStringLiteral("Zielpreise übernehmen"))) return;
    std::vector<Article> changed;
    for (int row : rows) {
        const auto index = static_cast<std::size_t>(row);
        const auto& target = model->list().figures(index).channel(channel).target_price;
        Article article = model->list().article(index);
        auto& price = article.offer(channel).price_gross;
        // Skips articles without a target price and those whose price is already identical to it.
        // An article without a price does get the target.
        if (!target || (price && price->identical(*target))) continue;
        price = *target;
        // Moved only after the assignment, because `price` refers into this copy.
        changed.push_back(std::move(article));
    }
    const QString label = from_utf8(CHANNEL_LABELS[channel]);
    if (changed.empty()) {
        emit notice(QStringLiteral("Kein ausgewählter Artikel hat für %1 einen anderen Zielpreis.").arg(label));
        return;
    }
    const QString question =
        changed.size() == 1
            ? QStringLiteral("Soll der Preis für %1 bei 1 Artikel auf den Zielpreis gesetzt werden?").arg(label)
            : QStringLiteral("Soll der Preis für %1 bei %2 Artikeln auf den Zielpreis gesetzt werden?")
                  .arg(label)
                  .arg(changed.size());
    if (!dialogs().ask_yes_no(this, QStringLiteral("Zielpreise übernehmen"), question)) return;
    // The prices changed so far are those of the copies; the list itself is untouched until the
    // saved articles are put back into it.
    emit articles_save_requested(changed);
}

void ArticleTab::_open_in_tab(const QModelIndex& proxy_index) {
    const QModelIndex index = filter->mapToSource(proxy_index);
    // An editable cell is left to its editor, which the same double click opens through the
    // table's edit triggers.
    if (!index.isValid() || (model->flags(index) & Qt::ItemIsEditable)) return;
    const auto channel = ArticleTableModel::column_channel(index.column());
    if (!channel) return;
    const auto input = model->list().channel_input(static_cast<std::size_t>(index.row()), *channel);
    // Without an input for this channel there is nothing to open, so a notice says why.
    if (!input) {
        emit notice(QStringLiteral("Der Artikel hat für %1 keinen Preis.").arg(from_utf8(CHANNEL_LABELS[*channel])));
        return;
    }
    emit open_in_tab_requested(*input);
}

// Gives "12 Artikel", or "3 von 12 Artikeln" while the filter hides some. It must run after each
// change of rows, filter, sorting or figures, as nothing else renews the text.
void ArticleTab::_update_count() {
    const QLocale locale;
    const int shown = filter->rowCount();
    const int all = model->rowCount();
    QString text = shown == all ? QStringLiteral("%1 Artikel").arg(locale.toString(all))
                                : QStringLiteral("%1 von %2 Artikeln").arg(locale.toString(shown), locale.toString(all));
    const std::size_t unknown = model->list().unknown_rows();
    // The check for articles also keeps the division below from dividing by zero.
    if (unknown > 0 && all > 0) {
        const auto known = static_cast<std::size_t>(all) - unknown;
        // Whole-number division rounds down: 150 of 200 known gives 75, and 199 of 200 gives 99,
        // so 100 % never shows while a figure is missing.
        text += QStringLiteral(" · Zahlen werden berechnet: %1 %").arg(known * 100 / static_cast<std::size_t>(all));
        // Only one note fits the line, and the loss filter goes before the sorting.
        if (filter->only_losses()) {
            text += QStringLiteral(" – Verluste bisher unter den berechneten Artikeln");
        } else if (_sorted_by_figures()) {
            text += QStringLiteral(" – die Sortierung folgt, sobald alle berechnet sind");
        }
    }
    count_label->setText(text);
}

bool ArticleTab::_sorted_by_figures() const { return ArticleTableModel::is_figure_column(filter->sortColumn()); }

void ArticleTab::_figures_progressed() {
    // The loss filter takes in what is known now and then, not at every
    // slice: each time it goes through the whole list.
    const auto now = std::chrono::steady_clock::now();
    // At least a second lies between two passes; the remaining changes are taken in by
    // _refresh_by_figures() when the last figure is known.
    if (filter->only_losses() && now - last_refilter_ >= std::chrono::seconds(1)) {
        filter->refilter();
        last_refilter_ = now;
    }
    _update_count();
}

void ArticleTab::_refresh_by_figures() {
    if (_sorted_by_figures()) {
        // invalidate() sorts and filters again in one go, so a separate refilter() is needed only
        // when the order does not depend on figures.
        filter->invalidate();
    } else if (filter->only_losses()) {
        filter->refilter();
    }
    last_refilter_ = std::chrono::steady_clock::now();
    _update_count();
}

}  // namespace gewinnrechner
