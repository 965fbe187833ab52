// Runs child programs without a shell or console window, with a polled, escalating stop.
#include "platform/child_process.h"

#include "platform/system_errors.h"
#include "platform/text_encoding.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_LINUX
#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// Cuts a byte stream into lines at "\n" or "\r" while it arrives in arbitrary chunks.
class LineSplitter {
public:
    LineSplitter(const ChildProcessOptions& options, std::deque<QString>& tail)
        : options_(options), tail_(tail) {}

    void feed(const QByteArray& chunk) {
        const char* at = chunk.constData();
        const char* const end = at + chunk.size();
        while (at < end) {
            const char* stop = std::find_if(at, end, [](char c) { return c == '\n' || c == '\r'; });
            append_to_line(at, stop - at);
            if (stop == end) {
                break;
            }
            emit_pending();
            overlong_ = false;
            at = stop + 1;
        }
    }

    void finish() { emit_pending(); }

    // The start of a line whose end has not come yet, as the line would read.
    bool has_unfinished_line() const { return !pending_.isEmpty(); }
    QString unfinished_line() const { return decoded_output_with_replacements(pending_); }

private:
    void append_to_line(const char* bytes, qsizetype count) {
        if (overlong_ || count == 0) {
            return;
        }
        if (options_.max_line_bytes > 0 && pending_.size() + count > options_.max_line_bytes) {
            count = options_.max_line_bytes - pending_.size();
            overlong_ = true;
        }
        pending_.append(bytes, count);
    }

    void emit_pending() {
        if (pending_.isEmpty()) {
            return;
        }
        const QString line = decoded_output_with_replacements(pending_);
        pending_.clear();
        if (options_.log_tail_lines > 0) {
            tail_.push_back(line);
            while (tail_.size() > static_cast<std::size_t>(options_.log_tail_lines)) {
                tail_.pop_front();
            }
        }
        if (options_.on_error_line) {
            options_.on_error_line(line);
        }
    }

    const ChildProcessOptions& options_;
    std::deque<QString>& tail_;
    QByteArray pending_;
    // The current line reached the cap: its bytes are dropped until its end.
    bool overlong_ = false;
};

// Waits up to `ms` for the child to end, dropping what it still writes. QProcess's own wait for
// the end gathers every byte that arrives and, since a pipe that keeps delivering never lets its
// time run out, lasts as long as a flood does; a wait for the next read returns at each read.
bool wait_for_end_dropping_output(QProcess& process, int ms,
                                  const std::function<void(qsizetype)>& note_read) {
    const QDeadlineTimer deadline(ms);
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            return false;
        }
        const auto left = [&] {
            return static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
        };
        if (!process.waitForReadyRead(left()) && process.state() != QProcess::NotRunning &&
            !deadline.hasExpired()) {
            // The read channel has ended: only the end is left to wait for, and with no pipe
            // delivering, that wait keeps its time.
            process.waitForFinished(left());
        }
        if (process.processChannelMode() != QProcess::MergedChannels) {
            note_read(process.readAllStandardError().size());
        }
        note_read(process.readAllStandardOutput().size());
    }
    return true;
}

// FFmpeg stops cleanly (closing its outputs) on "q"; other programs, and a child whose input is
// closed already, get terminate, then kill.
void stop_child(QProcess& process, int grace_ms, bool input_open,
                const std::function<void(qsizetype)>& note_read) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    if (input_open) {
        process.write("q\n");
        process.waitForBytesWritten(grace_ms);
        if (wait_for_end_dropping_output(process, grace_ms, note_read)) {
            return;
        }
    }
    process.terminate();
    if (wait_for_end_dropping_output(process, grace_ms, note_read)) {
        return;
    }
    process.kill();
    process.waitForFinished(-1);
}

bool is_missing_program(const QString& program) {
    const bool bare_name =
        !program.contains(QLatin1Char('/')) && !program.contains(QDir::separator());
    if (bare_name) {
        return QStandardPaths::findExecutable(program).isEmpty();
    }
    return !QFileInfo::exists(program);
}

} // namespace

