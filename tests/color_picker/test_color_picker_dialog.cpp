// The colour picker dialog: its window, the form its flags choose, modal runs that show and
// return colours, the text fields, the two selectors and the window drag.
#include "ui_managment/ui_functions/color_picker/colorpicker_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

#include "support/core/time_limits.h"
#include "support/gui/color_picker_runs.h"

using namespace colorpicker_dialog;
using test_support::accept_picker;
using test_support::tuple_text;
using test_support::when_modal;

namespace {

// Builds the style sheet expected on a preview label. The channel text is inserted as given, so
// integer texts such as "0,0,0" and real texts such as "255.0,128.0,0.0" are told apart character
// by character.
QString preview(const QString& rgb) {
    return QStringLiteral("background-color: rgb(") + rgb + QLatin1Char(')');
}

// Joins the three channel fields as "red,green,blue", for example "10,20,30", so the shown
// channels compare as one string.
QString fields(const ColorPicker& picker) {
    return picker.ui->red->text() + "," + picker.ui->green->text() + "," + picker.ui->blue->text();
}

// A picker on screen and active, its colour set to 10, 20, 30 as a run would set it.
std::unique_ptr<ColorPicker> shown_picker(bool useAlpha = false) {
    // lightTheme is false here, so every shown picker uses one of the two dark forms.
    auto picker = std::make_unique<ColorPicker>(false, useAlpha);
    picker->setRGB({10, 20, 30});
    // setRGB only writes the fields, as writers_and_bounds reads back. Calling rgbChanged
    // afterwards lets the colour, the hex text and the markers follow those fields before any key
    // is sent.
    picker->rgbChanged();
    picker->show();
    // If the window never becomes active within the limit, this returns nullptr. Callers QVERIFY
    // the pointer, so keys are never sent to an inactive window.
    if (!QTest::qWaitForWindowActive(picker.get(), test_support::window_limit_ms())) {
        return nullptr;
    }
    return picker;
}

// Replaces a field's text with keys as the user would: Ctrl+A, then the text typed key by key
// (each key runs the field's handler), pasted with Ctrl+V (one edit), or, when empty, Backspace.
void enter(QLineEdit* field, const QString& text, bool paste) {
    field->setFocus();
    // Ctrl+A selects the whole text, so the next key, paste or Backspace replaces it rather than
    // inserting into it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Backspace);
    } else if (paste) {
        // The paste goes through the system clipboard, so whatever it held before is overwritten.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    } else {
        // Each character is a separate edit, so intermediate texts are handled too. Typing "-5"
        // first shows a lone "-", which becomes a selected 0; the 5 then replaces that selection,
        // as the "-5 typed" row expects.
        QTest::keyClicks(field, text);
    }
}

void send_mouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
                Qt::MouseButtons buttons, QPoint global) {
    // The global position is passed explicitly, so the window-drag test can move the pointer in
    // screen coordinates independently of where the widget lies.
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    // sendEvent delivers the event at once and with no QTest bookkeeping. A move with a button
    // held can therefore be sent without a matching release, and at points outside the widget.
    QApplication::sendEvent(widget, &event);
}

void send_mouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
                Qt::MouseButtons buttons) {
    // Derives the global point from the widget's own mapping, for tests that care only about local
    // coordinates.
    send_mouse(widget, type, local, button, buttons, widget->mapToGlobal(local));
}

// Counts the presses that reach the dialog itself: a widget whose own handling ran would let
// its press travel up there.
class PressCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            ++presses;
        }
        // Returning false lets every event go on to the dialog, so the counter only observes.
        return false;
    }
};

} // namespace

class TestColorPickerDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void window() {
        ColorPicker picker;
        // A frameless top-level window; together with the translucent background, the drop-shadow
        // frame draws the visible edge.
        QCOMPARE(picker.windowFlags(), Qt::Window | Qt::FramelessWindowHint);
        QVERIFY(picker.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(picker.windowTitle(), QStringLiteral("Пожалуйста, выберите цвет"));
        QCOMPARE(picker.objectName(), QStringLiteral("ColorPicker"));
        QVERIFY(picker.parent() == nullptr);
        // QTEST_MAIN made the application object before this slot ran, so the picker must have
        // adopted it rather than made its own.
        QCOMPARE(picker.app, qApp);
        QCOMPARE(picker.ui->drop_shadow_frame->graphicsEffect(), picker.shadow);
        QCOMPARE(picker.shadow->parent(), &picker);
        QCOMPARE(picker.shadow->blurRadius(), 17.0);
        QCOMPARE(picker.shadow->offset(), QPointF(0, 0));
        QCOMPARE(picker.shadow->color(), QColor(0, 0, 0, 150));
        // Before any run, lastcolor, color and alpha hold integers, which print without ".0".
        // After an accepted run they print as reals.
        QCOMPARE(tuple_text(picker.lastcolor), QStringLiteral("(0, 0, 0)"));
        QCOMPARE(tuple_text(picker.color), QStringLiteral("(0, 0, 0)"));
        QCOMPARE(number_text(picker.alpha), QStringLiteral("100"));
        // dragPos stays empty until a press on the title row sets it.
        QVERIFY(!picker.dragPos);
        // Nothing is brought into line before the first run.
        QCOMPARE(fields(picker), QStringLiteral("255,255,255"));
    }

