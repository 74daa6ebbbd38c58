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
    ArticleListSetup setup = _article_store->load_list_settings();
    // The list calculates with the toolbar's tax settings, stored or not;
    // a later change reaches it through ArticleTab::set_tax_settings.
    const TaxSettings tax = tax_settings_bar->settings();
    setup.settings.tax_status = tax.status;
    setup.settings.fee_vat_rate_percent = tax.fee_vat_rate_percent;
    auto* tab = new ArticleTab(setup.settings, _page_parent());
    tab->set_presets(_presets);
    tab->set_articles(_article_store->list_articles());
    article_tab = tab;
    _connect_article_tab(tab);
    _replace_page(ARTICLE_PAGE, tab);
    if (!setup.notices.empty()) {
        QStringList notices;
        for (const auto& notice : setup.notices) notices << QString::fromStdString(notice);
        statusBar()->showMessage(notices.join(QLatin1Char(' ')), 10000);
    }
    return tab;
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
            _read_in_handler([this] { _reload_articles(); });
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
            _read_in_handler([this] { _reload_articles(); });
            return;
        }
        tab->remove_articles(ids);
        statusBar()->showMessage(QStringLiteral("%1 Artikel gelöscht.").arg(ids.size()), 6000);
    });
    connect(tab, &ArticleTab::preset_chosen, this, [this](Channel channel, const QString& name) {
        try {
            _article_store->set_list_preset(channel, name.toStdString());
        } catch (const std::exception& error) {
            _show_error(QStringLiteral("Preset der Artikelliste speichern"), error_text(error));
        }
    });
    connect(tab, &ArticleTab::goal_changed, this, [this](const ArticleGoal& goal) {
        try {
            _article_store->set_list_goal(goal);
        } catch (const std::exception&) {
            // Kept with every keystroke like the other goals.
        }
    });
    connect(tab, &ArticleTab::open_in_tab_requested, this, [this](const CalculationInput& input) {
        CalculationTab* target = channel_tab(input.channel);
        target->restore_calculation_input(input);
        tab_widget->setCurrentWidget(target);
        statusBar()->showMessage(QStringLiteral("Artikel in %1 geöffnet.").arg(channel_name(input.channel)), 6000);
    });
    connect(tab, &ArticleTab::import_requested, this, &MainWindow::_handle_article_import);
    connect(tab, &ArticleTab::export_requested, this, &MainWindow::_handle_article_export);
}

void MainWindow::_reload_articles() {
    if (article_tab != nullptr) article_tab->set_articles(_article_store->list_articles());
}

void MainWindow::_handle_article_import() {
    const QString chosen = dialogs().get_open_file_name(
        this, QStringLiteral("Artikel importieren"), export_start_dir(repository),
        QStringLiteral("CSV-Datei (*.csv);;Alle Dateien (*)"));
    if (chosen.isEmpty()) return;
    remember_export_dir(repository, std::filesystem::path(chosen.toStdString()));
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
    if (!_read_in_handler([this] { _reload_articles(); })) return;
    statusBar()->showMessage(QStringLiteral("Import: %1 neue, %2 geänderte Artikel, %3 Zeilen abgelehnt.")
                                 .arg(outcome.new_articles)
                                 .arg(outcome.changed_articles)
                                 .arg(outcome.refused_rows),
                             8000);
}

void MainWindow::_handle_article_export() {
    const QString file_name =
        QDateTime::currentDateTime().toString(QStringLiteral("'artikel-'yyyyMMdd-HHmmss'.csv'"));
    const QString default_path = QDir::toNativeSeparators(QDir(export_start_dir(repository)).filePath(file_name));
    QString chosen = dialogs().get_save_file_name(this, QStringLiteral("Artikel nach CSV exportieren"),
                                                  default_path, QStringLiteral("CSV-Datei (*.csv)"));
    if (chosen.isEmpty()) return;
    chosen = csv_export_path(this, chosen);
    if (chosen.isEmpty()) return;
    std::filesystem::path written;
    try {
        const ArticleListComputation& list = article_tab->list();
        written = _article_store->export_articles(std::filesystem::path(chosen.toStdString()), list.articles(),
                                                  list.figures());
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Artikel exportieren"), error_text(error));
        return;
    }
    remember_export_dir(repository, written);
    statusBar()->showMessage(QStringLiteral("Artikel exportiert nach %1.").arg(native_path(written)), 8000);
}

}  // namespace gewinnrechner