QString ChildProcessResult::log_tail_text() const {
    QStringList lines(log_tail.begin(), log_tail.end());
    return lines.join(QLatin1Char('\n'));
}

ChildProcessResult run_child_process(const QString& program, const QStringList& arguments,
                                     const ChildProcessOptions& options) {
    ChildProcessResult result;
    if (options.stop_requested && options.stop_requested()) {
        result.stopped = true;
        return result;
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (options.merge_output) {
        process.setProcessChannelMode(QProcess::MergedChannels);
    } else if (!options.keep_streams) {
        // Nobody reads it: the null device takes it at no cost, where a pipe would have to be
        // drained (and QProcess gathers a flood on a pipe it does not wait on whole).
        process.setStandardOutputFile(QProcess::nullDevice());
    }
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
#endif
#ifdef Q_OS_LINUX
    // The child dies with this program, however the program dies (KILL included), instead of
    // running on alone to the end of its work. The kernel sends the signal when the thread that
    // started the child ends; that is this thread, which waits below for the child's end. A
    // program that dies before the child has asked for the signal has already handed the child
    // to another parent: the child then ends at once.
    process.setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);
        }
    });
#endif
    // The input stays open: it is how a stop reaches FFmpeg.
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        result.start_error = process.error();
        result.start_error_text = process.errorString();
        result.program_missing =
            result.start_error == QProcess::FailedToStart && is_missing_program(program);
        return result;
    }
    result.started = true;

    LineSplitter lines(options, result.log_tail);
    auto note_read = [&](qsizetype bytes) {
        result.largest_read_bytes = std::max(result.largest_read_bytes, bytes);
    };
    // Appends to a kept stream what fits under max_kept_output_bytes; false once it is full.
    auto keep = [&](QByteArray& stream, bool& cut, const QByteArray& bytes) {
        const qsizetype room =
            std::max<qsizetype>(0, options.max_kept_output_bytes - stream.size());
        stream += bytes.size() > room ? bytes.left(room) : bytes;
        cut = cut || bytes.size() > room;
        return !cut;
    };
    // A kept standard output is taken at each read, also inside QProcess's waits for the error
    // stream (which would gather a flood whole), and holds its first max_kept_output_bytes.
    QByteArray kept_output_for_lines;
    if (options.keep_streams) {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&] {
            const QByteArray out = process.readAllStandardOutput();
            note_read(out.size());
            const qsizetype before = result.standard_output.size();
            const bool room_left = keep(result.standard_output, result.standard_output_cut, out);
            if (options.merge_output) {
                kept_output_for_lines += result.standard_output.mid(before);
            }
            if (!room_left) {
                // QProcess drops the rest itself from here on.
                process.closeReadChannel(QProcess::StandardOutput);
            }
        });
    }
    // The process object outlives what the connection reaches, and its end may still read.
    struct Disconnection {
        QProcess& process;
        ~Disconnection() { QObject::disconnect(&process, nullptr, nullptr, nullptr); }
    } disconnection{process};
    qsizetype drained_bytes = 0;
    auto drain = [&] {
        QByteArray out;
        if (options.keep_streams) {
            out = std::exchange(kept_output_for_lines, QByteArray());
        } else {
            out = process.readAllStandardOutput();
            note_read(out.size());
        }
        drained_bytes = out.size();
        if (options.merge_output) {
            lines.feed(out);
        } else {
            const QByteArray err = process.readAllStandardError();
            note_read(err.size());
            drained_bytes += err.size();
            if (options.keep_streams) {
                keep(result.standard_error, result.standard_error_cut, err);
            }
            lines.feed(err);
        }
    };

    bool input_open = true;
    auto answer_a_question = [&] {
        if (input_open && options.is_question && lines.has_unfinished_line() &&
            options.is_question(lines.unfinished_line())) {
            process.closeWriteChannel();
            input_open = false;
        }
    };

    const bool polling = static_cast<bool>(options.stop_requested) ||
                         static_cast<bool>(options.on_error_line) ||
                         static_cast<bool>(options.is_question);
    const int wait_ms = polling ? std::max(1, options.poll_interval_ms) : -1;
    // The output is handled read by read: the child waits on a full pipe while its lines are
    // handled, so memory stays bounded however much it writes, and the stop check comes round
    // after every read. (QProcess's wait for the end would gather all that arrives before it.)
    process.setReadChannel(options.merge_output ? QProcess::StandardOutput
                                                : QProcess::StandardError);
    auto wait_ended = [&] {
        if (options.merge_output && result.standard_output_cut) {
            // The merged stream is full and QProcess drops what comes: only the end is left.
            return process.waitForFinished(wait_ms);
        }
        // A child that writes a little at a time (FFmpeg writes each log line apart) would wake
        // this thread for every write; a short pause after a small read lets the pipe gather
        // them. A writer that fills the pipe gets no pause, and neither do the short probes
        // that keep the streams, which the pause would only make slower.
        if (!options.keep_streams && drained_bytes > 0 && drained_bytes < 8 * 1024) {
            QThread::msleep(20);
        }
        process.waitForReadyRead(wait_ms);
        return process.state() == QProcess::NotRunning;
    };
    try {
        while (process.state() != QProcess::NotRunning && !wait_ended()) {
            drain();
            if (drained_bytes > 0) {
                answer_a_question();
            }
            if (options.stop_requested && options.stop_requested()) {
                result.stopped = true;
                stop_child(process, options.stop_grace_ms, input_open, note_read);
                break;
            }
        }
    } catch (...) {
        // A throwing callback must not leave the child running behind the caller's back.
        process.kill();
        process.waitForFinished(-1);
        throw;
    }
    drain();
    lines.finish();

    result.normal_exit = process.exitStatus() == QProcess::NormalExit;
    result.exit_code = process.exitCode();
    return result;
}

