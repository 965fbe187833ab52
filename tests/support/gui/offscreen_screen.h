// The screen that the offscreen platform gives a test, chosen before the application exists.
#pragma once

#include <QApplication>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace test_support {

// On the offscreen platform (QT_QPA_PLATFORM "offscreen"), one screen of `size` in place of its
// default of 800 by 800; on any other platform nothing. Call it before the application is made:
// the returned folder holds the platform's configuration file, which must live until then.
std::unique_ptr<QTemporaryDir> use_offscreen_screen(QSize size);

} // namespace test_support

// QTEST_MAIN for a widget test whose offscreen screen is `width` by `height`.
#define TEST_MAIN_ON_OFFSCREEN_SCREEN(TestObject, width, height)                                   \
    int main(int argc, char** argv) {                                                              \
        const auto screen_configuration =                                                          \
            test_support::use_offscreen_screen(QSize(width, height));                              \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
