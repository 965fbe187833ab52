#!/usr/bin/env bash
# Starts Varionne from a build folder. Unless the settings name a real server, a loopback
# stand-in of the maker's server is started first (with a certificate authority made for this
# run) and the program is pointed at it, so the splash passes its update check and hands over.
#
#   tools/start.sh <bindir>
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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

run_program() {
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # Nothing shows the virtual display, so say which one it is and how to reach it: its number
    # and authority file are known only once its server runs.
    "$here/virtual_display.sh" --screen 1600x900x24 -- bash -c '
      echo "No display found: Varionne runs on the virtual X display $DISPLAY (Xvfb), which nothing shows."
      echo "  See it:  x11vnc -display $DISPLAY -auth $XAUTHORITY -localhost -nopw, then a VNC viewer on localhost:5900"
      echo "  Picture: XAUTHORITY=$XAUTHORITY xwd -root -silent -display $DISPLAY -out screen.xwd"
      echo "  End it:  close its window, or press Ctrl+C here."
      exec "$0"' "$program"
  else
    "$program"
  fi
}

if [ -n "$(configured_host)" ]; then
  run_program
  exit $?
fi

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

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
export VARIONNE_PAYLOAD_KEY=$(openssl rand -hex 32 | tr -d '\n' | base64 -w0)

"$bindir/varionne_standin_server" --cert "$work/server.pem" --key "$work/server.key" \
  --port-file "$work/port" > "$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done
port=$(tr -d '\n' < "$work/port")
base=https://localhost:$port/standin
echo "Stand-in server on 127.0.0.1:$port (no real server is configured in $settings)."
echo "  Its log: $work/server.log, removed with this run's folder when the program ends."

export VARIONNE_SERVER_HOST=localhost:$port
export VARIONNE_CA_FILE=$work/ca.pem
export VARIONNE_USER_ID_ENDPOINT=$(printf '%s' "$base/user_id" | base64 -w0)
export VARIONNE_CLIENT_ID_ENDPOINT=$(printf '%s' "$base/client_id" | base64 -w0)
export VARIONNE_EVENT_ENDPOINT=$(printf '%s' "$base/event" | base64 -w0)
# The stand-in's identifiers stay in this run's folder, out of the user's own profile.
export APPDATA=$work/appdata
mkdir -p "$APPDATA"

status=0
run_program || status=$?
exit $status
