// The font list: rows showing the family alone, drawn in the whole font, row heights from the
// row's size hint, and remove buttons that find their own row, also after their manager is gone.
#include "support/core/time_limits.h"
#include "ui_managment/ui_functions/fontpicker_core.h"

#include <QApplication>
#include <QFontComboBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using fontpicker_core::FontManager;

namespace {

QLabel* label_of(QListWidget& list, int row) {
    return list.itemWidget(list.item(row))->findChild<QLabel*>();
}

QStringList families(QListWidget& list) {
    QStringList names;
    for (int row = 0; row < list.count(); ++row) {
        names.append(label_of(list, row)->text());
    }
    return names;
}

void click_remove(QListWidget& list, int row) {
    list.itemWidget(list.item(row))->findChild<QPushButton*>()->click();
}

} // namespace

class TestFontList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void row_shows_the_family_alone_in_its_font() {
        QFontComboBox combo;
        QListWidget list;
        FontManager manager(&combo, &list);
        QCOMPARE(manager.font_combo_box, &combo);
        QCOMPARE(manager.font_list, &list);
        QCOMPARE(list.count(), 0);

        QFont font(QStringLiteral("DejaVu Serif"), 17, QFont::Bold, true);
        manager.add_font_to_list(font);
        QCOMPARE(list.count(), 1);
        QWidget* row = list.itemWidget(list.item(0));
        QCOMPARE(row->findChildren<QLabel*>().size(), 1);
        QLabel* label = label_of(list, 0);
        QCOMPARE(label->text(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(label->font(), font);
        // Drawn in that font, the style sheet's colour notwithstanding.
        const QFontInfo drawn(label->font());
        QCOMPARE(drawn.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(drawn.pointSize(), 17);
        QVERIFY(drawn.bold());
        QVERIFY(drawn.italic());
        QCOMPARE(label->styleSheet(), QStringLiteral("color: #f3f3f3;"));
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);

        auto* button = row->findChild<QPushButton*>();
        QCOMPARE(button->text(), QStringLiteral("✖"));
        QCOMPARE(button->minimumSize(), QSize(20, 20));
        QCOMPARE(button->maximumSize(), QSize(20, 20));
        QCOMPARE(button->styleSheet(),
                 QStringLiteral("border: none; font-size: 12px; color: red;"));
        auto* layout = qobject_cast<QHBoxLayout*>(row->layout());
        QVERIFY(layout);
        QCOMPARE(layout->contentsMargins(), QMargins(5, 2, 5, 2));
        QCOMPARE(layout->spacing(), 10);
        QCOMPARE(layout->count(), 2);
        QCOMPARE(layout->indexOf(label), 0);
        QCOMPARE(layout->indexOf(button), 1);
        QVERIFY(list.item(0)->text().isEmpty());
        QVERIFY(!list.item(0)->data(Qt::UserRole).isValid());
    }

    // The row's height is its container's size hint when it was made: a larger font, a taller row.
    void row_height_follows_the_font() {
        QFontComboBox combo;
        QListWidget list;
        FontManager manager(&combo, &list);
        manager.add_font_to_list(QFont(QStringLiteral("DejaVu Sans"), 8));
        manager.add_font_to_list(QFont(QStringLiteral("DejaVu Sans"), 30));
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(list.item(row)->sizeHint(), list.itemWidget(list.item(row))->sizeHint());
        }
        QVERIFY2(list.item(1)->sizeHint().height() > list.item(0)->sizeHint().height() + 15,
                 qPrintable(QStringLiteral("%1 against %2")
                                .arg(list.item(1)->sizeHint().height())
                                .arg(list.item(0)->sizeHint().height())));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list, test_support::window_limit_ms()));
        QCOMPARE(list.visualItemRect(list.item(1)).height(), list.item(1)->sizeHint().height());
    }

    // The combo box's current font, added as often as asked; a family that is not installed still
    // shows the name it was given.
    void selected_and_missing_families() {
        QFontComboBox combo;
        combo.setCurrentFont(QFont(QStringLiteral("Liberation Mono")));
        QListWidget list;
        FontManager manager(&combo, &list);
        manager.add_selected_font();
        manager.add_selected_font();
        manager.add_font_to_list(QFont(QStringLiteral("No Such Family Here")));
        QCOMPARE(families(list),
                 (QStringList{"Liberation Mono", "Liberation Mono", "No Such Family Here"}));
    }

    // Before any choice the combo box's current font is its own (family "Sans Serif" here),
    // while the box shows the family that resolves to: the row is the family shown.
    void selected_before_any_choice_is_the_family_shown() {
        QWidget window;
        auto* combo = new QFontComboBox(&window);
        auto* list = new QListWidget(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(list);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, test_support::window_limit_ms()));
        const QString shown = combo->currentText();
        QVERIFY(!shown.isEmpty());
        FontManager manager(combo, list);
        manager.add_selected_font();
        QCOMPARE(families(*list), QStringList{shown});
        QCOMPARE(QFontInfo(label_of(*list, 0)->font()).family(), shown);
        QCOMPARE(label_of(*list, 0)->font().pointSizeF(), combo->currentFont().pointSizeF());

        // A family typed into the box and taken with Return, in other letters' case.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), QStringLiteral("liberation mono"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        manager.add_selected_font();
        QCOMPARE(families(*list), (QStringList{shown, "Liberation Mono"}));
    }

    // Each button removes its own row wherever earlier removals moved it.
    void removal_after_other_removals() {
        QFontComboBox combo;
        QListWidget list;
        FontManager manager(&combo, &list);
        const QStringList names{"A1", "B2", "C3", "B2", "E5"};
        for (const QString& name : names) {
            manager.add_font_to_list(QFont(name));
        }
        QPointer<QWidget> middle = list.itemWidget(list.item(2));
        click_remove(list, 2);
        QCOMPARE(families(list), (QStringList{"A1", "B2", "B2", "E5"}));
        QTRY_VERIFY_WITH_TIMEOUT(!middle, test_support::event_limit_ms());
        click_remove(list, 2);
        QCOMPARE(families(list), (QStringList{"A1", "B2", "E5"}));
        click_remove(list, 0);
        click_remove(list, 1);
        QCOMPARE(families(list), QStringList{"B2"});

        // remove_font finds the item's row at the call; an item of another list or none at all
        // changes nothing.
        QListWidget other;
        FontManager(&combo, &other).add_font_to_list(QFont(QStringLiteral("Other")));
        manager.remove_font(other.item(0));
        manager.remove_font(nullptr);
        QCOMPARE(families(list), QStringList{"B2"});
        QCOMPARE(other.count(), 1);
        manager.remove_font(list.item(0));
        QCOMPARE(list.count(), 0);
    }

    // Rows outlive the managers that made them; a later manager appends after the rows there.
    // (Under the address sanitizer a button that reached its dropped manager would be caught.)
    void rows_of_a_dropped_manager() {
        QFontComboBox combo;
        QListWidget list;
        {
            auto first = std::make_unique<FontManager>(&combo, &list);
            first->add_font_to_list(QFont(QStringLiteral("First")));
            first->add_font_to_list(QFont(QStringLiteral("Second")));
        }
        {
            auto second = std::make_unique<FontManager>(&combo, &list);
            second->add_font_to_list(QFont(QStringLiteral("Third")));
        }
        QCOMPARE(families(list), (QStringList{"First", "Second", "Third"}));
        click_remove(list, 0);
        QApplication::processEvents();
        click_remove(list, 1);
        QApplication::processEvents();
        QCOMPARE(families(list), QStringList{"Second"});
        click_remove(list, 0);
        QTRY_COMPARE_WITH_TIMEOUT(list.viewport()->findChildren<QPushButton*>().size(), 0,
                                  test_support::event_limit_ms());
        QCOMPARE(list.count(), 0);
    }
};

QTEST_MAIN(TestFontList)
#include "test_font_list.moc"
