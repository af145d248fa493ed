#!/usr/bin/env bash
# The sample hosts and two probes in real GTK windows on a virtual X screen (Xvfb): the client
# area shows the engine's frame below a menu bar, Help > About opens and closes with OK while the
# host keeps animating, keys reach a window procedure with their virtual-key and scan codes and
# a DirectInput keyboard's state by key code, message boxes keep the program's messages running,
# a DirectDraw primary shows what is blitted onto it in its window and, full screen, what is
# flipped, scaled to fit the screen, and the frame rates headless and under Xvfb are reported;
# the MFC host shows its toolbar and animated view, and its About box (from the menu and the
# toolbar), View > Toolbar, file chooser, Ctrl+N and File > Exit work. It runs on the normal
# build and again on the sanitizer build (build/asan), whose programs must end without a memory
# error or a leak of ours. DRAVIK_BUILD_DIR names one build to check instead; DRAVIK_XVFB_SHOTS
# names a folder for a screenshot of the MFC host's window. Waits only by polling with a time
# limit.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
builds=${DRAVIK_BUILD_DIR:-"$root/build/release $root/build/asan"}

if [ -z "${DRAVIK_XVFB_INNER:-}" ]; then
  export DRAVIK_XVFB_INNER=1
  # Xvfb chooses a free display itself and writes its number (-displayfd), so checks that run at
  # the same time on one machine never share, or take down, each other's display.
  display_file=$(mktemp)
  # -noreset: the server stays up between programs; otherwise it resets whenever its last client
  # leaves, and a program that connects during the reset finds no display.
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 300); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] || { echo "xvfb: the virtual screen did not start"; exit 1; }
  status=0
  DISPLAY=":$(cat "$display_file")" bash "$0" "$@" || status=$?
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -f "$display_file"
  exit "$status"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# The desktop libraries run without the accessibility bridge and with plain malloc, so that the
# sanitizer build sees their allocations as they are; their own leaks are suppressed by library
# in tools/lsan.supp, ours are not.
export NO_AT_BRIDGE=1 G_SLICE=always-malloc GSETTINGS_BACKEND=memory
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

fail() { echo "xvfb: FAIL: $*" >&2; exit 1; }

