// Tests of the easing-curve and direction names and of the page-stack style file, read from a
// temporary working folder onto a real window whose buttons are clicked.
#include "support/core/console_capture.h"
#include "support/core/time_limits.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// Registers the two enum types so they can serve as data-row columns in addColumn and QFETCH.
Q_DECLARE_METATYPE(QEasingCurve::Type)
Q_DECLARE_METATYPE(Qt::Orientation)

namespace {

// The window of the example style file: settingsStack with generalPage, videoPage and audioPage and
// its buttons, plus a second stack with its own next button and a label that is neither stack nor
// button.
struct StyleWindow {
    // window owns every widget below. The raw pointers are children in its tree and are not
    // deleted separately, except where a test deletes one on purpose.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    CustomStackedWidget* settingsStack;
    QWidget* generalPage;
    QWidget* videoPage;
    QWidget* audioPage;
    CustomStackedWidget* otherStack;
    QPushButton* nextButton;
    QPushButton* backButton;
    QPushButton* generalButton;
    QPushButton* videoButton;
    QPushButton* otherNext;
    QLabel* plainLabel;

    // named sets an object name and hands the widget back as QWidget*, so each result is cast back
    // to the type it was just created as. The loader finds widgets by these names, and the button
    // texts equal their names.
    StyleWindow() {
        auto* layout = new QHBoxLayout(window.get());
        const auto named = [](QWidget* widget, const char* name) {
            widget->setObjectName(QLatin1String(name));
            return widget;
        };
        // Pages sit inside a frame, to show that names are found at any depth.
        auto* frame = named(new QWidget, "frame");
        auto* frame_layout = new QHBoxLayout(frame);
        settingsStack =
            static_cast<CustomStackedWidget*>(named(new CustomStackedWidget, "settingsStack"));
        generalPage = named(new QWidget, "generalPage");
        videoPage = named(new QWidget, "videoPage");
        audioPage = named(new QWidget, "audioPage");
        for (QWidget* page : {generalPage, videoPage, audioPage})
            settingsStack->addWidget(page);
        frame_layout->addWidget(settingsStack);
        otherStack =
            static_cast<CustomStackedWidget*>(named(new CustomStackedWidget, "otherStack"));
        otherStack->addWidget(named(new QWidget, "otherFirst"));
        otherStack->addWidget(named(new QWidget, "otherSecond"));
        frame_layout->addWidget(otherStack);
        layout->addWidget(frame);
        const auto button = [&](const char* name) {
            auto* made = static_cast<QPushButton*>(named(new QPushButton(name), name));
            layout->addWidget(made);
            return made;
        };
        nextButton = button("nextButton");
        backButton = button("backButton");
        generalButton = button("generalButton");
        videoButton = button("videoButton");
        otherNext = button("otherNext");
        plainLabel = static_cast<QLabel*>(named(new QLabel("label"), "plainLabel"));
        layout->addWidget(plainLabel);
        // The window is shown and waited on so that the mouse clicks in the tests reach buttons on
        // screen.
        window->resize(900, 200);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms());
    }

    // Clicks, then waits until neither stack reports a running transition, so the index the caller
    // checks next is the final one. A click on a button connected to nothing passes the wait at
    // once.
    void click(QPushButton* button) const {
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!settingsStack->widgetActive && !otherStack->widgetActive,
                                 test_support::event_limit_ms());
    }
};

// The file name is relative, so the file lands in the temporary folder that init() made current.
// Truncate replaces a file written earlier in the same test. A failed check here returns only from
// this helper but still fails the test.
void write_style(const QByteArray& text) {
    QFile file(QStringLiteral("custom_qstacked_widgets.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

// A file with one entry for settingsStack holding these animation objects.
QByteArray with_animations(const QByteArray& animations) {
    // The argument is inserted unchanged as the value of transitionAnimation, so tests can also
    // pass non-lists to provoke type errors.
    return R"({"QStackedWidget": [{"name": "settingsStack", "transitionAnimation": )" + animations +
           "}]}";
}

// A file with one entry for settingsStack holding these navigation objects.
QByteArray with_navigation(const QByteArray& navigation) {
    // As in with_animations, the text is inserted unchanged, which lets tests pass an object where
    // a list is expected.
    return R"({"QStackedWidget": [{"name": "settingsStack", "navigation": )" + navigation + "}]}";
}

// Loads the file, expecting no error; false (with the test failed) otherwise.
bool load(QWidget* window) {
    // Only PageStackError is caught. Its text goes to the test log, so a failing
    // QVERIFY(load(...)) shows why it failed. Any other exception leaves the test function.
    try {
        loadJsonStyle(window);
        return true;
    } catch (const PageStackError& error) {
        qWarning("%s", error.what());
        return false;
    }
}

// The message loading ends with; empty when it ends without an error.
QString load_error(QWidget* window) {
    // Returns the message of the first PageStackError. Data rows use QString() to mean no error,
    // so a load that succeeds compares equal to them.
    try {
        loadJsonStyle(window);
    } catch (const PageStackError& error) {
        return error.message();
    }
    return QString();
}

// Each value here is checked in small_valid_file_configures_and_connects: fade at 300 ms with
// InOutQuad, slide at 400 ms with OutCubic in the horizontal direction, the two step buttons and
// the two page buttons.
const QByteArray small_valid_file = R"({"QStackedWidget": [{
    "name": "settingsStack",
    "transitionAnimation": [{
        "fade": [{"active": true, "duration": 300, "easingCurve": "InOutQuad"}],
        "slide": [{"active": true, "duration": 400, "easingCurve": "OutCubic",
                   "direction": "horizontal"}]}],
    "navigation": [{
        "nextPage": "nextButton", "previousPage": "backButton",
        "navigationButtons": [{"generalButton": "generalPage", "videoButton": "videoPage"}]}]}]})";

