// Tests of the range slider's bar style: the record's fallbacks, the presets, the groove
// thickness read from style sheets, and colour texts.
#include "ui_managment/ui_setup/classes_modifications/range_sliders/range_style.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include <functional>

using namespace range_style;

using StyleSetup = std::function<void(RangeSliderStyle&)>;
Q_DECLARE_METATYPE(StyleSetup)
Q_DECLARE_METATYPE(BrushField)

namespace {

// Builds a slider option in which only the orientation, the current colour group and the tick
// position are set. Every other field keeps its default, so the style under test can only react to
// these three.
QStyleOptionSlider option(Qt::Orientation orientation = Qt::Horizontal,
                          QPalette::ColorGroup group = QPalette::Active,
                          QSlider::TickPosition ticks = QSlider::NoTicks) {
    QStyleOptionSlider opt;
    opt.orientation = orientation;
    // The tests expect the brush to be chosen by the palette's current group, so this is how a row
    // asks for the active, inactive or disabled colour.
    opt.palette.setCurrentColorGroup(group);
    opt.tickPosition = ticks;
    return opt;
}

// Parses a colour name and then overrides its alpha, which runs from 0 to 255. For example,
// with_alpha("#0179D7", 85) equals what the text "#550179D7" gives, since 0x55 is 85.
QColor with_alpha(const char* name, int alpha) {
    QColor colour(QString::fromLatin1(name));
    colour.setAlpha(alpha);
    return colour;
}

// Compared in 8 bits a channel: setAlphaF keeps more than that.
QString argb(const QColor& colour) {
    // Both sides pass through the same 8-bit "#AARRGGBB" text. An alpha set from a float therefore
    // compares equal to its rounded 8-bit form.
    return colour.name(QColor::HexArgb);
}

// An alpha from 0 to 1 as QColor keeps it in 8 bits.
int tick_alpha_of(double alpha) {
    // Round-tripping through QColor makes the expectation use the same rounding the style's
    // setAlphaF applies. For example, 0.2 lands at 51.
    QColor colour(Qt::red);
    colour.setAlphaF(float(alpha));
    return colour.alpha();
}

} // namespace

// Each *_data slot supplies the rows for the slot of the same name without the suffix. QTest runs
// that slot once per row.
class TestRangeStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void brush_and_pen_data();
    void brush_and_pen();
    void brush_keeps_gradients_and_stored_brushes();
    void offset_and_thickness_data();
    void offset_and_thickness();
    void presets();
    void monterey_block_is_exact();
    void groove_thickness_from_style_sheets_data();
    void groove_thickness_from_style_sheets();
    void parse_color_data();
    void parse_color();
    void parse_color_gradients_data();
    void parse_color_gradients();
};

