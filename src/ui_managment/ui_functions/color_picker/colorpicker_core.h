// The colour list: a list widget whose rows each show one chosen colour by its name, with a
// remove button.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "ui_managment/ui_functions/color_picker/colorpicker_dialog.h"

class QListWidget;
class QListWidgetItem;

namespace colorpicker_core {

// Serves one QListWidget it does not own and keeps no state of its own: the colours live only
// in the rows' labels (#rrggbb). A manager may be dropped at any time; its rows go on removing
// themselves.
class ColorManager {
public:
    explicit ColorManager(QListWidget* color_list_widget);

    // Asks for a colour through the picker's entry point; an accepted one becomes a new row. A
    // picker that cannot be built or run throws to the caller, and no row is added.
    void open_color_dialog();
    // Appends one row for the colour, after the rows already there; duplicates are kept.
    void add_color_to_list(const QColor& color);
    // Removes the item's row; an item that is not in the list changes nothing.
    void remove_color(QListWidgetItem* item);
    // The names of all rows in row order, as the settings store them.
    QStringList get_colors() const;
    // Removes every row.
    void clear_colors();

    // "#000000" on colours brighter than mid grey, else "#FFFFFF".
    static QString get_contrast_text_color(const QColor& color);

    QListWidget* color_list;
};

// The row colour of a pick: each channel cut like the picker's hex text, then bound to 0..255;
// the alpha (0..100), when there is one, becomes the colour's alpha channel.
QColor color_from_pick(const colorpicker_dialog::ColorTuple& pick);

} // namespace colorpicker_core