// How long an animation that a test waits out may take to end.
const int slow = test_support::time_limit_ms(10000);

} // namespace

// Each test function and each data row runs in a fresh temporary working folder: init() switches
// into it and cleanup() switches back. No style file carries over between them, so the "missing
// file" row really finds none.
class TestPageStackStyle : public QObject {
    Q_OBJECT

    QString previous_folder;
    // Recreated by every init() and removed in cleanup().
    std::unique_ptr<QTemporaryDir> folder;

private Q_SLOTS:
    void init();
    void cleanup();

    // Names.
    void every_curve_name_gives_its_curve_data();
    void every_curve_name_gives_its_curve();
    void other_curve_names_are_refused_data();
    void other_curve_names_are_refused();
    void direction_names_data();
    void direction_names();

    // The style file.
    void small_valid_file_configures_and_connects();
    void settings_follow_the_file_data();
    void settings_follow_the_file();
    void each_stack_gets_its_own_buttons();
    void missing_step_button_is_reported_and_the_rest_processed();
    void pair_error_keeps_the_pairs_before_it();
    void unreadable_or_oversized_file_changes_nothing_data();
    void unreadable_or_oversized_file_changes_nothing();
    void wrong_values_end_loading_naming_their_place_data();
    void wrong_values_end_loading_naming_their_place();
    void loading_twice_acts_once_per_click();
    void click_after_stack_or_page_is_gone_does_nothing();
};

void TestPageStackStyle::init() {
    previous_folder = QDir::currentPath();
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    // The loader reads the style file by a relative name, so switching the current folder is what
    // points it at the file the test writes.
    QVERIFY(QDir::setCurrent(folder->path()));
}

void TestPageStackStyle::cleanup() {
    // Switches back before reset() removes the folder, so the process is not left inside a deleted
    // directory.
    QDir::setCurrent(previous_folder);
    folder.reset();
}

// --- names ------------------------------------------------------------------------------------