    // Each combination of the two flags chooses one of four form classes. Only the plain dark form
    // has a single button in its box.
    void form_by_flags_data() {
        QTest::addColumn<bool>("lightTheme");
        QTest::addColumn<bool>("useAlpha");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("buttons");
        QTest::newRow("dark") << false << false << "dark" << 1;
        QTest::newRow("dark with alpha") << false << true << "dark alpha" << 2;
        QTest::newRow("light") << true << false << "light" << 2;
        QTest::newRow("light with alpha") << true << true << "light alpha" << 2;
    }
    void form_by_flags() {
        QFETCH(bool, lightTheme);
        QFETCH(bool, useAlpha);
        QFETCH(QString, form);
        QFETCH(int, buttons);
        ColorPicker picker(lightTheme, useAlpha);
        QCOMPARE(picker.usingLightTheme, lightTheme);
        QCOMPARE(picker.usingAlpha, useAlpha);
        const ColorPickerForm* ui = picker.ui.get();
        // The first dynamic_cast that succeeds names the form. A form of none of these four types
        // yields an empty name, which fails the comparison.
        const QString built = dynamic_cast<const Ui_Dark*>(ui)          ? "dark"
                              : dynamic_cast<const Ui_Dark_Alpha*>(ui)  ? "dark alpha"
                              : dynamic_cast<const Ui_Light*>(ui)       ? "light"
                              : dynamic_cast<const Ui_Light_Alpha*>(ui) ? "light alpha"
                                                                        : "";
        QCOMPARE(built, form);
        QCOMPARE(picker.ui->buttonBox->buttons().size(), buttons);
        QCOMPARE(picker.ui->alpha != nullptr, useAlpha);
        // Checked both through the form pointer and by object name, so an alpha field that exists
        // but is not wired to ui->alpha, or the reverse, is caught.
        QCOMPARE(picker.findChild<QLineEdit*>("alpha") != nullptr, useAlpha);
        if (useAlpha) {
            QCOMPARE(picker.ui->alpha->text(), QStringLiteral("100"));
        }
    }

    // A new dialog shows black and, accepted at once, returns black as real numbers.
    void first_run_shows_black_data() {
        QTest::addColumn<bool>("lightTheme");
        QTest::addColumn<bool>("useAlpha");
        QTest::newRow("dark") << false << false;
        QTest::newRow("dark with alpha") << false << true;
        QTest::newRow("light with alpha") << true << true;
    }
    void first_run_shows_black() {
        QFETCH(bool, lightTheme);
        QFETCH(bool, useAlpha);
        ColorPicker picker(lightTheme, useAlpha);
        QStringList seen;
        // The callback works on the shown picker while getColor's modal run is under way, and ends
        // the run by accepting.
        when_modal([&](ColorPicker& shown) {
            seen << fields(shown) << shown.ui->hex->text() << shown.ui->color_vis->styleSheet()
                 << shown.ui->lastcolor_vis->styleSheet()
                 << (shown.ui->alpha ? shown.ui->alpha->text() : QString());
            accept_picker(shown);
        });
        const PickedColor picked = picker.getColor();
        QCOMPARE(seen, (QStringList{"0,0,0", "000000", preview("0,0,0"), preview("0,0,0"),
                                    useAlpha ? "100" : ""}));
        QVERIFY(picked);
        // An accepted run returns reals. The alpha form appends its alpha, so the tuple then has
        // four members.
        QCOMPARE(tuple_text(*picked), useAlpha ? QStringLiteral("(0.0, 0.0, 0.0, 100)")
                                               : QStringLiteral("(0.0, 0.0, 0.0)"));
        // lastcolor keeps only the three channels, even in an alpha dialog.
        QCOMPARE(tuple_text(picker.lastcolor), QStringLiteral("(0.0, 0.0, 0.0)"));
        // Before the run no field had the focus, so no 0 was selected.
        QVERIFY(!picker.ui->red->hasSelectedText());
    }

    // A rejected colour stays the previous colour; an accepted one comes back as real numbers.
    void previous_colour_across_runs() {
        ColorPicker picker;
        // Clicking the exit button ends the run with no colour, yet the caller's previous colour
        // is still stored as given, in integers.
        when_modal([](ColorPicker& shown) { shown.ui->exit_btn->click(); });
        QVERIFY(!picker.getColor(ColorTuple{255, 128, 0}));
        QCOMPARE(tuple_text(picker.lastcolor), QStringLiteral("(255, 128, 0)"));

        QStringList seen;
        // With no argument, getColor reuses the stored previous colour, so its fields and the
        // previous-colour preview show 255, 128, 0.
        when_modal([&](ColorPicker& shown) {
            seen << fields(shown) << shown.ui->lastcolor_vis->styleSheet();
            accept_picker(shown);
        });
        const PickedColor picked = picker.getColor();
        QCOMPARE(seen, (QStringList{"255,128,0", preview("255,128,0")}));
        // The channels shown, not their trip through HSV (which gives 127.99999999999997).
        QCOMPARE(tuple_text(*picked), QStringLiteral("(255.0, 128.0, 0.0)"));

        seen.clear();
        // The third run's previous colour is the reals accepted in the second run, while the
        // fields still show them as integers.
        when_modal([&](ColorPicker& shown) {
            seen << fields(shown) << shown.ui->lastcolor_vis->styleSheet();
            shown.reject();
        });
        QVERIFY(!picker.getColor());
        QCOMPARE(seen, (QStringList{"255,128,0", preview("255.0,128.0,0.0")}));
    }

