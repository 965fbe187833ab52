// How the system tells this program to end other than through its window: on Unix the signals
// INT, TERM and HUP (Ctrl+C, `kill`, a service manager, a closed terminal, the end of a desktop
// session), turned into the program's own clean-up on its event loop. On Windows the end of a
// session arrives as a close of the window, and nothing is caught here.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

class TerminationSignals {
public:
    // Catches INT, TERM and HUP and, for each signal caught, calls `clean_up` with its number on
    // the event loop of the thread that creates this object, then ends the process by that same
    // signal, so that whoever started it sees it end as it did before it cleaned up. A signal
    // that the process was started ignoring stays ignored: a script's background job ignores
    // INT, and so must everything it runs. One object at a time.
    explicit TerminationSignals(std::function<void(int signal_number)> clean_up);
    // Puts back what the signals did before.
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // From now on a signal ends the process at once, by that signal, without cleaning up; a
    // signal caught before and not yet handled ends it now. For the waits on the event loop's
    // thread where nothing is left to clean up (the last usage events, a thread that only talks
    // to the network): there the event loop would never hand the signal on. Does nothing while
    // no TerminationSignals exists.
    static void end_at_once_from_now();
    // Hands signals to the clean-up again, as before end_at_once_from_now().
    static void clean_up_from_now();

private:
    void handle_caught();

    std::function<void(int)> clean_up_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool handling_ = false;
};

// Ends the process by `signal_number` as that signal's default action does (on Windows, with
// the exit status 128 plus the number), after flushing the standard streams. Never returns.
[[noreturn]] void end_by_signal(int signal_number);

} // namespace platform
