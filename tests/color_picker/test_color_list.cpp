// The colour list: rows named #rrggbb with contrasting text, their remove buttons (also after
// their manager is gone), reading and clearing, and picks from the real picker.
#include "ui_managment/ui_functions/color_picker/colorpicker_core.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <functional>

#include "support/core/time_limits.h"
#include "support/gui/color_picker_runs.h"

using colorpicker_core::ColorManager;
using colorpicker_dialog::ColorPicker;

namespace {

// The row's widget is looked up from its item, and its first QPushButton is taken; the row must
// exist, or the lookup dereferences nothing.
QPushButton* remove_button(QListWidget& list, int row) {
    return list.itemWidget(list.item(row))->findChild<QPushButton*>();
}

// Press and release are sent as two separate events at the same point, so each handler sees its
// own event.
void press_on(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Runs the add action with the real picker, doing `pick` inside it.
void pick_with(ColorManager& manager, const std::function<void(ColorPicker&)>& pick) {
    // The pick must be registered before the add action opens the picker, because the picker
    // appears during the next call.
    test_support::when_modal(pick);
    manager.open_color_dialog();
}

// Selecting all before inserting replaces the whole hex text in one edit, as a paste over a
// selection would.
void type_hex(ColorPicker& picker, const QString& hex) {
    picker.ui->hex->setFocus();
    picker.ui->hex->selectAll();
    picker.ui->hex->insert(hex);
}

} // namespace

class TestColorList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // #808080 gets white text and #818181 black, so a brightness of exactly 128 still counts as
    // dark. Green gets black while red and blue get white, so the channels do not count equally.
    void contrast_text_data() {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("text");
        QTest::newRow("mid grey is exactly 128") << "#808080"
                                                 << "#FFFFFF";
        QTest::newRow("just above mid grey") << "#818181"
                                             << "#000000";
        QTest::newRow("white") << "#ffffff"
                               << "#000000";
        QTest::newRow("black") << "#000000"
                               << "#FFFFFF";
        QTest::newRow("red") << "#ff0000"
                             << "#FFFFFF";
        QTest::newRow("blue") << "#0000ff"
                              << "#FFFFFF";
        QTest::newRow("green") << "#00ff00"
                               << "#000000";
        QTest::newRow("yellow") << "#ffff00"
                                << "#000000";
    }
    void contrast_text() {
        QFETCH(QString, colour);
        QFETCH(QString, text);
        // The text colour comes back as upper-case hex, while row names are lower case.
        QCOMPARE(ColorManager::get_contrast_text_color(QColor(colour)), text);
    }

    // A colour added as "#FF0000" is named in lower case. The item's own text stays empty, so the
    // name exists only in the label, which get_colors reads back.
    void row_shows_the_name() {
        QListWidget list;
        ColorManager manager(&list);
        QCOMPARE(manager.color_list, &list);
        QCOMPARE(list.count(), 0);
        manager.add_color_to_list(QColor("#FF0000"));
        QCOMPARE(list.count(), 1);
        QWidget* row = list.itemWidget(list.item(0));
        QCOMPARE(row->findChildren<QLabel*>().size(), 1);
        auto* label = row->findChild<QLabel*>();
        QCOMPARE(label->text(), QStringLiteral("#ff0000"));
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(label->styleSheet(), QStringLiteral("background-color: #ff0000; color: #FFFFFF; "
                                                     "padding: 5px; border: 1px solid black;"));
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
        QCOMPARE(layout->indexOf(label), 0);
        QCOMPARE(layout->indexOf(button), 1);
        // The item takes the row widget's size hint, so the list row is tall enough for the label
        // and button.
        QCOMPARE(list.item(0)->sizeHint(), row->sizeHint());
        QVERIFY(list.item(0)->text().isEmpty());
        QCOMPARE(manager.get_colors(), QStringList{"#ff0000"});
    }

    // Filling appends after the rows already there; duplicates are kept; clearing empties.
    void fill_read_and_clear() {
        // A temporary manager adds a row and is destroyed; the second manager still reads that
        // row, so the rows live in the list and not in a manager. "#00FF00" is kept again as
        // "#00ff00".
        QListWidget list;
        ColorManager(&list).add_color_to_list(QColor("#123456"));
        ColorManager manager(&list);
        for (const char* name : {"#00ff00", "#123456", "#00FF00"}) {
            manager.add_color_to_list(QColor(name));
        }
        QCOMPARE(manager.get_colors(), (QStringList{"#123456", "#00ff00", "#123456", "#00ff00"}));
        // Clearing removes every row, including the one added by the temporary manager.
        manager.clear_colors();
        QCOMPARE(list.count(), 0);
        QCOMPARE(manager.get_colors(), QStringList());
    }

