// The child-process runner: whole arguments without a shell, captured streams, line callbacks,
// and a stop that ends even a child that ignores the polite steps.
#include "platform/child_process.h"
#include "platform/system_errors.h"
#include "platform/text_encoding.h"
#include "support/core/jobs.h"
#include "support/core/programs.h"
#include "support/core/time_limits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <stdexcept>
#include <thread>

using platform::ChildProcessOptions;
using platform::run_child_process;

class TestChildProcess : public QObject {
    Q_OBJECT

private slots:
    void arguments_reach_the_child_whole() {
        QTemporaryDir dir;
        const QString echo = test_support::write_script(
            dir.path(), "echo_args", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
        // Each argument would be split, expanded or run by a shell: a space, quotes, a variable,
        // command separators, an empty string and a leading dash. The script prints each argument
        // bracketed on its own line, so any split, merge or dropped empty argument changes the
        // lines.
        const QStringList arguments{"two words", "\"quoted\"", "$HOME", "a;b && c", "", "-x"};
        const auto result = run_child_process(echo, arguments);
        QVERIFY(result.succeeded());
        QCOMPARE(QString::fromUtf8(result.standard_output),
                 QString("[two words]\n[\"quoted\"]\n[$HOME]\n[a;b && c]\n[]\n[-x]\n"));
    }

    void streams_are_captured_apart_or_merged() {
        // Writes to both streams in turn and exits with 3, so the run both started and exited
        // normally, yet it does not count as succeeded.
        const QStringList script{"-c", "printf out1; printf err1 >&2; printf out2; exit 3"};
        const auto apart = run_child_process("/bin/sh", script);
        QVERIFY(apart.started);
        QVERIFY(apart.normal_exit);
        QCOMPARE(apart.exit_code, 3);
        QVERIFY(!apart.succeeded());
        QCOMPARE(apart.standard_output, QByteArray("out1out2"));
        QCOMPARE(apart.standard_error, QByteArray("err1"));

        ChildProcessOptions merged;
        merged.merge_output = true;
        const auto together = run_child_process("/bin/sh", script, merged);
        // Merged, the order of the bytes from the two streams is not checked, only the total size
        // and that the error text is there. The error stream stays empty because everything went
        // into standard output.
        QCOMPARE(together.standard_output.size(), QByteArray("out1err1out2").size());
        QVERIFY(together.standard_output.contains("err1"));
        QVERIFY(together.standard_error.isEmpty());
    }

    void a_child_that_cannot_start_is_reported_not_started() {
        QFETCH(QString, program);
        QFETCH(bool, missing);
        QTemporaryDir dir;
        // The file is written with a shebang line but not made executable, so it exists yet cannot
        // run. It must be reported apart from a program that is missing.
        QFile not_executable(dir.filePath("not-executable"));
        QVERIFY(not_executable.open(QIODevice::WriteOnly));
        not_executable.write("#!/bin/sh\n");
        not_executable.close();
        // "%D" in the row's program stands for this test's temporary folder, which is only known
        // here.
        program.replace("%D", dir.path());

        const auto result = run_child_process(program, {});
        QVERIFY(!result.started);
        QCOMPARE(result.start_error, QProcess::FailedToStart);
        QVERIFY(!result.start_error_text.isEmpty());
        QCOMPARE(result.program_missing, missing);
        // The text built from the result and the thrown error carry the same message: the given
        // command name, then the start error text.
        const QString text = "Cannot start 'the command': " + result.start_error_text;
        QCOMPARE(platform::start_failure_text(result, "the command"), text);
        // throw_start_failure must throw. Rows with a missing program expect ProgramNotFoundError
        // and the unrunnable file expects ProcessStartError, so a wrong type or no throw fails.
        try {
            platform::throw_start_failure(result, "the command");
            QFAIL("no error");
        } catch (const platform::ProgramNotFoundError& error) {
            QVERIFY(missing);
            QCOMPARE(error.message(), text);
        } catch (const platform::ProcessStartError& error) {
            QVERIFY(!missing);
            QCOMPARE(error.message(), text);
        }
    }

    void a_child_that_cannot_start_is_reported_not_started_data() {
        QTest::addColumn<QString>("program"); // "%D": a folder holding a file that cannot run
        QTest::addColumn<bool>("missing");
        QTest::newRow("no file at the path") << "/nonexistent/program" << true;
        // A bare name without a slash is looked up on the search path. Not found there, it counts
        // as missing, like a path with no file behind it.
        QTest::newRow("a name off the search path") << "varionne-no-such-program" << true;
        QTest::newRow("a file that cannot run") << "%D/not-executable" << false;
    }

    void a_detached_child_gets_its_arguments_and_runs_on_its_own() {
        QTemporaryDir dir;
        const QString record = dir.filePath("record");
        // The script writes its arguments to a ".part" file and then renames it, so the record
        // appears only when complete and the poll never reads half of it.
        const QString child = test_support::write_script(
            dir.path(), "detached",
            QStringLiteral("printf '%s|' \"$@\" > '%1.part'; mv '%1.part' '%1'\n").arg(record));
        QVERIFY(platform::start_detached_child_process(child, {"two words", "$HOME"}));
        const auto recorded = [&record] {
            QFile file(record);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // The detached child runs on after the call returns, so the record is polled until it
        // matches or the limit from time_limit_ms passes.
        QTRY_COMPARE_WITH_TIMEOUT(recorded(), QByteArray("two words|$HOME|"),
                                  test_support::time_limit_ms(30000));
        // A program that cannot start makes start_detached_child_process return false instead of
        // throwing.
        QVERIFY(!platform::start_detached_child_process("/nonexistent/program", {}));
    }

    // A program killed where no handler can clean up: the child it waits for dies with it, on
    // whichever thread it started it, while the updater it started to outlive it runs on.
    void a_waited_child_dies_with_the_program_and_a_detached_one_lives_on() {
#ifndef Q_OS_LINUX
        QSKIP("the parent-death signal is Linux's");
#endif
        QTemporaryDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Tells the copy of this test binary where to write its children's pids. An empty value is
        // what keeps parent_of_two_children from running in a normal test run.
        env.insert("VARIONNE_CHILD_PROCESS_PARENT", dir.path());
        QProcess parent;
        parent.setProcessEnvironment(env);
        // Runs this same test binary with only the parent_of_two_children slot selected, as a
        // separate process that can be killed.
        parent.start(QCoreApplication::applicationFilePath(), {"parent_of_two_children"});
        const QString waited_pid = dir.filePath("waited");
        const QString detached_pid = dir.filePath("detached");
        // Each pid file appears only after its rename, so a file that exists holds the whole pid.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(waited_pid) && QFile::exists(detached_pid),
                                 test_support::time_limit_ms(30000));
        const long long waited = test_support::written_pid(waited_pid);
        const long long detached = test_support::written_pid(detached_pid);
        // Whatever the checks find, neither is left running.
        struct Leftovers {
            long long pids[2];
            ~Leftovers() {
                for (const long long pid : pids)
                    if (pid > 0)
                        ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        } leftovers{{waited, detached}};
        QVERIFY(test_support::process_exists(waited));
        QVERIFY(test_support::process_exists(detached));

        // QProcess::kill sends SIGKILL on Unix, which no handler in the parent can catch. The
        // waited child can therefore end only through something the system applies on the parent's
        // death.
        parent.kill();
        QVERIFY(parent.waitForFinished(test_support::time_limit_ms(10000)));
        QTRY_VERIFY_WITH_TIMEOUT(!test_support::process_exists(waited),
                                 test_support::time_limit_ms(5000));
        // The detached child must outlive the parent; Leftovers still kills it when the test ends.
        QVERIFY(test_support::process_exists(detached));
    }

    void parent_of_two_children() {
        const QString dir = qEnvironmentVariable("VARIONNE_CHILD_PROCESS_PARENT");
        if (dir.isEmpty())
            QSKIP("runs only as a child of the parent-death test");
        // Each shell writes its own pid ($$) and then execs sleep. exec keeps the pid, so the
        // recorded pid stays the sleeping process.
        const auto writes_its_pid = [&dir](const QString& name, int seconds) {
            return QStringLiteral("echo $$ > '%1/%2.part'; mv '%1/%2.part' '%1/%2'; exec sleep %3")
                .arg(dir, name)
                .arg(seconds);
        };
        QVERIFY(platform::start_detached_child_process("/bin/sh",
                                                       {"-c", writes_its_pid("detached", 60)}));
        // As a comparison runs FFmpeg: on a thread of its own, which waits for it.
        std::thread worker([&] {
            run_child_process("/bin/sh", {"-c", writes_its_pid("waited", 600)});
        });
        worker.join();
        // Reached only if the waited child ended on its own before the parent test killed this
        // process.
        QFAIL("the waited child ended before its parent was killed");
    }

    void error_lines_split_at_newline_and_carriage_return_and_the_tail_is_bounded() {
        QStringList lines;
        ChildProcessOptions options;
        options.on_error_line = [&](const QString& line) { lines << line; };
        options.log_tail_lines = 2;
        const auto result = run_child_process(
            "/bin/sh", {"-c", "printf 'frame=1\\rframe=2\\r\\nsecond\\nlast' >&2"}, options);
        QCOMPARE(lines, QStringList({"frame=1", "frame=2", "second", "last"}));
        // With log_tail_lines at 2, only the last two lines are kept, joined by a line feed and
        // with no trailing one.
        QCOMPARE(result.log_tail_text(), QString("second\nlast"));
    }

    void streams_can_go_uncopied_and_an_overlong_line_is_cut_at_the_cap() {
        QStringList lines;
        ChildProcessOptions options;
        options.keep_streams = false;
        // "0123" and "456789abc" come in separate writes with a pause between them, yet they make
        // one line of 13 characters. Only the first 8 ("01234567") are passed on, and the rest up
        // to the carriage return is dropped rather than starting a new line.
        options.max_line_bytes = 8;
        options.on_error_line = [&](const QString& line) { lines << line; };
        const auto result = run_child_process(
            "/bin/sh",
            {"-c", "printf out; printf '0123' >&2; sleep 0.1; printf '456789abc\\r' >&2;"
                   "printf 'short\\r\\n' >&2"},
            options);
        QVERIFY(result.succeeded());
        QCOMPARE(lines, QStringList({"01234567", "short"}));
        // With keep_streams off, both copies stay empty although the child wrote to each; the line
        // callback still saw the error stream.
        QVERIFY(result.standard_output.isEmpty());
        QVERIFY(result.standard_error.isEmpty());
    }

    void a_flood_on_standard_output_is_neither_kept_nor_gathered() {
        QFETCH(bool, keep_streams);
        QTemporaryDir dir;
        // 256 MB on standard output around two lines on the error stream.
        const QStringList command = test_support::fake_command(test_support::write_fake_script(
            dir.path(), {"err first\\n", "flood 256 0 out", "err last\\n"}));
        QStringList lines;
        ChildProcessOptions options;
        options.keep_streams = keep_streams;
        // Caps the kept copy at 1 MiB. With keep_streams on, the copy fills to exactly this size,
        // holds the start of the flood and is marked cut.
        options.max_kept_output_bytes = 1024 * 1024;
        options.on_error_line = [&](const QString& line) { lines << line; };
        const auto result = run_child_process(command.first(), command.mid(1), options);
        QVERIFY(result.succeeded());
        // The lines before and after the flood both arrive, so the 256 MB in between neither
        // blocked the error stream nor mixed into it.
        QCOMPARE(lines, QStringList({"first", "last"}));
        // Taken a read at a time (a pipe holds at most 1 MiB), never gathered by the hundred MB.
        QVERIFY2(result.largest_read_bytes <= 1024 * 1024,
                 qPrintable(QString::number(result.largest_read_bytes)));
        if (keep_streams) {
            QCOMPARE(result.standard_output.size(), options.max_kept_output_bytes);
            QVERIFY(result.standard_output.startsWith("[h264 @ 0x55d0c0ffee00] nal_unit_type"));
            QVERIFY(result.standard_output_cut);
        } else {
            QVERIFY(result.standard_output.isEmpty());
            QVERIFY(!result.standard_output_cut);
        }
    }

    void a_flood_on_standard_output_is_neither_kept_nor_gathered_data() {
        QTest::addColumn<bool>("keep_streams");
        QTest::newRow("lines only, as FFmpeg's jobs run") << false;
        QTest::newRow("streams kept, as the probes run") << true;
    }

    // A child that floods its error stream without end, as a hostile watermark check's FFmpeg
    // may: the kept copy holds its bound, no read gathers the flood, the lines stay within
    // their cap, and a time limit on the stop check holds.
    void a_flood_on_the_error_stream_is_kept_to_its_bound_and_a_time_limit_holds() {
        QFETCH(bool, keep_streams);
        QFETCH(bool, merge_output);
        QFETCH(QString, first_line);
        QFETCH(QString, flood);
        QTemporaryDir dir;
        const QStringList command = test_support::fake_command(
            test_support::write_fake_script(dir.path(), {"err " + first_line + "\\n", flood}));
        ChildProcessOptions options;
        options.keep_streams = keep_streams;
        options.merge_output = merge_output;
        options.max_kept_output_bytes = 1024 * 1024;
        options.log_tail_lines = 3;
        QElapsedTimer clock;
        clock.start();
        constexpr qint64 limit_ms = 1500;
        // The stop check turns true 1.5 s after the start. Nothing else ends this flood, so the
        // run must still poll the check while reads keep arriving.
        options.stop_requested = [&] { return clock.elapsed() >= limit_ms; };
        const auto result = run_child_process(command.first(), command.mid(1), options);
        const qint64 took_ms = clock.elapsed();
        QVERIFY(result.stopped);
        // The stop's two steps of 400 ms on top of the limit, and room for a busy machine; a
        // run that gathered the flood went on for tens of seconds after it.
        QVERIFY2(took_ms < limit_ms + test_support::time_limit_ms(8000),
                 qPrintable(QString::number(took_ms)));
        QVERIFY2(result.largest_read_bytes <= 1024 * 1024,
                 qPrintable(QString::number(result.largest_read_bytes)));
        // When merged, the error stream's bytes land in standard_output, so that is the copy whose
        // bound is checked.
        const QByteArray& kept = merge_output ? result.standard_output : result.standard_error;
        if (keep_streams) {
            QCOMPARE(kept.size(), options.max_kept_output_bytes);
            QVERIFY(kept.startsWith((first_line + "\n").toUtf8()));
            QVERIFY(merge_output ? result.standard_output_cut : result.standard_error_cut);
        } else {
            QVERIFY(kept.isEmpty());
        }
        // Lines still reach the tail during an endless flood. Each line stays within
        // max_line_bytes, also in the row whose flood never writes a line end.
        QVERIFY(!result.log_tail.empty());
        for (const QString& line : result.log_tail)
            QVERIFY2(line.size() <= options.max_line_bytes,
                     qPrintable(QString::number(line.size())));
    }

    void a_flood_on_the_error_stream_is_kept_to_its_bound_and_a_time_limit_holds_data() {
        QTest::addColumn<bool>("keep_streams");
        QTest::addColumn<bool>("merge_output");
        QTest::addColumn<QString>("first_line");
        QTest::addColumn<QString>("flood"); // a terabyte: only the stop ends it
        QTest::newRow("kept, as the checks keep it") << true << false << "Input #0, png_pipe"
                                                     << "flood 1048576 0";
        QTest::newRow("kept, merged") << true << true << "ffmpeg version"
                                      << "flood 1048576 0";
        QTest::newRow("kept, one line that never ends") << true << false << "Input #0, png_pipe"
                                                        << "flood 1048576 -1";
        QTest::newRow("lines only, as the jobs run") << false << false << "Input #0, png_pipe"
                                                     << "flood 1048576 0";
    }

    void a_stop_while_both_streams_flood_ends_the_child() {
        QTemporaryDir dir;
        // Deaf to "q" and SIGTERM, a terabyte in turns on both streams, written as fast as the
        // pipe takes it: only the kill ends it, and the stop must not wait for its end.
        const QStringList command = test_support::fake_command(
            test_support::write_fake_script(dir.path(), {"deaf", "flood 1048576 0 both"}));
        int lines = 0;
        ChildProcessOptions options;
        options.keep_streams = false;
        // Shortens each wait of the stop to 200 ms so that the forced kill, the only step that
        // works on this child, comes soon.
        options.stop_grace_ms = 200;
        options.on_error_line = [&](const QString&) { ++lines; };
        // The stop comes after the thousandth error line, while the child is still writing to both
        // streams as fast as the pipes take it.
        options.stop_requested = [&] { return lines > 1000; };
        const auto result = run_child_process(command.first(), command.mid(1), options);
        QVERIFY(result.stopped);
        QVERIFY(!result.normal_exit); // killed
        QVERIFY2(result.largest_read_bytes <= 1024 * 1024,
                 qPrintable(QString::number(result.largest_read_bytes)));
    }

    void a_stop_before_the_start_starts_nothing() {
        ChildProcessOptions options;
        options.stop_requested = [] { return true; };
        // The stop check is asked before the start, so a stop already requested leaves started
        // false and no child runs.
        const auto result = run_child_process("/bin/sh", {"-c", "exit 0"}, options);
        QVERIFY(result.stopped);
        QVERIFY(!result.started);
    }

    void a_stop_ends_ffmpeg_with_q_and_a_deaf_child_by_force() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        int polls = 0;
        ChildProcessOptions options;
        // Polls every 20 ms, and each step of the stop waits 200 ms, so even the child that
        // ignores both "q" and SIGTERM reaches the kill quickly.
        options.poll_interval_ms = 20;
        options.stop_grace_ms = 200;
        // A few polls in, so that the child is surely running when the stop comes.
        options.stop_requested = [&] { return ++polls > 5; };
        const auto result = run_child_process(program, arguments, options);
        QVERIFY(result.started);
        QVERIFY(result.stopped);
        // A stopped run does not count as succeeded in either row, whichever step ended the child.
        QVERIFY(!result.succeeded());
    }

    void a_stop_ends_ffmpeg_with_q_and_a_deaf_child_by_force_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("ffmpeg on an endless source")
            << test_support::system_ffmpeg() << QStringList{"-hide_banner",    "-f", "lavfi", "-i",
                                                            "testsrc=s=64x48", "-f", "null",  "-"};
        QTest::newRow("ignores q and terminate")
            << QString("/bin/sh")
            << QStringList{"-c", "trap '' TERM; while :; do sleep 0.05; done"};
    }

