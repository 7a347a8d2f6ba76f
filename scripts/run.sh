#!/bin/sh
# Sets up, builds and starts Glyphoscope.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
if [ -x build/app/glyphoscope ]; then
    exec build/app/glyphoscope "$@"
fi
exec build/cli/glyphoscope-cli --help
