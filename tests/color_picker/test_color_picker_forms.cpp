// The four colour picker forms built onto a plain dialog: their trees and names, rows, sizes,
// texts, buttons, focus chain and stacking, as the picker dialog relies on them.
#include "support/core/time_limits.h"
#include "ui_managment/ui_functions/color_picker/ui_dark.h"
#include "ui_managment/ui_functions/color_picker/ui_dark_alpha.h"
#include "ui_managment/ui_functions/color_picker/ui_light.h"
#include "ui_managment/ui_functions/color_picker/ui_light_alpha.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// One value per generated form class. make_form maps each value to its Ui_ColorPicker, and
// has_alpha and is_light split the values along the two switches.
enum class Theme { Dark, DarkAlpha, Light, LightAlpha };

// Returns each form through the shared ColorPickerForm base, so every test drives all four forms
// through the same members. LightAlpha breaks out to the trailing return, which also serves any
// value that matches no case.
std::unique_ptr<ColorPickerForm> make_form(Theme theme) {
    switch (theme) {
    case Theme::Dark:
        return std::make_unique<ui_dark::Ui_ColorPicker>();
    case Theme::DarkAlpha:
        return std::make_unique<ui_dark_alpha::Ui_ColorPicker>();
    case Theme::Light:
        return std::make_unique<ui_light::Ui_ColorPicker>();
    case Theme::LightAlpha:
        break;
    }
    return std::make_unique<ui_light_alpha::Ui_ColorPicker>();
}

bool has_alpha(Theme theme) {
    return theme == Theme::DarkAlpha || theme == Theme::LightAlpha;
}
bool is_light(Theme theme) {
    return theme == Theme::Light || theme == Theme::LightAlpha;
}

// The widgets every form has, with their classes.
const QMap<QString, QString> COMMON_WIDGETS{
    {"drop_shadow_frame", "QFrame"},
    {"title_bar", "QFrame"},
    {"window_title", "QLabel"},
    {"exit_btn", "QPushButton"},
    {"content_bar", "QFrame"},
    {"color_view", "QFrame"},
    {"black_overlay", "QFrame"},
    {"selector", "QFrame"},
    {"black_ring", "QLabel"},
    {"frame_2", "QFrame"},
    {"hue_bg", "QFrame"},
    {"hue_selector", "QLabel"},
    {"hue", "QFrame"},
    {"editfields", "QFrame"},
    {"color_vis", "QLabel"},
    {"lastcolor_vis", "QLabel"},
    {"lbl_red", "QLabel"},
    {"red", "QLineEdit"},
    {"lbl_green", "QLabel"},
    {"green", "QLineEdit"},
    {"lbl_blue", "QLabel"},
    {"blue", "QLineEdit"},
    {"hex", "QLineEdit"},
    {"lbl_hex", "QLabel"},
    {"button_bar", "QFrame"},
    {"buttonBox", "QDialogButtonBox"},
};

// Layout names and classes. One map is compared for every theme, so all four forms must share
// exactly these seven layouts.
const QMap<QString, QString> LAYOUTS{
    {"verticalLayout", "QVBoxLayout"},     {"verticalLayout_3", "QVBoxLayout"},
    {"horizontalLayout_2", "QHBoxLayout"}, {"horizontalLayout", "QHBoxLayout"},
    {"verticalLayout_2", "QVBoxLayout"},   {"formLayout", "QFormLayout"},
    {"horizontalLayout_3", "QHBoxLayout"},
};

// findChildren searches all descendants. Only named objects are kept, each mapped to its runtime
// class name. QMap orders entries by key, so the comparison ignores creation order.
template <class T> QMap<QString, QString> named(const QObject& root) {
    QMap<QString, QString> found;
    for (const T* child : root.findChildren<T*>()) {
        if (!child->objectName().isEmpty()) {
            found.insert(child->objectName(),
                         QString::fromLatin1(child->metaObject()->className()));
        }
    }
    return found;
}

// Returns the object name of the widget in one cell of a form row. It is empty when the cell is
// missing or holds no widget, so a row without a label reads "|color_vis".
QString name_at(QFormLayout* layout, int row, QFormLayout::ItemRole role) {
    QLayoutItem* item = layout->itemAt(row, role);
    return item && item->widget() ? item->widget()->objectName() : QString();
}

// Members are destroyed in reverse order of declaration, so ui goes before the dialog that owns
// all the widgets.
struct Built {
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    std::unique_ptr<ColorPickerForm> ui;
};

