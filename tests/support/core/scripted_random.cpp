// The scripted random source.
#include "scripted_random.h"

namespace test_support {

namespace {

// These descriptions are what take() compares, so a draw matches only with the same kind and
// bounds: whole(1, 6) gives "whole 1..6" and fails against a script entry for whole 1..5.
QString whole_description(std::int64_t low, std::int64_t high) {
    return QStringLiteral("whole %1..%2")
        .arg(static_cast<qlonglong>(low))
        .arg(static_cast<qlonglong>(high));
}

QString index_description(std::size_t size) {
    return QStringLiteral("index of %1").arg(static_cast<qulonglong>(size));
}

QString permutation_description(std::size_t size) {
    return QStringLiteral("permutation of %1").arg(static_cast<qulonglong>(size));
}

} // namespace

// Written as a negated range test so NaN, which fails every comparison, is refused too.
ScriptedRandom& ScriptedRandom::expect_uniform(double answer) {
    if (!(answer >= 0.0 && answer < 1.0))
        throw std::invalid_argument("a scripted u must lie in [0, 1)");
    script_.push_back({QStringLiteral("uniform"), answer, 0, {}});
    return *this;
}

ScriptedRandom& ScriptedRandom::expect_whole(std::int64_t low, std::int64_t high,
                                             std::int64_t answer) {
    if (answer < low || answer > high)
        throw std::invalid_argument("a scripted whole number must lie within its bounds");
    script_.push_back({whole_description(low, high), 0.0, answer, {}});
    return *this;
}

// With size 0 every answer is refused, as no index fits.
ScriptedRandom& ScriptedRandom::expect_index(std::size_t size, std::size_t answer) {
    if (answer >= size)
        throw std::invalid_argument("a scripted index must lie within the list");
    script_.push_back({index_description(size), 0.0, static_cast<std::int64_t>(answer), {}});
    return *this;
}

// The description comes from the order's length, so {1, 0} matches only permutation(2).
ScriptedRandom& ScriptedRandom::expect_permutation(std::vector<std::size_t> order) {
    const QString description = permutation_description(order.size());
    script_.push_back({description, 0.0, 0, std::move(order)});
    return *this;
}

// Each word adds its draw at once, so when a later word is unreadable the draws before it stay
// scripted. Trace of "w1..6>4": rest "1..6>4", parts ["1..6", "4"], bounds ["1", "6"], giving
// expect_whole(1, 6, 4).
ScriptedRandom& ScriptedRandom::expect(const QString& draws) {
    for (const QString& word : draws.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString rest = word.mid(1);
        bool ok = true;
        if (word.startsWith(QLatin1Char('u'))) {
            expect_uniform(rest.toDouble(&ok));
        } else if (word.startsWith(QLatin1Char('i'))) {
            const QStringList parts = rest.split(QLatin1Char('>'));
            ok = parts.size() == 2;
            if (ok)
                expect_index(parts[0].toULongLong(), parts[1].toULongLong());
        } else if (word.startsWith(QLatin1Char('w'))) {
            const QStringList parts = rest.split(QLatin1Char('>'));
            const QStringList bounds = parts.value(0).split(QStringLiteral(".."));
            ok = parts.size() == 2 && bounds.size() == 2;
            if (ok)
                expect_whole(bounds[0].toLongLong(), bounds[1].toLongLong(), parts[1].toLongLong());
        } else if (word.startsWith(QLatin1Char('p'))) {
            std::vector<std::size_t> order;
            for (const QString& position : rest.split(QLatin1Char(','), Qt::SkipEmptyParts))
                order.push_back(position.toULongLong());
            expect_permutation(std::move(order));
        } else {
            ok = false;
        }
        if (!ok)
            throw std::invalid_argument("unreadable scripted draw: " + word.toStdString());
    }
    return *this;
}

// Logs the draw before any check, so log() shows failing draws too; once a failure is kept, every
// later draw throws the same message, so code under test that catches one cannot go on as if it
// had matched.
ScriptedRandom::Draw ScriptedRandom::take(const QString& description) {
    log_.append(description);
    if (failure_)
        throw UnexpectedDraw(failure_->toStdString());
    if (script_.empty()) {
        failure_ =
            QStringLiteral("unexpected draw %1 after the end of the script").arg(description);
        throw UnexpectedDraw(failure_->toStdString());
    }
    // The entry is used up even when it does not match; the draw number counts this draw, since
    // the log already holds it.
    Draw next = std::move(script_.front());
    script_.pop_front();
    if (next.description != description) {
        failure_ = QStringLiteral("draw %1 made where the script expects %2 (draw number %3)")
                       .arg(description, next.description)
                       .arg(log_.size());
        throw UnexpectedDraw(failure_->toStdString());
    }
    return next;
}

double ScriptedRandom::uniform() {
    return take(QStringLiteral("uniform")).real;
}

std::int64_t ScriptedRandom::whole(std::int64_t low, std::int64_t high) {
    return take(whole_description(low, high)).whole;
}

std::size_t ScriptedRandom::index(std::size_t size) {
    // Index answers are kept in the whole field, so they come back through a cast.
    return static_cast<std::size_t>(take(index_description(size)).whole);
}

std::vector<std::size_t> ScriptedRandom::permutation(std::size_t size) {
    return take(permutation_description(size)).order;
}

// The descriptions of the draws not yet made, in script order and joined by commas; empty when all
// were taken.
QString ScriptedRandom::remaining() const {
    QStringList left;
    for (const Draw& draw : script_)
        left.append(draw.description);
    return left.join(QStringLiteral(", "));
}

} // namespace test_support