void TestPageStackStyle::every_curve_name_gives_its_curve_data() {
    QTest::addColumn<QString>("name");
    QStringList names{QStringLiteral("Linear")};
    for (const char* family :
         {"Quad", "Cubic", "Quart", "Quint", "Sine", "Expo", "Circ", "Elastic", "Back", "Bounce"}) {
        for (const char* kind : {"In", "Out", "InOut", "OutIn"})
            names << QLatin1String(kind) + QLatin1String(family);
    }
    // One name for Linear, plus four kinds for each of ten families, gives 1 + 10 × 4 = 41 rows;
    // for example "In" + "Quad" gives InQuad.
    QCOMPARE(names.size(), 41);
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestPageStackStyle::every_curve_name_gives_its_curve() {
    QFETCH(QString, name);
    bool known = false;
    // The expected value comes from Qt's own enum key table, so each name must map to the
    // QEasingCurve::Type that has the same key.
    const int expected =
        QMetaEnum::fromType<QEasingCurve::Type>().keyToValue(qPrintable(name), &known);
    QVERIFY(known);
    QCOMPARE(int(returnAnimationEasingCurve(name)), expected);
}

void TestPageStackStyle::other_curve_names_are_refused_data() {
    QTest::addColumn<QString>("name");
    // The refused names cover wrong case, leading, trailing and inner spaces, a blank, an empty
    // string, a number, and QEasingCurve keys outside the 41 accepted ones. The empty name gets
    // the readable row tag "empty".
    for (const char* name :
         {"outback", "OUTBACK", " OutBack", "OutBack ", "   ", "", "Out Back", "BezierSpline",
          "TCBSpline", "SineCurve", "CosineCurve", "Custom", "NCurveTypes", "34"})
        QTest::newRow(name[0] ? name : "empty") << QString::fromLatin1(name);
}

void TestPageStackStyle::other_curve_names_are_refused() {
    QFETCH(QString, name);
    try {
        returnAnimationEasingCurve(name);
        // Reached only when the call returned instead of throwing.
        QFAIL("no error");
    } catch (const PageStackError& error) {
        // The expected text is rebuilt around the name exactly as the error produces it. values()
        // carries that text plus the word animation.
        const QString message = "Unknown value'" + name + "' for setEasingCurve() on ";
        QCOMPARE(error.message(), message);
        QCOMPARE(error.values(), QStringList({message, QStringLiteral("animation")}));
    }
}

void TestPageStackStyle::direction_names_data() {
    QTest::addColumn<QString>("name");
    // Qt::Horizontal and Qt::Vertical are 1 and 2, so 0 can mark a row whose name must be refused.
    QTest::addColumn<int>("orientation"); // 0: refused
    QTest::addColumn<QString>("message");
    const auto unknown = [](const char* name) {
        return QStringLiteral("Unknown direction name given (%1), please use Vertical or "
                              "Horizontal direction")
            .arg(QLatin1String(name));
    };
    QTest::newRow("horizontal") << "horizontal" << int(Qt::Horizontal) << QString();
    QTest::newRow("vertical") << "vertical" << int(Qt::Vertical) << QString();
    // Only the exact lower-case names are accepted. Capitals, a leading space, a blank and other
    // words all get the "Unknown direction" message, which names the input.
    for (const char* name :
         {"Horizontal", "HORIZONTAL", "Vertical", " vertical", "   ", "diagonal"})
        QTest::newRow(name) << QString::fromLatin1(name) << 0 << unknown(name);
    // A null name gets its own message, separate from the one for a blank name.
    QTest::newRow("empty")
        << QString() << 0
        << "Empty direction name given, please use Vertical or Horizontal direction";
}

void TestPageStackStyle::direction_names() {
    QFETCH(QString, name);
    QFETCH(int, orientation);
    QFETCH(QString, message);
    try {
        // A returned value must match a non-zero expectation. A throw must match a refused row,
        // its message, and a values() list holding only that message.
        QCOMPARE(int(returnQtDirection(name)), orientation);
        QVERIFY(orientation != 0);
    } catch (const PageStackError& error) {
        QCOMPARE(orientation, 0);
        QCOMPARE(error.message(), message);
        QCOMPARE(error.values(), QStringList{message});
    }
}

// --- the style file ---------------------------------------------------------------------------

void TestPageStackStyle::small_valid_file_configures_and_connects() {
    // The stack has three pages: next twice goes 0 → 1 → 2, back returns to 1, and the page
    // buttons jump to 0 and 1 by name. otherStack keeps its fade off and stays on index 0, so the
    // entry configured only the stack it names.
    StyleWindow w;
    write_style(small_valid_file);
    QVERIFY(load(w.window.get()));
    CustomStackedWidget& stack = *w.settingsStack;
    QCOMPARE(stack.fadeTransition, true);
    QCOMPARE(stack.fadeTime, 300);
    QCOMPARE(stack.fadeEasingCurve, QEasingCurve::InOutQuad);
    QCOMPARE(stack.slideTransition, true);
    QCOMPARE(stack.transitionTime, 400);
    QCOMPARE(stack.transitionEasingCurve, QEasingCurve::OutCubic);
    QCOMPARE(stack.transitionDirection, Qt::Horizontal);
    QCOMPARE(w.otherStack->fadeTransition, false);

    w.click(w.nextButton);
    QCOMPARE(stack.currentIndex(), 1);
    w.click(w.nextButton);
    QCOMPARE(stack.currentIndex(), 2);
    w.click(w.backButton);
    QCOMPARE(stack.currentIndex(), 1);
    w.click(w.generalButton);
    QCOMPARE(stack.currentIndex(), 0);
    w.click(w.videoButton);
    QCOMPARE(stack.currentIndex(), 1);
    QCOMPARE(w.otherStack->currentIndex(), 0);
}

// Each row lists the state after loading. The "no QStackedWidget" row fixes the defaults: fade
// off, 500 ms and Linear; slide off, 500 ms and OutBack; direction Vertical. Values that differ
// from these show what the file changed.
void TestPageStackStyle::settings_follow_the_file_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("fade");
    QTest::addColumn<int>("fade_time");
    QTest::addColumn<QEasingCurve::Type>("fade_curve");
    QTest::addColumn<bool>("slide");
    QTest::addColumn<int>("slide_time");
    QTest::addColumn<QEasingCurve::Type>("slide_curve");
    QTest::addColumn<Qt::Orientation>("direction");
    QTest::addColumn<QString>("error");
    const auto OutBack = QEasingCurve::OutBack;
    const auto Linear = QEasingCurve::Linear;
    const auto V = Qt::Vertical;

    QTest::newRow("no QStackedWidget")
        << QByteArray("{}") << false << 500 << Linear << false << 500 << OutBack << V << QString();
    // An inactive object is not read any further: its duration and even its invalid curve name
    // leave no trace.
    QTest::newRow("inactive fade with duration 900")
        << with_animations(R"([{"fade": [{"active": false, "duration": 900,
                                          "easingCurve": "NotACurve"}]}])")
        << false << 500 << Linear << false << 500 << OutBack << V << QString();
    QTest::newRow("slide without active")
        << with_animations(R"([{"slide": [{"direction": "horizontal", "duration": 100}]}])")
        << false << 500 << Linear << false << 500 << OutBack << V << QString();
    // 0, "", [], {}, null and 0.0 all count as inactive, so none of these durations is taken.
    QTest::newRow("falsy active values")
        << with_animations(
               R"([{"fade": [{"active": 0, "duration": 1}, {"active": "", "duration": 2},
                                         {"active": [], "duration": 3}, {"active": {}, "duration": 4},
                                         {"active": null, "duration": 5}, {"active": 0.0}]}])")
        << false << 500 << Linear << false << 500 << OutBack << V << QString();
    // Any other active value counts as on, even "no" or [0]. The slide's first object has no
    // duration, so 500 stays until the second object sets 800.
    QTest::newRow("string, number, list active are true")
        << with_animations(R"([{"fade": [{"active": "no", "duration": 700}],
                                "slide": [{"active": [0]}, {"active": 0.5, "duration": 800}]}])")
        << true << 700 << Linear << true << 800 << OutBack << V << QString();
    QTest::newRow("duration 0 and below unchanged")
        << with_animations(R"([{"fade": [{"active": true, "duration": 0}],
                                "slide": [{"active": true, "duration": -5}]}])")
        << true << 500 << Linear << true << 500 << OutBack << V << QString();
    // 250.6 rounds to 251. 0.4 rounds to 0, which, like any duration at or below 0, leaves the 500
    // in place.
    QTest::newRow("fractional duration rounded")
        << with_animations(R"([{"fade": [{"active": true, "duration": 250.6}],
                                "slide": [{"active": true, "duration": 0.4}]}])")
        << true << 251 << Linear << true << 500 << OutBack << V << QString();
    QTest::newRow("largest duration")
        << with_animations(R"([{"fade": [{"active": true, "duration": 2147483647}]}])") << true
        << 2147483647 << Linear << false << 500 << OutBack << V << QString();
    // An empty curve or an empty direction leaves its setting unchanged.
    QTest::newRow("empty curve and direction unchanged")
        << with_animations(R"([{"fade": [{"active": true, "easingCurve": ""}],
                                "slide": [{"active": true, "easingCurve": "", "direction": ""}]}])")
        << true << 500 << Linear << true << 500 << OutBack << V << QString();
    // The fade ends at 700 ms with InQuad from its second object, and the later inactive object
    // does not switch it off. The slide direction goes horizontal, then vertical, ending Vertical,
    // with InBounce from the last object.
    QTest::newRow("later objects overwrite, false never switches off")
        << with_animations(R"([{"fade": [{"active": true, "duration": 300},
                                         {"active": true, "duration": 700, "easingCurve": "InQuad"}]},
                               {"fade": [{"active": false}],
                                "slide": [{"active": true, "direction": "horizontal"},
                                          {"active": true, "direction": "vertical",
                                           "easingCurve": "InBounce"}]}])")
        << true << 700 << QEasingCurve::InQuad << true << 500 << QEasingCurve::InBounce << V
        << QString();
    // Two entries that name one stack add up: the first gives the slide 100 ms, and the second
    // adds "active": 1 and horizontal. The name key may also follow the other keys.
    QTest::newRow("two entries for one stack, keys in any order")
        << QByteArray(R"({"QStackedWidget": [
               {"transitionAnimation": [{"slide": [{"active": true, "duration": 100}]}],
                "name": "settingsStack"},
               {"transitionAnimation": [{"slide": [{"direction": "horizontal", "active": 1}]}],
                "name": "settingsStack"}]})")
        << false << 500 << Linear << true << 100 << OutBack << Qt::Horizontal << QString();
    // An entry with no name, an empty name or an unknown name is skipped without an error, and an
    // extra top-level key is ignored.
    QTest::newRow("entries without a stack are skipped") << QByteArray(R"({"QStackedWidget": [
               {"transitionAnimation": [{"fade": [{"active": true}]}]},
               {"name": "", "transitionAnimation": [{"fade": [{"active": true}]}]},
               {"name": "missingStack", "transitionAnimation": [{"fade": [{"active": true}]}]}],
               "other": 1})") << false << 500 << Linear << false
                                                         << 500 << OutBack << V << QString();
    // Active and the 250 ms duration are applied before the capitalised direction is refused. They
    // stay, while the direction keeps its default and loading ends with the message.
    QTest::newRow("capital direction: applied before it stays")
        << with_animations(R"([{"slide": [{"active": true, "duration": 250,
                                           "direction": "Horizontal"}]}])")
        << false << 500 << Linear << true << 250 << OutBack << V
        << "Unknown direction name given (Horizontal), please use Vertical or Horizontal "
           "direction";
    // The fade is switched on before its curve name is refused, and loading stops there, so the
    // slide keeps its defaults.
    QTest::newRow("unknown curve")
        << with_animations(R"([{"fade": [{"active": true, "easingCurve": "outback"}]}])") << true
        << 500 << Linear << false << 500 << OutBack << V
        << "Unknown value'outback' for setEasingCurve() on ";
}

