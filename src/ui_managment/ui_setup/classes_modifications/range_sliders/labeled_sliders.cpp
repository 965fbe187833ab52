// Sliders with editable number labels, and the number label they are built from.
#include "ui_managment/ui_setup/classes_modifications/range_sliders/labeled_sliders.h"

#include "number_text.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/slider_misc.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

using labeled_sliders::_fm_width;

namespace {

// The range an edge label holds while it shows (and edits) the slider's range.
constexpr double RANGE_LABEL_LIMIT = 9999999;

// The pixels a vertical slider's size hint leaves between a handle label and the handles.
constexpr int LABEL_ROOM_GAP = 2;

// The column of a vertical labelled range slider, centred in the widget. Where the widget is
// wider than the column, the room the handle labels lack left and right of the column goes to
// those sides first (shared in that proportion where the widget is too narrow for all of it), and
// the column stands centred in the rest: at the widget's size hint, which asks for that room, the
// handles stand that far from the widget's edges.
class LabelRoomColumn : public QVBoxLayout {
public:
    // `room` answers the room the labels lack on the left and on the right.
    explicit LabelRoomColumn(std::function<std::pair<int, int>()> room) : room_(std::move(room)) {}

    void setGeometry(const QRect& rect) override {
        const auto [left, right] = room_();
        const int wanted = std::max(left, 0) + std::max(right, 0);
        const int extra = std::clamp(rect.width() - sizeHint().width(), 0, wanted);
        const int to_left = wanted > 0 ? extra * std::max(left, 0) / wanted : 0;
        QVBoxLayout::setGeometry(rect.adjusted(to_left, 0, -(extra - to_left), 0));
    }

private:
    std::function<std::pair<int, int>()> room_;
};

} // namespace

// --- SliderLabel ------------------------------------------------------------------------------

SliderLabel::SliderLabel(SliderLabelSource slider, QWidget* parent, Qt::Alignment alignment,
                         std::function<void(double)> connect)
    : QDoubleSpinBox(parent), _slider(std::move(slider)) {
    setFocusPolicy(Qt::ClickFocus);
    setMode(EdgeLabelMode::LabelIsValue);
    setDecimals(0);
    QDoubleSpinBox::setRange(_slider.minimum(), _slider.maximum());
    _slider.connect_range_changed(this, [this](double, double) { _update_size(); });
    setAlignment(alignment);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setStyleSheet(QStringLiteral("background:transparent; border: 0;"));
    // The owner hears of the edit before the label lets go of the focus. A label that was only
    // looked at (focused, then left or confirmed) hands back nothing: what it shows may be its
    // slider's number rounded to the decimals, and handing that back would change the slider.
    if (connect)
        QObject::connect(this, &QDoubleSpinBox::editingFinished, this,
                         [this, connect = std::move(connect)] {
                             if (!std::exchange(edited_, false))
                                 return;
                             const QScopedValueRollback<bool> finishing(finishing_, true);
                             connect(value());
                         });
    QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this] { edited_ = true; });
    QObject::connect(this, &QDoubleSpinBox::editingFinished, this,
                     &SliderLabel::_silent_clear_focus);
    _update_size();
}

void SliderLabel::stepBy(int steps) {
    edited_ = true;
    QDoubleSpinBox::stepBy(steps);
}

void SliderLabel::focusOutEvent(QFocusEvent* event) {
    // The focus taken while the owner applies this label's finished edit (the owner places its
    // labels again, and that clears their focus): the edit is over, and the focus loss must not
    // finish it a second time.
    if (finishing_) {
        signals_blocked guard(this);
        QDoubleSpinBox::focusOutEvent(event);
        return;
    }
    QDoubleSpinBox::focusOutEvent(event);
}

void SliderLabel::setDecimals(int prec) {
    QDoubleSpinBox::setDecimals(prec);
    _update_size();
}

void SliderLabel::setValue(double val) {
    if (_mode == EdgeLabelMode::LabelIsRange) {
        // The range the label holds for typing, stretched to the number it is given: clamped
        // into it, the label would show another number than the one it stands for.
        QDoubleSpinBox::setRange(std::min(-RANGE_LABEL_LIMIT, val),
                                 std::max(RANGE_LABEL_LIMIT, val));
    }
    QDoubleSpinBox::setValue(val);
    // What the user typed is gone.
    edited_ = false;
    if (_mode == EdgeLabelMode::LabelIsRange)
        _update_size();
}

void SliderLabel::setMaximum(double max) {
    QDoubleSpinBox::setMaximum(max);
    if (_mode == EdgeLabelMode::LabelIsValue)
        _update_size();
}

void SliderLabel::setMinimum(double min) {
    QDoubleSpinBox::setMinimum(min);
    if (_mode == EdgeLabelMode::LabelIsValue)
        _update_size();
}

void SliderLabel::setMode(EdgeLabelMode opt) {
    _mode = opt;
    if (opt == EdgeLabelMode::LabelIsRange) {
        setMinimum(-RANGE_LABEL_LIMIT);
        setMaximum(RANGE_LABEL_LIMIT);
        QObject::disconnect(rangeConnection_);
        rangeConnection_ = {};
    } else {
        setMinimum(_slider.minimum());
        setMaximum(_slider.maximum());
        // Made again after a spell in LabelIsRange, this connection then runs after the
        // constructor's re-sizing one, so it re-sizes for the new range itself.
        if (!rangeConnection_)
            rangeConnection_ = _slider.connect_range_changed(this, [this](double min, double max) {
                QDoubleSpinBox::setRange(min, max);
                _update_size();
            });
    }
    _update_size();
}

void SliderLabel::_silent_clear_focus() {
    signals_blocked guard(this);
    clearFocus();
}

