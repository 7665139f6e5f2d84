# The beginning of a test script that runs nkMidi.exe and answers its windows with the helper:
#   source "$(dirname "$0")/program-script.sh"     (the script's arguments: nkMidi.exe and
#                                                   nkMidiWineTest.exe)
# Skips the test when they are not built or the program carries no resources; then the wine
# prefix and the functions of program-runs.sh are there.
set -uo pipefail
program="$1"
helper="$2"
source "$(dirname "${BASH_SOURCE[0]}")/script-checks.sh"
require_built "scripts/build-windows.sh builds it" "$program" "$helper"
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
require_main_window "$program"
source "$(dirname "${BASH_SOURCE[0]}")/program-runs.sh"
