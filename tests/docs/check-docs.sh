#!/usr/bin/env bash
# Keeps the newcomer's page true to the program: every page it links exists,
# its table of emulated families is the one the emulator tool serves, the
# emulator's page names every option the tool offers and no other, and every
# family a page names, and every option a page's emulator command line
# gives, is one the tool has.
# Usage: check-docs.sh SOURCE_DIR EMULATOR
set -uo pipefail
src=$1
emulator=$2
status=0

for page in "$src"/README.md "$src"/docs/*.md; do
    dir=$(dirname "$page")
    while read -r target; do
        [ -z "$target" ] && continue
        if [ ! -e "$dir/${target%%#*}" ]; then
            echo "${page#"$src"/}: link to missing $target"
            status=1
        fi
    done < <(grep -o '](\([^)h#][^)]*\))' "$page" | sed 's/^](\(.*\))$/\1/')
done

# "family window" pairs as the tool lists them under "families".
served=$("$emulator" --help 2>&1 | awk '/^families/ {on = 1; next} on && NF >= 2 {print $1, $2}' | sort)
if [ -z "$served" ]; then
    echo "the emulator's --help lists no families"
    exit 1
fi

# The README's rows: | `p5v1`, `p5v2` | `frm5Chart` | …, where "`p6v0` … `p6v5`"
# is a run and two windows pair with two families in order.
documented=$(grep -E '^\| `(p[0-9]+v[0-9]+|m7310)`' "$src/README.md" |
    while IFS='|' read -r _ names windows _; do
        families=($(grep -o '`[^`]*`' <<<"$names" | tr -d '`'))
        shown=($(grep -o '`[^`]*`' <<<"$windows" | tr -d '`'))
        if grep -q '…' <<<"$names"; then
            first=${families[0]}
            last=${families[-1]}
            families=($(seq "${first##*v}" "${last##*v}" | sed "s/^/${first%v*}v/"))
        fi
        for i in "${!families[@]}"; do
            if ((${#shown[@]} == 1)); then
                echo "${families[$i]} ${shown[0]}"
            else
                echo "${families[$i]} ${shown[$i]}"
            fi
        done
    done | sort)

# Every option of the tool's usage lines ("  --name …") on the emulator page,
# as `--name` in a code span.
options=$("$emulator" --help 2>&1 | grep -oE '^  --[a-z-]+' | sed 's/^  //' | sort -u)
if [ -z "$options" ]; then
    echo "the emulator's --help lists no options"
    status=1
fi
for option in $options; do
    if ! grep -q -- "\`$option[\` ]" "$src/docs/emulator.md"; then
        echo "docs/emulator.md does not name $option"
        status=1
    fi
done

# The other way: an option the emulator's page names in a code span, or a
# page's emulator command line gives, that the tool does not offer (--help
# aside, which prints the usage).
accepted=$(printf '%s\n--help' "$options")
while read -r option; do
    [ -z "$option" ] && continue
    if ! grep -qx -- "$option" <<<"$accepted"; then
        echo "docs/emulator.md names $option, which ventora-emulator --help does not offer"
        status=1
    fi
done < <(grep -oE '`--[a-z-]+' "$src/docs/emulator.md" | tr -d '`' | sort -u)

families=$(cut -d' ' -f1 <<<"$served")
for page in "$src"/README.md "$src"/docs/*.md; do
    name=${page#"$src"/}
    # Command lines of the tool: every option one it offers, every family
    # given to --family or --swap-to one it serves.
    while read -r line; do
        for option in $(grep -oE '(^| )--[a-z-]+' <<<"$line"); do
            if ! grep -qx -- "$option" <<<"$accepted"; then
                echo "$name: ventora-emulator has no option $option: $line"
                status=1
            fi
        done
        for family in $(grep -oE -- '--(family|swap-to) [^ ]+' <<<"$line" | cut -d' ' -f2); do
            if ! grep -qx -- "$family" <<<"$families"; then
                echo "$name: ventora-emulator serves no family $family: $line"
                status=1
            fi
        done
    done < <(grep -oE 'ventora-emulator( [^`#]*)?' "$page")
    # Family names in code spans (`p7v2`, `m7310`).
    for family in $(grep -oE '`(p[0-9]+v[0-9]+|m7310)`' "$page" | tr -d '`' | sort -u); do
        if ! grep -qx -- "$family" <<<"$families"; then
            echo "$name: names the family $family, which ventora-emulator --help does not list"
            status=1
        fi
    done
done

if [ "$served" != "$documented" ]; then
    echo "README's family table differs from ventora-emulator --help:"
    diff <(echo "$documented") <(echo "$served")
    status=1
fi
exit $status
