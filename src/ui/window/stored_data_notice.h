#pragma once

// A lasting part of the status bar that says which stored data could not be
// read this session: how many presets were left out, and which settings fell
// back to their defaults. One item is shown as a whole sentence, several are
// named in one line; the tooltip holds a sentence for each. Hidden while
// everything reads.

#include <QLabel>
#include <QString>
#include <utility>
#include <vector>

namespace gewinnrechner {

class StoredDataNotice : public QLabel {
    Q_OBJECT

public:
    explicit StoredDataNotice(QWidget* parent = nullptr);

    // The number of stored presets that could not be read (0: none).
    void set_unreadable_presets(int count);
    // The setting, by its German name, could not be read; `value` says what
    // holds instead for this session ("19,00 %", "'System'").
    void set_fallback(const QString& setting, const QString& value);
    // The setting holds a readable value again (the user stored a new one).
    void clear_fallback(const QString& setting);

    // The widest the shown text gets, in pixels; longer texts end in "…".
    static constexpr int MAXIMUM_WIDTH = 640;

private:
    void _update();

    int _unreadable_presets = 0;
    std::vector<std::pair<QString, QString>> _fallbacks;
};

}  // namespace gewinnrechner
