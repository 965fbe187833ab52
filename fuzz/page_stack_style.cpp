// Fuzzes the page-stack style file's text step with arbitrary bytes on one fixed offscreen
// window: every input must be applied or end in PageStackError, never crash or throw otherwise.
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

namespace {

QWidget* window = nullptr;
QList<CustomStackedWidget*> stacks;

template <typename T> T* named(QWidget* parent, const char* name) {
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The names the seeds and the dictionary use: two stacks with pages, buttons, and widgets of
// the wrong kind.
void build_window() {
    window = new QWidget;
    auto* frame = named<QWidget>(window, "frame");
    const struct {
        const char* name;
        std::initializer_list<const char*> pages;
    } layout[] = {{"settingsStack", {"generalPage", "videoPage", "audioPage"}},
                  {"otherStack", {"otherFirst", "otherSecond"}}};
    for (const auto& entry : layout) {
        auto* stack = named<CustomStackedWidget>(frame, entry.name);
        for (const char* page : entry.pages)
            stack->addWidget(named<QWidget>(nullptr, page));
        stacks << stack;
    }
    for (const char* button : {"nextButton", "backButton", "generalButton", "videoButton"})
        named<QPushButton>(window, button);
    named<QLabel>(window, "plainLabel");
    window->resize(400, 300);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt would take its own options out of libFuzzer's command line; it gets one of its own.
    static int qt_argc = 1;
    static char qt_name[] = "fuzz_page_stack_style";
    static char* qt_argv[] = {qt_name, nullptr};
    static QApplication application(qt_argc, qt_argv);
    build_window();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every input starts from the constructor's settings.
    for (CustomStackedWidget* stack : stacks) {
        stack->fadeTransition = stack->slideTransition = false;
        stack->transitionDirection = Qt::Vertical;
        stack->transitionTime = stack->fadeTime = 500;
        stack->transitionEasingCurve = QEasingCurve::OutBack;
        stack->fadeEasingCurve = QEasingCurve::Linear;
    }
    try {
        apply_page_stack_style(window, std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const PageStackError&) {
        // The one way a bad file may end.
    }
    return 0;
}
