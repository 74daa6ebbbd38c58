// The window's article page: building it, storing what it edits, and the
// import and export of the articles.

#include <QDateTime>
#include <QDir>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <filesystem>
#include <optional>
#include <vector>

#include "storage/article_store.h"
#include "ui/articles/article_import_dialog.h"
#include "ui/articles/article_tab.h"
#include "ui/common/busy_cursor.h"
#include "ui/channel/channel_tab.h"
#include "ui/common/dialogs.h"
#include "ui/common/display_text.h"
#include "ui/common/error_text.h"
#include "ui/window/export_files.h"
#include "ui/window/main_window.h"
#include "ui/window/pending_setting_writer.h"
#include "ui/window/tax_settings_bar.h"

namespace gewinnrechner {

namespace {

QString channel_name(Channel channel) {
    const std::string_view label = CHANNEL_LABELS[channel];
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

}  // namespace

ArticleTab* MainWindow::_build_article_tab() {
    if (!_article_store) _article_store = std::make_unique<ArticleStore>(repository);
    // The tab gets the list's settings with the list; until then it holds
    // the default goal and no presets.
    auto* tab = new ArticleTab(ListSettings{}, _page_parent());
    article_tab = tab;
    _connect_article_tab(tab);
    // Read before the page takes its place, so that the focus goes into
    // what it shows: the list, or why it cannot be read.
    _load_article_list();
    _replace_page(ARTICLE_PAGE, tab);
    return tab;
}

bool MainWindow::_load_article_list() {
    ArticleTab* tab = article_tab;
    const bool first = !tab->has_list_settings();
    std::optional<ArticleListSetup> setup;
    std::vector<Article> articles;
    int unreadable = 0;
    try {
        const BusyCursor busy;
        // One connection for all of it, which waits only briefly for a lock
        // of another program: then the page says so and offers to try again.
        const AppRepository::ReadSession reads = repository.share_reads(ARTICLE_LIST_READ_WAIT_MS);
        // Once the tab has its settings it keeps them (a goal typed under a
        // lock may not be stored yet): only the articles are read again.
        if (first) setup.emplace(_article_store->load_list_settings(false));
        articles = _article_store->list_articles(&unreadable);
    } catch (const std::exception& error) {
        tab->show_failure(error_text(error));
        return false;
    }
    if (setup) {
        // The list calculates with the toolbar's tax settings, stored or not;
        // a later change reaches it through ArticleTab::set_tax_settings.
        const TaxSettings tax = tax_settings_bar->settings();
        setup->settings.tax_status = tax.status;
        setup->settings.fee_vat_rate_percent = tax.fee_vat_rate_percent;
        tab->set_list_settings(setup->settings);
        tab->set_presets(_presets);
        for (const auto& [key, name] : setup->fallback_choices) {
            pending_writer->store_setting(key, name, QStringLiteral("die Presetwahl der Artikelliste"));
        }
    }
    tab->set_articles(std::move(articles), unreadable);
    if (setup && !setup->notices.empty()) {
        QStringList notices;
        for (const auto& notice : setup->notices) notices << display_text(notice);
        statusBar()->showMessage(notices.join(QLatin1Char(' ')), 10000);
    }
    return true;
}

void MainWindow::_connect_article_tab(ArticleTab* tab) {
    connect(tab, &ArticleTab::notice, this, [this](const QString& text) { statusBar()->showMessage(text, 6000); });
    connect(tab, &ArticleTab::article_save_requested, this, [this, tab](const Article& article) {
        std::optional<Article> stored;
        try {
            stored.emplace(_article_store->save_article(article));
        } catch (const std::exception& error) {
            _show_error(QStringLiteral("Artikel speichern"), error_text(error));
            // The list shows what the store holds.
            _load_article_list();
            return;
        }
        const bool added = !article.article_id;
        tab->put_article(*stored);
        if (added) {
            tab->select_article(*stored->article_id);
            statusBar()->showMessage(
                QStringLiteral("Artikel '%1' hinzugefügt.").arg(display_text(stored->sku)), 6000);
        }
    });
    connect(tab, &ArticleTab::articles_save_requested, this, [this, tab](const std::vector<Article>& changed) {
        std::vector<Article> stored;
        try {
            const BusyCursor busy;
            stored = _article_store->save_articles(changed);
        } catch (const std::exception& error) {
            _show_error(QStringLiteral("Zielpreise übernehmen"), error_text(error));
            return;
        }
        for (const Article& article : stored) tab->put_article(article);
        statusBar()->showMessage(QStringLiteral("%1 Artikel geändert.").arg(stored.size()), 6000);
    });
    connect(tab, &ArticleTab::articles_delete_requested, this, [this, tab](const std::vector<std::int64_t>& ids) {
        try {
            for (std::int64_t id : ids) _article_store->delete_article(id);
        } catch (const std::exception& error) {
            _show_error(QStringLiteral("Artikel löschen"), error_text(error));
            _load_article_list();
            return;
        }
        tab->remove_articles(ids);
        statusBar()->showMessage(QStringLiteral("%1 Artikel gelöscht.").arg(ids.size()), 6000);
    });
    // The list's choices are kept like the other settings: never waiting for
    // a locked database, stored once it is free.
    connect(tab, &ArticleTab::preset_chosen, this, [this](Channel channel, const QString& name) {
        pending_writer->store_setting(
            ArticleStore::preset_setting_key(channel), name.toStdString(),
            QStringLiteral("die Presetwahl der Artikelliste für %1").arg(channel_name(channel)));
    });
    connect(tab, &ArticleTab::goal_changed, this, [this](const ArticleGoal& goal) {
        pending_writer->store_setting(ArticleStore::GOAL_SETTING_KEY, ArticleStore::goal_setting_text(goal),
                                      QStringLiteral("das Ziel der Artikelliste"));
    });
    connect(tab, &ArticleTab::retry_requested, this, [this] { _load_article_list(); });
    connect(tab, &ArticleTab::open_in_tab_requested, this, [this](const CalculationInput& input) {
        CalculationTab* target = channel_tab(input.channel);
        target->restore_calculation_input(input);
        tab_widget->setCurrentWidget(target);
        statusBar()->showMessage(QStringLiteral("Artikel in %1 geöffnet.").arg(channel_name(input.channel)), 6000);
    });
    connect(tab, &ArticleTab::import_requested, this, &MainWindow::_handle_article_import);
    connect(tab, &ArticleTab::export_requested, this, &MainWindow::_handle_article_export);
}

void MainWindow::_handle_article_import() {
    const QString chosen = dialogs().get_open_file_name(
        this, QStringLiteral("Artikel importieren"), _dialog_folder->start_dir(),
        QStringLiteral("CSV-Datei (*.csv);;Alle Dateien (*)"));
    if (chosen.isEmpty()) return;
    _dialog_folder->remember(std::filesystem::path(chosen.toStdString()));
    std::optional<ArticleImportPreview> preview;
    try {
        const BusyCursor busy;
        preview.emplace(_article_store->preview_import(std::filesystem::path(chosen.toStdString())));
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Artikel importieren"), error_text(error));
        return;
    }
    ArticleImportDialog dialog(*preview, this);
    if (!dialogs().run_dialog(dialog)) return;
    ArticleImportOutcome outcome;
    try {
        const BusyCursor busy;
        outcome = _article_store->commit_import(*preview);
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Artikel importieren"), error_text(error));
        return;
    }
    // Stored, also when the list cannot be read afresh (the page says so).
    _load_article_list();
    statusBar()->showMessage(QStringLiteral("Import: %1 neue, %2 geänderte Artikel, %3 Zeilen abgelehnt.")
                                 .arg(outcome.new_articles)
                                 .arg(outcome.changed_articles)
                                 .arg(outcome.refused_rows),
                             8000);
}

void MainWindow::_handle_article_export() {
    const QString file_name =
        QDateTime::currentDateTime().toString(QStringLiteral("'artikel-'yyyyMMdd-HHmmss'.csv'"));
    const QString default_path = QDir::toNativeSeparators(QDir(_dialog_folder->start_dir()).filePath(file_name));
    QString chosen = dialogs().get_save_file_name(this, QStringLiteral("Artikel nach CSV exportieren"),
                                                  default_path, QStringLiteral("CSV-Datei (*.csv)"));
    if (chosen.isEmpty()) return;
    chosen = csv_export_path(this, chosen);
    if (chosen.isEmpty()) return;
    // The file holds every figure: those still being computed come first.
    if (!article_tab->ensure_figures({}, QStringLiteral("Artikel exportieren"))) return;
    std::filesystem::path written;
    try {
        written = _article_store->export_articles(std::filesystem::path(chosen.toStdString()), article_tab->list());
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Artikel exportieren"), error_text(error));
        return;
    }
    _dialog_folder->remember(written);
    statusBar()->showMessage(QStringLiteral("Artikel exportiert nach %1.").arg(native_path(written)), 8000);
}

}  // namespace gewinnrechner
