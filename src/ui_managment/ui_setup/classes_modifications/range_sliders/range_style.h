// How a range slider draws the bar between its outer handles: fill and outline per palette
// colour group, thickness and cross offsets, the fallback presets, and the reading of groove
// thickness and colour texts from style sheets.
#pragma once

#include <QBrush>
#include <QColor>
#include <QGradient>
#include <QPen>
#include <QString>

#include <optional>
#include <variant>

class QStyleOptionSlider;
class QWidget;

// A bar fill field: nothing, a colour text (a colour name, "#RRGGBB", "#AARRGGBB", or one of the
// forms range_style::parse_color reads), or a brush stored as it is (what barColor writes).
using RangeSliderBrushValue = std::variant<std::monostate, QString, QBrush>;

// One bar style record. A field that is empty (nothing, an empty text, or a number of 0) falls
// back to range_style::SYSTEM_STYLE, so 0 can never be chosen through a number field. Build one
// with designated initialisers; a copy with changes is a plain copy whose fields are then set.
struct RangeSliderStyle {
    RangeSliderBrushValue brush_active;
    RangeSliderBrushValue brush_inactive;
    RangeSliderBrushValue brush_disabled;
    std::optional<QString> pen_active;
    std::optional<QString> pen_inactive;
    std::optional<QString> pen_disabled;
    std::optional<double> vertical_thickness;
    std::optional<double> horizontal_thickness;
    // Added for ticks above (or left), subtracted for ticks below (or right).
    std::optional<double> tick_offset;
    // 0 to 1: the alpha of the bar's fill and outline while tick marks are shown.
    std::optional<double> tick_bar_alpha;
    std::optional<double> v_offset; // positive moves the bar right
    std::optional<double> h_offset; // positive moves the bar down
    // A style sheet in force gave the groove a thickness: the brush then falls back only within
    // this record, and the offset is 0.
    bool has_stylesheet = false;
    // The macOS style patch is in force: the horizontal offset is left out.
    bool _macpatch = false;

    // The bar fill for the option's current colour group, orientation and tick position: a solid
    // colour, a gradient (with ticks shown, every stop takes the tick alpha), a stored brush, or
    // an empty brush that fills nothing.
    QBrush brush(const QStyleOptionSlider& opt) const;
    // Qt::NoPen, or a solid pen one pixel wide of the colour (an unknown colour text gives an
    // invalid colour, handed on as it is).
    QPen pen(const QStyleOptionSlider& opt) const;
    // Pixels added to the bar's position across the groove.
    double offset(const QStyleOptionSlider& opt) const;
    // The bar's extent across the groove, in pixels.
    double thickness(const QStyleOptionSlider& opt) const;
};

namespace range_style {

// The presets, built when the program loads; nothing changes them afterwards. Do not read them
// from another file's static initialisers.
extern const RangeSliderStyle BASE_STYLE;
extern const RangeSliderStyle CATALINA_STYLE;
extern const RangeSliderStyle BIG_SUR_STYLE;
extern const RangeSliderStyle WINDOWS_STYLE;
extern const RangeSliderStyle LINUX_STYLE;
// The fallback of every empty field, on every platform: BIG_SUR_STYLE itself.
extern const RangeSliderStyle& SYSTEM_STYLE;

// The style-sheet block that the sliders' macOS style patch puts in place, exactly as both the
// patch and the reading below need it (812 characters).
extern const QString MONTEREY_SLIDER_STYLES_FIX;

// Reads the groove thickness from the style sheets in force on `obj` (the application's first,
// then the ancestors' from the outermost, then its own) into `style`: `horizontal_thickness`
// from the first "...Slider::groove:horizontal" block's height, `vertical_thickness` from the
// first vertical block's width, each setting `has_stylesheet`; `_macpatch` says whether the
// joined text holds MONTEREY_SLIDER_STYLES_FIX (which is left out of the reading). All sheets
// empty: nothing changes. Never throws.
void update_styles_from_stylesheet(const QWidget& obj, RangeSliderStyle& style);

// Which brush field's SYSTEM_STYLE colour is the fallback of parse_color.
enum class BrushField { brush_active, brush_inactive, brush_disabled };

// A colour text as a colour or a linear or radial gradient: a toolkit colour text, rgb()/rgba(),
// qlineargradient(...) or qradialgradient(...) in style-sheet notation; anything else gives the
// SYSTEM_STYLE colour of `default_attr`. A component above 255 gives an invalid colour.
std::variant<QColor, QGradient> parse_color(const QString& color, BrushField default_attr);

} // namespace range_style
