#!/usr/bin/env bash
# Runs a command on a desktop of its own: a virtual X display (Xvfb) and a window
# manager (openbox) that frames every window, as on the operator's desktop, where a
# window's place depends on its frame. Both are ended when the command ends.
#   tests/desktop/on-desktop.sh COMMAND [ARGUMENT...]
# The command runs with DISPLAY set to the new display and QT_QPA_PLATFORM=xcb; its
# exit status is this script's. Xvfb picks a display number no other display holds,
# so several of these run side by side. A display or a window manager that is not
# ready within a few seconds fails the run with a message saying which.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "on-desktop: $tool is not installed (scripts/setup-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb=
wm=
command_pid=
finish() {
  local pid
  for pid in $command_pid $wm $xvfb; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $command_pid $wm $xvfb; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Waits up to about ten seconds for a check to pass; false when it never does.
wait_for() {
  local tries
  for ((tries = 0; tries < 100; ++tries)); do
    if "$@"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Xvfb writes the number of the display it took to the file once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
display_ready() { [ -s "$work/display" ] || ! kill -0 "$xvfb" 2>/dev/null; }
if ! wait_for display_ready || [ ! -s "$work/display" ]; then
  echo "on-desktop: the virtual display (Xvfb) did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"

# openbox names itself on the root window once it manages the display.
XDG_CONFIG_HOME="$work" XDG_CACHE_HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
wm_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || ! kill -0 "$wm" 2>/dev/null
}
if ! wait_for wm_ready || ! kill -0 "$wm" 2>/dev/null; then
  echo "on-desktop: the window manager (openbox) did not start on $DISPLAY:" >&2
  cat "$work/wm.log" >&2
  exit 1
fi

# In the background, so that a TERM (a test's time-out) ends all three at once.
QT_QPA_PLATFORM=xcb "$@" &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=
exit "$status"
