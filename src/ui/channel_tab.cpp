/*
 * Builds the tab of one sales channel and keeps its results in step with its fields. Construction
 * makes the same input widgets for each channel, places those that the row tables name and hides
 * what is left over. A changed field leads to _recalculate(), which reads the whole form, stores
 * input and result, renders them and reports them in calculation_updated. Loading a preset or a
 * saved calculation fills the fields with their signals blocked and recalculates once at the end.
 * Storing is left to the receivers of the signals.
 */
#include "ui/channel_tab.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <string_view>

#include "domain/formatting.h"
#include "ui/amount_spin_box.h"
#include "ui/channel_state.h"
#include "ui/choice_tips.h"
#include "ui/dialogs.h"
#include "ui/display_text.h"
#include "ui/form_values.h"
#include "ui/load_undo.h"
#include "ui/wheel_guard.h"
#include "ui/tab_layout.h"
#include "ui/channel_profit_chart.h"
#include "ui/target_price_box.h"

namespace gewinnrechner {

const QString CalculationTab::START_HINT = calculation_start_hint();
const QString CalculationTab::SUCCESS_MESSAGE =
    QStringLiteral("Berechnung ist aktuell und kann gespeichert werden.");
const QString CalculationTab::PRESET_PLACEHOLDER = QStringLiteral("- Preset wählen -");

namespace {

// Widths in pixels. A caption asks for one line up to the preferred maximum and wraps beyond it;
// CaptionLabel::sizeHint() does that sum.
constexpr int FIELD_MINIMUM_WIDTH = 180;
constexpr int CAPTION_MINIMUM_WIDTH = 180;
constexpr int CAPTION_PREFERRED_MAXIMUM_WIDTH = 330;

// The widest text a summary card has to hold without cutting it off.
const QString WIDEST_SUMMARY_TEXT = QStringLiteral("-99.999.999,99 €");

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString money_text(const Decimal& value) { return QString::fromStdString(format_currency(value)); }
QString percent_text(const Decimal& value) { return QString::fromStdString(format_percent(value)); }
// "1,20 € (12,00 %)"
QString fee_text(const Decimal& amount, const Decimal& rate) {
    return money_text(amount) + QStringLiteral(" (") + percent_text(rate) + QStringLiteral(")");
}

// Field values are read as Decimal through this one helper, for the calculation, for presets and
// for the default VAT alike.
Decimal _decimal_from_spinbox(const QDoubleSpinBox* spin_box) {
    return field_value_to_decimal(spin_box->value());
}

void set_spin_value(QDoubleSpinBox* spin_box, const Decimal& value) {
    // The spin box clamps a value outside its range, so what is read back can differ from what was
    // put in. It sends valueChanged only if the value really changes.
    spin_box->setValue(decimal_to_field_value(value));
}

void repolish(QWidget* widget) {
    // A widget not polished yet takes its look when it first is.
    if (!widget->testAttribute(Qt::WA_WState_Polished)) return;
    // A style sheet rule that depends on a name or a property is matched when the widget is
    // polished. Changing the name or property alone would leave the old look on screen.
    QStyle* style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

// Style-sheet work is by far the dearest part of a keystroke, so the hooks
// below touch a widget only when its look really changes; a widget whose
// name, property or own sheet stays as it was keeps its polish.
void set_style_hook_name(QWidget* widget, const QString& name) {
    if (widget->objectName() == name) return;
    widget->setObjectName(name);
    repolish(widget);
}

void set_style_hook_property(QWidget* widget, const char* name, const QString& value) {
    // A property that was never set reads as an empty string. Clearing the tone of a label that
    // never had one therefore stops here and costs no repolish.
    if (widget->property(name).toString() == value) return;
    widget->setProperty(name, value);
    repolish(widget);
}

void set_style_hook_state(QWidget* widget, const QString& state) {
    set_style_hook_property(widget, "state", state);
}

// A row caption: word-wrapped, but asking for one line up to a sensible width,
// so a short caption does not wrap while its column has room to spare.
class CaptionLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // Asks for the full line plus margins, up to the maximum. A text of 250 px without side
    // margins gives 251; if QLabel suggests 180, the hint becomes 251 wide. A text of 400 px gives
    // 401, is cut to 330 and wraps.
    QSize sizeHint() const override {
        QSize size = QLabel::sizeHint();
        const QMargins margins = contentsMargins();
        const int one_line = fontMetrics().horizontalAdvance(text()) + 2 * margin() +
                             margins.left() + margins.right() + 1;
        const int width = std::min(one_line, CAPTION_PREFERRED_MAXIMUM_WIDTH);
        // The height has to be worked out again for the new width, or the row would keep the
        // height of the narrower, more often wrapped text.
        if (width > size.width()) size = QSize(width, heightForWidth(width));
        return size;
    }
};

// A form layout gives a caption at most 7/4 of its own height and puts it at
// the top of the row; next to a tall input field a one-line caption then sits
// a few pixels high. A little room above and below lets the caption take the
// full row, where its text is centred on the field's.
void centre_on_input_field(QLabel* caption, const QWidget* field) {
    // The value labels of the result rows are about as high as their captions, so they get no
    // extra room and the rows stay close.
    if (qobject_cast<const QLabel*>(field) == nullptr) caption->setContentsMargins(0, 5, 0, 5);
}

// The caption of a form row: at least 180 px wide, word-wrapped.
QLabel* make_row_caption(const QString& text, const QWidget* field) {
    // It is made without a parent; adding it to a form that sits in a widget gives it one, and
    // with it an owner.
    auto* caption = new CaptionLabel(text);
    caption->setMinimumWidth(CAPTION_MINIMUM_WIDTH);
    caption->setWordWrap(true);
    centre_on_input_field(caption, field);
    return caption;
}

// Common to money and percent fields: two places, nothing below zero, and an upper limit from the
// caller. The suffix is display only and not part of value().
QDoubleSpinBox* make_spin_box(QWidget* parent, double maximum, const QString& suffix,
                              double initial) {
    auto* spin_box = new AmountSpinBox(parent);
    spin_box->setDecimals(2);
    spin_box->setRange(0.0, maximum);
    spin_box->setSingleStep(0.1);
    spin_box->setGroupSeparatorShown(true);
    spin_box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The window's rounded field style leaves the step arrows no room, and Qt
    // draws them as stray lines; the arrow keys still step the value.
    spin_box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin_box->setSuffix(suffix);
    spin_box->setMinimumWidth(FIELD_MINIMUM_WIDTH);
    // The start value comes after the range. A new QDoubleSpinBox ends at 99.99, so a larger
    // amount set earlier would be cut to that.
    spin_box->setValue(initial);
    return spin_box;
}

QDoubleSpinBox* make_money_spin_box(QWidget* parent, double initial = 0.0) {
    return make_spin_box(parent, MONEY_MAXIMUM, QStringLiteral(" €"), initial);
}

QDoubleSpinBox* make_percent_spin_box(QWidget* parent, double maximum, double initial = 0.0) {
    return make_spin_box(parent, maximum, QStringLiteral(" %"), initial);
}

template <class E, std::size_t N>
QComboBox* make_choice(QWidget* parent, const LabelTable<E, N>& labels) {
    auto* combo = new QComboBox(parent);
    // Each item carries the enum member itself as its data. Reading and selecting go by that data,
    // so a label can be reworded without touching the logic.
    for (const auto& [member, label] : labels) combo->addItem(qs(label), QVariant::fromValue(member));
    combo->setCurrentIndex(0);
    return combo;
}

QPushButton* make_button(QWidget* parent, const QString& text, const char* button_style) {
    auto* button = new QPushButton(text, parent);
    // A null style leaves the property unset, and the button keeps the plain look, as the save
    // button does.
    if (button_style != nullptr) button->setProperty("buttonStyle", QString::fromLatin1(button_style));
    return button;
}

// The member an item's data stands for: the member itself or its text value.
template <class E>
std::optional<E> choice_member(const QVariant& data) {
    // Checking the stored type first matters because value<E>() on other data would quietly give a
    // default member. Data of another type, or none at all, ends in nullopt.
    if (data.metaType() == QMetaType::fromType<E>()) return data.value<E>();
    if (data.metaType() == QMetaType::fromType<QString>()) {
        return enum_try_from_text<E>(data.toString().toStdString());
    }
    return std::nullopt;
}

template <class E>
E selected_choice(const QComboBox* combo, E fallback) {
    // An empty combo has no current data; the fallback then stands in, so callers get a usable
    // member in each case.
    return choice_member<E>(combo->currentData()).value_or(fallback);
}

// Makes the first item that stands for `value` current; without one the
// current item stays.
template <class E>
void _select_combo_data(QComboBox* combo, E value) {
    // Compares by member or by text, matching the two kinds of data that choice_member() accepts.
    // Changing the index sends the combo's signal unless the caller blocks it, and both loading
    // methods do.
    const QString text = qs(enum_text(value));
    for (int index = 0; index < combo->count(); ++index) {
        const QVariant data = combo->itemData(index);
        const bool same_member =
            data.metaType() == QMetaType::fromType<E>() && data.value<E>() == value;
        const bool same_text =
            data.metaType() == QMetaType::fromType<QString>() && data.toString() == text;
        if (same_member || same_text) {
            combo->setCurrentIndex(index);
            return;
        }
    }
}

QString channel_hint_text(Channel channel) {
    switch (channel) {
        case Channel::SHOP:
            return QStringLiteral(
                "Der Kundenversand wird brutto eingetragen. Die tatsächlichen Versandkosten "
                "werden netto abgezogen. Wenn der Kunde mehr Versand zahlt, als dich der Versand "
                "netto kostet, erhöht die Differenz den Gewinn. Standardmäßig ist 2,99 % + 0,39 € "
                "für normale Inlandszahlungen vorbelegt.");
        case Channel::EBAY:
            return QStringLiteral(
                "Im eBay-Tab siehst du zuerst die wichtigsten Tageswerte für Gewinn, Gebühren und "
                "Kosten. Erweiterte Angaben und die vollständige eBay-Gebührenaufschlüsselung "
                "lassen sich bei Bedarf einfach einblenden. Die eBay-Gebührenbasis bleibt "
                "Verkaufspreis brutto plus Versand vom Kunden brutto.");
        case Channel::AMAZON:
            return QStringLiteral(
                "Im Amazon-Tab kannst du FBM und FBA getrennt planen. Die Amazon Verkaufsgebühr, "
                "die fixe Gebühr, die Gebührenbasis und der Gewinnmodus sind frei konfigurierbar, "
                "damit sich unterschiedliche Kategorien, Tarife und künftige Gebührenänderungen "
                "sauber abbilden lassen.");
    }
    // Reached only by a value outside the three channels, since each case above returns.
    return {};
}

struct RowSpec {
    const char* key;
    const char* caption;
};

// The one of three per-channel values that belongs to `channel`.
template <class T>
const T& for_channel(Channel channel, const T& shop, const T& ebay, const T& amazon) {
    // The result is a reference to one of the arguments, so these must outlive its use. The row
    // tables passed in are static and do.
    switch (channel) {
        case Channel::SHOP:
            return shop;
        case Channel::EBAY:
            return ebay;
        case Channel::AMAZON:
            break;
    }
    return amazon;
}

// The rows of the "Eingaben" box, in the order each channel shows them. The
// key names the CalculationInput field that the row's widget edits.
const std::vector<RowSpec>& input_row_specs(Channel channel) {
    // Each table is built on the first call and lives until the program ends, which is why a
    // reference to it can be handed out. Its keys must exist in field_of in _build_form_column().
    static const std::vector<RowSpec> shop{
        {"sales_gross", "Warenwert brutto"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_charge_gross", "Versand vom Kunden bezahlt brutto"},
        {"shipping_cost", "Tatsächliche Versandkosten netto"},
        {"paypal_percent_fee", "PayPal-Gebühr in %"},
        {"paypal_fixed_fee", "PayPal-Gebühr fix"},
        {"vat_rate_percent", "Umsatzsteuer"},
    };
    // The customer's shipping charge and the profit mode are missing here because they sit in the
    // advanced box. For the same reason they have no entry in input_rows.
    static const std::vector<RowSpec> ebay{
        {"sales_gross", "Verkaufspreis brutto"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_cost", "Versandkosten netto"},
        {"platform_percent_fee", "eBay-Gebühr variabel in %"},
        {"platform_fixed_fee", "eBay-Gebühr fix netto"},
        {"ad_percent_fee", "Werbekosten in %"},
        {"ad_fixed_cost", "Werbekosten fix"},
        {"vat_rate_percent", "Umsatzsteuer"},
    };
    // Lists the rows of both fulfilment modes together; _update_amazon_controls() then hides those
    // that do not belong to the chosen one.
    static const std::vector<RowSpec> amazon{
        {"sales_gross", "Verkaufspreis brutto"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_charge_gross", "Versand vom Kunden brutto"},
        {"amazon_fulfillment_mode", "Fulfillment-Modus"},
        {"shipping_cost", "Versandkosten Verkäufer netto"},
        {"amazon_fba_fulfillment_fee_net", "FBA Versandgebühr netto"},
        {"amazon_fba_storage_cost_net", "FBA Lagerkosten netto"},
        {"amazon_fba_additional_cost_net", "FBA Zusatzkosten netto"},
        {"amazon_preparation_cost_net", "Vorbereitung / Verpackung netto"},
        {"vat_rate_percent", "Umsatzsteuer"},
        {"platform_percent_fee", "Amazon Verkaufsgebühr in %"},
        {"platform_fixed_fee", "Amazon Gebühr fix"},
        {"amazon_fee_basis_mode", "Amazon Gebührenbasis Modus"},
        {"amazon_profit_mode", "Gewinnmodus"},
        {"ad_percent_fee", "Werbekosten in %"},
        {"ad_fixed_cost", "Werbekosten fix"},
    };
    return for_channel(channel, shop, ebay, amazon);
}

// Added below the channel's own rows, so these two end the form in each tab.
constexpr std::array<RowSpec, 2> CLOSING_INPUT_ROWS{{
    {"product_name", "Produktname"},
    {"note", "Notiz"},
}};

// The "Erweiterte eBay-Angaben" box: plain rows, not kept in the row store.
constexpr std::array<RowSpec, 2> EBAY_ADVANCED_ROWS{{
    {"shipping_charge_gross", "Versand vom Kunden brutto"},
    {"ebay_profit_mode", "Gewinnmodus"},
}};

// The 31 result keys.
constexpr std::array<const char*, 31> RESULT_KEYS{
    "purchase_net",
    "sales_gross",
    "sales_gross_total",
    "sales_net",
    "goods_net",
    "shipping_charge_gross",
    "shipping_charge_net",
    "shipping_cost",
    "shipping_surplus_net",
    "platform_variable",
    "platform_fixed",
    "platform_total",
    "ebay_fee_vat",
    "ebay_fee_gross",
    "ebay_payout_after_fees",
    "ebay_fee_net_detail",
    "ebay_profit_mode_value",
    "amazon_fee_basis",
    "amazon_fee_vat",
    "amazon_fee_gross",
    "amazon_fba_fulfillment_fee_net",
    "amazon_fba_storage_cost_net",
    "amazon_fba_additional_cost_net",
    "amazon_preparation_cost_net",
    "ad_variable",
    "ad_fixed",
    "ad_total",
    "total_cost",
    "profit_eur",
    "profit_margin",
    "markup",
};

// Each key here must also be in RESULT_KEYS, because _render_result() copies the text of a card
// from the result label of the same key.
constexpr std::array<const char*, 5> SUMMARY_KEYS{
    "sales_net", "platform_total", "total_cost", "profit_eur", "profit_margin",
};

const std::vector<RowSpec>& result_row_specs(Channel channel) {
    static const std::vector<RowSpec> shop{
        {"sales_gross", "Warenwert brutto"},
        {"shipping_charge_gross", "Versand vom Kunden bezahlt brutto"},
        {"sales_gross_total", "Gesamtbetrag brutto"},
        {"goods_net", "Warenwert netto"},
        {"shipping_charge_net", "Versand vom Kunden netto"},
        {"sales_net", "Gesamtbetrag netto"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_cost", "Tatsächliche Versandkosten netto"},
        {"shipping_surplus_net", "Versandüberschuss netto vor Zahlungsgebühr"},
        {"platform_variable", "PayPal Gebühr variabel"},
        {"platform_fixed", "PayPal Gebühr fix"},
        {"platform_total", "PayPal Gebühr gesamt"},
    };
    // Kept short: the parts of the fee stand in EBAY_DETAIL_ROWS. A key may appear in one of the
    // two tables but not in both, since there is a single label per key and a widget can sit in
    // one place only.
    static const std::vector<RowSpec> ebay{
        {"sales_net", "Gesamtverkauf netto"},
        {"platform_total", "eBay-Gebühren gesamt"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_cost", "Versandkosten netto"},
        {"ad_total", "Werbekosten gesamt"},
    };
    static const std::vector<RowSpec> amazon{
        {"sales_gross", "Verkaufsbetrag brutto"},
        {"shipping_charge_gross", "Versand vom Kunden brutto"},
        {"amazon_fee_basis", "Amazon Gebührenbasis"},
        {"sales_gross_total", "Gesamtverkauf brutto"},
        {"sales_net", "Gesamtverkauf netto"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_cost", "Versandkosten Verkäufer netto"},
        {"amazon_fba_fulfillment_fee_net", "FBA Versandgebühr netto"},
        {"amazon_fba_storage_cost_net", "FBA Lagerkosten netto"},
        {"amazon_fba_additional_cost_net", "FBA Zusatzkosten netto"},
        {"amazon_preparation_cost_net", "Vorbereitung / Verpackung netto"},
        {"platform_variable", "Amazon Verkaufsgebühr variabel"},
        {"platform_fixed", "Amazon Gebühr fix"},
        {"platform_total", "Amazon Gebühren netto"},
        {"amazon_fee_vat", "Umsatzsteuer auf Amazon Gebühren"},
        {"amazon_fee_gross", "Amazon Gebühren brutto"},
        {"ad_variable", "Werbekosten variabel"},
        {"ad_fixed", "Werbekosten fix"},
        {"ad_total", "Werbekosten gesamt"},
    };
    return for_channel(channel, shop, ebay, amazon);
}

// These follow the channel's own rows, so each tab ends with the same four figures.
constexpr std::array<RowSpec, 4> CLOSING_RESULT_ROWS{{
    {"total_cost", "Gesamtkosten"},
    {"profit_eur", "Gewinn in €"},
    {"profit_margin", "Gewinnmarge"},
    {"markup", "Aufschlag auf Kosten"},
}};

// ebay_fee_net_detail shows the same amount as platform_total. It has a key of its own because the
// label of platform_total is already placed in the result form.
constexpr std::array<RowSpec, 8> EBAY_DETAIL_ROWS{{
    {"sales_gross_total", "eBay-Gebührenbasis brutto"},
    {"platform_variable", "eBay-Gebühr variabel"},
    {"platform_fixed", "eBay-Gebühr fix"},
    {"ebay_fee_net_detail", "eBay-Gebühren netto"},
    {"ebay_fee_vat", "Umsatzsteuer auf eBay-Gebühren"},
    {"ebay_fee_gross", "eBay-Gebühren brutto"},
    {"ebay_payout_after_fees", "Auszahlung nach eBay-Gebühren"},
    {"ebay_profit_mode_value", "Gewinnmodus"},
}};

QString summary_caption(Channel channel, std::string_view key) {
    // Shop and Amazon share this caption; only eBay words it differently.
    if (key == "sales_net") {
        return channel == Channel::EBAY ? QStringLiteral("Gesamtverkauf netto")
                                        : QStringLiteral("Gesamtbetrag netto");
    }
    if (key == "platform_total") {
        switch (channel) {
            case Channel::SHOP:
                return QStringLiteral("PayPal Gebühr gesamt");
            case Channel::EBAY:
                return QStringLiteral("eBay Gebühren gesamt");
            case Channel::AMAZON:
                return QStringLiteral("Amazon Gebühren netto");
        }
    }
    if (key == "total_cost") return QStringLiteral("Gesamtkosten");
    if (key == "profit_eur") return QStringLiteral("Gewinn");
    // Everything not matched above ends here, including "profit_margin". A new summary key needs a
    // branch of its own or it would be captioned as the margin.
    return QStringLiteral("Gewinnmarge");
}

// A scroll area for one column of the tab; the column keeps its natural
// height and scrolls when the window is lower than the column. The column is
// put in place before it is filled: a widget moved after it was polished is
// polished once more.
QScrollArea* make_column_scroll_area(QWidget* parent,
                                     const std::function<void(QWidget*)>& fill_column) {
    auto* scroll_area = new QScrollArea(parent);
    scroll_area->setWidgetResizable(true);
    scroll_area->setFrameShape(QFrame::NoFrame);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* column = new QWidget;
    // The scroll area becomes the owner of the column here, which is why that was made without a
    // parent.
    scroll_area->setWidget(column);
    fill_column(column);
    // Let the tab's own background show through the column.
    column->setAutoFillBackground(false);
    // setWidget() switches the background fill of its widget on, so turning it off has to come
    // after that call. The viewport behind the column paints a background of its own and needs the
    // same.
    scroll_area->viewport()->setAutoFillBackground(false);
    return scroll_area;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CalculationTab::CalculationTab(Channel channel, const ProfitCalculator& calculator,
                               const Decimal& default_vat_rate, QWidget* parent)
    : QWidget(parent),
      _channel(channel),
      _calculator(calculator),
      _is_shop(channel == Channel::SHOP),
      _is_ebay(channel == Channel::EBAY),
      _is_amazon(channel == Channel::AMAZON) {
    // Makes the types known by name at run time, so they can travel in queued signals. Several
    // tabs repeat this, which has no further effect.
    qRegisterMetaType<Channel>();
    qRegisterMetaType<Decimal>();
    qRegisterMetaType<CalculationInput>();
    qRegisterMetaType<CalculationResult>();
    qRegisterMetaType<std::optional<CalculationResult>>();
    qRegisterMetaType<Preset>();
    qRegisterMetaType<SavedCalculation>();

    // The order matters. Widgets and labels must exist before they are placed, and signals are
    // connected only after the start values are set, so filling the fields does not set off a
    // calculation each time. One explicit run then brings results, message and save button into
    // their first state.
    _create_widgets(default_vat_rate);
    _create_result_labels();
    _build_ui();
    _connect_signals();
    _show_hint(START_HINT);
    _recalculate();
    // Needs the message line, so it comes after the widgets. The tab is its parent and deletes it.
    load_undo = new LoadUndo(
        this, validation_label, [this](const CalculationInput& input) { restore_calculation_input(input); },
        [this](const std::string& key) {
            // These rows are not kept in input_rows, so their captions are looked up in the table
            // first.
            for (const RowSpec& row : EBAY_ADVANCED_ROWS) {
                if (key == row.key) return QString::fromUtf8(row.caption);
            }
            // A stored row is a pair of caption and field; the caption is taken as it stands on
            // screen. A key without a row falls back to the key itself.
            const auto row = input_rows.find(key);
            return row != input_rows.end() ? row->second.first->text() : QString::fromStdString(key);
        });
    // Any later change of the inputs ends the offer.
    connect(this, &CalculationTab::calculation_updated, load_undo, &LoadUndo::drop);
}

CalculationTab::~CalculationTab() = default;

Channel CalculationTab::channel() const { return _channel; }

void CalculationTab::_create_widgets(const Decimal& default_vat_rate) {
    // Each widget is made for each channel, shown or not. Reading, loading and restoring can
    // therefore address them without null checks. The tab is the first parent, and that is how
    // _build_ui() later recognises those that no layout took over.
    sales_gross_input = make_money_spin_box(this);
    purchase_input = make_money_spin_box(this);
    shipping_charge_input = make_money_spin_box(this);
    shipping_input = make_money_spin_box(this);
    vat_input = make_percent_spin_box(this, VAT_MAXIMUM);
    // The default goes through the field, so a rate above VAT_MAXIMUM is clamped to it.
    set_spin_value(vat_input, default_vat_rate);
    // Start rates for a fresh tab: 12.00 % for eBay, 15.00 % for Amazon and 0.00 % for the shop,
    // whose fee is held in the PayPal fields instead.
    platform_percent_input =
        make_percent_spin_box(this, PERCENT_MAXIMUM, _is_ebay ? 12.00 : _is_amazon ? 15.00 : 0.00);
    platform_fixed_input = make_money_spin_box(this, _is_ebay ? 0.45 : 0.00);
    paypal_percent_input = make_percent_spin_box(this, PERCENT_MAXIMUM, _is_shop ? 2.99 : 0.00);
    paypal_fixed_input = make_money_spin_box(this, _is_shop ? 0.39 : 0.00);
    if (_is_shop) {
        paypal_percent_input->setToolTip(
            QStringLiteral("Standard für normale Inlandszahlung im Shop: 2,99 % vom Zahlbetrag."));
        paypal_fixed_input->setToolTip(
            QStringLiteral("Standard für normale Inlandszahlung im Shop: 0,39 € je Transaktion."));
    }
    ad_percent_input = make_percent_spin_box(this, PERCENT_MAXIMUM);
    ad_fixed_input = make_money_spin_box(this);
    amazon_fba_fulfillment_input = make_money_spin_box(this);
    amazon_fba_storage_input = make_money_spin_box(this);
    amazon_fba_additional_input = make_money_spin_box(this);
    amazon_preparation_input = make_money_spin_box(this);

    // This list decides which amounts trigger a recalculation and which are silenced during a
    // load. A new amount field left out of it would do neither.
    _numeric_widgets = {
        sales_gross_input,          purchase_input,           shipping_charge_input,
        shipping_input,             vat_input,                paypal_percent_input,
        paypal_fixed_input,         platform_percent_input,   platform_fixed_input,
        ad_percent_input,           ad_fixed_input,           amazon_fba_fulfillment_input,
        amazon_fba_storage_input,   amazon_fba_additional_input, amazon_preparation_input,
    };

    product_name_input = new QLineEdit(this);
    product_name_input->setPlaceholderText(QStringLiteral("Optionaler Produktname"));
    note_input = new QLineEdit(this);
    note_input->setPlaceholderText(QStringLiteral("Optionale Notiz"));

    ebay_profit_mode_combo = make_choice(this, EBAY_PROFIT_MODE_LABELS);
    amazon_fulfillment_mode_combo = make_choice(this, AMAZON_FULFILLMENT_MODE_LABELS);
    amazon_fee_basis_mode_combo = make_choice(this, AMAZON_FEE_BASIS_MODE_LABELS);
    amazon_profit_mode_combo = make_choice(this, AMAZON_PROFIT_MODE_LABELS);
    for (QComboBox* combo : {ebay_profit_mode_combo, amazon_profit_mode_combo}) add_profit_mode_tips(combo);
    add_fee_basis_tips(amazon_fee_basis_mode_combo);

    ebay_advanced_input_button =
        make_button(this, QStringLiteral("Erweiterte Angaben anzeigen"), "secondary");
    // Being checkable gives the button its toggled signal, and its checked state is what tells
    // whether the section is open.
    ebay_advanced_input_button->setCheckable(true);
    ebay_details_button =
        make_button(this, QStringLiteral("Details zur eBay-Gebühr anzeigen"), "secondary");
    ebay_details_button->setCheckable(true);

    // The shop gets these as well but neither places nor connects them, so they stay hidden there.
    preset_combo = new QComboBox(this);
    preset_name_input = new QLineEdit(this);
    preset_name_input->setPlaceholderText(QStringLiteral("Neuer oder bestehender Presetname"));
    load_preset_button = make_button(this, QStringLiteral("Preset laden"), "secondary");
    save_preset_button = make_button(this, QStringLiteral("Preset speichern"), "secondary");
    delete_preset_button = make_button(this, QStringLiteral("Preset löschen"), "danger");
    default_vat_button =
        make_button(this, QStringLiteral("Umsatzsteuer als Standard speichern"), "secondary");
    save_button = make_button(this, QStringLiteral("Berechnung speichern"), nullptr);
    // Stays off until _recalculate() has a result to save.
    save_button->setEnabled(false);

    // The wheel scrolls the column; it never changes an amount (the spin
    // boxes pass it on themselves) or a choice.
    for (QWidget* combo : {ebay_profit_mode_combo, amazon_fulfillment_mode_combo,
                           amazon_fee_basis_mode_combo, amazon_profit_mode_combo, preset_combo}) {
        // Without this a turn of the wheel over a combo while scrolling would switch its choice
        // and change the result unnoticed.
        pass_wheel_to_parent(combo);
    }

    channel_hint = new QLabel(channel_hint_text(_channel), this);
    channel_hint->setObjectName(QStringLiteral("sectionHint"));
    channel_hint->setWordWrap(true);
    // Its text comes from _update_amazon_controls(), as it depends on the fulfilment mode.
    amazon_mode_hint = new QLabel(this);
    amazon_mode_hint->setObjectName(QStringLiteral("modeHint"));
    amazon_mode_hint->setWordWrap(true);
    validation_label = new QLabel(this);
    validation_label->setObjectName(QStringLiteral("messageLabel"));
    validation_label->setWordWrap(true);
    target_price_box = new TargetPriceBox(_calculator, this);
    // The chart is given the target price box, so that has to be created first.
    profit_chart = new ChannelProfitChart(_channel, _calculator, *target_price_box, this);
}

void CalculationTab::_create_result_labels() {
    // One label for each key, whether this channel shows it or not. _render_result() can then
    // write the complete set without asking which channel it serves.
    for (const char* key : RESULT_KEYS) {
        auto* label = new QLabel(QStringLiteral("-"), this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Amounts line up on their last digit.
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        result_labels.emplace(key, label);
    }
    for (const char* key : SUMMARY_KEYS) {
        // The cards need labels of their own, since the same key can also have a result row and
        // one widget cannot stand in both.
        auto* label = new SampleWidthLabel(QStringLiteral("-"), WIDEST_SUMMARY_TEXT, this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setObjectName(QStringLiteral("summaryValue"));
        summary_labels.emplace(key, label);
    }
}

// Adds a row and remembers caption and field under its key, so that both can be found together
// later. A key used twice in one store would replace the earlier entry while its row stayed in the
// form.
void CalculationTab::_add_row(QFormLayout* layout, RowStore& store, const std::string& key,
                              const QString& caption, QWidget* field) {
    QLabel* label = make_row_caption(caption, field);
    layout->addRow(label, field);
    store[key] = {label, field};
}

void CalculationTab::_set_row_visibility(RowStore& store, const std::string& key, bool visible) {
    const auto row = store.find(key);
    // A key without a row is skipped, so a caller may ask for rows that a store does not have.
    if (row == store.end()) return;
    // Both parts are switched together: hiding the field alone would leave its caption standing
    // beside an empty space.
    row->second.first->setVisible(visible);
    row->second.second->setVisible(visible);
}

void CalculationTab::_build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    // Filling happens inside this call. When it returns, input_form exists, and _set_tab_order()
    // relies on that.
    form_scroll_area = make_column_scroll_area(
        this, [this](QWidget* column) { _build_form_column(column); });
    result_scroll_area = make_column_scroll_area(
        this, [this](QWidget* column) { _build_result_column(column); });
    // The form needs the wider column: captions, fields and the preset buttons.
    columns->addWidget(form_scroll_area, 5);
    // With 5 to 4, a free width of 900 px splits into about 500 for the form and 400 for the
    // results, as long as neither needs more as its least width.
    columns->addWidget(result_scroll_area, 4);
    // The columns take the spare height; the bar below keeps to what it needs.
    layout->addLayout(columns, 1);
    // Outside the scrolled columns: the save button and every message of the
    // tab stay in view at any scroll position and window height.
    action_bar = build_action_bar(default_vat_button, validation_label, save_button);
    layout->addWidget(action_bar);

    // Comes after the columns are built because it reads the fields from the finished form.
    _set_tab_order();

    // Whatever this channel did not place is still a direct child of the tab:
    // it keeps its value but is never shown.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Placing a widget gives it a new parent, so by now a direct child is either one of the
        // three parts of the tab or left over. Running this before the last widget is placed would
        // hide ones that belong on screen.
        if (child != form_scroll_area && child != result_scroll_area && child != action_bar) {
            child->hide();
        }
    }
}

// The widgets are created in one fixed order for every channel; the Tab key
// follows the order in which this channel shows them instead.
void CalculationTab::_set_tab_order() {
    std::vector<QWidget*> order;
    if (!_is_shop) {
        order.insert(order.end(), {preset_combo, load_preset_button, delete_preset_button,
                                   preset_name_input, save_preset_button});
    }
    // Walks the form itself, so a change in the row tables carries over to the Tab order without
    // an edit here.
    for (int row = 0; row < input_form->rowCount(); ++row) {
        if (QLayoutItem* item = input_form->itemAt(row, QFormLayout::FieldRole)) {
            if (item->widget() != nullptr) order.push_back(item->widget());
        }
    }
    if (_is_ebay) {
        // The two fields are in the chain although their box starts hidden. Focus passes over
        // hidden widgets and reaches them once the box is open.
        order.insert(order.end(),
                     {ebay_advanced_input_button, shipping_charge_input, ebay_profit_mode_combo});
    }
    order.insert(order.end(), {default_vat_button, save_button});
    // Comes last because this button stands in the result column, after the inputs and the action
    // bar buttons.
    if (_is_ebay) order.push_back(ebay_details_button);
    // setTabOrder() links two widgets at a time: first to second, second to third and so on.
    // Starting at 1 also means that a list with fewer than two entries does nothing.
    for (std::size_t index = 1; index < order.size(); ++index) {
        setTabOrder(order[index - 1], order[index]);
    }
}

void CalculationTab::_build_form_column(QWidget* column) {
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // Only eBay and Amazon have presets; in the shop tab preset_group is not set here.
    if (!_is_shop) {
        preset_group = build_preset_group({preset_combo, preset_name_input, load_preset_button,
                                           save_preset_button, delete_preset_button});
        layout->addWidget(preset_group);
    }

    input_group = new QGroupBox(QStringLiteral("Eingaben"));
    input_form = new QFormLayout(input_group);
    input_form->setContentsMargins(14, 16, 14, 12);
    input_form->setVerticalSpacing(6);
    input_form->setHorizontalSpacing(18);
    input_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    input_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widget that edits each input field, whichever channel places it.
    const std::map<std::string_view, QWidget*> field_of{
        {"sales_gross", sales_gross_input},
        {"purchase_net", purchase_input},
        {"shipping_charge_gross", shipping_charge_input},
        {"shipping_cost", shipping_input},
        {"vat_rate_percent", vat_input},
        {"paypal_percent_fee", paypal_percent_input},
        {"paypal_fixed_fee", paypal_fixed_input},
        {"platform_percent_fee", platform_percent_input},
        {"platform_fixed_fee", platform_fixed_input},
        {"ad_percent_fee", ad_percent_input},
        {"ad_fixed_cost", ad_fixed_input},
        {"amazon_fba_fulfillment_fee_net", amazon_fba_fulfillment_input},
        {"amazon_fba_storage_cost_net", amazon_fba_storage_input},
        {"amazon_fba_additional_cost_net", amazon_fba_additional_input},
        {"amazon_preparation_cost_net", amazon_preparation_input},
        {"ebay_profit_mode", ebay_profit_mode_combo},
        {"amazon_fulfillment_mode", amazon_fulfillment_mode_combo},
        {"amazon_fee_basis_mode", amazon_fee_basis_mode_combo},
        {"amazon_profit_mode", amazon_profit_mode_combo},
        {"product_name", product_name_input},
        {"note", note_input},
    };
    // at() throws for a key without a widget, so a mistyped key in a row table shows as soon as
    // the tab is built and not later as a missing row.
    for (const RowSpec& row : input_row_specs(_channel)) {
        _add_row(input_form, input_rows, row.key, QString::fromUtf8(row.caption),
                 field_of.at(row.key));
    }
    for (const RowSpec& row : CLOSING_INPUT_ROWS) {
        _add_row(input_form, input_rows, row.key, QString::fromUtf8(row.caption),
                 field_of.at(row.key));
    }
    layout->addWidget(input_group);

    // The advanced rows go straight into their own form and not into input_rows. They are shown or
    // hidden as one box by the button above it.
    if (_is_ebay) {
        layout->addWidget(ebay_advanced_input_button);
        ebay_advanced_group = new QGroupBox(QStringLiteral("Erweiterte eBay-Angaben"));
        auto* advanced_form = new QFormLayout(ebay_advanced_group);
        advanced_form->setSpacing(6);
        // Same frame and caption column as "Eingaben" above, so the fields line up.
        advanced_form->setContentsMargins(14, 16, 14, 12);
        advanced_form->setHorizontalSpacing(18);
        advanced_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        advanced_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (const RowSpec& row : EBAY_ADVANCED_ROWS) {
            QWidget* field = field_of.at(row.key);
            advanced_form->addRow(make_row_caption(QString::fromUtf8(row.caption), field), field);
        }
        // Matches the unchecked button; from then on the toggled signal keeps the two together.
        ebay_advanced_group->hide();
        layout->addWidget(ebay_advanced_group);
    }

    // The explanations follow the form, so the fields start at the top.
    if (_is_amazon) layout->addWidget(amazon_mode_hint);
    layout->addWidget(channel_hint);
    // Takes the leftover height, so the boxes above stay together at the top and are not pulled
    // apart.
    layout->addStretch();
}

void CalculationTab::_build_result_column(QWidget* column) {
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(_build_result_group());
    // The fee details exist in the eBay tab alone, which is why the toggle handler tests the group
    // pointer before using it.
    if (_is_ebay) {
        layout->addWidget(ebay_details_button);
        layout->addWidget(_build_ebay_details_group());
    }
    layout->addStretch();
}

QGroupBox* CalculationTab::_build_result_group() {
    result_group = new QGroupBox(QStringLiteral("Ergebnis"));
    result_group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(result_group);
    layout->setContentsMargins(14, 16, 14, 10);
    // The same gap as between the cards.
    layout->setSpacing(SUMMARY_CARD_SPACING);
    // The cards and the target price come before the detailed rows, so the main figures are in
    // view without scrolling.
    layout->addWidget(_build_summary_panel());
    layout->addWidget(target_price_box);

    // The form gets a widget of its own, so that result_form can be a complete layout inside the
    // box's vertical one.
    auto* details = new QWidget;
    result_form = new QFormLayout(details);
    result_form->setContentsMargins(0, 0, 0, 0);
    // Close rows: the shop's sixteen results fit a full-HD window unscrolled
    // below the cards and the "Zielpreis" box.
    result_form->setVerticalSpacing(4);
    result_form->setHorizontalSpacing(18);
    result_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    result_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The channel's rows first, then the closing ones: the costs are listed before their total and
    // the profit. Both go into result_rows, where _update_amazon_controls() finds them by key.
    for (const RowSpec& row : result_row_specs(_channel)) {
        _add_row(result_form, result_rows, row.key, QString::fromUtf8(row.caption),
                 result_labels.at(row.key));
    }
    for (const RowSpec& row : CLOSING_RESULT_ROWS) {
        _add_row(result_form, result_rows, row.key, QString::fromUtf8(row.caption),
                 result_labels.at(row.key));
    }
    layout->addWidget(details);
    layout->addWidget(profit_chart);
    return result_group;
}

QWidget* CalculationTab::_build_summary_panel() {
    auto* panel = new SummaryCardPanel;
    for (const char* key : SUMMARY_KEYS) {
        auto* caption = new QLabel(summary_caption(_channel, key));
        // The caption is kept as well as the value label, so the heading of a card can be reached
        // later by its key.
        summary_captions.emplace(key, caption);
        panel->add_card(make_summary_card(caption, summary_labels.at(key)));
    }
    return panel;
}

QGroupBox* CalculationTab::_build_ebay_details_group() {
    ebay_details_group = new QGroupBox(QStringLiteral("Details zur eBay-Gebühr"));
    auto* form = new QFormLayout(ebay_details_group);
    form->setSpacing(4);
    // Same frame and column spacing as the "Ergebnis" box above.
    form->setContentsMargins(14, 18, 14, 14);
    form->setHorizontalSpacing(18);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const RowSpec& row : EBAY_DETAIL_ROWS) {
        // Plain rows with captions made by the form: nothing here is switched row by row, so
        // nothing has to be remembered in a store.
        form->addRow(QString::fromUtf8(row.caption), result_labels.at(row.key));
    }
    ebay_details_group->hide();
    return ebay_details_group;
}

void CalculationTab::_connect_signals() {
    // valueChanged reports changes made by code as well as typed ones. A method that sets several
    // fields has to block it, or each of them would start its own calculation.
    for (QDoubleSpinBox* spin_box : _numeric_widgets) {
        connect(spin_box, &QDoubleSpinBox::valueChanged, this, [this] { _recalculate(); });
    }
    // Name and note do not alter the figures, but they are part of the input that is saved, so the
    // stored copy has to follow each edit.
    connect(product_name_input, &QLineEdit::textChanged, this, [this] { _recalculate(); });
    connect(note_input, &QLineEdit::textChanged, this, [this] { _recalculate(); });
    connect(save_button, &QPushButton::clicked, this, [this] { _emit_save_requested(); });
    connect(default_vat_button, &QPushButton::clicked, this, [this] { _handle_default_vat(); });
    connect(ebay_profit_mode_combo, &QComboBox::currentIndexChanged, this,
            [this] { _recalculate(); });
    connect(ebay_advanced_input_button, &QPushButton::toggled, this, [this](bool checked) {
        // The group is created for eBay only, hence the null check; the button itself exists in
        // each tab.
        if (ebay_advanced_group != nullptr) ebay_advanced_group->setVisible(checked);
        _update_ebay_section_state();
    });
    connect(ebay_details_button, &QPushButton::toggled, this, [this](bool checked) {
        if (ebay_details_group != nullptr) ebay_details_group->setVisible(checked);
        _update_ebay_section_state();
    });
    connect(amazon_fulfillment_mode_combo, &QComboBox::currentIndexChanged, this, [this] {
        // Switches the rows first, so they fit the mode by the time the new results are written.
        _update_amazon_controls();
        _recalculate();
    });
    connect(amazon_fee_basis_mode_combo, &QComboBox::currentIndexChanged, this,
            [this] { _recalculate(); });
    connect(amazon_profit_mode_combo, &QComboBox::currentIndexChanged, this,
            [this] { _recalculate(); });
    if (!_is_shop) {
        connect(save_preset_button, &QPushButton::clicked, this, [this] { _handle_save_preset(); });
        connect(load_preset_button, &QPushButton::clicked, this, [this] { _handle_load_preset(); });
        connect(delete_preset_button, &QPushButton::clicked, this,
                [this] { _handle_delete_preset(); });
        // Also fires when code selects another entry, for instance when a saved preset is picked
        // by name, so the name field follows in that case too.
        connect(preset_combo, &QComboBox::currentTextChanged, this,
                [this](const QString& text) { _handle_preset_selection_changed(text); });
    }
    // The accepted price is put into the sales field, whose own valueChanged starts the
    // calculation. A direct call here would do the work twice.
    connect(target_price_box, &TargetPriceBox::price_accepted, this,
            [this](const Decimal& price) { set_spin_value(sales_gross_input, price); });
    // The channel is added on the way out, so one receiver can tell the tabs apart.
    connect(target_price_box, &TargetPriceBox::goal_changed, this,
            [this](const TargetGoal& goal) { emit target_goal_changed(_channel, goal); });
    // The handlers above answer later changes only, so the first state of the rows and button
    // texts is set once by hand.
    _update_amazon_controls();
    _update_ebay_section_state();
}

// ---------------------------------------------------------------------------
// Channel controls

void CalculationTab::_update_amazon_controls() {
    if (!_is_amazon) return;
    // Decides on the member behind the chosen item, not on its text.
    const bool fba = _selected_amazon_fulfillment_mode() == AmazonFulfillmentMode::FBA;
    amazon_mode_hint->setText(
        fba ? QStringLiteral("FBA aktiv: Amazon übernimmt Lager und Versand. Die relevanten "
                             "FBA-Kostenfelder sind eingeblendet.")
            : QStringLiteral("FBM aktiv: Du versendest selbst. Relevant sind hier vor allem "
                             "Versandkosten Verkäufer netto und die Amazon-Gebühren."));
    // Both stores use the same keys, so input and result rows switch together: FBA shows the four
    // FBA and preparation rows, FBM the seller's shipping cost. Hiding a row keeps its value, and
    // current_calculation_input() reads it in either mode.
    for (RowStore* store : {&input_rows, &result_rows}) {
        _set_row_visibility(*store, "shipping_cost", !fba);
        _set_row_visibility(*store, "amazon_fba_fulfillment_fee_net", fba);
        _set_row_visibility(*store, "amazon_fba_storage_cost_net", fba);
        _set_row_visibility(*store, "amazon_fba_additional_cost_net", fba);
        _set_row_visibility(*store, "amazon_preparation_cost_net", fba);
    }
}

void CalculationTab::_update_ebay_section_state() {
    if (!_is_ebay) return;
    // The text names what the next click will do: an open section offers to hide, a closed one to
    // show.
    ebay_advanced_input_button->setText(ebay_advanced_input_button->isChecked()
                                            ? QStringLiteral("Erweiterte Angaben ausblenden")
                                            : QStringLiteral("Erweiterte Angaben anzeigen"));
    ebay_details_button->setText(ebay_details_button->isChecked()
                                     ? QStringLiteral("Details zur eBay-Gebühr ausblenden")
                                     : QStringLiteral("Details zur eBay-Gebühr anzeigen"));
}

ProfitMode CalculationTab::_selected_ebay_profit_mode() const {
    // The fallback covers a combo without usable data. The three methods below work the same way
    // with a default of their own.
    return selected_choice(ebay_profit_mode_combo, ProfitMode::NET_BUSINESS);
}

AmazonFulfillmentMode CalculationTab::_selected_amazon_fulfillment_mode() const {
    return selected_choice(amazon_fulfillment_mode_combo, AmazonFulfillmentMode::FBM);
}

AmazonFeeBasisMode CalculationTab::_selected_amazon_fee_basis_mode() const {
    return selected_choice(amazon_fee_basis_mode_combo, AmazonFeeBasisMode::GROSS_TRANSACTION);
}

ProfitMode CalculationTab::_selected_amazon_profit_mode() const {
    return selected_choice(amazon_profit_mode_combo, ProfitMode::NET_BUSINESS);
}

// ---------------------------------------------------------------------------
// Live calculation

CalculationInput CalculationTab::current_calculation_input() const {
    // Amounts that a channel does not use are sent as zero whatever their hidden widgets hold. In
    // the shop, platform_percent_fee is zero and the PayPal rate is read; for eBay and Amazon it
    // is the other way round.
    const Decimal& zero = zero_two_places();
    auto amount = [](const QDoubleSpinBox* spin_box) { return _decimal_from_spinbox(spin_box); };
    // Named members must be given in the order of their declaration, so a new one cannot be added
    // at just any place. The tariff and the category have no field in this form and are constant.
    // Name and note are trimmed, so blanks at the ends are not stored.
    return CalculationInput{
        .channel = _channel,
        .purchase_net = amount(purchase_input),
        .shipping_cost = amount(shipping_input),
        .sales_gross = amount(sales_gross_input),
        .vat_rate_percent = amount(vat_input),
        .shipping_charge_gross = amount(shipping_charge_input),
        .paypal_percent_fee = _is_shop ? amount(paypal_percent_input) : zero,
        .paypal_fixed_fee = _is_shop ? amount(paypal_fixed_input) : zero,
        .platform_percent_fee = _is_shop ? zero : amount(platform_percent_input),
        .platform_fixed_fee = _is_shop ? zero : amount(platform_fixed_input),
        .ad_percent_fee = _is_shop ? zero : amount(ad_percent_input),
        .ad_fixed_cost = _is_shop ? zero : amount(ad_fixed_input),
        .amazon_tariff = AmazonTariff::INDIVIDUAL,
        .amazon_category = AmazonCategory::PET_SUPPLIES,
        .ebay_profit_mode = _selected_ebay_profit_mode(),
        .amazon_profit_mode = _is_amazon ? _selected_amazon_profit_mode() : ProfitMode::NET_BUSINESS,
        .amazon_fulfillment_mode =
            _is_amazon ? _selected_amazon_fulfillment_mode() : AmazonFulfillmentMode::FBM,
        .amazon_fee_basis_mode = _is_amazon ? _selected_amazon_fee_basis_mode()
                                            : AmazonFeeBasisMode::GROSS_TRANSACTION,
        .amazon_fba_fulfillment_fee_net = _is_amazon ? amount(amazon_fba_fulfillment_input) : zero,
        .amazon_fba_storage_cost_net = _is_amazon ? amount(amazon_fba_storage_input) : zero,
        .amazon_fba_additional_cost_net = _is_amazon ? amount(amazon_fba_additional_input) : zero,
        .amazon_preparation_cost_net = _is_amazon ? amount(amazon_preparation_input) : zero,
        .product_name = product_name_input->text().trimmed().toStdString(),
        .note = note_input->text().trimmed().toStdString(),
    };
}

// The single way from the fields to the results. Each run replaces the stored input and result,
// updates the display and ends with exactly one calculation_updated, whether there is a result or
// not.
void CalculationTab::_recalculate() {
    // Local copies travel in the signal, so a receiver that makes the tab
    // recalculate again cannot pull the values from under the emission.
    const CalculationInput input = current_calculation_input();
    _current_input.reset();
    _current_input.emplace(input);
    // Both get the input before it is known whether it can be calculated, so they follow the form
    // even when there is no result.
    target_price_box->set_input(input);
    profit_chart->set_input(input);

    const CalculationOutcome outcome = calculate_outcome(_calculator, input);
    // The old result goes before the outcome is looked at. On failure it stays empty, and neither
    // saving nor an undo message can pick up figures of an earlier input.
    _current_result.reset();
    // Without a result there are two cases. Error texts are joined with " | " and shown as an
    // error; an outcome without them carries a plain message and is shown as a hint.
    if (!outcome.result) {
        _reset_result_labels();
        if (outcome.errors.isEmpty()) {
            _show_hint(outcome.message);
        } else {
            _show_error(outcome.errors.join(QStringLiteral(" | ")));
        }
        // Set before the signal, so a receiver finds the tab in its finished state.
        save_button->setEnabled(false);
        emit calculation_updated(_channel, input, std::nullopt, outcome.message);
        return;
    }

    // Stored before rendering and before the signal, so a receiver that asks for a save gets this
    // result.
    _current_result.emplace(*outcome.result);
    _render_result(input, *outcome.result);
    _show_success(SUCCESS_MESSAGE);
    save_button->setEnabled(true);
    // Goes out last, once labels, message and button are up to date. LoadUndo::drop() listens to
    // it and resets the format of the message line, whose new text is already in place.
    emit calculation_updated(_channel, input, outcome.result, QString());
}

void CalculationTab::_render_result(const CalculationInput& input, const CalculationResult& result) {
    // at() throws for a key that has no label, so a typing error in a key does not pass silently.
    auto set = [this](const char* key, const QString& text) { result_labels.at(key)->setText(text); };
    // The variable fee is shown with the rate it was charged at, and that rate is in a different
    // field for the shop: with 2.99 the row ends in "(2,99 %)".
    const Decimal& variable_rate = _is_shop ? input.paypal_percent_fee : input.platform_percent_fee;

    set("purchase_net", money_text(input.purchase_net));
    set("sales_gross", money_text(input.sales_gross));
    set("sales_gross_total", money_text(result.sales_gross_total));
    set("sales_net", money_text(result.sales_net));
    set("goods_net", money_text(result.goods_net));
    set("shipping_charge_gross", money_text(input.shipping_charge_gross));
    set("shipping_charge_net", money_text(result.shipping_charge_net));
    set("shipping_cost", money_text(input.shipping_cost));
    set("shipping_surplus_net", money_text(result.shipping_surplus_net));
    set("platform_variable", fee_text(result.platform_percent_fee_value, variable_rate));
    set("platform_fixed", money_text(result.platform_fixed_fee_value));
    set("platform_total", money_text(result.platform_total_fee));
    set("ebay_fee_vat", money_text(result.ebay_fee_vat));
    set("ebay_fee_gross", money_text(result.ebay_fee_gross));
    set("ebay_payout_after_fees", money_text(result.ebay_payout_after_fees));
    set("ebay_fee_net_detail", money_text(result.platform_total_fee));
    set("ebay_profit_mode_value", qs(EBAY_PROFIT_MODE_LABELS.label(input.ebay_profit_mode)));
    set("amazon_fee_basis", money_text(result.amazon_fee_basis));
    set("amazon_fee_vat", money_text(result.amazon_fee_vat));
    set("amazon_fee_gross", money_text(result.amazon_fee_gross));
    set("amazon_fba_fulfillment_fee_net", money_text(input.amazon_fba_fulfillment_fee_net));
    set("amazon_fba_storage_cost_net", money_text(input.amazon_fba_storage_cost_net));
    set("amazon_fba_additional_cost_net", money_text(input.amazon_fba_additional_cost_net));
    set("amazon_preparation_cost_net", money_text(input.amazon_preparation_cost_net));
    set("ad_variable", fee_text(result.ad_percent_fee_value, input.ad_percent_fee));
    set("ad_fixed", money_text(input.ad_fixed_cost));
    set("ad_total", money_text(result.ad_total_cost));
    set("total_cost", money_text(result.total_cost));
    set("profit_eur", money_text(result.profit_eur));
    set("profit_margin", percent_text(result.profit_margin_percent));
    set("markup", percent_text(result.markup_on_total_cost_percent));

    // Each card shows the same value as the result row of its key.
    for (const char* key : SUMMARY_KEYS) {
        // Copying the finished text, not formatting the value again, keeps card and row equal. It
        // has to run after the rows are set.
        summary_labels.at(key)->setText(result_labels.at(key)->text());
    }

    // A profit of exactly zero (also a zero with a minus sign) counts as positive.
    const bool positive = !(result.profit_eur < Decimal(0));
    // The window's style sheet colours them for its look, by their tone.
    const QString tone = positive ? QStringLiteral("positive") : QStringLiteral("negative");
    // The three figures share the tone of the profit; their own signs are not looked at.
    for (const char* key : {"profit_eur", "profit_margin", "markup"}) {
        set_style_hook_property(result_labels.at(key), "tone", tone);
    }

    // The window's style sheet picks the summary values by object name; each
    // changed name is re-polished at once.
    const QString signed_name =
        positive ? QStringLiteral("summaryValuePositive") : QStringLiteral("summaryValueNegative");
    // Changes the name only when the sign flips. While the user types and the profit keeps its
    // sign, set_style_hook_name() returns at once.
    set_style_hook_name(summary_labels.at("profit_eur"), signed_name);
    set_style_hook_name(summary_labels.at("profit_margin"), signed_name);
    for (const char* key : {"sales_net", "platform_total", "total_cost"}) {
        set_style_hook_name(summary_labels.at(key), QStringLiteral("summaryValue"));
    }

    // Brings the hint and the rows back in line with the chosen mode after each rendering; in the
    // other tabs it returns at once.
    _update_amazon_controls();
}

void CalculationTab::_reset_result_labels() {
    for (const auto& [key, label] : result_labels) {
        label->setText(QStringLiteral("-"));
        // An empty tone takes away the colour of the last profit, so a lone dash is not shown as a
        // gain or a loss.
        set_style_hook_property(label, "tone", QString());
    }
    for (const auto& [key, label] : summary_labels) {
        label->setText(QStringLiteral("-"));
        // The neutral name does the same for the cards, as these are coloured by object name and
        // not by tone.
        set_style_hook_name(label, QStringLiteral("summaryValue"));
    }
}

void CalculationTab::_emit_save_requested() {
    // Needs both parts. After a failed calculation the input is there but the result is empty, and
    // nothing is sent.
    if (!_current_input || !_current_result) return;
    // Copies again, because a receiver may change a field and so make _recalculate() replace both
    // members while the signal is still being delivered.
    const CalculationInput input = *_current_input;
    const CalculationResult result = *_current_result;
    emit save_requested(input, result);
}

void CalculationTab::_set_message(const QString& text, const char* state) {
    validation_label->setText(text);
    // The state is a style property: "hint", "error" or "success" chooses the look. Repeating the
    // same state costs nothing, so successive results only change the text.
    set_style_hook_state(validation_label, QString::fromLatin1(state));
}

void CalculationTab::_show_hint(const QString& text) { _set_message(text, "hint"); }
void CalculationTab::_show_error(const QString& text) { _set_message(text, "error"); }
void CalculationTab::_show_success(const QString& text) { _set_message(text, "success"); }

// ---------------------------------------------------------------------------
// Presets, default VAT and restored inputs

void CalculationTab::refresh_presets(const std::vector<Preset>& presets) {
    // Read before the list is cleared, as the selection lives in the items. It is a copy and
    // survives their removal.
    const std::optional<Preset> previous = _selected_preset();
    {
        // Clearing and refilling would otherwise report passing selections, and the handler would
        // overwrite a name that the user is typing.
        const QSignalBlocker blocker(preset_combo);
        preset_combo->clear();
        // The placeholder carries no data. That is how _selected_preset() tells it from a real
        // preset.
        preset_combo->addItem(PRESET_PLACEHOLDER);
        for (const Preset& preset : presets) {
            // The shown text may be altered for display, so the whole preset goes along as data
            // and later lookups use its real name.
            preset_combo->addItem(display_text(preset.name), QVariant::fromValue(preset));
        }
        // Searches by name, since positions may have shifted. If the preset is gone, the
        // placeholder at 0 is chosen.
        const int index = previous ? _preset_index(QString::fromStdString(previous->name)) : -1;
        preset_combo->setCurrentIndex(index >= 0 ? index : 0);
    }
    // With an empty list there is nothing to load or delete. Saving does not depend on the list
    // and is left alone.
    load_preset_button->setEnabled(!presets.empty());
    delete_preset_button->setEnabled(!presets.empty());
}

int CalculationTab::_preset_index(const QString& name) const {
    const std::string wanted = name.toStdString();
    // Starts at 1 to pass over the placeholder. A result is therefore at least 1, or -1 if no
    // preset has that exact name.
    for (int index = 1; index < preset_combo->count(); ++index) {
        const QVariant data = preset_combo->itemData(index);
        // constData() is an untyped pointer, so the type has to be checked before the cast.
        if (data.metaType() == QMetaType::fromType<Preset>() &&
            static_cast<const Preset*>(data.constData())->name == wanted) {
            return index;
        }
    }
    return -1;
}

void CalculationTab::select_preset_by_name(const QString& name) {
    const int index = _preset_index(name);
    // An unknown name leaves both the selection and the name field as they are.
    if (index < 0) return;
    preset_combo->setCurrentIndex(index);
    // Set here as well because an entry that is already current sends no signal, and the handler
    // would then not fill in the name.
    preset_name_input->setText(name);
}

std::optional<Preset> CalculationTab::_selected_preset() const {
    const QVariant data = preset_combo->currentData();
    // True for the placeholder and for an empty combo; callers take nullopt as "nothing chosen".
    if (data.metaType() != QMetaType::fromType<Preset>()) return std::nullopt;
    return *static_cast<const Preset*>(data.constData());
}

void CalculationTab::_handle_preset_selection_changed(const QString& text) {
    // Leaves the name field alone for the placeholder and for an emptied combo, so going back to
    // the placeholder does not erase a typed name.
    if (text.isEmpty() || text.startsWith(QStringLiteral("- "))) return;
    // The full name, not the shortened one the combo shows.
    if (const std::optional<Preset> preset = _selected_preset()) {
        preset_name_input->setText(QString::fromStdString(preset->name));
    }
}

void CalculationTab::_handle_load_preset() {
    const std::optional<Preset> preset = _selected_preset();
    // The button is enabled as soon as the list has a preset, even with the placeholder chosen, so
    // this case has to be answered.
    if (!preset) {
        _show_error(QStringLiteral("Bitte ein vorhandenes Preset auswählen."));
        return;
    }
    _load_with_undo(QStringLiteral("Preset '%1'").arg(display_text(preset->name)),
                    [&] { _apply_preset_values(*preset); });
}

// Wraps a load so that it can be taken back: notes input and result, runs the load, then hands
// both states to the offer. The load must recalculate before it returns, or the old result would
// be compared with itself.
void CalculationTab::_load_with_undo(const QString& what, const std::function<void()>& load) {
    const CalculationInput before = current_calculation_input();
    const std::optional<CalculationResult> result_before = _current_result;
    load();
    // The offer has to come after the load. The recalculation inside it sends calculation_updated,
    // which ends an open offer, so one made earlier would be gone at once. It also replaces the
    // success message that the recalculation has just written.
    load_undo->offer(what, before, result_before, current_calculation_input(), _current_result);
}

std::vector<QSignalBlocker> CalculationTab::_block_value_signals(
    std::initializer_list<QObject*> further) const {
    // The signals stay blocked as long as this vector lives. The caller has to keep it in a named
    // variable; a dropped return value would unblock them at once.
    std::vector<QSignalBlocker> blockers;
    // The 4 stands for the combos below. A restore adds two text fields, so with 15 amounts it
    // reserves 21 places.
    blockers.reserve(_numeric_widgets.size() + 4 + further.size());
    for (QDoubleSpinBox* spin_box : _numeric_widgets) blockers.emplace_back(spin_box);
    for (QComboBox* combo : {ebay_profit_mode_combo, amazon_fulfillment_mode_combo,
                             amazon_fee_basis_mode_combo, amazon_profit_mode_combo}) {
        blockers.emplace_back(combo);
    }
    for (QObject* object : further) blockers.emplace_back(object);
    return blockers;
}

// Takes over what a preset holds and leaves sales price, purchase price, name and note as entered.
// The shop does not connect the preset buttons, so the branch for "not eBay" means Amazon.
void CalculationTab::_apply_preset_values(const Preset& preset) {
    {
        // The inner block ends the silence before the selection and the calculation below, which
        // work with signals on.
        const std::vector<QSignalBlocker> blockers = _block_value_signals({});

        set_spin_value(vat_input, preset.vat_rate_percent);
        set_spin_value(shipping_input, preset.shipping_cost);
        set_spin_value(ad_percent_input, preset.ad_percent_fee);
        set_spin_value(ad_fixed_input, preset.ad_fixed_cost);
        // For eBay the customer's shipping charge is set back to zero with each preset; for Amazon
        // it stays as entered.
        if (_is_ebay) set_spin_value(shipping_charge_input, zero_two_places());
        // The PayPal fees play no part in the two channels with presets, so no old value is left
        // in the hidden fields.
        set_spin_value(paypal_percent_input, zero_two_places());
        set_spin_value(paypal_fixed_input, zero_two_places());
        set_spin_value(platform_percent_input, preset.platform_percent_fee);
        set_spin_value(platform_fixed_input, preset.platform_fixed_fee);
        if (_is_ebay) {
            _select_combo_data(ebay_profit_mode_combo, preset.ebay_profit_mode);
        } else {
            _select_combo_data(amazon_fulfillment_mode_combo, preset.amazon_fulfillment_mode);
            _select_combo_data(amazon_fee_basis_mode_combo, preset.amazon_fee_basis_mode);
            _select_combo_data(amazon_profit_mode_combo, preset.amazon_profit_mode);
            set_spin_value(amazon_fba_fulfillment_input, preset.amazon_fba_fulfillment_fee_net);
            set_spin_value(amazon_fba_storage_input, preset.amazon_fba_storage_cost_net);
            set_spin_value(amazon_fba_additional_input, preset.amazon_fba_additional_cost_net);
            set_spin_value(amazon_preparation_input, preset.amazon_preparation_cost_net);
        }
    }
    // The preset list is not among the blocked widgets, so its handler still runs and the name
    // field shows the loaded preset.
    select_preset_by_name(QString::fromStdString(preset.name));
    // The fulfilment combo was set silently, so its handler did not switch the rows; that is made
    // up for here, before the single recalculation.
    _update_amazon_controls();
    _recalculate();
}

void CalculationTab::_handle_save_preset() {
    QString name = preset_name_input->text().trimmed();
    // With an empty field the user is asked for a name. Cancelling ends without a message, while
    // an answer of blanks becomes empty by trimming and is reported as an error below.
    if (name.isEmpty()) {
        const std::optional<QString> answer =
            dialogs().get_text(this, QStringLiteral("Preset speichern"),
                               QStringLiteral("Wie soll das Preset heißen?"), QString());
        if (!answer) return;
        name = answer->trimmed();
    }
    if (name.isEmpty()) {
        _show_error(QStringLiteral("Bitte einen Presetnamen eingeben."));
        return;
    }
    // A preset named like the placeholder could not be told from it in the list.
    if (name == PRESET_PLACEHOLDER) {
        _show_error(QStringLiteral("'%1' ist kein gültiger Presetname.").arg(PRESET_PLACEHOLDER));
        return;
    }
    // Item 0 is the placeholder; the presets follow it.
    if (_preset_index(name) > 0 &&
        !dialogs().ask_yes_no(this, QStringLiteral("Preset speichern"),
                              QStringLiteral("Preset '%1' überschreiben?").arg(display_text(name)))) {
        return;
    }
    // Presets carry no PayPal fees; both are written as zero, in line with what loading one puts
    // into the fields.
    const Decimal& zero = zero_two_places();
    // Reads the fields as they stand, also those of rows hidden by the fulfilment mode. The id
    // stays empty, so the name and the channel are what identifies the preset to the receiver.
    const Preset preset{
        .name = name.toStdString(),
        .channel = _channel,
        .vat_rate_percent = _decimal_from_spinbox(vat_input),
        .shipping_cost = _decimal_from_spinbox(shipping_input),
        .paypal_percent_fee = zero,
        .paypal_fixed_fee = zero,
        .platform_percent_fee = _decimal_from_spinbox(platform_percent_input),
        .platform_fixed_fee = _decimal_from_spinbox(platform_fixed_input),
        .ad_percent_fee = _decimal_from_spinbox(ad_percent_input),
        .ad_fixed_cost = _decimal_from_spinbox(ad_fixed_input),
        .amazon_tariff = AmazonTariff::INDIVIDUAL,
        .amazon_category = AmazonCategory::PET_SUPPLIES,
        .ebay_profit_mode = _selected_ebay_profit_mode(),
        .amazon_profit_mode = _selected_amazon_profit_mode(),
        .amazon_fulfillment_mode = _selected_amazon_fulfillment_mode(),
        .amazon_fee_basis_mode = _selected_amazon_fee_basis_mode(),
        .amazon_fba_fulfillment_fee_net = _decimal_from_spinbox(amazon_fba_fulfillment_input),
        .amazon_fba_storage_cost_net = _decimal_from_spinbox(amazon_fba_storage_input),
        .amazon_fba_additional_cost_net = _decimal_from_spinbox(amazon_fba_additional_input),
        .amazon_preparation_cost_net = _decimal_from_spinbox(amazon_preparation_input),
        .preset_id = std::nullopt,
    };
    // Shows the name that is really used, after trimming or after the question, before the
    // receiver gets the preset.
    preset_name_input->setText(name);
    // Storing is up to the receiver. The list here does not change by itself; it has to be
    // refilled through refresh_presets().
    emit preset_save_requested(preset);
}

void CalculationTab::_handle_delete_preset() {
    const std::optional<Preset> preset = _selected_preset();
    // As with loading, the button can be enabled while the placeholder is chosen.
    if (!preset) {
        _show_error(QStringLiteral("Bitte zuerst ein vorhandenes Preset auswählen."));
        return;
    }
    // Sends a copy of the preset and removes nothing from the list, nor does it ask for
    // confirmation.
    emit preset_delete_requested(*preset);
}

void CalculationTab::_handle_default_vat() {
    // Passes on the rate in the field whether or not the rest of the form can be calculated.
    emit default_vat_requested(_decimal_from_spinbox(vat_input));
}

// Puts a complete input into the form, hidden fields included. LoadUndo uses it to go back, so it
// makes no offer itself; load_saved_calculation() adds that around it.
void CalculationTab::restore_calculation_input(const CalculationInput& calculation_input) {
    const CalculationInput& input = calculation_input;
    {
        // Name and note are blocked too, because this method sets them and each would otherwise
        // start a calculation on a half-filled form.
        const std::vector<QSignalBlocker> blockers =
            _block_value_signals({product_name_input, note_input});

        set_spin_value(sales_gross_input, input.sales_gross);
        set_spin_value(purchase_input, input.purchase_net);
        set_spin_value(shipping_charge_input, input.shipping_charge_gross);
        set_spin_value(shipping_input, input.shipping_cost);
        set_spin_value(vat_input, input.vat_rate_percent);
        set_spin_value(paypal_percent_input, input.paypal_percent_fee);
        set_spin_value(paypal_fixed_input, input.paypal_fixed_fee);
        set_spin_value(platform_percent_input, input.platform_percent_fee);
        set_spin_value(platform_fixed_input, input.platform_fixed_fee);
        set_spin_value(ad_percent_input, input.ad_percent_fee);
        set_spin_value(ad_fixed_input, input.ad_fixed_cost);
        set_spin_value(amazon_fba_fulfillment_input, input.amazon_fba_fulfillment_fee_net);
        set_spin_value(amazon_fba_storage_input, input.amazon_fba_storage_cost_net);
        set_spin_value(amazon_fba_additional_input, input.amazon_fba_additional_cost_net);
        set_spin_value(amazon_preparation_input, input.amazon_preparation_cost_net);

        // All four choices are set in each channel. Those that a channel does not show have no
        // effect on what its user sees.
        _select_combo_data(ebay_profit_mode_combo, input.ebay_profit_mode);
        _select_combo_data(amazon_fulfillment_mode_combo, input.amazon_fulfillment_mode);
        _select_combo_data(amazon_fee_basis_mode_combo, input.amazon_fee_basis_mode);
        _select_combo_data(amazon_profit_mode_combo, input.amazon_profit_mode);

        // The full stored texts go back into the fields, without the shortening used for display.
        product_name_input->setText(QString::fromStdString(input.product_name));
        note_input->setText(QString::fromStdString(input.note));
    }
    // The blocked combo could not report its new mode, so the rows are matched to it by hand.
    _update_amazon_controls();
    // One calculation for the whole set; its calculation_updated also ends an offer still open
    // from an earlier load.
    _recalculate();
}

void CalculationTab::load_saved_calculation(const SavedCalculation& saved) {
    // Runs through the same wrapper as a preset, so a saved calculation opened by mistake can be
    // taken back with the link or Ctrl+Z.
    _load_with_undo(QStringLiteral("Gespeicherte Berechnung"),
                    [&] { restore_calculation_input(saved.calculation_input); });
}

}  // namespace gewinnrechner
