// The error that ends a variant command build for a reason of the build itself: a settings value
// that is missing or unusable, a choice that cannot be made, a filter script that cannot be
// written.
#pragma once

#include "platform/errors.h"

#include <QString>

#include <utility>

namespace video_processing {

class CommandBuildError : public platform::Error {
public:
    explicit CommandBuildError(const QString& message, QString key_path = {})
        : platform::Error(message), key_path_(std::move(key_path)) {}

    // The settings key the error is about, written like general.add_text.coordinates[2]; empty
    // when it is about no key.
    const QString& key_path() const { return key_path_; }

private:
    QString key_path_;
};

} // namespace video_processing
