/*
 * Derives a status label from two pieces of state, the number of unreadable presets and a list of
 * settings with their fallback values. Each setter changes its piece and then has _update work out
 * visibility, tooltip and shown text afresh, so no setter depends on another having run before.
 */
#include "ui/window/stored_data_notice.h"

#include <QStringList>
#include <algorithm>

namespace gewinnrechner {

StoredDataNotice::StoredDataNotice(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("storedDataNotice"));
    setWordWrap(false);
    hide();
}

void StoredDataNotice::set_unreadable_presets(int count) {
    _unreadable_presets = count;
    _update();
}

// Removing the older entry first keeps a setting from being listed twice; set again, it moves to
// the end with its new value.
void StoredDataNotice::set_fallback(const QString& setting, const QString& value) {
    clear_fallback(setting);
    _fallbacks.emplace_back(setting, value);
    _update();
}

void StoredDataNotice::clear_fallback(const QString& setting) {
    std::erase_if(_fallbacks, [&](const auto& fallback) { return fallback.first == setting; });
    _update();
}

void StoredDataNotice::_update() {
    // One sentence per item, all of them in the tooltip.
    QStringList details;
    // Filled in step with details: 2 presets and one setting give two entries in each list, and
    // the count of details picks the one-line form.
    QStringList names;
    if (_unreadable_presets == 1) {
        details << QStringLiteral("1 gespeichertes Preset konnte nicht gelesen werden.");
        names << QStringLiteral("1 Preset");
    } else if (_unreadable_presets > 1) {
        details << QStringLiteral("%1 gespeicherte Presets konnten nicht gelesen werden.").arg(_unreadable_presets);
        names << QStringLiteral("%1 Presets").arg(_unreadable_presets);
    }
    for (const auto& [setting, value] : _fallbacks) {
        // The two-argument arg fills both places in one pass, so a percent sign inside the
        // setting's name is not taken for a place marker.
        details << QStringLiteral("Gespeicherte Einstellung '%1' ist nicht lesbar; für diese Sitzung gilt %2.")
                       .arg(setting, value);
        names << QStringLiteral("'%1'").arg(setting);
    }
    setVisible(!details.isEmpty());
    if (details.isEmpty()) {
        clear();
        setToolTip(QString());
        return;
    }
    setToolTip(details.join(QLatin1Char('\n')));
    // A single item says it all; several are named in one line.
    QString shown = details.front();
    if (details.size() > 1) {
        shown = QStringLiteral("Nicht lesbar: %1. ").arg(names.join(QStringLiteral(", "))) +
                (_unreadable_presets > 0 ? QStringLiteral("Die Presets fehlen in den Listen, für die Einstellungen "
                                                          "gelten in dieser Sitzung Standardwerte.")
                                         : QStringLiteral("Für diese Sitzung gelten ihre Standardwerte."));
    }
    // The status bar must not widen the window; the tooltip keeps the rest.
    setText(fontMetrics().elidedText(shown, Qt::ElideRight, MAXIMUM_WIDTH));
}

}  // namespace gewinnrechner
