# What the checks of the built Windows files share. Sourced by check-dll.sh and check-exe.sh.

# The libraries that every Windows installation has, as an extended regular expression over
# lower-case file names.
NK_SYSTEM_DLLS='kernel32\.dll|user32\.dll|gdi32\.dll|shell32\.dll|comctl32\.dll|advapi32\.dll|winmm\.dll|version\.dll|ws2_32\.dll|iphlpapi\.dll|ole32\.dll|oleaut32\.dll|msvcrt\.dll|api-ms-win-.*\.dll'

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() {
    echo "ok: $*"
}

# The sorted names that a program binds from nkCom.dll, one line, from objdump -p output.
nkcom_imports() {
    awk '
        /DLL Name:/ { inside = (tolower($3) == "nkcom.dll"); next }
        inside && NF == 0 { inside = 0 }
        inside && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $3 }' <<<"$1" | sort | tr '\n' ' '
}