    // The markers' colour comes back with its fractions, which the fields and the hex text cut.
    void markers_colour_comes_back_with_fractions() {
        ColorPicker picker;
        QString hex;
        when_modal([&](ColorPicker& shown) {
            // Clicking the hue strip and then the square sets the colour from the markers, with
            // fractional channels.
            QTest::mouseClick(shown.ui->hue, Qt::LeftButton, {}, QPoint(13, 3));
            QTest::mouseClick(shown.ui->black_overlay, Qt::LeftButton, {}, QPoint(160, 0));
            hex = shown.ui->hex->text();
            QTest::mouseClick(shown.ui->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        const PickedColor picked = picker.getColor();
        // The fields and hex cut rather than round: 50.999999999999986 appears as 50, which is hex
        // 32, while the returned tuple keeps the fractions.
        QCOMPARE(hex, QStringLiteral("ff3232"));
        QVERIFY(picked);
        QCOMPARE(tuple_text(*picked),
                 QStringLiteral("(255.0, 50.999999999999986, 50.999999999999986)"));
    }

    // Reopened and accepted unchanged, a pick of the markers comes back as it was accepted, and
    // the markers stay where they were, however often: the fields cut its fractions, and the
    // colour read back from them used to move the hue marker (y 76 to 75) and hand out the cut
    // channels (95.625, 140.0777..., 191.25 came back as 95, 140, 191).
    void reopened_marker_pick_stays_data() {
        // A hue_y of -1, or a square x of -1, skips that click. An empty picked text skips the
        // exact checks on the first run.
        QTest::addColumn<int>("hue_y");
        QTest::addColumn<QPoint>("square");
        QTest::addColumn<QString>("picked");
        // The hue click at y 83 leaves the marker at 76, the pointer less 7. The square press at
        // 100, 50 leaves the ring at 94, 44, the pointer less 6, as in square_press.
        QTest::newRow("hue y 76, ring at 94, 44")
            << 83 << QPoint(100, 50) << "(95.625, 140.07770270270274, 191.25)";
        QTest::newRow("hue alone") << 50 << QPoint(-1, -1) << "";
        QTest::newRow("square alone") << -1 << QPoint(37, 121) << "";
        QTest::newRow("hue near the top, square near the edge") << 9 << QPoint(199, 3) << "";
    }
    void reopened_marker_pick_stays() {
        QFETCH(int, hue_y);
        QFETCH(QPoint, square);
        QFETCH(QString, picked);
        ColorPicker picker;
        // A colour with fractions everywhere, so a hue-only pick has some to lose.
        when_modal([](ColorPicker& shown) { accept_picker(shown); });
        // Seeds the previous colour with the accepted 200, 90, 30, so the next run opens from a
        // non-trivial colour.
        QVERIFY(picker.getColor(ColorTuple{200, 90, 30}));

        struct Seen {
            QString result;
            int hue_y = 0;
            QPoint ring;
            QString fields;
            QString hex;
        };
        // With pick true, the run clicks before reading. With pick false, it reopens and accepts
        // unchanged. Either way it records the marker, the ring, the fields, the hex text and the
        // returned tuple.
        auto run = [&](bool pick) {
            Seen seen;
            when_modal([&](ColorPicker& shown) {
                if (pick && hue_y >= 0) {
                    QTest::mouseClick(shown.ui->hue, Qt::LeftButton, {}, QPoint(13, hue_y));
                }
                if (pick && square.x() >= 0) {
                    QTest::mouseClick(shown.ui->black_overlay, Qt::LeftButton, {}, square);
                }
                seen.hue_y = shown.ui->hue_selector->y();
                seen.ring = shown.ui->selector->pos();
                seen.fields = fields(shown);
                seen.hex = shown.ui->hex->text();
                QTest::mouseClick(shown.ui->buttonBox->button(QDialogButtonBox::Ok),
                                  Qt::LeftButton);
            });
            const PickedColor result = picker.getColor();
            seen.result = result ? tuple_text(*result) : QStringLiteral("rejected");
            return seen;
        };
        const Seen first = run(true);
        if (!picked.isEmpty()) {
            QCOMPARE(first.result, picked);
            QCOMPARE(first.hue_y, 76);
        }
        // Each of three reopenings must reproduce the first run exactly. A drift that compounds
        // from run to run would show by the second or third.
        for (int reopen = 1; reopen <= 3; ++reopen) {
            const Seen again = run(false);
            QCOMPARE(again.result, first.result);
            QCOMPARE(again.hue_y, first.hue_y);
            QCOMPARE(again.ring, first.ring);
            QCOMPARE(again.fields, first.fields);
            QCOMPARE(again.hex, first.hex);
        }
        // A colour typed after that is the fields' colour again.
        when_modal([](ColorPicker& shown) {
            // A paste is a single edit, so the colour is read from the hex text, and the result
            // has integral channels again.
            enter(shown.ui->hex, "3a86d6", true);
            accept_picker(shown);
        });
        QCOMPARE(tuple_text(*picker.getColor()), QStringLiteral("(58.0, 134.0, 214.0)"));
    }

    // A caller's alpha is shown and returned unchanged, and carries over to the next run.
    void alpha_across_runs() {
        ColorPicker picker(false, true);
        QString shown_alpha;
        when_modal([&](ColorPicker& shown) {
            shown_alpha = shown.ui->alpha->text();
            accept_picker(shown);
        });
        // The alpha component is shown as written, so 50.0 keeps its decimal in the field and in
        // the result. lastcolor still gets only three channels, which makes two commas.
        PickedColor picked = picker.getColor(ColorTuple{1, 2, 3, 50.0, 99});
        QCOMPARE(shown_alpha, QStringLiteral("50.0"));
        QCOMPARE(number_text(picked->back()), QStringLiteral("50.0"));
        QCOMPARE(tuple_text(picker.lastcolor).count(','), 2);

        when_modal([&](ColorPicker& shown) {
            shown_alpha = shown.ui->alpha->text();
            // Cancelling the second run returns nothing but leaves alpha as the first run set it.
            shown.ui->buttonBox->button(QDialogButtonBox::Cancel)->click();
        });
        QVERIFY(!picker.getColor());
        QCOMPARE(shown_alpha, QStringLiteral("50.0"));
        QCOMPARE(number_text(picker.alpha), QStringLiteral("50.0"));
    }

    // A previous colour of the wrong length is refused before anything changes.
    void wrong_previous_colour_data() {
        QTest::addColumn<bool>("useAlpha");
        QTest::addColumn<int>("components");
        QTest::newRow("alpha dialog, three") << true << 3;
        QTest::newRow("plain dialog, four") << false << 4;
        QTest::newRow("plain dialog, two") << false << 2;
    }
    void wrong_previous_colour() {
        QFETCH(bool, useAlpha);
        QFETCH(int, components);
        ColorPicker picker(false, useAlpha);
        // A tuple of `components` copies of 7; its length alone decides whether it is refused.
        const ColorTuple lc(std::size_t(components), Number(7));
        // The exception must come before any state changes: lastcolor and alpha keep their initial
        // integer values, and the dialog is never shown.
        QVERIFY_THROWS_EXCEPTION(ColorValueError, picker.getColor(lc));
        QCOMPARE(tuple_text(picker.lastcolor), QStringLiteral("(0, 0, 0)"));
        QCOMPARE(number_text(picker.alpha), QStringLiteral("100"));
        QVERIFY(!picker.isVisible());
    }

    // The one worked example of the text fields: green and blue 255, red emptied.
    void emptied_focused_red_becomes_selected_zero() {
        auto picker = shown_picker();
        QVERIFY(picker);
        picker->setRGB({255, 255, 255});
        enter(picker->ui->red, "", false);
        QCOMPARE(fields(*picker), QStringLiteral("0,255,255"));
        QCOMPARE(picker->ui->red->selectedText(), QStringLiteral("0"));
        // The colour is hue, saturation and value on 0 to 100 scales. Cyan, 0, 255, 255, sits
        // half-way round the hue circle, which gives 50.
        QCOMPARE(tuple_text(picker->color), QStringLiteral("(50.0, 100.0, 100.0)"));
        QCOMPARE(picker->ui->hex->text(), QStringLiteral("00ffff"));
        QCOMPARE(picker->ui->color_vis->styleSheet(), preview("0,255,255"));
    }

    // Each row names the edited field, the text and how it is entered, the expected channels, the
    // field's text afterwards, and whether that whole text ends selected.
    void colour_fields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("rgb");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("selected");
        const QString thirty(30, QLatin1Char('9'));
        // Texts that do not read as a whole number become a selected 0, so the next key replaces
        // it.
        QTest::newRow("emptied") << "red"
                                 << "" << false << "0,20,30"
                                 << "0" << true;
        QTest::newRow("letter") << "red"
                                << "x" << false << "0,20,30"
                                << "0" << true;
        QTest::newRow("fraction") << "red"
                                  << "1.5" << true << "0,20,30"
                                  << "0" << true;
        QTest::newRow("lone minus") << "red"
                                    << "-" << false << "0,20,30"
                                    << "0" << true;
        QTest::newRow("typed 0") << "red"
                                 << "0" << false << "0,20,30"
                                 << "0" << true;
        // A number outside 0 to 255 is bounded and selected. Thirty nines saturate first and then
        // bound to 255.
        QTest::newRow("300 bounded") << "green"
                                     << "300" << false << "10,255,30"
                                     << "255" << true;
        QTest::newRow("-5 pasted") << "blue"
                                   << "-5" << true << "10,20,0"
                                   << "0" << true;
        QTest::newRow("-5 typed") << "blue"
                                  << "-5" << false << "10,20,5"
                                  << "5" << false;
        QTest::newRow("thirty digits") << "red" << thirty << true << "255,20,30"
                                       << "255" << true;
        // Texts that read as a number in range are kept exactly as entered and left unselected,
        // even with blanks, a leading zero or an underscore between digits.
        QTest::newRow("blanks around") << "red"
                                       << " 12 " << true << "12,20,30"
                                       << " 12 " << false;
        QTest::newRow("leading zero") << "red"
                                      << "012" << true << "12,20,30"
                                      << "012" << false;
        QTest::newRow("underscore") << "red"
                                    << "1_2" << true << "12,20,30"
                                    << "1_2" << false;
    }
    void colour_fields() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, paste);
        QFETCH(QString, rgb);
        QFETCH(QString, shown);
        QFETCH(bool, selected);
        auto picker = shown_picker();
        QVERIFY(picker);
        auto* edited = picker->findChild<QLineEdit*>(field);
        enter(edited, text, paste);
        QCOMPARE(edited->text(), shown);
        QCOMPARE(edited->hasSelectedText() && edited->selectedText() == edited->text(), selected);
        const QStringList parts = rgb.split(',');
        // The expected colour, hex text and marker places are computed from the bounded channels
        // with the picker's own conversions. These rows therefore check that the parts agree, not
        // fixed numbers.
        const ColorTuple bounded{parts[0].toInt(), parts[1].toInt(), parts[2].toInt()};
        QCOMPARE(tuple_text(picker->color), tuple_text(rgb2hsv(bounded)));
        QCOMPARE(picker->ui->hex->text(), rgb2hex(bounded));
        QCOMPARE(picker->ui->color_vis->styleSheet(), preview(rgb));
        QCOMPARE(picker->ui->hue_selector->y(), hue_marker_y(picker->color[0]));
        QCOMPARE(picker->ui->selector->pos(), ring_position(picker->color[1], picker->color[2]));
    }

