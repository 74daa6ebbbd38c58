/*
 * Shows a one-line notice about stored presets that could not be read and settings that fell back
 * to another value. Each setter changes its part of the state and then rebuilds the whole text, so
 * the order of calls does not matter.
 */
#include "ui/stored_data_notice.h"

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

void StoredDataNotice::set_fallback(const QString& setting, const QString& value) {
    // Removing the old entry first keeps one entry per setting; a repeated report replaces the
    // value and moves to the end.
    clear_fallback(setting);
    _fallbacks.emplace_back(setting, value);
    _update();
}

void StoredDataNotice::clear_fallback(const QString& setting) {
    std::erase_if(_fallbacks, [&](const auto& fallback) { return fallback.first == setting; });
    _update();
}

void StoredDataNotice::_update() {
    QStringList parts;
    if (_unreadable_presets == 1) {
        parts << QStringLiteral("1 gespeichertes Preset konnte nicht gelesen werden.");
    } else if (_unreadable_presets > 1) {
        parts << QStringLiteral("%1 gespeicherte Presets konnten nicht gelesen werden.").arg(_unreadable_presets);
    }
    for (const auto& [setting, value] : _fallbacks) {
        parts << QStringLiteral("Gespeicherte Einstellung '%1' ist nicht lesbar; für diese Sitzung gilt %2.")
                     .arg(setting, value);
    }
    setText(parts.join(QLatin1Char(' ')));
    // With nothing to report the label disappears instead of leaving an empty line.
    setVisible(!parts.isEmpty());
}

}  // namespace gewinnrechner