// An invalid QColor in the brush or pen column stands for "nothing drawn". Every other colour must
// come out as a solid brush, or as a solid pen one pixel wide.
void TestRangeStyle::brush_and_pen_data() {
    QTest::addColumn<StyleSetup>("setup");
    QTest::addColumn<QPalette::ColorGroup>("group");
    QTest::addColumn<QSlider::TickPosition>("ticks");
    QTest::addColumn<QColor>("brush"); // invalid: an empty brush that fills nothing
    QTest::addColumn<QColor>("pen");   // invalid with no_pen: Qt::NoPen

    // Leaves every field at its default, so these rows show the system fallbacks for each group:
    // #0A81FE when active, #D5D5D5 when inactive and #E6E6E6 when disabled.
    const StyleSetup fresh = [](RangeSliderStyle&) {};
    const QColor none;
    // The alpha expected whenever ticks are shown and the record's own tick_bar_alpha is empty or
    // zero: 0.2 in 8 bits.
    const int tick = tick_alpha_of(0.2);
    QTest::newRow("fresh, active")
        << fresh << QPalette::Active << QSlider::NoTicks << QColor("#0A81FE") << none;
    QTest::newRow("fresh, inactive")
        << fresh << QPalette::Inactive << QSlider::NoTicks << QColor("#D5D5D5") << none;
    QTest::newRow("fresh, disabled")
        << fresh << QPalette::Disabled << QSlider::NoTicks << QColor("#E6E6E6") << none;
    QTest::newRow("fresh, ticks take the system alpha")
        << fresh << QPalette::Active << QSlider::TicksAbove << with_alpha("#0A81FE", tick) << none;
    // A tick_bar_alpha of 0 acts as unset. The bar therefore gets the default 0.2 instead of
    // becoming invisible.
    QTest::newRow("a tick alpha of 0 counts as empty")
        << StyleSetup([](RangeSliderStyle& s) { s.tick_bar_alpha = 0; }) << QPalette::Active
        << QSlider::TicksBelow << with_alpha("#0A81FE", tick) << none;
    // With ticks shown, the 0x55 in the text is dropped. The result is #0179D7 at 0.5 in 8 bits,
    // not at 85.
    QTest::newRow("the record's tick alpha replaces the colour's own")
        << StyleSetup([](RangeSliderStyle& s) {
               s.brush_active = QStringLiteral("#550179D7");
               s.tick_bar_alpha = 0.5;
           })
        << QPalette::Active << QSlider::TicksBothSides << with_alpha("#0179D7", tick_alpha_of(0.5))
        << none;
    // Without ticks, an eight-digit #AARRGGBB text keeps its own alpha: 0x55, that is 85.
    QTest::newRow("eight digits carry the alpha")
        << StyleSetup([](RangeSliderStyle& s) { s.brush_active = QStringLiteral("#550179D7"); })
        << QPalette::Active << QSlider::NoTicks << with_alpha("#0179D7", 85) << none;
    // Here the tick alpha of 0.2 wins over the 85 that the text carries.
    QTest::newRow("eight digits with ticks")
        << StyleSetup([](RangeSliderStyle& s) { s.brush_active = QStringLiteral("#550179D7"); })
        << QPalette::Active << QSlider::TicksAbove << with_alpha("#0179D7", tick) << none;
    // Setting only the active brush leaves the other groups on their system fallbacks, so an
    // inactive request still gets #D5D5D5.
    QTest::newRow("own active only: the system fills the other groups")
        << StyleSetup([](RangeSliderStyle& s) { s.brush_active = QStringLiteral("#112233"); })
        << QPalette::Inactive << QSlider::NoTicks << QColor("#D5D5D5") << none;
    // An empty string is treated as unset rather than as an unreadable colour, so the disabled
    // fallback #E6E6E6 is used.
    QTest::newRow("an empty text counts as empty")
        << StyleSetup([](RangeSliderStyle& s) { s.brush_disabled = QString(); })
        << QPalette::Disabled << QSlider::NoTicks << QColor("#E6E6E6") << none;
    // With has_stylesheet set, the group asked for stops mattering. A brush set only for inactive
    // also fills the active bar.
    QTest::newRow("style sheet: the record's own brush serves every group")
        << StyleSetup([](RangeSliderStyle& s) {
               s.has_stylesheet = true;
               s.brush_inactive = QStringLiteral("red");
           })
        << QPalette::Active << QSlider::NoTicks << QColor(Qt::red) << none;
    // With both inactive and active set, a disabled request gets blue. The active field is
    // therefore looked at before the inactive one.
    QTest::newRow("style sheet: the first own brush wins") << StyleSetup([](RangeSliderStyle& s) {
        s.has_stylesheet = true;
        s.brush_inactive = QStringLiteral("red");
        s.brush_active = QStringLiteral("blue");
    }) << QPalette::Disabled << QSlider::NoTicks << QColor(Qt::blue)
                                                           << none;
    // Under a style sheet there is no system fallback at all. With no own brush the result is
    // Qt::NoBrush.
    QTest::newRow("style sheet and no brush: nothing is filled")
        << StyleSetup([](RangeSliderStyle& s) { s.has_stylesheet = true; }) << QPalette::Active
        << QSlider::NoTicks << none << none;
    // The pen text produces a one-pixel solid pen in the active group, alongside the rgb() brush.
    QTest::newRow("rgb() reaches the bar through parse_color")
        << StyleSetup([](RangeSliderStyle& s) {
               s.brush_active = QStringLiteral("rgb(10, 20, 30)");
               s.pen_active = QStringLiteral("#286384");
           })
        << QPalette::Active << QSlider::NoTicks << QColor(10, 20, 30) << QColor("#286384");
    // Pens take the tick alpha as brushes do. The disabled brush falls back to #E6E6E6 and also
    // gets alpha 51.
    QTest::newRow("pens take the tick alpha")
        << StyleSetup([](RangeSliderStyle& s) { s.pen_disabled = QStringLiteral("#286384"); })
        << QPalette::Disabled << QSlider::TicksAbove << with_alpha("#E6E6E6", tick)
        << with_alpha("#286384", tick);
    // Pens have no system fallback and no borrowing between groups. An inactive request therefore
    // gets Qt::NoPen.
    QTest::newRow("a pen of another group is not used")
        << StyleSetup([](RangeSliderStyle& s) { s.pen_active = QStringLiteral("#286384"); })
        << QPalette::Inactive << QSlider::NoTicks << QColor("#D5D5D5") << none;
}

