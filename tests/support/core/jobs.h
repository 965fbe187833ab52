// Fixtures of the variant-job tests: the scripted stand-in for FFmpeg (its "log" directive writes
// what logged_runs reads), render commands of the shape the command builder makes, and a look at
// whether a child process is still there.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace test_support {

// The compiled stand-in (tools/fake_ffmpeg), built beside the test programs.
QString fake_ffmpeg_program();

// Writes the directives (one per entry) as a script file in `dir` and returns its path.
QString write_fake_script(const QString& dir, const QStringList& directives);

// The stand-in as the program of a command, playing `script`; `arguments` follow.
QStringList fake_command(const QString& script, const QStringList& arguments = {});

// A render of `input` into `output` with libx264 and aac at debug level, as the command
// builder writes one (the program first, "-y" after it); `before_input` goes before "-i".
QStringList render_command(const QString& ffmpeg, const QString& input, const QString& output,
                           const QStringList& before_input = {});

// The process id a "pid" directive wrote, or -1.
long long written_pid(const QString& path);

// True while a process with this id exists (a zombie counts as gone).
bool process_exists(long long pid);

} // namespace test_support
