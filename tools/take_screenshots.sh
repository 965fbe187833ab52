#!/usr/bin/env bash
# Takes the pictures in docs/ under a virtual X server (needs a built build/).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$here/docs"
shoot() { # shoot <test program>
  VARIONNE_SCREENSHOT_DIR="$here/docs" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x900x24" "$here/build/bin/$1"
}
shoot test_main_window_screenshots
shoot test_slider_screenshots
