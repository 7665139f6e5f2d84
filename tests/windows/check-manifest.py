#!/usr/bin/env python3
"""Checks the application manifest of a built program, from windres's resource script of it.

    x86_64-w64-mingw32-windres -i nkMidi.exe -J coff -O rc | check-manifest.py

The manifest must be resource 1 of type 24 and ask for the rights of the user who starts the
program (asInvoker), for system DPI awareness, and name Windows Vista, 7, 8, 8.1 and 10/11 as
supported. Prints one line per check; exit 1 when one fails.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

SUPPORTED_OS = {
    "Windows Vista": "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "Windows 7": "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "Windows 8": "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "Windows 8.1": "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "Windows 10 and 11": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_SETTINGS = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"


def manifest_text(script):
    """The text of resource 1 of type 24 in a windres resource script, or None."""
    block = re.search(r"^1 24\b[^\n]*\nBEGIN\n(.*?)^END$", script, re.M | re.S)
    if block is None:
        return None
    text = ""
    for line in block.group(1).splitlines():
        quoted = re.fullmatch(r'\s*"(.*)"\s*,?', line)
        if quoted is None:
            return None  # not the text form windres gives readable data
        text += quoted.group(1).replace('""', '"').replace("\\n", "\n").replace("\\t", "\t")
    return text


def main():
    failures = 0

    def check(passed, what):
        nonlocal failures
        print(("ok: " if passed else "FAIL: ") + what)
        failures += 0 if passed else 1

    text = manifest_text(sys.stdin.read())
    check(text is not None, "the manifest is resource 1 of type 24")
    if text is None:
        return 1
    try:
        root = ElementTree.fromstring(text.encode("utf-8"))
    except ElementTree.ParseError as error:
        check(False, f"the manifest is well-formed XML ({error})")
        return 1
    levels = [e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
    check(levels == ["asInvoker"], f"it runs as the invoking user (level {levels})")
    aware = [e.text.strip().lower() for e in root.iter(WINDOWS_SETTINGS + "dpiAware") if e.text]
    check(aware == ["true"], f"it is aware of the system DPI (dpiAware {aware})")
    ids = {e.get("Id").lower() for e in root.iter(COMPATIBILITY + "supportedOS")}
    for name, guid in SUPPORTED_OS.items():
        check(guid in ids, f"it names {name} as supported")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
