#!/usr/bin/env bash
# The boxes and dialogs of nkMidi.exe under wine belong to the window that asked for them:
#   - a first start's settings dialog refuses OK with "Invalid IP address!" in a box owned by
#     the settings dialog, which is disabled meanwhile; a second OK posted to it opens none;
#   - a COM port that cannot be opened at start-up is asked about in the COM port opening
#     error dialog, owned by the main window; the tray's Settings opens nothing beside it, and
#     its permanent choice is saved; asked again by the settings dialog's Apply, it is owned by
#     the settings dialog, and a second Apply opens no second one.
# The prefix's COM8 is listed in the registry and points at a device that does not exist.
# usage: owned-dialogs.sh nkMidi.exe nkMidiWineTest.exe
source "$(dirname "$0")/program-script.sh"

work="$(mktemp -d)"
first="$WINEPREFIX/drive_c/nkownedfirst"
config="$WINEPREFIX/drive_c/nkowned"
serial_value='\Device\nkTestSerial8'
cleanup() {
    stop_started "${pids[@]}"
    rm -f "$WINEPREFIX/dosdevices/com8"
    nk_wine reg delete 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v "$serial_value" /f >/dev/null 2>&1
    rm -rf "$work" "$first" "$config"
    nk_wine_cleanup
}
trap cleanup EXIT

helper_says() {
    nk_wine "$helper" "$@" 2>/dev/null | tr -d '\r'
}
error_dialog="COM port opening error"
versions="nkMidi 1.3.0 - nkCom"

# 1. The settings dialog's box.
start "$work/first.log" -m -a 'C:\nkownedfirst'
first_pid=$started
answer nkMidi 1 "$versions" >/dev/null
owner="$(helper_says --owner nkMidi "Invalid IP address!")"
[ "$owner" = "settings dialog, disabled" ]
report $? "\"Invalid IP address!\" is owned by the settings dialog, disabled meanwhile (got: $owner)"
answer nkMidi 1 "$versions" >/dev/null
count="$(helper_says --count nkMidi "Invalid IP address!")"
[ "$count" = 1 ]
report $? "a second OK while the box is open opens no second box (boxes: $count)"
answer nkMidi 1 "Invalid IP address!" >/dev/null
answer nkMidi 2 "$versions" >/dev/null
finished "$first_pid"
report $? "Cancel then ends the first start"

# 2. The COM port opening error dialog.
ln -sf /nonexistent-nkmidi-test-port "$WINEPREFIX/dosdevices/com8"
nk_wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v "$serial_value" /t REG_SZ /d COM8 /f \
    >/dev/null 2>&1
mkdir -p "$config/cfg"
printf '[Network]\r\nBroadcastAddress=127.255.255.255\r\nPort=%s\r\nApplicationId=MIDI\r\n[Com]\r\nEnable=1\r\nPort=COM8\r\nDevice=10\r\nCts=1\r\n' \
    "$(free_port)" >"$config/cfg/nkMidi.ini"
start "$work/com.log" -m -a 'C:\nkowned'
com_pid=$started
owner="$(helper_says --owner "$error_dialog" "Unable to open COM8")"
[ "$owner" = "main window, disabled" ]
report $? "at start-up the error dialog is owned by the main window (got: $owner)"
# Disabled permanently: the port stays chosen, the switches off, and Enable=0 is saved. The
# tray's Settings chosen while the dialog is open opens no second modal window beside it.
helper_says --command nkMidi 32774 >/dev/null
answer "$error_dialog" 2 >/dev/null
wait_for_text "$config/cfg/nkMidi.ini" "Enable=0"
report $? "Disable this port permanently, chosen after the tray's Settings..., saves Enable=0"
helper_says --command nkMidi 32774 >/dev/null
helper_says --click nkMidi "$versions" 1023 >/dev/null
answer nkMidi 1000 "$versions" >/dev/null
owner="$(helper_says --owner "$error_dialog" "Unable to open COM8")"
[ "$owner" = "settings dialog, disabled" ]
report $? "on Apply the error dialog is owned by the settings dialog (got: $owner)"
answer nkMidi 1000 "$versions" >/dev/null
count="$(helper_says --count "$error_dialog" "Unable to open COM8")"
[ "$count" = 1 ]
report $? "a second Apply while it is open opens no second one (dialogs: $count)"
answer "$error_dialog" 2 >/dev/null
answer nkMidi 2 "$versions" >/dev/null
helper_says --command nkMidi 32779 >/dev/null
finished "$com_pid"
report $? "Exit ends the program"

nk_finish "$work"/*.log
