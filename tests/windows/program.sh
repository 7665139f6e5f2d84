#!/usr/bin/env bash
# The whole nkMidi.exe under wine, started as a user starts it:
#   - a first start without an ini file opens the settings dialog (in the middle of the work
#     area, with a taskbar button, as the About window opens); Cancel ends the program
#     with exit code 0;
#   - a valid ini file and -p start to the tray: the About window shows, the icon is added,
#     the start profile is applied and saved, and Exit ends the program with exit code 0;
#   - --status finds it by its ini file (exit code 0) and none for another one (6);
#   - a second start without -m on the same ini file brings up the first one's monitor and
#     ends with exit code 4 without a box; on another ini file it is refused with its message;
#   - an unknown profile gives its message and exit code 3;
#   - an ini file in UTF-16 is read, its start profile applied and saved in UTF-16.
# usage: program.sh nkMidi.exe nkMidiWineTest.exe
source "$(dirname "$0")/program-script.sh"

work="$(mktemp -d)"
first="$WINEPREFIX/drive_c/nkfirst"
tray="$WINEPREFIX/drive_c/nktray"
cleanup() {
    stop_started "${pids[@]}"
    rm -rf "$work" "$first" "$tray"
    nk_wine_cleanup
}
trap cleanup EXIT

# 1. First start: the settings dialog opens at once; Cancel ends the program.
start "$work/first.log" -m -a 'C:\nkfirst'
placement="$(nk_wine "$helper" --placement nkMidi 2>/dev/null | tr -d '\r')"
[ "$placement" = "centred on the work area, with a taskbar button" ]
report $? "the first start's settings dialog opens in the middle, with a taskbar button ($placement)"
answer nkMidi 2 >"$work/first-dialog"
report $? "a first start opens the settings dialog"
grep -q -F "nkMidi 1.3.0 - nkCom 2.0.8.0" "$work/first-dialog"
report $? "the settings dialog shows the versions nkMidi 1.3.0 - nkCom 2.0.8.0"
finished "$started"
code=$?
report "$code" "Cancel on the first start ends the program with exit code 0 (got $code)"
[ -d "$first/cfg" ]
report $? "the configuration folder was made: C:\\nkfirst\\cfg"

# 2. A valid ini file with a profile, started with -p: to the tray.
mkdir -p "$tray/cfg"
printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=19871\r\nApplicationId=MIDI\r\n[Profile2]\r\nName=Contest\r\nBroadcastAddress=127.255.255.255\r\nPort=19872\r\nApplicationId=CONTEST\r\nTextCmd=CMD\r\n' \
    >"$tray/cfg/nkMidi.ini"
icons_before="$(grep -c 'add_icon id=0x86' "$NK_EXPLORER_LOG" 2>/dev/null)"
start "$work/tray.log" -a 'C:\nktray' -p Contest
tray_pid=$started
placement="$(nk_wine "$helper" --placement nkMidi 2>/dev/null | tr -d '\r')"
[ "$placement" = "centred on the work area, with a taskbar button" ]
report $? "the About window shows at start, in the middle, with a taskbar button ($placement)"
for _ in $(seq 100); do
    [ "$(grep -c 'add_icon id=0x86' "$NK_EXPLORER_LOG" 2>/dev/null)" -gt "$icons_before" ] && break
    sleep 0.1
done
[ "$(grep -c 'add_icon id=0x86' "$NK_EXPLORER_LOG" 2>/dev/null)" -gt "$icons_before" ]
report $? "the icon is added to the notification area"
grep -q -a "ApplicationId=CONTEST" "$tray/cfg/nkMidi.ini" && grep -q -a "Port=19872" "$tray/cfg/nkMidi.ini"
report $? "the start profile is applied and saved"

# 3. nkMidi.exe --status finds the running one by its ini file and prints its state to the
# output it was given; for another ini file none runs.
nk_wine "$program" --status -a 'C:\nktray' >"$work/status.txt" 2>"$work/status.log"
code=$?
[ "$code" -eq 0 ] && grep -q -F "Profile: Contest" "$work/status.txt" &&
    grep -q -F "All well." "$work/status.txt"