// Applies the row's setup to a fresh record, then checks the brush and then the pen against the
// same option.
void TestRangeStyle::brush_and_pen() {
    QFETCH(StyleSetup, setup);
    QFETCH(QPalette::ColorGroup, group);
    QFETCH(QSlider::TickPosition, ticks);
    QFETCH(QColor, brush);
    QFETCH(QColor, pen);
    RangeSliderStyle style;
    setup(style);
    const QStyleOptionSlider opt = option(Qt::Horizontal, group, ticks);

    const QBrush made = style.brush(opt);
    if (brush.isValid()) {
        QCOMPARE(made.style(), Qt::SolidPattern);
        QCOMPARE(argb(made.color()), argb(brush));
    } else {
        QCOMPARE(made.style(), Qt::NoBrush);
    }
    const QPen outline = style.pen(opt);
    if (pen.isValid()) {
        QCOMPARE(outline.style(), Qt::SolidLine);
        // Every pen the record makes is expected to be one pixel wide, whatever its group or tick
        // position.
        QCOMPARE(outline.width(), 1);
        QCOMPARE(argb(outline.color()), argb(pen));
    } else {
        QCOMPARE(outline.style(), Qt::NoPen);
    }
}

// Covers brushes that are not a single colour: a gradient read from text, the tick alpha applied
// to gradient stops, an unreadable text, and QBrush values stored directly in a field.
void TestRangeStyle::brush_keeps_gradients_and_stored_brushes() {
    RangeSliderStyle style;
    style.brush_active =
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 red, stop:1 blue)");
    // The default option is horizontal, in the active group, with no ticks, so the gradient is
    // returned with its stops untouched.
    QBrush brush = style.brush(option());
    QVERIFY(brush.gradient());
    QCOMPARE(brush.gradient()->type(), QGradient::LinearGradient);
    QCOMPARE(brush.gradient()->stops().first().second, QColor(Qt::red));

    // With ticks shown every stop takes the tick alpha.
    brush = style.brush(option(Qt::Horizontal, QPalette::Active, QSlider::TicksBelow));
    // Every stop, the red one as well as the blue one, is expected at the 8-bit form of 0.2.
    for (const QGradientStop& stop : brush.gradient()->stops())
        QCOMPARE(stop.second.alpha(), tick_alpha_of(0.2));

    // A text no reader knows falls back to the system colour of the group asked for; in a pen
    // field it is an invalid colour.
    style.brush_active = QStringLiteral("nonsense");
    style.pen_active = QStringLiteral("rgb(10, 20, 30)");
    // The unreadable active text yields the active system colour, #0A81FE.
    QCOMPARE(style.brush(option()).color(), QColor("#0A81FE"));
    QVERIFY(!style.pen(option()).color().isValid());

    // A stored brush (what barColor writes) is used as it is, and takes the alpha with ticks.
    QRadialGradient radial(5, 5, 5);
    radial.setColorAt(0, Qt::white);
    radial.setColorAt(1, Qt::black);
    style.brush_active = QBrush(radial);
    QCOMPARE(style.brush(option()), QBrush(radial));
    style.brush_active = QBrush(Qt::green, Qt::Dense4Pattern);
    QCOMPARE(style.brush(option()), QBrush(Qt::green, Qt::Dense4Pattern));
    // With ticks, a stored pattern brush keeps its Dense4Pattern style and only its colour's alpha
    // changes. Pure green gets alpha 51.
    brush = style.brush(option(Qt::Horizontal, QPalette::Active, QSlider::TicksAbove));
    QCOMPARE(brush.style(), Qt::Dense4Pattern);
    QCOMPARE(argb(brush.color()), argb(with_alpha("#00FF00", tick_alpha_of(0.2))));
    // The stored value stands in its own group only.
    QCOMPARE(style.brush(option(Qt::Horizontal, QPalette::Inactive)).color(), QColor("#D5D5D5"));
}

