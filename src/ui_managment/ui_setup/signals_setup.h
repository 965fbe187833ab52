// Connects the main form's buttons to what they do.
#pragma once

class MainWindow;

// Once per window: a second call would connect every handler a second time.
void setup_main_window_signals(MainWindow* main_window);
