#!/usr/bin/env bash
# tools/host-test.sh retries Ardour's stall at the start of an export, at most three times,
# and says how many retries it took; every other failure fails at once. A stand-in renderer
# plays a planned list of outcomes, one per call.
#
# usage: HostTestRetriesTest.sh <tools/host-test.sh>
set -euo pipefail

host_test=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/brenor-host-retries-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The built plug-ins host-test.sh looks for: only their places matter here.
artefacts=$work/build/plugin/Brenor_artefacts/Debug
mkdir -p "$artefacts/VST3/Brenor.vst3" "$artefacts/VST"
touch "$artefacts/VST/Brenor.so"

# Each call takes the next line of the plan and prints what tools/ardour-render.sh prints then.
cat >"$work/renderer" <<'STANDIN'
#!/usr/bin/env bash
plan=$BRENOR_TEST_PLAN
outcome=$(head -n 1 "$plan")
sed -i 1d "$plan"
echo "$outcome" >>"$plan.calls"
case "$outcome" in
    ok) echo "ardour-render: OK: 'Brenor' rendered 4 notes"; exit 0 ;;
    stall)
        printf '    * Writing render.wav\n    * Exporting Audio 0.0%%  \r* Exporting Audio 0.0%%  \n' >&2
        echo "ardour-render: ERROR: export: Ardour did not finish within 60 s" >&2
        exit 5 ;;
    hang)
        printf '    * Writing render.wav\n    * Exporting Audio 0.0%%  \r* Exporting Audio 41.7%%  \n' >&2
        echo "ardour-render: ERROR: export: Ardour did not finish within 60 s" >&2
        exit 5 ;;
    pitch) echo "ardour-render: ERROR: pitch check failed (--strict)" >&2; exit 9 ;;
    state) echo "ardour-render: ERROR: plug-in state not restored after save+reload: STATE-MISMATCH 'Pan'" >&2; exit 8 ;;
    crash) echo "ardour-render: ERROR: export: Ardour crashed (signal 11) - most likely inside the plug-in" >&2; exit 4 ;;
esac
echo "stand-in renderer: no outcome planned" >&2
exit 99
STANDIN
chmod +x "$work/renderer"

failures=0
# check <name> <expected exit> <expected calls> <plan...> -- <text the output must hold...>
check() {
    local name=$1 want_status=$2 want_calls=$3
    shift 3
    local plan=$work/plan
    : >"$plan"
    : >"$plan.calls"
    while [ "$1" != -- ]; do
        echo "$1" >>"$plan"
        shift
    done
    shift
    local status=0
    BRENOR_ARDOUR_RENDER=$work/renderer BRENOR_TEST_PLAN=$plan "$host_test" "$work/build" >"$work/out" 2>&1 || status=$?
    local calls
    calls=$(wc -l <"$plan.calls")
    local ok=1
    [ "$status" = "$want_status" ] || ok=0
    [ "$calls" = "$want_calls" ] || ok=0
    for text in "$@"; do
        grep -qF -- "$text" "$work/out" || ok=0
    done
    if [ "$ok" = 1 ]; then
        echo "ok: $name"
    else
        echo "FAIL: $name: exit $status (want $want_status), $calls renderer calls (want $want_calls); output:"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    fi
}

check "no stall" 0 2 ok ok -- "Brenor.vst3: passed, 0 retries" "Brenor.so: passed, 0 retries" "(0 retries"
check "two stalls, then the export runs" 0 4 stall stall ok ok -- \
    "Brenor.vst3: Ardour stalled at the start of its export; retry 2 of 3" "Brenor.vst3: passed, 2 retries" "(2 retries"
check "three stalls are retried" 0 5 ok stall stall stall ok -- "Brenor.so: passed, 3 retries"
check "a fourth stall fails" 1 5 stall stall stall stall ok -- \
    "Brenor.vst3: Ardour stalled at the start of its export 4 times in a row" "Brenor.vst3: FAILED" "Brenor.so: passed"
check "a wrong pitch fails at once" 1 2 pitch ok -- "pitch check failed" "Brenor.vst3: FAILED"
check "a lost parameter fails at once" 1 2 ok state -- "STATE-MISMATCH" "Brenor.so: FAILED"
check "a crash fails at once" 1 2 crash ok -- "Ardour crashed" "Brenor.vst3: FAILED"
check "an export that hangs after it started fails at once" 1 2 hang ok -- "41.7%" "Brenor.vst3: FAILED"

[ "$failures" = 0 ]