void SliderLabel::_update_size() {
    const QFontMetrics fm(font());
    const int h = sizeHint().height();
    const QString fixed_content = prefix() + suffix() + QLatin1Char(' ');
    int w = 0;
    if (has_flag(_mode, EdgeLabelMode::LabelIsValue)) {
        const QString mintext = textFromValue(minimum()).left(18);
        const QString maxtext = textFromValue(maximum()).left(18);
        w = std::max(
            {0, _fm_width(fm, mintext + fixed_content), _fm_width(fm, maxtext + fixed_content)});
        if (!specialValueText().isEmpty())
            w = std::max(w, _fm_width(fm, specialValueText()));
        if (has_flag(_mode, EdgeLabelMode::LabelIsRange))
            w += 8;
    } else {
        w = std::max(0, _fm_width(fm, textFromValue(value()))) + 3;
    }
    w += 3;
    w += 20;
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    setFixedSize(style()->sizeFromContents(QStyle::CT_SpinBox, &opt, QSize(w, h), this));
}

QValidator::State SliderLabel::validate(QString& input_, int& pos) const {
    if (!input_.isEmpty() && input_.contains(QLatin1Char('.')) && decimals() < 1) {
        pos = int(input_.size());
        return QValidator::Invalid;
    }
    return QDoubleSpinBox::validate(input_, pos);
}

void SliderLabel::wheelEvent(QWheelEvent* event) {
    // An unfocused label would step without an editingFinished and part from its slider.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QDoubleSpinBox::wheelEvent(event);
}

// --- placement --------------------------------------------------------------------------------

namespace labeled_sliders {

int _fm_width(const QFontMetrics& fm, const QString& text) {
    return fm.horizontalAdvance(text);
}

QList<QPoint> place_handle_labels(const QList<HandleLabelSpot>& spots, bool horizontal,
                                  LabelPosition position, double shift_x, double shift_y,
                                  std::optional<QSize> area,
                                  std::optional<std::pair<int, int>> keep_off) {
    const auto T = [](double v) { return whole_value(std::trunc(v)); };
    const bool above = position == LabelPosition::LabelsAbove;
    const bool on_handle = position == LabelPosition::LabelsOnHandle;
    QList<QPoint> places;
    places.reserve(spots.size());
    for (const HandleLabelSpot& spot : spots) {
        const double w = spot.label_size.width();
        const double h = spot.label_size.height();
        double dx = -w / 2 + 2;
        double dy = -h / 2;
        if (above) {
            if (horizontal)
                dy *= 3;
            else
                dx *= -1;
        } else if (on_handle) {
            if (horizontal)
                dy += 0.5;
            else
                dx += 0.5;
        } else {
            if (horizontal)
                dy *= -1;
            else
                dx *= 3;
        }
        QPoint pos = spot.handle_centre + QPoint(T(dx + shift_x), T(dy + shift_y));
        if (!places.isEmpty()) {
            const QPoint previous = places.back();
            if (horizontal)
                pos.setX(T(std::max(double(pos.x()), previous.x() + w / 2 + 12)));
            else
                pos.setY(T(std::min(double(pos.y()), previous.y() - h / 2 - 4)));
        }
        // Pushed from the owner's near edge, not from beyond it.
        if (area) {
            if (horizontal)
                pos.setX(std::max(pos.x(), 0));
            else
                pos.setY(std::min(pos.y(), area->height() - spot.label_size.height()));
        }
        places.append(pos);
    }
    // Across the slider's axis a label beside the handles stays off them and the groove, where it
    // would take the presses meant for them (the size hint asks for the room). It stays whole
    // inside the owner first: where the owner is too narrow to have it beside them, it stands
    // over them.
    if (keep_off && !on_handle) {
        // Above a horizontal slider and left of a vertical one the label stands before the band.
        const bool before = horizontal == above;
        for (qsizetype k = 0; k < places.size(); ++k) {
            const QSize size = spots[k].label_size;
            QPoint& pos = places[k];
            const int across = horizontal ? pos.y() : pos.x();
            const int extent = horizontal ? size.height() : size.width();
            const int kept = before ? std::min(across, keep_off->first - extent)
                                    : std::max(across, keep_off->second + 1);
            if (horizontal)
                pos.setY(kept);
            else
                pos.setX(kept);
        }
    }
    if (!area)
        return places;
    // From the far edge back: each label inside the owner and as far from the next one as the
    // push keeps them; where the owner is too small for that, inside it all the same.
    for (qsizetype k = places.size() - 1; k >= 0; --k) {
        const QSize size = spots[k].label_size;
        QPoint& pos = places[k];
        const bool last = k == places.size() - 1;
        if (horizontal) {
            int limit = area->width() - size.width();
            if (!last)
                limit = std::min(
                    limit, whole_value(std::ceil(places[k + 1].x() -
                                                 spots[k + 1].label_size.width() / 2.0 - 12)));
            pos.setX(std::max(std::min(pos.x(), limit), 0));
        } else {
            int limit = 0;
            if (!last)
                limit = std::max(
                    limit, whole_value(std::floor(places[k + 1].y() +
                                                  spots[k + 1].label_size.height() / 2.0 + 4)));
            pos.setY(
                std::max(std::min(std::max(pos.y(), limit), area->height() - size.height()), 0));
        }
        // Across the push the label only stays inside.
        if (horizontal)
            pos.setY(std::clamp(pos.y(), 0, std::max(area->height() - size.height(), 0)));
        else
            pos.setX(std::clamp(pos.x(), 0, std::max(area->width() - size.width(), 0)));
    }
    return places;
}

} // namespace labeled_sliders

// --- LabeledSlider ----------------------------------------------------------------------------

LabeledSlider::LabeledSlider(QWidget* parent) : LabeledSlider(Qt::Horizontal, parent) {}

LabeledSlider::LabeledSlider(Qt::Orientation orientation, QWidget* parent)
    : LabeledSlider(new QSlider(), parent) {
    init(orientation);
}

LabeledSlider::LabeledSlider(QSlider* slider, QWidget* parent)
    : QAbstractSlider(parent), _slider(slider) {
    setFocusPolicy(Qt::FocusPolicy(style()->styleHint(QStyle::SH_Button_FocusPolicy)));
    _slider->setParent(this);
}

