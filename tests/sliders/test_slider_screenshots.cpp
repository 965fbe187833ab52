// Picture of the slider base for the documentation: both value kinds, both orientations, tick
// marks, a pressed handle and the marks the macOS style patch draws itself. Runs only under an X
// server with VARIONNE_SCREENSHOT_DIR set; tools/take_screenshots.sh does it.
#include "support/gui/screenshots.h"
#include "support/gui/test_sliders.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using test_support::IntTestSlider;
using test_support::OpenSlider;
using test_support::RealTestSlider;

namespace {

// The slider's value beside it, kept up to date.
template <class Slider> QLabel* value_label(Slider* slider, QWidget* parent) {
    auto* label = new QLabel(parent);
    const auto show = [label](auto value) { label->setText(QString::number(value, 'g', 6)); };
    show(slider->value());
    QObject::connect(slider, &Slider::valueChanged, label, show);
    return label;
}

void press_handle(OpenSlider& slider) {
    const QStyleOptionSlider opt = slider._styleOption();
    const QPoint centre =
        slider.style()
            ->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &slider)
            .center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, slider.mapToGlobal(QPointF(centre)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &press);
}

} // namespace

class TestSliderScreenshots : public QObject {
    Q_OBJECT

    QString out;

private Q_SLOTS:
    void initTestCase() {
        out = test_support::screenshot_folder();
        if (out.isEmpty())
            QSKIP(test_support::no_screenshot_folder);
    }

    void generic_sliders() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("GenericSlider"));
        auto* grid = new QGridLayout(&window);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(14);
        int row = 0;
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

        caption(QStringLiteral("Real numbers, 0 to 1e12, ticks on both sides"));
        auto* huge = new RealTestSlider(Qt::Horizontal, &window);
        huge->setRange(0, 1e12);
        huge->setTickInterval(1e11);
        huge->setTickPosition(QSlider::TicksBothSides);
        huge->setValue(7.5e11);
        grid->addWidget(huge, row, 1);
        grid->addWidget(value_label(huge, &window), row++, 2);

        caption(QStringLiteral("macOS patch block: marks drawn by the slider"));
        auto* patched = new RealTestSlider(Qt::Horizontal, &window);
        patched->applyMacStylePatch();
        patched->setTickPosition(QSlider::TicksBelow);
        patched->setValue(60);
        grid->addWidget(patched, row, 1);
        grid->addWidget(value_label(patched, &window), row++, 2);

        caption(QStringLiteral("Vertical: whole (ticks left), real (inverted), patched"));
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
            slider->setMinimumHeight(150);
            column->addWidget(slider);
        }
        grid->addWidget(verticals, row++, 1);

        for (OpenSlider* slider :
             {static_cast<OpenSlider*>(whole), static_cast<OpenSlider*>(real),
              static_cast<OpenSlider*>(huge), static_cast<OpenSlider*>(patched)})
            slider->setMinimumWidth(320);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        press_handle(*real);
        QVERIFY(real->isSliderDown());
        QTest::qWait(300);
        QVERIFY(
            test_support::save_widget_picture(window, out, QStringLiteral("generic_sliders.png")));
    }
};

QTEST_MAIN(TestSliderScreenshots)
#include "test_slider_screenshots.moc"
