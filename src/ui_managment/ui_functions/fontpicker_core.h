// The font list: a list widget whose rows each show one chosen font's family name, drawn in that
// font, with a remove button.
#pragma once

class QFont;
class QFontComboBox;
class QListWidget;
class QListWidgetItem;

namespace fontpicker_core {

// Serves a font combo box and a list widget it does not own and keeps nothing else: the fonts
// live only in the rows' labels. A manager may be dropped at any time; its rows go on removing
// themselves.
class FontManager {
public:
    FontManager(QFontComboBox* font_combo_box, QListWidget* font_list_widget);

    // Appends a row for the font the combo box shows (its current font, under the family its
    // text names); duplicates are kept.
    void add_selected_font();
    // Appends one row after the rows already there: the family name alone, drawn in the whole
    // font (size, weight and style too), so a larger font gives a taller row.
    void add_font_to_list(const QFont& font);
    // Removes the item's row; an item that is not in the list changes nothing.
    void remove_font(QListWidgetItem* item);

    QFontComboBox* const font_combo_box;
    QListWidget* const font_list;
};

} // namespace fontpicker_core