void LabeledSlider::init(Qt::Orientation orientation) {
    _label = new SliderLabel(labelSource_(), this, Qt::AlignCenter,
                             [this](double value) { _setValue(value); });
    _edge_label_mode = EdgeLabelMode::LabelIsValue;
    // The signals every inner slider has alike; connectSlider_ takes those of its kind.
    connect(_slider, &QAbstractSlider::actionTriggered, this, &QAbstractSlider::actionTriggered);
    connect(_slider, &QAbstractSlider::sliderPressed, this, &QAbstractSlider::sliderPressed);
    connect(_slider, &QAbstractSlider::sliderReleased, this, &QAbstractSlider::sliderReleased);
    connectSlider_();
    connect(_label, &QDoubleSpinBox::editingFinished, this, &LabeledSlider::editingFinished);
    setOrientation(orientation);
}

void LabeledSlider::connectSlider_() {
    connect(_slider, &QAbstractSlider::rangeChanged, this,
            [this](int min, int max) { _on_slider_range_changed(min, max); });
    connect(_slider, &QAbstractSlider::sliderMoved, this, &QAbstractSlider::sliderMoved);
    connect(_slider, &QAbstractSlider::valueChanged, this,
            [this](int v) { _on_slider_value_changed(v); });
}

SliderLabelSource LabeledSlider::labelSource_() {
    return slider_label_source(_slider);
}

double LabeledSlider::sliderValue_() const {
    return _slider->value();
}

void LabeledSlider::setRangeSuffix_(const QString& maximum_text) {
    if (!has_flag(_edge_label_mode, EdgeLabelMode::LabelIsRange))
        return;
    _label->setSuffix(QStringLiteral(" / ") + maximum_text);
    // The label's own re-sizing for a mode or range change ran before the suffix changed, and a
    // label sized for the old suffix cuts the new one off.
    _label->_update_size();
}

void LabeledSlider::_on_slider_range_changed(double min_, double max_) {
    setRangeSuffix_(number_text(std::int64_t(max_)));
    Q_EMIT rangeChanged(int(min_), int(max_));
}

void LabeledSlider::_on_slider_value_changed(double v) {
    _label->setValue(v);
    Q_EMIT valueChanged(int(v));
}

void LabeledSlider::_setValue(double value) {
    _slider->setValue(whole_value(std::trunc(value)));
}

void LabeledSlider::setOrientation(Qt::Orientation orientation) {
    _slider->setOrientation(orientation);
    QMargins margins(0, 0, 0, 0);
    // Gone before the new one takes the widgets, so that none is in two layouts at once.
    delete layout();
    QBoxLayout* box = nullptr;
    if (orientation == Qt::Vertical) {
        box = new QVBoxLayout;
        box->addWidget(_slider, 0, Qt::AlignHCenter);
        box->addWidget(_label, 0, Qt::AlignHCenter);
        _label->setAlignment(Qt::AlignCenter);
        box->setSpacing(1);
    } else {
        if (_edge_label_mode == EdgeLabelMode::NoLabel)
            margins = QMargins(0, 0, 5, 0);
        box = new QHBoxLayout;
        box->addWidget(_slider);
        box->addWidget(_label);
        _label->setAlignment(Qt::AlignRight);
        box->setSpacing(6);
    }
    box->setContentsMargins(margins);
    setLayout(box);
}

void LabeledSlider::setEdgeLabelMode(EdgeLabelMode opt) {
    if (opt == EdgeLabelMode::LabelIsRange)
        throw std::invalid_argument(
            "mode must be one of 'EdgeLabelMode.NoLabel' or 'EdgeLabelMode.LabelIsValue' "
            "or'EdgeLabelMode.LabelIsValue | EdgeLabelMode.LabelIsRange'.");
    _edge_label_mode = opt;
    if (opt == EdgeLabelMode::NoLabel) {
        _label->hide();
        layout()->setContentsMargins(orientation() == Qt::Horizontal ? QMargins(0, 0, 5, 0)
                                                                     : QMargins(0, 0, 0, 0));
    }
    if (has_flag(opt, EdgeLabelMode::LabelIsValue)) {
        if (isVisible())
            _label->show();
        _label->setMode(opt);
        _label->setValue(sliderValue_());
        layout()->setContentsMargins(0, 0, 0, 0);
    }
    const SliderLabelSource source = labelSource_();
    _on_slider_range_changed(source.minimum(), source.maximum());
}

void LabeledSlider::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

void LabeledSlider::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

int LabeledSlider::value() const {
    return _slider->value();
}
void LabeledSlider::setValue(int value) {
    _slider->setValue(value);
}
int LabeledSlider::sliderPosition() const {
    return _slider->sliderPosition();
}
void LabeledSlider::setSliderPosition(int pos) {
    _slider->setSliderPosition(pos);
}
int LabeledSlider::minimum() const {
    return _slider->minimum();
}
void LabeledSlider::setMinimum(int minimum) {
    _slider->setMinimum(minimum);
}
int LabeledSlider::maximum() const {
    return _slider->maximum();
}
void LabeledSlider::setMaximum(int maximum) {
    _slider->setMaximum(maximum);
}
int LabeledSlider::singleStep() const {
    return _slider->singleStep();
}
void LabeledSlider::setSingleStep(int step) {
    _slider->setSingleStep(step);
}
int LabeledSlider::pageStep() const {
    return _slider->pageStep();
}
void LabeledSlider::setPageStep(int step) {
    _slider->setPageStep(step);
}
void LabeledSlider::setRange(int min, int max) {
    _slider->setRange(min, max);
}
int LabeledSlider::tickInterval() const {
    return _slider->tickInterval();
}
void LabeledSlider::setTickInterval(int interval) {
    _slider->setTickInterval(interval);
}
QSlider::TickPosition LabeledSlider::tickPosition() const {
    return _slider->tickPosition();
}
void LabeledSlider::setTickPosition(QSlider::TickPosition pos) {
    _slider->setTickPosition(pos);
}
void LabeledSlider::triggerAction(SliderAction action) {
    _slider->triggerAction(action);
}
bool LabeledSlider::invertedControls() const {
    return _slider->invertedControls();
}
void LabeledSlider::setInvertedControls(bool a0) {
    _slider->setInvertedControls(a0);
}
bool LabeledSlider::invertedAppearance() const {
    return _slider->invertedAppearance();
}
void LabeledSlider::setInvertedAppearance(bool a0) {
    _slider->setInvertedAppearance(a0);
}
bool LabeledSlider::isSliderDown() const {
    return _slider->isSliderDown();
}
void LabeledSlider::setSliderDown(bool a0) {
    _slider->setSliderDown(a0);
}
bool LabeledSlider::hasTracking() const {
    return _slider->hasTracking();
}
void LabeledSlider::setTracking(bool enable) {
    _slider->setTracking(enable);
}
Qt::Orientation LabeledSlider::orientation() const {
    return _slider->orientation();
}

