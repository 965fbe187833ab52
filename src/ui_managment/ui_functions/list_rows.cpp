// Rows of a label and a remove button, shared by the colour and the font list.
#include "ui_managment/ui_functions/list_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace list_rows {

namespace {

// The row that holds `row_widget` now: rows above it may have gone since it was made.
void remove_row_of(QListWidget* list, QWidget* row_widget) {
    for (int row = 0; row < list->count(); ++row) {
        if (list->itemWidget(list->item(row)) == row_widget) {
            delete list->takeItem(row);
            return;
        }
    }
}

} // namespace

QListWidgetItem* append_removable_row(QListWidget* list, QLabel* label) {
    auto* item_widget = new QWidget();
    auto* item_layout = new QHBoxLayout(item_widget);
    item_layout->setContentsMargins(5, 2, 5, 2);
    item_layout->setSpacing(10);
    item_layout->addWidget(label);

    auto* remove_button = new QPushButton(QStringLiteral("✖"));
    remove_button->setFixedSize(20, 20);
    remove_button->setStyleSheet(QStringLiteral("border: none; font-size: 12px; color: red;"));
    QObject::connect(remove_button, &QPushButton::clicked, remove_button,
                     [list = QPointer<QListWidget>(list), row = QPointer<QWidget>(item_widget)] {
                         if (list && row) {
                             remove_row_of(list, row);
                         }
                     });
    item_layout->addWidget(remove_button);

    auto* item = new QListWidgetItem(list);
    item->setSizeHint(item_widget->sizeHint());
    list->setItemWidget(item, item_widget);
    return item;
}

void remove_row(QListWidget* list, QListWidgetItem* item) {
    delete list->takeItem(list->row(item));
}

} // namespace list_rows
