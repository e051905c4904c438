#!/usr/bin/env bash
# Runs the Tarnvel benchmarks on a private X server and prints medians and
# ratios, ratio lines last. See bench/README.md for what each figure means.
#
#   bash bench/run.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]
#       (default build-bench and build-windows; `make bench` does this)
#
# BENCH_PAIRS          A/B pairs for start-up, memory and the settings file (10)
# BENCH_IDLE_SECONDS   length of the idle window (10)
# BENCH_IDLE_RUNS      idle measurements of each program (3)
# BENCH_QUICK=1        a short run that only checks that every figure comes out
#                      (3 pairs, 2 s idle window, 1 idle run, unless set above);
#                      without it, a figure that misses its target fails the run
# BENCH_REALTIME=1     time the start-ups under real-time scheduling (root):
#                      on a machine busy with other jobs
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
windows_build=$(cd "${2:-$root/build-windows}" && pwd)
if [[ "${BENCH_QUICK:-0}" == 1 ]]; then
  pairs=${BENCH_PAIRS:-3}; idle_seconds=${BENCH_IDLE_SECONDS:-2}; idle_runs=${BENCH_IDLE_RUNS:-1}
else
  pairs=${BENCH_PAIRS:-10}; idle_seconds=${BENCH_IDLE_SECONDS:-10}; idle_runs=${BENCH_IDLE_RUNS:-3}
fi

program=$build/src/Tarnvel
baseline=$build/bench/tarnvel_bench_baseline
probe=$build/bench/tarnvel_bench_probe
ini_bench=$build/bench/tarnvel_bench_ini
# The Windows build as shipped (make windows: stripped, RelWithDebInfo) and
# its yardsticks, run through Wine: an empty window, and the main window's
# windows and fonts made with plain calls.
win_program=$windows_build/src/Tarnvel.exe
win_baseline=$windows_build/tarnvel_bench_win32_baseline.exe
win_plain=$windows_build/tarnvel_bench_win32_plain_form.exe
for f in "$program" "$baseline" "$probe" "$ini_bench" "$win_program" "$win_baseline" "$win_plain"; do
  [[ -f $f ]] || { echo "bench: $f is missing; run 'make bench'" >&2; exit 1; }
done

# --- a private X session ---------------------------------------------------
# The whole run happens inside a session of the test harness's launcher: its
# own Xvfb with openbox, private HOME and XDG folders, everything stopped by
# process id when the run ends; a private Wine prefix for the Windows build,
# its wineserver stopped with it.
session=$build/tests/harness/tarnvel_desktop_session
if [[ -z ${TARNVEL_BENCH_SESSION:-} ]]; then
  [[ -x $session ]] || { echo "bench: $session is missing; run 'make bench'" >&2; exit 1; }
  TARNVEL_BENCH_SESSION=openbox exec "$session" --wm openbox --wine --bus -- bash "$0" "$build" "$windows_build"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnvel-bench.XXXXXX")
# The launcher's X server and window manager (for BENCH_REALTIME below).
xvfb_pid=${TARNVEL_SESSION_SERVER_PID:-}
wm_pid=${TARNVEL_SESSION_WM_PID:-}
# The launcher's session bus (--bus above; why, below).
bus_pid=${TARNVEL_SESSION_BUS_PID:-}
trap 'rm -rf "$work"' EXIT

export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER

# --- a session bus, as a desktop session has ------------------------------
# Qt asks the session bus at start-up whether accessibility is on. With no
# bus, libdbus runs dbus-launch to start one for the display, which costs the
# empty window about a fifth of its start-up (bench/README.md) and leaves a
# daemon behind: a cost no desktop user's program pays. So both programs get
# the launcher's private bus (not the caller's, whatever that is), with no
# accessibility bus on it, as on most desktops.
[[ -n ${DBUS_SESSION_BUS_ADDRESS:-} && -n $bus_pid ]] \
  || { echo "bench: the session has no bus of its own" >&2; exit 1; }

# --- BENCH_REALTIME=1: a quiet machine on a busy one (root only) ----------
# The server, the window manager, the bus and each timed start run under
# SCHED_FIFO, so other jobs do not run in between; the kernel still keeps
# 5% of every second for them, and each run lasts a fraction of one.
realtime=()
if [[ "${BENCH_REALTIME:-0}" == 1 ]]; then
  for pid in $xvfb_pid $wm_pid $bus_pid; do chrt -a -f -p 10 "$pid" >/dev/null; done
  realtime=(chrt -f 10)
fi

# --- the programs under test ---------------------------------------------
# Each copy of the program has a folder of its own, so the settings file it
# finds next to itself is the one the figure is about.
mkdir "$work/plain" "$work/big" "$work/ini"
cp "$program" "$work/plain/Tarnvel"
cp "$program" "$work/big/Tarnvel"
"$ini_bench" make "$work/big/Tarnvel.ini"
cp "$work/big/Tarnvel.ini" "$work/ini/Tarnvel.ini"

