// The colour picker: the frameless modal dialog, the six conversions between HSV, RGB and
// hexadecimal text it runs on, and the entry point that keeps one dialog for the process.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "number_text.h"
#include "platform/errors.h"
#include "ui_managment/ui_functions/color_picker/color_picker_form.h"
#include "ui_managment/ui_functions/color_picker/ui_dark.h"
#include "ui_managment/ui_functions/color_picker/ui_dark_alpha.h"
#include "ui_managment/ui_functions/color_picker/ui_light.h"
#include "ui_managment/ui_functions/color_picker/ui_light_alpha.h"

class QApplication;
class QGraphicsDropShadowEffect;
class QMouseEvent;

namespace colorpicker_dialog {

using Ui_Dark = ui_dark::Ui_ColorPicker;
using Ui_Dark_Alpha = ui_dark_alpha::Ui_ColorPicker;
using Ui_Light = ui_light::Ui_ColorPicker;
using Ui_Light_Alpha = ui_light_alpha::Ui_ColorPicker;

// Three components (hue, saturation, value or red, green, blue), or four with the alpha last.
// A component keeps its kind: 255 and 255.0 are different values with different texts.
using ColorTuple = std::vector<Number>;
// A pick: red, green, blue (and the alpha in the alpha variant), or nothing when rejected.
using PickedColor = std::optional<ColorTuple>;

class ColorConversionError : public platform::Error {
public:
    using platform::Error::Error;
};
// A colour tuple of the wrong length, a text that is no number, a component that is no number.
class ColorValueError : public ColorConversionError {
public:
    using ColorConversionError::ColorConversionError;
};
// The hue of a colour whose largest component is 0 beside a negative one.
class ColorZeroDivisionError : public ColorConversionError {
public:
    using ColorConversionError::ColorConversionError;
};
// An infinite component where a whole number is needed.
class ColorOverflowError : public ColorConversionError {
public:
    using ColorConversionError::ColorConversionError;
};

class ColorPicker : public QDialog {
    Q_OBJECT

public:
    // Makes a QApplication first when none exists (and keeps it); another kind of application
    // object throws platform::Error, since no widget can live under it.
    explicit ColorPicker(bool lightTheme = false, bool useAlpha = false);
    ~ColorPicker() override;

    // Shows `lc` (or the remembered previous colour) and runs modally. `lc` holds red, green,
    // blue, and the alpha on a dialog with alpha; a wrong length throws ColorValueError before
    // anything changes.
    PickedColor getColor(std::optional<ColorTuple> lc = std::nullopt);

    // The edit and selector handlers never throw: a failing conversion ends them at that step.
    void hsvChanged();
    void rgbChanged();
    void hexChanged();
    void alphaChanged();
    void setRGB(const ColorTuple& c);
    void setHSV(const ColorTuple& c);
    void setHex(const QString& c);
    void setAlpha(const Number& a);
    void setDragPos(QMouseEvent* event);
    void moveWindow(QMouseEvent* event);
    void moveSVSelector(QMouseEvent* event);
    void moveHueSelector(QMouseEvent* event);

    // A field's text as a whole number: sign, decimal digits, single underscores between digits,
    // white space at the ends; anything else is 0. Numbers too large for 64 bits saturate.
    static std::int64_t i(const QString& text);
    // A number's whole part, toward zero (saturating); not-a-number and infinities throw.
    static std::int64_t i(const Number& value);
    static ColorTuple clampRGB(const ColorTuple& rgb);

    QApplication* app = nullptr;
    bool usingAlpha = false;
    bool usingLightTheme = false;
    std::unique_ptr<ColorPickerForm> ui;
    QGraphicsDropShadowEffect* shadow = nullptr;
    ColorTuple lastcolor;
    ColorTuple color;
    Number alpha;
    std::optional<QPoint> dragPos;

protected:
    // Takes over the presses, double-click presses and moves of the hue strip, the square and
    // the title row; the widgets' own handling of them never runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes `hsv` the current colour and remembers the red, green and blue that the fields and
    // the hex text show for it, which an accepted run hands out: converted back from `hsv` a
    // typed colour could come out a hair below a channel (57.999999999999986), which the fields
    // and the row's name would cut to the channel below at every reopening.
    void show_rgb(const ColorTuple& hsv, const ColorTuple& rgb);

    // The colour the handlers last made current, with the red, green and blue shown for it.
    std::optional<std::pair<ColorTuple, ColorTuple>> shown_rgb_;

    // What the last accepted run showed: the red, green and blue it handed out, its colour and
    // where the markers stood. A run that reopens on that colour shows it so, instead of
    // deriving it again from the fields, which cut a marker pick's fractions (95.625 shows 95):
    // the markers would move a pixel and the next Ok would hand out the cut channels.
    struct AcceptedPick {
        ColorTuple rgb;
        ColorTuple hsv;
        int hue_y = 0;
        QPoint ring;
    };
    std::optional<AcceptedPick> accepted_;
};

// --- conversions -------------------------------------------------------------------------
// The tuple forms take three components or four (the alpha, passed through unchanged);
// another length throws ColorValueError.
ColorTuple hsv2rgb(const ColorTuple& h_or_color, std::optional<Number> a = std::nullopt);
ColorTuple hsv2rgb(const Number& h_or_color, const Number& s = 0, const Number& v = 0,
                   std::optional<Number> a = std::nullopt);
ColorTuple rgb2hsv(const ColorTuple& r_or_color, std::optional<Number> a = std::nullopt);
ColorTuple rgb2hsv(const Number& r_or_color, const Number& g = 0, const Number& b = 0,
                   std::optional<Number> a = std::nullopt);
// Pads with "0" or cuts to six characters and reads three base-16 pairs (whole numbers).
ColorTuple hex2rgb(const QString& hex);
// Uses the first three components; the alpha never reaches the text.
QString rgb2hex(const ColorTuple& r_or_color);
QString rgb2hex(const Number& r_or_color, const Number& g = 0, const Number& b = 0,
                const Number& a = 0);
ColorTuple hex2hsv(const QString& hex);
QString hsv2hex(const ColorTuple& h_or_color);
QString hsv2hex(const Number& h_or_color, const Number& s = 0, const Number& v = 0,
                const Number& a = 0);

// --- marker arithmetic -------------------------------------------------------------------
// Hue, saturation and value read off the hue marker's y and the ring's top-left corner.
ColorTuple hsv_from_markers(int hue_y, QPoint ring);
// Where the markers go for a colour (truncated toward zero, not limited to their areas).
int hue_marker_y(const Number& hue);
QPoint ring_position(const Number& saturation, const Number& value);

// --- entry point ---------------------------------------------------------------------------
// The switches take effect at the next getColor; they build nothing themselves.
void useAlpha(bool value = true);
void useLightTheme(bool value = true);
// Runs the one cached dialog, building it first when there is none or when a switch no longer
// matches it. The dialog is released before the application object goes.
PickedColor getColor(std::optional<ColorTuple> lc = std::nullopt);

} // namespace colorpicker_dialog
