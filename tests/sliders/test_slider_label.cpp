// Tests of SliderLabel, the editable number of the labelled sliders: following its slider's
// range, the size it fits, the modes, refused input, finished edits and the wheel.
#include "support/core/time_limits.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/labeled_sliders.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {

// A label over a real slider, so that any bounds can be given.
struct Fixture {
    DoubleSlider slider;
    SliderLabel label{slider_label_source(&slider)};

    explicit Fixture(double min = 0, double max = 100) { slider.setRange(min, max); }
    int width_for(double min, double max) {
        slider.setRange(min, max);
        return label.width();
    }
};

bool send_wheel(QWidget& widget) {
    QWheelEvent event(QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

} // namespace

class TestSliderLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void new_label_follows_its_slider();
    void value_mode_width_comes_from_the_bounds();
    void other_modes_size_for_the_value();
    void mode_changes_never_stack_range_following();
    void full_stop_refused_without_decimals_data();
    void full_stop_refused_without_decimals();
    void finished_edit_calls_back_once_and_lets_go();
    void wheel_steps_only_a_focused_label();
};

void TestSliderLabel::new_label_follows_its_slider() {
    QSlider slider;
    slider.setRange(0, 100);
    SliderLabel label(slider_label_source(&slider));
    QCOMPARE(label.decimals(), 0);
    QCOMPARE(label.minimum(), 0.0);
    QCOMPARE(label.maximum(), 100.0);
    QCOMPARE(label.mode(), EdgeLabelMode::LabelIsValue);
    QCOMPARE(label.alignment(), Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(label.buttonSymbols(), QAbstractSpinBox::NoButtons);
    QCOMPARE(label.styleSheet(), "background:transparent; border: 0;");
    QCOMPARE(label.focusPolicy(), Qt::ClickFocus);
    QCOMPARE(label.minimumSize(), label.maximumSize());
    slider.setRange(-5, 7);
    QCOMPARE(label.minimum(), -5.0);
    QCOMPARE(label.maximum(), 7.0);
    // A real slider's own bounds, not the toolkit's integers underneath.
    Fixture real(0.25, 2.5);
    real.label.setDecimals(2);
    QCOMPARE(real.label.maximum(), 2.5);
}

void TestSliderLabel::value_mode_width_comes_from_the_bounds() {
    Fixture f;
    f.label.setValue(5);
    const int width = f.label.width();
    f.label.setValue(100);
    QCOMPARE(f.label.width(), width);
    QVERIFY(f.width_for(0, 100000) > width);
    // A minus sign counts.
    QVERIFY(f.width_for(-50, 50) > f.width_for(0, 50));
    // Only the first 18 characters of a bound count.
    QCOMPARE(f.width_for(0, 1e20), f.width_for(0, 1e25));
    QVERIFY(f.width_for(0, 1e16) < f.width_for(0, 1e20));
    // A wider special value text widens the label.
    f.slider.setRange(0, 9);
    const int narrow = f.label.width();
    f.label.setSpecialValueText("nothing at all");
    f.label._update_size();
    QVERIFY(f.label.width() > narrow);
    // Both bits: the same texts and 8 pixels more, and the value still changes nothing.
    f.label.setSpecialValueText(QString());
    f.label.setMode(EdgeLabelMode::LabelIsValue | EdgeLabelMode::LabelIsRange);
    QCOMPARE(f.label.width(), narrow + 8);
    f.label.setValue(3);
    QCOMPARE(f.label.width(), narrow + 8);
    QCOMPARE(f.label.maximum(), 9.0);
}

void TestSliderLabel::other_modes_size_for_the_value() {
    Fixture f;
    f.label.setMode(EdgeLabelMode::LabelIsRange);
    QCOMPARE(f.label.minimum(), -9999999.0);
    QCOMPARE(f.label.maximum(), 9999999.0);
    f.label.setValue(0);
    const int zero = f.label.width();
    f.label.setValue(-9999999);
    QVERIFY(f.label.width() > zero);
    // The range stays when the slider's range changes.
    f.slider.setRange(10, 20);
    QCOMPARE(f.label.minimum(), -9999999.0);
    QCOMPARE(f.label.value(), -9999999.0);

    // Back in value mode the label takes the slider's range again and follows it.
    f.label.setMode(EdgeLabelMode::LabelIsValue);
    QCOMPARE(f.label.minimum(), 10.0);
    QCOMPARE(f.label.maximum(), 20.0);
    f.slider.setRange(0, 1000);
    QCOMPARE(f.label.maximum(), 1000.0);
    const int value_mode = f.label.width();
    QCOMPARE(f.width_for(0, 5000), value_mode);
    QVERIFY(f.width_for(0, 100000) > value_mode);

    // Without a label mode the width comes from the value shown, measured uncut, and only
    // decimals, modes and range changes re-size it.
    Fixture g(0, 1e30);
    g.label.setMode(EdgeLabelMode::NoLabel);
    g.label.setValue(1e20);
    g.label.setDecimals(0);
    const int shorter = g.label.width();
    g.label.setValue(1e25);
    QCOMPARE(g.label.width(), shorter);
    g.label.setDecimals(0);
    QVERIFY(g.label.width() > shorter);
}

void TestSliderLabel::mode_changes_never_stack_range_following() {
    Fixture f;
    f.label.setMode(EdgeLabelMode::LabelIsValue);
    f.label.setMode(EdgeLabelMode::NoLabel);
    f.label.setMode(EdgeLabelMode::LabelIsValue);
    f.label.setMode(EdgeLabelMode::LabelIsRange);
    f.slider.setRange(3, 4);
    QCOMPARE(f.label.minimum(), -9999999.0);
    QCOMPARE(f.label.maximum(), 9999999.0);
    // And a label made to follow again re-sizes for the new range it follows.
    f.label.setMode(EdgeLabelMode::LabelIsValue);
    const int small = f.label.width();
    f.slider.setRange(0, 100000);
    QCOMPARE(f.label.maximum(), 100000.0);
    QVERIFY(f.label.width() > small);
}

void TestSliderLabel::full_stop_refused_without_decimals_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a full stop, no decimals") << 0 << "5." << true;
    QTest::newRow("a lone full stop") << 0 << "." << true;
    QTest::newRow("no full stop") << 0 << "5" << false;
    QTest::newRow("empty") << 0 << "" << false;
    QTest::newRow("a full stop with decimals") << 2 << "5." << false;
}

