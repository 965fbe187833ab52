// Measures what the job runner adds to an FFmpeg render, its memory under floods of debug lines
// and of standard output, the time a stop takes while both streams flood, and how long the
// keep-or-delete checks of one batch take side by side against one after another. Run by hand:
// bench_jobs [rounds] [clip folder] [render|flood|batch]
#include "platform/app_paths.h"
#include "similarity_detection/video_similarity_core.h"
#include "video_processing/file_processing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Length of the generated clip in seconds; the render rounds also hand it to create_video as the
// input length, so progress is reckoned against these 60 seconds.
constexpr int kClipSeconds = 60;

// Prefers the FFmpeg at the platform's path when that file is executable, else the first "ffmpeg"
// on the search path; the result is empty when neither exists, and the render part then fails at
// make_clip.
QString ffmpeg_program() {
    const QString beside = platform::ffmpeg_program_path();
    return QFileInfo(beside).isExecutable() ? beside : QStandardPaths::findExecutable("ffmpeg");
}

// The FFmpeg build with libvmaf that the build places beside the programs.
QString vmaf_ffmpeg_program() {
    return QDir(QCoreApplication::applicationDirPath()).filePath("extensions/vmaf/ffmpeg");
}

// The program beside this one that the flood runs hand to create_video, fed a script file of
// directives through --script.
QString fake_ffmpeg_program() {
    return QDir(QCoreApplication::applicationDirPath()).filePath("fake_ffmpeg");
}

