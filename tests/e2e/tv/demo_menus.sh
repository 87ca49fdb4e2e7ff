#!/usr/bin/env bash
# The windowing demo in a real terminal: menu bar and status line from the
# program's tables, menus opened with Alt letters and F10, items firing their
# commands, disabled commands doing nothing, Alt-X quitting with the terminal
# given back in its normal modes.
. "$(dirname "$0")/../lib.sh"
DEMO=$KORVAN_BIN_DIR/tvdemo

start 80 25 "$DEMO"
wait_for "ALT-X : Exit  │  <--  │  -->  │  Next  │  Reply"
wait_row 0 "  ≡  Packet  Message  Scan  Area  Management  Options  Windows"
# The menu bar at rest, colours and all: the sign that a menu is closed.
bar_at_rest=$($T capture-pane -e -p -t k | head -1)
bar_is_at_rest() { [ "$($T capture-pane -e -p -t k | head -1)" = "$bar_at_rest" ]; }

# Colours reach the terminal: the desktop is blue on light gray, a disabled
# item (Scan) dark gray on light gray.
colours=$($T capture-pane -e -p -t k)
grep -qF $'\e[34m\e[47m░' <<<"$colours" || fail "desktop colours: $(sed -n 2p <<<"$colours" | cat -v | cut -c1-80)"
grep -qF $'\e[90m Scan ' <<<"$colours" || fail "disabled colours: $(head -1 <<<"$colours" | cat -v)"

# Alt-P opens the Packet box under its title.
keys M-p
wait_for "│ Open    CTRL-O │"
[[ "$(row 6)" == "░░░░│ Bulletins   F5 │"* ]] || fail "Packet box: $(row 6)"
# Bulletins is disabled: Enter on it does nothing, the box stays.
keys Down Down Down Enter
sleep 0.2
on_screen "Command 136" && fail "a disabled item fired"
wait_for "│ Session        │"
# One Escape at a time, each seen through: an Escape still unread when
# F10's sequence comes would be read together with it.
keys Escape
wait_gone "│ Session        │"
keys Escape
wait_until "the menu bar is at rest" bar_is_at_rest

# F10, Right to Options, Enter, Enter: Setup fires command 102.
keys F10 Right Right Right Right Right Right Enter Enter
wait_for "Command 102"
keys Enter
wait_gone "Command 102"

# Hot keys of disabled commands do nothing: F5, Ctrl-R, keypad +.
keys F5 C-r KP+
sleep 0.3
on_screen "Command 1" && fail "a disabled hot key fired"

# Ctrl-O opens the stand-in message window: the message commands work now
# and the status line shows the board.
keys C-o
wait_for "System : DEMO"
keys KP+
wait_for "Command 110"
keys Enter
wait_gone "Command 110"
keys F5
wait_for "Command 136"
keys Escape
wait_gone "Command 136"
# Esc is bound to Packet > Close: it closes the message window again.
keys Escape
wait_gone "System : DEMO"

# Nested submenu: Options > Files > Footer.
keys M-o f f
wait_for "Command 169"
keys Enter
wait_gone "Command 169"

# Alt-X quits; the terminal is back in its normal modes.
keys M-x
wait_exit 0
terminal_restored
echo "demo_menus: all passed"
