#!/usr/bin/env bash
# Takes the pictures in docs/ under a virtual X server, with the picture tests of the test build
# in build/ (bash tools/setup.sh test makes it; the run command's build-run/ has no tests): the
# main window's, the page stack's, the colour picker's four themes, the sliders' and the settings
# form's, or only the sets named (main_window, page_stack, color_picker, sliders, settings_form).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$here/docs"
sets=("$@")
((${#sets[@]})) || sets=(main_window page_stack color_picker sliders settings_form)

shoot() { # shoot <test program> <screen>
  VARIONNE_SCREENSHOT_DIR="$here/docs" QT_QPA_PLATFORM=xcb \
    "$here/tools/virtual_display.sh" --screen "$2x24" -- "$here/build/bin/$1"
}

for set in "${sets[@]}"; do
  case "$set" in
    main_window) shoot test_main_window_screenshots 1600x900 ;;
    # A slide and a fade, each held at half its time.
    page_stack) shoot test_page_stack_screenshots 1280x800 ;;
    color_picker) shoot test_color_picker_screenshots 1280x800 ;;
    # The slider base, the labelled sliders and the preset range sliders.
    sliders) shoot test_slider_screenshots 1600x900 ;;
    # The test settings form holding a dictionary with every leaf changed.
    settings_form) shoot test_settings_form_screenshots 1920x1200 ;;
    *) echo "unknown picture set: $set" >&2; exit 2 ;;
  esac
done