    // A field that merely holds 0 is left alone while another one is edited.
    void other_zero_field_is_left_alone() {
        auto picker = shown_picker();
        QVERIFY(picker);
        // setRGB leaves blue at 0 without selecting it. The zero-selection rule then applies only
        // to the field that was edited.
        picker->setRGB({10, 20, 0});
        enter(picker->ui->green, "21", true);
        QCOMPARE(fields(*picker), QStringLiteral("10,21,0"));
        QVERIFY(!picker->ui->blue->hasSelectedText());
        // The hex follows the new channels 10, 21, 0 directly.
        QCOMPARE(picker->ui->hex->text(), QStringLiteral("0a1500"));
    }

    // Hex texts entered with keys on a picker showing 10, 20, 30: the field's text and the
    // colour afterwards. A text that does not read as one base-16 number, blanks aside, empties
    // the field and gives black; one that reads but whose pairs are no channels (a prefix, an
    // underscore, a sign, a blank anywhere) keeps the text and the colour; any other is padded or
    // cut to six digits.
    void hex_field_data() {
        // Columns: the entered text, whether it is pasted, the text the hex field keeps, and the
        // channels afterwards.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("rgb");
        QTest::newRow("3a86d6 typed") << "3a86d6" << false << "3a86d6"
                                      << "58,134,214";
        QTest::newRow("fff, zeros on the right") << "fff" << false << "fff"
                                                 << "255,240,0";
        QTest::newRow("upper case kept") << "FFFFFF" << true << "FFFFFF"
                                         << "255,255,255";
        QTest::newRow("eight digits kept") << "ffffff00" << true << "ffffff00"
                                           << "255,255,255";
        QTest::newRow("ggg typed") << "ggg" << false << ""
                                   << "0,0,0";
        QTest::newRow("hash sign") << "#ffffff" << true << ""
                                   << "0,0,0";
        QTest::newRow("bad seventh character") << "1234567g" << true << ""
                                               << "0,0,0";
        QTest::newRow("two underscores") << "f__f" << true << ""
                                         << "0,0,0";
        QTest::newRow("emptied") << "" << false << ""
                                 << "0,0,0";
        // These texts read as a number, so the field keeps them, but their pairs are no channels,
        // so the colour stays 10, 20, 30.
        QTest::newRow("0xff") << "0xff" << true << "0xff"
                              << "10,20,30";
        QTest::newRow("0x3a86d6") << "0x3a86d6" << true << "0x3a86d6"
                                  << "10,20,30";
        QTest::newRow("underscore among the six") << "ff_000" << true << "ff_000"
                                                  << "10,20,30";
        QTest::newRow("trailing blanks") << "ffff  " << true << "ffff  "
                                         << "10,20,30";
        QTest::newRow("minus, red alone") << "-e0000" << true << "-e0000"
                                          << "10,20,30";
        QTest::newRow("minus beside blue") << "-e00ff" << true << "-e00ff"
                                           << "10,20,30";
        QTest::newRow("plus") << "+ff" << true << "+ff"
                              << "10,20,30";
        QTest::newRow("leading blank") << " ff" << true << " ff"
                                       << "10,20,30";
        // A trailing blank would read the pair "f " as 15: 255, 15, 0.
        QTest::newRow("fff, trailing blank") << "fff " << true << "fff "
                                             << "10,20,30";
        QTest::newRow("five digits, trailing blank") << "3a86d " << true << "3a86d "
                                                     << "10,20,30";
        QTest::newRow("blank between digits") << "3a 86d6" << true << "3a 86d6"
                                              << "10,20,30";
        QTest::newRow("tab at the end") << "3a86d6\t" << true << "3a86d6\t"
                                        << "10,20,30";
        // Key by key the digits make the colour; the blank after them changes nothing.
        QTest::newRow("blank typed after six digits") << "3a86d6 " << false << "3a86d6 "
                                                      << "58,134,214";
        QTest::newRow("ggg, trailing blank") << "ggg " << true << ""
                                             << "0,0,0";
        QTest::newRow("blanks alone") << "   " << true << ""
                                      << "0,0,0";
        // Key by key the lone "0x" empties the field first; the digits then make the colour.
        QTest::newRow("0x3a86d6 typed") << "0x3a86d6" << false << "3a86d6"
                                        << "58,134,214";
    }
    // After each row, the markers are also checked against the colour, so an unchanged colour must
    // leave them in place too.
    void hex_field() {
        QFETCH(QString, text);
        QFETCH(bool, paste);
        QFETCH(QString, kept);
        QFETCH(QString, rgb);
        auto picker = shown_picker();
        QVERIFY(picker);
        enter(picker->ui->hex, text, paste);
        QCOMPARE(picker->ui->hex->text(), kept);
        QCOMPARE(fields(*picker), rgb);
        QCOMPARE(picker->ui->color_vis->styleSheet(), preview(rgb));
        const QStringList parts = rgb.split(',');
        QCOMPARE(tuple_text(picker->color),
                 tuple_text(rgb2hsv(parts[0].toInt(), parts[1].toInt(), parts[2].toInt())));
        QCOMPARE(picker->ui->hue_selector->y(), hue_marker_y(picker->color[0]));
        QCOMPARE(picker->ui->selector->pos(), ring_position(picker->color[1], picker->color[2]));
    }

