#!/usr/bin/env python3
"""Move the emulator's cable at an exact exchange, for trying the program by hand.

Follows the frame log of `ventora-emulator --swap-to ...` as it grows and sends
the tool SIGUSR1 (cable to the twin) when a trigger is met, and again (cable
back) when the return condition is met.  Every log line it reads is echoed with
the seconds since the watcher started, so the run keeps a timed record.

  cable_mover.py --log emu.log --emu-pid PID --at SPEC [--back SPEC]
                 [--stop-pid PID --cont-after S] [--from-line N] [--timeout S]

Trigger SPECs (counted from --from-line, default: the log's end when started):
  reply:N         after the N-th reply line
  req:TEXT[:K]    as the K-th request line containing TEXT appears (default K=1)
  after:TEXT[:K]  after the reply to the K-th request containing TEXT
  seq:TEXT:N      after the N-th reply counted from the first request
                  containing TEXT (that request's own reply is the first)
  sel:TEXT[:K]    at the select that follows the reply to the K-th request
                  containing TEXT (the next exchange's start; with --delay-ms
                  20 and --stop-pid, the program is held waiting for a late
                  ready byte)
  time:S          S seconds after the watcher started
--delay-ms: wait so long after the trigger line before each move (a --pace
line logs a reply before its bytes are on the line: about 10 ms lets a short
VoBus reply out, 15 ms a 4-byte Modbus one).
Return SPECs (counted from the "Cable moved to" line of the first move):
  twin:M          after the twin's M-th reply
  time:S          S seconds after the cable reached the twin
  none            leave the cable on the twin
  (with twin:M the cable goes back after --twin-wait s, 3 unless told, anyway)
--kill-pid: SIGKILL that process at the trigger and move nothing.
--stop-pid/--cont-after: SIGSTOP that process just before the first move and
SIGCONT it S seconds later (a reply handled late).  Give the Ventora process
itself, not a shell that started it.

Without --pace a whole Read takes a few milliseconds and no move lands between
two exchanges; run the emulator as, for example,
  ventora-emulator --family p7v2 --swap-to p7v2 --pace --ready-after 40 --link /tmp/live/tty
so that each VoBus exchange takes about 65 ms.  Example, the cable moved after
the Read's second exchange and back after the twin's second reply:
  cable_mover.py --log emu.log --emu-pid PID --at 'seq:EEPROM 998:1' --back twin:2 --delay-ms 10
(start it, then click "Read from sensor").
"""
import argparse, os, signal, sys, time

ap = argparse.ArgumentParser()
ap.add_argument('--log', required=True)
ap.add_argument('--emu-pid', type=int, required=True)
ap.add_argument('--at', required=True)
ap.add_argument('--back', default='none')
ap.add_argument('--stop-pid', type=int)
ap.add_argument('--cont-after', type=float, default=0.0)
ap.add_argument('--from-line', type=int)
ap.add_argument('--timeout', type=float, default=60.0)
ap.add_argument('--kill-pid', type=int,
                help='at the trigger, SIGKILL this process instead of moving the cable')
ap.add_argument('--twin-wait', type=float, default=3.0,
                help='with --back twin:M, go back after so many seconds anyway')
ap.add_argument('--delay-ms', type=float, default=0.0,
                help='wait this long after the trigger line before the first move '
                     '(on a --pace line, so that the reply has left the unit)')
a = ap.parse_args()

t0 = time.monotonic()
def now(): return time.monotonic() - t0
def say(msg): print(f'{now():8.3f} ## {msg}', flush=True)

f = open(a.log, errors='replace')
lines = f.read().splitlines()
start = a.from_line if a.from_line is not None else len(lines)
pending = lines[start:]

def is_req(l): return l.startswith('<- ') and not l.rstrip().endswith('select')
def is_reply(l): return l.startswith('-> ') and 'reply' in l

kind, _, arg = a.at.partition(':')
back_kind, _, back_arg = a.back.partition(':')
state = 'wait'          # wait -> away -> back
replies = reqs_hit = 0
after_armed = False
seen_reply = False
twin_replies = 0
moved_at = None
cont_at = None
buf = ''

def move(why, delayed=False):
    global state
    if delayed and a.delay_ms > 0:
        time.sleep(a.delay_ms / 1000.0)
    if a.kill_pid:
        os.kill(a.kill_pid, signal.SIGKILL); say(f'SIGKILL {a.kill_pid} ({why})'); return
    if a.stop_pid and state == 'wait':
        os.kill(a.stop_pid, signal.SIGSTOP); say(f'SIGSTOP {a.stop_pid}')
    os.kill(a.emu_pid, signal.SIGUSR1)
    say(f'SIGUSR1 ({why})')

def handle(l):
    global state, replies, reqs_hit, after_armed, seen_reply, twin_replies, moved_at, cont_at
    print(f'{now():8.3f}    {l}', flush=True)
    if state == 'wait':
        if kind == 'reply' and is_reply(l):
            replies += 1
            if replies == int(arg): move(f'after reply {replies}', True); state = 'away'
        elif kind == 'sel' and after_armed and l.startswith('<- ') and l.rstrip().endswith('select'):
            if seen_reply: move(f'at the select after "{arg}"', True); state = 'away'
        elif kind == 'sel' and after_armed and is_reply(l):
            seen_reply = True
        elif kind in ('req', 'after', 'sel') and is_req(l):
            text, _, k = arg.partition(':')
            if text in l:
                reqs_hit += 1
                if reqs_hit == int(k or 1):
                    if kind == 'req': move(f'at request "{l.strip()}"', True); state = 'away'
                    else: after_armed = True
        elif kind == 'seq':
            text, _, k = arg.rpartition(':')
            if not after_armed and is_req(l) and text in l: after_armed = True
            if after_armed and is_reply(l):
                replies += 1
                if replies == int(k): move(f'after reply {replies} from "{text}"', True); state = 'away'
        elif kind == 'after' and after_armed and is_reply(l):
            move('after its reply', True); state = 'away'
        if state == 'away' and a.stop_pid: cont_at = now() + a.cont_after
    elif state == 'away':
        if l.startswith('Cable moved to') and moved_at is None: moved_at = now()
        elif moved_at is not None and is_reply(l):
            twin_replies += 1
            if back_kind == 'twin' and twin_replies == int(back_arg):
                move(f'back after twin reply {twin_replies}', True); state = 'back'

for l in pending: handle(l)
while now() < a.timeout:
    if state == 'wait' and kind == 'time' and now() >= float(arg):
        move(f'at {arg} s'); state = 'away'
        if a.stop_pid: cont_at = now() + a.cont_after
    if cont_at is not None and now() >= cont_at:
        os.kill(a.stop_pid, signal.SIGCONT); say(f'SIGCONT {a.stop_pid}'); cont_at = None
    if state == 'away' and back_kind == 'time' and moved_at is not None and now() - moved_at >= float(back_arg):
        move(f'back {back_arg} s after the move'); state = 'back'
    if state == 'away' and back_kind == 'twin' and moved_at is not None and now() - moved_at >= a.twin_wait:
        move(f'back: the twin got only {twin_replies} replies in {a.twin_wait} s'); state = 'back'
    chunk = f.read()
    if chunk:
        buf += chunk
        *done, buf = buf.split('\n')
        for l in done: handle(l)
    else:
        time.sleep(0.002)
say('timeout; state ' + state)
