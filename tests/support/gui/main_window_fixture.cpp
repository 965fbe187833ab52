// Fixtures for the main window's tests: an event recorder, answered file dialogs and clip pairs.
#include "support/gui/main_window_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

#include "main_window.h"
#include "ui_managment/ui_functions/usage_events.h"
#include "ui_managment/ui_functions/video_importer.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

namespace test_support {

EventRecorder::EventRecorder() {
    // The tap captures this, so the destructor clears it; on_event runs after the append, so count
    // already includes the event it is called for.
    set_window_event_tap([this](const QString& name) {
        events << name;
        if (on_event) {
            on_event(name);
        }
    });
}

EventRecorder::~EventRecorder() {
    set_window_event_tap({});
}

std::unique_ptr<MainWindow> make_window() {
    return std::make_unique<MainWindow>(QStringLiteral("1.0.0"), true, nullptr, nullptr);
}

void answer_dialogs(MainWindow& window, std::shared_ptr<DialogAnswer> answer) {
    // The lambda holds its own share of answer, so the caller may drop theirs; every dialog the
    // importer runs increments runs, overwrites the last_ fields and gets files back.
    window.video_importer->dialog_runner = [answer](QFileDialog& dialog) {
        ++answer->runs;
        answer->last_name_filter = dialog.nameFilters().join(QLatin1Char(';'));
        answer->last_file_mode = static_cast<int>(dialog.fileMode());
        answer->last_view_mode = static_cast<int>(dialog.viewMode());
        answer->last_parent = dialog.parentWidget();
        return answer->files;
    };
}

void choose_video(MainWindow& window, bool left, const QString& path) {
    // A fresh answer per call, so a DialogAnswer given earlier is no longer updated.
    auto answer = std::make_shared<DialogAnswer>();
    answer->files = QStringList{path};
    answer_dialogs(window, answer);
    QPushButton* button =
        left ? window.ui->importVideoLeftButton : window.ui->importVideoRightButton;
    QTest::mouseClick(button, Qt::LeftButton);
}

int ffmpeg_children() {
    const QString self = QString::number(QCoreApplication::applicationPid());
    int count = 0;
    // Reads /proc, so where it does not exist the count is 0.
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (comm) state ppid ..."; comm may hold blanks, so read past its closing bracket.
        const QString line = QString::fromLocal8Bit(stat.readAll());
        // The last closing bracket ends comm even when the name itself holds brackets or blanks.
        const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
        const qsizetype open = line.indexOf(QLatin1Char('('));
        if (open < 0 || close < open) {
            continue;
        }
        const QString comm = line.mid(open + 1, close - open - 1);
        // Past ") " come the state and then the parent pid: for "1234 (ffmpeg) S 999 ..." rest is
        // [S, 999, ...], counted when 999 is this process.
        const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
        if (rest.size() > 1 && rest.at(1) == self && comm.startsWith(QLatin1String("ffmpeg"))) {
            ++count;
        }
    }
    return count;
}

bool saw_ffmpeg_child_within(int timeout_ms) {
    QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired()) {
        if (ffmpeg_children() > 0) {
            return true;
        }
        // qWait keeps the event loop running, so the code under test can start its process while
        // this waits, checking about every 10 ms.
        QTest::qWait(10);
    }
    return false;
}

} // namespace test_support
