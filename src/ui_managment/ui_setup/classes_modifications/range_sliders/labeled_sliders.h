// Sliders with editable number labels: the one-handle LabeledSlider and LabeledDoubleSlider
// (value label beside the slider), the range sliders LabeledRangeSlider and
// LabeledDoubleRangeSlider (a label at each end and one floating above each handle), and the
// number label SliderLabel they are built from.
#pragma once

#include "ui_managment/ui_setup/classes_modifications/range_sliders/range_style.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/slider_classes.h"

#include <QAbstractSlider>
#include <QBrush>
#include <QDoubleSpinBox>
#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QSlider>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QBoxLayout;
class QFocusEvent;
class QFontMetrics;
class QKeyEvent;
class QMouseEvent;
class QResizeEvent;
class QWheelEvent;

// Where the handle labels of a labelled range slider stand. 1 is above a horizontal slider and
// right of a vertical one, 2 below and left of it: LabelsRight and LabelsLeft are second names of
// those two values, not values of their own.
enum class LabelPosition {
    NoLabel = 0,
    LabelsAbove = 1,
    LabelsBelow = 2,
    LabelsRight = LabelsAbove,
    LabelsLeft = LabelsBelow,
    LabelsOnHandle = 3,
};

// What the edge labels of a labelled slider show. Flags: LabelIsValue | LabelIsRange (3) is a
// mode of its own.
enum class EdgeLabelMode {
    NoLabel = 0,
    LabelIsRange = 1,
    LabelIsValue = 2,
};

constexpr EdgeLabelMode operator|(EdgeLabelMode a, EdgeLabelMode b) {
    return EdgeLabelMode(int(a) | int(b));
}
constexpr EdgeLabelMode operator&(EdgeLabelMode a, EdgeLabelMode b) {
    return EdgeLabelMode(int(a) & int(b));
}
// Whether `mode` has the bit of `flag`.
constexpr bool has_flag(EdgeLabelMode mode, EdgeLabelMode flag) {
    return (int(mode) & int(flag)) != 0;
}

// What a SliderLabel reads of the slider it follows: its bounds as doubles, read through the
// slider's own class (a real slider's bounds, not the toolkit's integer ones), and its range
// changes. slider_label_source() makes one for any slider class.
struct SliderLabelSource {
    std::function<double()> minimum;
    std::function<double()> maximum;
    // Calls `receiver` with the new bounds on every rangeChanged of the slider, until `context`
    // is destroyed or the connection is broken.
    std::function<QMetaObject::Connection(QObject* context,
                                          std::function<void(double, double)> receiver)>
        connect_range_changed;
};

// The source for a slider, through the bounds and the rangeChanged of its static class. The
// slider must outlive every label made from it.
template <class Slider> SliderLabelSource slider_label_source(Slider* slider) {
    return {
        [slider] { return double(slider->minimum()); },
        [slider] { return double(slider->maximum()); },
        [slider](QObject* context, std::function<void(double, double)> receiver) {
            return QObject::connect(slider, &Slider::rangeChanged, context,
                                    [receiver = std::move(receiver)](auto min, auto max) {
                                        receiver(double(min), double(max));
                                    });
        },
    };
}

// The editable number of a labelled slider: a borderless, button-less, transparent spin box
// with a fixed size that fits what it can show. It follows the range of its slider (but in
// LabelIsRange mode, where it holds any number from -9999999 to 9999999, and any number it is
// given beyond them), takes the focus only by a click, and hands the number to its `connect`
// callback when the user finishes an edit (Return or leaving it) in which they typed or stepped
// the number, then lets go of the focus without a second editingFinished.
//
// setDecimals, setValue, setMinimum and setMaximum hide the spin box's, which are not virtual:
// through a QDoubleSpinBox pointer the label does not re-size itself.
class SliderLabel : public QDoubleSpinBox {
    Q_OBJECT

public:
    // Owners pass (slider, parent, AlignCenter, callback) for the handle and value labels and
    // (slider, nullptr, alignment, callback) for the edge labels.
    explicit SliderLabel(SliderLabelSource slider, QWidget* parent = nullptr,
                         Qt::Alignment alignment = Qt::AlignCenter,
                         std::function<void(double)> connect = {});