// --- LabeledDoubleSlider ----------------------------------------------------------------------

LabeledDoubleSlider::LabeledDoubleSlider(QWidget* parent)
    : LabeledDoubleSlider(Qt::Horizontal, parent) {}

LabeledDoubleSlider::LabeledDoubleSlider(Qt::Orientation orientation, QWidget* parent)
    : LabeledSlider(new DoubleSlider(), parent) {
    init(orientation);
    setDecimals(2);
}

DoubleSlider* LabeledDoubleSlider::inner_() const {
    return static_cast<DoubleSlider*>(_slider);
}

void LabeledDoubleSlider::connectSlider_() {
    DoubleSlider* slider = inner_();
    connect(slider, &DoubleSlider::rangeChanged, this,
            [this](double min, double max) { _on_slider_range_changed(min, max); });
    connect(slider, &DoubleSlider::sliderMoved, this, &LabeledDoubleSlider::sliderMoved);
    connect(slider, &DoubleSlider::valueChanged, this,
            [this](double v) { _on_slider_value_changed(v); });
}

SliderLabelSource LabeledDoubleSlider::labelSource_() {
    return slider_label_source(inner_());
}

double LabeledDoubleSlider::sliderValue_() const {
    return inner_()->value();
}

void LabeledDoubleSlider::_on_slider_range_changed(double min_, double max_) {
    setRangeSuffix_(number_text(max_));
    Q_EMIT rangeChanged(min_, max_);
}

void LabeledDoubleSlider::_on_slider_value_changed(double v) {
    _label->setValue(v);
    Q_EMIT valueChanged(v);
}

void LabeledDoubleSlider::_setValue(double value) {
    inner_()->setValue(value);
}

int LabeledDoubleSlider::decimals() const {
    return _label->decimals();
}

void LabeledDoubleSlider::setDecimals(int prec) {
    _label->setDecimals(prec);
}

double LabeledDoubleSlider::value() const {
    return inner_()->value();
}
void LabeledDoubleSlider::setValue(double value) {
    inner_()->setValue(value);
}
double LabeledDoubleSlider::sliderPosition() const {
    return inner_()->sliderPosition();
}
void LabeledDoubleSlider::setSliderPosition(double pos) {
    inner_()->setSliderPosition(pos);
}
double LabeledDoubleSlider::minimum() const {
    return inner_()->minimum();
}
void LabeledDoubleSlider::setMinimum(double minimum) {
    inner_()->setMinimum(minimum);
}
double LabeledDoubleSlider::maximum() const {
    return inner_()->maximum();
}
void LabeledDoubleSlider::setMaximum(double maximum) {
    inner_()->setMaximum(maximum);
}
double LabeledDoubleSlider::singleStep() const {
    return inner_()->singleStep();
}
void LabeledDoubleSlider::setSingleStep(double step) {
    inner_()->setSingleStep(step);
}
double LabeledDoubleSlider::pageStep() const {
    return inner_()->pageStep();
}
void LabeledDoubleSlider::setPageStep(double step) {
    inner_()->setPageStep(step);
}
void LabeledDoubleSlider::setRange(double min, double max) {
    inner_()->setRange(min, max);
}
double LabeledDoubleSlider::tickInterval() const {
    return inner_()->tickInterval();
}
void LabeledDoubleSlider::setTickInterval(double interval) {
    inner_()->setTickInterval(interval);
}
void LabeledDoubleSlider::triggerAction(SliderAction action) {
    inner_()->triggerAction(action);
}
bool LabeledDoubleSlider::invertedAppearance() const {
    return inner_()->invertedAppearance();
}
void LabeledDoubleSlider::setInvertedAppearance(bool a0) {
    inner_()->setInvertedAppearance(a0);
}
void LabeledDoubleSlider::applyMacStylePatch() {
    inner_()->applyMacStylePatch();
}

// --- LabeledRangeSlider -----------------------------------------------------------------------

LabeledRangeSlider::LabeledRangeSlider(QWidget* parent)
    : LabeledRangeSlider(Qt::Horizontal, parent) {}

LabeledRangeSlider::LabeledRangeSlider(Qt::Orientation orientation, QWidget* parent)
    : LabeledRangeSlider(new RangeSlider(), parent) {
    init(orientation);
}

