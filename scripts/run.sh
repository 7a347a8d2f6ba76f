#!/bin/sh
# Sets up, builds what it starts and starts Glyphoscope: the window, or the
# command line's help where the build leaves the window out.
set -eu
cd "$(dirname "$0")/.."
if grep -qs '^GLYPHOSCOPE_WINDOW:BOOL=OFF$' build/CMakeCache.txt; then
    sh scripts/setup.sh glyphoscope-cli
    exec build/cli/glyphoscope-cli --help
fi
sh scripts/setup.sh glyphoscope
exec build/app/glyphoscope "$@"