    // Each button removes its own row wherever earlier removals moved it.
    void buttons_remove_their_own_rows() {
        // Worked: rows 111, 222, 333, 222, 555; clicking row 2 removes 333. The row widget may be
        // deleted later, so the QPointer is polled within the event limit. Then row 1 (the first
        // 222) goes, then row 2 (555) and row 0 (111), leaving one 222. With two equal names, each
        // button still removes its own row rather than the first match.
        QListWidget list;
        ColorManager manager(&list);
        for (const char* name : {"#111111", "#222222", "#333333", "#222222", "#555555"}) {
            manager.add_color_to_list(QColor(name));
        }
        QPointer<QWidget> middle = list.itemWidget(list.item(2));
        remove_button(list, 2)->click();
        QCOMPARE(manager.get_colors(), (QStringList{"#111111", "#222222", "#222222", "#555555"}));
        QTRY_VERIFY_WITH_TIMEOUT(!middle, test_support::event_limit_ms());
        remove_button(list, 1)->click();
        QCOMPARE(manager.get_colors(), (QStringList{"#111111", "#222222", "#555555"}));
        remove_button(list, 2)->click();
        remove_button(list, 0)->click();
        QCOMPARE(manager.get_colors(), QStringList{"#222222"});
    }

    // Rows outlive the manager that made them; rows of several managers all work.
    void buttons_outlive_their_manager() {
        // Both managers are gone before any click. processEvents between clicks lets deferred
        // deletions finish. Trace: aa0000, 00aa00, 0000aa; removing row 0 and then row 1 leaves
        // 00aa00, which a fresh manager reads.
        QListWidget list;
        {
            ColorManager first(&list);
            first.add_color_to_list(QColor("#aa0000"));
            first.add_color_to_list(QColor("#00aa00"));
        }
        {
            ColorManager second(&list);
            second.add_color_to_list(QColor("#0000aa"));
        }
        remove_button(list, 0)->click();
        QApplication::processEvents();
        remove_button(list, 1)->click();
        QApplication::processEvents();
        QCOMPARE(ColorManager(&list).get_colors(), QStringList{"#00aa00"});
        remove_button(list, 0)->click();
        // Button deletion may be deferred, so the count of buttons left in the viewport is polled
        // until it reaches zero.
        QTRY_COMPARE_WITH_TIMEOUT(list.viewport()->findChildren<QPushButton*>().size(), 0,
                                  test_support::event_limit_ms());
        QCOMPARE(list.count(), 0);
    }

    // An item from another list and a null item are both expected to leave the rows untouched;
    // only an item of this list is removed.
    void remove_color_only_removes_its_own_items() {
        QListWidget list;
        QListWidget other;
        ColorManager manager(&list);
        manager.add_color_to_list(QColor("#010203"));
        manager.add_color_to_list(QColor("#040506"));
        ColorManager(&other).add_color_to_list(QColor("#070809"));
        manager.remove_color(other.item(0));
        manager.remove_color(nullptr);
        QCOMPARE(manager.get_colors(), (QStringList{"#010203", "#040506"}));
        manager.remove_color(list.item(0));
        QCOMPARE(manager.get_colors(), QStringList{"#040506"});
    }

    // A channel is cut like the hex text the picker shows, then bound.
    void channels_of_a_pick_data() {
        // A channel is cut toward zero, like rgb2hex, and then bound to 0 through 255;
        // 50.99999999999999 gives 50, not 51, so the row name matches the picker's hex text.
        QTest::addColumn<double>("component");
        QTest::addColumn<int>("channel");
        QTest::newRow("a hair below a whole number") << 50.99999999999999 << 50;
        QTest::newRow("a hair above") << 51.00000000000001 << 51;
        QTest::newRow("fraction cut") << 63.75 << 63;
        QTest::newRow("just under a half") << 143.4375 << 143;
        QTest::newRow("negative bound") << -3.0 << 0;
        QTest::newRow("above 255 bound") << 300.5 << 255;
    }
    void channels_of_a_pick() {
        QFETCH(double, component);
        QFETCH(int, channel);
        // A three-element pick is expected to give alpha 255, and a four-element pick takes its
        // fourth element as alpha.
        const QColor colour = colorpicker_core::color_from_pick({component, 0.0, 255.0});
        QCOMPARE(colour.red(), channel);
        QCOMPARE(colour.alpha(), 255);
        QCOMPARE(colorpicker_core::color_from_pick({1.0, 2.0, 3.0, 40}).alpha(), 40);
    }

    // At every ring position, on the hue strip's ends and three rows between, the row of the
    // colour the markers pick reads as the picker's hex text for it.
    void every_marker_colour_is_named_as_shown() {
        // Five hue rows × 201 × 201 ring positions give 202,005 checks. Each mismatch is counted,
        // but only the first is described (wrong++ == 0 is true once), so one failure does not
        // stop the sweep.
        qint64 wrong = 0;
        QString first_wrong;
        for (int hue_y : {0, 46, 92, 139, 185}) {
            for (int x = -6; x <= 194; ++x) {
                for (int y = -6; y <= 194; ++y) {
                    const auto hsv = colorpicker_dialog::hsv_from_markers(hue_y, QPoint(x, y));
                    const QString name =
                        colorpicker_core::color_from_pick(colorpicker_dialog::hsv2rgb(hsv)).name();
                    const QString shown = colorpicker_dialog::hsv2hex(hsv);
                    // QColor::name() gives "#rrggbb", so the hash is dropped before comparing with
                    // hsv2hex.
                    if (QStringView(name).mid(1) != shown && wrong++ == 0) {
                        first_wrong = QString("hue %1, ring %2, %3: %4 against %5")
                                          .arg(hue_y)
                                          .arg(x)
                                          .arg(y)
                                          .arg(name, shown);
                    }
                }
            }
        }
        QVERIFY2(wrong == 0, qPrintable(QString("%1 wrong, first %2").arg(wrong).arg(first_wrong)));
    }

