// The rows of the colour and font lists: a label and a red remove button that takes its own
// row out of the list.
#pragma once

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace list_rows {

// Appends one row to `list`: a container (horizontal layout, margins 5, 2, 5, 2, spacing 10)
// holding `label`, then a 20 by 20 "✖" button. The item's size hint is the container's at this
// moment. The button keeps only the list and its own container, both by QPointer, and looks its
// row up when clicked, so it works after rows above it have gone and after whatever manager made
// it has been dropped.
QListWidgetItem* append_removable_row(QListWidget* list, QLabel* label);

// Takes `item`'s row out of `list` and deletes it; an item of no row of this list takes nothing.
void remove_row(QListWidget* list, QListWidgetItem* item);

} // namespace list_rows
