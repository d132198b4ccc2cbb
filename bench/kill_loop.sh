#!/bin/bash
# Kill loops: each kind of work (a run, a recorded run, a rule-image export,
# the demo, an editor's save, a recorded run started under nohup, a batch of
# previews) is started again and again and sent SIGINT, SIGTERM, SIGHUP,
# SIGQUIT, SIGPIPE or SIGKILL after a random moment (the batch's SIGINT goes
# to its whole process group, as Ctrl-C does). After each kill it counts what
# was left: temporary files beside the outputs or folders under $TMPDIR
# (allowed only after SIGKILL), old files that are no longer whole, and
# processes of the job still alive a second after it ended. Under nohup, the
# SIGHUP must change nothing: the run goes on to its end.
# Then a concurrency loop: many runs on one state at once, and many saves of
# one pattern name.
#
#   bench/kill_loop.sh [BUILD_DIR] [ROUNDS]     (defaults: build, 40 per kind)
set -u
set -m  # job control, so that the background runs do not ignore SIGINT (and each is a process group)
ulimit -c 0  # SIGQUIT leaves no core
build=$(realpath "${1:-build}")
rounds=${2:-40}
velca="$build/bin/velca"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR" "$work/run"
cd "$work/run"

printf '' > pat.wpt
for i in $(seq 0 255); do printf "\\$(printf %03o $(( i * 7 % 256 )))" >> pat.wpt; done
for i in $(seq 0 255); do echo "click $(( 24 + 16 * (i % 16) )) $(( 56 + 16 * (i / 16) ))"; done > session.txt
"$velca" reset --state s
"$velca" pattern export pat rule.pgm --size 16x16
"$velca" pattern new rows saved
mkdir batch
for i in $(seq 1 12); do cp pat.wpt "batch/p$i.wpt"; done

expected="batch pat.wpt rule.pgm s s.lock saved.wpt session.txt"

kinds=(${KINDS:-run record export demo save nohup batch})
signals=(INT TERM HUP QUIT PIPE KILL)
declare -A sent killed left damaged alive

# In the background subshell: exec, so that the signal reaches velca itself.
start_kind() {
  case $1 in
    run) exec "$velca" run --state s --real-time wipeplay pat 1 ;;
    record) exec "$velca" run --state s --record out.gif --trace t wipeplay pat 1 ;;
    export) exec "$velca" pattern export pat rule.pgm --size 4000x4000 ;;
    demo) exec "$velca" demo ;;
    save) exec "$velca" run --state s --real-time --mouse-script session.txt wipemake saved ;;
    nohup) trap '' HUP; exec "$velca" run --state s --real-time --record out.gif wipeplay pat 1 ;;
    batch) cd batch && exec "$velca" pattern preview --out-dir out p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11 p12 ;;
  esac
}

# The job's processes (the batch's workers among them) not yet ended.
alive_in_group() { ps -e -o pgid=,stat= | awk -v group="$1" '$1 == group && $2 !~ /^Z/' | wc -l; }

