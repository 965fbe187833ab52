// How a range slider draws the bar between its outer handles, and the style-sheet reading behind
// it.
#include "ui_managment/ui_setup/classes_modifications/range_sliders/range_style.h"

#include <QApplication>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QStyleOptionSlider>
#include <QWidget>

#include <algorithm>

using namespace range_style;

namespace {

// Turns a RangeSliderStyle record into the brush, pen, offset and thickness used to draw the bar
// between the outer handles. Any field the record leaves empty falls back to SYSTEM_STYLE. Brush
// text is tried first as a plain colour, then through parse_color's rgba, linear-gradient and
// radial-gradient patterns, and last as the system brush for the same colour group. While tick
// marks are shown, the tick alpha goes onto the colour or onto every gradient stop.
// update_styles_from_stylesheet reads groove sizes from the joined style sheets and sets
// has_stylesheet, which changes how brush falls back and makes offset return 0.
bool is_empty(const RangeSliderBrushValue& value) {
    if (std::holds_alternative<std::monostate>(value))
        return true;
    const QString* text = std::get_if<QString>(&value);
    return text && text->isEmpty();
}

bool is_empty(const std::optional<QString>& value) {
    return !value || value->isEmpty();
}

// A number field counts only when it is set and not 0.
std::optional<double> filled(const std::optional<double>& value) {
    if (value && *value != 0)
        return value;
    return std::nullopt;
}

// The record's number, else the fallback's, else 0.
double own_or_system(const std::optional<double>& own, const std::optional<double>& system) {
    // A record's 0 cannot override the fallback: own 0 with system -2 gives -2, while own 3 gives
    // 3, and with both unset or 0 the result is 0.
    return filled(own).value_or(filled(system).value_or(0.0));
}

// Every group other than Inactive and Disabled, the Active one included, reads the active field.
BrushField brush_field_of(QPalette::ColorGroup group) {
    switch (group) {
    case QPalette::Inactive:
        return BrushField::brush_inactive;
    case QPalette::Disabled:
        return BrushField::brush_disabled;
    default:
        return BrushField::brush_active;
    }
}

// Returns a reference into style, so it stays valid only as long as that record; a value outside
// the three also lands on brush_active.
const RangeSliderBrushValue& brush_of(const RangeSliderStyle& style, BrushField field) {
    switch (field) {
    case BrushField::brush_inactive:
        return style.brush_inactive;
    case BrushField::brush_disabled:
        return style.brush_disabled;
    case BrushField::brush_active:
        break;
    }
    return style.brush_active;
}

// Same group mapping as brush_field_of, applied to the pen fields.
const std::optional<QString>& pen_of(const RangeSliderStyle& style, QPalette::ColorGroup group) {
    switch (group) {
    case QPalette::Inactive:
        return style.pen_inactive;
    case QPalette::Disabled:
        return style.pen_disabled;
    default:
        return style.pen_active;
    }
}

// The alpha the bar takes while tick marks are shown, or nothing without tick marks.
std::optional<double> tick_alpha(const RangeSliderStyle& style, const QStyleOptionSlider& opt) {
    if (opt.tickPosition == QSlider::NoTicks)
        return std::nullopt;
    // QColor warns about and clamps an alpha outside 0..1; clamping here keeps the console quiet.
    return std::clamp(own_or_system(style.tick_bar_alpha, SYSTEM_STYLE.tick_bar_alpha), 0.0, 1.0);
}

// An invalid colour is left untouched, so it stays invalid instead of gaining an alpha.
void set_alpha(QColor& colour, double alpha) {
    if (colour.isValid())
        colour.setAlphaF(float(alpha));
}

// There is no single colour in a gradient to carry the tick alpha, so every stop takes it.
void set_alpha(QGradient& gradient, double alpha) {
    // stops() hands back a copy, so the stops are changed there and written back as a whole.
    QGradientStops stops = gradient.stops();
    for (QGradientStop& stop : stops)
        set_alpha(stop.second, alpha);
    gradient.setStops(stops);
}

// A gradient brush is rebuilt from a changed copy of its gradient; the old transform is copied
// over because the new QBrush would otherwise not carry it.
QBrush with_alpha(const QBrush& brush, double alpha) {
    if (const QGradient* gradient = brush.gradient()) {
        QGradient changed = *gradient;
        set_alpha(changed, alpha);
        QBrush result(changed);
        result.setTransform(brush.transform());
        return result;
    }
    QBrush result = brush;
    QColor colour = result.color();
    set_alpha(colour, alpha);
    result.setColor(colour);
    return result;
}

// A system entry that is a QBrush or monostate gives empty text here.
QString system_brush_text(BrushField field) {
    const QString* text = std::get_if<QString>(&brush_of(SYSTEM_STYLE, field));
    return text ? *text : QString();
}

// Digits of a colour component; one too long for an int is above 255 all the same.
int component(const QRegularExpressionMatch& match, const QString& name) {
    // Only the optional alpha group can be absent, and then the colour is opaque.
    if (!match.hasCaptured(name))
        return 255;
    bool ok = false;
    const int value = match.captured(name).toInt(&ok);
    return ok ? value : 256;
}

// Coordinates must be unsigned decimals, and only the stop:0 and stop:1 colours are captured;
// anything between them is swallowed by the .* gap.
const QRegularExpression& qlineargrad_pattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(
        qlineargradient\(
            x1:\s*(?P<x1>\d*\.?\d+),\s*
            y1:\s*(?P<y1>\d*\.?\d+),\s*
            x2:\s*(?P<x2>\d*\.?\d+),\s*
            y2:\s*(?P<y2>\d*\.?\d+),\s*
            stop:0\s*(?P<stop0>\S+),.*
            stop:1\s*(?P<stop1>\S+)
        \)
    )"),
                                            QRegularExpression::ExtendedPatternSyntaxOption);
    return pattern;
}

