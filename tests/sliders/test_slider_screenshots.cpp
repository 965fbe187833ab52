// Pictures of the sliders for the documentation: the slider base (both value kinds, both
// orientations, tick marks, thinned ones on a wide range, a pressed handle and the marks the macOS
// style patch draws itself), the labelled range sliders (horizontal, vertical, at their own size,
// crossed handles, labels on the handles), the labelled one-handle sliders and the eight presets
// (also at their ends and at their own size). Runs only under an X server with
// VARIONNE_SCREENSHOT_DIR set; tools/take_screenshots.sh does it.
#include "support/core/time_limits.h"
#include "support/gui/screenshots.h"
#include "support/gui/test_sliders.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <cstdlib>

using test_support::IntTestSlider;
using test_support::OpenLabeledRange;
using test_support::OpenSlider;
using test_support::RealTestSlider;

namespace {

// The slider's value beside it, kept up to date.
template <class Slider> QLabel* value_label(Slider* slider, QWidget* parent) {
    // The label is a child of the given parent, which owns and deletes it; it starts with the
    // slider's current value so the picture is right even before any change.
    auto* label = new QLabel(parent);
    // The lambda is generic, so one helper serves both the whole-number and the real-number
    // sliders. The 'g' format with 6 significant digits turns 0.3725 into "0.3725" and 7.5e11 into
    // "7.5e+11".
    const auto show = [label](auto value) { label->setText(QString::number(value, 'g', 6)); };
    show(slider->value());
    // The label is the context object, so the connection is dropped if the label is destroyed
    // first.
    QObject::connect(slider, &Slider::valueChanged, label, show);
    return label;
}

// A window of captioned rows, one widget each.
class CaptionedRows : public QWidget {
public:
    // The grid is built with this widget as its parent, so it becomes the window's layout and is
    // owned by it.
    explicit CaptionedRows(const QString& title) : grid_(new QGridLayout(this)) {
        setWindowTitle(title);
        grid_->setHorizontalSpacing(16);
        grid_->setVerticalSpacing(18);
    }
    // Each call puts the caption in column 0 and the widget in column 1 of a new row after the
    // existing ones. Rows therefore appear in the order the calls are made.
    template <class Widget> Widget* add(const QString& caption, Widget* widget) {
        const int row = grid_->rowCount();
        grid_->addWidget(new QLabel(caption, this), row, 0);
        grid_->addWidget(widget, row, 1);
        // The widget comes back with its own type, so callers can keep configuring it without a
        // cast.
        return widget;
    }

private:
    QGridLayout* grid_;
};

// Sends only a press and never a release, so the slider stays in its pressed state while the
// picture is taken.
void press_handle(OpenSlider& slider) {
    // The handle rectangle is asked from the slider's current style with the slider's own option.
    // The press then lands where that style actually draws the handle, whatever the value, range
    // or orientation.
    const QStyleOptionSlider opt = slider._styleOption();
    const QPoint centre =
        slider.style()
            ->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &slider)
            .center();
    // Both the local point and its global equivalent are filled in, because the event carries
    // both.
    QMouseEvent press(QEvent::MouseButtonPress, centre, slider.mapToGlobal(QPointF(centre)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event synchronously. The caller can check isSliderDown straight after
    // this returns.
    QApplication::sendEvent(&slider, &press);
}

} // namespace

class TestSliderScreenshots : public QObject {
    Q_OBJECT

    QString out;

private Q_SLOTS:
    // Qt Test runs this before the other slots. An empty folder skips the whole class, so no slot
    // runs without a place to save to.
    void initTestCase() {
        out = test_support::screenshot_folder();
        if (out.isEmpty())
            QSKIP(test_support::no_screenshot_folder);
    }

    // The only slot that shows its window and interacts with it before saving. The others hand
    // their window straight to save_active_window_picture.
    void generic_sliders() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("GenericSlider"));
        auto* grid = new QGridLayout(&window);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(14);
        int row = 0;
        // Captures row by reference, so a caption lands on whatever row is current. The row++ in
        // each last addWidget call then moves every later caption down.
        const auto caption = [&](const QString& text) {
            grid->addWidget(new QLabel(text, &window), row, 0);
        };

