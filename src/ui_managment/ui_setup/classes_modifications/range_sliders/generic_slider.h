// A QSlider that keeps its own value model in doubles and shows the style only an integer
// picture of itself (0 to MAX_DISPLAY), with its own pointer input, painting and wheel handling.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <optional>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QStylePainter;
class QWheelEvent;

namespace generic_slider {

// Aliases of the style's slider controls. Kept out of the global namespace: Windows headers
// declare a type SC_HANDLE there.
inline constexpr QStyle::SubControl SC_NONE = QStyle::SC_None;
inline constexpr QStyle::SubControl SC_HANDLE = QStyle::SC_SliderHandle;
inline constexpr QStyle::SubControl SC_GROOVE = QStyle::SC_SliderGroove;
inline constexpr QStyle::SubControl SC_TICKMARKS = QStyle::SC_SliderTickmarks;
inline constexpr QStyle::ComplexControl CC_SLIDER = QStyle::CC_Slider;

// The largest number the integer space hands to the style.
inline constexpr int QOVERFLOW = 2147483647;

// Whether new sliders put the macOS style patch in place: only with a toolkit major version
// below 6, on "Darwin" with a release major of 12 or more, and with the environment variable
// USE_MAC_SLIDER_PATCH (nothing counts as "0") other than "0", "False" and "false". A version or
// release that is not a number answers false.
bool use_mac_slider_patch(const QString& toolkit_version, const QString& os_name,
                          const QString& os_release,
                          const std::optional<QString>& environment_value);

// use_mac_slider_patch for this process, worked out once when the program loads; false with Qt 6.
extern const bool USE_MAC_SLIDER_PATCH;

// The event's position rounded to the nearest integer point; (0, 0) for an event without one.
QPoint _event_position(const QEvent* ev);

// The value at `position` pixels along a span of `span` pixels: min at 0, max at the span (the
// other way round upside down), evenly in between, not rounded. A span of 0 or less gives min
// (max upside down) without dividing.
double _sliderValueFromPosition(double min, double max, double position, int span,
                                bool upsideDown = false);

} // namespace generic_slider

