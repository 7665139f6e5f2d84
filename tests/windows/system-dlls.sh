# The libraries that every Windows installation has, as an extended regular expression over
# lower-case file names. Sourced by the checks of the built Windows files.
NK_SYSTEM_DLLS='kernel32\.dll|user32\.dll|gdi32\.dll|shell32\.dll|comctl32\.dll|advapi32\.dll|winmm\.dll|version\.dll|ws2_32\.dll|ole32\.dll|oleaut32\.dll|msvcrt\.dll|api-ms-win-.*\.dll'
