# Sourced: the project's Wine environment. One prefix owned by the project,
# cached beside the dependencies; a private X display, a PulseAudio null sink
# and one persistent wineserver for each run. The servers run in sessions of
# their own: Ctrl+C in the terminal reaches only the script, which ends them.
# shellcheck shell=bash

. "$(dirname "${BASH_SOURCE[0]}")/common.sh"

WINE_BIN=/usr/lib/wine/wine64
WINESERVER_BIN=/usr/lib/wine/wineserver64
KQ_SCREEN=1280x1024

wine_env() {
  local ver
  ver=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null | tr -c 'A-Za-z0-9.\n' '_')
  export WINEPREFIX=${KQ_WINEPREFIX:-$KQ_CACHE/wine-$ver}
  export WINEARCH=win64
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINE=$WINE_BIN WINESERVER=$WINESERVER_BIN
  export KQ_WINE=$WINE_BIN
}

# Starts a private Xvfb and exports DISPLAY. Its pid goes to KQ_XVFB_PID.
display_start() {
  local n
  for n in $(seq 90 160); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    setsid Xvfb ":$n" -screen 0 "$KQ_SCREEN"x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
    KQ_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$KQ_XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$KQ_XVFB_PID" 2>/dev/null || true
  done
  die "could not start Xvfb"
}

# Without an audio device DirectShow drops audio and audio-only files fail,
# so tests get a PulseAudio daemon with a null sink of their own ("null";
# record it from "null.monitor"). A run uses the user's sound server if any.
pulse_start() {
  local mode=$1
  if [ "$mode" = run ] && { [ -n "${PULSE_SERVER:-}" ] ||
       [ -S "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" ]; }; then
    return 0
  fi
  command -v pulseaudio >/dev/null || return 0
  KQ_PULSE_DIR=$(mktemp -d /tmp/kq-pulse.XXXXXX)
  export XDG_RUNTIME_DIR=$KQ_PULSE_DIR
  export PULSE_RUNTIME_PATH=$KQ_PULSE_DIR/pulse
  HOME=$KQ_PULSE_DIR setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=no -L module-null-sink -L "module-native-protocol-unix socket=$KQ_PULSE_DIR/native" \
    >"$KQ_PULSE_DIR/log" 2>&1 </dev/null &
  KQ_PULSE_PID=$!
  export PULSE_SERVER=unix:$KQ_PULSE_DIR/native
  local i
  for i in $(seq 1 100); do
    [ -S "$KQ_PULSE_DIR/native" ] && return 0
    kill -0 "$KQ_PULSE_PID" 2>/dev/null || break
    sleep 0.05
  done
  log "warning: PulseAudio did not start; audio will not render ($(tail -n 2 "$KQ_PULSE_DIR/log" | tr '\n' ' '))"
}

# Creates the prefix once. Crashes must fail a test, not open the debugger.
# Two commands may reach here at once (two clones sharing the cache): the
# lock keeps one from deleting the prefix the other is making.
wine_prefix() {
  wine_env
  [ -f "$WINEPREFIX/.kq-ready" ] && { wine_prefix_fonts; return 0; }
  mkdir -p "$(dirname "$WINEPREFIX")"
  local lock
  exec {lock}>"$WINEPREFIX.lock"
  flock "$lock"
  if [ ! -f "$WINEPREFIX/.kq-ready" ]; then
    wine_prefix_create
  fi
  exec {lock}>&-
  wine_prefix_fonts
}

# Wine reads its own fonts (fonts-wine) from the folder it was built to look
# in, which this Wine never finds: without Marlett, caption buttons draw as
# "0 1 r". The prefix's Fonts folder is always read. Only Marlett is put
# there: Wine's Tahoma would change the text every window measures.
wine_prefix_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  for f in marlett.ttf; do
    if [ ! -f "$fonts/$f" ] && [ -f "/usr/share/wine/fonts/$f" ]; then
      mkdir -p "$fonts"
      cp "/usr/share/wine/fonts/$f" "$fonts/.$f.$$" && mv "$fonts/.$f.$$" "$fonts/$f"
    fi
  done
}