// Same layout as the linear pattern, with centre, radius and focal point in place of the two end
// points.
const QRegularExpression& qradial_pattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(
        qradialgradient\(
            cx:\s*(?P<cx>\d*\.?\d+),\s*
            cy:\s*(?P<cy>\d*\.?\d+),\s*
            radius:\s*(?P<radius>\d*\.?\d+),\s*
            fx:\s*(?P<fx>\d*\.?\d+),\s*
            fy:\s*(?P<fy>\d*\.?\d+),\s*
            stop:0\s*(?P<stop0>\S+),.*
            stop:1\s*(?P<stop1>\S+)
        \)
    )"),
                                            QRegularExpression::ExtendedPatternSyntaxOption);
    return pattern;
}

// Matches both rgb(r, g, b) and rgba(r, g, b, a); the alpha must be a whole number, so a
// fractional alpha such as 0.5 makes the pattern fail.
const QRegularExpression& rgba_pattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(
        rgba?\(
            (?P<r>\d+),\s*
            (?P<g>\d+),\s*
            (?P<b>\d+),?\s*(?P<a>\d+)?\)
    )"),
                                            QRegularExpression::ExtendedPatternSyntaxOption);
    return pattern;
}

// Made when the program loads, as the patterns are compiled once.
[[maybe_unused]] const bool patterns_ready = [] {
    qlineargrad_pattern();
    qradial_pattern();
    rgba_pattern();
    return true;
}();

double number(const QRegularExpressionMatch& match, const QString& name) {
    return match.captured(name).toDouble();
}

// Only the two captured stops are set, so any middle stops in the text are dropped.
void set_stops(QGradient& gradient, const QRegularExpressionMatch& match) {
    gradient.setColorAt(0, QColor::fromString(match.captured(QStringLiteral("stop0"))));
    gradient.setColorAt(1, QColor::fromString(match.captured(QStringLiteral("stop1"))));
}

// Ties a groove selector suffix to the property read from its block and to the record field, as a
// member pointer, that receives the number.
struct GrooveRow {
    QString orientation;
    QString dimension;
    std::optional<double> RangeSliderStyle::*field;
};

} // namespace

