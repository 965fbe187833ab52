#!/usr/bin/env bash
# Starts Varionne from a build folder. Unless the settings name a real server, a loopback
# stand-in of the maker's server is started first (with a certificate authority made for this
# run) and the program is pointed at it, so the splash passes its update check and hands over.
# Ctrl+C, TERM or HUP, to the terminal or to this script alone, ends all it started.
#
#   tools/start.sh <bindir>
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/child_processes.sh
source "$here/child_processes.sh"
bindir=$(cd "${1:?usage: $0 <bindir>}" && pwd)
program=$bindir/Varionne
settings=$bindir/varionne.ini

configured_host() {
  if [ -n "${VARIONNE_SERVER_HOST:-}" ]; then
    echo "$VARIONNE_SERVER_HOST"
  elif [ -f "$settings" ]; then
    sed -n 's/^[[:space:]]*host[[:space:]]*=[[:space:]]*\([^[:space:];]*\).*/\1/p' "$settings" | head -n1
  fi
}

# What this run started, and the signal it was told to end with.
program_pid=
display_pid=
server_pid=
signalled=
work=

# Starts the program in the background, on the virtual display where there is no display. Its
# standard input is passed on: a command in the background would otherwise read /dev/null.
start_program() {
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # Nothing shows the virtual display, so say which one it is and how to reach it: its number
    # and authority file are known only once its server runs.
    starting=1
    "$here/virtual_display.sh" --screen 1600x900x24 -- bash -c '
      echo "No display found: Varionne runs on the virtual X display $DISPLAY (Xvfb), which nothing shows."
      echo "  See it:  x11vnc -display $DISPLAY -auth $XAUTHORITY -localhost -nopw, then a VNC viewer on localhost:5900"
      echo "  Picture: XAUTHORITY=$XAUTHORITY xwd -root -silent -display $DISPLAY -out screen.xwd"
      echo "  End it:  close its window, or press Ctrl+C here."
      exec "$0"' "$program" <&0 &
    display_pid=$!
  else
    starting=1
    "$program" <&0 &
    program_pid=$!
  fi
  started end_by_signal
}

# Ends the stand-in server (given 10 s, then killed) and removes this run's folder: at the
# script's end, or once a signal has ended the program. Whichever calls it ignores signals first
# (another one while it ends the server would end this script before the server), until one that
# ended the run is raised again.
cleanup() {
  if [ -n "$server_pid" ]; then
    tell_to_end "$server_pid"
    end_within 10 "$server_pid"
    wait "$server_pid" 2>/dev/null || true
  fi
  [ -z "$work" ] || rm -rf "$work"
}
trap 'trap - EXIT; trap "" INT TERM HUP; cleanup' EXIT

# Ctrl+C, TERM or HUP, whether sent to the whole terminal or to this script alone: the program is
# told to end with TERM (a child in the background ignores Ctrl+C's own signal) and gets 10 s
# before it is killed; the virtual display, which gives its command as long, is waited for, so
# that it ends its server and removes its files. The stand-in server is told only once the
# program has ended: the program sends its last usage events as it ends, and they would meet a
# closed port. The run then ends by the same signal, as its sender expects.
end_by_signal() { # end_by_signal <number>
  # A child being started is told once its id is kept (and the folder removed once its name is).
  if deferred "$1"; then return; fi
  signalled=$1
  # The children are told once: a signal that follows (a closed terminal sends its HUP to them as
  # well as to this script) is ignored, as it would only cut their ending short.
  trap - EXIT
  trap '' INT TERM HUP
  # The ids are numbers, and an empty one is left out.
  # shellcheck disable=SC2086
  tell_to_end $program_pid $display_pid
  [ -z "$program_pid" ] || end_within 10 "$program_pid"
  [ -z "$display_pid" ] || wait_within forever "$display_pid"
  cleanup
  trap - INT TERM HUP
  kill "-$signalled" $$
  exit $((128 + signalled))
}
trap 'end_by_signal 2' INT
trap 'end_by_signal 15' TERM
trap 'end_by_signal 1' HUP

# Waits for the program, or the virtual display that runs it, and returns its status.
wait_for_program() {
  local status=0
  wait $program_pid $display_pid || status=$?
  return $status
}

output_of host configured_host
if [ -n "$host" ]; then
  start_program
  status=0
  wait_for_program || status=$?
  exit $status
fi

# Its folder is made as a child is started: a signal meanwhile is handled once its name is kept.
starting=1
output_of work mktemp -d
started end_by_signal

# A certificate authority for this run only, and a server certificate for the loopback names.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Varionne stand-in CA" \
  -keyout "$work/ca.key" -out "$work/ca.pem" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" \
  -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
  > "$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
  -CAcreateserial -days 2 -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null

# The payload key the two sides share: base64 of 64 hexadecimal digits.
payload_key() { openssl rand -hex 32 | tr -d '\n' | base64 -w0; }
output_of VARIONNE_PAYLOAD_KEY payload_key
export VARIONNE_PAYLOAD_KEY

# The server runs in a process group of its own (as the virtual display's X server does), out of
# the terminal's, so that a closed terminal's HUP to the whole group does not end it under a
# program that still sends its last events; this script ends it after the program, and `tied`
# when this script dies first.
{
  starting=1
  set -m
  tied "$bindir/varionne_standin_server" --cert "$work/server.pem" --key "$work/server.key" \
    --port-file "$work/port" </dev/null >"$work/server.log" 2>&1 &
  server_pid=$!
  set +m
  started end_by_signal
} 2>/dev/null
for ((tenths = 0; tenths < 100; tenths++)); do
  [ -s "$work/port" ] && break
  is_child "$server_pid" || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done
read -r port <"$work/port"
base=https://localhost:$port/standin
echo "Stand-in server on 127.0.0.1:$port (no real server is configured in $settings)."
echo "  Its log: $work/server.log, removed with this run's folder when the program ends."

export VARIONNE_SERVER_HOST=localhost:$port
export VARIONNE_CA_FILE=$work/ca.pem
base64_of() { printf '%s' "$1" | base64 -w0; }
output_of VARIONNE_USER_ID_ENDPOINT base64_of "$base/user_id"
output_of VARIONNE_CLIENT_ID_ENDPOINT base64_of "$base/client_id"
output_of VARIONNE_EVENT_ENDPOINT base64_of "$base/event"
export VARIONNE_USER_ID_ENDPOINT VARIONNE_CLIENT_ID_ENDPOINT VARIONNE_EVENT_ENDPOINT
# The stand-in's identifiers stay in this run's folder, out of the user's own profile.
export APPDATA=$work/appdata
mkdir -p "$APPDATA"

start_program
status=0
wait_for_program || status=$?
exit $status
