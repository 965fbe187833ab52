// Escaping for drawtext and the text_align question.
#include "video_processing/drawtext_options.h"

#include "platform/child_process.h"

#include <QHash>

#include <mutex>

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

bool drawtext_supports_text_align(const QString& program) {
    static std::mutex mutex;
    static QHash<QString, bool> answers;
    // Held across the run, so that concurrent builds ask the program once.
    std::lock_guard lock(mutex);
    const auto known = answers.constFind(program);
    if (known != answers.constEnd())
        return known.value();

    platform::ChildProcessOptions options;
    options.log_tail_lines = 0;
    const platform::ChildProcessResult result = platform::run_child_process(
        program,
        {QStringLiteral("-hide_banner"), QStringLiteral("-h"), QStringLiteral("filter=drawtext")},
        options);
    if (!result.started)
        return true;
    const bool supported = result.standard_output.contains("text_align") ||
                           result.standard_error.contains("text_align");
    answers.insert(program, supported);
    return supported;
}

} // namespace video_processing