    void setDecimals(int prec);
    // Re-sizes in LabelIsRange mode, where the width follows the value. Whatever the user typed
    // is replaced: an edit that ends now hands nothing back.
    void setValue(double val);
    // Both re-size in LabelIsValue mode, where the width follows the bounds.
    void setMaximum(double max);
    void setMinimum(double min);
    // The label's range and its following of the slider's range for the mode: LabelIsRange
    // holds -9999999 to 9999999 and stops following; every other mode takes the slider's range
    // and follows it (one connection, however often it is called).
    void setMode(EdgeLabelMode opt);
    EdgeLabelMode mode() const { return _mode; }

    // Takes the focus away while the label's signals are blocked.
    void _silent_clear_focus();
    // The fixed size for the texts the mode can show.
    void _update_size();

    // A full stop is refused while there are no decimals.
    QValidator::State validate(QString& input_, int& pos) const override;

protected:
    // Only a focused label steps with the wheel; otherwise the wheel goes on to the parent.
    void wheelEvent(QWheelEvent* event) override;
    // A step by key or wheel is the user's change, as typing is.
    void stepBy(int steps) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    SliderLabelSource _slider;
    EdgeLabelMode _mode = EdgeLabelMode::LabelIsValue;
    QMetaObject::Connection rangeConnection_;
    // The user has typed or stepped since the number was last given.
    bool edited_ = false;
    // The callback is applying a finished edit.
    bool finishing_ = false;
};

namespace labeled_sliders {

// The width of `text` in pixels under `fm`.
int _fm_width(const QFontMetrics& fm, const QString& text);

// One handle label to place: its handle's centre in the owner's coordinates, and its size.
struct HandleLabelSpot {
    QPoint handle_centre;
    QSize label_size;
};

// The top-left corners of the handle labels, in the order given (the visiting order: the order
// in which the handles stand along the push, left to right or bottom to top): beside the handle
// by orientation and position, shifted by the shifts before the truncation to whole pixels, and
// each pushed away from the one placed before it (to the right when horizontal, upward when
// vertical). A position other than LabelsAbove and LabelsOnHandle places as LabelsBelow. With the
// size of the owner, every label is kept whole inside it: pushed from its near edge, held back
// from its far edge together with the labels before it, and inside it across the push. With
// `keep_off`, the first and last pixel across the slider's axis (y when horizontal, x when
// vertical) that the handles and the groove take, labels beside the handles stay off them on
// their own side as far as the owner has room: whole inside it comes first.
QList<QPoint> place_handle_labels(const QList<HandleLabelSpot>& spots, bool horizontal,
                                  LabelPosition position, double shift_x, double shift_y,
                                  std::optional<QSize> area = std::nullopt,
                                  std::optional<std::pair<int, int>> keep_off = std::nullopt);

} // namespace labeled_sliders

// A one-handle slider with its value in a label beside it (right of a horizontal slider, below a
// vertical one); editing the label moves the slider. Modes: NoLabel (label hidden),
// LabelIsValue, and LabelIsValue | LabelIsRange (the value, then " / " and the maximum).
//
// The slider interface reaches the inner slider (the toolkit's QSlider here). These functions
// hide QAbstractSlider's, which are not virtual: reach the widget through its own class. Keys
// and the wheel are not taken; they go on to the parent. valueChanged, sliderMoved, rangeChanged,
// sliderPressed, sliderReleased and actionTriggered are QAbstractSlider's signals, emitted for
// the inner slider's.
class LabeledSlider : public QAbstractSlider {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(int value READ value WRITE setValue USER true)
    Q_PROPERTY(int sliderPosition READ sliderPosition WRITE setSliderPosition)
    Q_PROPERTY(bool tracking READ hasTracking WRITE setTracking)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(bool invertedAppearance READ invertedAppearance WRITE setInvertedAppearance)
    Q_PROPERTY(bool invertedControls READ invertedControls WRITE setInvertedControls)
    Q_PROPERTY(bool sliderDown READ isSliderDown WRITE setSliderDown DESIGNABLE false)

public:
    using EdgeLabelMode = ::EdgeLabelMode;

