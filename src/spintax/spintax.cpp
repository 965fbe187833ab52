// The text spinner, on the two patterns that define a group and a separator.
#include "spintax/spintax.h"

#include "random_source.h"

#include <QRegularExpression>

#include <cstdio>
#include <functional>

namespace spintax {

namespace {

// Compiled once per thread: a pattern object is not shared between threads that match at once.

// An unescaped bar, with the even run of backslashes before it (group 1) and the bar (group 2).
const QRegularExpression& separator_pattern() {
    thread_local const QRegularExpression pattern(
        QStringLiteral(R"re(((?:(?<!\\)(?:\\\\)*))(\|))re"));
    return pattern;
}

// An unescaped opening brace with the even backslash run before it (group 1), a text without
// braces (group 2), and an unescaped closing brace with the even run before it (group 3).
const QRegularExpression& group_pattern() {
    thread_local const QRegularExpression pattern(
        QStringLiteral(R"re((?<!\\)((?:\\{2})*)\{([^}{}]+)(?<!\\)((?:\\{2})*)\})re"));
    return pattern;
}

const QRegularExpression& escaped_special_pattern() {
    thread_local const QRegularExpression pattern(QStringLiteral(R"re(\\([{}|]))re"));
    return pattern;
}

const QRegularExpression& backslash_pair_pattern() {
    thread_local const QRegularExpression pattern(QStringLiteral(R"re(\\{2})re"));
    return pattern;
}

// Every non-overlapping match, left to right, replaced by what `replacement` gives for it.
QString replace_matches(const QString& text, const QRegularExpression& pattern,
                        const std::function<QString(const QRegularExpressionMatch&)>& replacement) {
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(copied, match.capturedStart(0) - copied);
        result += replacement(match);
        copied = match.capturedEnd(0);
    }
    result += QStringView(text).mid(copied);
    return result;
}

// The alternatives of a group text: cut at each separator, the backslash run before a bar
// staying with the alternative on its left; empty alternatives count.
QStringList alternatives_of(const QString& group_text) {
    QStringList alternatives;
    qsizetype start = 0;
    QRegularExpressionMatchIterator separators = separator_pattern().globalMatch(group_text);
    while (separators.hasNext()) {
        const QRegularExpressionMatch separator = separators.next();
        alternatives.append(group_text.mid(start, separator.capturedStart(2) - start));
        start = separator.capturedEnd(2);
    }
    alternatives.append(group_text.mid(start));
    return alternatives;
}

QString spin_with(const QString& string, RandomSource& random) {
    QString text = string;
    for (;;) {
        const QString next =
            replace_matches(text, group_pattern(), [&random](const QRegularExpressionMatch& match) {
                return _replace_string(match, random);
            });
        if (next == text)
            break;
        text = next;
    }
    text = replace_matches(text, escaped_special_pattern(),
                           [](const QRegularExpressionMatch& match) { return match.captured(1); });
    return replace_matches(text, backslash_pair_pattern(),
                           [](const QRegularExpressionMatch&) { return QStringLiteral("\\"); });
}

} // namespace

QString _replace_string(const QRegularExpressionMatch& match, RandomSource& random) {
    const QStringList alternatives = alternatives_of(match.captured(2));
    const QString& picked = alternatives.at(
        static_cast<qsizetype>(random.index(static_cast<std::size_t>(alternatives.size()))));
    QString replacement = match.captured(1) + picked;
    if (picked == alternatives.last())
        replacement += match.captured(3);
    return replacement;
}

QString spin(const QString& string, std::optional<std::uint64_t> seed, RandomSource* random) {
    if (seed) {
        SeededRandom own(*seed);
        return spin_with(string, own);
    }
    return spin_with(string, random ? *random : process_random());
}

QStringList parse(const QString& string, std::optional<std::uint64_t> seed) {
    std::fputs("DeprecationWarning: This function (parse) is being depreciated, please use "
               "spin(string)\n",
               stderr);
    std::fflush(stderr);
    return {spin(string, seed)};
}

} // namespace spintax