    void a_question_is_answered_with_the_end_of_input_and_a_stop_still_ends_the_child() {
        QFETCH(bool, stop_after_the_answer);
        // Asks on its error stream without a line end, then waits for the answer; after a "no"
        // it either ends or, deaf to "q", runs on until something ends it.
        const QString script =
            QString("printf 'Overwrite? [y/N] ' >&2; if read answer; then echo \"read:$answer\"; "
                    "else echo 'end of input'; fi; %1")
                .arg(stop_after_the_answer ? "while :; do sleep 0.05; done" : "exit 7");
        QStringList questions;
        ChildProcessOptions options;
        options.poll_interval_ms = 20;
        options.stop_grace_ms = 200;
        // is_question receives the text left on the error stream without a line end. Returning
        // true makes the runner answer by ending the child's input, which read sees as end of
        // input, so the script prints "end of input".
        options.is_question = [&](const QString& line) {
            questions << line;
            return line.endsWith("[y/N] ");
        };
        int polls_after_the_answer = 0;
        // The stop comes only in the second row, and only once the question was seen, plus five
        // polls, so the child is already in its endless loop.
        options.stop_requested = [&] {
            return stop_after_the_answer && !questions.isEmpty() && ++polls_after_the_answer > 5;
        };
        const auto result = run_child_process("/bin/sh", {"-c", script}, options);
        // The question is reported exactly once, though its text stays without a line end while
        // the child runs on.
        QCOMPARE(questions, QStringList{"Overwrite? [y/N] "});
        QCOMPARE(QString::fromUtf8(result.standard_output), QString("end of input\n"));
        QCOMPARE(result.stopped, stop_after_the_answer);
        if (!stop_after_the_answer) {
            // Without a stop, the child's own exit code after the answer comes through unchanged.
            QCOMPARE(result.exit_code, 7);
        }
    }

