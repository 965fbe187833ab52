// The colour picker dialog, its conversions and its cached entry point.
//
// The arithmetic is double precision, one operation at a time in the written order (this file
// is built without contracting products into sums), so that the markers, fields and style texts
// show exactly the values the picker has always shown.
#include "ui_managment/ui_functions/color_picker/colorpicker_dialog.h"

#include <QApplication>
#include <QColor>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

namespace colorpicker_dialog {

namespace {

// The white space that Python's int() and str.strip() set aside.
bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x20) || c == 0x85 || c == 0xa0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 ||
           c == 0x202f || c == 0x205f || c == 0x3000;
}

int hex_digit(char32_t c) {
    if (c >= '0' && c <= '9') {
        return int(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return int(c - 'a') + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return int(c - 'A') + 10;
    }
    return -1;
}

// The text without the white space at its ends, as code points.
std::u32string stripped(const std::u32string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_space(text[begin])) {
        ++begin;
    }
    while (end > begin && is_space(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

std::u32string code_points(const QString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

constexpr std::int64_t WHOLE_MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t WHOLE_MIN = std::numeric_limits<std::int64_t>::min();

// Accumulates one digit into a magnitude that sticks at the largest 64-bit value.
std::uint64_t push_digit(std::uint64_t magnitude, int base, int digit) {
    constexpr std::uint64_t limit = std::uint64_t(WHOLE_MAX) + 1;
    if (magnitude > (limit - std::uint64_t(digit)) / std::uint64_t(base)) {
        return limit;
    }
    return std::min(limit, magnitude * std::uint64_t(base) + std::uint64_t(digit));
}

std::int64_t signed_whole(std::uint64_t magnitude, bool negative) {
    if (negative) {
        return magnitude >= std::uint64_t(WHOLE_MAX) + 1 ? WHOLE_MIN : -std::int64_t(magnitude);
    }
    return magnitude > std::uint64_t(WHOLE_MAX) ? WHOLE_MAX : std::int64_t(magnitude);
}

// A whole number written as Python's int() of `text` in `base` (10 or 16) takes it: white space
// at the ends, an optional sign, for base 16 an optional 0x or 0X prefix that one underscore may
// follow, then digits with single underscores between them. Nothing for any other text.
std::optional<std::int64_t> read_whole(const std::u32string& text, int base) {
    const std::u32string t = stripped(text);
    std::size_t at = 0;
    bool negative = false;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) {
        negative = t[at] == '-';
        ++at;
    }
    if (base == 16 && at + 1 < t.size() && t[at] == '0' && (t[at + 1] == 'x' || t[at + 1] == 'X')) {
        at += 2;
        if (at < t.size() && t[at] == '_') {
            ++at;
        }
    }
    auto digit_at = [&](std::size_t k) {
        if (k >= t.size()) {
            return -1;
        }
        if (base == 16) {
            return hex_digit(t[k]);
        }
        return t[k] >= '0' && t[k] <= '9' ? int(t[k] - '0') : -1;
    };
    if (digit_at(at) < 0) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (; at < t.size(); ++at) {
        if (t[at] == '_' && digit_at(at + 1) >= 0) {
            continue;
        }
        const int digit = digit_at(at);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = push_digit(magnitude, base, digit);
    }
    return signed_whole(magnitude, negative);
}

std::optional<std::int64_t> read_whole(const QString& text, int base) {
    return read_whole(code_points(text), base);
}

// The text without any white space, wherever it stands.
std::u32string without_blanks(const std::u32string& text) {
    std::u32string bare;
    std::copy_if(text.begin(), text.end(), std::back_inserter(bare),
                 [](char32_t c) { return !is_space(c); });
    return bare;
}

// One pair of hex2rgb: an optional sign and base-16 digits, once the white space at its ends
// is set aside. Nothing else reads: two blanks, a sign and a blank, "#f", "0x", "_".
std::int64_t read_pair(const std::u32string& pair) {
    const std::u32string text = stripped(pair);
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size()) {
        throw ColorValueError("not a base-16 pair: \"" +
                              QString::fromUcs4(pair.data(), qsizetype(pair.size())) + "\"");
    }
    std::uint64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = hex_digit(text[at]);
        if (digit < 0) {
            throw ColorValueError("not a base-16 pair: \"" +
                                  QString::fromUcs4(pair.data(), qsizetype(pair.size())) + "\"");
        }
        magnitude = push_digit(magnitude, 16, digit);
    }
    return signed_whole(magnitude, negative);
}

double divide(double a, double b) {
    if (b == 0.0) {
        throw ColorZeroDivisionError("float division by zero");
    }
    return a / b;
}

// Python's int() of a real number: toward zero; no whole part for NaN or an infinity.
double whole_part(double value) {
    if (std::isnan(value)) {
        throw ColorValueError("cannot convert float NaN to integer");
    }
    if (std::isinf(value)) {
        throw ColorOverflowError("cannot convert float infinity to integer");
    }
    return std::trunc(value);
}

// Lower-case hexadecimal of a magnitude.
QString hex_digits(std::uint64_t magnitude) {
    return QString::number(magnitude, 16);
}

// "%02x" of a whole number: a minus sign before the digits of its magnitude, at least two
// characters in all.
QString hex_pair_text(bool negative, const QString& digits) {
    QString text = negative ? QStringLiteral("-") + digits : digits;
    if (text.size() < 2) {
        text.prepend(QLatin1Char('0'));
    }
    return text;
}

QString hex_text(const Number& component) {
    if (component.is_whole()) {
        const std::int64_t v = component.whole_value();
        const std::uint64_t magnitude = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
        return hex_pair_text(v < 0, hex_digits(magnitude));
    }
    const double whole = whole_part(component.as_double());
    const double magnitude = std::fabs(whole);
    if (magnitude < 9223372036854775808.0) {
        return hex_pair_text(whole < 0, hex_digits(std::uint64_t(magnitude)));
    }
    // Beyond 64 bits the value is m × 2^e with a 53-bit m: its hexadecimal digits are those of
    // m shifted by e mod 4, followed by e div 4 zeros.
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = std::uint64_t(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    const QString digits =
        hex_digits(mantissa << (shift % 4)) + QString(shift / 4, QLatin1Char('0'));
    return hex_pair_text(whole < 0, digits);
}

ColorTuple first_three(const ColorTuple& color, const char* what) {
    if (color.size() < 3) {
        throw ColorValueError(QStringLiteral("%1 needs three components, not %2")
                                  .arg(QLatin1String(what))
                                  .arg(color.size()));
    }
    return ColorTuple(color.begin(), color.begin() + 3);
}

// Splits a tuple as the HSV and RGB conversions do: four components bring their own alpha,
// three keep the separate one.
void split_tuple(const ColorTuple& color, std::optional<Number>& a, ColorTuple& components) {
    if (color.size() == 4) {
        components.assign(color.begin(), color.begin() + 3);
        a = color[3];
        return;
    }
    if (color.size() != 3) {
        throw ColorValueError(
            QStringLiteral("a colour has three or four components, not %1").arg(color.size()));
    }
    components = color;
}

ColorTuple with_alpha(ColorTuple components, const std::optional<Number>& a) {
    if (a) {
        components.push_back(*a);
    }
    return components;
}

// The hexcone model on components from 0 to 1.
void hsv_to_rgb(double h, double s, double v, double& r, double& g, double& b) {
    if (s == 0.0) {
        r = g = b = v;
        return;
    }
    const double x = h * 6.0;
    const double i = whole_part(x);
    const double f = x - i;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    double sector = std::fmod(i, 6.0);
    if (sector < 0) {
        sector += 6.0;
    }
    switch (int(sector)) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
}

void rgb_to_hsv(double r, double g, double b, double& h, double& s, double& v) {
    double mx = r;
    if (g > mx) {
        mx = g;
    }
    if (b > mx) {
        mx = b;
    }
    double mn = r;
    if (g < mn) {
        mn = g;
    }
    if (b < mn) {
        mn = b;
    }
    const double d = mx - mn;
    v = mx;
    if (mn == mx) {
        h = 0.0;
        s = 0.0;
        return;
    }
    s = divide(d, mx);
    const double rc = divide(mx - r, d);
    const double gc = divide(mx - g, d);
    const double bc = divide(mx - b, d);
    double e = 0;
    if (r == mx) {
        e = bc - gc;
    } else if (g == mx) {
        e = (2.0 + rc) - bc;
    } else {
        e = (4.0 + gc) - rc;
    }
    h = e / 6.0;
    if (h < 0) {
        h = h + 1.0;
    }
}

int to_pixel(double value) {
    // Far outside any area the marker is hidden all the same; the bound keeps geometry sums safe.
    constexpr double bound = 16777215.0;
    return int(std::clamp(whole_part(value), -bound, bound));
}

QString preview_style(const ColorTuple& rgb) {
    return QStringLiteral("background-color: rgb(") + number_text(rgb[0]) + QLatin1Char(',') +
           number_text(rgb[1]) + QLatin1Char(',') + number_text(rgb[2]) + QLatin1Char(')');
}

QString square_style(const Number& hue) {
    return QStringLiteral("border-radius: 5px;background-color: qlineargradient(x1:1, x2:0, "
                          "stop:0 hsl(") +
           number_text(hue) + QStringLiteral("%,100%,50%), stop:1 #fff);");
}

ColorTuple real_components(const ColorTuple& components) {
    ColorTuple reals;
    for (const Number& component : components) {
        reals.push_back(component.as_double());
    }
    return reals;
}

// A handler's steps run until one fails; nothing leaves it.
void guarded(const std::function<void()>& steps) {
    try {
        steps();
    } catch (...) {
    }
}

// Made when the dialog finds no application object, and kept to the end of the process.
QWidget* no_parent_once_application_exists() {
    QCoreApplication* existing = QCoreApplication::instance();
    if (!existing) {
        static int argc = 1;
        static char name[] = "Varionne";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    } else if (!qobject_cast<QApplication*>(existing)) {
        throw platform::Error(
            QStringLiteral("The colour picker needs a QApplication; the running application "
                           "object is a %1.")
                .arg(QLatin1String(existing->metaObject()->className())));
    }
    return nullptr;
}

std::unique_ptr<ColorPickerForm> make_form(bool lightTheme, bool useAlpha) {
    if (useAlpha) {
        if (lightTheme) {
            return std::make_unique<Ui_Light_Alpha>();
        }
        return std::make_unique<Ui_Dark_Alpha>();
    }
    if (lightTheme) {
        return std::make_unique<Ui_Light>();
    }
    return std::make_unique<Ui_Dark>();
}

} // namespace

// --- dialog --------------------------------------------------------------------------------

ColorPicker::ColorPicker(bool lightTheme, bool useAlpha)
    : QDialog(no_parent_once_application_exists()),
      app(qobject_cast<QApplication*>(QCoreApplication::instance())), usingAlpha(useAlpha),
      usingLightTheme(lightTheme), ui(make_form(lightTheme, useAlpha)) {
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Пожалуйста, выберите цвет"));

    shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(17);
    shadow->setXOffset(0);
    shadow->setYOffset(0);
    shadow->setColor(QColor(0, 0, 0, 150));
    ui->drop_shadow_frame->setGraphicsEffect(shadow);

    ui->hue->installEventFilter(this);
    connect(ui->red, &QLineEdit::textEdited, this, &ColorPicker::rgbChanged);
    connect(ui->green, &QLineEdit::textEdited, this, &ColorPicker::rgbChanged);
    connect(ui->blue, &QLineEdit::textEdited, this, &ColorPicker::rgbChanged);
    connect(ui->hex, &QLineEdit::textEdited, this, &ColorPicker::hexChanged);
    if (usingAlpha) {
        connect(ui->alpha, &QLineEdit::textEdited, this, &ColorPicker::alphaChanged);
    }
    ui->title_bar->installEventFilter(this);
    ui->window_title->installEventFilter(this);
    ui->black_overlay->installEventFilter(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->exit_btn, &QPushButton::clicked, this, &QDialog::reject);

    lastcolor = {0, 0, 0};
    color = {0, 0, 0};
    alpha = 100;
}

ColorPicker::~ColorPicker() = default;

PickedColor ColorPicker::getColor(std::optional<ColorTuple> lc) {
    if (lc) {
        if (usingAlpha) {
            if (lc->size() < 4) {
                throw ColorValueError(
                    QStringLiteral("the previous colour of a picker with alpha has red, green, "
                                   "blue and alpha, not %1 components")
                        .arg(lc->size()));
            }
            setAlpha((*lc)[3]);
            alpha = (*lc)[3];
            lc->resize(3);
        } else if (lc->size() != 3) {
            throw ColorValueError(
                QStringLiteral("the previous colour has red, green and blue, not %1 components")
                    .arg(lc->size()));
        }
        lastcolor = *lc;
    }
    setRGB(lastcolor);
    rgbChanged();
    if (accepted_ && accepted_->rgb == lastcolor) {
        show_rgb(accepted_->hsv, accepted_->rgb);
        ui->hue_selector->move(7, accepted_->hue_y);
        ui->selector->move(accepted_->ring);
        ui->color_view->setStyleSheet(square_style(accepted_->hsv[0]));
        ui->color_vis->setStyleSheet(preview_style(accepted_->rgb));
    }
    ui->lastcolor_vis->setStyleSheet(preview_style(lastcolor));

    // Qt centres a dialog without a parent at each showing without stating the position to the
    // window manager, which then places the window by its own rule (openbox: the screen's
    // top-left corner). Centred once and stated, the dialog opens there every time, or where the
    // user last dragged it.
    if (!testAttribute(Qt::WA_Moved)) {
        adjustPosition(nullptr);
    }
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The red, green and blue the picker shows, with their fractions where the markers gave
    // them; a colour set from outside the handlers is converted back from HSV.
    ColorTuple picked = shown_rgb_ && shown_rgb_->first == color
                            ? real_components(shown_rgb_->second)
                            : hsv2rgb(color);
    lastcolor = picked;
    accepted_ = AcceptedPick{picked, color, ui->hue_selector->y(), ui->selector->pos()};
    if (usingAlpha) {
        picked.push_back(alpha);
    }
    return picked;
}

void ColorPicker::hsvChanged() {
    guarded([&] {
        const ColorTuple hsv = hsv_from_markers(ui->hue_selector->y(), ui->selector->pos());
        const ColorTuple rgb = hsv2rgb(hsv[0], hsv[1], hsv[2]);
        show_rgb(hsv, rgb);
        setRGB(rgb);
        setHex(hsv2hex(color));
        ui->color_vis->setStyleSheet(preview_style(rgb));
        ui->color_view->setStyleSheet(square_style(hsv[0]));
    });
}

void ColorPicker::rgbChanged() {
    guarded([&] {
        const std::int64_t r = i(ui->red->text());
        const std::int64_t g = i(ui->green->text());
        const std::int64_t b = i(ui->blue->text());
        const ColorTuple bounded = clampRGB({r, g, b});
        // A bounded value is written back wherever it stands; a 0 only into the field being
        // typed in, wholly selected, so that the next key replaces it.
        auto write_back = [&](std::int64_t typed, const Number& kept, QLineEdit* field) {
            if (!(Number(typed) == kept) || (typed == 0 && field->hasFocus())) {
                setRGB(bounded);
                field->selectAll();
            }
        };
        write_back(r, bounded[0], ui->red);
        write_back(g, bounded[1], ui->green);
        write_back(b, bounded[2], ui->blue);
        show_rgb(rgb2hsv(bounded[0], bounded[1], bounded[2]), bounded);
        setHSV(color);
        setHex(rgb2hex(bounded));
        ui->color_vis->setStyleSheet(preview_style(bounded));
    });
}

void ColorPicker::hexChanged() {
    guarded([&] {
        QString hex = ui->hex->text();
        // Whether the text is a colour at all is judged without its blanks, so "ggg " empties
        // the field as "ggg" does, and a blank between digits does not turn a colour into black.
        const std::u32string raw = code_points(hex);
        const std::u32string bare = without_blanks(raw);
        if (!read_whole(bare, 16)) {
            hex = QStringLiteral("000000");
            ui->hex->setText(QString());
        } else if (bare.front() == '+' || bare.front() == '-' || bare.size() != raw.size()) {
            // The pairs would take a sign or a blank into a channel ("-e" as -14, "+f" and " f"
            // as 15, "fff " as 255, 15, 0, shifting the rest): like a text whose pairs do not
            // read, such a text changes nothing and stays.
            return;
        }
        const ColorTuple rgb = hex2rgb(hex);
        const ColorTuple hsv = rgb2hsv(rgb);
        show_rgb(hsv, rgb);
        setHSV(color);
        setRGB(rgb);
        ui->color_vis->setStyleSheet(preview_style(rgb));
    });
}

void ColorPicker::alphaChanged() {
    if (!ui->alpha) {
        return;
    }
    std::int64_t value = i(ui->alpha->text());
    const std::int64_t typed = value;
    if (value < 0) {
        value = 0;
    }
    if (value > 100) {
        value = 100;
    }
    if (value != typed || value == 0) {
        ui->alpha->setText(QString::number(value));
        ui->alpha->selectAll();
    }
    alpha = value;
}

void ColorPicker::setRGB(const ColorTuple& c) {
    const ColorTuple rgb = first_three(c, "setRGB");
    ui->red->setText(QString::number(i(rgb[0])));
    ui->green->setText(QString::number(i(rgb[1])));
    ui->blue->setText(QString::number(i(rgb[2])));
}

void ColorPicker::setHSV(const ColorTuple& c) {
    const ColorTuple hsv = first_three(c, "setHSV");
    ui->hue_selector->move(7, hue_marker_y(hsv[0]));
    ui->color_view->setStyleSheet(square_style(hsv[0]));
    ui->selector->move(ring_position(hsv[1], hsv[2]));
}

void ColorPicker::setHex(const QString& c) {
    ui->hex->setText(c);
}

void ColorPicker::setAlpha(const Number& a) {
    if (ui->alpha) {
        ui->alpha->setText(number_text(a));
    }
}

void ColorPicker::show_rgb(const ColorTuple& hsv, const ColorTuple& rgb) {
    color = hsv;
    shown_rgb_.emplace(hsv, rgb);
}

void ColorPicker::setDragPos(QMouseEvent* event) {
    dragPos = event->globalPosition().toPoint();
}

void ColorPicker::moveWindow(QMouseEvent* event) {
    // Without an anchor there is no movement to follow yet.
    if (event->buttons() != Qt::LeftButton || !dragPos) {
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    move(pos() + global - *dragPos);
    dragPos = global;
    event->accept();
}

void ColorPicker::moveSVSelector(QMouseEvent* event) {
    if (event->buttons() != Qt::LeftButton) {
        return;
    }
    QPoint p = event->position().toPoint();
    if (p.x() < 0) {
        p.setX(0);
    }
    if (p.y() < 0) {
        p.setY(0);
    }
    if (p.x() > 200) {
        p.setX(200);
    }
    if (p.y() > 200) {
        p.setY(200);
    }
    ui->selector->move(p - QPoint(6, 6));
    hsvChanged();
}

void ColorPicker::moveHueSelector(QMouseEvent* event) {
    if (event->buttons() != Qt::LeftButton) {
        return;
    }
    int y = event->position().toPoint().y() - 7;
    if (y < 0) {
        y = 0;
    }
    if (y > 185) {
        y = 185;
    }
    ui->hue_selector->move(7, y);
    hsvChanged();
}

std::int64_t ColorPicker::i(const QString& text) {
    return read_whole(text, 10).value_or(0);
}

std::int64_t ColorPicker::i(const Number& value) {
    if (value.is_whole()) {
        return value.whole_value();
    }
    const double whole = whole_part(value.as_double());
    if (whole >= 9223372036854775808.0) {
        return WHOLE_MAX;
    }
    if (whole < -9223372036854775808.0) {
        return WHOLE_MIN;
    }
    return std::int64_t(whole);
}

ColorTuple ColorPicker::clampRGB(const ColorTuple& rgb) {
    ColorTuple bounded = first_three(rgb, "clampRGB");
    for (Number& c : bounded) {
        if (c < Number(0.0001)) {
            c = 0;
        }
    }
    for (Number& c : bounded) {
        if (c > Number(255)) {
            c = 255;
        }
    }
    return bounded;
}

bool ColorPicker::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseMove) {
        return QDialog::eventFilter(watched, event);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == ui->hue) {
        guarded([&] { moveHueSelector(mouse); });
    } else if (watched == ui->black_overlay) {
        guarded([&] { moveSVSelector(mouse); });
    } else if (watched == ui->title_bar || watched == ui->window_title) {
        guarded([&] { press ? setDragPos(mouse) : moveWindow(mouse); });
    } else {
        return QDialog::eventFilter(watched, event);
    }
    return true;
}

