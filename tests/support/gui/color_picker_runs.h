// Helpers for the colour picker tests: tuples as exact text, and acting inside a modal run.
#pragma once

#include <QString>

#include <functional>

#include "ui_managment/ui_functions/color_picker/colorpicker_dialog.h"

namespace test_support {

// "(255.0, 0.0, 0.0, 40)": each component in the shortest text that reads back as the same
// value, so equal texts mean equal doubles of the same kind.
QString tuple_text(const colorpicker_dialog::ColorTuple& tuple);

// Calls `act` once with the picker as soon as it runs modally (polled on the event loop, for up
// to 20 s), so a test can drive a blocking getColor.
void when_modal(std::function<void(colorpicker_dialog::ColorPicker&)> act);

// The picker's Ok button; `act` of when_modal usually ends with a click on it.
void accept_picker(colorpicker_dialog::ColorPicker& picker);

} // namespace test_support