    explicit LabeledSlider(QWidget* parent = nullptr);
    explicit LabeledSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);
    int sliderPosition() const;
    void setSliderPosition(int pos);
    int minimum() const;
    void setMinimum(int minimum);
    int maximum() const;
    void setMaximum(int maximum);
    int singleStep() const;
    void setSingleStep(int step);
    int pageStep() const;
    void setPageStep(int step);
    void setRange(int min, int max);
    int tickInterval() const;
    void setTickInterval(int interval);
    QSlider::TickPosition tickPosition() const;
    void setTickPosition(QSlider::TickPosition pos);
    void triggerAction(SliderAction action);
    bool invertedControls() const;
    void setInvertedControls(bool a0);
    bool invertedAppearance() const;
    void setInvertedAppearance(bool a0);
    bool isSliderDown() const;
    void setSliderDown(bool a0);
    bool hasTracking() const;
    void setTracking(bool enable);
    Qt::Orientation orientation() const;

    // Lays the slider and the label out again for the orientation.
    void setOrientation(Qt::Orientation orientation);
    EdgeLabelMode edgeLabelMode() const { return _edge_label_mode; }
    // Throws std::invalid_argument for LabelIsRange alone, changing nothing. Emits rangeChanged
    // with the current range every time.
    void setEdgeLabelMode(EdgeLabelMode opt);

Q_SIGNALS:
    // After an edit of the label, once the edited value has been applied.
    void editingFinished();

protected:
    // For a subclass with another inner slider (without a parent yet): the public constructors
    // are this one with the toolkit's QSlider, followed by init.
    LabeledSlider(QSlider* slider, QWidget* parent);
    // The rest of the construction, run by the most derived constructor so that the hooks below
    // are that class's.
    void init(Qt::Orientation orientation);

    // Hooks of the inner slider's kind.
    // Connects the inner slider's signals of its own kind (value, move, range) to the relays and
    // to the label updates.
    virtual void connectSlider_();
    virtual SliderLabelSource labelSource_();
    virtual double sliderValue_() const;
    // The suffix " / " and the maximum in LabelIsRange mode (the label re-sized for it), then
    // rangeChanged.
    virtual void _on_slider_range_changed(double min_, double max_);
    // The label shows the value, then valueChanged.
    virtual void _on_slider_value_changed(double v);
    // The label's edited value, truncated toward zero, as the inner slider's value.
    virtual void _setValue(double value);

    void setRangeSuffix_(const QString& maximum_text);
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    QSlider* const _slider;
    SliderLabel* _label = nullptr;
    EdgeLabelMode _edge_label_mode = EdgeLabelMode::LabelIsValue;
};

// LabeledSlider over a DoubleSlider: real values, two decimals in the label, and real
// valueChanged, sliderMoved and rangeChanged in place of the integer ones.
class LabeledDoubleSlider : public LabeledSlider {
    Q_OBJECT
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(double pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(double value READ value WRITE setValue USER true)
    Q_PROPERTY(double sliderPosition READ sliderPosition WRITE setSliderPosition)
    Q_PROPERTY(bool invertedAppearance READ invertedAppearance WRITE setInvertedAppearance)

public:
    explicit LabeledDoubleSlider(QWidget* parent = nullptr);
    explicit LabeledDoubleSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    double value() const;
    void setValue(double value);
    double sliderPosition() const;
    void setSliderPosition(double pos);
    double minimum() const;
    void setMinimum(double minimum);
    double maximum() const;
    void setMaximum(double maximum);
    double singleStep() const;
    void setSingleStep(double step);
    double pageStep() const;
    void setPageStep(double step);
    void setRange(double min, double max);
    double tickInterval() const;
    void setTickInterval(double interval);
    void triggerAction(SliderAction action);
    bool invertedAppearance() const;
    void setInvertedAppearance(bool a0);
    void applyMacStylePatch();

    // The label's decimals; the inner slider keeps its values as they are.
    int decimals() const;
    void setDecimals(int prec);

Q_SIGNALS:
    void valueChanged(double value);
    void sliderMoved(double position);
    void rangeChanged(double min, double max);

protected:
    void connectSlider_() override;
    SliderLabelSource labelSource_() override;
    double sliderValue_() const override;
    void _on_slider_range_changed(double min_, double max_) override;
    void _on_slider_value_changed(double v) override;
    // The edited value as it is.
    void _setValue(double value) override;

private:
    DoubleSlider* inner_() const;
};

// A range slider with a label at each end of it and one label floating beside each handle. The
// edge labels show the range (LabelIsRange, the default; editing one sets that end), the first
// and the last value (LabelIsValue; editing one sets that value) or nothing (NoLabel). Editing a
// handle label moves that handle, kept one single step from its neighbours, and the label then
// shows the handle's value.
//
// The value is the inner RangeSlider's: one whole number per handle, in handle order; setValue
// with a pair sets both handles with at most one valueChanged. The slider interface reaches the
// inner slider; these functions hide QAbstractSlider's, which are not virtual: reach the widget
// through its own class. Keys and the wheel are not taken; they go on to the parent. valueChanged
// reaches its receivers before the labels show the new values. rangeChanged, sliderPressed and
// sliderReleased are QAbstractSlider's signals, emitted for the inner slider's.
class LabeledRangeSlider : public QAbstractSlider {
    Q_OBJECT
    Q_PROPERTY(QBrush barColor READ _getBarColor WRITE _setBarColor)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(double pageStep READ pageStep WRITE setPageStep)
    Q_PROPERTY(QList<int> value READ value WRITE setValue USER true)
    Q_PROPERTY(QList<double> sliderPosition READ sliderPosition WRITE setSliderPosition)
    Q_PROPERTY(bool tracking READ hasTracking WRITE setTracking)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(bool invertedAppearance READ invertedAppearance WRITE setInvertedAppearance)
    Q_PROPERTY(bool invertedControls READ invertedControls WRITE setInvertedControls)
    Q_PROPERTY(bool sliderDown READ isSliderDown WRITE setSliderDown DESIGNABLE false)

public:
    using LabelPosition = ::LabelPosition;
    using EdgeLabelMode = ::EdgeLabelMode;