QBrush RangeSliderStyle::brush(const QStyleOptionSlider& opt) const {
    const BrushField field = brush_field_of(opt.palette.currentColorGroup());
    RangeSliderBrushValue value = brush_of(*this, field);
    // With a style sheet, the first non-empty own brush in active, inactive, disabled order is
    // used; if all three are empty, brush_disabled stays as it is. Without one, the system brush
    // for the same group is used: WINDOWS_STYLE's monostate disabled brush becomes the system
    // "#E6E6E6".
    if (is_empty(value)) {
        if (has_stylesheet) {
            value = brush_disabled;
            for (const RangeSliderBrushValue* own :
                 {&brush_active, &brush_inactive, &brush_disabled}) {
                if (!is_empty(*own)) {
                    value = *own;
                    break;
                }
            }
        } else {
            value = brush_of(SYSTEM_STYLE, field);
        }
    }
    // A monostate that survives the fallback draws nothing.
    if (std::holds_alternative<std::monostate>(value))
        return QBrush();

    const std::optional<double> alpha = tick_alpha(*this, opt);
    if (const QBrush* stored = std::get_if<QBrush>(&value))
        return alpha ? with_alpha(*stored, *alpha) : *stored;

    const QString& text = std::get<QString>(value);
    // parse_color is given the field, so text it cannot read falls back to the system brush of
    // this same colour group.
    std::variant<QColor, QGradient> made = QColor::fromString(text);
    if (!std::get<QColor>(made).isValid())
        made = parse_color(text, field);
    if (QColor* colour = std::get_if<QColor>(&made)) {
        if (alpha)
            set_alpha(*colour, *alpha);
        return QBrush(*colour);
    }
    QGradient& gradient = std::get<QGradient>(made);
    if (alpha)
        set_alpha(gradient, *alpha);
    return QBrush(gradient);
}

QPen RangeSliderStyle::pen(const QStyleOptionSlider& opt) const {
    const QPalette::ColorGroup group = opt.palette.currentColorGroup();
    // The system record's pens are all unset, so a pen is drawn only when this record sets one, as
    // LINUX_STYLE does.
    std::optional<QString> value = pen_of(*this, group);
    if (is_empty(value))
        value = pen_of(SYSTEM_STYLE, group);
    if (is_empty(value))
        return QPen(Qt::NoPen);
    QColor colour = QColor::fromString(*value);
    if (const std::optional<double> alpha = tick_alpha(*this, opt))
        set_alpha(colour, *alpha);
    // The pen is always 1 wide.
    return QPen(colour, 1);
}

double RangeSliderStyle::offset(const QStyleOptionSlider& opt) const {
    // Any style sheet makes the offset 0, whatever the orientation or tick position.
    if (has_stylesheet)
        return 0;
    double result = 0;
    if (opt.orientation == Qt::Horizontal) {
        // With the Monterey sheet in place, the horizontal offset is skipped.
        if (!_macpatch)
            result += own_or_system(h_offset, SYSTEM_STYLE.h_offset);
    } else {
        result += own_or_system(v_offset, SYSTEM_STYLE.v_offset);
    }
    // Ticks on both sides or no ticks leave the result unchanged. For CATALINA_STYLE horizontal
    // with TicksAbove: its own h_offset 0 falls back to the system -2, and adding its tick_offset
    // 4 gives 2.
    const double tick = own_or_system(tick_offset, SYSTEM_STYLE.tick_offset);
    if (opt.tickPosition == QSlider::TicksAbove)
        result += tick;
    else if (opt.tickPosition == QSlider::TicksBelow)
        result -= tick;
    return result;
}

// A groove "height: 2px" read by update_styles_from_stylesheet makes the horizontal result 2.
double RangeSliderStyle::thickness(const QStyleOptionSlider& opt) const {
    if (opt.orientation == Qt::Horizontal)
        return own_or_system(horizontal_thickness, SYSTEM_STYLE.horizontal_thickness);
    return own_or_system(vertical_thickness, SYSTEM_STYLE.vertical_thickness);
}