// Offsets start from -2 for a horizontal bar and 0 for a vertical one. The tick offset is added
// for ticks above or left, subtracted for ticks below, and ignored for ticks on both sides. The
// thickness defaults to 4.
void TestRangeStyle::offset_and_thickness_data() {
    QTest::addColumn<StyleSetup>("setup");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<QSlider::TickPosition>("ticks");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("thickness");

    const StyleSetup fresh = [](RangeSliderStyle&) {};
    // With a tick offset of 3, ticks above give -2 + 3 = 1 and ticks below give -2 - 3 = -5.
    const StyleSetup tick3 = [](RangeSliderStyle& s) { s.tick_offset = 3; };
    // With has_stylesheet set, every one of these offsets is ignored, so the result is 0 for
    // either orientation and any tick position.
    const StyleSetup every_offset = [](RangeSliderStyle& s) {
        s.has_stylesheet = true;
        s.h_offset = 5;
        s.v_offset = 6;
        s.tick_offset = 7;
    };
    // The _macpatch flag zeroes the horizontal offset, but the vertical bar still uses its own
    // v_offset of 5.
    const StyleSetup patched = [](RangeSliderStyle& s) {
        s._macpatch = true;
        s.v_offset = 5;
    };
    QTest::newRow("fresh horizontal") << fresh << Qt::Horizontal << QSlider::NoTicks << -2. << 4.;
    QTest::newRow("fresh vertical") << fresh << Qt::Vertical << QSlider::NoTicks << 0. << 4.;
    QTest::newRow("system tick offset is 0")
        << fresh << Qt::Horizontal << QSlider::TicksAbove << -2. << 4.;
    QTest::newRow("ticks above add") << tick3 << Qt::Horizontal << QSlider::TicksAbove << 1. << 4.;
    QTest::newRow("ticks below subtract")
        << tick3 << Qt::Horizontal << QSlider::TicksBelow << -5. << 4.;
    QTest::newRow("ticks on both sides add nothing")
        << tick3 << Qt::Horizontal << QSlider::TicksBothSides << -2. << 4.;
    // Qt gives TicksLeft the same value as TicksAbove, so the 3 is added: 0 + 3 = 3.
    QTest::newRow("ticks left are ticks above")
        << tick3 << Qt::Vertical << QSlider::TicksLeft << 3. << 4.;
    QTest::newRow("mac patch drops the horizontal offset")
        << patched << Qt::Horizontal << QSlider::NoTicks << 0. << 4.;
    QTest::newRow("mac patch keeps the vertical offset")
        << patched << Qt::Vertical << QSlider::NoTicks << 5. << 4.;
    QTest::newRow("style sheet: no offset, horizontal")
        << every_offset << Qt::Horizontal << QSlider::TicksAbove << 0. << 4.;
    QTest::newRow("style sheet: no offset, vertical")
        << every_offset << Qt::Vertical << QSlider::TicksBelow << 0. << 4.;
    // A zero offset and a zero thickness act as unset, giving the defaults -2 and 4.
    QTest::newRow("zeros count as empty") << StyleSetup([](RangeSliderStyle& s) {
        s.h_offset = 0;
        s.horizontal_thickness = 0;
    }) << Qt::Horizontal << QSlider::NoTicks
                                          << -2. << 4.;
    // A style sheet drops the offset but not the thickness. A vertical bar uses vertical_thickness
    // (3) and ignores the horizontal 8.
    QTest::newRow("own thickness per orientation") << StyleSetup([](RangeSliderStyle& s) {
        s.horizontal_thickness = 8;
        s.vertical_thickness = 3;
        s.has_stylesheet = true;
    }) << Qt::Vertical << QSlider::TicksAbove << 0. << 3.;
}

// Always uses the active group, because offset and thickness are expected not to depend on it.
// QTEST compares each result with its named column.
void TestRangeStyle::offset_and_thickness() {
    QFETCH(StyleSetup, setup);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(QSlider::TickPosition, ticks);
    RangeSliderStyle style;
    setup(style);
    const QStyleOptionSlider opt = option(orientation, QPalette::Active, ticks);
    QTEST(style.offset(opt), "offset");
    QTEST(style.thickness(opt), "thickness");
}

