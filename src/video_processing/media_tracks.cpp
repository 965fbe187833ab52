// The MediaInfo query shared by the probes of the variant engine.
#include "video_processing/media_tracks.h"

#include <MediaInfo/MediaInfo.h>

#include <QFileInfo>

#include <cmath>

namespace video_processing {

namespace {

// The library takes and gives MediaInfoLib::String, built from and read back as a wide string, so
// every path, field name and value crosses through these two conversions.
MediaInfoLib::String to_library_text(const QString& text) {
    return text.toStdWString();
}

QString from_library_text(const MediaInfoLib::String& text) {
    return QString::fromStdWString(text);
}

// The stream kinds in the order the library lists its tracks.
struct StreamKind {
    MediaInfoLib::stream_t stream;
    const char* name;
};
// Walked in this order by read_media_tracks, so the returned tracks are grouped by kind in this
// sequence, each kind's indices running from 0.
constexpr StreamKind stream_kinds[] = {
    {MediaInfoLib::Stream_General, "General"}, {MediaInfoLib::Stream_Video, "Video"},
    {MediaInfoLib::Stream_Audio, "Audio"},     {MediaInfoLib::Stream_Text, "Text"},
    {MediaInfoLib::Stream_Other, "Other"},     {MediaInfoLib::Stream_Image, "Image"},
    {MediaInfoLib::Stream_Menu, "Menu"},
};

const char* const read_fields[] = {"FrameRate", "Duration", "Width", "Height"};

// Closes the handle on every way out of the query.
class Handle {
public:
    // The options are set in the constructor, before any Open call, so they apply to the file the
    // handle later opens.
    Handle() {
        library_.Option(L"CharSet", L"UTF-8");
        library_.Option(L"Complete", L"1");
        library_.Option(L"ParseSpeed", L"0.5");
        library_.Option(L"LegacyStreamDisplay", L"");
        library_.Option(L"Cover_Data", L"");
    }
    ~Handle() { library_.Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    MediaInfoLib::MediaInfo& library() { return library_; }

private:
    MediaInfoLib::MediaInfo library_;
};

} // namespace

std::optional<double> MediaTrack::number(const QString& field, const QString& path) const {
    const auto found = fields.constFind(field);
    if (found == fields.constEnd())
        return std::nullopt;
    bool ok = false;
    // Leading and trailing spaces are ignored, so " 25.000 " reads as 25; text that parses to an
    // infinity or NaN throws just like text that does not parse.
    const double value = found.value().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw MediaProbeError(QStringLiteral("%1 of the %2 track of %3 is no number: \"%4\"")
                                  .arg(field, kind, path, found.value()));
    return value;
}

std::vector<MediaTrack> read_media_tracks(const QString& path) {
    // The existence and file-type checks come first, so a missing path or a directory gets its own
    // message instead of the library's open failure.
    const QFileInfo file(path);
    if (!file.exists())
        throw MediaProbeError(QStringLiteral("No such file: %1").arg(path));
    if (!file.isFile())
        throw MediaProbeError(QStringLiteral("Not a file: %1").arg(path));

    // The handle lives until the function ends, so the library is closed on the normal return and
    // on the throw after a failed Open alike.
    Handle handle;
    MediaInfoLib::MediaInfo& library = handle.library();
    if (library.Open(to_library_text(path)) == 0)
        throw MediaProbeError(QStringLiteral("MediaInfo cannot open %1").arg(path));

    std::vector<MediaTrack> tracks;
    for (const StreamKind& kind : stream_kinds) {
        const std::size_t count = library.Count_Get(kind.stream);
        for (std::size_t index = 0; index < count; ++index) {
            MediaTrack track;
            track.kind = QString::fromLatin1(kind.name);
            for (const char* field : read_fields) {
                const QString value = from_library_text(
                    library.Get(kind.stream, index, to_library_text(QString::fromLatin1(field))));
                // Blank values are dropped, so a missing field and a field the library reports as
                // empty look alike to callers: both give no value from number().
                if (!value.trimmed().isEmpty())
                    track.fields.insert(QString::fromLatin1(field), value);
            }
            tracks.push_back(std::move(track));
        }
    }
    return tracks;
}

} // namespace video_processing
