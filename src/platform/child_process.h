// The one way this program runs a child program (FFmpeg, yt-dlp, the updater): an argument list,
// no shell; for FFmpeg and yt-dlp no console window, captured output, and a stop that ends the
// child within about a second.
#pragma once

#include "platform/stop_callbacks.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace platform {

struct ChildProcessOptions {
    // Standard error goes into the standard output (one stream, in the order written).
    bool merge_output = false;
    // Polled while the child runs (and once before it starts); true asks the child to stop:
    // "q" on its input first (FFmpeg's own clean stop), then terminate, then kill.
    StopRequestedCallback stop_requested;
    // Every complete line of the error stream (lines end at "\n" or "\r", as FFmpeg's
    // progress line does), decoded as decoded_output_with_replacements() does, on the calling
    // thread while the child runs.
    std::function<void(const QString& line)> on_error_line;
    // The input stays open, for the stop's "q". A child that asks a question on its error
    // stream and waits for the answer would wait there for ever: when the stream's unfinished
    // last line (of the merged stream when merged) is one this answers true for, the input is
    // closed, and the child reads the end of its input as the answer. A stop then goes straight
    // to terminate. Empty: the input stays open to the end.
    std::function<bool(const QString& unfinished_line)> is_question;
    // How many of the last error-stream lines are kept for failure messages.
    int log_tail_lines = 40;
    // How often the stop check is polled, and how long each stop step waits for the child.
    int poll_interval_ms = 50;
    int stop_grace_ms = 400;
    // Keep a copy of both streams in the result. A caller that reads only the lines turns it
    // off: FFmpeg at debug level writes hundreds of megabytes in one run. Off, and not merged,
    // the child's standard output goes to the null device. Either way the streams are read a
    // read at a time, so a flood costs no memory, the stop check is polled between reads
    // however much comes, and a stop takes its grace steps however much the child still writes
    // (what it writes then is dropped).
    bool keep_streams = true;
    // The most bytes kept of each stream, standard output and standard error apart; the rest is
    // dropped as it arrives (the lines and the log tail still see it). The callers that keep
    // them read FFmpeg's version line, its help on one filter, the checksum line of one frame,
    // the reader and duration lines of its input, crop values and yt-dlp's messages, a few KB
    // each: a child that floods far past them only costs this much.
    qsizetype max_kept_output_bytes = 16 * 1024 * 1024;
    // The most bytes one line may hold while it waits for its end; the rest of a longer line is
    // dropped up to its end, so the lines and the log tail stay bounded too. FFmpeg's longest
    // lines (a filter graph echoed at debug level) stay far below it. 0: no cap.
    int max_line_bytes = 64 * 1024;
};

struct ChildProcessResult {
    bool started = false;
    // When the child could not be started: why, and the platform's text for it.
    QProcess::ProcessError start_error = QProcess::UnknownError;
    QString start_error_text;
    // When the child could not be started because there is no such program: no file at the
    // program's path, or a bare program name that the search path does not hold.
    bool program_missing = false;
    // True when the stop check asked for the stop (also when the child was never started).
    bool stopped = false;
    // False for a child that crashed or was killed; exit_code is then meaningless.
    bool normal_exit = false;
    int exit_code = -1;
    // Empty unless `keep_streams`.
    QByteArray standard_output;
    QByteArray standard_error;
    // The stream went past max_kept_output_bytes; its first bytes are kept.
    bool standard_output_cut = false;
    bool standard_error_cut = false;
    // The most bytes of output taken from the child in one read: what the runner held at once
    // before handing it on (a kept copy aside).
    qsizetype largest_read_bytes = 0;
    // The last lines of the error stream (of the merged stream when merged).
    std::deque<QString> log_tail;

    bool succeeded() const { return started && !stopped && normal_exit && exit_code == 0; }
    QString log_tail_text() const;
};

// Runs `program` with `arguments` and blocks until it has ended and its output has been read.
// The calling thread needs no event loop. Exceptions from the callbacks pass to the caller after
// the child has been ended.
ChildProcessResult run_child_process(const QString& program, const QStringList& arguments,
                                     const ChildProcessOptions& options = {});

// Starts `program` with `arguments` as an ordinary separate process (with a window of its own
// where it has one), without a shell, and does not wait for it or read its output. False when it
// could not be started.
bool start_detached_child_process(const QString& program, const QStringList& arguments);

// The command as one readable line, for messages only: each argument that holds a blank or a
// double quote is put between double quotes.
QString joined_command_line(const QString& program, const QStringList& arguments);

// "Cannot start '<command>': <the platform's reason>", for a result that was not started.
QString start_failure_text(const ChildProcessResult& result, const QString& command);

// Raises the error of a child that could not be started, with start_failure_text():
// ProgramNotFoundError when the program is missing, else ProcessStartError.
[[noreturn]] void throw_start_failure(const ChildProcessResult& result, const QString& command);

// A child program's captured output as strict UTF-8; OutputDecodeError naming `command` when
// the bytes are not valid UTF-8.
QString decoded_output(const QByteArray& bytes, const QString& command);

// A child program's captured output as UTF-8, each malformed sequence read as U+FFFD. For output
// of which only ASCII lines are read, such as FFmpeg's version line and crop values: FFmpeg echoes
// a video's own tags in any encoding, and their bytes must not fail the read.
QString decoded_output_with_replacements(const QByteArray& bytes);

// The end of a child's captured output, for an error message: its last `line_count` lines, and
// of those at most the last `max_characters`; "[...]" and a line feed stand before it where
// anything was left out. Output within both bounds comes back whole and unchanged.
QString output_tail(const QString& output, int line_count = 40,
                    qsizetype max_characters = 64 * 1024);

} // namespace platform
