// Measures what the fingerprint adds to FFmpeg's own work, and the edit distance of two
// two-hour fingerprints. Run by hand: bench_fingerprint [pairs] [clip folder]
#include "dominant_color/dominantcolor.h"
#include "fingerprinting/frame_image.h"
#include "fingerprinting/framesextractor.h"
#include "fingerprinting/rlgdcf_fingerprint.h"
#include "fingerprinting/utils.h"
#include "platform/app_paths.h"
#include "similarity_detection/levenshtein.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kClipSeconds = 600;

QString ffmpeg_program() {
    const QString beside = platform::ffmpeg_program_path();
    return QFileInfo(beside).isExecutable() ? beside : QStandardPaths::findExecutable("ffmpeg");
}

// FFmpeg run the plainest way there is: start, wait, read both streams.
bool bare_run(const QString& ffmpeg, const QStringList& arguments) {
    QProcess process;
    process.start(ffmpeg, arguments);
    if (!process.waitForStarted(-1)) {
        return false;
    }
    process.waitForFinished(-1);
    process.readAllStandardOutput();
    process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString make_clip(const QString& folder, const QString& ffmpeg) {
    QDir().mkpath(folder);
    const QString clip = QDir(folder).filePath("bench_600s_640x360.mp4");
    if (QFileInfo::exists(clip)) {
        return clip;
    }
    std::printf("Making the %d-second 640x360 clip once: %s\n", kClipSeconds, qPrintable(clip));
    std::fflush(stdout);
    const QString partial = clip + ".part.mp4";
    if (!bare_run(ffmpeg, {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc2=s=640x360:r=25", "-t", QString::number(kClipSeconds), "-c:v",
                           "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", partial}) ||
        !QFile::rename(partial, clip)) {
        return {};
    }
    return clip;
}

double seconds_of(const std::function<void()>& body) {
    QElapsedTimer timer;
    timer.start();
    body();
    return timer.nsecsElapsed() / 1e9;
}

// Processor time of this process and of its ended children, apart.
struct ProcessorTime {
    double self = 0.0;
    double children = 0.0;
};

ProcessorTime processor_time() {
#if defined(Q_OS_UNIX)
    auto seconds = [](const rusage& usage) {
        return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return {seconds(self), seconds(children)};
#else
    return {};
#endif
}

// Wall seconds of `body`, and the processor time spent meanwhile.
std::pair<double, ProcessorTime> times_of(const std::function<void()>& body) {
    const ProcessorTime before = processor_time();
    const double wall = seconds_of(body);
    const ProcessorTime after = processor_time();
    return {wall, {after.self - before.self, after.children - before.children}};
}

// The value at fraction `at` (0 to 1) of the sorted values, between neighbours where it falls
// between two.
double quantile(std::vector<double> values, double at) {
    std::sort(values.begin(), values.end());
    const double place = at * static_cast<double>(values.size() - 1);
    const std::size_t below = static_cast<std::size_t>(place);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (place - static_cast<double>(below));
}

double median(const std::vector<double>& values) {
    return quantile(values, 0.5);
}

QString random_fingerprint(QRandomGenerator& rng, int length) {
    static const QString letters = QStringLiteral("rgblnRGBLN");
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i) {
        s += letters.at(rng.bounded(letters.size()));
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pairs = args.size() > 1 ? std::max(1, args[1].toInt()) : 7;
    const QString folder =
        args.size() > 2 ? args[2] : QDir(app.applicationDirPath()).filePath("bench_data");
    const QString ffmpeg = ffmpeg_program();
    if (ffmpeg.isEmpty()) {
        std::fprintf(stderr, "No FFmpeg found.\n");
        return 1;
    }
    const QString clip = make_clip(folder, ffmpeg);
    if (clip.isEmpty()) {
        std::fprintf(stderr, "Could not make the clip.\n");
        return 1;
    }

    // The fourteen runs exactly as the fingerprint makes them: the version check, twelve crop
    // probes and the extraction.
    const std::optional<QString> crop =
        fingerprinting::FramesExtractor::detect_crop_value(clip, 3, ffmpeg);
    QList<QStringList> checks_and_probes{{"-version"}};
    for (const int start : fingerprinting::FramesExtractor::time_start_list) {
        checks_and_probes << fingerprinting::FramesExtractor::crop_probe_arguments(clip, start, 3);
    }
    auto extraction = [&](const QString& frames) {
        return fingerprinting::FramesExtractor::extraction_arguments(clip, crop, 1, frames);
    };

    // One measurement each: the fingerprint, and the same fourteen runs bare (the floor). What
    // the fingerprint does with the floor's frames is timed after it, without the FFmpeg runs:
    // decode once, classify the colour, reduce the luminance to one pixel.
    std::vector<double> whole;
    std::vector<double> floor;
    std::vector<double> ratios;
    std::vector<double> frame_work;
    std::vector<double> whole_self;
    std::vector<double> whole_children;
    std::vector<double> floor_children;
    qsizetype letters = 0;
    const auto fingerprint = [&] {
        const auto [wall, cpu] = times_of(
            [&] { letters = fingerprinting::VideoFingerprint(ffmpeg, clip).fingerprint.size(); });
        whole.push_back(wall);
        whole_self.push_back(cpu.self);
        whole_children.push_back(cpu.children);
    };
    const auto bare_runs = [&] {
        QTemporaryDir frames;
        const auto [wall, cpu] = times_of([&] {
            for (const QStringList& run : checks_and_probes) {
                bare_run(ffmpeg, run);
            }
            bare_run(ffmpeg, extraction(frames.path()));
        });
        floor.push_back(wall);
        floor_children.push_back(cpu.children);
        const QStringList files = fingerprinting::get_list_of_all_files_in_dir(frames.path());
        frame_work.push_back(seconds_of([&] {
            for (const QString& file : files) {
                const fingerprinting::SampleImage image = fingerprinting::read_image_samples(file);
                dominant_color::DominantColor(file, image);
                fingerprinting::lanczos_resize(fingerprinting::to_luminance(image), 1, 1);
            }
        }));
    };
    // A first pair, not counted, warms the file cache and this program's code: the first
    // fingerprint of a run came out about a fifth slower than the rest.
    fingerprint();
    bare_runs();
    whole.clear();
    floor.clear();
    frame_work.clear();
    whole_self.clear();
    whole_children.clear();
    floor_children.clear();
    // Pair by pair, the fingerprint beside its own floor, the one that goes first alternating:
    // the machine's speed drifts over minutes, and a ratio of neighbours leaves the drift out
    // where medians taken over the whole run mix it in.
    for (int pair = 0; pair < pairs; ++pair) {
        if (pair % 2 == 0) {
            fingerprint();
            bare_runs();
        } else {
            bare_runs();
            fingerprint();
        }
        ratios.push_back(whole.back() / floor.back());
        std::printf("  pair %d: fingerprint %.3f s, 14 runs %.3f s, ratio %.3f\n", pair + 1,
                    whole.back(), floor.back(), ratios.back());
        std::fflush(stdout);
    }

    const double w = median(whole);
    const double f = median(floor);
    const double own = median(frame_work);
    const double own_processor = median(whole_self);
    std::printf("\nFingerprint of a %d-second 640x360 clip (%lld letters), %d pairs:\n",
                kClipSeconds, static_cast<long long>(letters), pairs);
    std::printf("  fingerprint / 14 runs, median of the pairs' ratios  %.3f   (goal: at most "
                "1.05)\n",
                median(ratios));
    std::printf("    spread of the ratios: %.3f to %.3f, middle half %.3f to %.3f\n",
                quantile(ratios, 0.0), quantile(ratios, 1.0), quantile(ratios, 0.25),
                quantile(ratios, 0.75));
    std::printf("  whole fingerprint (VideoFingerprint)     %8.3f s median (%.3f to %.3f)\n", w,
                quantile(whole, 0.0), quantile(whole, 1.0));
    std::printf("  the same 14 FFmpeg runs back to back     %8.3f s median (%.3f to %.3f)\n", f,
                quantile(floor, 0.0), quantile(floor, 1.0));
    std::printf("  FFmpeg's processor time: in the fingerprint %.3f s, in the 14 runs %.3f s\n",
                median(whole_children), median(floor_children));
    std::printf("  this program's own processor time in the fingerprint  %.3f s (%.1f %% of the "
                "floor)\n",
                own_processor, 100.0 * own_processor / f);
    std::printf("  frame work alone (decode, classify)      %8.3f s   (%.1f %% of the floor)\n",
                own, 100.0 * own / f);

    QRandomGenerator rng(7200);
    const QString a = random_fingerprint(rng, 7200);
    const QString unrelated = random_fingerprint(rng, 7200);
    QString similar = a;
    for (int i = 0; i < 300; ++i) {
        similar[rng.bounded(similar.size())] = QChar('n');
    }
    for (const auto& [name, b] :
         {std::pair{"unrelated", unrelated}, std::pair{"similar", similar}}) {
        std::vector<double> times;
        std::size_t distance = 0;
        for (int i = 0; i < 200; ++i) {
            times.push_back(
                seconds_of([&] { distance = similarity_detection::levenshtein_distance(a, b); }));
        }
        std::printf("  distance of two 7,200-letter strings, %-9s %6.3f ms median, %6.3f ms best "
                    "(distance %zu; goal: under 1 ms)\n",
                    name, median(times) * 1e3, *std::min_element(times.begin(), times.end()) * 1e3,
                    distance);
    }
    return 0;
}
