// The program told to end while a comparison has FFmpeg extracting frames: started by the run
// command (tools/start.sh) alone in a session of its own with no display, so on a virtual display
// of its own, and driven there as a user does, with xdotool: both videos chosen through the file
// dialogs, then the compare button. Then TERM to the run command, INT to its process group (as
// Ctrl+C in its terminal does), or TERM or KILL to the program alone. Within 15 s no process of
// the session is left, FFmpeg included, and where the program can still clean up, no file of the
// run stays in its temporary folder.
#include "support/core/media.h"
#include "support/core/programs.h"
#include "support/core/run_command.h"
#include "support/core/sessions.h"
#include "support/core/time_limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>

#include <sys/types.h>

namespace {

using SessionRun = test_support::SessionProcess;
using test_support::programs_folder;
using test_support::source_file;
using test_support::text_of;
using test_support::user_environment;

// Polls `done` every 100 ms until it holds or `limit_ms` has passed; true when it held.
template <typename Condition> bool eventually(Condition done, int limit_ms) {
    QElapsedTimer since;
    since.start();
    while (!done()) {
        if (since.elapsed() > limit_ms)
            return false;
        QTest::qWait(100);
    }
    return true;
}

pid_t pid_of(const QString& process) {
    return process.section(' ', 0, 0).toInt();
}

QStringList arguments_of(pid_t pid) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments = QString::fromLocal8Bit(cmdline.readAll()).split(QChar(0));
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    return arguments;
}

// The FFmpeg run that writes a fingerprint's frames, one a second, or 0.
pid_t extraction_pid(const SessionRun& run) {
    for (const QString& process : run.left()) {
        const QStringList arguments = arguments_of(pid_of(process));
        const qsizetype rate = arguments.indexOf("-r");
        if (rate > 0 && rate + 1 < arguments.size() && arguments[rate + 1] == "1" &&
            arguments.last().endsWith("video_frame_%07d.jpeg"))
            return pid_of(process);
    }
    return 0;
}

// A fingerprint's frames folder in the temporary folder `tmp`
// (<root>/temp_storage_dir/<20 letters and digits>/frames), or empty while there is none.
QString frames_folder(const QString& tmp) {
    const QDir::Filters folders = QDir::Dirs | QDir::NoDotAndDotDot;
    for (const QString& root : QDir(tmp).entryList(folders)) {
        const QDir storage(QDir(tmp).filePath(root + "/temp_storage_dir"));
        for (const QString& run : storage.entryList(folders)) {
            const QString frames = storage.filePath(run + "/frames");
            if (QFileInfo(frames).isDir())
                return frames;
        }
    }
    return {};
}

// What stays in the temporary folder `tmp`: its entries and the folders under them (not the files
// in them, of which a frames folder holds thousands).
QStringList left_in(const QString& tmp) {
    const QDir top(tmp);
    QStringList left = top.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QDirIterator folders(tmp, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString folder = top.relativeFilePath(folders.next());
        if (folder.contains('/'))
            left << folder;
    }
    return left;
}

// The run's virtual display, reached with xdotool as the lines the run command prints tell.
class Screen {
public:
    Screen(const QString& display, const QString& authority) {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", display);
        env_.insert("XAUTHORITY", authority);
    }

