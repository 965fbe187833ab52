// Termination signals on Unix: the handler only writes the signal's number into a socket pair,
// and a QSocketNotifier on the event loop reads it there, where Qt may be called.
#include "platform/termination_signals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

#ifndef Q_OS_WIN
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// What the program wrote last reaches its terminal or its log before the process ends.
void flush_standard_streams() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

} // namespace

#ifndef Q_OS_WIN

namespace {

constexpr int caught_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int caught_count = sizeof(caught_signals) / sizeof(caught_signals[0]);

// Shared with the handler, which may run on any thread at any moment: plain numbers and
// lock-free atomics only.
int signal_socket[2] = {-1, -1};
std::atomic<bool> installed{false};
std::atomic<bool> end_at_once{false};
// The last signal caught that the event loop has not handled yet; 0 for none.
std::atomic<int> unhandled_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

struct sigaction previous_actions[caught_count];
bool replaced[caught_count] = {};

void restore_default_action(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
}

extern "C" void on_termination_signal(int signal_number) {
    // The signal is kept before the flag is read, and end_at_once_from_now() sets the flag before
    // it reads the signal kept: with both in one total order (sequentially consistent), at least
    // one side sees the other's write. Read the other way round, a signal whose handler ran
    // between the flag set and the signal read would be seen by neither, and left to an event
    // loop that is no longer run.
    unhandled_signal.store(signal_number, std::memory_order_seq_cst);
    if (end_at_once.load(std::memory_order_seq_cst)) {
        // Blocked while this handler runs, the raised signal ends the process as it returns.
        restore_default_action(signal_number);
        ::raise(signal_number);
        return;
    }
    const int saved_errno = errno;
    const char byte = static_cast<char>(signal_number);
    // The socket does not block: a flood of signals fills it and loses only repeats.
    [[maybe_unused]] const ssize_t written = ::write(signal_socket[0], &byte, 1);
    errno = saved_errno;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int signal_number)> clean_up)
    : clean_up_(std::move(clean_up)) {
    if (installed.exchange(true)) {
        qFatal("Only one TerminationSignals may exist at a time");
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signal_socket) != 0) {
        qFatal("Cannot create the socket pair for termination signals: %s", std::strerror(errno));
    }
    end_at_once = false;
    unhandled_signal = 0;
    notifier_ = std::make_unique<QSocketNotifier>(signal_socket[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { handle_caught(); });

    for (int i = 0; i < caught_count; ++i) {
        struct sigaction current {};
        ::sigaction(caught_signals[i], nullptr, &current);
        if (current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = on_termination_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        replaced[i] = ::sigaction(caught_signals[i], &action, &previous_actions[i]) == 0;
    }
}

TerminationSignals::~TerminationSignals() {
    for (int i = 0; i < caught_count; ++i) {
        if (replaced[i]) {
            ::sigaction(caught_signals[i], &previous_actions[i], nullptr);
            replaced[i] = false;
        }
    }
    notifier_.reset();
    ::close(signal_socket[0]);
    ::close(signal_socket[1]);
    signal_socket[0] = signal_socket[1] = -1;
    end_at_once = false;
    installed = false;
}

void TerminationSignals::handle_caught() {
    // Cleared before the socket is read: a signal caught meanwhile stays kept, its byte read now
    // or handed over again, rather than cleared with no byte left to hand it over.
    unhandled_signal = 0;
    char bytes[64];
    int signal_number = 0;
    ssize_t count = 0;
    while ((count = ::read(signal_socket[1], bytes, sizeof bytes)) > 0) {
        if (signal_number == 0) {
            signal_number = bytes[0];
        }
    }
    // A signal that arrives while the clean-up runs (a closed terminal's HUP to every process,
    // then the run command's TERM) changes nothing: the ending follows the clean-up.
    if (signal_number == 0 || handling_) {
        return;
    }
    handling_ = true;
    try {
        clean_up_(signal_number);
    } catch (const std::exception& error) {
        std::cerr << "Clean-up on signal " << signal_number << " failed: " << error.what()
                  << std::endl;
    } catch (...) {
        std::cerr << "Clean-up on signal " << signal_number << " failed" << std::endl;
    }
    end_by_signal(signal_number);
}

void TerminationSignals::end_at_once_from_now() {
    if (!installed) {
        return;
    }
    // The flag is set before the signal kept is read (see the handler for why the order matters).
    end_at_once.store(true, std::memory_order_seq_cst);
    // Caught before the flag was set, its handler only queued it for an event loop that this
    // thread no longer runs; one caught from here on ends the process in its handler.
    if (const int pending = unhandled_signal.load(std::memory_order_seq_cst); pending != 0) {
        end_by_signal(pending);
    }
}

void TerminationSignals::clean_up_from_now() {
    end_at_once = false;
}

void end_by_signal(int signal_number) {
    flush_standard_streams();
    restore_default_action(signal_number);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal_number);
    // Only a signal whose default action is not to end the process comes back here.
    std::_Exit(128 + signal_number);
}

#else // Q_OS_WIN

TerminationSignals::TerminationSignals(std::function<void(int signal_number)> clean_up)
    : clean_up_(std::move(clean_up)) {}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::handle_caught() {}

void TerminationSignals::end_at_once_from_now() {}

void TerminationSignals::clean_up_from_now() {}

void end_by_signal(int signal_number) {
    flush_standard_streams();
    std::_Exit(128 + signal_number);
}

#endif

} // namespace platform