    // The list's add action as a user meets it, on the one cached picker: a colour is typed (or
    // picked with the markers) and accepted, then the picker is reopened and accepted unchanged
    // three times. Every row, and the hex text at every reopening, is the first colour.
    void reopened_and_accepted_unchanged_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("hex");
        QTest::newRow("typed 3a86d6") << "3a86d6"
                                      << "3a86d6";
        QTest::newRow("typed ff8000") << "ff8000"
                                      << "ff8000";
        QTest::newRow("typed 808080") << "808080"
                                      << "808080";
        QTest::newRow("typed 0a0b0c") << "0a0b0c"
                                      << "0a0b0c";
        QTest::newRow("typed 39fe01") << "39fe01"
                                      << "39fe01";
        QTest::newRow("hue at y 3, square at 160, 0") << "markers"
                                                      << "ff3232";
    }
    void reopened_and_accepted_unchanged() {
        QFETCH(QString, action);
        QFETCH(QString, hex);
        QListWidget list;
        ColorManager manager(&list);
        QStringList shown;
        // Run 0 sets the colour; runs 1 to 3 reopen the picker and accept it untouched. `shown`
        // records the hex text just before each OK, so any drift on reopening shows in the last
        // three entries.
        for (int run = 0; run < 4; ++run) {
            pick_with(manager, [&](ColorPicker& picker) {
                if (run == 0 && action == "markers") {
                    QTest::mouseClick(picker.ui->hue, Qt::LeftButton, {}, QPoint(13, 3));
                    QTest::mouseClick(picker.ui->black_overlay, Qt::LeftButton, {}, QPoint(160, 0));
                } else if (run == 0) {
                    picker.ui->hex->setFocus();
                    // Ctrl+A selects the existing text, so the typed keys replace it instead of
                    // adding to it.
                    QTest::keyClick(picker.ui->hex, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(picker.ui->hex, action);
                }
                shown << picker.ui->hex->text();
                QTest::mouseClick(picker.ui->buttonBox->button(QDialogButtonBox::Ok),
                                  Qt::LeftButton);
            });
        }
        // Four equal hex texts and four equal rows mean reopening and accepting changes nothing.
        QCOMPARE(shown, QStringList(4, hex));
        QCOMPARE(manager.get_colors(), QStringList(4, "#" + hex));
    }

    void picks_from_the_picker_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("typed ff8000") << "ff8000" << QStringList{"#ff8000"};
        QTest::newRow("typed 00000f") << "00000f" << QStringList{"#00000f"};
        QTest::newRow("marker 92, ring 44, 44") << "markers" << QStringList{"#8fbebf"};
        QTest::newRow("black is a colour") << "000000" << QStringList{"#000000"};
        // A rejected picker adds no row at all.
        QTest::newRow("rejected") << "reject" << QStringList{};
    }
    void picks_from_the_picker() {
        QFETCH(QString, action);
        QFETCH(QStringList, rows);
        QListWidget list;
        ColorManager manager(&list);
        pick_with(manager, [&](ColorPicker& picker) {
            if (action == "reject") {
                // The exit button closes the picker without accepting, and returning skips the
                // accept below.
                picker.ui->exit_btn->click();
                return;
            }
            if (action == "markers") {
                press_on(picker.ui->hue, QPoint(13, 99));
                press_on(picker.ui->black_overlay, QPoint(50, 50));
            } else {
                type_hex(picker, action);
            }
            test_support::accept_picker(picker);
        });
        QCOMPARE(manager.get_colors(), rows);
        // Black is added like any other colour, and its row text is white by the contrast rule.
        if (action == "000000") {
            QVERIFY(list.itemWidget(list.item(0))
                        ->findChild<QLabel*>()
                        ->styleSheet()
                        .contains("color: #FFFFFF;"));
        }
    }

    // In the alpha variant the row still carries the six-digit name alone.
    void alpha_variant_adds_the_name_alone() {
        QListWidget list;
        ColorManager manager(&list);
        // Alpha mode is switched on only for this pick and switched off again before checking, so
        // the other slots run without the alpha field.
        colorpicker_dialog::useAlpha();
        pick_with(manager, [](ColorPicker& picker) {
            type_hex(picker, "336699");
            picker.ui->alpha->setFocus();
            picker.ui->alpha->selectAll();
            picker.ui->alpha->insert("40");
            test_support::accept_picker(picker);
        });
        colorpicker_dialog::useAlpha(false);
        QCOMPARE(manager.get_colors(), QStringList{"#336699"});
    }
};

// QTEST_MAIN creates a QApplication, which the list widgets, dialogs and simulated input need.
QTEST_MAIN(TestColorList)
#include "test_color_list.moc"