    // Runs xdotool; true when it ended with status 0 (a search that finds nothing does not).
    bool xdotool(const QStringList& arguments, QString* output = nullptr) const {
        QProcess process;
        process.setProcessEnvironment(env_);
        process.start("xdotool", arguments);
        if (!process.waitForFinished(test_support::time_limit_ms(10000))) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        if (output)
            *output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QStringList visible_windows(const QString& name_pattern) const {
        QString found;
        xdotool({"search", "--onlyvisible", "--name", name_pattern}, &found);
        return found.split('\n', Qt::SkipEmptyParts);
    }

    QSize size_of(const QString& window) const {
        QSize size;
        QString geometry;
        xdotool({"getwindowgeometry", "--shell", window}, &geometry);
        for (const QString& line : geometry.split('\n')) {
            if (line.startsWith("WIDTH="))
                size.setWidth(line.mid(6).toInt());
            else if (line.startsWith("HEIGHT="))
                size.setHeight(line.mid(7).toInt());
        }
        return size;
    }

    // The main window: the largest visible window by that name (Qt keeps small helper windows
    // named after the program too).
    QString main_window() const {
        QString found;
        int largest = 0;
        for (const QString& window : visible_windows("^Varionne$")) {
            const QSize size = size_of(window);
            if (size.width() * size.height() > largest) {
                largest = size.width() * size.height();
                found = window;
            }
        }
        return found;
    }

    // A window of dialog size shown besides `main`, or empty.
    QString dialog_besides(const QString& main) const {
        for (const QString& window : visible_windows(".")) {
            const QSize size = size_of(window);
            if (window != main && size.width() >= 300 && size.height() >= 200)
                return window;
        }
        return {};
    }

    bool shows(const QString& window) const { return visible_windows(".").contains(window); }

    // The windows shown, popups among them, which a search by name does not find.
    QStringList shown_windows() const {
        QString found;
        xdotool({"search", "--onlyvisible", "--class", "."}, &found);
        return found.split('\n', Qt::SkipEmptyParts);
    }

    bool click(const QString& window, QPoint at) const {
        return xdotool({"mousemove", "--sync", "--window", window, QString::number(at.x()),
                        QString::number(at.y()), "click", "1"});
    }

    QString focused() const {
        QString window;
        xdotool({"getwindowfocus"}, &window);
        return window;
    }

    bool type(const QString& text) const { return xdotool({"type", "--delay", "10", text}); }
    bool key(const QString& name) const { return xdotool({"key", name}); }

private:
    QProcessEnvironment env_;
};

// Where the buttons stand, from the main window's edges, as a picture of the window at its
// as-built 1036x609 shows them. The two panels share the width and their previews take the
// height that the rows under them leave; an import button sits in the middle of its preview. The
// compare button is centred under the panels, moved right by the info mark at its left, 58 px
// above the bottom edge with only the referral row below it. The buttons are 300 by 35 and 200
// by 35, so the points stay on them for sizes near that one.
QPoint left_import_button(QSize window) {
    return {window.width() / 4, window.height() * 270 / 609};
}
QPoint right_import_button(QSize window) {
    return {window.width() * 3 / 4, window.height() * 270 / 609};
}
QPoint compare_button(QSize window) {
    return {window.width() / 2 + 12, window.height() - 58};
}

// Presses an import button and chooses `video` in the file dialog that opens (Qt's own dialog
// here, whose file-name field has the focus), as a user who types the path does.
void choose_video(const Screen& screen, const QString& main, QPoint import_button,
                  const QString& video) {
    const int limit = test_support::time_limit_ms(20000);
    QVERIFY(screen.click(main, import_button));
    QString dialog;
    QVERIFY2(eventually([&] { return !(dialog = screen.dialog_besides(main)).isEmpty(); }, limit),
             "no file dialog opened");
    QVERIFY2(eventually([&] { return screen.focused() == dialog; }, limit),
             "the file dialog never had the keyboard");
    const QStringList before_typing = screen.shown_windows();
    QVERIFY(screen.type(video));
    // The file-name field opens its completion list a moment after the typing. A Return that
    // closes the dialog while the list is open can leave the pointer grabbed: under a heavy load
    // the window then got no press at all for 45 s and more (its own input log,
    // qt.qpa.input.events, showed motion only). So the list, once open, is closed with Escape,
    // which it takes for itself, and the Return that accepts the path comes after.
    const auto list_shows = [&] {
        const QStringList shown = screen.shown_windows();
        return std::any_of(shown.begin(), shown.end(),
                           [&](const QString& window) { return !before_typing.contains(window); });
    };
    if (eventually(list_shows, test_support::time_limit_ms(3000))) {
        screen.key("Escape");
        QVERIFY2(eventually([&] { return !list_shows(); }, test_support::time_limit_ms(3000)),
                 "the completion list did not close");
    }
    for (int tries = 0; tries < 3 && screen.shows(dialog); ++tries) {
        screen.key("Return");
        eventually([&] { return !screen.shows(dialog); }, test_support::time_limit_ms(3000));
    }
    QVERIFY2(!screen.shows(dialog), "the file dialog did not take the typed path");
}

enum class Target { run_command, run_command_group, program };

} // namespace