    explicit LabeledRangeSlider(QWidget* parent = nullptr);
    explicit LabeledRangeSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    QList<int> value() const;
    void setValue(const QList<int>& value);
    void setValue(const QList<double>& value);
    // So that a braced pair such as {1, 200} picks one overload.
    void setValue(std::initializer_list<double> value);
    QList<double> sliderPosition() const;
    void setSliderPosition(const QList<double>& pos);
    // Moves the handle last pressed.
    void setSliderPosition(double pos);
    int minimum() const;
    void setMinimum(int minimum);
    int maximum() const;
    void setMaximum(int maximum);
    double singleStep() const;
    void setSingleStep(double step);
    double pageStep() const;
    void setPageStep(double step);
    // The inner slider takes the range only when it differs; the labels are refreshed always.
    void setRange(int min, int max);
    double tickInterval() const;
    void setTickInterval(double interval);
    QSlider::TickPosition tickPosition() const;
    void setTickPosition(QSlider::TickPosition pos);
    void triggerAction(SliderAction action);
    bool invertedControls() const;
    void setInvertedControls(bool a0);
    bool invertedAppearance() const;
    // Also swaps the ends of the edge labels.
    void setInvertedAppearance(bool a0);
    bool isSliderDown() const;
    void setSliderDown(bool a0);
    bool hasTracking() const;
    void setTracking(bool enable);
    Qt::Orientation orientation() const;

    bool barIsRigid() const;
    void setBarIsRigid(bool val = true);
    bool barMovesAllHandles() const;
    void setBarMovesAllHandles(bool val = true);
    bool barIsVisible() const;
    void setBarVisible(bool val = true);
    void hideBar();
    void showBar();
    void applyMacStylePatch();

    // Return where/whether labels are shown adjacent to slider handles.
    LabelPosition handleLabelPosition() const { return _handle_label_position; }
    // Set where/whether labels are shown adjacent to slider handles.
    void setHandleLabelPosition(LabelPosition opt);
    // Return current `EdgeLabelMode`.
    EdgeLabelMode edgeLabelMode() const { return _edge_label_mode; }
    // Set `EdgeLabelMode`, controls what is shown at the min/max labels. Shows the edge labels
    // again (but for NoLabel) only while the widget is visible.
    void setEdgeLabelMode(EdgeLabelMode opt);
    // Set orientation, value will be 'horizontal' or 'vertical'.
    void setOrientation(Qt::Orientation orientation);

    // The layout's, widened by the room the handle labels of a vertical slider lack beside the
    // handles or across them; the layout puts that room on the labels' sides.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The inner slider's bar brush and its active bar brush.
    QBrush _getBarColor() const;
    void _setBarColor(const RangeSliderBrushValue& color);

    // Pixels added to every handle label's place before it is made whole.
    double label_shift_x = 0;
    double label_shift_y = 0;

Q_SIGNALS:
    void valueChanged(const QList<int>& value);
    void sliderMoved(const QList<double>& position);
    // After an edit of any label, once the edited value has been applied.
    void editingFinished();

protected:
    // For a subclass with another inner range slider (without a parent): the public
    // constructors are this one with a RangeSlider, followed by init.
    LabeledRangeSlider(RangeSlider* slider, QWidget* parent);
    // The rest of the construction, run by the most derived constructor so that the hooks below
    // are that class's.
    void init(Qt::Orientation orientation);

