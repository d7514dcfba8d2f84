# Shared by the scripts that run the real program in an application directory of their own, with
# bench/fire/stamp_recorder standing in for quillsnd.exe. Sourced by bash scripts that `set -euo pipefail`.
# It makes $work, the application directory, and ends what it started on exit.
# shellcheck shell=bash disable=SC2034  # the variables it sets are for the scripts that source it

work=$(mktemp -d -t quillscheduler.XXXXXX)
started=()
trap '[ ${#started[@]} -eq 0 ] || kill -KILL "${started[@]}" 2>/dev/null; rm -rf "$work"' EXIT

# prepare_app_dir BUILD_DIR: the program, the stand-in recorder and an empty store.
prepare_app_dir() {
  cp "$1/app/quillscheduler" "$work/"
  cp "$1/bench/fire/stamp_recorder" "$work/quillsnd.exe"
  "$1/tools/makestore/makestore" "$work/AddSchedule.mdb" >/dev/null
  touch "$work/starts.log"
}

# add_tasks FIRST COUNT [SECONDS]: a task due in each second from FIRST (seconds since 1970) on,
# recording SECONDS (60) long, whose output file is named after its second.
add_tasks() {
  sqlite3 "$work/AddSchedule.mdb" "
    WITH RECURSIVE due(at) AS (SELECT $1 UNION ALL SELECT at + 1 FROM due WHERE at < $1 + $2 - 1)
    INSERT INTO AddSchTab
    SELECT date(at, 'unixepoch', 'localtime'), time(at, 'unixepoch', 'localtime'), 'bench',
           '/rec/' || at || '.mp3', '${3:-60}', '0 天 0 小时 1 分钟 0 秒 之后'
    FROM due;"
}

# install_missing PACKAGE...: installs the Debian packages that are not there yet, with the project's own.
install_missing() {
  "$(dirname "${BASH_SOURCE[0]}")/../scripts/install-deps.sh" "$@"
}

# start_program [PREFIX...]: starts the program (behind PREFIX, e.g. valgrind) and sets program_pid.
# It runs in a PID namespace of its own: each fire ends every recorder it can see, and must not end
# recorders elsewhere on this machine. A shell is the namespace's first process and reaps the
# recorders that the program starts detached. Without root, a user namespace makes this allowed.
# shellcheck disable=SC2120  # the prefix is optional
start_program() {
  local as_user=()
  [ "$(id -u)" -eq 0 ] || as_user=(--user --map-root-user)
  unshare "${as_user[@]}" --pid --fork --mount-proc --kill-child sh -c '"$@" & wait' sh "$@" "$work/quillscheduler" &
  local namespace_pid=$! init_pid=""
  started+=("$namespace_pid")
  disown
  program_pid=""
  for _ in $(seq 1 100); do
    [ -n "$init_pid" ] || read -r init_pid _ < "/proc/$namespace_pid/task/$namespace_pid/children" || true
    [ -z "$init_pid" ] || read -r program_pid _ < "/proc/$init_pid/task/$init_pid/children" || true
    [ -n "$program_pid" ] && return 0
    sleep 0.1
  done
  echo "the program did not start" >&2
  exit 1
}

# start_xvfb: a private X server on the first free display; sets DISPLAY.
start_xvfb() {
  touch "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  started+=($!)
  disown
  for _ in $(seq 1 100); do
    if grep -q . "$work/display"; then
      DISPLAY=":$(cat "$work/display")"
      export DISPLAY
      return 0
    fi
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  exit 1
}

# wait_for_window TITLE: the id of the visible window with exactly this title, once there is one.
wait_for_window() {
  timeout 300 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1 \
    || { echo "no window \"$1\" appeared" >&2; return 1; }
}

# Centres of the buttons that the scripted sessions press, in client pixels (the forms' twips / 15).
main_view_rec=(188 228)  # CmdViewRec "编辑录音计划"
main_exit=(300 228)      # CmdExit "退出"
editor_add=(32 316)      # CmdAdd "添加"
editor_exit=(352 316)    # CmdExit "退出"
editor_second_row=(120 376)  # the second row of DBGrid1