// --- conversions ---------------------------------------------------------------------------

ColorTuple hsv2rgb(const ColorTuple& h_or_color, std::optional<Number> a) {
    ColorTuple hsv;
    split_tuple(h_or_color, a, hsv);
    return hsv2rgb(hsv[0], hsv[1], hsv[2], a);
}

ColorTuple hsv2rgb(const Number& h_or_color, const Number& s, const Number& v,
                   std::optional<Number> a) {
    double r = 0;
    double g = 0;
    double b = 0;
    hsv_to_rgb(h_or_color.as_double() / 100.0, s.as_double() / 100.0, v.as_double() / 100.0, r, g,
               b);
    return with_alpha({r * 255, g * 255, b * 255}, a);
}

ColorTuple rgb2hsv(const ColorTuple& r_or_color, std::optional<Number> a) {
    ColorTuple rgb;
    split_tuple(r_or_color, a, rgb);
    return rgb2hsv(rgb[0], rgb[1], rgb[2], a);
}

ColorTuple rgb2hsv(const Number& r_or_color, const Number& g, const Number& b,
                   std::optional<Number> a) {
    double h = 0;
    double s = 0;
    double v = 0;
    rgb_to_hsv(r_or_color.as_double() / 255.0, g.as_double() / 255.0, b.as_double() / 255.0, h, s,
               v);
    return with_alpha({h * 100, s * 100, v * 100}, a);
}

