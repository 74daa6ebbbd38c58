// The window's tax settings: read at start, stored when the toolbar
// changes them, and handed to every channel and the article list.

#include <QString>

#include "domain/formatting.h"
#include "ui/articles/article_tab.h"
#include "ui/channel/channel_state.h"
#include "ui/channel/channel_tab.h"
#include "ui/common/error_text.h"
#include "ui/window/main_window.h"
#include "ui/window/stored_data_notice.h"
#include "ui/window/tax_settings_bar.h"

namespace gewinnrechner {

namespace {

// The settings by the names the notice of unreadable settings gives them.
const QString TAX_STATUS_SETTING = QStringLiteral("Besteuerung");
const QString FEE_VAT_SETTING = QStringLiteral("USt auf Gebühren");

QString status_label(TaxStatus status) {
    const std::string_view label = TAX_STATUS_LABELS[status];
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

}  // namespace

void MainWindow::_read_tax_settings() {
    // An unreadable stored setting leaves its default for this session.
    bool status_unreadable = false;
    bool rate_unreadable = false;
    const TaxSettings settings{
        .status = repository.get_tax_status(&status_unreadable),
        .fee_vat_rate_percent = repository.get_fee_vat_rate(&rate_unreadable),
    };
    if (status_unreadable) {
        stored_data_notice->set_fallback(TAX_STATUS_SETTING,
                                         QStringLiteral("'%1'").arg(status_label(settings.status)));
    }
    if (rate_unreadable) {
        stored_data_notice->set_fallback(
            FEE_VAT_SETTING, QString::fromStdString(format_percent(settings.fee_vat_rate_percent)));
    }
    tax_settings_bar->set_settings(settings);
    for (Channel channel : enum_members<Channel>()) {
        channel_states.at(channel)->set_tax_settings(settings.status, settings.fee_vat_rate_percent);
    }
}

void MainWindow::_handle_tax_settings_changed(const TaxSettings& settings) {
    try {
        repository.set_tax_status(settings.status);
        repository.set_fee_vat_rate(settings.fee_vat_rate_percent);
    } catch (const std::exception& error) {
        _show_error(QStringLiteral("Besteuerung speichern"), error_text(error));
        // The window calculates with what the toolbar shows, stored or not.
        _apply_tax_settings(settings);
        return;
    }
    stored_data_notice->clear_fallback(TAX_STATUS_SETTING);
    stored_data_notice->clear_fallback(FEE_VAT_SETTING);
    _apply_tax_settings(settings);
}

void MainWindow::_apply_tax_settings(const TaxSettings& settings) {
    // A built tab recalculates and reports through its state; a channel
    // without a tab recalculates what it holds. Each report reaches the
    // comparison and the last input.
    for (Channel channel : enum_members<Channel>()) {
        if (const auto built = channel_tabs.find(channel); built != channel_tabs.end()) {
            channel_states.at(channel)->set_tax_settings(settings.status,
                                                          settings.fee_vat_rate_percent);
            built->second->set_tax_settings(settings.status, settings.fee_vat_rate_percent);
        } else {
            channel_states.at(channel)->apply_tax_settings(settings.status,
                                                            settings.fee_vat_rate_percent);
        }
    }
    if (article_tab != nullptr) article_tab->set_tax_settings(settings.status, settings.fee_vat_rate_percent);
}

}  // namespace gewinnrechner