// setupUi fills the fresh dialog. Returning by value moves both unique_ptrs, and the widgets stay
// at their addresses, so the pointers in ui remain valid.
Built build(Theme theme) {
    Built built;
    built.ui = make_form(theme);
    built.ui->setupUi(built.dialog.get());
    return built;
}

} // namespace

// Lets Theme serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Theme)

class TestColorPickerForms : public QObject {
    Q_OBJECT

    void themes() {
        // The shared data set: one row per form, which each _data slot below reuses.
        QTest::addColumn<Theme>("theme");
        QTest::newRow("dark") << Theme::Dark;
        QTest::newRow("dark with alpha") << Theme::DarkAlpha;
        QTest::newRow("light") << Theme::Light;
        QTest::newRow("light with alpha") << Theme::LightAlpha;
    }

private Q_SLOTS:
    void tree_names_and_classes_data() { themes(); }
    void tree_names_and_classes() {
        QFETCH(Theme, theme);
        Built built = build(theme);
        QMap<QString, QString> expected = COMMON_WIDGETS;
        if (theme == Theme::Dark) {
            expected.insert("ok_button", "QPushButton");
        }
        if (has_alpha(theme)) {
            expected.insert("alpha", "QLineEdit");
            expected.insert("lbl_alpha", "QLabel");
        }
        QCOMPARE(named<QWidget>(*built.dialog), expected);
        // Worked count: there are 26 common widgets. Dark adds ok_button for 27, each alpha form
        // adds two for 28, and light stays at 26.
        QCOMPARE(expected.size(), theme == Theme::Light ? 26 : theme == Theme::Dark ? 27 : 28);
        QCOMPARE(named<QLayout>(*built.dialog), LAYOUTS);
        QCOMPARE(built.dialog->objectName(), QStringLiteral("ColorPicker"));

        // The members the dialog drives are those very widgets.
        const ColorPickerForm& ui = *built.ui;
        const QObject& d = *built.dialog;
        QCOMPARE(ui.drop_shadow_frame, d.findChild<QFrame*>("drop_shadow_frame"));
        QCOMPARE(ui.title_bar, d.findChild<QFrame*>("title_bar"));
        QCOMPARE(ui.window_title, d.findChild<QLabel*>("window_title"));
        QCOMPARE(ui.exit_btn, d.findChild<QPushButton*>("exit_btn"));
        QCOMPARE(ui.color_view, d.findChild<QFrame*>("color_view"));
        QCOMPARE(ui.black_overlay, d.findChild<QFrame*>("black_overlay"));
        QCOMPARE(ui.selector, d.findChild<QFrame*>("selector"));
        QCOMPARE(ui.hue_selector, d.findChild<QLabel*>("hue_selector"));
        QCOMPARE(ui.hue, d.findChild<QFrame*>("hue"));
        QCOMPARE(ui.color_vis, d.findChild<QLabel*>("color_vis"));
        QCOMPARE(ui.lastcolor_vis, d.findChild<QLabel*>("lastcolor_vis"));
        QCOMPARE(ui.red, d.findChild<QLineEdit*>("red"));
        QCOMPARE(ui.green, d.findChild<QLineEdit*>("green"));
        QCOMPARE(ui.blue, d.findChild<QLineEdit*>("blue"));
        QCOMPARE(ui.hex, d.findChild<QLineEdit*>("hex"));
        QCOMPARE(ui.alpha, d.findChild<QLineEdit*>("alpha"));
        QCOMPARE(ui.buttonBox, d.findChild<QDialogButtonBox*>("buttonBox"));
        // selector and hue are nested inside black_overlay and frame_2, so the geometries checked
        // in rows_and_sizes are relative to those parents, not the dialog.
        QCOMPARE(ui.selector->parent(), ui.black_overlay);
        QCOMPARE(ui.hue->parent(), d.findChild<QFrame*>("frame_2"));
    }