    // Six digits stand whole in the hex field of every form: centred as a lone digit is, so the
    // field has scrolled none of them out of sight. (With DejaVu Sans, the fallback for the
    // forms' Segoe UI, "000000" showed as ")00000".)
    void hex_field_shows_six_digits_whole_data() {
        QTest::addColumn<bool>("lightTheme");
        QTest::addColumn<bool>("useAlpha");
        QTest::newRow("dark") << false << false;
        QTest::newRow("dark with alpha") << false << true;
        QTest::newRow("light") << true << false;
        QTest::newRow("light with alpha") << true << true;
    }
    void hex_field_shows_six_digits_whole() {
        QFETCH(bool, lightTheme);
        QFETCH(bool, useAlpha);
        ColorPicker picker(lightTheme, useAlpha);
        picker.show();
        QVERIFY(QTest::qWaitForWindowActive(&picker, test_support::window_limit_ms()));
        QLineEdit* hex = picker.ui->hex;
        // Where a typed text starts and ends: the cursor's place at each end, as the field
        // painted it (it scrolls again only when it paints).
        auto span = [&](const QString& text) {
            enter(hex, text, false);
            // The field scrolls only when it paints, so it is repainted before the cursor
            // rectangle is read.
            hex->repaint();
            const int end = hex->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
            // Moving the cursor to 0 gives the left end; the x read just before, with the cursor
            // after the last character, gives the right end.
            hex->setCursorPosition(0);
            const int start = hex->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
            return std::pair{start, end};
        };
        // A single digit sits centred in the field and serves as the reference span.
        const auto [digit_start, digit_end] = span("0");
        for (const QString& text :
             {QStringLiteral("000000"), QStringLiteral("3a86d6"), QStringLiteral("ffffff")}) {
            const auto [start, end] = span(text);
            // Comparing sums of the two ends checks the centres to within half a pixel, which
            // allows for rounding when the text is centred.
            QVERIFY2(start < digit_start && end > digit_end &&
                         std::abs((start + end) - (digit_start + digit_end)) <= 1,
                     qPrintable(QStringLiteral("%1 spans %2 to %3 in a field of %4, one digit "
                                               "%5 to %6")
                                    .arg(text)
                                    .arg(start)
                                    .arg(end)
                                    .arg(hex->width())
                                    .arg(digit_start)
                                    .arg(digit_end)));
        }
    }

