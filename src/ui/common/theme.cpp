/*
 * Gives the application its light or dark look in two separate parts. apply_theme sets the Fusion
 * style and a palette, while build_stylesheet turns STYLE_RULES into text and returns it without
 * installing it, so a caller has to pass both the same theme name. apply_theme also installs one
 * application-wide event filter that corrects placeholder colours. The filter asks
 * readable_placeholder_color, which tries ever stronger blends of text over field and measures
 * each with contrast_ratio.
 */
#include "ui/common/theme.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <QStyleFactory>
#include <QEvent>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace gewinnrechner {

namespace {

constexpr std::string_view DARK_THEME = "dark";

// The comparison is exact and case-sensitive, and every other name, "Dark" or an empty one
// included, means the light theme.
bool _is_dark(const QString& theme) {
    return theme == QLatin1String(DARK_THEME.data(), static_cast<qsizetype>(DARK_THEME.size()));
}

// Appends each "property: value" of `declarations` as its own line.
void _append_declarations(QString& sheet, std::string_view declarations) {
    // Each round takes the text up to the next ';'. For "a: 1; b: 2" the first round writes "a: 1"
    // and drops five characters, the second finds no ';', takes the rest, trims its leading space
    // and stops.
    while (!declarations.empty()) {
        const auto end = declarations.find(';');
        std::string_view declaration = declarations.substr(0, end);
        while (!declaration.empty() && declaration.front() == ' ') declaration.remove_prefix(1);
        while (!declaration.empty() && declaration.back() == ' ') declaration.remove_suffix(1);
        // Nothing is left between two semicolons or after a closing one, and no line is written
        // for it.
        if (!declaration.empty()) {
            sheet += QStringLiteral("    ");
            sheet += QString::fromUtf8(declaration.data(), static_cast<qsizetype>(declaration.size()));
            sheet += QStringLiteral(";\n");
        }
        // Needed before the removal below: npos + 1 wraps to 0, so nothing would be removed and
        // the loop would never end.
        if (end == std::string_view::npos) break;
        declarations.remove_prefix(end + 1);
    }
}

// Qt draws a placeholder in the field's text colour at half strength, which
// on a light field is too pale to read. This filter gives every line edit's
// placeholder the palest shade of its text colour that still reads at 4.5:1
// on the field, whenever the field's palette changes (style sheet included).
class PlaceholderContrast final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // As a filter on the application this sees the events of every object in the main thread,
        // so the cheap test of the type comes before the cast. The event is passed on either way.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Polish) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) _keep_readable(edit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void _keep_readable(QLineEdit* edit) {
        QPalette palette = edit->palette();
        bool changed = false;
        // The Disabled group is left out, so a disabled field keeps the placeholder colour its
        // palette already has.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor wanted = _readable_for(palette.color(group, QPalette::Text),
                                                palette.color(group, QPalette::Base));
            if (palette.color(group, QPalette::PlaceholderText) != wanted) {
                palette.setColor(group, QPalette::PlaceholderText, wanted);
                changed = true;
            }
        }
        // setPalette sends another PaletteChange, which comes back through this filter. Setting it
        // just when a colour differed is what lets that nested round end: it finds the wanted
        // colour in place and does nothing.
        if (changed) edit->setPalette(palette);
    }

    // The fields of a window share a few pairs of text and field colours;
    // each pair is worked out once.
    static QColor _readable_for(const QColor& text, const QColor& base) {
        static std::map<std::pair<QRgb, QRgb>, QColor> known;
        // The wanted colour follows from these two colours alone, so an entry stays right when the
        // theme changes and the map never has to be cleared.
        const std::pair<QRgb, QRgb> key{text.rgba(), base.rgba()};
        const auto found = known.find(key);
        if (found != known.end()) return found->second;
        const QColor wanted = readable_placeholder_color(text, base);
        known.emplace(key, wanted);
        return wanted;
    }
};

// Luminance as WCAG defines it, from 0 for black to 1 for white, as the three weights add up to 1.
// The channels are first turned from sRGB into linear light, so the grey 128 gives about 0.216 and
// not 0.5. Alpha is ignored: a translucent colour has to be blended first.
double _relative_luminance(const QColor& color) {
    auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

}  // namespace

