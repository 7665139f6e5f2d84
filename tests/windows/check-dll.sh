#!/usr/bin/env bash
# Checks a built nkCom.dll with the binutils of its target, without running it:
#   - the export table holds exactly the expected names, in the sorted order that the
#     loader's binary search needs, under the library name nkCom.dll;
#   - every export leads to the function of that name (compared with the symbol table), so a
#     plain and a decorated name of one function share one address;
#   - the library needs no runtime DLL of the compiler;
#   - the version resource carries 2.0.8.0 and its texts;
#   - with --client, a program linked by import against the library binds the names that the
#     programs of the network bind (the decorated ones on 32-bit Windows).
#
# usage: check-dll.sh 32|64 path/to/nkCom.dll [--client path/to/program.exe]
set -uo pipefail

bits="$1"
dll="$2"
client=""
if [ "${3:-}" = "--client" ]; then
    client="$4"
fi

case "$bits" in
    32)
        triplet=i686-w64-mingw32
        file_format=pei-i386
        # Export name and the symbol of the function it must lead to.
        expected_exports=(
            "NKCOM_close _NKCOM_close@0"
            "NKCOM_esc _NKCOM_esc@8"
            "NKCOM_init _NKCOM_init@16"
            "NKCOM_parse _NKCOM_parse@8"
            "NKCOM_send _NKCOM_send@4"
            "_NKCOM_close@0 _NKCOM_close@0"
            "_NKCOM_esc@8 _NKCOM_esc@8"
            "_NKCOM_init@16 _NKCOM_init@16"
            "_NKCOM_parse@8 _NKCOM_parse@8"
            "_NKCOM_parsevb@8 _NKCOM_parsevb@8"
            "_NKCOM_send@4 _NKCOM_send@4"
        )
        expected_client_imports="_NKCOM_close@0 _NKCOM_esc@8 _NKCOM_init@16 _NKCOM_parse@8 _NKCOM_parsevb@8 _NKCOM_send@4"
        ;;
    64)
        triplet=x86_64-w64-mingw32
        file_format=pei-x86-64
        expected_exports=(
            "NKCOM_close NKCOM_close"
            "NKCOM_esc NKCOM_esc"
            "NKCOM_init NKCOM_init"
            "NKCOM_parse NKCOM_parse"
            "NKCOM_parsevb NKCOM_parsevb"
            "NKCOM_send NKCOM_send"
        )
        expected_client_imports="NKCOM_close NKCOM_esc NKCOM_init NKCOM_parse NKCOM_parsevb NKCOM_send"
        ;;
    *)
        echo "usage: $0 32|64 nkCom.dll [--client program.exe]" >&2
        exit 2
        ;;
esac

source "$(dirname "$0")/binary-checks.sh"

if [ ! -f "$dll" ]; then
    echo "skipped: $dll is not built; scripts/build-windows.sh builds it"
    exit 77
fi

headers="$("$triplet-objdump" -p "$dll")"

if grep -q "file format $file_format\$" <<<"$headers"; then
    pass "a $bits-bit Windows library ($file_format)"
else
    fail "not a $file_format library: $(grep -m1 'file format' <<<"$headers")"
fi

# Export names with the address each one leads to, in the order of the name table.
exports="$(awk '
    /^Export Address Table -- Ordinal Base/ { section = "eat"; next }
    /^\[Ordinal\/Name Pointer\] Table/ { section = "names"; next }
    /^$/ { section = "" }
    section == "eat" && /Export RVA/ {
        index_text = $0; sub(/^[^[]*\[ */, "", index_text); sub(/\].*/, "", index_text)
        rva[index_text + 0] = $(NF - 2)
    }
    section == "names" && /^\t\[/ {
        index_text = $0; sub(/^[^[]*\[ */, "", index_text); sub(/\].*/, "", index_text)
        print $NF, rva[index_text + 0]
    }' <<<"$headers")"

actual_names="$(cut -d' ' -f1 <<<"$exports")"
expected_names="$(printf '%s\n' "${expected_exports[@]}" | cut -d' ' -f1)"
if [ "$actual_names" = "$expected_names" ]; then
    pass "export names, in loader order: $(tr '\n' ' ' <<<"$actual_names")"
else
    fail "export names differ from the table"
    diff <(echo "$expected_names") <(echo "$actual_names") | sed 's/^/    /'
fi

library_name="$(awk '/^Name[ \t]/ { print $NF; exit }' <<<"$headers")"
if [ "$library_name" = "nkCom.dll" ]; then
    pass "library name nkCom.dll"
else
    fail "library name is '$library_name', not nkCom.dll"
fi

image_base="$(awk '/^ImageBase/ { print $2; exit }' <<<"$headers")"
symbols="$("$triplet-nm" "$dll")"
failures_before=$failures
for entry in "${expected_exports[@]}"; do
    read -r name symbol <<<"$entry"
    export_rva="$(awk -v n="$name" '$1 == n { print $2 }' <<<"$exports")"
    symbol_address="$(awk -v s="$symbol" '$3 == s && $2 == "T" { print $1 }' <<<"$symbols")"
    if [ -z "$export_rva" ] || [ -z "$symbol_address" ]; then
        fail "$name: export or symbol $symbol missing"
        continue
    fi
    if [ $((0x$symbol_address - 0x$image_base)) -ne $((0x$export_rva)) ]; then
        fail "$name leads to 0x$export_rva, but $symbol is at 0x$symbol_address (base 0x$image_base)"
    fi
done
[ "$failures" -eq "$failures_before" ] && pass "each export leads to its function"

dependencies="$(awk '/DLL Name:/ { print $3 }' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)"
unexpected="$(grep -v -x -E "$NK_SYSTEM_DLLS" <<<"$dependencies")"
if [ -z "$unexpected" ]; then
    pass "needs only system libraries: $(tr '\n' ' ' <<<"$dependencies")"
else
    fail "needs libraries that Windows does not have: $(tr '\n' ' ' <<<"$unexpected")"
fi

version="$("$triplet-windres" --input "$dll" --input-format coff --output-format rc 2>&1)"
version_lines=(
    " FILEVERSION 2, 0, 8, 0"
    " PRODUCTVERSION 2, 0, 8, 0"
    " FILETYPE 0x2"
    '      VALUE "FileDescription", "nkCom DLL"'
    '      VALUE "FileVersion", "2, 0, 8, 0"'
    '      VALUE "InternalName", "nkCom"'
    '      VALUE "OriginalFilename", "nkCom.DLL"'
    '      VALUE "ProductVersion", "2, 0, 8, 0"'
)
version_ok=1
for line in "${version_lines[@]}"; do
    if ! grep -q -x -F -- "$line" <<<"$version"; then
        fail "version resource lacks:$line"
        version_ok=0
    fi
done
[ "$version_ok" -eq 1 ] && pass "version resource 2.0.8.0, nkCom DLL, nkCom, nkCom.DLL"

if [ -n "$client" ]; then
    client_imports="$(nkcom_imports "$("$triplet-objdump" -p "$client")")"
    if [ "$client_imports" = "$expected_client_imports " ]; then
        pass "a program linked by import binds: $client_imports"
    else
        fail "a program linked by import binds '$client_imports', expected '$expected_client_imports'"
    fi
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of $dll failed"
    exit 1
fi
echo "all checks of $dll passed"
