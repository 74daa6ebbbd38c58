#pragma once

// The tab "Vergleich": ten key figures of the three channel tabs side by
// side, as each tab last calculated them. It reads and stores nothing; the
// main window forwards every channel report to update_channel.

#include <QString>
#include <QWidget>
#include <array>
#include <map>
#include <optional>

#include "domain/models.h"
#include "ui/metatypes.h"

class QLabel;
class QTableWidget;

namespace gewinnrechner {

// What one channel last reported: its inputs and, when they gave a valid
// calculation, the result.
struct ComparisonValue {
    const std::optional<CalculationInput> calculation_input;
    const std::optional<CalculationResult> calculation_result;
};

class ComparisonTab : public QWidget {
    Q_OBJECT

public:
    static constexpr int METRIC_COUNT = 10;

    explicit ComparisonTab(QWidget* parent = nullptr);

    // Replaces the channel's pair and redraws all value columns.
    void update_channel(gewinnrechner::Channel channel,
                        const std::optional<gewinnrechner::CalculationInput>& calculation_input,
                        const std::optional<gewinnrechner::CalculationResult>& calculation_result);

    // The pair the channel last reported.
    const ComparisonValue& value(Channel channel) const { return _values.at(channel); }

    QLabel* info_label;
    QTableWidget* table;

private:
    void _set_metric_labels();
    void _render();
    static std::array<QString, METRIC_COUNT> _build_values(const ComparisonValue& value);

    // Exactly one entry per channel.
    std::map<Channel, ComparisonValue> _values;
};

}  // namespace gewinnrechner