# Whether the outputs that existed before are still whole.
outputs_whole() {
  "$velca" dump --state s registers > /dev/null 2>&1 || return 1
  local size
  size=$(stat -c %s rule.pgm)
  [ "$size" = 527 ] || [ "$size" = $(( 19 + 4000 * 4000 * 2 )) ] || return 1
  [ "$(stat -c %s saved.wpt)" = 256 ] || return 1
  for gif in out.gif velca-demo.gif batch/out/*.gif; do
    [ -e $gif ] && [ "$(tail -c 1 $gif | od -An -tx1 | tr -d ' ')" != 3b ] && return 1
  done
  return 0
}

for kind in "${kinds[@]}"; do
  for sig in "${signals[@]}"; do
    sent[$kind.$sig]=0 killed[$kind.$sig]=0 left[$kind.$sig]=0 damaged[$kind.$sig]=0 alive[$kind.$sig]=0
  done
  for round in $(seq 1 "$rounds"); do
    sig=${signals[$(( RANDOM % ${#signals[@]} ))]}
    sent[$kind.$sig]=$(( ${sent[$kind.$sig]} + 1 ))
    start_kind "$kind" > /dev/null 2>&1 &
    pid=$!
    sleep "0.$(printf %03d $(( RANDOM % 600 )))"
    if [ "$kind" = batch ] && [ "$sig" = INT ]; then kill -s INT -- -$pid 2> /dev/null; else kill -s "$sig" $pid 2> /dev/null; fi
    wait $pid 2> /dev/null
    status=$?
    [ $status -gt 128 ] && killed[$kind.$sig]=$(( ${killed[$kind.$sig]} + 1 ))
    [ "$kind" = batch ] && sleep 1
    [ "$(alive_in_group $pid)" -gt 0 ] && alive[$kind.$sig]=$(( ${alive[$kind.$sig]} + 1 ))
    extra=$(ls -A | tr '\n' ' ' | sed 's/out.gif //; s/velca-demo.gif //; s/\bt //')
    batch_left=$(ls -A batch/out 2> /dev/null | grep '^\.')
    if [ "$extra" != "$expected " ] || [ -n "$(ls -A "$TMPDIR")" ] || [ -n "$batch_left" ]; then
      left[$kind.$sig]=$(( ${left[$kind.$sig]} + 1 ))
      [ -n "${VERBOSE:-}" ] && echo "$kind $sig: left [$extra] tmp [$(ls -A "$TMPDIR")]" >&2
      # Clear what a SIGKILL leaves, so that the next round starts clean.
      for name in .[!.]* batch/out/.[!.]*; do [ -e "$name" ] && rm -rf -- "$name"; done
      rm -rf "$TMPDIR"/*
    fi
    # Under nohup a SIGHUP ends nothing.
    [ "$kind.$sig" = nohup.HUP ] && [ $status -ne 0 ] && damaged[$kind.$sig]=$(( ${damaged[$kind.$sig]} + 1 ))
    outputs_whole || damaged[$kind.$sig]=$(( ${damaged[$kind.$sig]} + 1 ))
  done
done

echo "kill loop: $rounds rounds a kind, signal chosen at random, killed after 0-0.6 s"
printf '%-8s %-5s %6s %8s %12s %9s %11s\n' kind sig sent killed leftovers damaged "alive 1 s"
total_left_catchable=0 total_damaged=0 total_alive=0
for kind in "${kinds[@]}"; do
  for sig in "${signals[@]}"; do
    printf '%-8s %-5s %6d %8d %12d %9d %11d\n' "$kind" "$sig" "${sent[$kind.$sig]}" "${killed[$kind.$sig]}" "${left[$kind.$sig]}" \
      "${damaged[$kind.$sig]}" "${alive[$kind.$sig]}"
    [ "$sig" != KILL ] && total_left_catchable=$(( total_left_catchable + ${left[$kind.$sig]} ))
    total_damaged=$(( total_damaged + ${damaged[$kind.$sig]} ))
    total_alive=$(( total_alive + ${alive[$kind.$sig]} ))
  done
done
echo "leftovers after any signal but SIGKILL: $total_left_catchable; damaged or missing old files (or a nohup run" \
  "ended by SIGHUP): $total_damaged; jobs with a process alive 1 s after they ended: $total_alive"

# Concurrency: 40 runs on one state at once (all but one find it busy), and
# 40 saves of one pattern name at once.
"$velca" reset --state c
for i in $(seq 1 40); do "$velca" run --state c wipeplay pat 0 > /dev/null 2>&1 & done
wait
busy_ok=0
"$velca" dump --state c registers > /dev/null 2>&1 && busy_ok=1
for i in $(seq 1 40); do "$velca" pattern new random same --seed $i > /dev/null 2>&1 & done
wait
echo "concurrency: 40 runs on one state, state whole afterwards: $busy_ok;" \
  "40 saves of one name: $(stat -c %s same.wpt) bytes, temporaries left: $(ls -A | grep -c '^\.')"