// Comparing addresses shows that SYSTEM_STYLE and BIG_SUR_STYLE are one and the same object.
void TestRangeStyle::presets() {
    QCOMPARE(&SYSTEM_STYLE, &BIG_SUR_STYLE);
    const QStyleOptionSlider above =
        option(Qt::Horizontal, QPalette::Disabled, QSlider::TicksAbove);
    // (active brush, disabled brush, thickness, offset with ticks above, pen)
    QCOMPARE(BASE_STYLE.brush(option()).color(), QColor("#3B88FD"));
    QCOMPARE(BASE_STYLE.thickness(above), 4.0);
    QCOMPARE(CATALINA_STYLE.brush(option(Qt::Horizontal, QPalette::Inactive)).color(),
             QColor("#8F8F8F"));
    // Catalina's disabled colour #D2D2D2 takes that preset's own tick alpha of 0.3 when ticks are
    // shown.
    QCOMPARE(argb(CATALINA_STYLE.brush(above).color()),
             argb(with_alpha("#D2D2D2", tick_alpha_of(0.3))));
    QCOMPARE(CATALINA_STYLE.thickness(above), 3.0);
    QCOMPARE(CATALINA_STYLE.offset(above), 2.0); // the system -2 plus its own 4
    // Windows' inactive brush carries a stored alpha of 51 even with no ticks shown.
    QCOMPARE(WINDOWS_STYLE.brush(option(Qt::Horizontal, QPalette::Inactive)).color(),
             with_alpha("#0179D7", 51));
    // Its empty disabled brush falls back to the system's, not to BASE_STYLE's.
    QCOMPARE(WINDOWS_STYLE.brush(option(Qt::Horizontal, QPalette::Disabled)).color(),
             QColor("#E6E6E6"));
    QCOMPARE(LINUX_STYLE.brush(option(Qt::Vertical)).color(), QColor("#44A0D9"));
    // Linux's disabled pen #286384 takes the preset's 0.3 tick alpha when ticks are above.
    QCOMPARE(argb(LINUX_STYLE.pen(above).color()), argb(with_alpha("#286384", tick_alpha_of(0.3))));
    // Big Sur adds no tick offset, so the system -2 stays.
    QCOMPARE(BIG_SUR_STYLE.offset(above), -2.0);
    QVERIFY(!BIG_SUR_STYLE.pen_active && !BIG_SUR_STYLE.has_stylesheet && !BIG_SUR_STYLE._macpatch);
}

// Pins the exact text of the block through its length, its opening and closing text, one
// separator, and the SHA-256 of its UTF-8 bytes. The style-sheet rows below show that only the
// block exactly as written is recognised, so any edit to it changes what
// update_styles_from_stylesheet does.
void TestRangeStyle::monterey_block_is_exact() {
    QCOMPARE(MONTEREY_SLIDER_STYLES_FIX.size(), 812);
    QVERIFY(MONTEREY_SLIDER_STYLES_FIX.startsWith(
        "/* MONTEREY_SLIDER_STYLES_FIX */\n\nQSlider::groove {\n    background: #DFDFDF;\n"));
    QVERIFY(MONTEREY_SLIDER_STYLES_FIX.endsWith("    width: 2px;\n}"));
    QVERIFY(MONTEREY_SLIDER_STYLES_FIX.contains("}\n\n\nQSlider::handle {\n"));
    // The digest of the whole block as the patch has always written it.
    QCOMPARE(
        QCryptographicHash::hash(MONTEREY_SLIDER_STYLES_FIX.toUtf8(), QCryptographicHash::Sha256)
            .toHex(),
        QByteArray("a8dd88188fe84da5d1aa1bf8ef27d9b57d9520c1629d735aa8bc90e43c578bec"));
}