// The base of the integer and real sliders and of the range slider; never used by itself.
//
// Value model. Range, steps and tick interval are doubles. The committed value and the handle
// position are lists of doubles, one element per handle: a one-handle slider always holds
// exactly one element, and the range slider keeps one per handle in the same two lists. So the
// shared algorithms run over lists for both: the commit of setValue (_setValues), the re-bound
// after a range change, triggerAction's commit of the position, and the wheel's before/after
// comparison of the value. The lists are never empty (a subclass keeps it so); the scalar public
// API below reads and writes element 0.
//
// The value kind is fixed at construction: Integer rounds every bounded value and both range
// ends to the nearest whole number, halves to even (std::nearbyint); Real keeps them. Steps are
// never rounded. An Integer slider's range ends are saturated into the int range (an infinite end
// too), so every value and position it holds fits an int and no range setter fails. On either
// kind a range end that is not a number leaves that end as it is, and so does an infinite end on
// a Real slider.
//
// The toolkit's own int model (QAbstractSlider's value, position, range, steps, tick interval,
// inverted appearance) is never read or written, and its int signals valueChanged, sliderMoved,
// rangeChanged and actionTriggered are never emitted. Those toolkit functions are not virtual:
// the functions below hide them, so reach a slider through its own class, not through a
// QAbstractSlider or QSlider pointer. The properties below stand in for the toolkit's int ones.
//
// Signals. Each concrete class declares, with its own Q_OBJECT, typed signals under the public
// names valueChanged, sliderMoved and rangeChanged, and emits them in the _emit... hooks, which
// the value model calls whenever it notifies. sliderPressed and sliderReleased are the toolkit's.
//
// Hooks for subclasses (all protected virtual unless public): _type_cast, _bound (scalar and
// list), _setPosition, _setValues, setSliderPosition(double) (the single-number move of a press
// and a drag, which the range slider applies to its pressed handle), setRange, _setSteps,
// _doSliderMove, triggerAction, _fixStyleOption, _draw_handle, _updatePressedControl,
// _setClickOffset, _updateHoverControl, _scrollByDelta, _execute_scroll, _has_scroll_space_left,
// applyMacStylePatch and setStyleSheet. A subclass that overrides one overload of _bound or
// setSliderPosition brings the others back with a using-declaration. A list-valued subclass
// redeclares the value and sliderPosition properties with its own types. No hook is called
// from this class's constructor.
class GenericSlider : public QSlider {
    Q_OBJECT
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(double pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(double value READ value WRITE setValue USER true)
    Q_PROPERTY(double sliderPosition READ sliderPosition WRITE setSliderPosition)
    Q_PROPERTY(double tickInterval READ tickInterval WRITE setTickInterval)
    Q_PROPERTY(bool invertedAppearance READ invertedAppearance WRITE setInvertedAppearance)

public:
    enum class ValueKind { Integer, Real };

    // The top of the integer space that the style sees.
    static constexpr int MAX_DISPLAY = 5000;

    // The toolkit slider's two forms (its default orientation is vertical), after the kind.
    explicit GenericSlider(ValueKind kind, QWidget* parent = nullptr);
    GenericSlider(ValueKind kind, Qt::Orientation orientation, QWidget* parent = nullptr);

    ValueKind valueKind() const { return kind_; }

    // Replaces the whole style sheet with range_style::MONTEREY_SLIDER_STYLES_FIX through
    // setStyleSheet; with tick marks shown the slider then draws its own marks as well.
    virtual void applyMacStylePatch();
    // The widget's own style sheet setter. Hides QWidget's, which is not virtual: through a
    // QWidget pointer or the styleSheet property a subclass's version is skipped.
    virtual void setStyleSheet(const QString& styleSheet);

    double value() const { return _value.front(); }
    double sliderPosition() const { return _position.front(); }
    // Bounds and moves the handle; while the slider is down emits sliderMoved, and with tracking
    // on commits the position as the value.
    virtual void setSliderPosition(double pos);
    double singleStep() const { return _singleStep; }
    void setSingleStep(double step);
    double pageStep() const { return _pageStep; }
    void setPageStep(double step);
    double minimum() const { return _minimum; }
    void setMinimum(double min);
    double maximum() const { return _maximum; }
    void setMaximum(double max);
    double tickInterval() const { return _tickInterval; }
    // Never below 0 (a value that is not a number counts as 0); repaints.
    void setTickInterval(double ts);
    bool invertedAppearance() const { return _inverted_appearance; }
    void setInvertedAppearance(bool inverted);
    // Commits the current position as the value, whatever the action names: no step, no
    // actionTriggered.
    virtual void triggerAction(SliderAction action);

public Q_SLOTS:
    // Bounds the value into the range and commits it; emits sliderMoved (while down, when the
    // position moved) and valueChanged unless value and position already are it.
    void setValue(double value);
    // The maximum is never below the minimum: a maximum below `min` collapses the range onto it.
    // Emits rangeChanged and re-bounds the value when an end changed.
    virtual void setRange(double min, double max_);

protected:
    void initStyleOption(QStyleOptionSlider* option) const override;

    bool event(QEvent* ev) override;
    void mousePressEvent(QMouseEvent* ev) override;
    void mouseMoveEvent(QMouseEvent* ev) override;
    void mouseReleaseEvent(QMouseEvent* ev) override;
    void wheelEvent(QWheelEvent* e) override;
    // Keys move nothing and go on to the parent.
    void keyPressEvent(QKeyEvent* ev) override;
    void paintEvent(QPaintEvent* event) override;

    // Emit the concrete class's typed signal with value(), sliderPosition(), or minimum() and
    // maximum() as that class reads them.
    virtual void _emitValueChanged() = 0;
    virtual void _emitSliderMoved() = 0;
    virtual void _emitRangeChanged() = 0;

    // The number in the value kind.
    virtual double _type_cast(double val) const;
    // Stores `val` as the position, unbounded: every caller bounds first.
    virtual void _setPosition(const QList<double>& val);
    // `value < max ? value : max`, then `> min ? ... : min`, then _type_cast: a value that is not
    // a number gives the maximum.
    virtual double _bound(double value) const;
    // Every element bounded on its own.
    virtual QList<double> _bound(const QList<double>& value) const;
    // The commit behind setValue, over the whole value list; setRange and triggerAction reach it
    // through the object.
    virtual void _setValues(const QList<double>& value);
    // Writes sliderPosition and sliderValue into the option, last step of initStyleOption.
    virtual void _fixStyleOption(QStyleOptionSlider* option) const;
    // A distance in value units as a length of the integer space: val / range * size, capped at
    // QOVERFLOW (also for a result that is not a number), saturated at the int minimum,
    // truncated toward zero. A zero range gives the minimum itself, saturated the same way.
    int _to_qinteger_space(double val, std::optional<double> _max = std::nullopt) const;
    // x of the point on a horizontal slider, else y.
    int _pick(const QPoint& pt) const;
    virtual void _setSteps(double single, double page);
    // After the position moved: repaint with tracking off, sliderMoved while down, commit with
    // tracking on.
    virtual void _doSliderMove();
    // A fresh option, filled by initStyleOption, at every call.
    QStyleOptionSlider _styleOption() const;

    // Hover: brings _hoverControl and _hoverRect up to date and repaints both rectangles when
    // the kind of control changed. The answer is not used by this class.
    virtual bool _updateHoverControl(const QPoint& pos);
    QStyle::SubControl _newHoverControl(const QPoint& pos);
    // Press: the pixel distance from the handle's top-left corner, taken after the jump.
    virtual void _setClickOffset(const QPoint& pos);
    // Press: which control the press takes; here the handle wherever it lands.
    virtual void _updatePressedControl(const QPoint& pos);
    // The handle pass of paintEvent, with the option of the groove pass.
    virtual void _draw_handle(QStylePainter& painter, QStyleOptionSlider& opt);
    // The value for which a handle's leading edge would be at pixel `pos` along the axis.
    double _pixelPosToRangeValue(double pos) const;

    // One wheel step; true when the event is to be accepted (the value changed).
    virtual bool _scrollByDelta(Qt::Orientation orientation, Qt::KeyboardModifiers modifiers,
                                int delta);
    // Whether a scroll in the offset's direction still has room: up, below the maximum; down,
    // above the minimum; 0, no.
    virtual bool _has_scroll_space_left(double offset) const;
    // Moves by `step` (value units, sign final) from the committed value and commits.
    virtual void _execute_scroll(double step, Qt::KeyboardModifiers modifiers);
    double _effectiveSingleStep() const;
    // The value plus `add`, or the end it would have run past on overflow; not bounded.
    double _overflowSafeAdd(double add) const;

    double _minimum = 0;
    double _maximum = 99; // never below _minimum
    double _pageStep = 10;
    QList<double> _value{0.0};
    // Equal to _value except while the handle is moved with tracking off.
    QList<double> _position{0.0};
    double _singleStep = 1;
    bool _inverted_appearance = false;
    double _tickInterval = 0; // never negative
    QStyle::SubControl _pressedControl = generic_slider::SC_NONE;
    QStyle::SubControl _hoverControl = generic_slider::SC_NONE;
    QRect _hoverRect;
    double _clickOffset = 0;
    int _repeatMultiplier = 1;
    double _offset_accum = 0;
    double _control_fraction = 0.04;

private:
    // A range end as the value kind can hold it: the current end in place of one that is not a
    // number (or, on a Real slider, is infinite), and on an Integer slider rounded and saturated
    // into the int range.
    double rangeEnd_(double end, double current) const;
    // The option's tick interval, widened where its marks would run together.
    int thinnedTickInterval_(const QStyleOptionSlider& option) const;
    void drawPatchTickMarks_(QStylePainter& painter);

    const ValueKind kind_;
};
