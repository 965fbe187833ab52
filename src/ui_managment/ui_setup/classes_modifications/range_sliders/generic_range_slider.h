// The multi-handle range slider: one value per handle, a bar between the first and the last
// handle that can be dragged, its own hit test, painting and wheel handling.
#pragma once

#include "ui_managment/ui_setup/classes_modifications/range_sliders/generic_slider.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/range_style.h"

#include <QBrush>
#include <QList>
#include <QRectF>

#include <optional>
#include <utility>

namespace generic_range_slider {

// The sub-control that stands for the bar between two handles in the pressed and hovered state.
inline constexpr QStyle::SubControl SC_BAR = QStyle::SC_ScrollBarSubPage;

} // namespace generic_range_slider

// The base of RangeSlider and DoubleRangeSlider; never used by itself.
//
// Value and positions. The committed value and the positions are the base's two lists, one
// element per handle, in handle order (20 and 80 after construction), never sorted and never
// empty. setValue takes a whole list: every element is clamped into the range on its own (no
// minimum distance, no ordering), the handle count becomes its length, and an empty list is
// refused with std::invalid_argument before anything changes. setSliderPosition moves handles:
// each one is clamped and then kept singleStep() away from its neighbours as they stand at that
// moment (the upper neighbour wins a conflict, so a position may end outside the range until the
// commit clamps it). One handle moved alone is bounded only by the neighbours it stands in order
// with: a crossed neighbour bounds nothing, so crossed handles go where they are put and come
// back into order; handles moved together keep their sides. A handle index that names no handle
// (below 0, or the count or more) is refused with std::out_of_range before anything changes.
//
// The base's value, sliderPosition and setValue(double) are hidden by the list versions here;
// through a GenericSlider pointer they would read or write handle 0 alone.
//
// Style sheets. Every style sheet given through this class's setStyleSheet gets two rules
// appended that keep the style sheet's slider sub-page and add-page transparent, named with the
// most derived class name (RangeSlider, DoubleRangeSlider). QWidget::setStyleSheet is not
// virtual: through a QWidget pointer or the styleSheet property the rules are not appended.
class GenericRangeSlider : public GenericSlider {
    Q_OBJECT
    Q_PROPERTY(QBrush barColor READ _getBarColor WRITE _setBarColor)
    Q_PROPERTY(QList<double> value READ value WRITE setValue USER true)
    Q_PROPERTY(QList<double> sliderPosition READ sliderPosition WRITE setSliderPosition)

public:
    // The toolkit slider's two forms (its default orientation is vertical), after the kind.
    explicit GenericRangeSlider(ValueKind kind, QWidget* parent = nullptr);
    GenericRangeSlider(ValueKind kind, Qt::Orientation orientation, QWidget* parent = nullptr);

    // Bar options. The setters only store the flag: visibility shows at the next repaint, the
    // other two act from the next press or drag.
    bool barIsRigid() const { return _bar_is_rigid; }
    void setBarIsRigid(bool val = true) { _bar_is_rigid = val; }
    bool barMovesAllHandles() const { return _bar_moves_all; }
    void setBarMovesAllHandles(bool val = true) { _bar_moves_all = val; }
    bool barIsVisible() const { return _should_draw_bar; }
    virtual void setBarVisible(bool val = true) { _should_draw_bar = val; }
    void hideBar() { setBarVisible(false); }
    void showBar() { setBarVisible(true); }

    // The base's patch (through setStyleSheet, so the two rules follow it), then marks the bar
    // style as patched.
    void applyMacStylePatch() override;

    // Copies: changing them never changes the slider.
    QList<double> value() const { return _value; }
    QList<double> sliderPosition() const { return _position; }

    // All handles at once, from the first (from the last when `reversed`); throws
    // std::invalid_argument "'sliderPosition' must have same length as 'value()' (n)" when the
    // length is not the handle count. Then, whether or not a position changed: repaint with
    // tracking off, sliderMoved while down, commit with tracking on.
    void setSliderPosition(const QList<double>& pos, bool reversed = false);
    // One handle.
    void setSliderPosition(double pos, int index);
    // The handle last pressed.
    void setSliderPosition(double pos) override;

    // The given text followed by the two transparent-page rules.
    void setStyleSheet(const QString& styleSheet) override;

    // The rectangle the style gives the handle (negative indexes count from the end); the one
    // source of handle geometry, also for placing labels beside the handles. A given option is
    // used and its sliderPosition overwritten. Throws std::out_of_range for an index that names
    // no handle.
    QRect _handleRect(int handle_index, QStyleOptionSlider* opt = nullptr) const;
    // The groove's rectangle united with the first handle's: across the axis, where the handles
    // (which all stand on one line) and the groove are, for what must stay off them.
    QRect handle_band() const;

    // The bar brush for the widget's current colour group and tick setting.
    QBrush _getBarColor() const;
    // Stored as the active bar brush as it is; shows at the next paint.
    void _setBarColor(const RangeSliderBrushValue& color);

public Q_SLOTS:
    void setValue(const QList<double>& value);

protected:
    // The text followed by the override rules (or the macOS patch block for an empty text while
    // the patch is in force).
    QString _patch_style(const QString& style) const;
    // Refreshes the bar style from the style sheets in force on every style change.
    bool event(QEvent* ev) override;
    // Dragging the bar moves every handle from where it stood at the press; anything else is the
    // base's drag.
    void mouseMoveEvent(QMouseEvent* ev) override;