// Four style sheets run from the application down to the slider itself. A thickness of -1 means
// the field must stay unset. has_stylesheet is expected to be true exactly in the rows where a
// thickness is read.
void TestRangeStyle::groove_thickness_from_style_sheets_data() {
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("own");
    QTest::addColumn<double>("horizontal"); // -1: not written
    QTest::addColumn<double>("vertical");
    QTest::addColumn<bool>("has_stylesheet");
    QTest::addColumn<bool>("macpatch");

    const QString fix = MONTEREY_SLIDER_STYLES_FIX;
    const QString h = QStringLiteral("QSlider::groove:horizontal { height: %1px; }");
    // The application sheet (8) is searched before the widget's own (2), and the first match is
    // kept.
    QTest::newRow("application sheet wins over the own")
        << h.arg(8) << ""
        << "" << h.arg(2) << 8. << -1. << true << false;
    // The outermost ancestor (7) wins over the parent (3) and the slider's own sheet (2).
    QTest::newRow("outer ancestor wins over the parent")
        << "" << h.arg(7) << h.arg(3) << h.arg(2) << 7. << -1. << true << false;
    // Within one block, the first declaration read is kept: 3, not 5.
    QTest::newRow("the topmost line of the block")
        << ""
        << ""
        << ""
        << "QSlider::groove:horizontal {\n  height: 3px;\n  height: 5px;\n}" << 3. << -1. << true
        << false;
    QTest::newRow("the first on a line")
        << ""
        << ""
        << ""
        << "QSlider::groove:horizontal { height: 3px; height: 5px; }" << 3. << -1. << true << false;
    QTest::newRow("min-height counts")
        << ""
        << ""
        << ""
        << "QSlider::groove:horizontal { min-height: 6px; }" << 6. << -1. << true << false;
    QTest::newRow("line-height counts")
        << ""
        << ""
        << ""
        << "QSlider::groove:horizontal { line-height: 9px }" << 9. << -1. << true << false;
    QTest::newRow("no blanks") << ""
                               << ""
                               << ""
                               << "QSlider::groove:horizontal{height:6px}" << 6. << -1. << true
                               << false;
    // Only the digits before the point are taken, so 2.5px gives 2.
    QTest::newRow("the whole digits only")
        << ""
        << ""
        << ""
        << "QSlider::groove:horizontal { height: 2.5px }" << 2. << -1. << true << false;
    // A zero thickness is stored as 0 here, and has_stylesheet is set.
    QTest::newRow("0 is stored") << ""
                                 << ""
                                 << "" << h.arg(0) << 0. << -1. << true << false;
    // A negative value does not match, so nothing is written and has_stylesheet stays false.
    QTest::newRow("negative does not match")
        << ""
        << ""
        << ""
        << "QSlider::groove:horizontal { height: -3px }" << -1. << -1. << false << false;
    QTest::newRow("pseudo-state after the orientation")
        << ""
        << ""
        << ""
        << "QSlider::groove:horizontal:hover { height: 7px }" << -1. << -1. << false << false;
    QTest::newRow("no orientation")
        << ""
        << ""
        << ""
        << "QSlider::groove { height: 7px }" << -1. << -1. << false << false;
    // A horizontal selector followed by a comma does not match. Only the vertical selector is
    // used, and it reads the width (6), not the height.
    QTest::newRow("selector list: only the vertical")
        << ""
        << ""
        << ""
        << "QSlider::groove:horizontal, QSlider::groove:vertical { height: 8px; width: 6px; }"
        << -1. << 6. << true << false;
    // The type before "::groove" only has to end in "Slider", so a RangeSlider rule counts.
    QTest::newRow("any type name ending in Slider")
        << ""
        << ""
        << ""
        << "RangeSlider::groove:vertical { width: 5px }" << -1. << 5. << true << false;
    QTest::newRow("inside a comment")
        << ""
        << ""
        << ""
        << "/* QSlider::groove:horizontal { height: 4px } */" << 4. << -1. << true << false;
    // The unchanged block sets _macpatch and contributes no thickness of its own.
    QTest::newRow("the fix block is left out") << ""
                                               << ""
                                               << "" << fix << -1. << -1. << false << true;
    // The block in the application sheet still sets _macpatch, and the slider's own rule supplies
    // 5.
    QTest::newRow("the fix block and a rule of its own")
        << fix << ""
        << "" << h.arg(5) << 5. << -1. << true << true;
    // One changed character makes the block unrecognised. _macpatch stays false, and its rules
    // give 2 for both orientations.
    QString changed = fix;
    changed.replace(QStringLiteral("#DFDFDF"), QStringLiteral("#DFDFDE"));
    QTest::newRow("a changed fix block is read") << ""
                                                 << ""
                                                 << "" << changed << 2. << 2. << true << false;
    // Replacing only the final closing brace also makes the block read as an ordinary sheet.
    QTest::newRow("a one-character change at the end")
        << ""
        << ""
        << "" << fix.chopped(1) + "]" << 2. << 2. << true << false;
}

// Builds a chain of three widgets, top, middle and slider, each with its own sheet under the
// application's, then reads the slider's chain into a fresh record.
void TestRangeStyle::groove_thickness_from_style_sheets() {
    QFETCH(QString, app);
    QFETCH(QString, outer);
    QFETCH(QString, parent);
    QFETCH(QString, own);
    QFETCH(double, horizontal);
    QFETCH(double, vertical);

    qApp->setStyleSheet(app);
    QWidget top;
    top.setStyleSheet(outer);
    QWidget middle(&top);
    middle.setStyleSheet(parent);
    QWidget slider(&middle);
    slider.setStyleSheet(own);

    RangeSliderStyle style;
    update_styles_from_stylesheet(slider, style);
    // The application sheet is cleared before any comparison, so that a failing row cannot leave
    // it applied to later rows and tests.
    qApp->setStyleSheet(QString());

    // A -1 in the row maps to std::nullopt, meaning the reader must not have written the field.
    QCOMPARE(style.horizontal_thickness,
             horizontal < 0 ? std::nullopt : std::optional<double>(horizontal));
    QCOMPARE(style.vertical_thickness,
             vertical < 0 ? std::nullopt : std::optional<double>(vertical));
    QTEST(style.has_stylesheet, "has_stylesheet");
    QTEST(style._macpatch, "macpatch");
}