ColorTuple hex2rgb(const QString& hex) {
    std::u32string text = code_points(hex);
    if (text.size() < 6) {
        text.append(6 - text.size(), U'0');
    }
    text.resize(6);
    return {read_pair(text.substr(0, 2)), read_pair(text.substr(2, 2)),
            read_pair(text.substr(4, 2))};
}

QString rgb2hex(const ColorTuple& r_or_color) {
    const ColorTuple rgb = first_three(r_or_color, "rgb2hex");
    return rgb2hex(rgb[0], rgb[1], rgb[2]);
}

QString rgb2hex(const Number& r_or_color, const Number& g, const Number& b, const Number&) {
    return hex_text(r_or_color) + hex_text(g) + hex_text(b);
}

ColorTuple hex2hsv(const QString& hex) {
    return rgb2hsv(hex2rgb(hex));
}

QString hsv2hex(const ColorTuple& h_or_color) {
    const ColorTuple hsv = first_three(h_or_color, "hsv2hex");
    return hsv2hex(hsv[0], hsv[1], hsv[2]);
}

QString hsv2hex(const Number& h_or_color, const Number& s, const Number& v, const Number&) {
    return rgb2hex(hsv2rgb(h_or_color, s, v));
}

// --- marker arithmetic ---------------------------------------------------------------------

