// A media file's tracks as the MediaInfo library lists them from the container and stream headers
// (nothing is decoded): the one way the variant engine queries that library.
#pragma once

#include "platform/errors.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace video_processing {

// The file is missing or the library cannot open it; also a track field that a caller needs and
// the file does not give, or that is no number.
class MediaProbeError : public platform::Error {
public:
    using platform::Error::Error;
};

struct MediaTrack {
    // "General", "Video", "Audio", "Text", "Other", "Image" or "Menu".
    QString kind;
    // The numeric forms of "FrameRate", "Duration" (milliseconds), "Width" and "Height", where the
    // library gives them.
    QHash<QString, QString> fields;

    // The field as a decimal number; no value when the track lacks it.
    // Throws MediaProbeError naming `path` when the text is no finite number.
    std::optional<double> number(const QString& field, const QString& path) const;
};

// Every track in the library's order (General first, then the video, audio, text, other, image
// and menu tracks). A fresh library handle per call, with the options "CharSet" "UTF-8",
// "Complete" "1", "ParseSpeed" 0.5 and "LegacyStreamDisplay" and "Cover_Data" off; nothing of
// the query outlives the call, so any thread may call this, several at once.
// Throws MediaProbeError naming `path` when the file is missing or cannot be opened.
std::vector<MediaTrack> read_media_tracks(const QString& path);

} // namespace video_processing