// For texts the reader turns down, the fallback is the system colour of the field given, here the
// active one.
void TestRangeStyle::parse_color_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<BrushField>("field");
    QTest::addColumn<QColor>("colour");

    const BrushField active = BrushField::brush_active;
    const QColor fallback("#0A81FE");
    QTest::newRow("name") << "red" << active << QColor(Qt::red);
    QTest::newRow("hex") << "#3B88FD" << active << QColor("#3B88FD");
    // Three components give an opaque colour with alpha 255.
    QTest::newRow("rgb") << "rgb(10, 20, 30)" << active << QColor(10, 20, 30, 255);
    QTest::newRow("rgba") << "rgba(10, 20, 30, 40)" << active << QColor(10, 20, 30, 40);
    // rgb accepts a fourth number as the alpha, and rgba accepts three numbers and is then opaque.
    QTest::newRow("rgb with four numbers")
        << "rgb(10,20,30,40)" << active << QColor(10, 20, 30, 40);
    QTest::newRow("alpha after a blank")
        << "rgb(10, 20, 30 40)" << active << QColor(10, 20, 30, 40);
    QTest::newRow("rgba with three numbers") << "rgba(10, 20, 30)" << active << QColor(10, 20, 30);
    QTest::newRow("trailing comma") << "rgb(10, 20, 30, )" << active << QColor(10, 20, 30);
    QTest::newRow("blank before the parenthesis")
        << "rgb(10, 20, 30 )" << active << QColor(10, 20, 30);
    QTest::newRow("behind other text") << "background: rgb(1, 2, 3);" << active << QColor(1, 2, 3);
    // Each of these rows falls back to the field's system colour: a fractional alpha, a
    // percentage, a blank after the last number or after "(", a blank before a comma, five
    // numbers, and upper case.
    QTest::newRow("fractional alpha") << "rgba(10, 20, 30, 0.5)" << active << fallback;
    QTest::newRow("percentage") << "rgb(10%, 20, 30)" << active << fallback;
    QTest::newRow("blank after the alpha") << "rgba(10, 20, 30, 40 )" << active << fallback;
    QTest::newRow("blank after the parenthesis") << "rgb( 10, 20, 30)" << active << fallback;
    QTest::newRow("blank before a comma") << "rgb(10 , 20, 30)" << active << fallback;
    QTest::newRow("five numbers") << "rgb(10, 20, 30, 40, 50)" << active << fallback;
    QTest::newRow("upper case") << "RGB(10, 20, 30)" << active << fallback;
    // A component above 255, or one too long for an int, yields an invalid QColor rather than the
    // fallback.
    QTest::newRow("component above 255") << "rgb(300, 20, 30)" << active << QColor();
    QTest::newRow("component too long for an int")
        << "rgb(99999999999999999999, 0, 0)" << active << QColor();
    // The fallback follows the field: #D5D5D5 for inactive, and #E6E6E6 for disabled, even from an
    // empty text.
    QTest::newRow("unknown, inactive")
        << "nonsense" << BrushField::brush_inactive << QColor("#D5D5D5");
    QTest::newRow("unknown, disabled") << "" << BrushField::brush_disabled << QColor("#E6E6E6");
    // These gradient texts still come back as a QColor. One whose stop is rgba() gives that stop's
    // colour, and the variants below fall back.
    QTest::newRow("gradient with an rgba stop gives that colour")
        << "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(255, 0, 0, 255), stop:1 blue)"
        << active << QColor(255, 0, 0, 255);
    QTest::newRow("gradient with a spread first")
        << "qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0, stop:0 red, stop:1 blue)" << active
        << fallback;
    QTest::newRow("gradient with a blank before the parenthesis")
        << "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 red, stop:1 blue )" << active
        << fallback;
    QTest::newRow("gradient with decimal stop labels")
        << "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0.0 red, stop:1.0 blue)" << active
        << fallback;
    QTest::newRow("gradient broken after the first stop")
        << "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 red,\n stop:1 blue)" << active
        << fallback;
}

