#!/usr/bin/env bash
# Runs a command on a virtual X display of its own; every virtual display of the project starts
# here. Xvfb takes a free display number itself and reports it (-displayfd), so two starts at
# once never share one, listens on no TCP port, and admits only clients holding this run's random
# cookie. The command runs once the server is ready, with DISPLAY and XAUTHORITY set; when it
# ends, on Ctrl+C and on TERM the server ends too and its files are removed. The status is the
# command's (128 and the signal's number after a signal).
#
#   tools/virtual_display.sh [--screen WIDTHxHEIGHTxDEPTH] [--] command [argument...]
set -uo pipefail
# shellcheck source=tools/child_processes.sh
source "$(dirname "${BASH_SOURCE[0]}")/child_processes.sh"

say() { echo "virtual display: $*" >&2; }
usage() {
  echo "usage: $0 [--screen WIDTHxHEIGHTxDEPTH] [--] command [argument...]" >&2
  exit 2
}

screen=1280x800x24
while (($#)); do
  case $1 in
    --screen) (($# >= 2)) || usage; screen=$2; shift 2 ;;
    --screen=*) screen=${1#*=}; shift ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
(($#)) || usage
[[ $screen =~ ^[0-9]+x[0-9]+x[0-9]+$ ]] || usage
# How long the server may take to be ready: it takes well under a second on an idle machine.
start_limit=${VARIONNE_DISPLAY_START_LIMIT:-60}

for program in Xvfb xauth setpriv; do
  if ! command -v "$program" >/dev/null; then
    say "cannot start Xvfb: $program is not installed"
    exit 1
  fi
done

folder=
server_pid=
command_pid=
signalled=

# Another signal while it ends the server would end this script before the server: signals are
# ignored from here on, until one that ended the run is raised again.
finish() {
  trap - EXIT
  trap '' INT TERM HUP
  if [ -n "$server_pid" ]; then
    tell_to_end "$server_pid"
    wait "$server_pid" 2>/dev/null
  fi
  [ -z "$folder" ] || rm -rf "$folder"
}
trap finish EXIT
# A signal before the command runs ends the start; one while it runs is passed on to it (it
# ignores Ctrl+C's own, being started in the background), and the command's end ends the rest.
on_signal() { # on_signal <number>
  # What is being made (the folder, the server, the command) is ended once it is known.
  if deferred "$1"; then return; fi
  signalled=$1
  if [ -n "$command_pid" ]; then
    tell_to_end "$command_pid"
  else
    finish
    trap - "$1"
    kill "-$1" $$
    exit $((128 + $1))
  fi
}
trap 'on_signal 2' INT
trap 'on_signal 15' TERM
trap 'on_signal 1' HUP

starting=1
output_of folder mktemp -d "${TMPDIR:-/tmp}/varionne-display.XXXXXX" || folder=
started on_signal
if [ -z "$folder" ]; then
  say "cannot start Xvfb: no temporary folder"
  exit 1
fi
authority=$folder/Xauthority

# The server reads its authority file once, at its start, before its number is known, so the
# cookie is filed for every display number (a wildcard entry: family FFFF, no address, no
# number), as clients look it up by theirs.
random_cookie() { od -An -N16 -tx1 /dev/urandom | tr -d ' \n'; }
output_of cookie random_cookie
# shellcheck disable=SC2154 # set by output_of
if [ ${#cookie} -ne 32 ] ||
  ! printf 'ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$cookie" |
  xauth -q -f "$authority" nmerge - 2>"$folder/xauth.log"; then
  say "cannot start Xvfb: no authority file ($(tail -n 1 "$folder/xauth.log" 2>/dev/null))"
  exit 1
fi

if ! mkfifo "$folder/display"; then
  say "cannot start Xvfb: no pipe for its display number in $folder"
  exit 1
fi
# Bash reports a child that dies of a signal with a line of its own ("Aborted  Xvfb ..."), after
# whatever command it ran when it noticed; the start is quiet, so the reason below is the one line
# a failed start prints.
# The server runs in a process group of its own (bash's job control, on for its start only), out
# of the terminal's: Ctrl+C would otherwise end it at once, under a command that is still ending
# and may need its display for that. This script ends it once the command has ended; should the
# script die first (a KILL to its group, which the server's does not get), `tied` ends it then.
{
  starting=1
  set -m
  tied Xvfb -displayfd 3 -nolisten tcp -auth "$authority" -screen 0 "$screen" \
    3>"$folder/display" </dev/null >"$folder/server.log" 2>&1 &
  server_pid=$!
  set +m
  started on_signal
  # Opening the pipe waits for the server's end of it, which opens at once; the server writes its
  # number there when it takes connections, and an end without a number means it could not start.
  exec 4<"$folder/display"
  number=
  read_status=0
  read -r -t "$start_limit" -u 4 number || read_status=$?
  exec 4<&-
  # The pipe's end without a number comes as the server ends: it is given a few seconds to.
  if ! [[ $number =~ ^[0-9]+$ ]] && ((read_status == 1)); then
    wait_within 5 "$server_pid"
  fi
  server_status=
  if ! is_child "$server_pid"; then
    wait "$server_pid"
    server_status=$?
    server_pid=
  fi
} 2>/dev/null
if [ -n "$server_status" ] || ! [[ $number =~ ^[0-9]+$ ]]; then
  last=$(grep -v -e '^(EE) *$' -e '^ *$' "$folder/server.log" | tail -n 1 |
    sed -e 's/^(EE) *//' -e 's/ *(EE) *$//')
  if [ -z "$server_status" ]; then
    if ((read_status > 128)); then
      reason="no display reported within $start_limit s"
    elif [ -n "$number" ]; then
      reason="Xvfb reported \"$number\", not a display number"
    else
      reason="Xvfb reported no display number"
    fi
  elif ((server_status > 128)); then
    reason="Xvfb ended by signal $(kill -l "$server_status")"
  elif [ -n "$last" ]; then
    # Xvfb's own reason, its log's last line, says it all.
    reason=$last
    last=
  else
    reason="Xvfb ended with status $server_status, reporting no display"
  fi
  [ -z "$last" ] || reason+="; its log ends: $last"
  say "cannot start Xvfb: $reason"
  exit 1
fi

# Standard input is passed on: a command in the background would otherwise read /dev/null.
starting=1
DISPLAY=:$number XAUTHORITY=$authority "$@" <&0 &
command_pid=$!
started on_signal
# A signal interrupts the wait, its handler having told the command to end (or came as the command
# started, and was passed on since); the command is then given 10 s to end, and killed with all
# it started if it has not.
while [ -z "$signalled" ]; do
  wait "$command_pid"
  status=$?
  [ -n "$signalled" ] || is_child "$command_pid" || break
done
if [ -n "$signalled" ]; then
  end_within 10 "$command_pid"
  # Ended by the signal, as its sender expects: a shell that ran this one goes on only when it
  # was not interrupted itself.
  finish
  trap - "$signalled"
  kill "-$signalled" $$
  exit $((128 + signalled))
fi
exit "$status"
