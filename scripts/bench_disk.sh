#!/bin/sh
# The disk work of one game that enters the score table: the end of a game at
# rank 1 on a settings file that holds the default table, its check value and
# a background, run under strace. Counted from the trace: write calls to files
# and the bytes they wrote, temporary files created, files put in place by a
# rename, and fsync calls (of files and folders).
#
# A second table gives the CPU work of the same game when the settings file
# also holds 100 KB and 10 MB of other sections (another program's, or a
# player's notes): the instructions from start to end counted by callgrind,
# the peak memory, and the wall-clock time before the name box and after its
# OK (the median of RUNS runs, default 5).
#
#   scripts/bench_disk.sh <bench_score_disk> [<bench_score_disk of an older build>]
#
# With a second program (the same source built against an older tree) the
# tables show both side by side, measured in the same run.
set -eu
table="$(cd "$(dirname "$0")/.." && pwd)/tests/support/default_table.ini"
for tool in strace valgrind; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "bench_disk.sh: $tool is missing (scripts/setup.sh installs it)" >&2
        exit 1
    fi
done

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

# A table's head: its title and one column, or two when an older program is given.
table_head() {  # title
    if [ -n "$older" ]; then
        echo "| $1 | before | after |"
        echo "|---|---:|---:|"
    else
        echo "| $1 | now |"
        echo "|---|---:|"
    fi
}

# One row per figure, the nth figure from the nth field of each measurement.
rows() {  # prefix after before figure...
    prefix=$1 after=$2 before=$3
    shift 3
    i=1
    for figure in "$@"; do
        a=$(echo "$after" | cut -d' ' -f$i)
        if [ -n "$older" ]; then
            echo "| $prefix$figure | $(echo "$before" | cut -d' ' -f$i) | $a |"
        else
            echo "| $prefix$figure | $a |"
        fi
        i=$((i + 1))
    done
}

# A settings file of about |bytes| bytes: sections of another program first,
# then the default table.
padded() {  # bytes file
    awk -v size="$1" 'BEGIN {
        n = 0
        while (n < size) {
            line = sprintf("[Other%06d]\r\nKey=a value that some other program keeps here\r\n", n / 64)
            printf "%s", line
            n += length(line)
        }
    }' >"$2"
    cat "$table" >>"$2"
}

# One program on one size: prints "instructions peak_kib before_ms after_ms".
cpu_work() {  # program bytes
    work=$(mktemp -d)
    padded "$2" "$work/padded.ini"
    cp "$work/padded.ini" "$work/pomuriko.ini"
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$1" "$work/pomuriko.ini" \
        >/dev/null 2>"$work/callgrind.log" || { cat "$work/callgrind.log" >&2; rm -rf "$work"; exit 1; }
    instructions=$(sed -n 's/^summary: //p' "$work/callgrind.out")
    cp "$work/padded.ini" "$work/pomuriko.ini"
    /usr/bin/time -f %M -o "$work/rss" "$1" "$work/pomuriko.ini" >/dev/null
    : >"$work/times"
    for _ in $(seq "${RUNS:-5}"); do
        cp "$work/padded.ini" "$work/pomuriko.ini"
        "$1" --times "$work/pomuriko.ini" >>"$work/times"
    done
    median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
    echo "$instructions $(cat "$work/rss") $(awk '{ print $2 }' "$work/times" | median) $(awk '{ print $4 }' "$work/times" | median)"
    rm -rf "$work"
}

older=${2:-}
# Measured into variables first, so that a failed run ends the script.
now=$(measure "$1")
was=""
[ -z "$older" ] || was=$(measure "$older")
table_head "One game that enters the table (rank 1), counted with strace"
rows "" "$now" "$was" "write calls to files" "bytes written" "temporary files created" \
    "files replaced (rename)" "fsync calls (files and folders)"
echo
table_head "One game that enters the table (rank 1), the file padded with other sections"
for size in 102400:"100 KB" 10485760:"10 MB"; do
    now=$(cpu_work "$1" "${size%%:*}")
    [ -z "$older" ] || was=$(cpu_work "$older" "${size%%:*}")
    rows "${size#*:}: " "$now" "$was" "instructions, start to end (callgrind)" "peak memory, KiB (max RSS)" \
        "before the name box, ms (median of ${RUNS:-5})" "after its OK, the row on disk, ms (median of ${RUNS:-5})"
done