void TestPageStackStyle::settings_follow_the_file() {
    QFETCH(QByteArray, file);
    QFETCH(bool, fade);
    QFETCH(int, fade_time);
    QFETCH(QEasingCurve::Type, fade_curve);
    QFETCH(bool, slide);
    QFETCH(int, slide_time);
    QFETCH(QEasingCurve::Type, slide_curve);
    QFETCH(Qt::Orientation, direction);
    QFETCH(QString, error);
    StyleWindow w;
    write_style(file);
    // The console capture starts just before loading. Every row, the error rows included, must
    // print nothing to standard output, so errors reach the caller only through the exception.
    test_support::StdoutCapture console;
    QCOMPARE(load_error(w.window.get()), error);
    QCOMPARE(console.lines(), QStringList());
    const CustomStackedWidget& stack = *w.settingsStack;
    QCOMPARE(stack.fadeTransition, fade);
    QCOMPARE(stack.fadeTime, fade_time);
    QCOMPARE(stack.fadeEasingCurve, fade_curve);
    QCOMPARE(stack.slideTransition, slide);
    QCOMPARE(stack.transitionTime, slide_time);
    QCOMPARE(stack.transitionEasingCurve, slide_curve);
    QCOMPARE(stack.transitionDirection, direction);
}

// The entry for missingStack is skipped, so videoButton, which only that entry names, gets no
// handler, and the missing stack prints nothing. Each step button moves only the stack whose entry
// named it.
void TestPageStackStyle::each_stack_gets_its_own_buttons() {
    StyleWindow w;
    write_style(R"({"QStackedWidget": [
        {"name": "missingStack", "navigation": [{"nextPage": "videoButton"}]},
        {"name": "settingsStack", "navigation": [{"nextPage": "nextButton"}]},
        {"name": "otherStack", "navigation": [{"nextPage": "otherNext"}]}]})");
    test_support::StdoutCapture console;
    QVERIFY(load(w.window.get()));
    QCOMPARE(console.lines(), QStringList());
    w.click(w.otherNext);
    QCOMPARE(w.otherStack->currentIndex(), 1);
    QCOMPARE(w.settingsStack->currentIndex(), 0);
    w.click(w.nextButton);
    QCOMPARE(w.settingsStack->currentIndex(), 1);
    QCOMPARE(w.otherStack->currentIndex(), 1);
    // The skipped entry connected nothing.
    w.click(w.videoButton);
    QCOMPARE(w.settingsStack->currentIndex(), 1);
    QCOMPARE(w.otherStack->currentIndex(), 1);
}