LabeledRangeSlider::LabeledRangeSlider(RangeSlider* slider, QWidget* parent)
    : QAbstractSlider(parent), _slider(slider) {
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void LabeledRangeSlider::init(Qt::Orientation orientation) {
    // The public signals first: their receivers run before the labels follow a change.
    relayValueAndRange_();
    connect(_slider, &QAbstractSlider::sliderPressed, this, &QAbstractSlider::sliderPressed);
    connect(_slider, &QAbstractSlider::sliderReleased, this, &QAbstractSlider::sliderReleased);
    connect(_slider, &RangeSlider::sliderMoved, this, &LabeledRangeSlider::sliderMoved);
    _min_label = new SliderLabel(labelSource_(), nullptr, Qt::AlignLeft,
                                 [this](double val) { _min_label_edited(val); });
    _max_label = new SliderLabel(labelSource_(), nullptr, Qt::AlignRight,
                                 [this](double val) { _max_label_edited(val); });
    connect(_min_label, &QDoubleSpinBox::editingFinished, this,
            &LabeledRangeSlider::editingFinished);
    connect(_max_label, &QDoubleSpinBox::editingFinished, this,
            &LabeledRangeSlider::editingFinished);
    setEdgeLabelMode(EdgeLabelMode::LabelIsRange);
    // The handle labels stand beside the handles wherever the layout puts the inner slider, also
    // when it moves or changes size without this widget being resized (an edge label hidden or
    // grown, for instance).
    _slider->installEventFilter(this);
    followSlider_();
    connect(_slider, &QAbstractSlider::sliderPressed, this, [this] { labelsFollowHandles_(); });
    connect(_slider, &QAbstractSlider::sliderReleased, this, [this] { labelsFollowHandles_(); });
    _on_value_changed(_slider->value());
    _on_range_changed(_slider->minimum(), _slider->maximum());
    setOrientation(orientation);
}

void LabeledRangeSlider::relayValueAndRange_() {
    connect(_slider, &RangeSlider::valueChanged, this, &LabeledRangeSlider::valueChanged);
    connect(_slider, &RangeSlider::rangeChanged, this, &QAbstractSlider::rangeChanged);
}

void LabeledRangeSlider::followSlider_() {
    connect(_slider, &RangeSlider::valueChanged, this,
            [this](const QList<int>& v) { _on_value_changed(QList<double>(v.begin(), v.end())); });
    connect(_slider, &RangeSlider::rangeChanged, this,
            [this](int min, int max) { _on_range_changed(min, max); });
}

SliderLabelSource LabeledRangeSlider::labelSource_() {
    return slider_label_source(_slider);
}

void LabeledRangeSlider::setHandleLabelPosition(LabelPosition opt) {
    _handle_label_position = opt;
    for (SliderLabel* label : std::as_const(_handle_labels)) {
        label->setVisible(opt != LabelPosition::NoLabel);
        // Labels on the handles let presses through to the slider beneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents, opt == LabelPosition::LabelsOnHandle);
    }
    setOrientation(_slider->orientation());
}

void LabeledRangeSlider::setEdgeLabelMode(EdgeLabelMode opt) {
    _edge_label_mode = opt;
    if (opt == EdgeLabelMode::NoLabel) {
        _min_label->hide();
        _max_label->hide();
    } else {
        if (isVisible()) {
            _min_label->show();
            _max_label->show();
        }
        _min_label->setMode(opt);
        _max_label->setMode(opt);
    }
    if (opt == EdgeLabelMode::LabelIsValue) {
        // With one handle both labels show its value.
        const QList<double> v = _slider->value();
        _min_label->setValue(v.front());
        _max_label->setValue(v.back());
    } else if (opt == EdgeLabelMode::LabelIsRange) {
        _min_label->setValue(_slider->minimum());
        _max_label->setValue(_slider->maximum());
    }
    _reposition_labels();
}

void LabeledRangeSlider::setRange(int min, int max) {
    _on_range_changed(min, max);
}

void LabeledRangeSlider::_add_labels(QBoxLayout* layout, bool inverted) {
    layout->addWidget(inverted ? _max_label : _min_label);
    layout->addWidget(_slider);
    layout->addWidget(inverted ? _min_label : _max_label);
}

void LabeledRangeSlider::setOrientation(Qt::Orientation orientation) {
    _slider->setOrientation(orientation);
    const bool inverted = _slider->invertedAppearance();
    QMargins margins(0, 0, 0, 0);
    // Gone before the new one takes the widgets, so that none is in two layouts at once.
    delete layout();
    QBoxLayout* box = nullptr;
    if (orientation == Qt::Vertical) {
        box = new LabelRoomColumn([this] { return labelRoom_(); });
        box->setSpacing(1);
        _add_labels(box, !inverted);
        if (_handle_label_position == LabelPosition::LabelsLeft)
            margins = QMargins(30, 0, 0, 0);
        else if (_handle_label_position == LabelPosition::LabelsRight)
            margins = QMargins(0, 0, 20, 0);
        box->setAlignment(Qt::AlignCenter);
    } else {
        box = new QHBoxLayout;
        box->setSpacing(7);
        if (_handle_label_position == LabelPosition::LabelsBelow)
            margins = QMargins(0, 0, 0, 25);
        else if (_handle_label_position == LabelPosition::LabelsAbove)
            margins = QMargins(0, 25, 0, 0);
        _add_labels(box, inverted);
    }
    setLayout(box);
    box->setContentsMargins(margins);
    QAbstractSlider::setOrientation(orientation);
    // A layout installed on a shown widget lays nothing out until something asks it to: without
    // this the inner slider and the edge labels keep their old places until the next resize. The
    // size hint changes with the orientation and the margins, so the parent's layout is told too.
    box->activate();
    updateGeometry();
    _reposition_labels();
}

void LabeledRangeSlider::setInvertedAppearance(bool a0) {
    _slider->setInvertedAppearance(a0);
    setOrientation(_slider->orientation());
}

void LabeledRangeSlider::resizeEvent(QResizeEvent* a0) {
    QAbstractSlider::resizeEvent(a0);
    _reposition_labels();
}

bool LabeledRangeSlider::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _slider) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            _reposition_labels();
    } else if (SliderLabel* label = handleLabelOf_(watched)) {
        if (passToHandle_(label, event))
            return true;
    }
    return QAbstractSlider::eventFilter(watched, event);
}

SliderLabel* LabeledRangeSlider::handleLabelOf_(QObject* watched) const {
    for (SliderLabel* label : _handle_labels)
        if (watched == label || watched->parent() == label)
            return label;
    return nullptr;
}

bool LabeledRangeSlider::handleAt_(QPointF global) const {
    const QPoint at = _slider->mapFromGlobal(global).toPoint();
    if (!_slider->rect().contains(at))
        return false;
    for (int i = 0; i < _slider->value().size(); ++i)
        if (_slider->_handleRect(i).contains(at))
            return true;
    return false;
}

