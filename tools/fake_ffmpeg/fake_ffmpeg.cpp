// A stand-in for FFmpeg that plays a script, for the error paths the real program cannot be made
// to take on demand: chunks of its error stream with pauses, raw bytes, floods of debug lines,
// its answer to "q", deafness to "q" and SIGTERM, silence, a crash.
//
// The script is the file after "--script" when that opens the argument list, else the file named
// by FAKE_FFMPEG_SCRIPT; without either the program exits 0 at once. One directive per line:
//   log PATH        append a line "--- run ---", then the arguments, one per line, to PATH
//   pid PATH        write the process id to PATH
//   err TEXT        write TEXT to standard error; out TEXT: to standard output
//                   (escapes: \n \r \t \\ \xHH; no line end is added)
//   sleep MS        pause
//   flood MB EVERY [STREAMS]
//                   write MB megabytes of debug lines to standard error, every EVERY-th of them a
//                   progress line "... time=HH:MM:SS.00 ..." ending in "\r"; STREAMS "out" writes
//                   them to standard output instead, "both" to both in turns, 64 KiB at a time;
//                   EVERY 0: no progress lines, the first 64 KiB written again and again;
//                   EVERY -1: one line that never ends, 64 KiB of "x" again and again
//   on_q TEXT       what to write to standard error when "q" arrives on standard input
//   q_exit N        the exit code after "q" (default 0)
//   deaf            never read standard input and ignore SIGTERM
//   wait            block until "q" arrives (for ever when deaf)
//   crash           end killed by a signal, as a crashed FFmpeg does
//   exit N          end with code N (the end of the script ends with 0)
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::mutex output_mutex;
std::string q_reply;
int q_exit_code = 0;

void write_all(int fd, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(output_mutex);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        switch (c) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x':
            if (i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            }
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Waits for "q" on standard input; answers as FFmpeg would, with the scripted reply and code.
void listen_for_q() {
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1) {
        if (c == 'q') {
            write_all(STDERR_FILENO, q_reply);
            std::_Exit(q_exit_code);
        }
    }
}

std::string progress_line(long long second) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "frame=%6lld fps= 25 q=28.0 size=     256kB time=%02lld:%02lld:%02lld.00 "
                  "bitrate= 512.0kbits/s speed=1.0x\r",
                  second * 25, second / 3600, second / 60 % 60, second % 60);
    return text;
}

void flood(long long megabytes, long long every, const std::string& streams) {
    const long long total = megabytes * 1024 * 1024;
    long long written = 0;
    long long line = 0;
    long long chunks = 0;
    std::string chunk;
    auto stream = [&] {
        if (streams == "out") {
            return STDOUT_FILENO;
        }
        return streams == "both" && chunks % 2 == 1 ? STDOUT_FILENO : STDERR_FILENO;
    };
    if (every < 0) {
        chunk.assign(64 * 1024, 'x');
    }
    while (written < total) {
        if (every <= 0 && (chunks > 0 || every < 0)) {
            // Without progress lines every chunk reads alike: the first one again, at the pace
            // of the writes alone.
            written += static_cast<long long>(chunk.size());
            write_all(stream(), chunk);
            ++chunks;
            continue;
        }
        ++line;
        if (every > 0 && line % every == 0) {
            chunk += progress_line(line / every);
        } else {
            char text[160];
            std::snprintf(text, sizeof text,
                          "[h264 @ 0x55d0c0ffee00] nal_unit_type: 1(Coded slice of a non-IDR "
                          "picture), nal_ref_idc: 2, line %lld\n",
                          line);
            chunk += text;
        }
        if (chunk.size() >= 64 * 1024) {
            written += static_cast<long long>(chunk.size());
            write_all(stream(), chunk);
            ++chunks;
            if (every != 0) {
                chunk.clear();
            }
        }
    }
    if (every > 0) {
        write_all(stream(), chunk);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string script_path;
    if (arguments.size() >= 2 && arguments[0] == "--script") {
        script_path = arguments[1];
    } else if (const char* env = std::getenv("FAKE_FFMPEG_SCRIPT")) {
        script_path = env;
    }
    std::vector<std::pair<std::string, std::string>> steps;
    if (!script_path.empty()) {
        std::ifstream script(script_path);
        if (!script) {
            std::fprintf(stderr, "fake_ffmpeg: cannot read the script %s\n", script_path.c_str());
            return 70;
        }
        for (std::string line; std::getline(script, line);) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            const auto blank = line.find(' ');
            steps.emplace_back(line.substr(0, blank),
                               blank == std::string::npos ? "" : line.substr(blank + 1));
        }
    }

    bool deaf = false;
    for (const auto& [verb, rest] : steps) {
        if (verb == "deaf") {
            deaf = true;
        } else if (verb == "on_q") {
            q_reply = unescape(rest);
        } else if (verb == "q_exit") {
            q_exit_code = std::stoi(rest);
        }
    }
    if (deaf) {
        std::signal(SIGTERM, SIG_IGN);
    } else {
        std::thread(listen_for_q).detach();
    }

    for (const auto& [verb, rest] : steps) {
        if (verb == "log") {
            std::ofstream log(rest, std::ios::app);
            log << "--- run ---\n";
            for (const auto& argument : arguments) {
                log << argument << '\n';
            }
        } else if (verb == "pid") {
            std::ofstream(rest) << ::getpid() << '\n';
        } else if (verb == "err") {
            write_all(STDERR_FILENO, unescape(rest));
        } else if (verb == "out") {
            write_all(STDOUT_FILENO, unescape(rest));
        } else if (verb == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoll(rest)));
        } else if (verb == "flood") {
            std::istringstream numbers(rest);
            long long megabytes = 0;
            long long every = 0;
            std::string streams;
            numbers >> megabytes >> every >> streams;
            flood(megabytes, every, streams.empty() ? "err" : streams);
        } else if (verb == "wait") {
            for (;;) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        } else if (verb == "crash") {
            // SIGKILL, since a sanitizer build catches the other crash signals and exits normally.
            ::kill(::getpid(), SIGKILL);
        } else if (verb == "exit") {
            std::lock_guard<std::mutex> lock(output_mutex);
            std::_Exit(std::stoi(rest));
        }
    }
    std::lock_guard<std::mutex> lock(output_mutex);
    std::_Exit(0);
}
