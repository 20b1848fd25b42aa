#!/bin/bash
# E-mail against a stand-in MAPI32.DLL that logs every call: Shift+E logs on (with "E&xit"
# greyed meanwhile) and opens "Compose Note"; each Send passes the subject, the note (empty
# while the hint was never touched), the resolved recipients and the file as the one
# attachment; a failed send shows its text and keeps the dialog; unresolved names are
# reported and kept in To; every attempt counts in mapicli.log; success is reported and
# the session logged off. Without the system's MAPI value: "Failed to send eMail".
source "$(dirname "$0")/lib.sh"

[[ -n ${LUMORA_FAKE_MAPI:-} && -f $LUMORA_FAKE_MAPI ]] || { echo "SKIP: no stand-in MAPI32.DLL (mingw)"; exit 77; }
use_config "WarningFlag=TRUE"
mkdir -p "$work/alone"
cp "$LUMORA_PROGRAM" "$LUMORA_FAKE_MAPI" "$work/alone/"
LUMORA_PROGRAM="$work/alone/$(basename "$LUMORA_PROGRAM")"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mapi32=n"
export FAKE_MAPI_LOG="$(winpath "$work/mapi.log")" FAKE_MAPI_SEND_RESULTS="11,25,0"
mapi_key='HKLM\SOFTWARE\Microsoft\Windows Messaging Subsystem'
restore_mapi() { timeout -k 5 30 wine reg add "$mapi_key" /v MAPI /t REG_SZ /d 1 /f >/dev/null 2>&1 || true; }
trap 'restore_mapi; stop_program' EXIT
restore_mapi

drive make-pattern "$(winpath "$work/start.bmp")" 64 48
attachment=$(winpath "$work/start.bmp")
compose="Compose Note"
problem="Problem Sending EeMail"
start_lumora "$attachment"
drive wait-window 10000 wait-title-contains "start.bmp (64x48x24)" 10000 shift-key E \
  expect-item "$compose" 111 equals "An image from LUM" 10000 expect-item "$compose" 113 equals "$attachment" 1000 \
  expect-item "$compose" 112 equals "Enter a description here (maximum 4000 characters)." 1000 \
  set-edit "$compose" 107 "ann; nobody1" press "$compose" 101 \
  expect-box "$problem" equals "Unresolved Names" 10000 click-button "$problem" 1 \
  expect-box "$problem" equals "The specified attachment <$attachment> was not found. No message was sent. " 10000 \
  click-button "$problem" 1 expect-item "$compose" 107 equals "ann; nobody1" 1000 \
  set-edit "$compose" 107 "ann" press "$compose" 101 \
  expect-box "$problem" equals "One or more recipients were invalid or did not resolve to any address. " 10000 \
  click-button "$problem" 1 click-item "$compose" 112 \
  expect-item "$compose" 112 equals "" 5000 set-edit "$compose" 112 "A note" press "$compose" 101 \
  expect-box "Email Client" equals "eMail sent successfully." 10000 click-button "Email Client" 1 no-box "$compose"
[[ $(cat "$work/mapicli.log") == 3 ]] || fail "mapicli.log holds \"$(cat "$work/mapicli.log")\", not 3"
send_line() { sed -n "/^MAPISendMail/p" "$work/mapi.log" | sed -n "${1}p"; }
recipient="to=<ann|SMTP:ann@example.org|1> files=1 file=<$attachment|4294967295>"
expected=(
  "MAPILogon profile=(null) password=(null) flags=3 exit=grey"
  "MAPISendMail session=42 flags=0 subject=<An image from LUM> note=<> $recipient result=11"
  "MAPISendMail session=42 flags=0 subject=<An image from LUM> note=<> $recipient result=25"
  "MAPISendMail session=42 flags=0 subject=<An image from LUM> note=<A note> $recipient result=0"
  "MAPILogoff session=42"
)
actual=("$(head -n 1 "$work/mapi.log")" "$(send_line 1)" "$(send_line 2)" "$(send_line 3)" "$(tail -n 1 "$work/mapi.log")")
for i in "${!expected[@]}"; do
  [[ ${actual[$i]} == "${expected[$i]}" ]] || fail "MAPI call: \"${actual[$i]}\", expected \"${expected[$i]}\""
done
grep -qx "MAPIResolveName <nobody1> flags=8" "$work/mapi.log" || fail "nobody1 was not resolved with MAPI_DIALOG"

# Without the system's MAPI value the dialog is never shown.
timeout -k 5 30 wine reg delete "$mapi_key" /v MAPI /f >/dev/null 2>&1 || fail "the MAPI value cannot be deleted"
drive command 196 expect-box Viewer equals "Failed to send eMail" 10000 click-button Viewer 1 no-box "$compose" close 10000
finish_lumora 0
echo "ok: e-mail through Simple MAPI"
