// An FFmpeg argument list together with the file it names that must outlive FFmpeg's run.
#pragma once

#include "video_processing/filter_script_file.h"

#include <QStringList>

#include <memory>
#include <utility>

namespace video_processing {

// The program, then its arguments, as a list of strings; for a filter graph too long for the
// command line, also the script file the list names. Copying the command (into a job's
// arguments, say) keeps the file; it is removed with the last copy or by remove_files(). A plain
// QStringList taken from it keeps no file, so hand the command on as it is.
class FfmpegCommand : public QStringList {
public:
    FfmpegCommand() = default;
    // A command that names no file of its own.
    FfmpegCommand(QStringList arguments) : QStringList(std::move(arguments)) {}
    FfmpegCommand(QStringList arguments, std::shared_ptr<const FilterScriptFile> filter_script)
        : QStringList(std::move(arguments)), filter_script_(std::move(filter_script)) {}

    const std::shared_ptr<const FilterScriptFile>& filter_script() const { return filter_script_; }

    // Removes the files the command names now, for every copy: the job that ran it is done.
    void remove_files() const {
        if (filter_script_) {
            filter_script_->remove();
        }
    }

private:
    std::shared_ptr<const FilterScriptFile> filter_script_;
};

} // namespace video_processing
