// The text spinner: a text with alternatives in braces, separated by bars ({Hello|Hi}
// {world|there}), becomes one random variant of itself; groups nest, and a backslash keeps a brace
// or bar literal.
#pragma once

#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class RandomSource;

namespace spintax {

// One random variant of `string`. Innermost groups are resolved first, one level per pass, the
// choices of a pass drawn left to right; then the escapes are removed (a backslash before a
// brace or bar goes, then every pair of backslashes becomes one).
// With a `seed`, every choice comes from a generator of its own seeded with it, so the result
// depends only on the text and the seed, and `random` is not touched. Without one, the choices
// come from `random`, else from the process-wide generator. Any thread; nothing is shared
// between calls but the generator.
QString spin(const QString& string, std::optional<std::uint64_t> seed = std::nullopt,
             RandomSource* random = nullptr);

// The older name: writes a deprecation warning to the error stream at every call, then gives
// the result of spin in a list of one.
QStringList parse(const QString& string, std::optional<std::uint64_t> seed = std::nullopt);

// The text that replaces one match of the group pattern: its opening backslash run, one of its
// alternatives drawn from `random`, and its closing run when the last alternative was drawn.
QString _replace_string(const QRegularExpressionMatch& match, RandomSource& random);

} // namespace spintax