// A missing step button is reported on standard output and loading goes on. The page button and
// the back button still connect, while nextButton, which this file names nowhere, leaves the index
// at 0.
void TestPageStackStyle::missing_step_button_is_reported_and_the_rest_processed() {
    StyleWindow w;
    write_style(with_navigation(R"([{"nextPage": "missingButton", "previousPage": "backButton",
                                     "navigationButtons": [{"videoButton": "videoPage"}]}])"));
    test_support::StdoutCapture console;
    QVERIFY(load(w.window.get()));
    QCOMPARE(console.lines(), QStringList{"No button found"});
    w.click(w.videoButton);
    QCOMPARE(w.settingsStack->currentIndex(), 1);
    w.click(w.backButton);
    QCOMPARE(w.settingsStack->currentIndex(), 0);
    w.click(w.nextButton);
    QCOMPARE(w.settingsStack->currentIndex(), 0);
}

// videoButton, written before the failing pair, stays connected and moves the stack to page 1.
// generalButton, from the failing pair, and nextButton, from the pair after it, do nothing and
// leave the index at 1. The test thus expects the pairs to be handled in the order they are
// written.
void TestPageStackStyle::pair_error_keeps_the_pairs_before_it() {
    StyleWindow w;
    write_style(with_navigation(R"([{"navigationButtons": [
        {"videoButton": "videoPage", "generalButton": "missingPage", "nextButton": "audioPage"}]}])"));
    QCOMPARE(load_error(w.window.get()),
             "Unknown widget 'missingPage'. Please check your JSon file");
    w.click(w.videoButton);
    QCOMPARE(w.settingsStack->currentIndex(), 1);
    w.click(w.generalButton);
    w.click(w.nextButton);
    QCOMPARE(w.settingsStack->currentIndex(), 1);
}

