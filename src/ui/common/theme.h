#pragma once

// The three themes of the window: the application-wide Fusion style with its
// standard or the dark palette, and the style sheet the main window sets on
// itself. "dark" gives the dark look; every other key, "system" included,
// gives the light one.

#include <QColor>
#include <QPalette>
#include <QString>
#include <array>
#include <string_view>
#include <utility>

class QApplication;

namespace gewinnrechner {

// Theme key -> label of the theme selector, in the selector's order.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> THEME_OPTIONS{{
    {"system", "System"},
    {"light", "Hell"},
    {"dark", "Dunkel"},
}};

// One rule of the window style sheet: its selector, the declarations both
// looks share and each look's own declarations ("" for none). Declarations
// are written "property: value; property: value".
struct StyleRule {
    std::string_view selector;
    std::string_view shared;
    std::string_view light;
    std::string_view dark;
};

// The rules of the window style sheet in sheet order. Qt lets the later of
// two equally specific rules win, so the order matters: the disabled button
// rule follows the button variants, the variant rules follow plain hover and
// pressed, the selected tab follows the hovered one.
extern const std::array<StyleRule, 42> STYLE_RULES;

// Every text of both looks reads at least at this contrast on its background.
inline constexpr double MINIMUM_TEXT_CONTRAST = 4.5;

// The contrast ratio of two colours as the accessibility guidelines define
// it (1 to 21); a translucent foreground is first laid over the background.
double contrast_ratio(const QColor& foreground, const QColor& background);
// The opaque colour of `color` laid over `background` with its alpha.
QColor blend_over(const QColor& color, const QColor& background);
// The palest shade of the text colour that still reads on the base at the
// minimum contrast: what line edits show their placeholder in.
QColor readable_placeholder_color(const QColor& text, const QColor& base);

// Sets a new Fusion style on the application and the dark palette for
// "dark", the light palette for every other key. Also keeps the placeholder
// text of every line edit readable.
void apply_theme(QApplication& application, const QString& theme);

// The window style sheet: the dark sheet for "dark", the light one otherwise.
QString build_stylesheet(const QString& theme);

// The palette of the light look: the given standard palette with a highlight
// that white text can be read on.
QPalette _build_light_palette(QPalette palette);

// The palette of the dark look.
QPalette _build_dark_palette();

}  // namespace gewinnrechner