void LabeledRangeSlider::passMouse_(QMouseEvent* event) {
    QMouseEvent passed(event->type(), _slider->mapFromGlobal(event->globalPosition()),
                       event->scenePosition(), event->globalPosition(), event->button(),
                       event->buttons(), event->modifiers(), event->pointingDevice());
    passed.setTimestamp(event->timestamp());
    // An event the inner slider ignores goes on from there to its parents, as one sent to the
    // slider itself does.
    QCoreApplication::sendEvent(_slider, &passed);
    event->accept();
}

bool LabeledRangeSlider::passToHandle_(SliderLabel* label, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // Qt gives a label the focus for a press before the press reaches it.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            focusedByPress_ = label;
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* press = static_cast<QMouseEvent*>(event);
        const bool focused_for_it = std::exchange(focusedByPress_, nullptr) == label;
        // Another button during a drag handed on goes where the drag goes.
        if (pressPassed_ && press->buttons() != press->button()) {
            passMouse_(press);
            return true;
        }
        pressPassed_ = handleAt_(press->globalPosition());
        if (!pressPassed_)
            return false;
        {
            // The focus goes where a press on the inner slider puts it. A label that took it for
            // this press only had nothing to finish, and says nothing.
            std::optional<signals_blocked> quiet;
            if (focused_for_it)
                quiet.emplace(label);
            if (_slider->focusPolicy() & Qt::ClickFocus)
                _slider->setFocus(Qt::MouseFocusReason);
            else
                label->clearFocus();
        }
        passMouse_(press);
        return true;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (!pressPassed_)
            return false;
        auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() == Qt::NoButton)
            pressPassed_ = false;
        passMouse_(move);
        return true;
    }
    case QEvent::ContextMenu: {
        // The menu of a right press on a handle is not the label's either.
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (!handleAt_(menu->globalPos()))
            return false;
        QContextMenuEvent passed(menu->reason(), _slider->mapFromGlobal(menu->globalPos()),
                                 menu->globalPos(), menu->modifiers());
        QCoreApplication::sendEvent(_slider, &passed);
        menu->accept();
        return true;
    }
    default:
        return false;
    }
}

void LabeledRangeSlider::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

void LabeledRangeSlider::wheelEvent(QWheelEvent* event) {
    // The inner slider hands on a wheel that changed no value, which may still have moved its
    // handles.
    labelsFollowHandles_();
    event->ignore();
}

void LabeledRangeSlider::labelsFollowHandles_() {
    if (hasTracking())
        return;
    const QList<double> stands = _slider->sliderPosition();
    const qsizetype count = std::min(_handle_labels.size(), stands.size());
    bool behind = false;
    for (qsizetype i = 0; i < count; ++i) {
        SliderLabel* label = _handle_labels[i];
        const double shown = std::clamp(stands[i], label->minimum(), label->maximum());
        if (label->cleanText() == label->textFromValue(shown))
            continue;
        label->setValue(stands[i]);
        behind = true;
    }
    if (behind)
        _reposition_labels();
}

void LabeledRangeSlider::_reposition_labels() {
    if (_handle_labels.isEmpty() || _handle_label_position == LabelPosition::NoLabel)
        return;
    // The labels' sizes follow the range and the decimals: the size hint may ask for other room,
    // and the column stand elsewhere in a widget that keeps its size.
    const std::pair<int, int> room = labelRoom_();
    if (room != askedRoom_) {
        askedRoom_ = room;
        updateGeometry();
        if (layout())
            layout()->invalidate();
    }
    const int placement = ++placements_;
    // A receiver of valueChanged can get here before the labels follow a new handle count.
    const int count = int(std::min(_handle_labels.size(), _slider->value().size()));
    const bool horizontal = orientation() == Qt::Horizontal;
    QList<QPoint> centres;
    QList<int> order;
    for (int i = 0; i < count; ++i) {
        centres.append(_slider->mapToParent(_slider->_handleRect(i).center()));
        order.append(i);
    }
    if (_slider->invertedAppearance())
        std::reverse(order.begin(), order.end());
    // The labels are placed in the order their handles stand along the push (left to right,
    // bottom to top), which is the order above while the handles stand in order: for crossed
    // handles (a value such as (90, 80)) the handle order would push each label over the other
    // handle.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return horizontal ? centres[a].x() < centres[b].x() : centres[a].y() > centres[b].y();
    });
    QList<labeled_sliders::HandleLabelSpot> spots;
    for (int i : std::as_const(order))
        spots.append({centres[i], _handle_labels[i]->size()});
    const QList<QPoint> places =
        labeled_sliders::place_handle_labels(spots, horizontal, _handle_label_position,
                                             label_shift_x, label_shift_y, size(), handleBand_());
    for (int k = 0; k < count; ++k) {
        SliderLabel* label = _handle_labels[order[k]];
        label->move(places[k]);
        // An edit in progress ends here and is applied; a placement it causes has then placed
        // every label with the new values, and this one stops.
        label->clearFocus();
        if (placements_ != placement)
            return;
        label->raise();
        label->show();
    }
    update();
}

std::pair<int, int> LabeledRangeSlider::handleBand_() const {
    const QRect band = _slider->handle_band().translated(_slider->pos());
    return orientation() == Qt::Horizontal ? std::pair(band.top(), band.bottom())
                                           : std::pair(band.left(), band.right());
}