        caption(QStringLiteral("Whole numbers, 0 to 99, ticks below every 5"));
        auto* whole = new IntTestSlider(Qt::Horizontal, &window);
        whole->setTickPosition(QSlider::TicksBelow);
        whole->setTickInterval(5);
        whole->setValue(42.5); // halves to even: 42
        grid->addWidget(whole, row, 1);
        grid->addWidget(value_label(whole, &window), row++, 2);

        caption(QStringLiteral("Real numbers, -1 to 1, handle pressed"));
        auto* real = new RealTestSlider(Qt::Horizontal, &window);
        real->setRange(-1, 1);
        real->setValue(0.3725);
        grid->addWidget(real, row, 1);
        grid->addWidget(value_label(real, &window), row++, 2);

        // Marks every 1e11 across 0 to 1e12 give ten intervals, so eleven marks fit comfortably in
        // the row's width.
        caption(QStringLiteral("Real numbers, 0 to 1e12, ticks on both sides"));
        auto* huge = new RealTestSlider(Qt::Horizontal, &window);
        huge->setRange(0, 1e12);
        huge->setTickInterval(1e11);
        huge->setTickPosition(QSlider::TicksBothSides);
        huge->setValue(7.5e11);
        grid->addWidget(huge, row, 1);
        grid->addWidget(value_label(huge, &window), row++, 2);

        // An interval of 10 over 0 to 1e12 asks for 1e11 intervals, far more than the row's 320
        // minimum width has pixels. This row shows the marks the slider draws in that case.
        caption(QStringLiteral("Real numbers, 0 to 1e12, a mark every 10: thinned"));
        auto* dense = new RealTestSlider(Qt::Horizontal, &window);
        dense->setRange(0, 1e12);
        dense->setTickInterval(10);
        dense->setTickPosition(QSlider::TicksBelow);
        dense->setValue(2.5e11);
        grid->addWidget(dense, row, 1);
        grid->addWidget(value_label(dense, &window), row++, 2);

        caption(QStringLiteral("macOS patch block: marks drawn by the slider"));
        auto* patched = new RealTestSlider(Qt::Horizontal, &window);
        patched->applyMacStylePatch();
        patched->setTickPosition(QSlider::TicksBelow);
        patched->setValue(60);
        grid->addWidget(patched, row, 1);
        grid->addWidget(value_label(patched, &window), row++, 2);

        caption(QStringLiteral("Vertical: whole (ticks left), real (inverted), patched"));
        // The three vertical sliders share one cell, side by side in their own widget, so they
        // take a single grid row.
        auto* verticals = new QWidget(&window);
        auto* column = new QHBoxLayout(verticals);
        auto* up = new IntTestSlider(Qt::Vertical, verticals);
        up->setTickPosition(QSlider::TicksLeft);
        up->setValue(70);
        auto* down = new RealTestSlider(Qt::Vertical, verticals);
        down->setInvertedAppearance(true);
        down->setValue(25.5);
        auto* patched_vertical = new IntTestSlider(Qt::Vertical, verticals);
        patched_vertical->applyMacStylePatch();
        patched_vertical->setTickPosition(QSlider::TicksRight);
        patched_vertical->setValue(30);
        for (QWidget* slider : {static_cast<QWidget*>(up), static_cast<QWidget*>(down),
                                static_cast<QWidget*>(patched_vertical)}) {
            // Vertical sliders need a height to show their length and ticks, just as the
            // horizontal ones below get a width.
            slider->setMinimumHeight(150);
            column->addWidget(slider);
        }
        grid->addWidget(verticals, row++, 1);

        // A braced list in a range-for must have a single element type. Each pointer is cast to
        // the common OpenSlider base so the five horizontal sliders can be walked together.
        for (OpenSlider* slider : {static_cast<OpenSlider*>(whole), static_cast<OpenSlider*>(real),
                                   static_cast<OpenSlider*>(huge), static_cast<OpenSlider*>(dense),
                                   static_cast<OpenSlider*>(patched)})
            slider->setMinimumWidth(320);