wine_prefix_create() {
  log "creating the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  local own_display=0
  if [ -z "${DISPLAY:-}" ]; then display_start; own_display=1; fi
  quietly "$WINE_BIN" wineboot -i
  "$WINE_BIN" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /d '' /f </dev/null >/dev/null 2>&1
  "$WINE_BIN" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Auto /d 0 /f </dev/null >/dev/null 2>&1
  "$WINE_BIN" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1
  "$WINESERVER_BIN" -w
  [ $own_display -eq 1 ] && { kill "$KQ_XVFB_PID" 2>/dev/null || true; unset DISPLAY; }
  touch "$WINEPREFIX/.kq-ready"
}

# A run owns its prefix's wineserver and ends it when it finishes, killing
# every program still running there: a second run on the same prefix (another
# clone sharing the cache) would see its programs die at start, with no
# output. So one run at a time holds a prefix; the owner's pid is kept beside
# it. Returns 1 when another live run holds it.
session_claim() {
  local lock owner rc=0
  exec {lock}>"$WINEPREFIX.lock"
  flock "$lock"
  owner=$(cat "$WINEPREFIX.owner" 2>/dev/null || true)
  if [ -n "$owner" ] && [ "$owner" != $$ ] && kill -0 "$owner" 2>/dev/null; then
    rc=1
  else
    echo $$ >"$WINEPREFIX.owner"
    KQ_SESSION_PREFIX=$WINEPREFIX
  fi
  exec {lock}>&-
  return $rc
}

# Everything a run of Wine programs needs; undone by session_stop.
# Tests always get a private display so nothing flashes on the user's screen.
session_start() {
  local mode=$1   # test | run
  trap session_stop EXIT
  wine_prefix
  if ! session_claim; then
    local busy=$WINEPREFIX
    export KQ_WINEPREFIX=${KQ_OWN_WINEPREFIX:-$busy.$$}
    log "another run ($(cat "$busy.owner")) is using $busy; this one uses $KQ_WINEPREFIX"
    wine_prefix
    session_claim || die "$WINEPREFIX is in use by run $(cat "$WINEPREFIX.owner")"
  fi
  if [ "$mode" = test ] || [ -z "${DISPLAY:-}" ]; then display_start; fi
  pulse_start "$mode"
  # A run that was killed leaves its persistent server behind, and a second
  # one would refuse to start: the claim makes any server here a leftover.
  "$WINESERVER_BIN" -k >/dev/null 2>&1 || true
  "$WINESERVER_BIN" -w >/dev/null 2>&1 || true
  quietly setsid "$WINESERVER_BIN" -p
  # The first program after the server starts leaves services holding its
  # output pipes; warm up here so ctest's pipes are not the ones held,
  # and in a session of its own, as the services it starts outlive it.
  setsid "$WINE_BIN" cmd /c exit </dev/null >/dev/null 2>&1 || true
  # The tests' Xvfb has no window manager: Wine must not wait for one (it
  # waits 2 s for each hidden window otherwise). A run may have one.
  if [ "$mode" = test ]; then
    "$WINE_BIN" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true
  else
    "$WINE_BIN" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f </dev/null >/dev/null 2>&1 || true
  fi
  # On a private display nobody sees, a run gets Wine's virtual desktop: it
  # draws the window frames no window manager draws there.
  if [ "$mode" = run ] && [ -n "${KQ_XVFB_PID:-}" ]; then
    "$WINE_BIN" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v KQ /d "$KQ_SCREEN" /f </dev/null >/dev/null 2>&1
    "$WINE_BIN" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d KQ /f </dev/null >/dev/null 2>&1
  else
    "$WINE_BIN" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f </dev/null >/dev/null 2>&1 || true
  fi
}

session_stop() {
  "$WINESERVER_BIN" -k >/dev/null 2>&1 || true
  "$WINESERVER_BIN" -w >/dev/null 2>&1 || true
  [ -n "${KQ_SESSION_PREFIX:-}" ] && rm -f "$KQ_SESSION_PREFIX.owner"
  [ -n "${KQ_PULSE_PID:-}" ] && kill "$KQ_PULSE_PID" 2>/dev/null
  [ -n "${KQ_XVFB_PID:-}" ] && kill "$KQ_XVFB_PID" 2>/dev/null
  [ -n "${KQ_PULSE_DIR:-}" ] && rm -rf "$KQ_PULSE_DIR"
  return 0
}
