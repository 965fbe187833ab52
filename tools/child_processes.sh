# Sourced by the run command and the virtual display: starting children without losing a signal
# that comes as they start, and waiting, with a limit, for children that a script started and told
# to end, then ending what is left of them.
# shellcheck shell=bash

# A signal's handler that runs between a child's start (`command &`) and the line that keeps its
# id (`pid=$!`) does not know that child yet, and would end the script without it; so would one
# that runs as a folder is made, before its name is kept. So such a start is marked with
# `starting=1` before it and closed with `started <handler>` once the id or the name is kept; a
# handler that finds a start in progress calls `deferred <number>`, which keeps the signal, and
# `started` hands it to the handler then.
starting=
deferred_signal=

# deferred <number>
# True, keeping the signal for `started`, while a start is in progress; false otherwise.
deferred() {
  [ -n "$starting" ] || return 1
  [ -n "$deferred_signal" ] || deferred_signal=$1
}

# started <handler>
# Closes a start; a signal that came during it is handled now.
started() {
  starting=
  [ -n "$deferred_signal" ] || return 0
  local signal=$deferred_signal
  deferred_signal=
  "$1" "$signal"
}

# parent_in <stat line>
# Sets `parent` to the parent's id in a line of /proc/<pid>/stat. The command's name, in
# parentheses, may hold anything: the state and the parent follow the last parenthesis.
parent_in() {
  local line=${1##*) }
  line=${line#* }
  parent=${line%% *}
}

# is_child <pid>
# True while the process is a child of this shell, not reaped yet. An id that a script keeps
# names its child only until the shell reaps it; after that any process may be given it, and a
# script that signalled or waited for that id would signal or wait for a stranger. So nothing
# here signals or waits for an id that this does not hold for.
is_child() {
  local line parent
  { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 1
  parent_in "$line"
  [ "$parent" = "$BASHPID" ]
}

# tell_to_end <pid>...
# Sends TERM to each of the given children of this shell; an id that is no longer a child's is
# left alone. A child just started is, for a moment, a copy of this shell that has not run its
# program yet (it may be opening its redirections, a pipe that waits for this shell among them):
# it has this shell's handlers, in which a TERM would be lost, and nothing of its program to end
# yet, so it is killed instead. Its command line, this shell's until it runs its program, tells
# which it is.
tell_to_end() {
  local pid
  local -a own child
  mapfile -d '' -t own </proc/$BASHPID/cmdline
  for pid in "$@"; do
    is_child "$pid" || continue
    child=()
    { mapfile -d '' -t child <"/proc/$pid/cmdline"; } 2>/dev/null || :
    if [ "${child[*]}" = "${own[*]}" ]; then
      kill -KILL "$pid" 2>/dev/null || :
    else
      kill -TERM "$pid" 2>/dev/null || :
    fi
  done
}

# tied <command> [argument...]
# Runs the command in place of this shell, as a child just started runs it (`tied command &`),
# so that it gets TERM when the shell that started it dies, however that shell dies, KILL
# included: for a child outside the shell's process group, which a signal to the group does not
# reach. The signal is set up before the command runs; a starting shell gone before that (its
# child would never hear of it) ends the command's start instead. The starting shell is the
# script's own ($$): these scripts start their children from it, never from a subshell.
tied() {
  # shellcheck disable=SC2016 # expanded by the sh that runs it
  exec setpriv --pdeathsig TERM -- sh -c '[ "$PPID" = "$0" ] || exit 1; exec "$@"' "$$" "$@"
}

# output_of <variable> <command> [argument...]
# Sets the variable to what the command prints, less its last line ends, as `variable=$(command)`
# does. Bash 5.2 loses a trap that runs while it reads a `$( )` or a `<( )` (the trap's command
# does not parse: "unexpected EOF while looking for matching `)'"), so a signal would go unheard
# there; it reads backquotes another way, which loses none. Once its traps are set, a script takes
# output through this wherever a signal that went unheard would leave what it starts running.
output_of() {
  local -n output_of_variable=$1
  shift
  # shellcheck disable=SC2006,SC2034 # see above; the variable is the caller's, by its name
  output_of_variable=`"$@"`
}

# The current time in microseconds. EPOCHREALTIME has six decimals, after a point or the locale's
# comma; without it (bash before 5) the whole seconds of SECONDS stand in.
microseconds() {
  now=${EPOCHREALTIME:-${SECONDS}.000000}
  now=${now//[!0-9]/}
}

# wait_within <seconds|forever> <pid>...
# Waits until each of the given children of this shell has ended, or the seconds are out. Returns
# 0 when all have ended, else 1 with those still running in `still_running`. It looks every tenth
# of a second rather than waiting in bash's `wait`, which, in a trap's handler, can miss a child
# that ends as it is called and wait for another instead; and it starts no timer that could stay
# behind. The limit is counted on the clock: SECONDS counts the whole seconds since the script
# began, so a limit in it would be up to a second short. A child that has ended is reaped by the
# shell, so `wait <pid>` afterwards gives its status. Safe under `set -e`.
wait_within() {
  local seconds=$1 pid now deadline=
  shift
  if [ "$seconds" != forever ]; then
    microseconds
    deadline=$((now + seconds * 1000000))
  fi
  local -a running
  still_running=("$@")
  while :; do
    running=()
    for pid in "${still_running[@]}"; do
      is_child "$pid" && running+=("$pid")
    done
    still_running=("${running[@]}")
    ((${#still_running[@]})) || return 0
    if [ -n "$deadline" ]; then
      microseconds
      ((now < deadline)) || return 1
    fi
    sleep 0.1
  done
}

# process_tree <pid>...
# Sets `tree` to the given processes and all that descend from them, as /proc shows them now.
process_tree() {
  local -A children=()
  local stat line pid parent
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    pid=${line%% *}
    parent_in "$line"
    children[$parent]+=" $pid"
  done
  tree=()
  local -a level=("$@") below
  while ((${#level[@]})); do
    tree+=("${level[@]}")
    below=()
    for pid in "${level[@]}"; do
      # shellcheck disable=SC2206 # a list of numbers, split on its spaces
      below+=(${children[$pid]:-})
    done
    level=("${below[@]}")
  done
}

# end_within <seconds> <pid>...
# Waits like wait_within, then kills with KILL those of the children still running, and all that
# they started: a child that ignored its TERM may have children of its own, which would otherwise
# outlive it, moved to another parent where nothing finds them. The tree is stopped before it is
# killed, and collected again until no process joins it, as it may grow while it is collected.
end_within() {
  wait_within "$@" && return 0
  local -A stopped=()
  local pid joined=1
  # One reaped since it was looked at is no child of this shell now, and its id may be another's.
  local -a roots=()
  for pid in "${still_running[@]}"; do
    is_child "$pid" && roots+=("$pid")
  done
  still_running=("${roots[@]}")
  ((${#still_running[@]})) || return 0
  while ((joined)); do
    joined=0
    process_tree "${still_running[@]}"
    for pid in "${tree[@]}"; do
      [ -z "${stopped[$pid]:-}" ] || continue
      stopped[$pid]=1
      joined=1
      kill -STOP "$pid" 2>/dev/null || :
    done
  done
  kill -KILL "${!stopped[@]}" 2>/dev/null || :
  wait "${still_running[@]}" 2>/dev/null || :
}