std::pair<int, int> LabeledRangeSlider::labelRoom_() const {
    const LabelPosition position = _handle_label_position;
    if (orientation() != Qt::Vertical || _handle_labels.isEmpty() ||
        (position != LabelPosition::LabelsLeft && position != LabelPosition::LabelsRight &&
         position != LabelPosition::LabelsOnHandle))
        return {0, 0};
    QSize widest;
    for (const SliderLabel* label : _handle_labels)
        widest = widest.expandedTo(label->size());
    // Where the layout, at its own size hint, puts the band: the inner slider, as narrow as it
    // asks to be, stands at the left of the layout's contents. The column gives the room it
    // lacks to the labels' sides (LabelRoomColumn).
    const QRect band = _slider->handle_band();
    const int left = layout() ? layout()->contentsMargins().left() : 0;
    const int width = QAbstractSlider::sizeHint().width();
    if (position == LabelPosition::LabelsLeft)
        return {std::max(widest.width() + LABEL_ROOM_GAP - (left + band.left()), 0), 0};
    if (position == LabelPosition::LabelsRight)
        return {0,
                std::max(widest.width() + LABEL_ROOM_GAP - (width - 1 - (left + band.right())), 0)};
    // On the handles a label stands across the handle's centre, reaching out on both sides, where
    // the placement puts it.
    const QPoint centre(left + _slider->_handleRect(0).center().x(), 0);
    const int from =
        labeled_sliders::place_handle_labels({{centre, widest}}, false, position, 0, 0)[0].x();
    return {std::max(-from, 0), std::max(from + widest.width() - width, 0)};
}

QSize LabeledRangeSlider::sizeHint() const {
    const auto [left, right] = labelRoom_();
    return QAbstractSlider::sizeHint() + QSize(left + right, 0);
}

QSize LabeledRangeSlider::minimumSizeHint() const {
    const auto [left, right] = labelRoom_();
    return QAbstractSlider::minimumSizeHint() + QSize(left + right, 0);
}