    void rows_and_sizes_data() { themes(); }
    void rows_and_sizes() {
        QFETCH(Theme, theme);
        Built built = build(theme);
        QDialog& dialog = *built.dialog;
        // Size, minimum and maximum are all 400x300, so the dialog cannot be resized.
        QCOMPARE(dialog.size(), QSize(400, 300));
        QCOMPARE(dialog.minimumSize(), QSize(400, 300));
        QCOMPARE(dialog.maximumSize(), QSize(400, 300));

        auto* form = dialog.findChild<QFormLayout*>("formLayout");
        QStringList rows;
        // Each row reads as "label|field". The two swatch rows have no label, and the alpha row,
        // when present, falls between blue and hex.
        for (int row = 0; row < form->rowCount(); ++row) {
            rows << name_at(form, row, QFormLayout::LabelRole) + "|" +
                        name_at(form, row, QFormLayout::FieldRole);
        }
        QStringList expected{"|color_vis", "|lastcolor_vis", "lbl_red|red", "lbl_green|green",
                             "lbl_blue|blue"};
        if (has_alpha(theme)) {
            expected << "lbl_alpha|alpha";
        }
        expected << "lbl_hex|hex";
        QCOMPARE(rows, expected);
        // Margins are 15 at the sides and 1 at the bottom. The top is 10 for light forms and 0 for
        // dark ones.
        QCOMPARE(form->contentsMargins(), QMargins(15, is_light(theme) ? 10 : 0, 15, 1));
        // Only the light form without alpha uses 30; the other three forms use 24.
        const int swatch = theme == Theme::Light ? 30 : 24;
        QCOMPARE(built.ui->color_vis->minimumHeight(), swatch);
        QCOMPARE(built.ui->lastcolor_vis->minimumHeight(), swatch);
        QCOMPARE(built.ui->color_view->minimumSize(), QSize(200, 200));
        QCOMPARE(built.ui->color_view->maximumSize(), QSize(200, 200));
        QCOMPARE(built.ui->selector->geometry(), QRect(194, 20, 12, 12));
        QCOMPARE(built.ui->hue_selector->geometry(), QRect(7, 185, 26, 15));
        QCOMPARE(built.ui->hue->geometry(), QRect(7, 0, 26, 200));
        QCOMPARE(built.ui->exit_btn->maximumSize(), QSize(16, 16));
        QCOMPARE(built.ui->exit_btn->iconSize(), QSize(12, 12));
        // At least one available size shows the close button's icon actually loaded.
        QVERIFY(!built.ui->exit_btn->icon().availableSizes().isEmpty());

        // The light forms create a row's field before its label; the dark ones the reverse.
        const QObjectList children = built.ui->hex->parent()->children();
        // The order of the parent's children list is creation order, which is what the comparison
        // below relies on.
        const auto hex_at = children.indexOf(built.ui->hex);
        const auto label_at = children.indexOf(dialog.findChild<QLabel*>("lbl_hex"));
        QCOMPARE(hex_at < label_at, is_light(theme));
        QCOMPARE(dialog.findChild<QLabel*>("lbl_hex")->buddy(), built.ui->hex);
        if (has_alpha(theme)) {
            QCOMPARE(dialog.findChild<QLabel*>("lbl_alpha")->buddy(), built.ui->alpha);
        }
    }