// FFmpeg run the plainest way there is, its error stream thrown away unread.
bool bare_run(const QStringList& command) {
    QProcess process;
    // Both streams go to the null device, so no pipe fills up and stalls the child, and this
    // process spends nothing reading them.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The first element is the program and the rest its arguments, the same layout render_command
    // and make_variant produce.
    process.start(command.first(), command.mid(1));
    // A timeout of -1 waits without limit; false only when the program could not start at all.
    if (!process.waitForStarted(-1)) {
        return false;
    }
    process.waitForFinished(-1);
    // A crash or a nonzero exit code both count as failure.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The clip is reused across runs once it exists, so only the first run pays for the encode.
QString make_clip(const QString& folder, const QString& ffmpeg) {
    QDir().mkpath(folder);
    const QString clip = QDir(folder).filePath("bench_60s_640x360_sound.mp4");
    if (QFileInfo::exists(clip)) {
        return clip;
    }
    std::printf("Making the %d-second 640x360 clip with sound once: %s\n", kClipSeconds,
                qPrintable(clip));
    std::fflush(stdout);
    // Encoding goes to a partial name and is renamed only on success, so an interrupted encode
    // never leaves a file under the final name that the exists check above would accept.
    const QString partial = clip + ".part.mp4";
    if (!bare_run({ffmpeg,     "-y",
                   "-f",       "lavfi",
                   "-i",       "testsrc2=s=640x360:r=25",
                   "-f",       "lavfi",
                   "-i",       "sine=frequency=440:sample_rate=44100",
                   "-t",       QString::number(kClipSeconds),
                   "-c:v",     "libx264",
                   "-preset",  "veryfast",
                   "-pix_fmt", "yuv420p",
                   "-c:a",     "aac",
                   partial}) ||
        !QFile::rename(partial, clip)) {
        return {};
    }
    return clip;
}

// A render as the command builder writes one: a filter graph, libx264 and aac, debug logging.
QStringList render_command(const QString& ffmpeg, const QString& input, const QString& output) {
    // Maps the filtered video and the input's audio into one output; "-y" overwrites the same
    // copy.mp4 every round.
    return {ffmpeg,
            "-y",
            "-i",
            input,
            "-filter_complex",
            "[0:v]hflip,eq=brightness=0.03:saturation=1.1,crop=iw-16:ih-8,scale=640:360[vout]",
            "-map",
            "[vout]",
            "-map",
            "0:a",
            "-c:v",
            "libx264",
            "-c:a",
            "aac",
            "-loglevel",
            "debug",
            output};
}

// User plus system time of this process alone, not of its children, so FFmpeg's own work is left
// out and only the runner's cost shows.
double own_processor_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Peak resident memory of this process in KiB (VmHWM), and a reset of it to the current size.
long peak_rss_kib() {
    // Reads the Linux status file; -1 when it cannot be opened or has no VmHWM line.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // A line such as "VmHWM:   51200 kB" loses its six-letter label, then its spaces, and
            // the first word, 51200, is the peak in KiB.
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

bool reset_peak_rss() {
    // Writing "5" to clear_refs sets the peak resident size back to the current size; true only
    // when the file opened and the one byte was written.
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// One run of the stand-in playing `directives` through create_video, with a stop once
// `stop_after` progress lines came (never when negative): the time of the run and from the stop
// to the return, and how much the peak resident memory grew.
void flood_run(const char* what, const QStringList& directives, int stop_after = -1) {
    // The temporary folder, and the script in it, is removed when this function returns.
    QTemporaryDir dir;
    const QString script = dir.filePath("flood.txt");
    QFile file(script);
    // One directive per line, with a final newline after the last.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write((directives.join('\n') + '\n').toUtf8()) < 0) {
        std::printf("cannot write the flood script\n");
        return;
    }
    file.close();
    // The reset comes before the first reading, so the growth printed below covers this run only
    // when it succeeded.
    const bool reset = reset_peak_rss();
    const long before = peak_rss_kib();
    int progress_calls = 0;
    QElapsedTimer timer;
    QElapsedTimer since_stop;
    timer.start();
    // The last callback answers whether to go on: with stop_after 3 it returns true for the first
    // three progress calls' span and false from then on; since_stop starts at the first false, so
    // it times the stop to the return.
    const bool ok = video_processing::create_video(
        {fake_ffmpeg_program(), "--script", script}, 1e6, 1.0, [&](int) { ++progress_calls; },
        [&] {
            if (stop_after < 0 || progress_calls < stop_after) {
                return true;
            }
            if (!since_stop.isValid()) {
                since_stop.start();
            }
            return false;
        });
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long after = peak_rss_kib();
    std::printf("flood, %s: %d progress lines, %s, %.2f s", what, progress_calls,
                ok ? "exit 0" : (since_stop.isValid() ? "stopped" : "FAILED"), seconds);
    if (since_stop.isValid()) {
        std::printf(", %.2f s from the stop to the return", since_stop.nsecsElapsed() / 1e9);
    }
    // Growth is the KiB difference over 1024, e.g. 20480 KiB more is 20.0 MiB.
    std::printf("\nflood, %s: peak RSS %ld KiB before, %ld KiB after: growth %.1f MiB%s\n", what,
                before, after, (after - before) / 1024.0,
                reset ? "" : " (peak could not be reset; growth is from the start)");
    std::fflush(stdout);
}

void flood_memory() {
    flood_run("100 MB of debug lines (goal: growth < 20 MB)", {"flood 100 100"});
    flood_run("1 GB on standard output", {"err start\\n", "flood 1024 0 out", "err end\\n"});
    // Deaf to "q" and SIGTERM: the stop goes through every step to the kill.
    flood_run("a stop while both streams flood", {"deaf", "flood 4096 100 both"}, 3);
}

// Standard output goes nowhere while it lives: each check writes the whole bookkeeping.
class QuietStdout {
public:
    QuietStdout() {
        // Flushing first sends text already buffered to the real output, not to /dev/null.
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        // When /dev/null cannot be opened, standard output stays as it was and saved_ still holds
        // a copy to restore.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
    }
    ~QuietStdout() {
        // Text written while quiet is flushed into /dev/null before descriptor 1 is restored.
        std::fflush(stdout);
        if (saved_ >= 0) {
            ::dup2(saved_, STDOUT_FILENO);
            ::close(saved_);
        }
    }
    // Not copyable, so the saved descriptor is restored and closed only once.
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};

struct BatchTiming {
    // Wall seconds of one batch, calls to the measure function, and bookkeeping entries left with
    // status "active".
    double seconds = 0.0;
    int measurements = 0;
    int kept = 0;
};

// The checks of `copies` against `original` with one bookkeeping: each on a thread of its own,
// as the jobs of a batch run them, or one after another on this thread.
BatchTiming time_batch(const QString& original, const QStringList& copies,
                       const similarity_detection::VmafFunction& measure, double threshold,
                       bool side_by_side) {
    // One bookkeeping shared by every check of this batch, so later checks see the copies earlier
    // ones kept.
    auto batch = std::make_shared<similarity_detection::BatchBookkeeping>();
    std::atomic<int> measurements{0};
    auto check = [&](const QString& copy) {
        similarity_detection::AiCheckArguments a;
        a.ffmpeg_path = vmaf_ffmpeg_program();
        a.original_video = original;
        a.copy_video_path = copy;
        a.bookkeeping = batch;
        a.similarity_threshold = threshold;
        // Wraps the measure to count each call; the counter is atomic because the side-by-side
        // threads call it at once.
        a.measure = [&](const similarity_detection::VmafArguments& m) {
            ++measurements;
            return measure(m);
        };
        similarity_detection::check_video_similarity_with_ai(a);
    };
    QElapsedTimer timer;
    {
        // The timer starts after the redirection and is read after the destructor restores
        // standard output.
        QuietStdout quiet;
        timer.start();
        if (side_by_side) {
            std::vector<std::thread> threads;
            for (const QString& copy : copies) {
                // Each thread gets its own copy of the path; the lambda's captures still refer to
                // this function's locals, which the joins below keep alive.
                threads.emplace_back(check, copy);
            }
            for (std::thread& thread : threads) {
                thread.join();
            }
        } else {
            for (const QString& copy : copies) {
                check(copy);
            }
        }
    }
    BatchTiming timing{timer.nsecsElapsed() / 1e9, measurements.load(), 0};
    // Counts the entries stored under the original's path whose status is "active".
    for (const auto& [key, entry] : batch->shared_json[original.toStdString()].items()) {
        timing.kept += entry.value("status", std::string()) == "active" ? 1 : 0;
    }
    return timing;
}

void report_batch(const char* what, const QString& original, const QStringList& copies,
                  const similarity_detection::VmafFunction& measure, double threshold, int rounds) {
    BatchTiming side{};
    BatchTiming serial{};
    for (int round = 0; round < rounds; ++round) {
        // Rotating the order, as the render rounds do.
        const bool side_first = round % 2 == 0;
        const BatchTiming first = time_batch(original, copies, measure, threshold, side_first);
        const BatchTiming second = time_batch(original, copies, measure, threshold, !side_first);
        const BatchTiming& s = side_first ? first : second;
        const BatchTiming& o = side_first ? second : first;
        std::printf("batch %s, round %d: side by side %.3f s (%d measurements, %d kept), one after "
                    "another %.3f s (%d measurements, %d kept)\n",
                    what, round + 1, s.seconds, s.measurements, s.kept, o.seconds, o.measurements,
                    o.kept);
        std::fflush(stdout);
        // Only the seconds are summed; measurement and kept counts are printed per round only.
        side.seconds += s.seconds;
        serial.seconds += o.seconds;
    }
    // Per-round averages and the ratio of the sums: 1.0 s side by side against 2.0 s one after
    // another prints 0.50.
    std::printf(
        "batch %s of %lld copies, %d rounds: side by side %.3f s, one after another %.3f s, "
        "ratio %.2f\n",
        what, static_cast<long long>(copies.size()), rounds, side.seconds / rounds,
        serial.seconds / rounds, side.seconds / serial.seconds);
}

// A copy of `clip` changed a little (mirrored, brighter by `step`), as a variant would be.
bool make_variant(const QString& ffmpeg, const QString& clip, const QString& copy, int step) {
    // Copies 1 to 4 get brightness 0.02, 0.04, 0.06 and 0.08; "-an" leaves out the sound.
    return bare_run({ffmpeg, "-y", "-i", clip, "-vf",
                     QString("hflip,eq=brightness=%1").arg(0.02 * step), "-an", "-c:v", "libx264",
                     "-preset", "veryfast", copy});
}

void batch_timing(int rounds, const QString& folder, const QString& ffmpeg) {
    constexpr int kCopies = 4;
    QStringList names;
    for (int i = 1; i <= kCopies; ++i) {
        // These names need no files: the waiting measure below never opens them.
        names << QString("copy_%1.mp4").arg(i);
    }
    // A measurement that only waits: the checks' own cost against the time they spend waiting.
    const similarity_detection::VmafFunction waiting =
        [](const similarity_detection::VmafArguments& m) {
            // Returns 50 when the reference is the original and 60 for any other reference, after
            // half a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return similarity_detection::VmafMeasurement{
                m.reference_video == "original.mp4" ? 50.0 : 60.0, QString()};
        };
    report_batch("with 500 ms measurements", "original.mp4", names, waiting, 90.0, rounds);

    const QString vmaf = vmaf_ffmpeg_program();
    // Without the libvmaf build only the waiting batch is reported.
    if (!QFileInfo(vmaf).isExecutable()) {
        std::printf("no FFmpeg with libvmaf at %s: the real measurements are left out\n",
                    qPrintable(vmaf));
        return;
    }
    const QString clip = make_clip(folder, ffmpeg);
    QTemporaryDir out;
    QStringList copies;
    for (int i = 1; i <= kCopies; ++i) {
        // names is indexed from 0 while i counts from 1.
        copies << out.filePath(names[i - 1]);
        if (!make_variant(ffmpeg, clip, copies.last(), i)) {
            std::printf("could not make %s\n", qPrintable(copies.last()));
            return;
        }
    }
    // Threshold 100: every copy stays, so each check compares with every copy kept before it.
    report_batch("with real VMAF runs", clip, copies, similarity_detection::calculate_vmaf, 100.0,
                 rounds);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Rounds are at least 1; an argument that is not a number reads as 0 and becomes 1.
    const int rounds = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 3;
    const QString folder =
        argc > 2 ? QString(argv[2]) : QDir(app.applicationDirPath()).filePath("bench_data");

    // Empty runs all three parts in order: flood, batch, then render; "flood" or "batch" runs that
    // part alone.
    const QString part = argc > 3 ? QString(argv[3]) : QString();
    // Memory first, while the process is small.
    if (part.isEmpty() || part == "flood") {
        flood_memory();
    }
    if (part == "flood") {
        return 0;
    }

    const QString ffmpeg = ffmpeg_program();
    if (part.isEmpty() || part == "batch") {
        batch_timing(rounds, folder, ffmpeg);
    }
    if (part == "batch") {
        return 0;
    }
    const QString clip = make_clip(folder, ffmpeg);
    if (clip.isEmpty()) {
        std::printf("could not make the clip with %s\n", qPrintable(ffmpeg));
        return 1;
    }
    // Holds copy.mp4, written over by every render.
    QTemporaryDir out;
    double bare_total = 0.0;
    double job_total = 0.0;
    double job_cpu = 0.0;
    double bare_cpu = 0.0;
    for (int round = 0; round < rounds; ++round) {
        const QStringList command = render_command(ffmpeg, clip, out.filePath("copy.mp4"));
        auto bare = [&] {
            // The bare render's own processor time is the baseline: what starting and waiting for
            // FFmpeg costs without the runner.
            const double cpu_before = own_processor_seconds();
            QElapsedTimer timer;
            timer.start();
            if (!bare_run(command)) {
                std::printf("bare render failed\n");
            }
            const double s = timer.nsecsElapsed() / 1e9;
            bare_cpu += own_processor_seconds() - cpu_before;
            bare_total += s;
            return s;
        };
        auto job = [&] {
            const double cpu_before = own_processor_seconds();
            QElapsedTimer timer;
            timer.start();
            int last = 0;
            // Keeps only the last progress value reported, printed per round.
            if (!video_processing::create_video(command, kClipSeconds, 1.0,
                                                [&](int value) { last = value; })) {
                std::printf("create_video failed\n");
            }
            const double s = timer.nsecsElapsed() / 1e9;
            job_cpu += own_processor_seconds() - cpu_before;
            job_total += s;
            return std::pair{s, last};
        };
        double b = 0.0;
        std::pair<double, int> j;
        // Even rounds render bare first, odd rounds through create_video first, so a warm cache or
        // drifting speed favours neither.
        if (round % 2 == 0) {
            b = bare();
            j = job();
        } else {
            j = job();
            b = bare();
        }
        std::printf("round %d: bare %.3f s, create_video %.3f s (last progress %d)\n", round + 1, b,
                    j.first, j.second);
        std::fflush(stdout);
    }
    // Ratio of totals: 10.0 s bare against 10.1 s through create_video prints 1.010.
    std::printf("render of %d s 640x360 with sound, %d rounds: bare %.3f s, create_video %.3f s, "
                "ratio %.3f (goal <= 1.02)\n",
                kClipSeconds, rounds, bare_total / rounds, job_total / rounds,
                job_total / bare_total);
    // The runner's processor time as a share of its wall time: 0.05 s over 10 s is 0.50 %.
    std::printf("own processor time during create_video: %.3f s, %.2f %% of its wall time "
                "(goal < 1 %%)\n",
                job_cpu / rounds, 100.0 * job_cpu / job_total);
    std::printf("own processor time during the bare render (starting and waiting for FFmpeg): "
                "%.3f s\n",
                bare_cpu / rounds);
    return 0;
}
