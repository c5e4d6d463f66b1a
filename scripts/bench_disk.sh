#!/bin/sh
# The disk work of one game that enters the score table: the end of a game at
# rank 1 on a settings file that holds the default table, its check value and
# a background, run under strace. Counted from the trace: write calls to files
# and the bytes they wrote, temporary files created, files put in place by a
# rename, and fsync calls (of files and folders).
#
#   scripts/bench_disk.sh <bench_score_disk> [<bench_score_disk of an older build>]
#
# With a second program (the same source built against an older tree) the
# table shows both side by side, measured in the same run.
set -eu
table="$(cd "$(dirname "$0")/.." && pwd)/tests/support/default_table.ini"
if ! command -v strace >/dev/null 2>&1; then
    echo "bench_disk.sh: strace is missing (scripts/setup.sh installs it)" >&2
    exit 1
fi

# One run: prints "writes bytes temps replaces fsyncs".
measure() {
    work=$(mktemp -d)
    # The default table with its check value and background 2, in Shift-JIS.
    cp "$table" "$work/pomuriko.ini"
    if ! strace -f -qq -o "$work/trace" -e trace=openat,write,pwrite64,rename,renameat,renameat2,fsync,fdatasync \
        "$1" "$work/pomuriko.ini" >/dev/null 2>"$work/err"; then
        cat "$work/err" >&2
        rm -rf "$work"
        exit 1
    fi
    awk '
        # Writes to standard output and error are not disk work.
        /(^|[ ])(write|pwrite64)\(/ {
            fd = $0; sub(/.*write(64)?\(/, "", fd); sub(/,.*/, "", fd)
            if (fd + 0 > 2 && match($0, /= [0-9]+$/)) { writes++; bytes += substr($0, RSTART + 2) }
        }
        /openat\(.*O_CREAT.*O_EXCL/ && /= [0-9]+$/ { temps++ }
        /rename(at2?)?\(/ && / = 0$/ { replaces++ }
        /f(data)?sync\(/ && / = 0$/ { syncs++ }
        END { printf "%d %d %d %d %d\n", writes, bytes, temps, replaces, syncs }
    ' "$work/trace"
    rm -rf "$work"
}

after=$(measure "$1")
if [ -n "${2:-}" ]; then
    before=$(measure "$2")
    echo "| One game that enters the table (rank 1), counted with strace | before | after |"
    echo "|---|---:|---:|"
else
    before=""
    echo "| One game that enters the table (rank 1), counted with strace | now |"
    echo "|---|---:|"
fi
i=1
for figure in "write calls to files" "bytes written" "temporary files created" "files replaced (rename)" \
    "fsync calls (files and folders)"; do
    a=$(echo "$after" | cut -d' ' -f$i)
    if [ -n "$before" ]; then
        echo "| $figure | $(echo "$before" | cut -d' ' -f$i) | $a |"
    else
        echo "| $figure | $a |"
    fi
    i=$((i + 1))
done