# click WINDOW X Y: a left click at this point of the window's client area.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# cpu_ticks: user and system time the program has used so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }

# count_fires FIRST COUNT: sets fired, missed and doubled for the tasks that add_tasks made, and
# writes each start's task second and latency (ms after the second began) to $work/fired.
count_fires() {
  read -r fired missed doubled < <(awk -v first="$1" -v count="$2" -v out="$work/fired" '
    {
      second = $2; sub(/.*\//, "", second); sub(/\.mp3$/, "", second)
      print second, ($1 - second) * 1000 > out
      starts[second]++; total++
    }
    END {
      for (s = first; s < first + count; s++) {
        if (!(s in starts)) missed++
        else if (starts[s] > 1) doubled += starts[s] - 1
      }
      print total + 0, missed + 0, doubled + 0
    }' "$work/starts.log")
}

# print_latency: the spread of the latencies that count_fires wrote.
print_latency() {
  [ -s "$work/fired" ] || return 0
  awk '{ print $2 }' "$work/fired" | sort -n | awk '
    { latency[NR] = $1 }
    END {
      median = (NR % 2) ? latency[(NR + 1) / 2] : (latency[NR / 2] + latency[NR / 2 + 1]) / 2
      printf "fire latency after the second begins: median %.2f ms, 99th percentile %.2f ms, max %.2f ms\n",
             median, latency[int(0.99 * (NR - 1)) + 1], latency[NR]
    }'
}

# tasks_left: how many tasks are still in the store.
tasks_left() { sqlite3 "$work/AddSchedule.mdb" 'SELECT count(*) FROM AddSchTab'; }

# start_pulse: a private PulseAudio daemon without a sound card, whose null sink's monitor is the
# default source; this script and what it starts use it (its home and runtime directory too).
start_pulse() {
  local pulse=$work/pulse
  mkdir -p "$pulse/home" "$pulse/runtime" "$pulse/state"
  chmod 700 "$pulse/runtime"
  echo "autospawn = no" > "$pulse/client.conf"
  export HOME=$pulse/home XDG_RUNTIME_DIR=$pulse/runtime PULSE_RUNTIME_PATH=$pulse/state
  export PULSE_CLIENTCONFIG=$pulse/client.conf PULSE_SERVER=unix:$pulse/pa.sock
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$pulse/pa.sock" \
    -L "module-null-sink sink_name=testsink rate=48000 channels=2" 2>/dev/null &
  started+=($!)
  disown
  for _ in $(seq 1 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-source testsink.monitor
}

# start_stream PORT MOUNT [STATION]: a private Icecast server on 127.0.0.1:PORT (it drops to nobody
# when started as root) and ffmpeg as its source client, playing a 440 Hz tone as a 128 kb/s MP3 on
# MOUNT under the station name STATION.
start_stream() {
  local port=$1 mount=$2 station=${3:-QuillScheduler test}
  mkdir -m 777 "$work/icecast" && chmod 755 "$work"
  cat > "$work/icecast/icecast.xml" <<XML
<icecast><limits><burst-on-connect>0</burst-on-connect></limits>
<authentication><source-password>quill</source-password><admin-password>quill</admin-password></authentication>
<listen-socket><port>$port</port><bind-address>127.0.0.1</bind-address></listen-socket>
<paths><logdir>$work/icecast</logdir><webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths></icecast>
XML
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups icecast2 -c "$work/icecast/icecast.xml" > /dev/null 2>&1 &
  else
    icecast2 -c "$work/icecast/icecast.xml" > /dev/null 2>&1 &
  fi
  started+=($!)
  disown
  sleep 1
  ffmpeg -v error -nostdin -re -f lavfi -i sine=frequency=440:sample_rate=44100 -ac 2 -c:a libmp3lame -b:a 128k \
    -ice_name "$station" -content_type audio/mpeg -f mp3 "icecast://source:quill@127.0.0.1:$port/$mount" &
  started+=($!)
  disown
  sleep 2
}
