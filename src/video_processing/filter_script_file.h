// The file that carries a filter graph too long for FFmpeg's command line.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

namespace video_processing {

// A file "filter_complex_<milliseconds>.txt" in the system temporary folder, created new: when
// that name is taken (by a file, a folder or a link), "_1", "_2", … go before ".txt"; an existing
// name is never opened, so a planted file or link is left as it is. It belongs to the object and
// is removed with it, or earlier by remove().
class FilterScriptFile {
public:
    // Writes `graph` as UTF-8 without byte-order mark or final line break, readable and writable
    // by the owner only. Throws CommandBuildError when the temporary folder is unusable or the
    // write fails; a file that was created is removed again then.
    static std::shared_ptr<const FilterScriptFile> write(const QString& graph,
                                                         std::int64_t milliseconds);
    ~FilterScriptFile();
    FilterScriptFile(const FilterScriptFile&) = delete;
    FilterScriptFile& operator=(const FilterScriptFile&) = delete;

    // The full path, with the platform's separators.
    const QString& path() const { return path_; }

    // Removes the file now, once: the object's end then leaves alone whatever later takes the
    // name. Safe from any thread.
    void remove() const;

private:
    explicit FilterScriptFile(QString path) : path_(std::move(path)) {}
    QString path_;
    mutable std::atomic<bool> removed_{false};
};

} // namespace video_processing
