#!/usr/bin/env bash
# Takes the pictures in docs/ under a virtual X server (needs a built build/): the main window's,
# then the colour picker's four themes.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$here/docs"
for program in test_main_window_screenshots test_color_picker_screenshots; do
  VARIONNE_SCREENSHOT_DIR="$here/docs" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x900x24" "$here/build/bin/$program"
done
