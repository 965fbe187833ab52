// Rows of chosen fonts, each the family name in its own font and a remove button.
#include "ui_managment/ui_functions/fontpicker_core.h"

#include "ui_managment/ui_functions/list_rows.h"

#include <QFont>
#include <QFontComboBox>
#include <QLabel>
#include <QListWidget>

namespace fontpicker_core {

FontManager::FontManager(QFontComboBox* font_combo_box, QListWidget* font_list_widget)
    : font_combo_box(font_combo_box), font_list(font_list_widget) {}

void FontManager::add_selected_font() {
    // Until the user chooses, the current font is the combo box's own, whose family may be a
    // generic name ("Sans Serif") that the box shows as the family it resolves to ("DejaVu
    // Sans"): the row takes the family shown, with the rest of the current font.
    QFont font = font_combo_box->currentFont();
    int shown = font_combo_box->findText(font_combo_box->currentText(), Qt::MatchFixedString);
    if (shown < 0) {
        shown = font_combo_box->currentIndex();
    }
    if (shown >= 0) {
        font.setFamilies({font_combo_box->itemText(shown)});
    }
    add_font_to_list(font);
}

void FontManager::add_font_to_list(const QFont& font) {
    auto* font_label = new QLabel(font.family());
    font_label->setStyleSheet(QStringLiteral("color: #f3f3f3;"));
    font_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    font_label->setFont(font);
    list_rows::append_removable_row(font_list, font_label);
}

void FontManager::remove_font(QListWidgetItem* item) {
    list_rows::remove_row(font_list, item);
}

} // namespace fontpicker_core
