# Sourced by the commands: each step prints one short line, the tools' own output goes to a
# log, and a failing step prints its full output (the compiler's errors, the failing tests).
# Needs bash and awk; the commands set -euo pipefail before sourcing it.

logs=${BRENOR_LOG_DIR:-build-logs}
mkdir -p "$logs"

# Prints "==> <what>" for a step.
step() {
    echo "==> $*"
}

# Runs a command with its output in $logs/<name>.log; on failure prints the whole log and
# returns the command's status.
logged() {
    local name=$1
    shift
    local status=0
    "$@" >"$logs/$name.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAILED ($status): $*" >&2
        cat "$logs/$name.log" >&2
    fi
    return "$status"
}

# Configures a build folder: configure <folder> <cmake options...>
configure() {
    local folder=$1
    shift
    logged "configure-$(basename "$folder")" cmake -S . -B "$folder" -G Ninja "$@"
}

# Builds with ninja's one-line progress on a terminal; elsewhere (a CI log, a pipe) a progress
# line every tenth of the way. Everything ninja prints that is not progress (a failing
# command and its compiler output, a warning) passes through.
build() {
    if [ -t 1 ]; then
        cmake --build "$@"
        return
    fi
    cmake --build "$@" 2>&1 | awk '
        /^\[[0-9]+\/[0-9]+\] / {
            split(substr($1, 2), count, "/")
            tenth = int(10 * count[1] / count[2])
            if (tenth > shown) { shown = tenth; print; fflush() }
            next
        }
        { print; fflush() }'
}

# Runs ctest and prints only what matters: tests that fail (with their output), skipped
# tests and the summary. On a terminal a counter of passed tests stays on one line.
run_ctest() {
    local tty=0
    [ -t 1 ] && tty=1
    ctest --output-on-failure "$@" 2>&1 | awk -v tty="$tty" '
        function newline() { if (counting) { printf "\n"; counting = 0 } }
        /^ *Start +[0-9]+: / { next }
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$/ {
            passed++
            if (tty) { printf "\r%d tests passed", passed; counting = 1; fflush() }
            next
        }
        { newline(); print; fflush() }
        END { newline() }'
}
