#!/bin/sh
# Runs the staged demo in a terminal of its own (tmux, 100 x 80, about the
# demo's length) and checks what the terminal shows once the demo has ended
# (its screen and what scrolled off it).
# usage: demo_screen.sh GWHOST
set -eu
gwhost=$1
socket="gwdemo-$$"
screen=$(mktemp)
cleanup() { tmux -L "$socket" kill-server 2>/dev/null || true; rm -f "$screen"; }
trap cleanup EXIT

tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 80 -s demo
tmux -L "$socket" set-option -t demo remain-on-exit on
tmux -L "$socket" respawn-pane -k -t demo "$gwhost --demo"
# The demo ends on its own; wait for its pane to be dead (generous limit).
i=0
while [ "$(tmux -L "$socket" display-message -p -t demo '#{pane_dead}')" != 1 ]; do
  i=$((i + 1))
  if [ $i -gt 1200 ]; then echo "the demo did not end"; exit 1; fi
  sleep 0.1
done
tmux -L "$socket" capture-pane -p -S - -t demo > "$screen"

failed=0
for expected in \
  'gwhost> expect You are now connected' \
  'Contacts of demo (available)' \
  '    Bob Baker (bob)  away' \
  '    Dave Dunn (dave)  offline' \
  '[#1 Alice Archer] Alice Archer: Are we still on for lunch today?' \
  '[#1 Alice Archer] me: Yes!' \
  '[#1 Group Conversation] is now a group conversation' \
  'Carol Clark has joined the conversation.' \
  '[#1 Group Conversation] Carol Clark: Hello both! Mind if I join?' \
  'bob sees demo as' \
  '  Work: Dave Dunn (dave), Alice Archer (alice), Second Demo (demo2)' \
  'pressed 1007 (Block >)' \
  '  blocked: Bob Baker' \
  '[demo] You have been disconnected.' \
  '[demo] You are now connected to GroupWise Messenger.' \
  'gwhost: done,'; do
  if ! grep -qF -- "$expected" "$screen"; then
    echo "the screen does not show: $expected"
    failed=1
  fi
done
# carol greets once, in the conversation she joined, not in one of her own.
if [ "$(grep -cF 'Carol Clark: Hello both!' "$screen")" != 1 ]; then
  echo "carol's greeting is not shown exactly once"
  failed=1
fi
# Plain text on the screen: no escape sequence shows as text.
if grep -q '\[0;1m' "$screen"; then echo "raw escape sequences on the screen"; failed=1; fi
if [ $failed = 1 ]; then echo "--- screen ---"; cat "$screen"; echo "0 passed, 1 failed"; exit 1; fi
echo "1 passed, 0 failed"
