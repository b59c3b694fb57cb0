#!/usr/bin/env bash
# Usage: scripts/wine-prefix.sh PREFIX
# Boots a Wine prefix of the project's own (never the player's ~/.wine) and gives it the
# settings PKTN.exe needs: Wine keeps every window where the program puts it, and the
# Japanese faces the game names render with real glyphs. Safe to run again on a booted
# prefix: it only re-applies the settings. Leaves no Wine process running.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"
[[ $# -eq 1 ]] || pktn_die "usage: $0 PREFIX"
pktn_prefix_setup "$1"
