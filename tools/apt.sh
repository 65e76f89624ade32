#!/usr/bin/env bash
# apt-get that waits for another package manager (a fresh machine often runs one at boot)
# instead of stopping at once: apt's own lock timeout for dpkg's lock, and a retry for the
# package lists' lock, which `apt-get update` does not wait for.
set -uo pipefail
timeout=${APT_LOCK_TIMEOUT:-600}
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
waited=0
while :; do
  apt-get -o DPkg::Lock::Timeout="$timeout" "$@" >"$log" 2>&1
  rc=$?
  if [ "$rc" -eq 0 ] || ! grep -q "Could not get lock" "$log" || [ "$waited" -ge "$timeout" ]; then
    cat "$log"
    exit "$rc"
  fi
  [ "$waited" -eq 0 ] && echo "another package manager holds its lock; waiting for it (up to ${timeout} s)"
  sleep 5
  waited=$((waited + 5))
done