// The QColor alternative is required. Validity is compared first, because the rgba of an invalid
// colour says nothing.
void TestRangeStyle::parse_color() {
    QFETCH(QString, text);
    QFETCH(BrushField, field);
    QFETCH(QColor, colour);
    const auto parsed = range_style::parse_color(text, field);
    QVERIFY(std::holds_alternative<QColor>(parsed));
    const QColor made = std::get<QColor>(parsed);
    QCOMPARE(made.isValid(), colour.isValid());
    if (colour.isValid())
        QCOMPARE(made.rgba(), colour.rgba());
}

// Each row gives the gradient type, its geometry in the order the slot reads it, and the expected
// first and last stop colours.
void TestRangeStyle::parse_color_gradients_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QGradient::Type>("type");
    QTest::addColumn<QList<double>>("numbers");
    QTest::addColumn<QColor>("stop0");
    QTest::addColumn<QColor>("stop1");

    QTest::newRow("linear") << "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 red, stop:1 blue)"
                            << QGradient::LinearGradient << QList<double>{0, 0, 1, 0}
                            << QColor(Qt::red) << QColor(Qt::blue);
    // Only the first and last of three stops are kept. A leading ".5" reads as 0.5.
    QTest::newRow("linear, further stops passed over")
        << "qlineargradient(x1:.5, y1:0, x2:1, y2:0.25, stop:0 red, stop:0.5 green, stop:1 blue)"
        << QGradient::LinearGradient << QList<double>{0.5, 0, 1, 0.25} << QColor(Qt::red)
        << QColor(Qt::blue);
    QTest::newRow("radial behind a property name")
        << "background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 white, "
           "stop:1 black)"
        << QGradient::RadialGradient << QList<double>{0.5, 0.5, 0.5, 0.5, 0.5} << QColor(Qt::white)
        << QColor(Qt::black);
    // A stop name QColor rejects leaves an invalid colour in stop 0; the gradient is still
    // returned.
    QTest::newRow("a stop QColor rejects")
        << "qradialgradient(cx:1, cy:2, radius:3, fx:2, fy:2, "
           "stop:0 nocolour, stop:1 #123456)"
        << QGradient::RadialGradient << QList<double>{1, 2, 3, 2, 2} << QColor()
        << QColor("#123456");
}

// Requires the QGradient alternative, then checks the type, the geometry, exactly two stops at 0
// and 1, logical coordinates and pad spread.
void TestRangeStyle::parse_color_gradients() {
    QFETCH(QString, text);
    QFETCH(QGradient::Type, type);
    QFETCH(QList<double>, numbers);
    QFETCH(QColor, stop0);
    QFETCH(QColor, stop1);
    const auto parsed = range_style::parse_color(text, BrushField::brush_active);
    QVERIFY(std::holds_alternative<QGradient>(parsed));
    const QGradient& gradient = std::get<QGradient>(parsed);
    QCOMPARE(gradient.type(), type);
    if (type == QGradient::LinearGradient) {
        // This cast is reached only after the type comparison above has passed, because a failed
        // QCOMPARE returns from the slot.
        const auto& linear = static_cast<const QLinearGradient&>(gradient);
        QCOMPARE((QList<double>{linear.start().x(), linear.start().y(), linear.finalStop().x(),
                                linear.finalStop().y()}),
                 numbers);
    } else {
        const auto& radial = static_cast<const QRadialGradient&>(gradient);
        QCOMPARE((QList<double>{radial.center().x(), radial.center().y(), radial.radius(),
                                radial.focalPoint().x(), radial.focalPoint().y()}),
                 numbers);
    }
    const QGradientStops stops = gradient.stops();
    QCOMPARE(stops.size(), 2);
    QCOMPARE(stops[0].first, 0.0);
    QCOMPARE(stops[0].second.isValid(), stop0.isValid());
    if (stop0.isValid())
        QCOMPARE(stops[0].second, stop0);
    QCOMPARE(stops[1].first, 1.0);
    QCOMPARE(stops[1].second, stop1);
    QCOMPARE(gradient.coordinateMode(), QGradient::LogicalMode);
    QCOMPARE(gradient.spread(), QGradient::PadSpread);
}

// QTEST_MAIN creates the application object before any slot runs, which the rows that build
// QWidget chains and set the application style sheet rely on.
QTEST_MAIN(TestRangeStyle)
#include "test_range_style.moc"