    // retranslateUi puts the form's own texts back.
    void texts_data() { themes(); }
    void texts() {
        QFETCH(Theme, theme);
        Built built = build(theme);
        ColorPickerForm& ui = *built.ui;
        // The first pass checks the texts setupUi set. The second checks them again after red, hex
        // and the window title were changed and retranslateUi ran, so retranslateUi restores field
        // values as well as captions.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(built.dialog->windowTitle(), QStringLiteral("Form"));
            QCOMPARE(ui.window_title->text(), QStringLiteral("<strong>COLOR</strong> PICKER"));
            QCOMPARE(ui.window_title->alignment(), Qt::AlignCenter);
            QCOMPARE(built.dialog->findChild<QLabel*>("lbl_red")->text(), QStringLiteral("R"));
            QCOMPARE(built.dialog->findChild<QLabel*>("lbl_hex")->text(), QStringLiteral("#"));
            QCOMPARE(ui.red->text(), QStringLiteral("255"));
            QCOMPARE(ui.green->text(), QStringLiteral("255"));
            QCOMPARE(ui.blue->text(), QStringLiteral("255"));
            QCOMPARE(ui.hex->text(), QStringLiteral("ffffff"));
            QCOMPARE(ui.hex->alignment(), Qt::AlignCenter);
            if (has_alpha(theme)) {
                QCOMPARE(ui.alpha->text(), QStringLiteral("100"));
                QCOMPARE(ui.alpha->alignment(), Qt::AlignCenter);
                QCOMPARE(built.dialog->findChild<QLabel*>("lbl_alpha")->text(),
                         QStringLiteral("A"));
            }
            // Only the trailing background rule is checked, so other rules before it in the style
            // sheet do not matter.
            QVERIFY(ui.lastcolor_vis->styleSheet().endsWith("background-color: rgb(0, 0, 0);"));
            ui.red->setText("12");
            ui.hex->setText("0c0000");
            built.dialog->setWindowTitle("changed");
            ui.retranslateUi(built.dialog.get());
        }
        // Only the dark form without alpha keeps its buttons' captions plain.
        QCOMPARE(
            built.dialog->styleSheet().contains("    font-size: 9pt;\n    font-weight: bold;\n"),
            theme != Theme::Dark);
    }

    void buttons_data() { themes(); }
    void buttons() {
        QFETCH(Theme, theme);
        Built built = build(theme);
        QDialogButtonBox* box = built.ui->buttonBox;
        // Dark has a single Ok button named ok_button, with its own font, cursor and gradient. The
        // other three forms have Ok and Cancel with no named button, and each click emits its
        // signal exactly once.
        QVERIFY(box->centerButtons());
        auto* ok_button = built.dialog->findChild<QPushButton*>("ok_button");
        if (theme == Theme::Dark) {
            QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok);
            QCOMPARE(ok_button, box->button(QDialogButtonBox::Ok));
            // This cast is valid only because this branch built the ui_dark form.
            QCOMPARE(static_cast<ui_dark::Ui_ColorPicker&>(*built.ui).ok_button, ok_button);
            QCOMPARE(ok_button->font().families().value(0), QStringLiteral("Roboto"));
            QCOMPARE(ok_button->font().pointSize(), 9);
            QCOMPARE(ok_button->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(ok_button->styleSheet().contains("stop:0 #4B91F7, stop:1 #367AF6"));
        } else {
            QCOMPARE(box->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            QVERIFY(!ok_button);
            QSignalSpy accepted(box, &QDialogButtonBox::accepted);
            QSignalSpy rejected(box, &QDialogButtonBox::rejected);
            box->button(QDialogButtonBox::Cancel)->click();
            QCOMPARE(rejected.count(), 1);
            box->button(QDialogButtonBox::Ok)->click();
            QCOMPARE(accepted.count(), 1);
        }
    }

    // From red the Tab key visits green, blue, hex, (alpha) and then the box's buttons; the
    // close button takes no focus, not even by a click.
    void focus_chain_data() { themes(); }
    void focus_chain() {
        QFETCH(Theme, theme);
        Built built = build(theme);
        ColorPickerForm& ui = *built.ui;
        // Keyboard focus and Tab handling need an active window, so the test waits for activation
        // within the shared time limit.
        built.dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(built.dialog.get(), test_support::window_limit_ms()));
        ui.red->setFocus();
        QList<QWidget*> expected{ui.green, ui.blue, ui.hex};
        if (has_alpha(theme)) {
            expected << ui.alpha;
        }
        for (QWidget* next : expected) {
            // Each Tab goes to whichever widget holds focus now, so every step moves on from the
            // previous target.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // After the last field, focus lands on some button inside the box; which one is not
        // checked.
        QCOMPARE(QApplication::focusWidget()->parentWidget(), ui.buttonBox);
        QCOMPARE(ui.exit_btn->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(ui.exit_btn, Qt::LeftButton);
        QVERIFY(!ui.exit_btn->hasFocus());
    }

    // `hue` lies above the gradient and the marker, so every press on the strip reaches it.
    void hue_lies_above_its_marker_data() { themes(); }
    void hue_lies_above_its_marker() {
        QFETCH(Theme, theme);
        Built built = build(theme);
        // Being exposed is enough here, because childAt depends only on geometry and stacking, not
        // on focus.
        built.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(built.dialog.get(), test_support::window_limit_ms()));
        QWidget* strip = built.ui->hue->parentWidget();
        // childAt returns the topmost child at a point. The marker's centre, (19,192) for
        // QRect(7,185,26,15), must hit hue rather than the marker itself, and (20,50) lies inside
        // hue's 7..32 by 0..199 area.
        QCOMPARE(strip->childAt(built.ui->hue_selector->geometry().center()), built.ui->hue);
        QCOMPARE(strip->childAt(QPoint(20, 50)), built.ui->hue);
    }
};

// Supplies main(), which creates the application object the widgets need and then runs every slot.
QTEST_MAIN(TestColorPickerForms)
#include "test_color_picker_forms.moc"