void TestPageStackStyle::unreadable_or_oversized_file_changes_nothing_data() {
    // What stands under the file's name: "file" (holding the text), "nothing", "folder", "fifo"
    // or "device link" (a link to an endless device).
    QTest::addColumn<QString>("stand");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error_start");
    const QByteArray fade_and_next =
        R"({"QStackedWidget": [{"name": "settingsStack",
            "transitionAnimation": [{"fade": [{"active": true}]}],
            "navigation": [{"nextPage": "nextButton"}]}]})";
    // Fills with spaces up to exactly size bytes, so the JSON stays valid and only the length
    // matters. 2 << 20 is 2097152 bytes, and (1 << 20) + 1 is 1048577, one byte past the 1048576
    // allowed.
    const auto padded = [&](qsizetype size) {
        return fade_and_next + QByteArray(size - fade_and_next.size(), ' ');
    };
    const QString not_regular =
        QStringLiteral(R"(Cannot read "custom_qstacked_widgets.json": not a regular file)");
    // Only the start of the message is compared, because the reason after the colon comes from the
    // system.
    QTest::newRow("missing file") << "nothing" << QByteArray()
                                  << R"(Cannot read "custom_qstacked_widgets.json": )";
    QTest::newRow("a folder") << "folder" << QByteArray() << not_regular;
#ifndef Q_OS_WIN
    // An open of a pipe waits for a writer: the loader must not wait.
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << not_regular;
    QTest::newRow("a link to an endless device") << "device link" << QByteArray() << not_regular;
#endif
    // The first 60 bytes cut the document off, which makes it invalid JSON.
    QTest::newRow("invalid JSON") << "file" << fade_and_next.left(60)
                                  << "The style file is not valid JSON: ";
    // A UTF-8 byte-order mark in front of otherwise valid text is refused as invalid JSON.
    QTest::newRow("byte-order mark")
        << "file"
        << "\xEF\xBB\xBF" + fade_and_next << "The style file is not valid JSON: ";
    QTest::newRow("2 MiB") << "file" << padded(2 << 20)
                           << "The style file is larger than 1 MiB; not read";
    QTest::newRow("1 MiB and a byte")
        << "file" << padded((1 << 20) + 1) << "The style file is larger than 1 MiB; not read";
}

void TestPageStackStyle::unreadable_or_oversized_file_changes_nothing() {
    QFETCH(QString, stand);
    QFETCH(QByteArray, file);
    QFETCH(QString, error_start);
    StyleWindow w;
    const QString name = QStringLiteral("custom_qstacked_widgets.json");
    // Builds whatever the row names under the file's name. "nothing" leaves the fresh folder
    // without it.
    if (stand == "file")
        write_style(file);
    else if (stand == "folder")
        QVERIFY(QDir().mkdir(name));
#ifndef Q_OS_WIN
    else if (stand == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    else if (stand == "device link")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), name));
#endif
    const QString error = load_error(w.window.get());
    QVERIFY2(error.startsWith(error_start), qPrintable(error));
    // After the error the file has left no trace: the fade stays off and nextButton is not
    // connected.
    QCOMPARE(w.settingsStack->fadeTransition, false);
    w.click(w.nextButton);
    QCOMPARE(w.settingsStack->currentIndex(), 0);

    // The same text within the limit is read.
    if (file.size() > (1 << 20)) {
        // Cutting the padded text to 1048576 bytes drops only trailing spaces, so a file of
        // exactly 1 MiB loads and switches the fade on. The same window is reused for this.
        write_style(file.left(1 << 20));
        QVERIFY(load(w.window.get()));
        QCOMPARE(w.settingsStack->fadeTransition, true);
    }
}