class TestSignalMidComparison : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QString missing = test_support::first_missing_program({"xdotool"});
        if (!missing.isEmpty())
            QSKIP(qPrintable(
                QStringLiteral("%1 is not installed (the set-up installs it)").arg(missing)));
        QVERIFY(QFile::exists(source_file("tools/start.sh")));
        QVERIFY(QFile::exists(test_support::varionne_program()));
        QVERIFY(QFile::exists(QDir(programs_folder()).filePath("varionne_standin_server")));

        // A day of still 1080p pictures, one a second: a few MB, and made in a second or two by
        // looping five minutes without encoding again. Each second costs FFmpeg a full-size
        // decode and scale, so its extraction runs for minutes, long past every wait below.
        QVERIFY(media_.isValid());
        QElapsedTimer made;
        made.start();
        const QString part = media_.filePath("part.mp4");
        QVERIFY(test_support::make_lavfi_clip(part, "smptebars=s=1920x1080:r=1", 300));
        video_ = media_.filePath("day.mp4");
        QVERIFY(
            test_support::run_ffmpeg({"-hide_banner", "-loglevel", "error", "-y", "-stream_loop",
                                      "287", "-i", part, "-c", "copy", video_}));
        qInfo("The clip took %lld ms to make", static_cast<long long>(made.elapsed()));
    }

    void a_signal_mid_comparison_leaves_nothing_data() {
        QTest::addColumn<Target>("target");
        QTest::addColumn<int>("signal");
        QTest::newRow("TERM to the run command") << Target::run_command << SIGTERM;
        // Ctrl+C: the script's background jobs ignore INT, and the program keeps that; the
        // script passes TERM on.
        QTest::newRow("INT to the run command's group") << Target::run_command_group << SIGINT;
        QTest::newRow("TERM to the program") << Target::program << SIGTERM;
        // Nothing can catch KILL, so the frames stay; FFmpeg must still die with the program.
        QTest::newRow("KILL to the program") << Target::program << SIGKILL;
    }
    void a_signal_mid_comparison_leaves_nothing() {
        QFETCH(Target, target);
        QFETCH(int, signal);
        QTemporaryDir tmp;
        QTemporaryDir home;
        QTemporaryDir fixture;
        QVERIFY(tmp.isValid() && home.isValid() && fixture.isValid());

        // What a failed check leaves running is killed when `run` goes, and waited for here, so
        // that the folders below go only once nothing writes to them any more.
        long long session = 0;
        const auto settled = qScopeGuard([&session] {
            eventually([&session] { return test_support::session_processes(session).isEmpty(); },
                       test_support::time_limit_ms(10000));
        });

        const QString log = fixture.filePath("log");
        const auto tell = qScopeGuard([&log] {
            if (QTest::currentTestFailed())
                qInfo().noquote() << "What the run command printed:\n" + text_of(log);
        });
        SessionRun run;
        QVERIFY(test_support::start_run_command(run, user_environment(tmp.path(), home.path()),
                                                programs_folder(), log));
        session = run.session();

        // The lines it prints first say which display the program runs on.
        const QRegularExpression picture(
            QStringLiteral(R"(Picture: XAUTHORITY=(\S+) xwd -root -silent -display (:\d+))"));
        QRegularExpressionMatch reach;
        QVERIFY2(eventually([&] { return (reach = picture.match(text_of(log))).hasMatch(); },
                            test_support::time_limit_ms(60000)),
                 "the run command named no virtual display");
        const Screen screen(reach.captured(2), reach.captured(1));

        QString main;
        QVERIFY2(eventually([&] { return !(main = screen.main_window()).isEmpty(); },
                            test_support::time_limit_ms(60000)),
                 "no main window showed");
        // A moment for the window, just shown, to take input.
        QTest::qWait(500);
        const QSize size = screen.size_of(main);
        choose_video(screen, main, left_import_button(size), video_);
        if (QTest::currentTestFailed())
            return;
        choose_video(screen, main, right_import_button(size), video_);
        if (QTest::currentTestFailed())
            return;
        // The compare button is enabled once the program has taken the second video, a moment
        // after its dialog has closed; a click before that does nothing. The first comparison
        // opens the result frame under the panels, and the window grows by it: that is what the
        // user sees of a click that started one. One that shows nothing within 15 s is made
        // again; none follows the growth, as a click on a running comparison cancels it.
        const QSize chosen = screen.size_of(main);
        bool started = false;
        for (int click = 1; click <= 3 && !started; ++click) {
            // xdotool's `mousemove --sync --window` to where the pointer already is never ends:
            // the pointer leaves the button before a click is made again.
            if (click > 1)
                screen.xdotool({"mousemove", "--sync", "--window", main, "5", "5"});
            if (!screen.click(main, compare_button(chosen)))
                qInfo("xdotool failed to make compare click %d", click);
            started = eventually([&] { return screen.size_of(main).height() > chosen.height(); },
                                 test_support::time_limit_ms(15000));
        }
        QVERIFY2(started, "the compare button started no comparison");

        // After the version check and the crop probes, the original's frames come.
        pid_t extraction = 0;
        QVERIFY2(eventually(
                     [&] {
                         extraction = extraction_pid(run);
                         const QString frames = frames_folder(tmp.path());
                         return extraction != 0 && !frames.isEmpty() && !QDir(frames).isEmpty();
                     },
                     test_support::time_limit_ms(60000)),
                 qPrintable("FFmpeg was not seen extracting frames:\n" + run.left().join('\n')));
        // The run folder of that fingerprint, the one thing KILL may leave.
        const QString fingerprint_root =
            QDir(tmp.path()).relativeFilePath(frames_folder(tmp.path())).section('/', 0, 0);
        // A moment more, so that the signal meets FFmpeg well at work.
        QTest::qWait(500);
        QCOMPARE(extraction_pid(run), extraction);

        QElapsedTimer since;
        since.start();
        const auto script = static_cast<pid_t>(session);
        switch (target) {
        case Target::run_command:
            ::kill(script, signal);
            break;
        case Target::run_command_group:
            ::kill(-script, signal);
            break;
        case Target::program: {
            const auto varionne = static_cast<pid_t>(test_support::program_pid(run));
            QVERIFY(varionne != 0);
            ::kill(varionne, signal);
            break;
        }
        }
        const int limit = test_support::time_limit_ms(15000);
        QVERIFY2(run.waitForFinished(limit),
                 qPrintable("The run command did not end:\n" + run.left().join('\n')));
        if (target == Target::program) {
            // The run command returns the program's status: ended by that signal.
            QCOMPARE(run.exitStatus(), QProcess::NormalExit);
            QCOMPARE(run.exitCode(), 128 + signal);
        } else {
            QCOMPARE(run.exitStatus(), QProcess::CrashExit);
            QCOMPARE(run.exitCode(), signal);
        }
        const bool none_left = eventually([&] { return run.left().isEmpty(); },
                                          std::max<int>(0, limit - int(since.elapsed())));
        QVERIFY2(none_left, qPrintable("Left running:\n" + run.left().join('\n')));

        // The program's frames, and the run command's and the virtual display's folders.
        QStringList left = left_in(tmp.path());
        if (signal == SIGKILL)
            left.removeIf(
                [&](const QString& path) { return path.section('/', 0, 0) == fingerprint_root; });
        QVERIFY2(left.isEmpty(), qPrintable("Left in TMPDIR: " + left.join(", ")));
    }

private:
    QTemporaryDir media_;
    QString video_;
};

QTEST_GUILESS_MAIN(TestSignalMidComparison)
#include "test_signal_mid_comparison.moc"
