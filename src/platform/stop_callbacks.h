// The two meanings a polled "stop?" callback has in this program, named so no signature leaves
// the reader to guess which one it takes.
#pragma once

#include <functional>

namespace platform {

// Answers true while the work may go on (the job callback convention: a check or job calls it
// between its steps and ends early once it answers false). Empty: the work always goes on.
using KeepGoingCallback = std::function<bool()>;

// Answers true once the work must stop now (the child-process layer polls it while a child
// runs). Empty: nothing ever asks for a stop.
using StopRequestedCallback = std::function<bool()>;

// The stop request that a keep-going callback implies: empty stays empty.
StopRequestedCallback stop_requested_from(const KeepGoingCallback& keep_going);

// True when a keep-going callback is set and answers that the work must end now.
bool stop_asked(const KeepGoingCallback& keep_going);

} // namespace platform
