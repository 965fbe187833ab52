// The callbacks a variant job receives: progress, the stop question and the batch table's cells.
#pragma once

#include "platform/stop_callbacks.h"

#include <QString>

#include <functional>

namespace video_processing {

// Called with an integer percentage (not clamped: a copy that runs long reports over 100).
using ProgressCallback = std::function<void(int percentage)>;

// Writes `text` into one cell of the producer's batch table.
using UpdateCellCallback = std::function<void(int row, int column, const QString& text)>;

// The three callbacks of one job, handed over by name; an empty one was not given.
struct JobCallbacks {
    ProgressCallback progress_callback;
    platform::KeepGoingCallback stop_callback;
    UpdateCellCallback update_cell_callback;
};

} // namespace video_processing