    // Hooks of the inner slider's kind.
    // The relays of the inner slider's valueChanged and rangeChanged.
    virtual void relayValueAndRange_();
    // The inner slider's valueChanged and rangeChanged to the label updates.
    virtual void followSlider_();
    virtual SliderLabelSource labelSource_();

    void resizeEvent(QResizeEvent* a0) override;
    // Places the handle labels again whenever the inner slider is moved or resized, and hands the
    // inner slider the presses on handle labels that land on its handles.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // The first edge label, the inner slider and the second edge label (max first when
    // inverted).
    void _add_labels(QBoxLayout* layout, bool inverted = false);
    // Places every handle label beside its handle, whole inside the widget; nothing while the
    // position is NoLabel.
    void _reposition_labels();
    void _min_label_edited(double val);
    void _max_label_edited(double val);
    // Edge labels (in LabelIsValue mode) and handle labels show the value; the handle labels are
    // made anew when the handle count changed.
    void _on_value_changed(const QList<double>& v);
    // Applies a range that differs from the inner slider's; the labels then show the inner
    // slider's bounds.
    void _on_range_changed(double min, double max);

    QList<SliderLabel*> _handle_labels;
    LabelPosition _handle_label_position = LabelPosition::LabelsAbove;
    RangeSlider* const _slider;
    SliderLabel* _min_label = nullptr;
    SliderLabel* _max_label = nullptr;
    EdgeLabelMode _edge_label_mode = EdgeLabelMode::LabelIsRange;

private:
    SliderLabel* makeHandleLabel_(int index);
    // With tracking off, after a press, a release or a wheel: handle labels that an edit left
    // reading where their handles stood read where they stand now, and are placed again. Such a
    // step can bring a handle back to its value, which changes no value and so tells no label.
    void labelsFollowHandles_();
    // The first and last pixel across the inner slider's axis, in this widget's coordinates,
    // that its handles and groove take.
    std::pair<int, int> handleBand_() const;
    // Where a widget too narrow or too low for the handle labels beside the handles has them
    // stand over the handles, a press on a handle is the handle's all the same: a press on the
    // label that lands on a handle of the inner slider goes to the inner slider, with the drag and
    // the release that follow it, and the label keeps no focus it took for it. Answers whether
    // the event was handed on.
    bool passToHandle_(SliderLabel* label, QEvent* event);
    // The handle label that `watched` is or lies on; none for anything else.
    SliderLabel* handleLabelOf_(QObject* watched) const;
    // Whether the point, on the screen, lies on a handle of the inner slider where it is drawn.
    bool handleAt_(QPointF global) const;
    // The mouse event, at the same place on the screen, sent to the inner slider.
    void passMouse_(QMouseEvent* event);
    // The width a vertical slider needs beyond its layout's, on its left and on its right, for
    // whole handle labels: beside the handles, a little off them, or across them.
    std::pair<int, int> labelRoom_() const;
    // Counts placements of the handle labels, so that one interrupted by another stops.
    int placements_ = 0;
    // The room the size hint last asked for, so that the parent hears when it changes.
    std::pair<int, int> askedRoom_{0, 0};
    // A press on a handle label went to the inner slider, and so go its moves and its release.
    bool pressPassed_ = false;
    // The handle label that the last press gave the focus before the press itself arrived.
    QPointer<SliderLabel> focusedByPress_;
};

// LabeledRangeSlider over a DoubleRangeSlider: real values, two decimals in every label, and
// real valueChanged and rangeChanged.
class LabeledDoubleRangeSlider : public LabeledRangeSlider {
    Q_OBJECT
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(QList<double> value READ value WRITE setValue USER true)

public:
    explicit LabeledDoubleRangeSlider(QWidget* parent = nullptr);
    explicit LabeledDoubleRangeSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    QList<double> value() const;
    void setValue(const QList<double>& value);
    void setValue(std::initializer_list<double> value);
    double minimum() const;
    void setMinimum(double minimum);
    double maximum() const;
    void setMaximum(double maximum);
    void setRange(double min, double max);

    // The minimum edge label's decimals.
    int decimals() const;
    // Every label's decimals, and those of handle labels made later; the values stay as they are.
    void setDecimals(int prec);

Q_SIGNALS:
    void valueChanged(const QList<double>& value);
    void rangeChanged(double min, double max);

protected:
    void relayValueAndRange_() override;
    void followSlider_() override;
    SliderLabelSource labelSource_() override;

private:
    DoubleRangeSlider* inner_() const;
};