    void a_question_is_answered_with_the_end_of_input_and_a_stop_still_ends_the_child_data() {
        QTest::addColumn<bool>("stop_after_the_answer");
        QTest::newRow("the child ends on the answer") << false;
        QTest::newRow("a stop after the answer") << true;
    }

    void a_throwing_callback_ends_the_child_and_reaches_the_caller() {
        ChildProcessOptions options;
        options.poll_interval_ms = 10;
        int polls = 0;
        // The throw comes on the fourth call of the stop check, long before the 30-second sleep
        // ends. The exception must leave run_child_process and reach the caller.
        options.stop_requested = [&]() -> bool {
            if (++polls > 3) {
                throw std::runtime_error("callback failed");
            }
            return false;
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 run_child_process("/bin/sh", {"-c", "sleep 30"}, options));
    }

    void utf8_is_decoded_strictly() {
        QCOMPARE(platform::decode_utf8("ffmpeg version \xc3\xa9"),
                 std::optional<QString>(u"ffmpeg version é"_qs));
        QVERIFY(!platform::decode_utf8("bad \xff\xfe bytes").has_value());
        // Overlong forms, surrogates and anything beyond U+10FFFF are no UTF-8 either.
        for (const char* bytes : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "cut \xe2\x82"}) {
            QVERIFY2(!platform::decode_utf8(bytes).has_value(), bytes);
        }
        // Empty input decodes to an empty string, not to no value, so an empty output counts as
        // valid UTF-8.
        QCOMPARE(platform::decode_utf8(QByteArray()), std::optional<QString>(QString()));
    }

    void the_joined_command_quotes_only_what_needs_it() {
        // Only the argument with a space and the empty one are quoted. The empty one becomes a
        // pair of quotes, so it still shows as an argument.
        QCOMPARE(platform::joined_command_line("/usr/bin/ffmpeg", {"-i", "my clip.mp4", "", "-"}),
                 QString("/usr/bin/ffmpeg -i \"my clip.mp4\" \"\" -"));
    }
    // What an error message keeps of a child's output: the last lines, the last characters of
    // those, and a mark where anything was left out.
    void output_tail_keeps_the_last_lines_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("tail");
        QTest::newRow("within both bounds") << "a\nb\nc\n" << 3 << 100 << "a\nb\nc\n";
        // Two lines kept out of three: the dropped start is marked by "[...]" on a line of its
        // own, and a last line without a line feed keeps none.
        QTest::newRow("no line feed at the end") << "a\nb\nc" << 2 << 100 << "[...]\nb\nc";
        QTest::newRow("the last two lines") << "a\nb\nc\n" << 2 << 100 << "[...]\nb\nc\n";
        // "a\n\n\n" is "a" and two empty lines. The last two are kept, so the tail is the mark
        // followed by three line feeds.
        QTest::newRow("empty lines count") << "a\n\n\n" << 2 << 100 << "[...]\n\n\n";
        QTest::newRow("empty") << "" << 2 << 100 << "";
        // A single line longer than the character bound keeps its last 3 characters, "fgh", under
        // the mark.
        QTest::newRow("one long line") << "abcdefgh" << 2 << 3 << "[...]\nfgh";
        // The four-byte character becomes a surrogate pair of two UTF-16 units. The last 3 units
        // would begin inside that pair, so the cut moves past it and keeps only "yz".
        QTest::newRow("a pair of surrogates is not split")
            << QString::fromUtf8("x\xF0\x9F\x98\x80yz") << 1 << 3 << "[...]\nyz";
    }
    void output_tail_keeps_the_last_lines() {
        QFETCH(QString, output);
        QFETCH(int, lines);
        QFETCH(int, characters);
        QFETCH(QString, tail);
        QCOMPARE(platform::output_tail(output, lines, characters), tail);
    }
};

QTEST_GUILESS_MAIN(TestChildProcess)
#include "test_child_process.moc"
