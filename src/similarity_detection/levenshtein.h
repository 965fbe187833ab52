// Exact Levenshtein distance (insert, delete, substitute, each costing 1), bit-parallel.
#pragma once

#include <QStringView>

#include <cstddef>

namespace similarity_detection {

// Myers/Hyyrö bit-vector algorithm, 64 pattern characters to a machine word; characters are
// compared exactly (UTF-16 code units), so "r" and "R" differ.
std::size_t levenshtein_distance(QStringView first, QStringView second);

} // namespace similarity_detection

namespace similarity_detection::detail {

// The code paths behind levenshtein_distance, so that tests can check each of them against the
// others on any machine: the widest vectors the processor has, the vectors every processor of
// the platform has, and plain C++ (what compilers without vector extensions get).
enum class LevenshteinPath { best, baseline_vectors, portable };

std::size_t levenshtein_distance_by(QStringView first, QStringView second, LevenshteinPath path);

} // namespace similarity_detection::detail