# probe OUT ARGS... : one measured run, its key=value line appended to OUT.
probe() {
  local out=$1; shift
  local line
  if ! line=$("${realtime[@]}" "$probe" run --timeout 30 "$@" 2>>"$work/probe.log"); then
    echo "bench: a run failed: $*" >&2; cat "$work/probe.log" >&2; exit 1
  fi
  echo "$line" >>"$out"
}
# field FILE KEY : every value of KEY in FILE, one a line.
field() { grep -o "\b$2=[-0-9.]*" "$1" | cut -d= -f2; }
# median FILE KEY
median() {
  field "$1" "$2" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) exit 1
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.6g\n", m }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r + 0 <= t + 0) ? "met" : "MISSED" }'; }
# Figures that missed their target, for the exit status.
missed=0
# report LINE VERDICT : prints the figure's line with its verdict, counts a miss.
report() {
  printf '%s  %s\n' "$1" "$2"
  [[ $2 == met ]] || missed=$((missed + 1))
}

echo "Tarnvel benchmark: $pairs pairs, idle window ${idle_seconds} s x $idle_runs, $(nproc) CPUs, build $build${realtime:+, real-time}"

# (a) + (b): start-up and peak memory, program and baseline alternating.
for ((i = 0; i < pairs; i++)); do
  probe "$work/a.program" --expect-move -- "$work/plain/Tarnvel"
  probe "$work/a.baseline" -- "$baseline"
done

# (d): start-up with a 10 MiB settings file, and with none.
for ((i = 0; i < pairs; i++)); do
  probe "$work/d.big" --expect-move -- "$work/big/Tarnvel"
  probe "$work/d.none" --expect-move -- "$work/plain/Tarnvel"
done
# The big file holds Left=120, Top=110: a window elsewhere never read it.
if field "$work/d.big" x | grep -qvx 120 || field "$work/d.big" y | grep -qvx 110; then
  echo "bench: with the 10 MiB settings file the window did not move to 120,110:" >&2
  cat "$work/d.big" >&2; exit 1
fi

# (c): CPU and wake-ups while nobody touches the window.
for ((i = 0; i < idle_runs; i++)); do
  probe "$work/c.program" --expect-move --idle "$idle_seconds" -- "$work/plain/Tarnvel"
  probe "$work/c.baseline" --idle "$idle_seconds" -- "$baseline"
done

# (e): one integer read and write through TIniFile against a plain copy,
# each in a process of its own.
for ((i = 0; i < pairs; i++)); do
  "$ini_bench" ini "$work/ini/Tarnvel.ini" >>"$work/e.ini"
  "$ini_bench" copy "$work/ini/Tarnvel.ini" >>"$work/e.copy"
done

# (f): the Windows build under Wine against two Win32 yardsticks under
# Wine: the same windows and fonts made with plain calls (what is beyond it
# is the program's own cost) and an empty window (what the plain windows
# cost beyond it is Wine's). Wine's server and services stay up between the
# runs, as Windows' own do (wineserver -p); one unmeasured start of each
# first, since the first program in a prefix starts those services.
mkdir "$work/win"
cp "$win_program" "$work/win/Tarnvel.exe"
wineserver -p
probe "$work/f.warm" -- wine "$work/win/Tarnvel.exe"
probe "$work/f.warm" -- wine "$win_plain"
probe "$work/f.warm" -- wine "$win_baseline"
for ((i = 0; i < pairs; i++)); do
  probe "$work/f.program" -- wine "$work/win/Tarnvel.exe"
  probe "$work/f.plain" -- wine "$win_plain"
  probe "$work/f.baseline" -- wine "$win_baseline"
done

a_program=$(median "$work/a.program" paint_ms);  a_baseline=$(median "$work/a.baseline" paint_ms)
b_program=$(median "$work/a.program" maxrss_kb); b_baseline=$(median "$work/a.baseline" maxrss_kb)
d_big=$(median "$work/d.big" settle_ms);         d_none=$(median "$work/d.none" settle_ms)
e_ini=$(median "$work/e.ini" ms);               e_copy=$(median "$work/e.copy" ms)
c_ticks=$(field "$work/c.program" idle_ticks | sort -g | tail -1)
c_wakeups=$(field "$work/c.program" idle_wakeups | sort -g | tail -1)
cb_ticks=$(field "$work/c.baseline" idle_ticks | sort -g | tail -1)
cb_wakeups=$(field "$work/c.baseline" idle_wakeups | sort -g | tail -1)

printf '%-44s %10s ms   baseline %10s ms\n' "(a) start-up to first full paint, median" "$a_program" "$a_baseline"
printf '%-44s %10s ms   (settled at its position: %s ms)\n' "    mapped, median" "$(median "$work/a.program" map_ms)" "$(median "$work/a.program" settle_ms)"
# Each pair ran back to back, so its ratio is less moved by a machine whose
# load changes during the run than the ratio of the two medians.
paste <(field "$work/a.program" paint_ms) <(field "$work/a.baseline" paint_ms) \
  | awk '{ printf "pair_ratio=%.4f\n", $1 / $2 }' >"$work/a.pairs"
