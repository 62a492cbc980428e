#!/usr/bin/env bash
# Keeps the README and the pages under docs/ true to the program. It checks:
# - every relative link leads to a file that exists (links with a scheme,
#   such as https:, and links within the page, #..., are not followed);
# - the README's table of emulated families is the one the emulator tool
#   lists, and every family a page names in a code span is one it serves;
# - docs/emulator.md names every option the tool offers;
# - every option named in a code span of its own (`--quiet`, `--address N`)
#   on the two pages that describe the tool, the README and docs/emulator.md,
#   is one the tool offers, and a value given with it one the tool takes;
# - every command line of ventora-emulator or Ventora on any page, in a code
#   span or a code block (a line ending in \ continued on the next), whatever
#   runs it (variables set before it, env, sudo, taskset -c 1, nice, timeout
#   ...: the program's name may stand after any of them), its redirections
#   and a closing & left out: each option one the program offers, with its
#   value as the next word (the tool takes no --name=value form, and no
#   option as a value), and every family one the tool serves. A line without
#   placeholders (N, NAME, PATH ...) is one the tool would serve as a whole:
#   the tool's --check judges it as for serving it, the family's protocol
#   and the protocol's address range among it. A line with placeholders has
#   them left out, and each value it gives is one the tool takes, judged
#   with the values it depends on that the line gives (an address by the
#   protocol), as for an option named in the text. The path a --link gives
#   is left to the reader's machine. Ventora takes no options, so its
#   command lines give none.
# Command lines of other programs (cmake, ctest, mbpoll, the test programs)
# are not checked, nor those of the build tools that name ventora-emulator
# or Ventora as a target.
# Usage: check-docs.sh SOURCE_DIR EMULATOR
set -uo pipefail
src=$1
emulator=$2
status=0
pages=("$src"/README.md "$src"/docs/*.md)
# Words of the pages are never file patterns.
set -f

# After ./run alone only the program is built.
if [ ! -x "$emulator" ]; then
    echo "ventora-emulator is not built: cmake --build ${emulator%/tests/support/*} --target ventora-emulator"
    exit 1
fi

# The tool's usage: its options ("  --name …"), those that take a value
# ("  --name VALUE"), and the "family window" pairs it lists under
# "families".
usage=$("$emulator" --help 2>&1)
served=$(awk '/^families/ {on = 1; next} on && NF >= 2 {print $1, $2}' <<<"$usage" | sort)
if [ -z "$served" ]; then
    echo "the emulator's --help lists no families"
    exit 1
fi
families=$(cut -d' ' -f1 <<<"$served")
options=$(grep -oE '^  --[a-z-]+' <<<"$usage" | sed 's/^  //' | sort -u)
valued=$(grep -oE '^  --[a-z-]+ [A-Z][A-Z=]*' <<<"$usage" | sed 's/^  //; s/ .*//' | sort -u)
if [ -z "$options" ]; then
    echo "the emulator's --help lists no options"
    status=1
fi

# The README's rows: | `p5v1`, `p5v2` | `frm5Chart` | …, where "`p6v0` … `p6v5`"
# is a run and two windows pair with two families in order.
documented=$(awk -F'|' '
    function quoted(text, found,    n, at) {
        n = 0
        while ((at = index(text, "`")) > 0) {
            text = substr(text, at + 1)
            at = index(text, "`")
            if (at == 0) break
            found[++n] = substr(text, 1, at - 1)
            text = substr(text, at + 1)
        }
        return n
    }
    /^\| `(p[0-9]+v[0-9]+|m7310)`/ {
        n = quoted($2, names)
        w = quoted($3, windows)
        if (index($2, "…") > 0) {
            prefix = names[1]; sub(/v[0-9]+$/, "v", prefix)
            first = names[1]; sub(/.*v/, "", first)
            last = names[n]; sub(/.*v/, "", last)
            n = 0
            for (v = first + 0; v <= last + 0; v++) names[++n] = prefix v
        }
        for (i = 1; i <= n; i++) print names[i], (w == 1 ? windows[1] : windows[i])
    }
' "$src/README.md" | sort)

emulator_page=$(<"$src/docs/emulator.md")
for option in $options; do
    if [[ $emulator_page != *"\`$option\`"* && $emulator_page != *"\`$option "* ]]; then
        echo "docs/emulator.md does not name $option"
        status=1
    fi
done
accepted=$(printf '%s\n--help' "$options")

# What the checks read of the pages, one piece a line, each as
# "<kind><TAB><page><TAB><text>": "link" for a link's target, "span" for a
# code span (which may run over a line break of its paragraph), "block" for
# a line of a code block, with the lines a trailing \ continues joined.
pieces() {
    awk '
        function spans(text,    at) {
            while ((at = index(text, "`")) > 0) {
                text = substr(text, at + 1)
                at = index(text, "`")
                if (at == 0) return
                if (at > 1) print "span\t" page "\t" substr(text, 1, at - 1)
                text = substr(text, at + 1)
            }
        }
        function finish() {
            spans(paragraph)
            paragraph = ""
            if (joined != "") print "block\t" page "\t" joined
            joined = ""
        }
        FNR == 1 { if (NR > 1) finish(); page = FILENAME; block = 0 }
        {
            rest = $0
            while (match(rest, /\]\([^)]*\)/)) {
                print "link\t" page "\t" substr(rest, RSTART + 2, RLENGTH - 3)
                rest = substr(rest, RSTART + RLENGTH)
            }
        }
        /^[ \t]*```/ {
            if (!block) { spans(paragraph); paragraph = "" }
            else if (joined != "") { print "block\t" page "\t" joined; joined = "" }
            block = !block
            next
        }
        block {
            line = $0
            if (line ~ /\\[ \t]*$/) {
                sub(/\\[ \t]*$/, "", line)
                joined = joined line " "
                next
            }
            print "block\t" page "\t" joined line
            joined = ""
            next
        }
        /^[ \t]*$/ { spans(paragraph); paragraph = ""; next }
        { paragraph = paragraph " " $0 }
        END { finish() }
    ' "$@"
}

is_placeholder() {
    [[ $1 =~ ^[A-Z][A-Z=]*$ ]]
}

# Whether the word is a line of the list.
listed() {
    [[ $'\n'$2$'\n' == *$'\n'"$1"$'\n'* ]]
}

# Judges the words given to the emulator tool; $1 the page, $2 what to quote,
# $3 whether a value must follow each option that takes one (a command line)
# or may be left out (an option named in the text), the words after that.
judge_emulator() {
    local name=$1 line=$2 whole=$3
    shift 3
    local words=("$@") run=() values=0 placeholders=0 bad=0 i=0 word option value
    while ((i < ${#words[@]})); do
        word=${words[$i]}
        i=$((i + 1))
        if [ "${word#--}" = "$word" ]; then
            echo "$name: ventora-emulator takes no word $word: $line"
            bad=1
            continue
        fi
        option=${word%%=*}
        value=
        if [ "$option" != "$word" ]; then
            echo "$name: ventora-emulator takes the value of $option as the next word, not $word: $line"
            bad=1
            value=${word#*=}
        fi
        if ! listed "$option" "$accepted"; then
            echo "$name: ventora-emulator has no option $option: $line"
            bad=1
            continue
        fi
        if listed "$option" "$valued" && [ "$option" = "$word" ]; then
            if ((i < ${#words[@]})) && [ "${words[$i]#--}" = "${words[$i]}" ]; then
                value=${words[$i]}
                i=$((i + 1))
            elif [ "$whole" = yes ]; then
                echo "$name: ventora-emulator's $option without its value: $line"
                bad=1
                continue
            fi
        fi
        case $option in
            --family | --swap-to)
                if [ -n "$value" ] && ! is_placeholder "$value" && ! listed "$value" "$families"; then
                    echo "$name: ventora-emulator serves no family $value: $line"
                    bad=1
                fi
                ;;
        esac
        if [ -z "$value" ]; then
            listed "$option" "$valued" || run+=("$option")
        elif is_placeholder "$value"; then
            placeholders=1
        elif [ "$option" = --link ]; then
            # Whether a link can be made there depends on the machine that
            # serves it, not on the page.
            :
        else
            run+=("$option" "$value")
            values=1
        fi
    done
    ((bad)) && return 1
    # A whole line the tool judges as it would serve it, with --check; what
    # has placeholders left out, value by value: --help ends the parse once
    # the values before it are read and judged with those they depend on,
    # before the options are weighed together. Once for each set of words;
    # neither makes a device.
    local last=--help
    if [ "$whole" = yes ] && ((!placeholders)); then
        last=--check
    else
        ((values)) || return 0
    fi
    local key="${run[*]} $last"
    if [ -z "${judged[$key]+seen}" ]; then
        local said
        if said=$("$emulator" "${run[@]}" "$last" 2>&1 >/dev/null); then
            judged[$key]=ok
        else
            judged[$key]=$(head -n 1 <<<"$said")
        fi
        [ -n "$verdicts" ] && printf '%s\t%s\n' "$key" "${judged[$key]}" >>"$verdicts"
    fi
    if [ "${judged[$key]}" != ok ]; then
        echo "$name: ventora-emulator refuses $line: ${judged[$key]}"
        return 1
    fi
    return 0
}
# The tool's verdict on each set of words. DOCS_CHECK_VERDICTS names a file
# that keeps them from one check of the same tool to the next (the drift
# test checks many copies of the pages).
declare -A judged
verdicts=${DOCS_CHECK_VERDICTS:-}
if [ -n "$verdicts" ] && [ -f "$verdicts" ]; then
    while IFS=$'\t' read -r key verdict; do
        judged[$key]=$verdict
    done <"$verdicts"
fi

judge_ventora() {
    local name=$1 line=$2 word
    shift 2
    for word in "$@"; do
        if [ "${word#-}" != "$word" ]; then
            echo "$name: Ventora takes no option $word: $line"
            return 1
        fi
    done
    return 0
}

declare -A named
while IFS=$'\t' read -r kind page text; do
    name=${page#"$src"/}
    if [ "$kind" = link ]; then
        [ -z "$text" ] && continue
        [[ $text == '#'* || $text =~ ^[A-Za-z][A-Za-z0-9+.-]*: ]] && continue
        if [ ! -e "${page%/*}/${text%%#*}" ]; then
            echo "$name: link to missing $text"
            status=1
        fi
        continue
    fi
    # A family named in a code span (`p7v2`, `m7310`), told once a page.
    if [ "$kind" = span ] && [[ $text =~ ^(p[0-9]+v[0-9]+|m7310)$ ]]; then
        if ! listed "$text" "$families" && [ -z "${named[$name $text]+told}" ]; then
            named[$name $text]=told
            echo "$name: names the family $text, which ventora-emulator --help does not list"
            status=1
        fi
        continue
    fi
    # An option named in the text of a page that describes the tool.
    if [ "$kind" = span ] && [ "${text#--}" != "$text" ]; then
        case $name in
            README.md | docs/emulator.md) ;;
            *) continue ;;
        esac
        read -ra words <<<"$text"
        if ! listed "${words[0]%%=*}" "$accepted"; then
            echo "$name names ${words[0]%%=*}, which ventora-emulator --help does not offer"
            status=1
            continue
        fi
        judge_emulator "$name" "$text" no "${words[@]}" || status=1
        continue
    fi
    [[ $text == *ventora-emulator* || $text == *Ventora* ]] || continue
    # Each command of the line, its comment and the variables set before it
    # left out.
    [[ $text =~ (^|[[:space:]])# ]] && text=${text%%"${BASH_REMATCH[0]}"*}
    text=${text//&&/$'\n'}
    text=${text//||/$'\n'}
    text=${text//|/$'\n'}
    text=${text//;/$'\n'}
    while read -r command; do
        read -ra words <<<"$command"
        while ((${#words[@]})) && [[ ${words[0]} =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do
            words=("${words[@]:1}")
        done
        ((${#words[@]})) || continue
        # A build tool names the programs as its targets.
        case ${words[0]##*/} in
            cmake | ctest | make | ninja) continue ;;
        esac
        # The program runs where its name stands, after whatever runs it.
        program=
        for ((at = 0; at < ${#words[@]}; at++)); do
            case ${words[$at]##*/} in
                ventora-emulator | Ventora)
                    program=${words[$at]##*/}
                    break
                    ;;
            esac
        done
        [ -n "$program" ] || continue
        # Its own words: up to a closing &, without the redirections.
        args=()
        for ((at++; at < ${#words[@]}; at++)); do
            word=${words[$at]}
            [ "$word" = "&" ] && break
            if [[ $word =~ ^[0-9\&]*[\<\>] ]]; then
                # The file it redirects to is the next word when not joined to it.
                [[ $word =~ ^[0-9\&]*[\<\>]+\&?$ ]] && at=$((at + 1))
                continue
            fi
            args+=("$word")
        done
        case $program in
            ventora-emulator) judge_emulator "$name" "$command" yes "${args[@]}" || status=1 ;;
            Ventora) judge_ventora "$name" "$command" "${args[@]}" || status=1 ;;
        esac
    done <<<"$text"
done < <(pieces "${pages[@]}")

if [ "$served" != "$documented" ]; then
    echo "README's family table differs from ventora-emulator --help:"
    diff <(echo "$documented") <(echo "$served")
    status=1
fi
exit $status