bool start_detached_child_process(const QString& program, const QStringList& arguments) {
    // Started to outlive this program (the updater replaces it): no parent-death signal here.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    return process.startDetached();
}

QString joined_command_line(const QString& program, const QStringList& arguments) {
    QStringList parts;
    parts.reserve(arguments.size() + 1);
    for (const QString& part : QStringList{program} + arguments) {
        if (part.isEmpty() || part.contains(QLatin1Char(' ')) || part.contains(QLatin1Char('"'))) {
            parts << QLatin1Char('"') + part + QLatin1Char('"');
        } else {
            parts << part;
        }
    }
    return parts.join(QLatin1Char(' '));
}

QString start_failure_text(const ChildProcessResult& result, const QString& command) {
    return QStringLiteral("Cannot start '%1': %2").arg(command, result.start_error_text);
}

void throw_start_failure(const ChildProcessResult& result, const QString& command) {
    if (result.program_missing) {
        throw ProgramNotFoundError(start_failure_text(result, command));
    }
    throw ProcessStartError(start_failure_text(result, command));
}

QString decoded_output(const QByteArray& bytes, const QString& command) {
    std::optional<QString> text = decode_utf8(bytes);
    if (!text) {
        throw OutputDecodeError(
            QStringLiteral("The output of '%1' is not valid UTF-8.").arg(command));
    }
    return *text;
}

QString decoded_output_with_replacements(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

QString output_tail(const QString& output, int line_count, qsizetype max_characters) {
    // A line feed that ends the output ends its last line; it starts none.
    qsizetype start = output.endsWith(QLatin1Char('\n')) ? output.size() - 1 : output.size();
    for (int lines = 0; start > 0 && lines < line_count; ++lines) {
        const qsizetype line_feed = output.lastIndexOf(QLatin1Char('\n'), start - 1);
        start = line_feed < 0 ? 0 : line_feed + (lines + 1 == line_count ? 1 : 0);
    }
    if (output.size() - start > max_characters) {
        start = output.size() - max_characters;
        if (output.at(start).isLowSurrogate())
            ++start;
    }
    return start == 0 ? output : QStringLiteral("[...]\n") + output.mid(start);
}

} // namespace platform