namespace range_style {

// Shared base that each preset below copies and then changes.
const RangeSliderStyle BASE_STYLE{
    .brush_active = QStringLiteral("#3B88FD"),
    .brush_inactive = QStringLiteral("#8F8F8F"),
    .brush_disabled = QStringLiteral("#BBBBBB"),
    .pen_active = std::nullopt,
    .pen_inactive = std::nullopt,
    .pen_disabled = std::nullopt,
    .vertical_thickness = 4,
    .horizontal_thickness = 4,
    .tick_offset = 0,
    .tick_bar_alpha = 0.3,
    .v_offset = 0,
    .h_offset = 0,
    .has_stylesheet = false,
};

const RangeSliderStyle CATALINA_STYLE = [] {
    RangeSliderStyle style = BASE_STYLE;
    style.brush_disabled = QStringLiteral("#D2D2D2");
    style.horizontal_thickness = 3;
    style.vertical_thickness = 3;
    style.tick_offset = 4;
    return style;
}();

// Built on CATALINA_STYLE, so it keeps the disabled brush and the other fields it does not reset.
const RangeSliderStyle BIG_SUR_STYLE = [] {
    RangeSliderStyle style = CATALINA_STYLE;
    style.brush_active = QStringLiteral("#0A81FE");
    style.brush_inactive = QStringLiteral("#D5D5D5");
    style.brush_disabled = QStringLiteral("#E6E6E6");
    style.tick_offset = 0;
    style.horizontal_thickness = 4;
    style.vertical_thickness = 4;
    style.h_offset = -2;
    style.tick_bar_alpha = 0.2;
    return style;
}();

// The eight-digit hex colours carry their own alpha, and the monostate disabled brush sends brush
// to the system disabled brush.
const RangeSliderStyle WINDOWS_STYLE = [] {
    RangeSliderStyle style = BASE_STYLE;
    style.brush_active = QStringLiteral("#550179D7");
    style.brush_inactive = QStringLiteral("#330179D7");
    style.brush_disabled = std::monostate();
    return style;
}();

const RangeSliderStyle LINUX_STYLE = [] {
    RangeSliderStyle style = BASE_STYLE;
    style.brush_active = QStringLiteral("#44A0D9");
    style.brush_inactive = QStringLiteral("#44A0D9");
    style.brush_disabled = QStringLiteral("#44A0D9");
    style.pen_active = QStringLiteral("#286384");
    style.pen_inactive = QStringLiteral("#286384");
    style.pen_disabled = QStringLiteral("#286384");
    return style;
}();

// Every fallback in this file reads this one record.
const RangeSliderStyle& SYSTEM_STYLE = BIG_SUR_STYLE;

// Order matters: plain colour names or hex first, then rgb/rgba, then the linear and then the
// radial gradient.
std::variant<QColor, QGradient> parse_color(const QString& color, BrushField default_attr) {
    const QColor plain = QColor::fromString(color);
    if (plain.isValid())
        return plain;

    if (const QRegularExpressionMatch m = rgba_pattern().match(color); m.hasMatch()) {
        // Components above 255 make the toolkit's invalid colour, which is handed on as it is.
        return QColor(component(m, QStringLiteral("r")), component(m, QStringLiteral("g")),
                      component(m, QStringLiteral("b")), component(m, QStringLiteral("a")));
    }
    if (const QRegularExpressionMatch m = qlineargrad_pattern().match(color); m.hasMatch()) {
        QLinearGradient gradient(number(m, QStringLiteral("x1")), number(m, QStringLiteral("y1")),
                                 number(m, QStringLiteral("x2")), number(m, QStringLiteral("y2")));
        set_stops(gradient, m);
        return gradient;
    }
    if (const QRegularExpressionMatch m = qradial_pattern().match(color); m.hasMatch()) {
        QRadialGradient gradient(number(m, QStringLiteral("cx")), number(m, QStringLiteral("cy")),
                                 number(m, QStringLiteral("radius")),
                                 number(m, QStringLiteral("fx")), number(m, QStringLiteral("fy")));
        set_stops(gradient, m);
        return gradient;
    }
    // Text that matches nothing becomes the system colour for default_attr, or an invalid colour
    // when that entry is not text.
    return QColor::fromString(system_brush_text(default_attr));
}

// The application's sheet ends up first, followed by the ancestors from outermost to nearest, with
// the widget's own sheet last.
void update_styles_from_stylesheet(const QWidget& obj, RangeSliderStyle& style) {
    QString text = obj.styleSheet();
    for (const QWidget* parent = obj.parentWidget(); parent; parent = parent->parentWidget())
        text.prepend(parent->styleSheet());
    if (const auto* app = qobject_cast<const QApplication*>(QCoreApplication::instance()))
        text.prepend(app->styleSheet());
    // With no sheet anywhere the record is left unchanged, has_stylesheet and _macpatch included.
    if (text.isEmpty())
        return;

    style._macpatch = text.contains(MONTEREY_SLIDER_STYLES_FIX);
    // Removing the Monterey text keeps its own groove rules from being read as thickness below.
    if (style._macpatch)
        text.remove(MONTEREY_SLIDER_STYLES_FIX);

    static const GrooveRow rows[] = {
        {QStringLiteral("horizontal"), QStringLiteral("height"),
         &RangeSliderStyle::horizontal_thickness},
        {QStringLiteral("vertical"), QStringLiteral("width"),
         &RangeSliderStyle::vertical_thickness},
    };
    for (const GrooveRow& row : rows) {
        const QRegularExpression block(
            QStringLiteral(R"(Slider::groove:%1\s*\{\s*([^}]+)\})").arg(row.orientation));
        const QRegularExpression declaration(
            QStringLiteral(R"(%1\s*:\s*(\d+))").arg(row.dimension));
        // Only the first matching groove block in the joined text is read, so a block from the
        // application or an outer ancestor is used ahead of the widget's own.
        const QRegularExpressionMatch found = block.match(text);
        if (!found.hasMatch())
            continue;
        // From the last line up, each match overwriting the one before: the topmost line wins.
        const QStringList lines = found.captured(1).split(QLatin1Char('\n'));
        for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
            const QRegularExpressionMatch digits = declaration.match(*line);
            if (!digits.hasMatch())
                continue;
            // Only the leading digits count, so "height: 19.5px" stores 19; any matched
            // declaration marks the record as styled.
            style.*row.field = digits.captured(1).toDouble();
            style.has_stylesheet = true;
        }
    }
}

// update_styles_from_stylesheet searches for this whole text, so a sheet that holds only part of
// it is read like any other.
const QString MONTEREY_SLIDER_STYLES_FIX = QStringLiteral(R"(/* MONTEREY_SLIDER_STYLES_FIX */

QSlider::groove {
    background: #DFDFDF;
    border: 1px solid #DBDBDB;
    border-radius: 2px;
}
QSlider::groove:horizontal {
    height: 2px;
    margin: 2px;
}
QSlider::groove:vertical {
    width: 2px;
    margin: 2px 0 6px 0;
}


QSlider::handle {
    background: white;
    border: 0.5px solid #DADADA;
    width: 19.5px;
    height: 19.5px;
    border-radius: 10.5px;
}
QSlider::handle:horizontal {
    margin: -10px -2px;
}
QSlider::handle:vertical {
    margin: -2px -10px;
}

QSlider::handle:pressed {
    background: #F0F0F0;
}

QSlider::sub-page:horizontal {
    background: #0981FE;
    border-radius: 2px;
    margin: 2px;
    height: 2px;
}
QSlider::add-page:vertical {
    background: #0981FE;
    border-radius: 2px;
    margin: 2px 0 6px 0;
    width: 2px;
})");

} // namespace range_style