report $? "--status prints the state of the running program and ends with 0 (got $code)"
nk_wine "$program" --status -a 'C:\nktray' -i other.ini >"$work/status-none.txt" 2>&1
code=$?
[ "$code" -eq 6 ] && grep -q -F 'No nkMidi runs on C:\nktray\cfg\other.ini.' "$work/status-none.txt"
report $? "--status for another ini file ends with 6 (got $code)"

# 4. A second start without -m on the same ini file brings up the first (its monitor) and ends
# with exit code 4 without a box; on another ini file it is refused with the message.
start "$work/second.log" -a 'C:\nktray'
finished "$started"
code=$?
[ "$code" -eq 4 ]
report $? "a second start on the same ini file ends with exit code 4 (got $code)"
nk_wine "$helper" --wait-window "nkMidi monitor" >/dev/null 2>&1
report $? "and the first one opens its monitor"
! grep -q -F "Another instance" "$work/second.log"
report $? "without the box of another instance"
start "$work/other.log" -a 'C:\nktray' -i other.ini
answer nkMidi 1 "Another instance" >"$work/second-box"
grep -q -F "Another instance of nkMidi is already running." "$work/second-box"
report $? "a second instance on another ini file shows: Another instance of nkMidi is already running."
finished "$started"
code=$?
[ "$code" -eq 4 ]
report $? "and ends with exit code 4 (got $code)"

nk_wine "$helper" --command nkMidi 32779 >/dev/null 2>&1
finished "$tray_pid"
code=$?
report "$code" "Exit ends the program with exit code 0 (got $code)"

# 5. An unknown profile.
start "$work/unknown.log" -m -a 'C:\nktray' -p contest
answer nkMidi 1 "Unknown profile" >"$work/unknown-box"
grep -q -F 'Unknown profile: "contest"' "$work/unknown-box"
report $? "a profile name in another letter case is unknown: Unknown profile: \"contest\""
finished "$started"
code=$?
[ "$code" -eq 3 ]
report $? "and ends with exit code 3 (got $code)"

# 6. The ini file of 2 saved as UTF-16 with its byte-order mark (Notepad's "Unicode"), with a
# section after the profiles: read, the profile applied, and saved in UTF-16 with every
# section kept.
unicode="$WINEPREFIX/drive_c/nkunicode"
mkdir -p "$unicode/cfg"
{
    printf '\xFF\xFE'
    printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=19871\r\nApplicationId=MIDI\r\n[Profile2]\r\nName=Contest\r\nBroadcastAddress=127.255.255.255\r\nPort=19872\r\nApplicationId=CONTEST\r\nTextCmd=CMD\r\n[Kept]\r\nNote=caf\xC3\xA9 \xE4\xB8\xAD\r\n' |
        iconv -f UTF-8 -t UTF-16LE
} >"$unicode/cfg/nkMidi.ini"
start "$work/unicode.log" -m -a 'C:\nkunicode' -p Contest
unicode_pid=$started
nk_wine "$helper" --wait-window nkMidi >/dev/null 2>&1
report $? "with a UTF-16 ini file, -p Contest starts to the tray"
saved="$(tail -c +3 "$unicode/cfg/nkMidi.ini" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -d '\r')"
[ "$(head -c 2 "$unicode/cfg/nkMidi.ini" | od -An -tx1 | tr -d ' ')" = fffe ] &&
    grep -q -x "ApplicationId=CONTEST" <<<"$(sed -n '/^\[Network\]/,/^\[/p' <<<"$saved")" &&
    grep -q -x "Name=Contest" <<<"$saved" && grep -q -x "Note=café 中" <<<"$saved"
report $? "the profile is applied and saved in UTF-16, every section kept"
nk_wine "$helper" --command nkMidi 32779 >/dev/null 2>&1
finished "$unicode_pid"
code=$?
report "$code" "and Exit ends it with exit code 0 (got $code)"
rm -rf "$unicode"

nk_finish "$work"/*.log "$work"/*.txt "$work"/*-box "$work"/*-dialog