        window.show();
        // The press is sent only after the window is exposed, so the handle rectangle reflects the
        // final layout and size.
        QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));
        press_handle(*real);
        // Fails the test if the synthesized press did not put the slider into its pressed state,
        // rather than saving a picture without it.
        QVERIFY(real->isSliderDown());
        // Gives the event loop time to repaint the pressed handle before the window is captured.
        QTest::qWait(300);
        QVERIFY(
            test_support::save_widget_picture(window, out, QStringLiteral("generic_sliders.png")));
    }

    void labeled_range_sliders_horizontal() {
        CaptionedRows window(QStringLiteral("LabeledRangeSlider, horizontal"));
        auto* plain = window.add(QStringLiteral("Defaults: range at the ends, values above"),
                                 new LabeledRangeSlider(&window));
        plain->setValue({20, 80});
        auto* values = window.add(QStringLiteral("Edge labels show the values, labels below"),
                                  new LabeledRangeSlider(&window));
        // A range from -50 to 50 makes the ends themselves negative, so the value-showing edge
        // labels have signs to show.
        values->setRange(-50, 50);
        values->setValue({-35, 10});
        values->setEdgeLabelMode(EdgeLabelMode::LabelIsValue);
        values->setHandleLabelPosition(LabelPosition::LabelsBelow);
        values->setTickPosition(QSlider::TicksAbove);
        values->setTickInterval(10);
        auto* close = window.add(QStringLiteral("Handles close together: labels pushed apart"),
                                 new LabeledRangeSlider(&window));
        // Three handles two units apart, so their labels would overlap unless moved.
        close->setValue({48, 50, 52});
        auto* real = window.add(QStringLiteral("Real values, inverted, no bar"),
                                new LabeledDoubleRangeSlider(&window));
        real->setRange(0, 1);
        real->setValue({0.25, 0.6});
        real->setInvertedAppearance(true);
        real->hideBar();
        auto* crossed = window.add(QStringLiteral("Crossed handles: each label over its own"),
                                   new LabeledRangeSlider(&window));
        // The first value is larger than the second, so the handles sit in reverse order.
        crossed->setValue({90, 80});
        auto* wide = window.add(QStringLiteral("Real, 0 to 1e12: the ends as they are"),
                                new LabeledDoubleRangeSlider(&window));
        wide->setRange(0, 1e12);
        wide->setValue({1e11, 9e11});
        // With no decimals, the 1e11 and 9e11 labels show as whole numbers.
        wide->setDecimals(0);
        for (QWidget* slider : {static_cast<QWidget*>(plain), static_cast<QWidget*>(values),
                                static_cast<QWidget*>(close), static_cast<QWidget*>(real),
                                static_cast<QWidget*>(crossed)})
            slider->setMinimumWidth(380);
        // Wider than the other rows, leaving room for the long labels this range produces.
        wide->setMinimumWidth(480);
        QVERIFY(test_support::save_active_window_picture(
            window, out, QStringLiteral("labeled_range_sliders_horizontal.png")));
    }

    void labeled_range_sliders_vertical() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("LabeledRangeSlider, vertical"));
        auto* row = new QHBoxLayout(&window);
        row->setSpacing(30);
        // Room beside the centred slider for labels left or right of it, or (natural) the
        // slider's own size hint.
        const auto column = [&](const QString& caption, LabeledRangeSlider* slider,
                                bool natural = false) {
            auto* box = new QVBoxLayout;
            box->addWidget(new QLabel(caption, &window), 0, Qt::AlignHCenter);
            // Without natural, a 130 by 260 minimum leaves space beside the slider for labels on
            // either side. With natural, the slider keeps its own size hint.
            if (!natural)
                slider->setMinimumSize(130, 260);
            // A stretch of 1 gives the slider the column's spare height while staying horizontally
            // centred.
            box->addWidget(slider, 1, Qt::AlignHCenter);
            row->addLayout(box);
            return slider;
        };
        // The default vertical slider needs no further setup, so the returned pointer is not kept.
        column(QStringLiteral("Labels right"), new LabeledRangeSlider(Qt::Vertical, &window));
        auto* left = column(QStringLiteral("Labels left, ticks"),
                            new LabeledRangeSlider(Qt::Vertical, &window));
        left->setHandleLabelPosition(LabelPosition::LabelsLeft);
        left->setTickPosition(QSlider::TicksRight);
        left->setTickInterval(10);
        left->setValue({10, 45});
        auto* inverted = column(QStringLiteral("Inverted, values at the ends"),
                                new LabeledRangeSlider(Qt::Vertical, &window));
        inverted->setInvertedAppearance(true);
        inverted->setEdgeLabelMode(EdgeLabelMode::LabelIsValue);
        inverted->setValue({30, 70});
        auto* real = column(QStringLiteral("Real, three handles"),
                            new LabeledDoubleRangeSlider(Qt::Vertical, &window));
        // Three values, and two of them fractional, so the real slider shows both a third handle
        // and decimal labels.
        real->setValue({12.5, 50, 87.25});
        auto* natural_left = column(QStringLiteral("Own size, labels left"),
                                    new LabeledRangeSlider(Qt::Vertical, &window), true);
        natural_left->setHandleLabelPosition(LabelPosition::LabelsLeft);
        natural_left->setValue({0, 80});
        auto* natural_real = column(QStringLiteral("Own size, real"),
                                    new LabeledDoubleRangeSlider(Qt::Vertical, &window), true);
        natural_real->setValue({20, 80});
        QVERIFY(test_support::save_active_window_picture(
            window, out, QStringLiteral("labeled_range_sliders_vertical.png")));
    }

    void labeled_range_sliders_on_handle() {
        CaptionedRows window(QStringLiteral("LabeledRangeSlider, labels on the handles"));
        // The generic parameter lets one lambda set up both OpenLabeledRange types, which differ
        // in value type.
        const auto on_handle = [&](const QString& caption, auto* slider) {
            slider->setHandleLabelPosition(LabelPosition::LabelsOnHandle);
            // The handle's width takes effect only with the groove styled as well; a style sheet
            // that sizes the groove leaves the bar's colour to barColor.
            slider->_setBarColor(QStringLiteral("#3d7fd9"));
            // The handle is 20 pixels tall against a 4 pixel groove. The negative vertical margin
            // lets it extend above and below the groove instead of being clipped to it. The 46
            // pixel width is the one the check below expects.
            slider->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; "
                                                 "background: #c8c8c8; border-radius: 2px; }"
                                                 "QSlider::handle:horizontal { width: 46px; "
                                                 "height: 20px; margin: -8px 0; "
                                                 "background: #d8e6f7; border: 1px solid #7a9cc6; "
                                                 "border-radius: 4px; }"));
            // The minimum width is set before the slider is added to its row.
            slider->setMinimumWidth(380);
            return window.add(caption, slider);
        };
        auto* whole = on_handle(QStringLiteral("Whole numbers"),
                                new OpenLabeledRange<LabeledRangeSlider>(&window));
        whole->setValue({15, 70});
        auto* real = on_handle(QStringLiteral("Real numbers, no edge labels"),
                               new OpenLabeledRange<LabeledDoubleRangeSlider>(&window));
        real->setEdgeLabelMode(EdgeLabelMode::NoLabel);
        real->setValue({30.5, 62.25});
        QVERIFY(test_support::save_active_window_picture(
            window, out, QStringLiteral("labeled_range_sliders_on_handle.png")));
        // What the picture shows: every number centred on its handle, 46 pixels wide inside its
        // border, and narrower than it.
        const auto check = [](auto* slider) {
            // Goes through every handle label the slider holds, so a range slider with any number
            // of handles is checked.
            for (int i = 0; i < slider->_handle_labels.size(); ++i) {
                // The handle rectangle is in the inner slider's coordinates. Shifting it by that
                // slider's position puts it in the outer widget's coordinates, where it is
                // compared with the label's geometry.
                const QRect handle =
                    slider->_slider->_handleRect(i).translated(slider->_slider->pos());
                const SliderLabel* label = slider->_handle_labels[i];
                QVERIFY(handle.width() >= 46);
                // A tolerance of 3 pixels allows for rounding when the label is centred.
                QVERIFY(std::abs(label->geometry().center().x() - handle.center().x()) <= 3);
                // The text's drawn width is measured, not the label's geometry, so this checks
                // that the number itself fits inside the handle.
                QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) < handle.width());
            }
        };
        check(whole);
        check(real);
    }

    void labeled_sliders() {
        CaptionedRows window(QStringLiteral("LabeledSlider, LabeledDoubleSlider"));
        auto* whole = window.add(QStringLiteral("Whole numbers"), new LabeledSlider(&window));
        whole->setValue(42);
        auto* suffix = window.add(QStringLiteral("Value and maximum"), new LabeledSlider(&window));
        suffix->setRange(0, 250);
        suffix->setValue(180);
        // The two modes are flags OR-ed together, so the label shows both the value and the range.
        suffix->setEdgeLabelMode(EdgeLabelMode::LabelIsValue | EdgeLabelMode::LabelIsRange);
        auto* real = window.add(QStringLiteral("Real numbers, two decimals"),
                                new LabeledDoubleSlider(&window));
        real->setRange(-1, 1);
        real->setValue(0.37);
        auto* real_max =
            window.add(QStringLiteral("Real value and maximum"), new LabeledDoubleSlider(&window));
        real_max->setValue(12.5);
        real_max->setEdgeLabelMode(EdgeLabelMode::LabelIsValue | EdgeLabelMode::LabelIsRange);
        auto* bare = window.add(QStringLiteral("No label"), new LabeledSlider(&window));
        bare->setValue(70);
        bare->setEdgeLabelMode(EdgeLabelMode::NoLabel);
        auto* vertical =
            window.add(QStringLiteral("Vertical"), new LabeledDoubleSlider(Qt::Vertical, &window));
        vertical->setValue(66.6);
        // The vertical slider gets a minimum height here, and for that reason is left out of the
        // width loop below.
        vertical->setMinimumHeight(150);
        for (QWidget* slider : {static_cast<QWidget*>(whole), static_cast<QWidget*>(suffix),
                                static_cast<QWidget*>(real), static_cast<QWidget*>(real_max),
                                static_cast<QWidget*>(bare)})
            slider->setMinimumWidth(320);
        QVERIFY(test_support::save_active_window_picture(window, out,
                                                         QStringLiteral("labeled_sliders.png")));
    }

    void preset_range_sliders() {
        CaptionedRows window(QStringLiteral("Preset range sliders"));
        // Every preset is held through its LabeledRangeSlider base, so one loop can size and
        // caption them all.
        const QList<std::pair<QString, LabeledRangeSlider*>> presets{
            {"QModifiedRangeSlider50_50", new QModifiedRangeSlider50_50(&window)},
            {"QModifiedRangeSlider1_30", new QModifiedRangeSlider1_30(&window)},
            {"QModifiedRangeSlider50_100", new QModifiedRangeSlider50_100(&window)},
            {"QModifiedRangeSlider1_50", new QModifiedRangeSlider1_50(&window)},
            {"QModifiedRangeSlider_180_180", new QModifiedRangeSlider_180_180(&window)},
            {"QModifiedRangeSlider1_100", new QModifiedRangeSlider1_100(&window)},
            {"QModifiedRangeSlider_100_100", new QModifiedRangeSlider_100_100(&window)},
            {"QModifiedRangeSlider1_500", new QModifiedRangeSlider1_500(&window)},
        };
        for (const auto& [name, slider] : presets) {
            slider->setMinimumWidth(380);
            // The caption's range is read back from each preset's own minimum and maximum, so it
            // shows what the class actually sets rather than what its name suggests.
            window.add(QStringLiteral("%1 (%2 to %3)")
                           .arg(name)
                           .arg(slider->minimum())
                           .arg(slider->maximum()),
                       slider);
        }
        // At the ends, and at the widget's own size.
        auto* ends = window.add(QStringLiteral("QModifiedRangeSlider_180_180 at both ends"),
                                new QModifiedRangeSlider_180_180(&window));
        ends->setMinimumWidth(380);
        // Puts the handles on both extremes, so the picture shows the labels at the very ends of
        // the groove.
        ends->setValue({-180, 180});
        auto* own = new QModifiedRangeSlider50_100(&window);
        // Fixing the size to the size hint stops the grid from stretching this one, so it appears
        // at the widget's own size.
        own->setFixedSize(own->sizeHint());
        window.add(QStringLiteral("QModifiedRangeSlider50_100 at its own size"), own);
        QVERIFY(test_support::save_active_window_picture(
            window, out, QStringLiteral("preset_range_sliders.png")));
    }
};

// The macro supplies main, creating the application and running each private slot in order. The
// .moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSliderScreenshots)
#include "test_slider_screenshots.moc"