void TestPageStackStyle::wrong_values_end_loading_naming_their_place_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("fade_applied");
    // Adds one case. fade_applied says whether settingsStack's fade was already on when the error
    // ended loading, and it defaults to false.
    const auto row = [](const char* name, const QByteArray& file, const char* error,
                        bool fade_applied = false) {
        QTest::newRow(name) << file << QString::fromUtf8(error) << fade_applied;
    };
    row("top level a list", "[]", "The style file's top level must be an object");
    row("top level a string", R"("QStackedWidget")",
        "The style file's top level must be an object");
    // Each message names the failing place as a path of JSON-quoted keys and list indexes, built
    // up one level per nesting step.
    row("stack list an object", R"({"QStackedWidget": {}})", R"("QStackedWidget" must be a list)");
    row("entry a number", R"({"QStackedWidget": [1]})", R"("QStackedWidget"[0] must be an object)");
    row("name a number", R"({"QStackedWidget": [{"name": 5}]})",
        R"("QStackedWidget"[0]."name" must be a string)");
    row("name null", R"({"QStackedWidget": [{"name": null}]})",
        R"("QStackedWidget"[0]."name" must be a string)");
    row("animations an object", with_animations("{}"),
        R"("QStackedWidget"[0]."transitionAnimation" must be a list)");
    row("animation a list", with_animations("[[]]"),
        R"("QStackedWidget"[0]."transitionAnimation"[0] must be an object)");
    row("fade list a bool", with_animations(R"([{"fade": true}])"),
        R"("QStackedWidget"[0]."transitionAnimation"[0]."fade" must be a list)");
    row("fade object a string", with_animations(R"([{"fade": ["x"]}])"),
        R"("QStackedWidget"[0]."transitionAnimation"[0]."fade"[0] must be an object)");
    // The fade is switched on from "active" before the duration is checked, so fade_applied is
    // true here. A bad slide duration, as in the next row, leaves the fade off.
    row("duration a string",
        with_animations(R"([{"fade": [{"active": true, "duration": "300"}]}])"),
        R"("QStackedWidget"[0]."transitionAnimation"[0]."fade"[0]."duration" must be a number)",
        true);
    row("duration a boolean",
        with_animations(R"([{"slide": [{"active": true, "duration": true}]}])"),
        R"("QStackedWidget"[0]."transitionAnimation"[0]."slide"[0]."duration" must be a number)");
    row("duration null", with_animations(R"([{"fade": [{"active": true, "duration": null}]}])"),
        R"("QStackedWidget"[0]."transitionAnimation"[0]."fade"[0]."duration" must be a number)",
        true);
    // 2147483647.6 is refused, though 2147483647 is accepted in settings_follow_the_file_data.
    row("duration past an int",
        with_animations(R"([{"fade": [{"active": true, "duration": 2147483647.6}]}])"),
        R"("QStackedWidget"[0]."transitionAnimation"[0]."fade"[0]."duration" must be at most 2147483647 milliseconds)",
        true);
    row("duration past 64 bits",
        with_animations(R"([{"fade": [{"active": true, "duration": 18446744073709551615}]}])"),
        R"("QStackedWidget"[0]."transitionAnimation"[0]."fade"[0]."duration" must be at most 2147483647 milliseconds)",
        true);
    // The fade in the same object is applied before the slide's numeric curve is refused.
    row("curve a number",
        with_animations(
            R"([{"fade": [{"active": true}], "slide": [{"active": 1, "easingCurve": 3}]}])"),
        R"("QStackedWidget"[0]."transitionAnimation"[0]."slide"[0]."easingCurve" must be a string)",
        true);
    row("direction null", with_animations(R"([{"slide": [{"active": true, "direction": null}]}])"),
        R"("QStackedWidget"[0]."transitionAnimation"[0]."slide"[0]."direction" must be a string)");
    row("navigation an object", with_navigation("{}"),
        R"("QStackedWidget"[0]."navigation" must be a list)");
    row("navigation object a string", with_navigation(R"(["nextButton"])"),
        R"("QStackedWidget"[0]."navigation"[0] must be an object)");
    // The error sits in the second entry, so the path starts with [1], and the fade set by the
    // first entry stays on.
    row("next page a list, after an applied entry",
        R"({"QStackedWidget": [
              {"name": "settingsStack", "transitionAnimation": [{"fade": [{"active": true}]}]},
              {"name": "otherStack", "navigation": [{"nextPage": []}]}]})",
        R"("QStackedWidget"[1]."navigation"[0]."nextPage" must be a string)", true);
    row("previous page a number", with_navigation(R"([{"previousPage": 2}])"),
        R"("QStackedWidget"[0]."navigation"[0]."previousPage" must be a string)");
    row("buttons an object", with_navigation(R"([{"navigationButtons": {"a": "b"}}])"),
        R"("QStackedWidget"[0]."navigation"[0]."navigationButtons" must be a list)");
    row("buttons element a list", with_navigation(R"([{"navigationButtons": [[]]}])"),
        R"("QStackedWidget"[0]."navigation"[0]."navigationButtons"[0] must be an object)");
    row("page name a number", with_navigation(R"([{"navigationButtons": [{"videoButton": 1}]}])"),
        R"("QStackedWidget"[0]."navigation"[0]."navigationButtons"[0]."videoButton" must be a string)");
    // The key is written back JSON-escaped: its quote appears as \" and the é appears as the
    // character itself.
    row("key quoted as JSON",
        with_navigation(R"([{"navigationButtons": [{"video\"Button\u00e9": {}}]}])"),
        "\"QStackedWidget\"[0].\"navigation\"[0].\"navigationButtons\"[0].\"video\\\"Button\u00e9\""
        " must be a string");
    // Widgets found under the right name but of the wrong type are refused, and the message gives
    // their name.
    row("name of a label", R"({"QStackedWidget": [{"name": "plainLabel"}]})",
        "Widget 'plainLabel' is not a page stack. Please check your JSon file");
    row("next page a label", with_navigation(R"([{"nextPage": "plainLabel"}])"),
        "Widget 'plainLabel' is not a button. Please check your JSon file");
    row("pair button a page",
        with_navigation(R"([{"navigationButtons": [{"audioPage": "videoPage"}]}])"),
        "Widget 'audioPage' is not a button. Please check your JSon file");
    // With both widgets missing, the page is the one reported, so the page is looked up before the
    // button.
    row("page and button both missing",
        with_navigation(R"([{"navigationButtons": [{"missingButton": "missingPage"}]}])"),
        "Unknown widget 'missingPage'. Please check your JSon file");
    row("button missing",
        with_navigation(R"([{"navigationButtons": [{"missingButton": "videoPage"}]}])"),
        "Unknown button 'missingButton'. Please check your JSon file");
    // An empty page name is an error, unlike an empty stack name, which
    // settings_follow_the_file_data shows is skipped.
    row("empty page name", with_navigation(R"([{"navigationButtons": [{"videoButton": ""}]}])"),
        "Unknown widget ''. Please check your JSon file");
}

