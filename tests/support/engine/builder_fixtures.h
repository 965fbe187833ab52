// Fixtures of the command builder tests: the media a build reads, settings dictionaries with
// exactly the keys a build reads, and options that fix the clock, the draws and text_align.
#pragma once

#include "video_processing/generate_ffmpeg_filters.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <chrono>

namespace test_support {

struct BuilderClips {
    // testsrc2 320x240 at 25 fps, 3 s, with a sine tone.
    QString with_sound;
    // The same picture without sound.
    QString silent;
    // A 64x32 PNG with a transparent half.
    QString watermark;
    // 5 s of a sine tone, AAC in M4A.
    QString audio;
    // A red 160x90 clip of 2 s with a tone: shorter than the sources, so only its loop lasts.
    QString collage;
};

// Makes the clips in `dir`; false when FFmpeg or the image write fails.
bool make_builder_clips(const QString& dir, BuilderClips* clips);

// docs/examples/smallest_settings.json in the source tree: the settings the engine's document
// gives its callers as the smallest that build.
QString smallest_settings_file();

// Every feature off, read from smallest_settings_file(): the 21 keys such a build reads, and
// nothing else.
nlohmann::ordered_json all_off_settings();

// Every feature but the collage on, with both grid sizes, every text choice and the audio
// options: exactly the keys such a build reads (express included, so build it without
// batch_video_creation true to have that read too).
nlohmann::ordered_json all_on_settings(const BuilderClips& clips);

// general.add_collage with every option on, `layers` as its layer list and the red collage clip as
// its only video: exactly the keys a build reads, but for the speed entry, which only a layout of
// several pairs reads and which `with_speed` adds.
nlohmann::ordered_json collage_on(const BuilderClips& clips, const nlohmann::ordered_json& layers,
                                  bool with_speed);

// general.add_watermark on with `file` centred on the point (x, y), neither turned, faded nor
// resized.
nlohmann::ordered_json plain_watermark(const QString& file, int x, int y);

// 2026-03-05T14:07:09.042731Z, and its creation-time text.
std::chrono::system_clock::time_point fixed_build_time();
QString fixed_build_time_text();

// The fixed clock, the given draws and a fixed text_align answer.
video_processing::BuildOptions build_options(RandomSource* random, bool text_align = true);

// The graph after "-filter_complex", and its chains cut at ";".
QString filter_graph(const QStringList& command);
QStringList graph_chains(const QStringList& command);

// A chosen value as text: a display text as it is, a point in JSON form ("[100, 50]").
QString chosen_text(const video_processing::BuiltCommand& built, const char* key);

} // namespace test_support
