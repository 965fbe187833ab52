// Escaping for drawtext and the text_align question.
#include "video_processing/drawtext_options.h"

#include "platform/child_process.h"

#include <QScopeGuard>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace video_processing {

namespace {

QString backslash_before(const QString& text, QStringView specials) {
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (specials.contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

} // namespace

QString escape_drawtext_text(const QString& text) {
    // The option level drops unescaped blanks, tabs and line breaks at both ends of a value,
    // so those get a backslash too; the blanks inside are kept as they are.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    qsizetype first = 0;
    while (first < text.size() && blank(text[first]))
        ++first;
    qsizetype last = text.size();
    while (last > first && blank(text[last - 1]))
        --last;
    const auto escaped_blanks = [&](qsizetype from, qsizetype to) {
        QString blanks;
        for (qsizetype i = from; i < to; ++i) {
            blanks += QLatin1Char('\\');
            blanks += text[i];
        }
        return blanks;
    };
    QString middle = backslash_before(text.mid(first, last - first), u"\\\":[]");
    middle.replace(QLatin1Char('\''), QStringLiteral("'\\\\\\''"));
    return escaped_blanks(0, first) + middle + escaped_blanks(last, text.size());
}

QString escape_filter_option_value(const QString& value) {
    return backslash_before(backslash_before(value, u"\\':"), u"\\'[],;");
}

namespace {

// One program's text_align question.
struct TextAlignQuestion {
    // The answer of a program that answered, kept for the process.
    std::optional<bool> answer;
    // True while a build asks; the others wait for the round to end.
    bool asking = false;
    // The rounds that have ended, and what the last one gave when it kept no answer.
    std::uint64_t rounds_ended = 0;
    bool last_outcome = true;
};

struct AskOutcome {
    bool supported = true;
    // False when the program could not be started or did not answer in time.
    bool keep = false;
};

AskOutcome ask_for_text_align(const QString& program, std::chrono::milliseconds time_limit) {
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    platform::ChildProcessOptions options;
    options.log_tail_lines = 0;
    // A program past its time is ended: "q", then terminate, then kill.
    options.stop_requested = [deadline] { return std::chrono::steady_clock::now() >= deadline; };
    const platform::ChildProcessResult result = platform::run_child_process(
        program,
        {QStringLiteral("-hide_banner"), QStringLiteral("-h"), QStringLiteral("filter=drawtext")},
        options);
    if (result.stopped)
        return {false, false};
    if (!result.started)
        return {true, false};
    return {result.standard_output.contains("text_align") ||
                result.standard_error.contains("text_align"),
            true};
}

} // namespace

bool drawtext_supports_text_align(const QString& program, std::chrono::milliseconds time_limit) {
    static std::mutex mutex;
    static std::condition_variable round_ended;
    // A node-based map, so that a question stays in place while its lock is let go.
    static std::map<QString, TextAlignQuestion> questions;
    std::unique_lock lock(mutex);
    TextAlignQuestion& question = questions[program];
    if (question.answer)
        return *question.answer;
    if (question.asking) {
        const std::uint64_t ended = question.rounds_ended;
        round_ended.wait(lock, [&] { return question.rounds_ended != ended; });
        return question.answer.value_or(question.last_outcome);
    }

    question.asking = true;
    AskOutcome outcome;
    // The round ends however the run ends, so that no waiting build is left behind.
    const auto end_round = qScopeGuard([&] {
        if (!lock.owns_lock())
            lock.lock();
        question.asking = false;
        if (outcome.keep)
            question.answer = outcome.supported;
        question.last_outcome = outcome.supported;
        ++question.rounds_ended;
        round_ended.notify_all();
    });
    lock.unlock();
    outcome = ask_for_text_align(program, time_limit);
    return outcome.supported;
}

} // namespace video_processing
