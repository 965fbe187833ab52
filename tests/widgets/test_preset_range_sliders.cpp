// Tests of the eight preset range sliders: range, default pair, ticks, hidden edge labels, and
// finding them by class and object name as the settings form does.
#include "support/core/time_limits.h"
#include "support/gui/test_sliders.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

// A preset with its labels opened up, as the base it is.
struct Made {
    LabeledRangeSlider* slider;
    SliderLabel* min_label;
    SliderLabel* max_label;
    QList<SliderLabel*> handle_labels;
};

using Maker = std::function<Made(QWidget*)>;

template <class Preset> Maker maker() {
    return [](QWidget* parent) {
        auto* slider = new test_support::OpenLabeledRange<Preset>(parent);
        return Made{slider, slider->_min_label, slider->_max_label, slider->_handle_labels};
    };
}

} // namespace

Q_DECLARE_METATYPE(Maker)

class TestPresetRangeSliders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void presets_data();
    void presets();
    void later_values_are_clamped_into_the_fixed_range();
};

void TestPresetRangeSliders::presets_data() {
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QList<int>>("pair");
    QTest::addColumn<int>("interval");
    QTest::newRow("-50..50") << maker<QModifiedRangeSlider50_50>() << "QModifiedRangeSlider50_50"
                             << -50 << 50 << QList<int>{-10, 10} << 5;
    QTest::newRow("1..30") << maker<QModifiedRangeSlider1_30>() << "QModifiedRangeSlider1_30" << 1
                           << 30 << QList<int>{1, 5} << 5;
    QTest::newRow("50..100") << maker<QModifiedRangeSlider50_100>() << "QModifiedRangeSlider50_100"
                             << 50 << 100 << QList<int>{95, 97} << 5;
    QTest::newRow("1..50") << maker<QModifiedRangeSlider1_50>() << "QModifiedRangeSlider1_50" << 1
                           << 50 << QList<int>{1, 5} << 5;
    QTest::newRow("-180..180") << maker<QModifiedRangeSlider_180_180>()
                               << "QModifiedRangeSlider_180_180" << -180 << 180
                               << QList<int>{-20, 20} << 5;
    QTest::newRow("1..100") << maker<QModifiedRangeSlider1_100>() << "QModifiedRangeSlider1_100"
                            << 1 << 100 << QList<int>{15, 35} << 5;
    QTest::newRow("-100..100") << maker<QModifiedRangeSlider_100_100>()
                               << "QModifiedRangeSlider_100_100" << -100 << 100
                               << QList<int>{-10, 10} << 5;
    // The pair is not cut to the base's first range of 0 to 99.
    QTest::newRow("1..500") << maker<QModifiedRangeSlider1_500>() << "QModifiedRangeSlider1_500"
                            << 1 << 500 << QList<int>{1, 200} << 10;
}

void TestPresetRangeSliders::presets() {
    QFETCH(Maker, make);
    QFETCH(QString, name);
    QWidget window;
    const Made made = make(&window);
    LabeledRangeSlider& slider = *made.slider;
    slider.setObjectName("preset");
    QCOMPARE(QString::fromLatin1(slider.metaObject()->className()), name);
    QCOMPARE(slider.parent(), &window);
    QTEST(slider.minimum(), "minimum");
    QTEST(slider.maximum(), "maximum");
    QTEST(slider.value(), "pair");
    QTEST(int(slider.tickInterval()), "interval");
    QCOMPARE(slider.tickPosition(), QSlider::TicksBelow);
    QCOMPARE(slider.orientation(), Qt::Horizontal);
    QCOMPARE(slider.handleLabelPosition(), LabelPosition::LabelsAbove);
    QCOMPARE(slider.edgeLabelMode(), EdgeLabelMode::LabelIsRange);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));
    // Shown: no edge labels, one number above each handle.
    QVERIFY(!made.min_label->isVisible());
    QVERIFY(!made.max_label->isVisible());
    QCOMPARE(made.handle_labels.size(), 2);
    QFETCH(QList<int>, pair);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(made.handle_labels[i]->isVisible());
        QCOMPARE(made.handle_labels[i]->value(), double(pair[i]));
        QVERIFY(made.handle_labels[i]->y() < slider.findChild<RangeSlider*>()->y());
    }
    // The settings form finds a preset by its class and object name, or as the base.
    QCOMPARE(window.findChild<LabeledRangeSlider*>("preset"), &slider);
    QVERIFY(slider.inherits(name.toLatin1()));

    // Only the base's edge label mode brings the edge labels back.
    slider.setEdgeLabelMode(EdgeLabelMode::LabelIsRange);
    QVERIFY(made.min_label->isVisible());
}

void TestPresetRangeSliders::later_values_are_clamped_into_the_fixed_range() {
    QModifiedRangeSlider1_500 slider;
    slider.setValue({0, 600});
    QCOMPARE(slider.value(), (QList<int>{1, 500}));
    QModifiedRangeSlider50_50 crossed;
    crossed.setValue(QList<int>{30, -30});
    QCOMPARE(crossed.value(), (QList<int>{30, -30}));
}

QTEST_MAIN(TestPresetRangeSliders)
#include "test_preset_range_sliders.moc"
