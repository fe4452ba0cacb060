# Sourced by the tests that stop a ulhost run with Ctrl+C, which Wine makes
# of SIGINT. Both wait up to a minute for their condition.
#   interrupt_when PID TEST...   runs TEST until it holds, then sends SIGINT
#                                to PID and sets `status` to its exit code
#   csv_rows_at_least N FILE     FILE holds N lines or more

windows_path() { printf 'Z:%s' "$(realpath -m "$1")" | tr / '\\'; }

csv_rows_at_least() { [ "$(wc -l <"$2" 2>/dev/null || echo 0)" -ge "$1" ]; }

interrupt_when() {
  local pid="$1"
  shift
  for _ in $(seq 600); do
    "$@" && break
    sleep 0.1
  done
  kill -INT "$pid"
  status=0
  wait "$pid" || status=$?
}