# Polls a command every 0.1 s until it succeeds, for at most $1 seconds.
poll() {
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
has_window() { [ -n "$(visible_window "$1")" ]; }
no_window() { [ -z "$(visible_window "$1")" ]; }
screen_raw() { import -window root -depth 8 "rgb:$1"; }
screen_changes() {
  screen_raw "$work/a.rgb"
  screen_raw "$work/b.rgb"
  ! cmp -s "$work/a.rgb" "$work/b.rgb"
}

check_keys() {
  echo "== keys into a window procedure"
  DRAVIK_BACKEND=gtk "$probe" >"$work/probe.log" 2>&1 &
  probe_pid=$!
  pids+=("$probe_pid")
  poll 60 has_window "^Dravik key probe$" ||
    { cat "$work/probe.log" >&2; fail "the probe's window did not appear"; }
  probe_wid=$(visible_window "^Dravik key probe$")
  xdotool windowactivate "$probe_wid" 2>/dev/null || xdotool windowfocus "$probe_wid"
  poll 10 grep -q "WM_ACTIVATE 1" "$work/probe.log" || fail "the probe was not activated"
  # key name, the WM_KEYDOWN line it must give, and the key codes down in the state of the
  # probe's DirectInput keyboard while it is held (scan code, plus 0x80 for an extended key)
  cases=(
    "a|WM_KEYDOWN vk=0x41 scan=0x1E extended=0|1E"
    "z|WM_KEYDOWN vk=0x5A scan=0x2C extended=0|2C"
    "5|WM_KEYDOWN vk=0x35 scan=0x06 extended=0|06"
    "space|WM_KEYDOWN vk=0x20 scan=0x39 extended=0|39"
    "Return|WM_KEYDOWN vk=0x0D scan=0x1C extended=0|1C"
    "F1|WM_KEYDOWN vk=0x70 scan=0x3B extended=0|3B"
    "Left|WM_KEYDOWN vk=0x25 scan=0x4B extended=1|CB"
    "Up|WM_KEYDOWN vk=0x26 scan=0x48 extended=1|C8"
    "Right|WM_KEYDOWN vk=0x27 scan=0x4D extended=1|CD"
    "Down|WM_KEYDOWN vk=0x28 scan=0x50 extended=1|D0"
    "Control_L|WM_KEYDOWN vk=0x11 scan=0x1D extended=0|1D"
    "Shift_L|WM_KEYDOWN vk=0x10 scan=0x2A extended=0|2A"
    "Control_R|WM_KEYDOWN vk=0x11 scan=0x1D extended=1|9D"
    "KP_Enter|WM_KEYDOWN vk=0x0D scan=0x1C extended=1|9C"
    "shift+1|WM_KEYDOWN vk=0x31 scan=0x02 extended=0|02 2A"
    "Escape|WM_KEYDOWN vk=0x1B scan=0x01 extended=0|01"
  )
  # Whether a state line of virtual key $1 holds every key code of $2 (xdotool may hold others
  # with a key: it presses the left Control for the right one).
  state_holds() {
    local line code held
    while IFS= read -r line; do
      held=1
      for code in $2; do [[ " ${line#*down:} " == *" $code "* ]] || held=0; done
      [ "$held" = 1 ] && return 0
    done < <(grep "^DirectInput vk=$1 down:" "$work/probe.log")
    return 1
  }
  for entry in "${cases[@]}"; do
    IFS='|' read -r key want codes <<<"$entry"
    vk=${want#WM_KEYDOWN vk=}
    vk=${vk%% *}
    xdotool keydown "$key"
    poll 5 grep -qx "$want" "$work/probe.log" || { cat "$work/probe.log"; fail "$key did not give: $want"; }
    poll 5 state_holds "$vk" "$codes" ||
      { xdotool keyup "$key"; cat "$work/probe.log"; fail "$key held did not give key codes $codes"; }
    xdotool keyup "$key"
    echo "$key: $want; DirectInput key codes $codes"
  done
  xdotool mousemove --window "$probe_wid" 50 60 click 1
  poll 5 grep -qx "WM_LBUTTONDOWN x=50 y=60 keys=0x1" "$work/probe.log" ||
    { cat "$work/probe.log"; fail "a click did not give WM_LBUTTONDOWN at (50, 60)"; }
  echo "click: WM_LBUTTONDOWN x=50 y=60 keys=0x1"
  # A message box answers with the button pressed: Escape cancels, Enter takes OK. While it is
  # open the program's timers, posted messages and repaints keep reaching its window, and a
  # click on the window (its disabled owner) gives no message.
  box=0
  for entry in "Escape|MessageBoxA 2" "Return|MessageBoxA 1"; do
    key=${entry%%|*}
    want=${entry#*|}
    box=$((box + 1))
    xdotool windowfocus "$probe_wid"
    xdotool key m
    poll 10 has_window "^Dravik probe box$" || fail "the message box did not open"
    for message in WM_TIMER WM_APP WM_PAINT; do
      poll 10 grep -qx "box $box open: $message" "$work/probe.log" ||
        { cat "$work/probe.log"; fail "$message did not reach the window while its box was open"; }
    done
    xdotool mousemove --window "$probe_wid" 7 9 click 1
    xdotool windowfocus "$(visible_window "^Dravik probe box$")"
    sleep 0.2
    xdotool key "$key"
    poll 10 grep -qx "$want" "$work/probe.log" ||
      { cat "$work/probe.log"; fail "the message box closed with $key did not give: $want"; }
    ! grep -q "WM_LBUTTONDOWN x=7 y=9" "$work/probe.log" ||
      { cat "$work/probe.log"; fail "the owner of an open message box took a click"; }
    echo "message box, $key: $want; timer, posted message and repaint arrived while it was open"
  done
  poll 10 no_window "^Dravik probe box$" || fail "the message box stayed on screen"
  # A resize from outside (the user, a window manager) reaches the procedure as WM_SIZE.
  xdotool windowsize "$probe_wid" 400 300
  poll 10 grep -qx "WM_SIZE 400 300" "$work/probe.log" ||
    { cat "$work/probe.log"; fail "resizing the window did not give WM_SIZE 400 300"; }
  echo "resize: WM_SIZE 400 300"
  xdotool windowfocus "$probe_wid"
  xdotool key Escape
  poll 10 bash -c "! kill -0 $probe_pid 2>/dev/null" || fail "Escape did not close the probe"
  wait "$probe_pid" || { cat "$work/probe.log"; fail "the probe ended with a failure"; }

}

check_ddraw() {
  echo "== DirectDraw: a windowed primary, then full screen"
  DRAVIK_BACKEND=gtk "$ddraw" >"$work/ddraw.log" 2>&1 &
  ddraw_pid=$!
  pids+=("$ddraw_pid")
  poll 60 has_window "^Dravik DirectDraw probe$" ||
    { cat "$work/ddraw.log" >&2; fail "the DirectDraw probe's window did not appear"; }
  poll 10 grep -qx "windowed" "$work/ddraw.log" ||
    { cat "$work/ddraw.log" >&2; fail "the DirectDraw probe did not set up its windowed primary"; }
  dd_wid=$(visible_window "^Dravik DirectDraw probe$")
  eval "$(xdotool getwindowgeometry --shell "$dd_wid" | sed 's/^/DD_/')"
  shows_windowed() {
    import -window root "$work/ddraw.png"
    "$ddraw" check "$work/ddraw.png" windowed "$DD_X" "$DD_Y" >"$work/ddraw-check.log"
  }
  poll 20 shows_windowed ||
    { cat "$work/ddraw-check.log"; fail "the window does not show what was blitted onto the primary"; }
  cat "$work/ddraw-check.log"

  xdotool windowactivate "$dd_wid" 2>/dev/null || xdotool windowfocus "$dd_wid"
  xdotool key space
  poll 10 grep -qx "fullscreen" "$work/ddraw.log" ||
    { cat "$work/ddraw.log" >&2; fail "the DirectDraw probe did not go full screen"; }
  # The back end places the window over the whole screen itself (there is no window manager).
  covers_screen() {
    eval "$(xdotool getwindowgeometry --shell "$dd_wid" | sed 's/^/FS_/')"
    [ "$FS_X" = 0 ] && [ "$FS_Y" = 0 ] && [ "$FS_WIDTH" = 1024 ] && [ "$FS_HEIGHT" = 768 ]
  }
  poll 10 covers_screen ||
    fail "the full-screen window is ${FS_WIDTH}x${FS_HEIGHT} at ($FS_X, $FS_Y), not the screen"
  shows_fullscreen() {
    import -window root "$work/ddraw.png"
    "$ddraw" check "$work/ddraw.png" fullscreen >"$work/ddraw-check.log"
  }
  poll 20 shows_fullscreen ||
    { cat "$work/ddraw-check.log"; fail "the screen does not show the flipped picture scaled to fit"; }
  cat "$work/ddraw-check.log"

  xdotool windowfocus "$dd_wid"
  xdotool key Escape
  poll 10 bash -c "! kill -0 $ddraw_pid 2>/dev/null" || fail "Escape did not end the DirectDraw probe"
  wait "$ddraw_pid" || { cat "$work/ddraw.log" >&2; fail "the DirectDraw probe ended with a failure"; }
  grep -qx "restored 100 80 420 320" "$work/ddraw.log" ||
    { cat "$work/ddraw.log" >&2; fail "the window did not get its own rectangle back"; }
  echo "released: the window is back at its own rectangle"
}

check_host() {
  # Every frame the host can show: its effect level runs through 32 values, so 32 headless runs
  # that stop after 1 to 32 presents write them all.
  frames=()
  for n in $(seq 1 32); do
    (cd Sample && DRAVIK_BACKEND=headless DRAVIK_QUIT_AFTER_FRAMES=$n \
      DRAVIK_SCREENSHOT="$work/frame$n.png" timeout 60 "$host" >"$work/headless.log" 2>&1) ||
      { cat "$work/headless.log" >&2; fail "the headless host failed after $n presents"; }
    [ -s "$work/frame$n.png" ] || fail "the headless host wrote no frame after $n presents"
    frames+=("$work/frame$n.png")
  done

  echo "== the host in a gtk window"
  # The pointer rests where the window will be, so that its appearance under the pointer gives
  # the first message that the host's loop keeps dispatching.
  xdotool mousemove 320 240
  (cd Sample && DRAVIK_BACKEND=gtk exec "$host") >"$work/host.log" 2>&1 &
  host_pid=$!
  pids+=("$host_pid")
  poll 60 has_window "^WelCome To Dravik World" ||
    { cat "$work/host.log" >&2; fail "the host's window did not appear"; }
  wid=$(visible_window "^WelCome To Dravik World")
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "window $wid: ${WIDTH}x${HEIGHT} at ($X, $Y)"

  # The frame shows once GTK has painted; poll until a screenshot holds it.
  shows_frame() {
    import -window root "$work/screen.png"
    "$compare" "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "${frames[@]}" >"$work/compare.log"
  }
  poll 20 shows_frame || { cat "$work/compare.log"; fail "the client area does not show the frame"; }
  cat "$work/compare.log"

  echo "== Help, About through the menu"
  xdotool windowactivate "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  poll 10 screen_changes || fail "the host does not animate"
  xdotool key --clearmodifiers alt+h
  sleep 0.2
  xdotool key Return
  poll 10 has_window "^About$" || fail "the About box did not open"
  about=$(visible_window "^About$")
  eval "$(xdotool getwindowgeometry --shell "$about" | sed 's/^/ABOUT_/')"
  echo "About box ${ABOUT_WIDTH}x${ABOUT_HEIGHT} at ($ABOUT_X, $ABOUT_Y)"
  import -window root "$work/about.png"
  # OK sits at (195, 6), 30 by 11 dialog units of 2 pixels: click its middle.
  xdotool mousemove --window "$about" 420 23 click 1
  poll 10 no_window "^About$" || fail "OK did not close the About box"
  kill -0 "$host_pid" 2>/dev/null || fail "the host ended with the About box"
  poll 10 screen_changes || fail "the host stopped animating after the About box"
  echo "About box opened and closed; the host still animates"

  xdotool windowactivate "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  xdotool key --clearmodifiers alt+f
  sleep 0.2
  xdotool key Return
  poll 10 bash -c "! kill -0 $host_pid 2>/dev/null" || fail "File, Exit did not end the host"
  wait "$host_pid" || { cat "$work/host.log" >&2; fail "the host ended with a failure"; }

}

check_mfc_host() {
  echo "== the MFC host in a gtk window"
  local title="^Untitled - Dravik_MFC$" about="^Dravik_MFC 정보$"
  mkdir -p "$work/config"
  xdotool mousemove 700 600
  (cd Sample && XDG_CONFIG_HOME="$work/config" DRAVIK_BACKEND=gtk exec "$mfc_host") \
    >"$work/mfc.log" 2>&1 &
  mfc_pid=$!
  pids+=("$mfc_pid")
  poll 60 has_window "$title" || { cat "$work/mfc.log" >&2; fail "the MFC host's window did not appear"; }
  mfc_wid=$(visible_window "$title")
  eval "$(xdotool getwindowgeometry --shell "$mfc_wid")"
  echo "window $mfc_wid: ${WIDTH}x${HEIGHT} at ($X, $Y)"
  mfc_focus() { xdotool windowactivate "$mfc_wid" 2>/dev/null || xdotool windowfocus "$mfc_wid"; }
  # The enabled buttons (new, open, save, about) show their images pixel for pixel; the others
  # are drawn disabled.
  toolbar_shows() {
    import -window root "$work/mfc.png"
    DRAVIK_BACKEND=headless "$toolbar_find" "$work/mfc.png" "$X" "$Y" "$WIDTH" "$HEIGHT" \
      0 1 2 7 >"$work/toolbar.log"
  }
  toolbar_hidden() { ! toolbar_shows; }
  poll 20 toolbar_shows || { cat "$work/toolbar.log"; fail "the toolbar does not show its images"; }
  cat "$work/toolbar.log"
  [ -z "${DRAVIK_XVFB_SHOTS:-}" ] || import -window "$mfc_wid" "$DRAVIK_XVFB_SHOTS/Dravik_MFC.png"
  mfc_focus
  poll 10 screen_changes || fail "the MFC host's view does not animate"

  # About from the Help menu, closed with OK (Enter presses it).
  xdotool key --clearmodifiers alt+h
  sleep 0.2
  xdotool key Return
  poll 10 has_window "$about" || fail "the About box did not open from the Help menu"
  xdotool windowfocus "$(visible_window "$about")"
  sleep 0.2
  xdotool key Return
  poll 10 no_window "$about" || fail "OK did not close the About box"
  poll 10 screen_changes || fail "the MFC host stopped animating after the About box"
  echo "Help, About opened and closed"

  # The about button of the toolbar reaches the same command.
  read -r _ _ _ about_x about_y < <(grep "^image 7 at" "$work/toolbar.log")
  xdotool mousemove "$about_x" "$about_y" click 1
  poll 10 has_window "$about" || fail "the toolbar's about button did not open the About box"
  xdotool windowfocus "$(visible_window "$about")"
  sleep 0.2
  xdotool key Return
  poll 10 no_window "$about" || fail "OK did not close the About box"
  xdotool mousemove 700 600
  echo "the toolbar's about button opened the About box"

  # View, Toolbar (the menu's first item) hides the toolbar and shows it again.
  for state in hidden shows; do
    mfc_focus
    xdotool key --clearmodifiers alt+v
    sleep 0.2
    xdotool key Return
    poll 10 "toolbar_$state" || { cat "$work/toolbar.log"; fail "View, Toolbar: the toolbar is not $state"; }
    echo "View, Toolbar: the toolbar $state"
  done

  # File Open shows the chooser and Escape closes it; a file chosen there becomes the document,
  # and Ctrl+N starts a new one (with a new engine).
  mfc_focus
  xdotool key --clearmodifiers ctrl+o
  poll 10 has_window "^Open$" || fail "File Open did not show the file chooser"
  xdotool windowfocus "$(visible_window "^Open$")"
  sleep 0.3
  xdotool key Escape
  poll 10 no_window "^Open$" || fail "Escape did not close the file chooser"
  poll 10 screen_changes || fail "the MFC host stopped animating after the file chooser"
  echo "File Open: the chooser opened and Escape closed it"
  echo "a level" >"$work/level.txt"
  mfc_focus
  xdotool key --clearmodifiers ctrl+o
  poll 10 has_window "^Open$" || fail "File Open did not show the file chooser"
  xdotool windowfocus "$(visible_window "^Open$")"
  sleep 1
  # The chooser's location entry (Ctrl+L) takes the path.
  xdotool key --clearmodifiers ctrl+l
  sleep 0.5
  xdotool type --delay 30 "$work/level.txt"
  sleep 0.5
  xdotool key Return
  poll 10 has_window "^level.txt - Dravik_MFC$" || {
    [ -z "${DRAVIK_XVFB_SHOTS:-}" ] || import -window root "$DRAVIK_XVFB_SHOTS/chooser.png"
    fail "the chosen file did not become the document"
  }
  mfc_focus
  xdotool key --clearmodifiers ctrl+n
  poll 10 has_window "$title" || fail "Ctrl+N did not start a new document"
  poll 10 screen_changes || fail "the MFC host stopped animating after Ctrl+N"
  echo "a file opened through the chooser; Ctrl+N started a new document"

  # File, Exit (its mnemonic) ends the host.
  mfc_focus
  xdotool key --clearmodifiers alt+f
  sleep 0.2
  xdotool key x
  poll 20 bash -c "! kill -0 $mfc_pid 2>/dev/null" || fail "File, Exit did not end the MFC host"
  wait "$mfc_pid" || { cat "$work/mfc.log" >&2; fail "the MFC host ended with a failure"; }
}

check_rates() {
  echo "== frame rates"
  # Frames per second of the host's own loop (every message draws and presents a frame): the
  # time of a run of 1 + N frames less that of a run of 1 frame, so start-up is left out.
  run_ns() {
    local backend=$1 count=$2 start
    start=$(date +%s%N)
    xdotool mousemove 320 240
    (cd Sample && DRAVIK_BACKEND=$backend DRAVIK_QUIT_AFTER_FRAMES=$count timeout 120 "$host" \
      >/dev/null 2>&1) || fail "the $backend host did not finish $count frames"
    echo $(( $(date +%s%N) - start ))
  }
  rate() {
    local backend=$1 count=2000 base full
    base=$(run_ns "$backend" 1)
    full=$(run_ns "$backend" $((count + 1)))
    [ "$full" -gt "$base" ] || full=$((base + 1))
    echo $(( count * 1000000000 / (full - base) ))
  }
  headless_fps=$(rate headless)
  gtk_fps=$(rate gtk)
  echo "Dravik_API frames per second: headless $headless_fps, gtk under Xvfb $gtk_fps" \
    "($(( gtk_fps * 100 / (headless_fps > 0 ? headless_fps : 1) ))% of headless)"
}

for build in $builds; do
  echo "== programs of $build"
  host=$build/Sample/Dravik_API/Dravik_API
  probe=$build/tests/xvfb/xvfb_key_probe
  compare=$build/tests/xvfb/xvfb_frame_compare
  ddraw=$build/tests/xvfb/xvfb_ddraw_probe
  for program in "$probe" "$compare" "$ddraw"; do
    [ -x "$program" ] || fail "$program is not built"
  done
  check_keys
  check_ddraw
  if [ -x "$host" ]; then
    check_host
    # Rates of a sanitizer build say nothing of the engine's speed.
    grep -q "^DRAVIK_SANITIZE:BOOL=ON" "$build/CMakeCache.txt" || check_rates
  else
    echo "xvfb: $host is not built; the host's checks are skipped"
  fi
  mfc_host=$build/Sample/Dravik_MFC/Dravik_MFC
  toolbar_find=$build/tests/xvfb/xvfb_toolbar_find
  if [ -x "$mfc_host" ]; then
    [ -x "$toolbar_find" ] || fail "$toolbar_find is not built"
    check_mfc_host
  else
    echo "xvfb: $mfc_host is not built; the MFC host's checks are skipped"
  fi
done
echo "xvfb: all checks passed"