ColorTuple hsv_from_markers(int hue_y, QPoint ring) {
    const double hue = 100 - hue_y / 1.85;
    const double saturation = (ring.x() + 6) / 2.0;
    const double value = (194 - ring.y()) / 2.0;
    return {hue, saturation, value};
}

int hue_marker_y(const Number& hue) {
    return to_pixel((100 - hue.as_double()) * 1.85);
}

QPoint ring_position(const Number& saturation, const Number& value) {
    return QPoint(to_pixel(saturation.as_double() * 2 - 6),
                  to_pixel((200 - value.as_double() * 2) - 6));
}

// --- entry point ---------------------------------------------------------------------------

namespace {

QPointer<ColorPicker> s_instance;
bool s_lightTheme = false;
bool s_useAlpha = false;

// A widget must not outlive the application object: ~QApplication runs this first.
void release_cached_dialog() {
    delete s_instance.data();
    s_instance.clear();
}

void build_cached_dialog() {
    s_instance = new ColorPicker(s_lightTheme, s_useAlpha);
    qRemovePostRoutine(release_cached_dialog);
    qAddPostRoutine(release_cached_dialog);
}

} // namespace

void useAlpha(bool value) {
    s_useAlpha = value;
}

void useLightTheme(bool value) {
    s_lightTheme = value;
}

PickedColor getColor(std::optional<ColorTuple> lc) {
    if (!s_instance) {
        build_cached_dialog();
    }
    if (s_useAlpha != s_instance->usingAlpha || s_lightTheme != s_instance->usingLightTheme) {
        release_cached_dialog();
        build_cached_dialog();
    }
    return s_instance->getColor(std::move(lc));
}

} // namespace colorpicker_dialog
