// Rows of chosen colours, each a coloured label with its name and a remove button.
#include "ui_managment/ui_functions/color_picker/colorpicker_core.h"

#include "ui_managment/ui_functions/list_rows.h"

#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace colorpicker_core {

namespace {

// Cut like the picker's own hex text, so a row names the colour the picker showed.
int channel(const Number& component) {
    // NaN gives 0; anything else is cut toward zero and then bound, so 254.9 gives 254, -3.2 gives
    // 0 and 300 gives 255.
    const double value = component.as_double();
    if (std::isnan(value)) {
        return 0;
    }
    return int(std::clamp(std::trunc(value), 0.0, 255.0));
}

} // namespace

ColorManager::ColorManager(QListWidget* color_list_widget) : color_list(color_list_widget) {}

void ColorManager::open_color_dialog() {
    const colorpicker_dialog::PickedColor color_tuple = colorpicker_dialog::getColor();
    // A cancelled picker gives an empty result, and the list stays as it was.
    if (!color_tuple) {
        return;
    }
    add_color_to_list(color_from_pick(*color_tuple));
}

void ColorManager::add_color_to_list(const QColor& color) {
    const QString text_color = get_contrast_text_color(color);

    // QColor::name() gives #rrggbb without the alpha, and get_colors later reads this same label
    // text back.
    auto* color_label = new QLabel(color.name());
    color_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    color_label->setStyleSheet(QStringLiteral("background-color: ") + color.name() +
                               QStringLiteral("; color: ") + text_color +
                               QStringLiteral("; padding: 5px; border: 1px solid black;"));
    list_rows::append_removable_row(color_list, color_label);
}

void ColorManager::remove_color(QListWidgetItem* item) {
    list_rows::remove_row(color_list, item);
}

QStringList ColorManager::get_colors() const {
    QStringList names;
    for (int row = 0; row < color_list->count(); ++row) {
        const QWidget* row_widget = color_list->itemWidget(color_list->item(row));
        // A row whose widget is missing or holds no QLabel is skipped, so the list can hold more
        // rows than there are names.
        const QLabel* label = row_widget ? row_widget->findChild<QLabel*>() : nullptr;
        if (label) {
            names.append(label->text());
        }
    }
    return names;
}

void ColorManager::clear_colors() {
    color_list->clear();
}

QString ColorManager::get_contrast_text_color(const QColor& color) {
    // Weighted brightness from 0 to 255: pure green (0,255,0) gives 587*255/1000 = 149.685, which
    // is over 128, so the text is black; pure red gives 76.245, so the text is white.
    const double brightness =
        (299.0 * color.red() + 587.0 * color.green() + 114.0 * color.blue()) / 1000.0;
    return brightness > 128 ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF");
}

QColor color_from_pick(const colorpicker_dialog::ColorTuple& pick) {
    QColor color(channel(pick.at(0)), channel(pick.at(1)), channel(pick.at(2)));
    if (pick.size() > 3) {
        // The picker's alpha runs 0..100 and is passed on unscaled, so a full alpha of 100 becomes
        // 100 out of 255 here.
        color.setAlpha(channel(pick[3]));
    }
    return color;
}

} // namespace colorpicker_core
