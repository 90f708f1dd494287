#!/usr/bin/env bash
# Runs build/z7menu in real terminals and compares what each shows: the
# output of a command and the page after it, and then, sequence by sequence,
# what each terminal makes of the bytes the program sends after a command.
#
#   bash tools/terminals-check.sh [TERMINAL...]
#   bash tools/terminals-check.sh --pages [TERMINAL...]
#
# --pages looks instead, at 80 x 24 on a light theme (black on white), at a
# command's long output under the key prompt (seq 1 200: its last line on
# row 22, rows 23 and 24 the prompt's; the page and the cursor on it in the
# terminal's default colours), at the colours after each end (Esc,
# Ctrl-C, the missing-file message, the odd-line block, a fatal error, a
# signal: no coloured or dark cell from the cursor's row down, where a
# shell's prompt comes), and at a UTF-8 menu with characters code page 437
# lacks (the menu alike with one whose stand-ins are written out, and the
# command given its exact bytes). There tmux and screen run in a light xterm,
# as a user sees them.
#
# Terminals: xterm urxvt st mlterm vte tmux screen (all by default; vte is
# sakura). The X terminals run one after another in a window under Xvfb;
# tmux and screen in a detached session. Their screens are read as the
# terminal itself has them where it can tell (tmux capture-pane, screen
# hardcopy, and the terminal's own cursor position reports), otherwise from a
# screenshot: compared pixel by pixel with another screenshot of the same
# window, and read as text by OCR for the log. Needs (Debian 12):
#
#   apt-get install xvfb x11-apps xdotool imagemagick tesseract-ocr \
#     fonts-dejavu-core xterm rxvt-unicode stterm mlterm sakura tmux screen
#
# Leaves its screenshots, captures and logs in a folder it names at the end
# (Z7_CHECK_DIR to choose it). Not part of tools/test.sh: it needs a display
# server and seven terminals, and takes a few minutes.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
program=${Z7MENU:-$root/build/z7menu}
work=${Z7_CHECK_DIR:-$(mktemp -d /tmp/z7menu-terminals.XXXXXX)}
mkdir -p "$work"
mode=walk
[ "${1:-}" = --pages ] && { mode=pages; shift; }
terminals=("$@")
[ ${#terminals[@]} -gt 0 ] || terminals=(xterm urxvt st mlterm vte tmux screen)
pause=${Z7_CHECK_PAUSE:-0.8} # seconds for a terminal to draw after a key

missing=()
for tool in Xvfb xwd xdotool convert compare tesseract tmux screen xterm urxvt stterm mlterm sakura; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "missing: ${missing[*]}" >&2
    echo "install: apt-get install xvfb x11-apps xdotool imagemagick tesseract-ocr" \
        "fonts-dejavu-core xterm rxvt-unicode stterm mlterm sakura tmux screen" >&2
    exit 1
fi
[ -x "$program" ] || {
    echo "no $program: build it first (cmake -S . -B build && cmake --build build)" >&2
    exit 1
}

# The menu: an entry of known output, then one entry a mode that a command
# may leave set. The output's first line is on row 1, where the cursor is
# when the reset homes it, so a byte the terminal prints there shows; the last
# line ends without a line feed, so a byte printed before the reset shows
# after it.
first_command="echo 'single \$HOME'; printf 'stray bytes would show here:'"
modes=(
    "insert mode|printf '\\033[4h'; echo insert"
    "reverse video|printf '\\033[?5h'; echo reverse"
    "origin mode in a region|printf '\\033[5;20r\\033[?6h'; echo origin"
    "line drawing in G0|printf '\\033(0'; echo g0"
    "G1 shifted in|printf '\\033)0\\016'; echo g1"
    "autowrap off|printf '\\033[?7l'; echo nowrap"
    "line feed as a new line|printf '\\033[20h'; echo newline"
    "UTF-8 turned off|printf '\\033%%@'; echo latin1"
    "VT52 mode|printf '\\033[?2l'; echo vt52"
    "alternate screen|printf '\\033[?1049h'; echo alternate"
    "keypad and cursor keys|printf '\\033[?1h\\033='; echo keypad"
)
{
    printf '%s\n%s\n' "Known output" "$first_command"
    for m in "${modes[@]}"; do printf '%s\n%s\n' "Leaves ${m%%|*}" "${m#*|}"; done
} >"$work/menu.cfg"

# What the known output looks like in a terminal, drawn by a plain script:
# the screenshot the program's output is compared with.
cat >"$work/reference.sh" <<'EOF'
printf '\033[H\033[2J'
echo 'single $HOME'
printf 'stray bytes would show here:'
printf '\033[25;1H'
sleep 30
EOF

# The sequences, one a line: a name, a tab, the bytes as printf takes them.
# Each is checked alone in each terminal: put the cursor at row 5, column
# 10, send it, ask where the cursor is. A sequence that prints moves it
# right; one that homes it (the scrolling region) moves it to 1;1.
cat >"$work/sequences.txt" <<'EOF'
leave VT52 (ESC <)	\033<
normal screen (CSI ? 1049 l)	\033[?1049l
soft reset (CSI ! p)	\033[!p
scrolling region (CSI r)	\033[r
side margins off (CSI ? 69 l)	\033[?69l
origin mode off (CSI ? 6 l)	\033[?6l
replace mode (CSI 4 l)	\033[4l
line feed mode off (CSI 20 l)	\033[20l
keyboard unlocked (CSI 2 l)	\033[2l
normal video (CSI ? 5 l)	\033[?5l
autowrap (CSI ? 7 h)	\033[?7h
reverse wrap off (CSI ? 45 l)	\033[?45l
X10 mouse off (CSI ? 9 l)	\033[?9l
mouse 1000 off	\033[?1000l
mouse 1001 off	\033[?1001l
mouse 1002 off	\033[?1002l
mouse 1003 off	\033[?1003l
mouse UTF-8 off (1005)	\033[?1005l
mouse SGR off (1006)	\033[?1006l
mouse urxvt off (1015)	\033[?1015l
mouse pixels off (1016)	\033[?1016l
cursor keys (CSI ? 1 l)	\033[?1l
numeric keypad (ESC >)	\033>
modified keys off (CSI > 4 m)	\033[>4m
bracketed paste off (CSI ? 2004 l)	\033[?2004l
focus reports off (CSI ? 1004 l)	\033[?1004l
ASCII in G0 (ESC ( B)	\033(B
G0 in use (SI)	\017
UTF-8 (ESC % G)	\033%G
default pen (CSI 0 m)	\033[0m
EOF
cat >"$work/probe.sh" <<'EOF'
# In the terminal: each sequence alone, and where it leaves the cursor.
out=$1
: >"$out"
while IFS=$'\t' read -r name bytes; do
    printf '\033[H\033[2J\033[5;10H'
    printf '%b' "$bytes"
    printf '\033[6n'
    IFS='[;R' read -rs -t 2 -d R _ row column </dev/tty
    printf '\033(B\017\033[0m\033[r'
    echo "$name	${row:-?};${column:-?}" >>"$out"
done <"$(dirname "$0")/sequences.txt"
echo done >>"$out"
EOF

results=()                   # terminal|stray|output|pages|stray sequences
declare -A terminal_of_term # terminal -> TERM inside it

export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Picks the known output and then each mode's entry, in the terminal that
# press (a key by xdotool's name), shoot (the page into a file), capture (the
# output into a file) and alike (two pages the same) reach; sets pages and
# failed: whether each page after the key is the page before the entry ran.
walk_menu() {
    local dir=$1 i=2
    pages=ok failed=""
    shoot "$dir/menu-1"
    press Return
    sleep 0.5
    capture "$dir/output"
    press space
    shoot "$dir/after-1"
    alike "$dir/menu-1" "$dir/after-1" || { pages=differ; failed+=" known output;"; }
    for m in "${modes[@]}"; do
        press Down
        shoot "$dir/menu-$i"
        press Return
        sleep 0.3
        press space
        shoot "$dir/after-$i"
        alike "$dir/menu-$i" "$dir/after-$i" || { pages=differ; failed+=" ${m%%|*};"; }
        i=$((i + 1))
    done
}

# --- X terminals under Xvfb -------------------------------------------------

display=${Z7_CHECK_DISPLAY:-:57}
xvfb_pid=""
start_xvfb() {
    [ -n "$xvfb_pid" ] && return
    Xvfb $display -screen 0 1100x700x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        DISPLAY=$display xdpyinfo >/dev/null 2>&1 && return
        command -v xdpyinfo >/dev/null || { sleep 1; return; }
        sleep 0.1
    done
}
stop_all() {
    [ -n "${terminal_pid:-}" ] && kill "$terminal_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    tmux -L z7check kill-server 2>/dev/null
}
trap stop_all EXIT

# Starts terminal $1 running the shell line $2 in folder $3 (the check's own
# by default), $4 rows tall (25), in colour $5 on $6 (gray90 on black); sets
# terminal_pid. st and sakura take no colours as options: another theme is
# set from inside them. tmux and screen run in such an xterm.
launch() {
    local font='DejaVu Sans Mono' dir=${3:-$work} rows=${4:-25} fg=${5:-gray90} bg=${6:-black}
    local line="cd '$dir' && $2" theme=""
    [ "$bg" = black ] || theme="printf '\\033]10;$fg\\007\\033]11;$bg\\007'; "
    local xterm=(xterm -geometry "80x$rows+0+0" -fa "$font" -fs 12 -bg "$bg" -fg "$fg" -e)
    export DISPLAY=$display
    case $1 in
    xterm) "${xterm[@]}" bash -c "$line" & ;;
    urxvt) urxvt +sb -geometry "80x$rows+0+0" -fn "xft:$font:pixelsize=16" -bg "$bg" -fg "$fg" \
        -e bash -c "$line" & ;;
    st) stterm -g "80x$rows+0+0" -f "$font:pixelsize=16" -e bash -c "$theme$line" \
        2>>"$dir/st-stderr" & ;;
    mlterm) mlterm -g "80x$rows+0+0" --fontsize=16 --bg="$bg" --fg="$fg" --sb=false \
        -e bash -c "$line" & ;;
    vte) sakura -c 80 -r "$rows" -x "bash -c \"$theme$line\"" & ;;
    tmux) "${xterm[@]}" tmux -L z7pages -f "$dir/tmux.conf" new-session "$line" & ;;
    screen) "${xterm[@]}" screen -c "$dir/screenrc" -S "z7pages-$$" bash -c "$line" & ;;
    esac
    terminal_pid=$!
    sleep 2
}

screenshot() { # of the display, into $1.png
    DISPLAY=$display xwd -root -silent | convert xwd:- "$1.png"
}
# Whether two screenshots are the same, pixel for pixel but for a few: mlterm
# draws a redrawn frame cell a pixel or two otherwise; a stray character
# changes a hundred or more.
same() {
    local n
    n=$(compare -metric AE "$1.png" "$2.png" null: 2>&1)
    [[ $n =~ ^[0-9]+$ ]] && [ "$n" -le 20 ]
}
ocr() { # the text of the top 12 rows of screenshot $1
    convert "$1.png" -crop 1100x240+0+0 -resize 200% -negate "$1-top.png"
    tesseract "$1-top.png" - 2>/dev/null | sed '/^[[:space:]]*$/d'
}
key() { DISPLAY=$display xdotool key "$1"; sleep "$pause"; }

check_x() {
    local t=$1 dir=$work/$1
    mkdir -p "$dir"
    start_xvfb
    # The sequences, one by one.
    launch "$t" "echo \$TERM >'$dir/term'; bash probe.sh '$dir/sequences'"
    for _ in $(seq 100); do grep -q '^done' "$dir/sequences" 2>/dev/null && break; sleep 0.2; done
    kill "$terminal_pid" 2>/dev/null
    wait "$terminal_pid" 2>/dev/null
    # The reference screen.
    launch "$t" "bash reference.sh"
    screenshot "$dir/reference"
    kill "$terminal_pid" 2>/dev/null
    wait "$terminal_pid" 2>/dev/null
    # The program.
    launch "$t" "'$program' menu.cfg; sleep 30"
    press() { key "$1"; }
    shoot() { screenshot "$1"; }
    capture() { screenshot "$1"; }
    alike() { same "$1" "$2"; }
    local pages failed
    walk_menu "$dir"
    kill "$terminal_pid" 2>/dev/null
    wait "$terminal_pid" 2>/dev/null
    terminal_pid=""
    convert "$dir/output.png" -crop 1100x240+0+0 "$dir/output-top.png"
    convert "$dir/reference.png" -crop 1100x240+0+0 "$dir/reference-top.png"
    local stray=none
    same "$dir/output-top" "$dir/reference-top" || stray=shown
    ocr "$dir/output" >"$dir/output.txt"
    local shown=no
    grep -q 'ingle \$HOME' "$dir/output.txt" && grep -q 'stray bytes' "$dir/output.txt" && shown=yes
    record "$t" "$stray" "$shown" "$pages${failed:+ (${failed% ;})}" "$dir"
}

# --- tmux and screen ----------------------------------------------------------

tm() { tmux -L z7check -f /dev/null "$@"; }
screen_session=z7check-$$
# Ends the session and the screen in it.
end_session() {
    [ "$1" = screen ] && screen -S "$screen_session" -X quit >/dev/null 2>&1
    tm kill-server 2>/dev/null
}
# The expected text of the output's 22 rows.
expected_output() {
    echo 'single $HOME'
    echo 'stray bytes would show here:'
    for _ in $(seq 20); do echo; done
}

check_text() {
    local t=$1 dir=$work/$1
    mkdir -p "$dir"
    tm kill-server 2>/dev/null
    # capture: the pane's text (tmux), or screen's own copy of its window.
    local run
    if [ "$t" = tmux ]; then
        run=""
        capture() { tm capture-pane -p -t c >"$1.txt"; }
    else
        run="screen -S $screen_session -c /dev/null"
        capture() {
            screen -S "$screen_session" -X hardcopy "$1.txt"
            sleep 0.3
        }
    fi
    tm new-session -d -s c -x 80 -y 25 \
        "cd '$work' && $run bash -c 'echo \$TERM >$dir/term; bash probe.sh $dir/sequences'"
    for _ in $(seq 100); do grep -q '^done' "$dir/sequences" 2>/dev/null && break; sleep 0.2; done
    end_session "$t"
    sleep 0.3
    tm new-session -d -s c -x 80 -y 25 "cd '$work' && $run '$program' menu.cfg; sleep 30"
    sleep 1.5
    press() {
        case $1 in Return) tm send-keys -t c Enter ;; space) tm send-keys -t c Space ;;
        *) tm send-keys -t c "$1" ;; esac
        sleep "$pause"
    }
    shoot() { tm capture-pane -p -t c >"$1"; }
    alike() { cmp -s "$1" "$2"; }
    local pages failed
    walk_menu "$dir"
    end_session "$t"
    expected_output >"$dir/expected.txt"
    local stray=none shown=no
    head -22 "$dir/output.txt" | sed 's/[[:space:]]*$//' >"$dir/output-22.txt"
    cmp -s "$dir/output-22.txt" "$dir/expected.txt" || stray=shown
    grep -q '^single \$HOME' "$dir/output.txt" && shown=yes
    record "$t" "$stray" "$shown" "$pages${failed:+ (${failed% ;})}" "$dir"
}

# --- the table ------------------------------------------------------------------

record() { # terminal stray shown pages dir
    local printing="" moving="" row column
    if [ -f "$5/sequences" ]; then
        # A sequence that prints leaves the cursor further right on row 5;
        # some home it (the scrolling region, origin mode, the saved cursor
        # of the normal screen), which shows nothing.
        while IFS=$'\t' read -r name at; do
            [ "$name" = done ] && continue
            IFS=';' read -r row column <<<"$at"
            if [ "$row" = 5 ] && [ "$column" != 10 ]; then
                printing+=" ${name%% (*} ($((column - 10)));"
            elif [ "$at" != "5;10" ]; then
                moving+=" ${name%% (*} (to $at);"
            fi
        done <"$5/sequences"
    fi
    terminal_of_term[$1]=$(cat "$5/term" 2>/dev/null)
    results+=("$1|$2|$3|$4|${printing:- none}|${moving:- none}")
}

# --- --pages: long output, the colours at the ends, a UTF-8 menu --------------

utf8_text='Café — 5 € 😀'     # shows as the line below
utf8_shown='Café - 5 ■ ■'
write_pages_files() { # into folder $1
    local d=$1
    {
        printf 'Count to 200\nseq 1 200\n'
        printf '%s end\n' "$utf8_text"
        printf "printf '%%s' '%s' | od -An -tx1 | tee bytes.txt; printf '%%s\\\\n' '%s'\n" \
            "$utf8_text" "$utf8_text"
        printf 'Plain entry\necho plain\n'
    } >"$d/utf8.cfg"
    sed "3s/.*/$utf8_shown end/" "$d/utf8.cfg" >"$d/shown.cfg"
    printf 'One\necho one\nodd\n' >"$d/odd.cfg"
    head -c 300000 /dev/zero | tr '\0' x >"$d/huge.cfg"
    printf '%s' "$utf8_text" | od -An -tx1 >"$d/bytes-expected.txt"
    # After the program: where the cursor is, then a prompt as a shell's.
    cat >"$d/after.sh" <<'EOF'
printf '\033[6n'
IFS='[;R' read -rs -t 2 -d R _ row _ </dev/tty
echo "${row:-?}" >"$1.row"
printf '$ '
sleep 60
EOF
    printf 'startup_message off\n' >"$d/screenrc"
    printf 'set -g status off\n' >"$d/tmux.conf"
}

close_terminal() {
    kill "$terminal_pid" 2>/dev/null
    wait "$terminal_pid" 2>/dev/null
    tmux -L z7pages kill-server 2>/dev/null
    screen -S "z7pages-$$" -X quit >/dev/null 2>&1
    terminal_pid=""
}
# Pixels of screenshot $1 in rectangle $2 (WxH+X+Y): the dark ones and the
# coloured ones.
dark_pixels() {
    convert "$1.png" -crop "$2" +repage -colorspace gray -threshold 80% -negate \
        -format '%[fx:round(mean*w*h)]' info:
}
coloured_pixels() {
    convert "$1.png" -crop "$2" +repage -colorspace HSL -channel G -separate \
        -threshold 25% -format '%[fx:round(mean*w*h)]' info:
}
# Where the terminal's window is in screenshot $1 (its white area): sets
# left top width height cell_h pad.
window_of() {
    local box
    box=$(convert "$1.png" -fuzz 3% -fill black +opaque white -bordercolor black -border 1 \
        -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
    left=$((BASH_REMATCH[3] - 1)) top=$((BASH_REMATCH[4] - 1))
    cell_h=$((height / 24)) pad=$(((height - 24 * cell_h) / 2))
    [ "$cell_h" -ge 8 ] # else no window: the terminal has gone
}
# Whether screenshot $1, with the cursor's row in $1.row, shows no coloured
# pixel on the cursor's row and nothing at all below it; says what it found.
default_below() {
    local row
    row=$(cat "$1.row" 2>/dev/null)
    [[ $row =~ ^[0-9]+$ ]] || { echo "no cursor row"; return 1; }
    window_of "$1" || { echo "no window"; return 1; }
    local y=$((top + pad + (row - 1) * cell_h))
    local here="${width}x${cell_h}+$left+$y"
    local below_h=$((top + height - pad - y - cell_h))
    local c d=0
    c=$(coloured_pixels "$1" "$here")
    [ "$below_h" -gt 0 ] && d=$(dark_pixels "$1" "${width}x${below_h}+$left+$((y + cell_h))")
    echo "row $row: $c coloured pixels on it, $d dark pixels below"
    [ "$c" -le 5 ] && [ "$d" -le 5 ]
}

pages_results=() # terminal|long output|its page|ends|UTF-8 menu|command bytes
check_pages() {
    local t=$1 dir=$work/pages/$1
    rm -rf "$dir"
    mkdir -p "$dir"
    write_pages_files "$dir"
    start_xvfb
    local run="bash -c 'echo \$\$ >pid; exec \$0 \$1' '$program'"
    local long=fail prompt_page=fail ends="" menu=fail bytes=fail end
    # The UTF-8 menu, the long output, the bytes, and Esc.
    launch "$t" "$run utf8.cfg; bash after.sh esc" "$dir" 24 black white
    screenshot "$dir/utf8-1"
    key Return
    sleep 1
    screenshot "$dir/long"
    ocr_all "$dir/long" >"$dir/long.txt"
    # The last line on row 22: 200 alone on its line, the prompt below it.
    grep -Eq '^ *200 *$' "$dir/long.txt" && grep -Eq '^ *Please press a key' "$dir/long.txt" &&
        [ "$(grep -A1 -E '^ *200 *$' "$dir/long.txt" | tail -1 | grep -c 'press a key')" = 1 ] &&
        long=pass
    # The key prompt's page, the cursor included, in the default colours.
    window_of "$dir/long" && [ "$(coloured_pixels "$dir/long" "${width}x$height+$left+$top")" -le 5 ] &&
        prompt_page=pass
    key space
    key Down
    screenshot "$dir/utf8-2"
    key Return
    sleep 1
    screenshot "$dir/bytes"
    cmp -s "$dir/bytes.txt" "$dir/bytes-expected.txt" && bytes=pass
    key space
    key Escape
    sleep 1
    screenshot "$dir/esc"
    end=$(default_below "$dir/esc") && ends+=" esc ok;" || ends+=" esc FAIL ($end);"
    close_terminal
    # The menu whose stand-ins are written out, then Ctrl-C.
    launch "$t" "$run shown.cfg; bash after.sh ctrl-c" "$dir" 24 black white
    screenshot "$dir/shown-1"
    key Down
    screenshot "$dir/shown-2"
    same "$dir/utf8-1" "$dir/shown-1" && same "$dir/utf8-2" "$dir/shown-2" && menu=pass
    key ctrl+c
    sleep 1
    screenshot "$dir/ctrl-c"
    end=$(default_below "$dir/ctrl-c") && ends+=" ctrl-c ok;" || ends+=" ctrl-c FAIL ($end);"
    close_terminal
    # The missing-file message, the odd-line block, a fatal error.
    local e
    for e in missing:none.cfg odd:odd.cfg fatal:huge.cfg; do
        launch "$t" "$run ${e#*:}; bash after.sh ${e%%:*}" "$dir" 24 black white
        [ "${e%%:*}" = fatal ] && { screenshot "$dir/fatal-report"; key space; sleep 1; }
        screenshot "$dir/${e%%:*}"
        end=$(default_below "$dir/${e%%:*}") && ends+=" ${e%%:*} ok;" ||
            ends+=" ${e%%:*} FAIL ($end);"
        close_terminal
    done
    # A signal while the menu shows.
    launch "$t" "$run utf8.cfg; bash after.sh signal" "$dir" 24 black white
    kill -TERM "$(cat "$dir/pid")"
    sleep 1
    screenshot "$dir/signal"
    end=$(default_below "$dir/signal") && ends+=" signal ok;" || ends+=" signal FAIL ($end);"
    close_terminal
    pages_results+=("$t|$long|$prompt_page|${ends% ;}|$menu|$bytes")
}
ocr_all() { # the text of screenshot $1, black on white
    convert "$1.png" -resize 200% "$1-big.png"
    tesseract "$1-big.png" - --psm 6 2>/dev/null | sed '/^[[:space:]]*$/d'
}

if [ "$mode" = pages ]; then
    for t in "${terminals[@]}"; do
        echo "checking $t ..." >&2
        case $t in
        xterm | urxvt | st | mlterm | vte | tmux | screen) check_pages "$t" ;;
        *) echo "unknown terminal $t" >&2 ;;
        esac
    done
    printf '\n%-7s %-6s %-6s %-6s %-6s %s\n' terminal long page menu bytes \
        "rows from the cursor down after each end"
    status=0
    for r in "${pages_results[@]}"; do
        IFS='|' read -r t long page ends menu bytes <<<"$r"
        printf '%-7s %-6s %-6s %-6s %-6s%s\n' "$t" "$long" "$page" "$menu" "$bytes" "$ends"
        [ "$long$page$menu$bytes" = passpasspasspass ] && [[ $ends != *FAIL* ]] || status=1
    done
    echo
    echo "screenshots and OCR text in $work/pages/<terminal>/"
    exit $status
fi

for t in "${terminals[@]}"; do
    echo "checking $t ..." >&2
    case $t in
    tmux | screen) check_text "$t" ;;
    xterm | urxvt | st | mlterm | vte) check_x "$t" ;;
    *) echo "unknown terminal $t" >&2 ;;
    esac
done

printf '\n%-7s %-22s %-8s %-7s %s\n' terminal TERM stray shown "page restored after each command"
for r in "${results[@]}"; do
    IFS='|' read -r t stray shown pages _ <<<"$r"
    printf '%-7s %-22s %-8s %-7s %s\n' "$t" "${terminal_of_term[$t]}" "$stray" "$shown" "$pages"
done
printf '\nsequences that printed (cells), each sent alone at row 5, column 10:\n'
for r in "${results[@]}"; do
    IFS='|' read -r t _ _ _ printing _ <<<"$r"
    printf '%-7s%s\n' "$t" "${printing% ;}"
done
printf '\nsequences that moved the cursor without printing:\n'
for r in "${results[@]}"; do
    IFS='|' read -r t _ _ _ _ moving <<<"$r"
    printf '%-7s%s\n' "$t" "${moving% ;}"
done
echo
echo "screens, captures and OCR text in $work/<terminal>/"
for r in "${results[@]}"; do
    IFS='|' read -r _ stray shown pages _ _ <<<"$r"
    [ "$stray" = none ] && [ "$shown" = yes ] && [ "$pages" = ok ] ||
        exit 1
done
