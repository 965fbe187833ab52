// Measures what the job runner adds to an FFmpeg render, and its memory under a flood of debug
// lines. Run by hand: bench_jobs [rounds] [clip folder] [render|flood]
#include "platform/app_paths.h"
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

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kClipSeconds = 60;

QString ffmpeg_program() {
    const QString beside = platform::ffmpeg_program_path();
    return QFileInfo(beside).isExecutable() ? beside : QStandardPaths::findExecutable("ffmpeg");
}

QString fake_ffmpeg_program() {
    return QDir(QCoreApplication::applicationDirPath()).filePath("fake_ffmpeg");
}

// FFmpeg run the plainest way there is, its error stream thrown away unread.
bool bare_run(const QStringList& command) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(command.first(), command.mid(1));
    if (!process.waitForStarted(-1)) {
        return false;
    }
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString make_clip(const QString& folder, const QString& ffmpeg) {
    QDir().mkpath(folder);
    const QString clip = QDir(folder).filePath("bench_60s_640x360_sound.mp4");
    if (QFileInfo::exists(clip)) {
        return clip;
    }
    std::printf("Making the %d-second 640x360 clip with sound once: %s\n", kClipSeconds,
                qPrintable(clip));
    std::fflush(stdout);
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

double own_processor_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Peak resident memory of this process in KiB (VmHWM), and a reset of it to the current size.
long peak_rss_kib() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

bool reset_peak_rss() {
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

void flood_memory() {
    QTemporaryDir dir;
    const QString script = dir.filePath("flood.txt");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write("flood 100 100\n") < 0) {
        std::printf("cannot write the flood script\n");
        return;
    }
    file.close();
    const bool reset = reset_peak_rss();
    const long before = peak_rss_kib();
    int progress_calls = 0;
    QElapsedTimer timer;
    timer.start();
    const bool ok = video_processing::create_video({fake_ffmpeg_program(), "--script", script}, 1e6,
                                                   1.0, [&](int) { ++progress_calls; });
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long after = peak_rss_kib();
    std::printf("flood: 100 MB of debug lines, %d progress lines, %s, %.2f s\n", progress_calls,
                ok ? "exit 0" : "FAILED", seconds);
    std::printf("flood: peak RSS %ld KiB before, %ld KiB after: growth %.1f MiB%s (goal < 20 MB)\n",
                before, after, (after - before) / 1024.0,
                reset ? "" : " (peak could not be reset; growth is from the start)");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 3;
    const QString folder =
        argc > 2 ? QString(argv[2]) : QDir(app.applicationDirPath()).filePath("bench_data");

    const QString part = argc > 3 ? QString(argv[3]) : QString();
    // Memory first, while the process is small.
    if (part != "render") {
        flood_memory();
    }
    if (part == "flood") {
        return 0;
    }

    const QString ffmpeg = ffmpeg_program();
    const QString clip = make_clip(folder, ffmpeg);
    if (clip.isEmpty()) {
        std::printf("could not make the clip with %s\n", qPrintable(ffmpeg));
        return 1;
    }
    QTemporaryDir out;
    double bare_total = 0.0;
    double job_total = 0.0;
    double job_cpu = 0.0;
    double bare_cpu = 0.0;
    for (int round = 0; round < rounds; ++round) {
        const QStringList command = render_command(ffmpeg, clip, out.filePath("copy.mp4"));
        auto bare = [&] {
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
    std::printf("render of %d s 640x360 with sound, %d rounds: bare %.3f s, create_video %.3f s, "
                "ratio %.3f (goal <= 1.02)\n",
                kClipSeconds, rounds, bare_total / rounds, job_total / rounds,
                job_total / bare_total);
    std::printf("own processor time during create_video: %.3f s, %.2f %% of its wall time "
                "(goal < 1 %%)\n",
                job_cpu / rounds, 100.0 * job_cpu / job_total);
    std::printf("own processor time during the bare render (starting and waiting for FFmpeg): "
                "%.3f s\n",
                bare_cpu / rounds);
    return 0;
}