void TestSliderLabel::full_stop_refused_without_decimals() {
    QFETCH(int, decimals);
    QFETCH(QString, input);
    Fixture f;
    f.label.setDecimals(decimals);
    QString text = input;
    int pos = 0;
    const QValidator::State state = f.label.validate(text, pos);
    QCOMPARE(text, input);
    QFETCH(bool, refused);
    QCOMPARE(state == QValidator::Invalid, refused);
    if (refused)
        QCOMPARE(pos, int(input.size()));
}

void TestSliderLabel::finished_edit_calls_back_once_and_lets_go() {
    QWidget window;
    DoubleSlider slider;
    QList<double> received;
    auto* label = new SliderLabel(slider_label_source(&slider), &window, Qt::AlignCenter,
                                  [&](double value) { received.append(value); });
    auto* elsewhere = new QLineEdit(&window);
    elsewhere->move(0, 60);
    QSignalSpy finished(label, &QDoubleSpinBox::editingFinished);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window, test_support::window_limit_ms()));

    // Return: one call, no focus left, no second editingFinished.
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(label->hasFocus());
    label->selectAll();
    QTest::keyClicks(label, "42");
    QTest::keyClick(label, Qt::Key_Return);
    QCOMPARE(received, QList<double>{42});
    QVERIFY(!label->hasFocus());
    QCOMPARE(finished.size(), 1);

    // Leaving the label after typing: one call as well.
    QTest::mouseClick(label, Qt::LeftButton);
    label->selectAll();
    QTest::keyClicks(label, "17");
    elsewhere->setFocus();
    QCOMPARE(received, (QList<double>{42, 17}));
    QCOMPARE(finished.size(), 2);

    // Only looked at, left or confirmed, the label hands back nothing: not the number it holds
    // rounded (4.7 held as 5), nor one its range held back.
    label->setValue(4.7);
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(label->hasFocus());
    elsewhere->setFocus();
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::keyClick(label, Qt::Key_Return);
    QCOMPARE(received, (QList<double>{42, 17}));
    QCOMPARE(finished.size(), 4);
    // A step by key is an edit, as typing is.
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::keyClick(label, Qt::Key_Up);
    QTest::keyClick(label, Qt::Key_Return);
    QCOMPARE(received, (QList<double>{42, 17, 6}));
}

void TestSliderLabel::wheel_steps_only_a_focused_label() {
    QWidget window;
    DoubleSlider slider;
    auto* label = new SliderLabel(slider_label_source(&slider), &window);
    label->setValue(10);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window, test_support::window_limit_ms()));
    QVERIFY(!send_wheel(*label));
    QCOMPARE(label->value(), 10.0);
    label->setFocus();
    QVERIFY(send_wheel(*label));
    QCOMPARE(label->value(), 11.0);
}

QTEST_MAIN(TestSliderLabel)
#include "test_slider_label.moc"