void TestPageStackStyle::wrong_values_end_loading_naming_their_place() {
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    QFETCH(bool, fade_applied);
    StyleWindow w;
    write_style(file);
    // Only PageStackError may come out: a library type error would escape this.
    QCOMPARE(load_error(w.window.get()), error);
    // The fade state shows how far loading got before it stopped.
    QCOMPARE(w.settingsStack->fadeTransition, fade_applied);
}

void TestPageStackStyle::loading_twice_acts_once_per_click() {
    StyleWindow w;
    write_style(with_navigation(
        R"([{"nextPage": "nextButton", "navigationButtons": [{"videoButton": "videoPage"}]}])"));
    // The file is loaded twice on purpose. The checks below show that each button still runs a
    // single handler.
    QVERIFY(load(w.window.get()));
    QVERIFY(load(w.window.get()));
    // Doubled, a next click with the slide off went two pages on.
    w.click(w.nextButton);
    QCOMPARE(w.settingsStack->currentIndex(), 1);

    // With slide and fade on, every handler run of a page button lays one more overlay on the
    // page (the first one also slides), so the overlays count the handlers.
    w.settingsStack->setCurrentIndex(0);
    // Short transitions keep the waits below short.
    w.settingsStack->setTransitionSpeed(100);
    w.settingsStack->setFadeSpeed(100);
    w.settingsStack->setSlideTransition(true);
    w.settingsStack->setFadeTransition(true);
    qsizetype count = 0;
    // The overlays are counted right after the click, before the transition removes them. The wait
    // then needs the slide over and every overlay gone. Page 0 is restored with the slide off, and
    // the slide is switched back on afterwards.
    const auto count_overlays_of_a_click = [&] {
        QTest::mouseClick(w.videoButton, Qt::LeftButton);
        count = w.videoPage->findChildren<FadeWidgetTransition*>().size();
        QTRY_VERIFY_WITH_TIMEOUT(!w.settingsStack->widgetActive, slow);
        QTRY_VERIFY_WITH_TIMEOUT(w.videoPage->findChildren<FadeWidgetTransition*>().isEmpty(),
                                 slow);
        w.settingsStack->setSlideTransition(false);
        w.settingsStack->setCurrentIndex(0);
        w.settingsStack->setSlideTransition(true);
    };
    count_overlays_of_a_click();
    // One handler gives 2 overlays, so the two loads left a single connection.
    QCOMPARE(count, 2);
    // Direct calls still add a connection each.
    navigationButtons(w.settingsStack, w.videoButton, w.videoPage);
    navigationButtons(w.settingsStack, w.videoButton, w.videoPage);
    count_overlays_of_a_click();
    // The two direct calls make three handlers, and each handler beyond the first adds one
    // overlay: 2 + 2 = 4.
    QCOMPARE(count, 4);
    QVERIFY(load(w.window.get()));
    count_overlays_of_a_click();
    // A third load adds no handler to the three already there.
    QCOMPARE(count, 4);
}

void TestPageStackStyle::click_after_stack_or_page_is_gone_does_nothing() {
    StyleWindow w;
    write_style(R"({"QStackedWidget": [
        {"name": "settingsStack", "navigation": [{"navigationButtons": [{"videoButton": "videoPage"}]}]},
        {"name": "otherStack", "navigation": [{"nextPage": "otherNext"}]}]})");
    QVERIFY(load(w.window.get()));
    // Deleting a child widget takes it out of its parent, so window will not delete it again. The
    // clicks must then leave settingsStack on page 0 without touching the deleted widgets.
    delete w.videoPage;
    delete w.otherStack;
    w.otherStack = w.settingsStack; // for click()'s wait
    QTest::mouseClick(w.videoButton, Qt::LeftButton);
    QTest::mouseClick(w.otherNext, Qt::LeftButton);
    QCOMPARE(w.settingsStack->currentIndex(), 0);
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPageStackStyle)
#include "test_page_stack_style.moc"
