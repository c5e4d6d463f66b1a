# What the checks of this folder share, sourced by each: a fixed list of
# arguments, and failures that are noted as they are found, so that one run
# shows every one of them; a check ends with `exit $status`.
status=0
problem() { echo "FAIL: $*" >&2; status=1; }

# Ends the check with its usage line unless it was given |count| arguments.
arguments() {  # count usage "$@"
    count=$1 usage=$2
    shift 2
    [ $# -eq "$count" ] || { echo "usage: $0 $usage" >&2; exit 2; }
}