    void alpha_field_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("alpha");
        // 150 and thirty sevens are bounded to 100 and selected. A negative number, an empty text
        // or letters become a selected 0. A pasted "050" reads in range and is kept as entered.
        QTest::newRow("150") << "150" << false << "100" << true << 100;
        QTest::newRow("-5 pasted") << "-5" << true << "0" << true << 0;
        QTest::newRow("emptied") << "" << false << "0" << true << 0;
        QTest::newRow("letters") << "ab" << true << "0" << true << 0;
        QTest::newRow("050 pasted") << "050" << true << "050" << false << 50;
        QTest::newRow("thirty digits")
            << QString(30, QLatin1Char('7')) << true << "100" << true << 100;
    }
    void alpha_field() {
        QFETCH(QString, text);
        QFETCH(bool, paste);
        QFETCH(QString, shown);
        QFETCH(bool, selected);
        QFETCH(int, alpha);
        auto picker = shown_picker(true);
        QVERIFY(picker);
        const QString colour_before = tuple_text(picker->color);
        enter(picker->ui->alpha, text, paste);
        QCOMPARE(picker->ui->alpha->text(), shown);
        QCOMPARE(picker->ui->alpha->hasSelectedText(), selected);
        // number_text is compared with an integer's text, so in these rows alpha is held as an
        // integer, not a real.
        QCOMPARE(number_text(picker->alpha), QString::number(alpha));
        // An alpha edit must leave the colour and its preview untouched.
        QCOMPARE(tuple_text(picker->color), colour_before);
        QCOMPARE(picker->ui->color_vis->styleSheet(), preview("10,20,30"));
    }

    void whole_numbers_of_fields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("plain") << "12" << qint64(12);
        QTest::newRow("blanks and sign") << "\t+12 " << qint64(12);
        QTest::newRow("negative") << "-7" << qint64(-7);
        QTest::newRow("underscore between digits") << "1_000" << qint64(1000);
        // Any form outside optional blanks, one sign and digits with single underscores between
        // them reads as 0, not as an error.
        QTest::newRow("two underscores") << "1__0" << qint64(0);
        QTest::newRow("leading underscore") << "_1" << qint64(0);
        QTest::newRow("trailing underscore") << "1_" << qint64(0);
        QTest::newRow("two signs") << "--1" << qint64(0);
        QTest::newRow("exponent") << "1e3" << qint64(0);
        QTest::newRow("hex prefix") << "0x10" << qint64(0);
        QTest::newRow("blank inside") << "1 2" << qint64(0);
        // Values past the 64-bit range saturate at the qint64 limits instead of wrapping.
        QTest::newRow("thirty digits saturate") << QString(30, QLatin1Char('9')) << max;
        QTest::newRow("negative thirty digits") << "-" + QString(30, QLatin1Char('9')) << min;
        QTest::newRow("just past 64 bits") << "9223372036854775808" << max;
        QTest::newRow("lowest 64-bit value") << "-9223372036854775808" << min;
    }
    void whole_numbers_of_fields() {
        QFETCH(QString, text);
        QFETCH(qint64, number);
        QCOMPARE(ColorPicker::i(text), number);
    }

    void writers_and_bounds() {
        ColorPicker picker(false, true);
        // setRGB cuts toward zero: 254.9 becomes 254, 0.2 becomes 0 and 127.5 becomes 127.
        picker.setRGB({254.9, 0.2, 127.5});
        QCOMPARE(fields(picker), QStringLiteral("254,0,127"));
        picker.setRGB({-0.5, 1e300, 3});
        // -0.5 cuts to 0, and 1e300 saturates to the qint64 maximum. setRGB does not bound the
        // fields to 255.
        QCOMPARE(fields(picker), QStringLiteral("0,9223372036854775807,3"));
        // NaN has no whole value, so setRGB refuses it with ColorValueError.
        QVERIFY_THROWS_EXCEPTION(ColorValueError, picker.setRGB({std::nan(""), 0, 0}));
        picker.setAlpha(50);
        QCOMPARE(picker.ui->alpha->text(), QStringLiteral("50"));
        // A real alpha keeps its ".0" in the field, where an integer 50 does not.
        picker.setAlpha(50.0);
        QCOMPARE(picker.ui->alpha->text(), QStringLiteral("50.0"));
        // clampRGB bounds each channel to 0 to 255 and keeps fractions that are in range, such as
        // 12.5. -3 and 256 become 0 and 255.
        QCOMPARE(tuple_text(ColorPicker::clampRGB({-3, 0.0001, 256})),
                 QStringLiteral("(0, 0.0001, 255)"));
        QCOMPARE(tuple_text(ColorPicker::clampRGB({0.00005, 255.5, 12.5})),
                 QStringLiteral("(0, 255, 12.5)"));
    }

    void square_press() {
        auto picker = shown_picker();
        QVERIFY(picker);
        QTest::mousePress(picker->ui->black_overlay, Qt::LeftButton, {}, QPoint(100, 50));
        QTest::mouseRelease(picker->ui->black_overlay, Qt::LeftButton, {}, QPoint(100, 50));
        // The ring's corner lands 6 pixels up and left of the pointer.
        QCOMPARE(picker->ui->selector->pos(), QPoint(94, 44));
        // Saturation is x over the 200-pixel square times 100, so 100 gives 50. Value is 100 less
        // y over 2, so 50 gives 75. x 199 then gives 99.5.
        QCOMPARE(picker->color[1].as_double(), 50.0);
        QCOMPARE(picker->color[2].as_double(), 75.0);
        QTest::mousePress(picker->ui->black_overlay, Qt::LeftButton, {}, QPoint(199, 50));
        QTest::mouseRelease(picker->ui->black_overlay, Qt::LeftButton, {}, QPoint(199, 50));
        QCOMPARE(picker->color[1].as_double(), 99.5);
    }

    // The marker at y 92 and the ring at 44, 44: the worked example with its exact texts.
    void markers_worked_example() {
        auto picker = shown_picker();
        QVERIFY(picker);
        // A press on the hue marker itself arrives at `hue`, which lies above it: the marker
        // moves to the pointer less 7.
        const int y = picker->ui->hue_selector->y();
        // The press lands 2 pixels into the marker, which lies over the hue strip. It is sent
        // through the window so that it goes where a real click would.
        const QPoint on_marker = picker->ui->hue_selector->mapTo(picker.get(), QPoint(13, 2));
        QTest::mousePress(picker->windowHandle(), Qt::LeftButton, {}, on_marker);
        QTest::mouseRelease(picker->windowHandle(), Qt::LeftButton, {}, on_marker);
        // The pointer at marker y plus 2, less 7, moves the marker by 5.
        QCOMPARE(picker->ui->hue_selector->y(), y - 5);
        QTest::mousePress(picker->ui->hue, Qt::LeftButton, {}, QPoint(13, 99));
        QTest::mouseRelease(picker->ui->hue, Qt::LeftButton, {}, QPoint(13, 99));
        // Pointer y 99 less 7 puts the marker at 92.
        QCOMPARE(picker->ui->hue_selector->pos(), QPoint(7, 92));
        QTest::mousePress(picker->ui->black_overlay, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseRelease(picker->ui->black_overlay, Qt::LeftButton, {}, QPoint(50, 50));
        // Hue is (185 less marker y) over 185 times 100: 93 over 185 gives 50.270270270270274. The
        // square press at 50, 50 gives saturation 25 and value 75.
        QCOMPARE(tuple_text(picker->color), QStringLiteral("(50.270270270270274, 25.0, 75.0)"));
        // The fields and hex cut the preview's fractions: 143.4375 shows as 143, hex 8f.
        QCOMPARE(fields(*picker), QStringLiteral("143,190,191"));
        QCOMPARE(picker->ui->hex->text(), QStringLiteral("8fbebf"));
        QCOMPARE(picker->ui->color_vis->styleSheet(),
                 QStringLiteral("background-color: rgb(143.4375,190.47466216216216,191.25)"));
        // The gradient passes the hue straight into hsl() as a percentage.
        QCOMPARE(picker->ui->color_view->styleSheet(),
                 QStringLiteral("border-radius: 5px;background-color: qlineargradient(x1:1, "
                                "x2:0, stop:0 hsl(50.270270270270274%,100%,50%), stop:1 #fff);"));
    }

    void hue_strip_ends_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("marker");
        QTest::addColumn<QString>("hue");
        // The marker is the pointer less 7, bounded to 0 to 185. Hue therefore reaches 100.0 at
        // the top and 0.0 from y 192 down.
        QTest::newRow("top") << 0 << 0 << "100.0";
        QTest::newRow("within the top seven") << 7 << 0 << "100.0";
        QTest::newRow("bottom") << 192 << 185 << "0.0";
        QTest::newRow("last row") << 199 << 185 << "0.0";
    }
    void hue_strip_ends() {
        QFETCH(int, y);
        QFETCH(int, marker);
        QFETCH(QString, hue);
        auto picker = shown_picker();
        QVERIFY(picker);
        QTest::mousePress(picker->ui->hue, Qt::LeftButton, {}, QPoint(13, y));
        QTest::mouseRelease(picker->ui->hue, Qt::LeftButton, {}, QPoint(13, y));
        QCOMPARE(picker->ui->hue_selector->pos(), QPoint(7, marker));
        QCOMPARE(number_text(picker->color[0]), hue);
        QVERIFY(picker->ui->color_view->styleSheet().contains("hsl(" + hue + "%,100%,50%)"));
    }

    // Only a drag that began inside goes on past the edges, where the ring stops.
    void square_drag_past_the_edges() {
        auto picker = shown_picker();
        QVERIFY(picker);
        QWidget* square = picker->ui->black_overlay;
        send_mouse(square, QEvent::MouseButtonPress, {150, 150}, Qt::LeftButton, Qt::LeftButton);
        send_mouse(square, QEvent::MouseMove, {320, 260}, Qt::NoButton, Qt::LeftButton);
        // Moves past the square keep the ring within -6 to 194, the edges less 6. Saturation and
        // value stop at their ends.
        QCOMPARE(picker->ui->selector->pos(), QPoint(194, 194));
        QCOMPARE(tuple_text(picker->color).section(", ", 1), QStringLiteral("100.0, 0.0)"));
        send_mouse(square, QEvent::MouseMove, {-40, -3}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(picker->ui->selector->pos(), QPoint(-6, -6));
        QCOMPARE(tuple_text(picker->color).section(", ", 1), QStringLiteral("0.0, 100.0)"));
        // Hue at the top, ring at the top right: pure red.
        send_mouse(picker->ui->hue, QEvent::MouseButtonPress, {13, 0}, Qt::LeftButton,
                   Qt::LeftButton);
        send_mouse(square, QEvent::MouseMove, {260, -9}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(picker->ui->selector->pos(), QPoint(194, -6));
        QCOMPARE(fields(*picker), QStringLiteral("255,0,0"));
        QCOMPARE(picker->ui->hex->text(), QStringLiteral("ff0000"));
        // A colour set from the markers goes to the preview as reals, while the fields show
        // integers.
        QCOMPARE(picker->ui->color_vis->styleSheet(), preview("255.0,0.0,0.0"));
    }

    void other_buttons_change_nothing_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("buttons");
        QTest::newRow("right") << int(Qt::RightButton) << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::MiddleButton);
        QTest::newRow("left with right")
            << int(Qt::LeftButton) << int(Qt::LeftButton | Qt::RightButton);
    }
    // Only a left button held alone moves the ring or the marker. A right or middle press, or a
    // left press while right is held, leaves colour, fields, previews and markers unchanged.
    void other_buttons_change_nothing() {
        QFETCH(int, button);
        QFETCH(int, buttons);
        auto picker = shown_picker();
        QVERIFY(picker);
        const QString before = tuple_text(picker->color) + fields(*picker) +
                               picker->ui->color_vis->styleSheet() +
                               picker->ui->color_view->styleSheet();
        const QPoint ring = picker->ui->selector->pos();
        const QPoint marker = picker->ui->hue_selector->pos();
        for (QWidget* target : {static_cast<QWidget*>(picker->ui->black_overlay),
                                static_cast<QWidget*>(picker->ui->hue)}) {
            send_mouse(target, QEvent::MouseButtonPress, {60, 60}, Qt::MouseButton(button),
                       Qt::MouseButtons(buttons));
            send_mouse(target, QEvent::MouseMove, {80, 90}, Qt::NoButton,
                       Qt::MouseButtons(buttons));
        }
        QCOMPARE(picker->ui->selector->pos(), ring);
        QCOMPARE(picker->ui->hue_selector->pos(), marker);
        QCOMPARE(tuple_text(picker->color) + fields(*picker) + picker->ui->color_vis->styleSheet() +
                     picker->ui->color_view->styleSheet(),
                 before);
    }

    // The selectors' and title row's own handling never runs, so no press travels up to the
    // dialog; a double click's second press moves the ring like a press.
    void presses_are_taken_over() {
        auto picker = shown_picker();
        QVERIFY(picker);
        PressCounter counter;
        // The filter sits on the dialog, so it sees only presses that a child let pass up.
        picker->installEventFilter(&counter);
        for (QWidget* target :
             {static_cast<QWidget*>(picker->ui->black_overlay),
              static_cast<QWidget*>(picker->ui->hue), static_cast<QWidget*>(picker->ui->title_bar),
              static_cast<QWidget*>(picker->ui->window_title)}) {
            QTest::mousePress(target, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(5, 5));
        }
        QCOMPARE(counter.presses, 0);
        // A plain frame's press does travel up.
        QTest::mouseClick(picker->findChild<QWidget*>("button_bar"), Qt::LeftButton, {},
                          QPoint(5, 5));
        // The button bar is a plain frame with no press handling of its own, which proves the
        // counter works.
        QVERIFY(counter.presses > 0);
        send_mouse(picker->ui->black_overlay, QEvent::MouseButtonDblClick, {30, 40}, Qt::LeftButton,
                   Qt::LeftButton);
        // The double click is taken as a press, so the ring lands 6 pixels up and left of 30, 40.
        QCOMPARE(picker->ui->selector->pos(), QPoint(24, 34));
    }

    // A typed colour puts the markers within a pixel; the next click recomputes all three
    // components from the markers.
    void click_after_typing_reads_the_markers() {
        auto picker = shown_picker();
        QVERIFY(picker);
        enter(picker->ui->hex, "00ff00", true);
        // 00ff00 has hue 100 over 3. The marker is placed at 185 times (1 less 1/3), which is
        // 123.33 cut to 123.
        QCOMPARE(number_text(picker->color[0]), QStringLiteral("33.33333333333333"));
        QCOMPARE(picker->ui->hue_selector->y(), 123);
        QTest::mousePress(picker->ui->black_overlay, Qt::LeftButton, {}, QPoint(120, 80));
        QTest::mouseRelease(picker->ui->black_overlay, Qt::LeftButton, {}, QPoint(120, 80));
        // Clicking the square reads the hue back from the marker: 62 over 185 times 100 gives
        // 33.513513513513516, a small change from the typed value.
        QCOMPARE(number_text(picker->color[0]), QStringLiteral("33.513513513513516"));
    }

    void window_drag() {
        auto picker = shown_picker();
        QVERIFY(picker);
        QWidget* bar = picker->ui->title_bar;
        const QPoint start = picker->pos();
        const QPoint g(300, 200);
        send_mouse(bar, QEvent::MouseButtonPress, {20, 10}, Qt::LeftButton, Qt::LeftButton, g);
        send_mouse(bar, QEvent::MouseMove, {30, 15}, Qt::NoButton, Qt::LeftButton,
                   g + QPoint(10, 5));
        // Each move shifts the window by the global movement since the anchor, then makes that
        // position the new anchor.
        QCOMPARE(picker->pos(), start + QPoint(10, 5));
        QCOMPARE(*picker->dragPos, g + QPoint(10, 5));

        // The title's label drags as well.
        send_mouse(picker->ui->window_title, QEvent::MouseMove, {0, 0}, Qt::NoButton,
                   Qt::LeftButton, g + QPoint(13, 9));
        QCOMPARE(picker->pos(), start + QPoint(13, 9));

        // A right press sets the anchor, but right-button moves move nothing.
        const QPoint r(500, 400);
        send_mouse(bar, QEvent::MouseButtonPress, {}, Qt::RightButton, Qt::RightButton, r);
        // A right press moves the anchor but not the window.
        QCOMPARE(*picker->dragPos, r);
        send_mouse(bar, QEvent::MouseMove, {}, Qt::NoButton, Qt::RightButton, r + QPoint(40, 40));
        QCOMPARE(picker->pos(), start + QPoint(13, 9));

        // A right press during a left drag resets the anchor; moves with both held change
        // nothing; the next left-only move shifts by the whole movement since that press.
        send_mouse(bar, QEvent::MouseButtonPress, {}, Qt::LeftButton, Qt::LeftButton, r);
        send_mouse(bar, QEvent::MouseButtonPress, {}, Qt::RightButton,
                   Qt::LeftButton | Qt::RightButton, r + QPoint(5, 0));
        send_mouse(bar, QEvent::MouseMove, {}, Qt::NoButton, Qt::LeftButton | Qt::RightButton,
                   r + QPoint(25, 0));
        QCOMPARE(picker->pos(), start + QPoint(13, 9));
        send_mouse(bar, QEvent::MouseMove, {}, Qt::NoButton, Qt::LeftButton, r + QPoint(30, -2));
        // The both-held move left the anchor at the right press, r plus 5, 0. The left-only move
        // to r plus 30, -2 therefore shifts by 25, -2.
        QCOMPARE(picker->pos(), start + QPoint(13 + 25, 9 - 2));
    }
};

QTEST_MAIN(TestColorPickerDialog)
#include "test_color_picker_dialog.moc"
