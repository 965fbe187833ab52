// The main window's two video panels: the original video on the left, the changed copy on the
// right. The form builds the two as twins, and the player controls, the video import and the
// window name a panel by this value.
#pragma once

enum class VideoSide { left, right };
