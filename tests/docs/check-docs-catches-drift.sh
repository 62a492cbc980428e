#!/usr/bin/env bash
# The docs check fails on each kind of drift it is there for: the pages are
# copied, one thing in them is made wrong, and the check must name it.
# Usage: check-docs-catches-drift.sh SOURCE_DIR EMULATOR
set -uo pipefail
src=$1
emulator=$2
check=$(dirname "$0")/check-docs.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# One tool for every copy: what it said of a line holds for them all.
export DOCS_CHECK_VERDICTS=$work/verdicts

# page ~ sed script ~ what the check must say
drifts=(
    "docs/emulator.md~s/^| \`--pace\` |.*$//~docs/emulator.md does not name --pace"
    "docs/emulator.md~s/^| \`--quiet\` |/| \`--silent\` |/~names --silent"
    "docs/emulator.md~s/(\`p8v1\`, \`p8v2\`)/(\`p8v1\`, \`p8v3\`)/~names the family p8v3"
    "README.md~s/--family p7v1/--family p7v3/~serves no family p7v3"
    "README.md~s/--family m7310 --modbus/--family m7310 --mod-bus/~has no option --mod-bus"
    "README.md~s/^| \`p7v1\`, \`p7v2\` |/| \`p7v1\` |/~family table differs"
    "README.md~s/^| \`m7310\` | \`frmM7310Chart\` |/| \`m7310\` | \`frm7310Chart\` |/~family table differs"
    "docs/architecture.md~s/\`ventora-emulator --family m7310\`/\`ventora-emulator --family M7310 --lang\`/~has no option --lang"
    "README.md~s/(\`--quiet\` stops that)/(\`--silent\` stops that)/~README.md names --silent"
    "README.md~s/(\`--address N\` chooses/(\`--addr N\` chooses/~README.md names --addr"
    'README.md~s/ventora-emulator --family p7v1$/ventora-emulator \\\n    --family p7v3/~serves no family p7v3'
    "README.md~s/ventora-emulator --family p7v1/ventora-emulator --family=p7v3/~not --family=p7v3"
    "docs/emulator.md~s/\`--protocol ModBus\`/\`--protocol Modbus2\`/~no protocol modbus2"
    "README.md~s/ build\/ventora\/Ventora$/ build\/ventora\/Ventora --com 1/~Ventora takes no option --com"
    "docs/architecture.md~s/(testing.md)/(hardware.md)/~link to missing hardware.md"
    "README.md~s/ventora-emulator --family m7310 --modbus$/ventora-emulator --family p7v1 --modbus --address 30/~the family p7v1 speaks the own protocol only"
    "README.md~s/ventora-emulator --family p7v1$/ventora-emulator --family p7v1 --address 30/~no VoBus bus address 30"
    "README.md~s/--family m7310 --modbus --echo-writes/--family m7310 --modbus --address 0 --echo-writes/~no ModBus slave address 0"
    "README.md~s/ventora-emulator --family p7v1$/ventora-emulator --family p7v1 --swap-gap 100/~--swap-gap 100 without --swap-to"
    "README.md~s/ventora-emulator --family p7v1$/ventora-emulator --family p7v1 --link PATH --address 4.5/~no VoBus bus address 4.5"
    "README.md~s/--family m7310 --modbus --echo-writes/--family NAME --modbus --address 30 --echo-writes/~no ModBus slave address 30"
    "README.md~s/(\`--address N\` chooses/(\`--address abc\` chooses/~not a number: abc"
    "README.md~s/^build\/tests\/support\/ventora-emulator --family p7v1$/taskset -c 1 build\/tests\/support\/ventora-emulator --family p7v3/~serves no family p7v3"
    "README.md~s/^build\/tests\/support\/ventora-emulator --family m7310 --modbus$/sudo build\/tests\/support\/ventora-emulator --family m7310 --mod-bus/~has no option --mod-bus"
    "README.md~s/^build\/tests\/support\/ventora-emulator --family p7v1$/VENTORA_X=1 nice -n 5 timeout 60 & --address abc \\&/~not a number: abc"
)
# page ~ sed script: lines the check must let pass, however they are run
rights=(
    "README.md~s/^build\/tests\/support\/ventora-emulator --family p7v1$/sudo -E taskset -c 1 & --link \/nowhere\/ttyV0 >log 2>\\&1 \\&/"
)

for drift in "${drifts[@]}"; do
    IFS='~' read -r page script says <<<"$drift"
    rm -rf "$work/src" && mkdir -p "$work/src"
    cp -r "$src/README.md" "$src/docs" "$work/src/"
    before=$(md5sum <"$work/src/$page")
    sed -i "$script" "$work/src/$page"
    if [ "$(md5sum <"$work/src/$page")" = "$before" ]; then
        echo "the drift '$script' changes nothing in $page: the page has moved on"
        status=1
        continue
    fi
    output=$(bash "$check" "$work/src" "$emulator" 2>&1)
    if [ $? -eq 0 ] || ! grep -qF -- "$says" <<<"$output"; then
        echo "the check missed '$script' in $page (expected: $says); it said:"
        echo "$output"
        status=1
    fi
done

for right in "${rights[@]}"; do
    IFS='~' read -r page script <<<"$right"
    rm -rf "$work/src" && mkdir -p "$work/src"
    cp -r "$src/README.md" "$src/docs" "$work/src/"
    sed -i "$script" "$work/src/$page"
    if ! output=$(bash "$check" "$work/src" "$emulator" 2>&1); then
        echo "the check refused '$script' in $page; it said:"
        echo "$output"
        status=1
    fi
done

# And the pages as they are pass.
if ! bash "$check" "$src" "$emulator" >/dev/null 2>&1; then
    echo "the pages as they are do not pass the check"
    status=1
fi
exit $status