    // One number for one handle: clamped, kept from the neighbours it stands in order with,
    // converted. A neighbour it stands crossed with bounds nothing.
    double _bound(double value, int index) const;
    using GenericSlider::_bound;
    // What a neighbour that stood on the other side of the handle than their order puts it
    // (crossed handles, as setValue may leave them) does to it.
    enum class CrossedNeighbour {
        // Nothing: the handle goes where it is put.
        BoundsNothing,
        // It keeps the handle on that side, so that handles moved together keep their order.
        KeepsSide,
    };
    // At least a single step above the lower neighbour and below the upper one (the upper one
    // wins a conflict). With `sides`, positions the handles stood at, a neighbour that stood
    // crossed with the handle there does what `crossed_neighbour` says instead.
    double _neighbor_bound(double val, int index, const QList<double>* sides = nullptr,
                           CrossedNeighbour crossed_neighbour = CrossedNeighbour::KeepsSide) const;
    // Keeps the pressed and hovered handle indexes inside a changed handle count.
    void _setPosition(const QList<double>& val) override;

    // Every handle moved by `offset` from `ref` (the positions when none); a rigid bar stops
    // when its first or last handle meets an end. Crossed handles stay crossed. Throws
    // std::out_of_range for an empty `ref` and std::invalid_argument for one of another length.
    void _offsetAllPositions(double offset, std::optional<QList<double>> ref = std::nullopt);
    // Every handle's distance from the centre of the outer ones multiplied by `gain` (divided
    // when shrinking), at least one single step where whole numbers would round the move away;
    // handles that all stand at the centre stay where they are, and crossed ones stay crossed.
    // Throws std::invalid_argument for a gain that is not a finite number above 0, and as
    // _offsetAllPositions for a wrong `ref`; nothing changes then.
    void _spreadAllPositions(bool shrink = false, double gain = 1.1,
                             std::optional<QList<double>> ref = std::nullopt);

    // The handles' positions in the style's integer space, in handle order.
    QList<int> _optSliderPositions() const;
    // From the centre of the first handle to the centre of the last, across the groove's centre
    // line with the style's thickness and offset; not normalised. Overwrites the option's
    // sliderPosition.
    QRectF _barRect(QStyleOptionSlider& opt) const;
    void _drawBar(QStylePainter& painter, QStyleOptionSlider& opt);
    // The bar, then every handle in index order (higher indexes on top).
    void _draw_handle(QStylePainter& painter, QStyleOptionSlider& opt) override;
    // Does nothing: the handles' positions go into the option one at a time.
    void _fixStyleOption(QStyleOptionSlider* option) const override;

    // What a press at `pos` takes: a handle, or the bar in the gap before handle i.
    std::pair<QStyle::SubControl, int> _getControlAtPos(QPoint pos,
                                                        QStyleOptionSlider* opt = nullptr) const;
    std::pair<QStyle::SubControl, int> _getControlAtPos(QPointF pos,
                                                        QStyleOptionSlider* opt = nullptr) const;
    bool _updateHoverControl(const QPoint& pos) override;
    // What the hit test takes. A press on a handle whose rectangle overlaps others takes the
    // pile of overlapping handles and moves nothing: the first move of the drag takes the one of
    // them standing furthest its way that can go there.
    void _updatePressedControl(const QPoint& pos) override;
    void _setClickOffset(const QPoint& pos) override;

    // A horizontal-only delta with Alt held counts as vertical: that is how Qt delivers the
    // vertical wheel with Alt on X11 and Windows.
    bool _scrollByDelta(Qt::Orientation orientation, Qt::KeyboardModifiers modifiers,
                        int delta) override;
    // Alt spreads or draws together the handles; otherwise all of them move. Commits in any case.
    void _execute_scroll(double steps_to_scroll, Qt::KeyboardModifiers modifiers) override;
    bool _has_scroll_space_left(double offset) const override;

    RangeSliderStyle _style;
    int _pressedIndex = 0;
    int _hoverIndex = 0;
    bool _bar_is_rigid = true;
    bool _bar_moves_all = true;
    bool _should_draw_bar = true;
    // The positions when the bar was pressed, and the value under the press in _clickOffset.
    QList<double> _sldPosAtPress;

private:
    void checkIndex_(int index) const;
    // setSliderPosition with the list, each handle kept from its neighbours by _neighbor_bound
    // with `sides`.
    void placeHandles_(const QList<double>& pos, bool reversed, const QList<double>* sides);
    // Whether the handle can move at all up (direction above 0) or down, inside the range.
    bool canMove_(int index, int direction) const;
    // While the pile under the press waits for a direction: for a move of `pixels` along the
    // slider, takes the one of its handles standing furthest that way that can go there. Once one
    // can, the wait ends.
    void takeFromPile_(int pixels);

    // The pile of overlapping handles the press landed on, in index order, while the press has
    // not yet gone anywhere; empty otherwise.
    QList<int> pileAtPress_;
    QPoint pressPoint_;
};