// Blending first makes a translucent foreground count as it appears on screen. Taking the larger
// luminance on top makes the ratio independent of which colour is lighter; it runs from 1 for
// equal colours to 21 for black and white, (1 + 0.05) / (0 + 0.05).
double contrast_ratio(const QColor& foreground, const QColor& background) {
    const QColor opaque = blend_over(foreground, background);
    const double first = _relative_luminance(opaque);
    const double second = _relative_luminance(background);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The result is opaque, and the background is taken as opaque too, since its alpha is not read.
// Black at alpha 128 over white keeps 1 - 128/255 of the white, which is the grey 127.
QColor blend_over(const QColor& color, const QColor& background) {
    const double alpha = color.alphaF();
    auto mix = [alpha](double top, double bottom) { return top * alpha + bottom * (1.0 - alpha); };
    return QColor::fromRgbF(static_cast<float>(mix(color.redF(), background.redF())),
                            static_cast<float>(mix(color.greenF(), background.greenF())),
                            static_cast<float>(mix(color.blueF(), background.blueF())));
}

QColor readable_placeholder_color(const QColor& text, const QColor& base) {
    // Drops any alpha of the text colour, so that the steps below start from the same strength for
    // every text.
    const QColor solid_text(text.red(), text.green(), text.blue());
    // From half strength towards the full text colour, in small steps.
    for (int alpha = 128; alpha < 255; alpha += 8) {
        QColor candidate = solid_text;
        candidate.setAlpha(alpha);
        const QColor opaque = blend_over(candidate, base);
        // The extra 0.05 keeps the colour above the minimum after rounding to whole channel
        // values. Black on white gives about 4.0 at alpha 128, 4.48 at 136 and 5.0 at 144, so for
        // a minimum of 4.5 the grey of alpha 144 is returned, already blended.
        if (contrast_ratio(opaque, base) >= MINIMUM_TEXT_CONTRAST + 0.05) return opaque;
    }
    // Reached when no step up to alpha 248 was enough. The full text colour is the strongest on
    // offer and is returned even if it misses the minimum itself.
    return solid_text;
}

// Order matters: of two matching rules with equally specific selectors the later one wins. So
// :disabled and :focus stand after the button variants, and the selected tab after the hovered
// one. Padding and border belong together: a plain button has 8px of padding and no border,
// focused 6 + 2; a secondary one has 8 + 1, focused 7 + 2. Change one and the button jumps when it
// gets the focus. The array size has to follow the number of rules.
const std::array<StyleRule, 42> STYLE_RULES{{
    {"QMainWindow", "",
     "background: #f3f5f7; color: #1f2933",
     "background: #1c1f24; color: #e6edf3"},
    {"QWidget", "",
     "color: #1f2933",
     "color: #e6edf3"},
    {"QScrollArea", "border: none; background: transparent", "", ""},
    {"QGroupBox", "border-radius: 10px; margin-top: 14px; font-weight: 600",
     "background: #ffffff; border: 1px solid #d4dbe3",
     "background: #242933; border: 1px solid #3a4352"},
    {"QGroupBox::title", "subcontrol-origin: margin; left: 12px; padding: 0 6px",
     "color: #1e4b67",
     "color: #9dc6e4"},
    {"QLineEdit, QDoubleSpinBox, QComboBox, QTableWidget",
     "border-radius: 8px; padding: 7px 10px; selection-color: #ffffff",
     "background: #ffffff; border: 1px solid #c8d1da; color: #1f2933; "
     "selection-background-color: #2f6f90",
     "background: #171b21; border: 1px solid #4b5563; color: #e6edf3; "
     "selection-background-color: #3a6f97"},
    {"QLineEdit:focus, QDoubleSpinBox:focus, QComboBox:focus", "",
     "border: 1px solid #3f7ca3",
     "border: 1px solid #6aa9d8"},
    {"QPushButton",
     "color: #ffffff; border: none; border-radius: 8px; padding: 8px 14px; font-weight: 600; "
     "min-height: 18px",
     "background: #2f6f90",
     "background: #3a6f97"},
    {"QPushButton:hover", "",
     "background: #36799b",
     "background: #43789f"},
    {"QPushButton:pressed", "",
     "background: #265d78",
     "background: #2f5f85"},
    {"QPushButton[buttonStyle=\"secondary\"]", "",
     "background: #eef3f7; color: #26465f; border: 1px solid #c6d3de",
     "background: #313845; color: #d9e5ef; border: 1px solid #445062"},
    {"QPushButton[buttonStyle=\"secondary\"]:hover", "",
     "background: #e5edf4",
     "background: #384151"},
    // The dark danger button keeps the plain button's "border: none".
    {"QPushButton[buttonStyle=\"danger\"]", "",
     "background: #f2dede; color: #7b2f2f; border: 1px solid #ddb5b5",
     "background: #6d3b3b; color: #ffe9e7"},
    {"QPushButton[buttonStyle=\"danger\"]:hover", "",
     "background: #eccccc",
     "background: #824747"},
    {"QPushButton[buttonStyle=\"quiet\"]", "",
     "background: #f4f7fa; color: #48657b; border: 1px solid #d4dbe3",
     "background: #2a303b; color: #c3d0db; border: 1px solid #3c4655"},
    // A disabled button sinks into what surrounds it: a fill next to the
    // window's own and muted text, duller than any enabled button in either
    // look, its text still readable at 4.5:1.
    {"QPushButton:disabled", "",
     "background: #f3f5f7; color: #5f6b76",
     "background: #262b33; color: #8f9aa6"},
    // The focus mark: a ring of strong contrast to the button and to what
    // surrounds it. Its width replaces padding, so the button keeps its size.
    {"QPushButton:focus", "padding: 6px 12px; outline: none",
     "border: 2px solid #08141c",
     "border: 2px solid #ffe08a"},
    {"QPushButton[buttonStyle=\"secondary\"]:focus, QPushButton[buttonStyle=\"quiet\"]:focus",
     "padding: 7px 13px", "", ""},
    // The dark danger button has no border of its own to give way.
    {"QPushButton[buttonStyle=\"danger\"]:focus", "",
     "padding: 7px 13px",
     "padding: 6px 12px"},
    {"QTabWidget::pane", "border-radius: 12px; top: -1px",
     "border: 1px solid #d4dbe3; background: #ffffff",
     "border: 1px solid #3a4352; background: #242933"},
    {"QTabBar::tab",
     "padding: 9px 14px; border-top-left-radius: 10px; border-top-right-radius: 10px; "
     "min-width: 96px",
     "background: #e7edf4; border: 1px solid #d4dbe3; color: #26465f",
     "background: #2f3542; border: 1px solid #3a4352; color: #d6e2ee"},
    {"QTabBar::tab:hover", "",
     "background: #dde8f1",
     "background: #36404f"},
    {"QTabBar::tab:selected", "",
     "background: #ffffff; color: #173b57",
     "background: #242933; color: #ffffff"},
    {"QHeaderView::section", "border: none; padding: 6px; font-weight: 600",
     "background: #edf3f8; color: #173b57; border-bottom: 1px solid #d4dbe3",
     "background: #2a313d; color: #e6edf3; border-bottom: 1px solid #3a4352"},
    {"QTableWidget", "",
     "alternate-background-color: #f5f8fb; gridline-color: #d4dbe3",
     "alternate-background-color: #1f2430; gridline-color: #3a4352"},
    {"QToolBar", "spacing: 8px; padding: 8px",
     "background: #eaf0f5; border-bottom: 1px solid #d4dbe3",
     "background: #20252d; border-bottom: 1px solid #3a4352"},
    {"QSplitter::handle", "margin: 3px 0",
     "background: #e2e8ef",
     "background: #222831"},
    {"QStatusBar", "",
     "background: #eaf0f5; color: #173b57",
     "background: #20252d; color: #dbe7f1"},
    {"QLabel#sectionHint", "line-height: 1.35",
     "color: #41586c",
     "color: #c9d6e2"},
    {"QLabel#modeHint", "border-radius: 8px; padding: 8px 10px",
     "background: #f2f7fb; border: 1px solid #d6e1ea; color: #2b4d65",
     "background: #212834; border: 1px solid #364255; color: #cfe1f1"},
    {"QLabel#messageLabel", "border-radius: 8px; padding: 8px 10px; font-weight: 500", "", ""},
    {"QLabel#messageLabel[state=\"hint\"]", "",
     "background: #f4f7fa; color: #52697d; border: 1px solid #d8e0e7",
     "background: #212834; color: #c7d3de; border: 1px solid #364255"},
    {"QLabel#messageLabel[state=\"success\"]", "",
     "background: #edf8f0; color: #256b39; border: 1px solid #b9dfc3",
     "background: #183022; color: #b5f0c8; border: 1px solid #29553d"},
    {"QLabel#messageLabel[state=\"error\"]", "",
     "background: #fdf1f1; color: #9a3030; border: 1px solid #e7c2c2",
     "background: #352222; color: #ffd3d0; border: 1px solid #714545"},
    {"QFrame#summaryCard", "border-radius: 10px",
     "background: #f8fbfd; border: 1px solid #d6e1ea",
     "background: #1f2530; border: 1px solid #394456"},
    {"QLabel#summaryCaption", "font-size: 11px; font-weight: 600",
     "color: #56738a",
     "color: #9fb2c4"},
    {"QLabel#summaryValue", "font-size: 18px; font-weight: 700",
     "color: #173b57",
     "color: #f2f7fb"},
    {"QLabel#summaryValuePositive", "font-size: 18px; font-weight: 700",
     "color: #1f7a34",
     "color: #8de1a4"},
    {"QLabel#summaryValueNegative", "font-size: 18px; font-weight: 700",
     "color: #b33a3a",
     "color: #ffb0aa"},
    // Profit, margin and markup in the result rows, by the sign of the profit.
    {"QLabel[tone=\"positive\"]", "font-weight: 600",
     "color: #2e7d32",
     "color: #8de1a4"},
    {"QLabel[tone=\"negative\"]", "font-weight: 600",
     "color: #b33a3a",
     "color: #ffb0aa"},
    // The result rows whose amounts add up to "Gesamtkosten".
    {"QLabel[costPart=\"true\"]", "font-weight: 600", "", ""},
}};

void apply_theme(QApplication& application, const QString& theme) {
    const QString filter_name = QStringLiteral("placeholderContrast");
    // The object name marks the filter as installed. Without this check every change of theme
    // would add one more filter, each handling the same events. The application is its parent and
    // deletes it.
    if (application.findChild<QObject*>(filter_name, Qt::FindDirectChildrenOnly) == nullptr) {
        auto* filter = new PlaceholderContrast(&application);
        filter->setObjectName(filter_name);
        application.installEventFilter(filter);
    }
    // A fresh Fusion style on every call; the application takes ownership.
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    // The style is set before the palette, so the palette chosen here has the last word. The
    // pointer stays usable below because the application keeps the style until another one is set.
    application.setStyle(style);
    if (_is_dark(theme)) {
        application.setPalette(_build_dark_palette());
    } else {
        application.setPalette(_build_light_palette(style->standardPalette()));
    }
}

// The text starts with the first selector, and a blank line separates the rules. Any theme yields
// all the rules in the same order, differing just in the declarations taken from each rule's light
// or dark part.
QString build_stylesheet(const QString& theme) {
    const bool dark = _is_dark(theme);
    QString sheet;
    for (const StyleRule& rule : STYLE_RULES) {
        if (!sheet.isEmpty()) sheet += QLatin1Char('\n');
        sheet += QString::fromUtf8(rule.selector.data(), static_cast<qsizetype>(rule.selector.size()));
        sheet += QStringLiteral(" {\n");
        _append_declarations(sheet, rule.shared);
        // The theme's part follows the shared one, so it would win if both set the same property.
        // For the dark "QPushButton:focus" the block holds padding, outline and then "border: 2px
        // solid #ffe08a".
        _append_declarations(sheet, dark ? rule.dark : rule.light);
        sheet += QStringLiteral("}\n");
    }
    return sheet;
}

// Works on its own copy of the style's palette and replaces the two selection colours, leaving the
// other roles as Fusion has them.
QPalette _build_light_palette(QPalette palette) {
    // Fusion's own highlight carries white text at 3.7:1; the window's
    // selection blue reads at 5.5:1.
    palette.setColor(QPalette::Highlight, QColor(47, 111, 144));
    // Belongs to the highlight above: the contrast holds for the pair, so a change to one needs a
    // look at the other.
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return palette;
}

// Starts from a default QPalette, so roles not set here keep what that provides. setColor without
// a group sets Active, Inactive and Disabled alike; the duller look of a disabled button comes
// from its style rule instead.
QPalette _build_dark_palette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(40, 44, 52));
    palette.setColor(QPalette::WindowText, QColor(240, 240, 240));
    palette.setColor(QPalette::Base, QColor(28, 31, 36));
    palette.setColor(QPalette::AlternateBase, QColor(48, 53, 63));
    palette.setColor(QPalette::ToolTipBase, QColor(240, 240, 240));
    // Tool tips keep their light background, so their text is dark: light
    // text on it could not be read.
    palette.setColor(QPalette::ToolTipText, QColor(20, 22, 26));
    palette.setColor(QPalette::Text, QColor(240, 240, 240));
    palette.setColor(QPalette::Button, QColor(48, 53, 63));
    palette.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    palette.setColor(QPalette::BrightText, QColor(255, 105, 97));
    // This blue is light enough to need dark text: the colour set below reads on it at about
    // 6.4:1, where white would reach about 2.8:1.
    palette.setColor(QPalette::Highlight, QColor(93, 156, 236));
    palette.setColor(QPalette::HighlightedText, QColor(20, 22, 26));
    return palette;
}

}  // namespace gewinnrechner
