# Sourced by the run command and the virtual display: waiting, with a limit, for children that a
# script started and told to end.

# wait_within <seconds|forever> <pid>...
# Waits until each of the given children of this shell has ended, or the seconds are out. Returns
# 0 when all have ended, else 1 with those still running in `still_running`. It looks every tenth
# of a second rather than waiting in bash's `wait`, which, in a trap's handler, can miss a child
# that ends as it is called and wait for another instead; and it starts no timer that could stay
# behind. A child that has ended is reaped by the shell, so `wait <pid>` afterwards gives its
# status. Safe under `set -e`.
wait_within() {
  local seconds=$1 pid
  shift
  local deadline=$((SECONDS + ${seconds/forever/0}))
  local -a running
  still_running=("$@")
  while :; do
    running=()
    for pid in "${still_running[@]}"; do
      kill -0 "$pid" 2>/dev/null && running+=("$pid")
    done
    still_running=("${running[@]}")
    ((${#still_running[@]})) || return 0
    [ "$seconds" = forever ] || ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# end_within <seconds> <pid>...
# Waits like wait_within, then kills with KILL those of the children still running.
end_within() {
  wait_within "$@" && return 0
  kill -KILL "${still_running[@]}" 2>/dev/null || :
  wait "${still_running[@]}" 2>/dev/null || :
}