SliderLabel* LabeledRangeSlider::makeHandleLabel_(int index) {
    auto* label = new SliderLabel(labelSource_(), this, Qt::AlignCenter, [this, index](double val) {
        // A label of a handle that no longer exists has nothing to move.
        if (index >= _slider->value().size())
            return;
        const int placed = placements_;
        _slider->setSliderPosition(val, index);
        // A number the handle refused (its neighbour holds it back, or it rounds to where it
        // stands) changes no value, and no value change would bring the label back to it. The
        // label reads where the handle stands: with tracking off the value stays behind.
        if (index < _handle_labels.size())
            _handle_labels[index]->setValue(_slider->sliderPosition()[index]);
        // With tracking off (or a number the handle refused) no value change has placed the
        // labels: the label goes with its handle.
        if (placements_ == placed)
            _reposition_labels();
    });
    connect(label, &QDoubleSpinBox::editingFinished, this, &LabeledRangeSlider::editingFinished);
    // The pointer meets the label's line edit, and the label itself around it.
    label->installEventFilter(this);
    for (QWidget* part : label->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        part->installEventFilter(this);
    // What the earlier labels were given holds for the new ones too.
    label->setDecimals(_min_label->decimals());
    if (_handle_label_position == LabelPosition::NoLabel)
        label->hide();
    label->setAttribute(Qt::WA_TransparentForMouseEvents,
                        _handle_label_position == LabelPosition::LabelsOnHandle);
    return label;
}

void LabeledRangeSlider::_on_value_changed(const QList<double>& v) {
    if (_edge_label_mode == EdgeLabelMode::LabelIsValue && !v.isEmpty()) {
        _min_label->setValue(v.front());
        _max_label->setValue(v.back());
    }
    if (v.size() != _handle_labels.size()) {
        for (SliderLabel* label : std::as_const(_handle_labels)) {
            // Detaching takes an edited label's focus; cut off first, that applies nothing.
            QObject::disconnect(label, nullptr, nullptr, nullptr);
            label->setParent(nullptr);
            label->deleteLater();
        }
        _handle_labels.clear();
        const QList<double> current = _slider->value();
        for (int n = 0; n < current.size(); ++n) {
            SliderLabel* label = makeHandleLabel_(n);
            label->setValue(current[n]);
            _handle_labels.append(label);
        }
    } else {
        for (int i = 0; i < v.size(); ++i)
            _handle_labels[i]->setValue(v[i]);
    }
    _reposition_labels();
}

void LabeledRangeSlider::_on_range_changed(double min, double max) {
    if (min != _slider->minimum() || max != _slider->maximum()) {
        _slider->setRange(min, max);
        // The labels show the bounds the slider made of these (rounded, or a maximum below the
        // minimum raised to it).
        min = _slider->minimum();
        max = _slider->maximum();
    }
    for (SliderLabel* label : std::as_const(_handle_labels))
        label->QDoubleSpinBox::setRange(min, max);
    if (_edge_label_mode == EdgeLabelMode::LabelIsRange) {
        _min_label->setValue(min);
        _max_label->setValue(max);
    }
    _reposition_labels();
}

void LabeledRangeSlider::_min_label_edited(double val) {
    if (_edge_label_mode == EdgeLabelMode::LabelIsRange) {
        _slider->setMinimum(val);
    } else {
        QList<double> value = _slider->value();
        value.front() = val;
        _slider->setValue(value);
    }
    _reposition_labels();
}

void LabeledRangeSlider::_max_label_edited(double val) {
    if (_edge_label_mode == EdgeLabelMode::LabelIsRange) {
        _slider->setMaximum(val);
    } else {
        QList<double> value = _slider->value();
        value.back() = val;
        _slider->setValue(value);
    }
    _reposition_labels();
}

QBrush LabeledRangeSlider::_getBarColor() const {
    return _slider->_getBarColor();
}

void LabeledRangeSlider::_setBarColor(const RangeSliderBrushValue& color) {
    _slider->_setBarColor(color);
}

QList<int> LabeledRangeSlider::value() const {
    return whole_values(_slider->value());
}
void LabeledRangeSlider::setValue(const QList<int>& value) {
    _slider->setValue(value);
}
void LabeledRangeSlider::setValue(const QList<double>& value) {
    _slider->setValue(value);
}
void LabeledRangeSlider::setValue(std::initializer_list<double> value) {
    _slider->setValue(QList<double>(value));
}
QList<double> LabeledRangeSlider::sliderPosition() const {
    return _slider->sliderPosition();
}
void LabeledRangeSlider::setSliderPosition(const QList<double>& pos) {
    _slider->setSliderPosition(pos);
}
void LabeledRangeSlider::setSliderPosition(double pos) {
    _slider->setSliderPosition(pos);
}
int LabeledRangeSlider::minimum() const {
    return whole_value(_slider->minimum());
}
void LabeledRangeSlider::setMinimum(int minimum) {
    _slider->setMinimum(minimum);
}
int LabeledRangeSlider::maximum() const {
    return whole_value(_slider->maximum());
}
void LabeledRangeSlider::setMaximum(int maximum) {
    _slider->setMaximum(maximum);
}
double LabeledRangeSlider::singleStep() const {
    return _slider->singleStep();
}
void LabeledRangeSlider::setSingleStep(double step) {
    _slider->setSingleStep(step);
}
double LabeledRangeSlider::pageStep() const {
    return _slider->pageStep();
}
void LabeledRangeSlider::setPageStep(double step) {
    _slider->setPageStep(step);
}
double LabeledRangeSlider::tickInterval() const {
    return _slider->tickInterval();
}
void LabeledRangeSlider::setTickInterval(double interval) {
    _slider->setTickInterval(interval);
}
QSlider::TickPosition LabeledRangeSlider::tickPosition() const {
    return _slider->tickPosition();
}
void LabeledRangeSlider::setTickPosition(QSlider::TickPosition pos) {
    _slider->setTickPosition(pos);
}
void LabeledRangeSlider::triggerAction(SliderAction action) {
    _slider->triggerAction(action);
}
bool LabeledRangeSlider::invertedControls() const {
    return _slider->invertedControls();
}
void LabeledRangeSlider::setInvertedControls(bool a0) {
    _slider->setInvertedControls(a0);
}
bool LabeledRangeSlider::invertedAppearance() const {
    return _slider->invertedAppearance();
}
bool LabeledRangeSlider::isSliderDown() const {
    return _slider->isSliderDown();
}
void LabeledRangeSlider::setSliderDown(bool a0) {
    _slider->setSliderDown(a0);
}
bool LabeledRangeSlider::hasTracking() const {
    return _slider->hasTracking();
}
void LabeledRangeSlider::setTracking(bool enable) {
    _slider->setTracking(enable);
}
Qt::Orientation LabeledRangeSlider::orientation() const {
    return _slider->orientation();
}
bool LabeledRangeSlider::barIsRigid() const {
    return _slider->barIsRigid();
}
void LabeledRangeSlider::setBarIsRigid(bool val) {
    _slider->setBarIsRigid(val);
}
bool LabeledRangeSlider::barMovesAllHandles() const {
    return _slider->barMovesAllHandles();
}
void LabeledRangeSlider::setBarMovesAllHandles(bool val) {
    _slider->setBarMovesAllHandles(val);
}
bool LabeledRangeSlider::barIsVisible() const {
    return _slider->barIsVisible();
}
void LabeledRangeSlider::setBarVisible(bool val) {
    _slider->setBarVisible(val);
}
void LabeledRangeSlider::hideBar() {
    _slider->hideBar();
}
void LabeledRangeSlider::showBar() {
    _slider->showBar();
}
void LabeledRangeSlider::applyMacStylePatch() {
    _slider->applyMacStylePatch();
}

// --- LabeledDoubleRangeSlider -----------------------------------------------------------------

LabeledDoubleRangeSlider::LabeledDoubleRangeSlider(QWidget* parent)
    : LabeledDoubleRangeSlider(Qt::Horizontal, parent) {}

LabeledDoubleRangeSlider::LabeledDoubleRangeSlider(Qt::Orientation orientation, QWidget* parent)
    : LabeledRangeSlider(new DoubleRangeSlider(), parent) {
    init(orientation);
    setDecimals(2);
}

DoubleRangeSlider* LabeledDoubleRangeSlider::inner_() const {
    return static_cast<DoubleRangeSlider*>(_slider);
}

void LabeledDoubleRangeSlider::relayValueAndRange_() {
    connect(inner_(), &DoubleRangeSlider::valueChanged, this,
            &LabeledDoubleRangeSlider::valueChanged);
    connect(inner_(), &DoubleRangeSlider::rangeChanged, this,
            &LabeledDoubleRangeSlider::rangeChanged);
}

void LabeledDoubleRangeSlider::followSlider_() {
    connect(inner_(), &DoubleRangeSlider::valueChanged, this,
            [this](const QList<double>& v) { _on_value_changed(v); });
    connect(inner_(), &DoubleRangeSlider::rangeChanged, this,
            [this](double min, double max) { _on_range_changed(min, max); });
}

SliderLabelSource LabeledDoubleRangeSlider::labelSource_() {
    return slider_label_source(inner_());
}

int LabeledDoubleRangeSlider::decimals() const {
    return _min_label->decimals();
}

void LabeledDoubleRangeSlider::setDecimals(int prec) {
    _min_label->setDecimals(prec);
    _max_label->setDecimals(prec);
    for (SliderLabel* label : std::as_const(_handle_labels))
        label->setDecimals(prec);
}

QList<double> LabeledDoubleRangeSlider::value() const {
    return inner_()->value();
}
void LabeledDoubleRangeSlider::setValue(const QList<double>& value) {
    inner_()->setValue(value);
}
void LabeledDoubleRangeSlider::setValue(std::initializer_list<double> value) {
    inner_()->setValue(QList<double>(value));
}
double LabeledDoubleRangeSlider::minimum() const {
    return inner_()->minimum();
}
void LabeledDoubleRangeSlider::setMinimum(double minimum) {
    inner_()->setMinimum(minimum);
}
double LabeledDoubleRangeSlider::maximum() const {
    return inner_()->maximum();
}
void LabeledDoubleRangeSlider::setMaximum(double maximum) {
    inner_()->setMaximum(maximum);
}
void LabeledDoubleRangeSlider::setRange(double min, double max) {
    _on_range_changed(min, max);
}
