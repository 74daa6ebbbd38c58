#pragma once

// One sales channel's calculation tab: the input form, the live result panel,
// the preset controls and the taking over of stored inputs. The tab never
// touches the store; everything it wants stored leaves through its signals.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "ui/common/metatypes.h"
#include "ui/channel/preset_box.h"
#include "ui/target_price/target_goal_editor.h"

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace gewinnrechner {

class FormColumnPanel;
class ReturnsBox;
class LoadUndo;
class TargetPriceBox;
class ChannelProfitChart;

// Row key -> (caption, field).
using RowStore = std::map<std::string, std::pair<QLabel*, QWidget*>>;

class CalculationTab : public QWidget {
    Q_OBJECT

public:
    static const QString START_HINT;
    static const QString SUCCESS_MESSAGE;
    static const QString PRESET_PLACEHOLDER;

    CalculationTab(gewinnrechner::Channel channel,
                   const gewinnrechner::ProfitCalculator& calculator,
                   const gewinnrechner::Decimal& default_vat_rate, QWidget* parent = nullptr);
    ~CalculationTab() override;

    Channel channel() const;

    // A new input built from the form; changes nothing.
    CalculationInput current_calculation_input() const;
    // Input and result of the latest recalculation (no result while the sales
    // price is 0,00 or the calculator rejected the input).
    const std::optional<CalculationInput>& current_input() const { return _current_input; }
    const std::optional<CalculationResult>& current_result() const { return _current_result; }

    // Rebuilds the preset list, keeping the selection by its text; emits nothing.
    void refresh_presets(const std::vector<gewinnrechner::Preset>& presets);
    // Selects the preset of that name, if listed, and puts the name into the name field.
    void select_preset_by_name(const QString& name);
    // Puts every value of the input into the form, then recalculates once.
    void restore_calculation_input(const gewinnrechner::CalculationInput& calculation_input);
    // Restores the saved input, with its own tax status and fee VAT rate;
    // the stored result is not used. The tab keeps them until the window's
    // tax settings next change.
    void load_saved_calculation(const gewinnrechner::SavedCalculation& saved);

    // How a request of this tab ended that the window carried out (saving
    // the calculation or a preset, deleting a preset, storing the default
    // VAT). A failure shows in the message line; a success clears an error
    // an earlier action left there, so the line tells the calculation's state.
    void report_request_failed(const QString& text);
    void report_request_done();

    // Puts the tab's controls, in the order the Tab key takes them, right
    // after `before` (the window's tab bar); what followed it follows the
    // save button. They stay there when the order changes with the layout.
    void anchor_tab_order(QWidget* before);

    // The window's tax status and fee VAT rate; the tab recalculates with
    // them and drops the settings of a loaded calculation.
    void set_tax_settings(gewinnrechner::TaxStatus status, const gewinnrechner::Decimal& fee_vat_rate);
    // The tax status and fee VAT rate the tab calculates with.
    TaxStatus tax_status() const;
    const Decimal& fee_vat_rate() const;
    // Whether the tab calculates with a loaded calculation's own settings.
    bool has_loaded_tax_settings() const { return _loaded_tax.has_value(); }

    // Form widgets. Every tab holds all of them; a channel places only those
    // it uses, the others stay hidden and keep their values.
    QDoubleSpinBox* sales_gross_input = nullptr;
    QDoubleSpinBox* purchase_input = nullptr;
    QDoubleSpinBox* shipping_charge_input = nullptr;
    QDoubleSpinBox* shipping_input = nullptr;
    QDoubleSpinBox* vat_input = nullptr;
    QDoubleSpinBox* platform_percent_input = nullptr;
    QDoubleSpinBox* platform_fixed_input = nullptr;
    QDoubleSpinBox* paypal_percent_input = nullptr;
    QDoubleSpinBox* paypal_fixed_input = nullptr;
    QDoubleSpinBox* ad_percent_input = nullptr;
    QDoubleSpinBox* ad_fixed_input = nullptr;
    QDoubleSpinBox* amazon_fba_fulfillment_input = nullptr;
    QDoubleSpinBox* amazon_fba_storage_input = nullptr;
    QDoubleSpinBox* amazon_fba_additional_input = nullptr;
    QDoubleSpinBox* amazon_preparation_input = nullptr;
    QLineEdit* product_name_input = nullptr;
    QLineEdit* note_input = nullptr;
    QComboBox* ebay_profit_mode_combo = nullptr;
    QComboBox* amazon_fulfillment_mode_combo = nullptr;
    QComboBox* amazon_fee_basis_mode_combo = nullptr;
    QComboBox* amazon_profit_mode_combo = nullptr;
    QPushButton* ebay_advanced_input_button = nullptr;
    QPushButton* ebay_details_button = nullptr;
    QComboBox* preset_combo = nullptr;
    QLineEdit* preset_name_input = nullptr;
    QPushButton* load_preset_button = nullptr;
    QPushButton* save_preset_button = nullptr;
    QPushButton* delete_preset_button = nullptr;
    QPushButton* default_vat_button = nullptr;
    QPushButton* save_button = nullptr;
    QLabel* channel_hint = nullptr;
    QLabel* amazon_mode_hint = nullptr;
    QLabel* validation_label = nullptr;
    // Target and break-even price of the current input.
    TargetPriceBox* target_price_box = nullptr;
    // Return rate, unsellable share and cost per return (every channel).
    ReturnsBox* returns_box = nullptr;
    // Beside the plain profit on the "Gewinn" card: the expected profit,
    // shown while a return rate is entered.
    QLabel* expected_profit_summary = nullptr;
    // Below the box and the result rows: the channel's profit over its sales
    // price, foldable.
    ChannelProfitChart* profit_chart = nullptr;
    // The way back from a taken-over preset or saved calculation.
    LoadUndo* load_undo = nullptr;

    // Result values by key (37 labels) and the five summary card values.
    std::map<std::string, QLabel*> result_labels;
    std::map<std::string, QLabel*> summary_labels;
    // The captions of the summary cards, by the key of their value.
    std::map<std::string, QLabel*> summary_captions;

    // Rows of the input form and of the result details.
    RowStore input_rows;
    RowStore result_rows;

    // Containers. A group a channel does not use is never placed or shown.
    // Foldable; the shop has none.
    PresetBox* preset_group = nullptr;
    QGroupBox* input_group = nullptr;
    QGroupBox* ebay_advanced_group = nullptr;
    QGroupBox* result_group = nullptr;
    QGroupBox* ebay_details_group = nullptr;
    QFormLayout* input_form = nullptr;
    QFormLayout* result_form = nullptr;
    // The boxes of the form column, in one column or side by side.
    FormColumnPanel* form_panel = nullptr;
    // The two scrollable columns (form on the left, results on the right).
    QScrollArea* form_scroll_area = nullptr;
    QScrollArea* result_scroll_area = nullptr;
    // Below both columns: default-VAT button, message line, save button.
    QWidget* action_bar = nullptr;

signals:
    void calculation_updated(gewinnrechner::Channel channel,
                             const gewinnrechner::CalculationInput& calculation_input,
                             const std::optional<gewinnrechner::CalculationResult>& calculation_result,
                             const QString& message);
    void save_requested(const gewinnrechner::CalculationInput& calculation_input,
                        const gewinnrechner::CalculationResult& calculation_result);
    void preset_save_requested(const gewinnrechner::Preset& preset);
    void preset_delete_requested(const gewinnrechner::Preset& preset);
    void default_vat_requested(const gewinnrechner::Decimal& vat_rate);
    void target_goal_changed(gewinnrechner::Channel channel, const gewinnrechner::TargetGoal& goal);

private:
    void _create_fields(const Decimal& default_vat_rate,
                        const std::function<QWidget*(std::string_view)>& home);
    PresetControls _create_preset_controls(QWidget* box);
    // A result label made in `parent`, kept under `key`.
    QLabel* _make_result_label(const char* key, QWidget* parent);
    // The result labels this channel shows nowhere.
    void _create_unplaced_result_labels();
    void _build_ui(const Decimal& default_vat_rate);
    // Fill the column of each side, already in its scroll area.
    void _build_form_column(QWidget* column, const Decimal& default_vat_rate);
    void _build_result_column(QWidget* column);
    QGroupBox* _build_result_group(QWidget* column);
    QWidget* _build_summary_panel(QWidget* parent);
    QGroupBox* _build_ebay_details_group(QWidget* column);
    void _set_tab_order();
    void _connect_signals();
    void _add_row(QFormLayout* layout, RowStore& store, const std::string& key,
                  const QString& caption, QWidget* field);
    static void _set_row_visibility(RowStore& store, const std::string& key, bool visible);

    void _update_amazon_controls();
    // Captions, the VAT field, the profit views and the VAT rows as the
    // tax status asks.
    void _update_tax_controls();
    // Restores an input with its own tax settings (a saved calculation, or
    // the inputs from before a load).
    void _restore_input_with_tax(const CalculationInput& input);
    void _update_ebay_section_state();
    ProfitMode _selected_ebay_profit_mode() const;
    AmazonFulfillmentMode _selected_amazon_fulfillment_mode() const;
    AmazonFeeBasisMode _selected_amazon_fee_basis_mode() const;
    ProfitMode _selected_amazon_profit_mode() const;

    void _recalculate();
    void _render_result(const CalculationInput& input, const CalculationResult& result);
    void _reset_result_labels();
    void _emit_save_requested();
    void _show_error(const QString& text);
    void _set_message(const QString& text, const char* state);
    // What the latest recalculation put into the message line.
    QString _calculation_message;
    const char* _calculation_message_state = "hint";

    std::optional<Preset> _selected_preset() const;
    // The combo index of the preset of that full name (the combo shows long
    // names shortened); -1 when there is none.
    int _preset_index(const QString& name) const;
    void _handle_preset_selection_changed(const QString& text);
    void _handle_load_preset();
    void _apply_preset_values(const Preset& preset);
    void _handle_save_preset();
    void _handle_delete_preset();
    void _handle_default_vat();
    // Runs `load`, then offers to go back to the inputs from before it.
    void _load_with_undo(const QString& what, const std::function<void()>& load);

    const Channel _channel;
    const ProfitCalculator& _calculator;
    const bool _is_shop;
    const bool _is_ebay;
    const bool _is_amazon;
    std::array<QDoubleSpinBox*, 15> _numeric_widgets{};
    QPointer<QWidget> _tab_order_anchor;
    // The holder of the widgets this channel does not place.
    std::unique_ptr<QWidget> _unplaced;
    std::optional<CalculationInput> _current_input;
    std::optional<CalculationResult> _current_result;
    // The window's tax settings, and those of a loaded calculation that
    // stand in for them until the window's next change.
    struct TaxChoice {
        TaxStatus status;
        Decimal fee_vat_rate;
    };
    TaxChoice _window_tax{TaxStatus::STANDARD, Decimal::from_parts(false, 1900, -2)};
    std::optional<TaxChoice> _loaded_tax;
};

}  // namespace gewinnrechner
