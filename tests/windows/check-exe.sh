#!/usr/bin/env bash
# Checks a built nkMidi.exe with the binutils of its target, without running it:
#   - a Windows program of the right width, for the desktop (GUI subsystem);
#   - it needs only libraries of the system and nkCom.dll: the compiler's C, C++ and thread
#     runtimes are linked in;
#   - it binds nkCom.dll's functions by the names the library exports for them: the decorated
#     names of the standard calling convention on 32-bit Windows, the plain ones on 64-bit;
#   - its application manifest (resource 1 of type 24): the user's own rights (asInvoker),
#     system DPI awareness and the supported Windows versions, Vista to 10 and 11.
#
# usage: check-exe.sh 32|64 path/to/nkMidi.exe
set -uo pipefail
bits="$1"
program="$2"

case "$bits" in
    32)
        triplet=i686-w64-mingw32
        file_format=pei-i386
        expected_imports="_NKCOM_close@0 _NKCOM_esc@8 _NKCOM_init@16 _NKCOM_send@4"
        ;;
    64)
        triplet=x86_64-w64-mingw32
        file_format=pei-x86-64
        expected_imports="NKCOM_close NKCOM_esc NKCOM_init NKCOM_send"
        ;;
    *)
        echo "usage: $0 32|64 nkMidi.exe" >&2
        exit 2
        ;;
esac

if [ ! -f "$program" ]; then
    echo "skipped: $program is not built; scripts/build-windows.sh builds it"
    exit 77
fi

source "$(dirname "$0")/binary-checks.sh"

headers="$("$triplet-objdump" -p "$program")"

if grep -q "file format $file_format\$" <<<"$headers"; then
    pass "a $bits-bit Windows program ($file_format)"
else
    fail "not a $file_format program: $(grep -m1 'file format' <<<"$headers")"
fi
if grep -q -E '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers"; then
    pass "a desktop program (Windows GUI subsystem)"
else
    fail "not a desktop program: $(grep -m1 '^Subsystem' <<<"$headers")"
fi

dependencies="$(awk '/DLL Name:/ { print $3 }' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)"
unexpected="$(grep -v -x -E "$NK_SYSTEM_DLLS|nkcom\.dll" <<<"$dependencies")"
if [ -z "$unexpected" ] && grep -q -x 'nkcom.dll' <<<"$dependencies"; then
    pass "needs only system libraries and nkCom.dll: $(tr '\n' ' ' <<<"$dependencies")"
else
    fail "needs libraries that Windows does not have, or not nkCom.dll: $(tr '\n' ' ' <<<"$unexpected")"
fi

imports="$(nkcom_imports "$headers")"
if [ "$imports" = "$expected_imports " ]; then
    pass "binds nkCom.dll's $imports"
else
    fail "binds nkCom.dll's '$imports', expected '$expected_imports'"
fi

# windres writes the resources as a script, the manifest as its text.
manifest_checks="$("$triplet-windres" --input "$program" --input-format coff --output-format rc \
    2>/dev/null | python3 "$(dirname "$0")/check-manifest.py")"
manifest_failures="$(grep -c '^FAIL' <<<"$manifest_checks")"
echo "$manifest_checks"
failures=$((failures + manifest_failures))

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of $program failed"
    exit 1
fi
echo "all checks of $program passed"