printf '%-44s %10s\n' "    ratio within each pair, median" "$(median "$work/a.pairs" pair_ratio)"
printf '%-44s %10s kB   baseline %10s kB\n' "(b) peak resident memory, median" "$b_program" "$b_baseline"
printf '%-44s %10s      baseline %10s\n' "(c) idle ${idle_seconds} s: CPU ticks, most of $idle_runs runs" "$c_ticks" "$cb_ticks"
printf '%-44s %10s      baseline %10s\n' "    idle ${idle_seconds} s: wake-ups, most of $idle_runs runs" "$c_wakeups" "$cb_wakeups"
printf '%-44s %10s ms   no file  %10s ms\n' "(d) start-up until placed, 10 MiB INI, median" "$d_big" "$d_none"
printf '%-44s %10s ms   copy     %10s ms\n' "(e) TIniFile read+write of 10 MiB, median" "$e_ini" "$e_copy"
f_program=$(median "$work/f.program" paint_ms); f_baseline=$(median "$work/f.baseline" paint_ms)
f_plain=$(median "$work/f.plain" paint_ms)
paste <(field "$work/f.program" paint_ms) <(field "$work/f.plain" paint_ms) \
  | awk '{ printf "pair_ratio=%.4f\n", $1 / $2 }' >"$work/f.ours"
paste <(field "$work/f.program" paint_ms) <(field "$work/f.baseline" paint_ms) \
  | awk '{ printf "pair_ratio=%.4f\n", $1 / $2 }' >"$work/f.pairs"
printf '%-44s %10s ms   plain    %10s ms   empty %10s ms\n' "(f) Tarnvel.exe under Wine, first paint, median" \
  "$f_program" "$f_plain" "$f_baseline"
printf '%-44s %10s   against empty %10s\n' "    ratio within each run, median: plain" \
  "$(median "$work/f.ours" pair_ratio)" "$(median "$work/f.pairs" pair_ratio)"
# Both stripped, as Tarnvel.exe ships: the yardstick's debug sections would
# make the program look smaller than it is beside it.
x86_64-w64-mingw32-strip -o "$work/win/Tarnvel.stripped.exe" "$win_program"
x86_64-w64-mingw32-strip -o "$work/win/baseline.stripped.exe" "$win_baseline"
printf '%-44s %10s KiB  baseline %10s KiB\n' "    size of the .exe, both stripped" \
  "$(( $(stat -c %s "$work/win/Tarnvel.stripped.exe") / 1024 ))" \
  "$(( $(stat -c %s "$work/win/baseline.stripped.exe") / 1024 ))"

ra=$(ratio "$a_program" "$a_baseline"); rb=$(ratio "$b_program" "$b_baseline"); rf=$(ratio "$f_program" "$f_baseline")
rf_ours=$(ratio "$f_program" "$f_plain"); rf_wine=$(ratio "$f_plain" "$f_baseline")
rd=$(ratio "$d_big" "$d_none");         re=$(ratio "$e_ini" "$e_copy")
c_verdict=$([[ $c_ticks == 0 && $c_wakeups == 0 ]] && echo met || echo MISSED)
report "$(printf 'ratio (a) start-up / baseline            %6s  target <= 1.30' "$ra")" "$(verdict "$ra" 1.30)"
report "$(printf 'ratio (b) peak memory / baseline         %6s  target <= 1.15' "$rb")" "$(verdict "$rb" 1.15)"
report "$(printf 'idle  (c) CPU ticks %s, wake-ups %s          target 0, 0   ' "$c_ticks" "$c_wakeups")" "$c_verdict"
report "$(printf 'ratio (d) start-up 10 MiB INI / no file  %6s  target <= 1.30' "$rd")" "$(verdict "$rd" 1.30)"
report "$(printf 'ratio (e) INI read+write / plain copy    %6s  target <= 3.00' "$re")" "$(verdict "$re" 3.00)"
printf 'ratio (f) Windows start-up / Win32 plain %6s  (our own cost, under Wine; no target)\n' "$rf_ours"
printf '          Win32 plain / Win32 empty     %6s  (Wine'"'"'s cost of the windows)\n' "$rf_wine"
printf '          Windows start-up / Win32 empty %6s  (both together)\n' "$rf"

# A figure that misses its target fails the run. The quick run is too short
# for its figures to mean anything: it only checks that they all come out.
if ((missed > 0)); then
  if [[ "${BENCH_QUICK:-0}" == 1 ]]; then
    echo "bench: quick run, $missed figure(s) below target not counted"
  else
    echo "bench: $missed figure(s) missed the target" >&2
    exit 1
  fi
fi
