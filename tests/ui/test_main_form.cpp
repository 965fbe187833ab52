// The main window's form: its tree, sizes, policies, styles, icons and texts as the window code
// expects them.
#include "support/core/time_limits.h"
#include "support/gui/widgets.h"
#include "ui_managment/ui_setup/qt_designer_template/ui_varionne_design.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <climits>
#include <memory>

namespace {

// Where an object sits: its class, its parent QObject and its place in a layout or stack.
// An empty container with index -1 means the layout is installed on its parent widget (or,
// for the central widget, that the window holds it).
struct Placement {
    // Key into the objects or spacers tables and the data tag of the object_tree row; it must be
    // the form member's own name, since initTestCase registers each member under the stringized
    // member name.
    const char* name;
    // Compared with the exact metaObject class name, so a widget of a subclass must be listed by
    // its own class, not its base; rows reading QSpacerItem go through the spacer branch instead.
    const char* cls;
    // objectName of the QObject parent: for a layout nested in another it is the enclosing layout,
    // for a widget the widget that owns it; empty for spacers, whose parent is not checked.
    const char* parent;
    // Name of the layout or QStackedWidget holding the object at index; layouts_hold_nothing_else
    // counts the rows naming each container to get that holder's expected number of items.
    const char* container;
    // Item index in a layout or page index in a stack; rows with -1 are not items of anything and
    // are left out of those counts.
    int index;
    // Compared with the layout item's alignment; stack pages and installed layouts return before
    // it is read.
    Qt::Alignment alignment;
};

// NONE is the empty flag set, which a layout item added without an alignment reports.
constexpr Qt::Alignment NONE{};
// Both centring flags together, as the two import buttons expect inside their frames.
constexpr Qt::Alignment CENTRED = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment LEFT_TOP = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment RIGHT_TOP = Qt::AlignRight | Qt::AlignTop;

// clang-format off
const Placement PLACEMENTS[] = {
    {"centralwidget", "QWidget", "MainWindow", "", -1, NONE},
    {"verticalLayout_21", "QVBoxLayout", "centralwidget", "", -1, NONE},
    {"headerFrame", "QFrame", "centralwidget", "verticalLayout_21", 0, NONE},
    {"horizontalLayout_6", "QHBoxLayout", "headerFrame", "", -1, NONE},
    {"horizontalLayout_7", "QHBoxLayout", "horizontalLayout_6", "horizontalLayout_6", 0, NONE},
    {"headerAppLogo", "QLabel", "headerFrame", "horizontalLayout_7", 0, NONE},
    {"rightUpperButtonsResizingButtonsLayout", "QHBoxLayout", "horizontalLayout_6", "horizontalLayout_6", 1, NONE},
    {"horizontalSpacer_4", "QSpacerItem", "", "rightUpperButtonsResizingButtonsLayout", 0, NONE},
    {"headerMinimizeToTaskbarButton", "QPushButton", "headerFrame", "rightUpperButtonsResizingButtonsLayout", 1, NONE},
    {"headerChangeWindowSize", "QPushButton", "headerFrame", "rightUpperButtonsResizingButtonsLayout", 2, NONE},
    {"headerExitButton", "QPushButton", "headerFrame", "rightUpperButtonsResizingButtonsLayout", 3, NONE},
    {"mainStackedWidget", "QStackedWidget", "centralwidget", "verticalLayout_21", 1, NONE},
    {"allFunctionalityPage", "QWidget", "mainStackedWidget", "mainStackedWidget", 0, NONE},
    {"verticalLayout_18", "QVBoxLayout", "allFunctionalityPage", "", -1, NONE},
    {"frame", "QFrame", "allFunctionalityPage", "verticalLayout_18", 0, NONE},
    {"horizontalLayout_3", "QHBoxLayout", "frame", "", -1, NONE},

    {"frame_5", "QFrame", "frame", "horizontalLayout_3", 0, NONE},
    {"verticalLayout_57", "QVBoxLayout", "frame_5", "", -1, NONE},
    {"videoPreviewLeftStackedWidget", "QStackedWidget", "frame_5", "verticalLayout_57", 0, NONE},
    {"videoPreviewPageInLeftWidget", "QWidget", "videoPreviewLeftStackedWidget", "videoPreviewLeftStackedWidget", 0, NONE},
    {"verticalLayout_61", "QVBoxLayout", "videoPreviewPageInLeftWidget", "", -1, NONE},
    {"frame_11", "QFrame", "videoPreviewPageInLeftWidget", "verticalLayout_61", 0, NONE},
    {"verticalLayout_65", "QVBoxLayout", "frame_11", "", -1, NONE},
    {"videoPreviewLeft", "QVideoWidget", "frame_11", "verticalLayout_65", 0, Qt::AlignHCenter},
    {"importVideoPreviewPageInLeftWidget", "QWidget", "videoPreviewLeftStackedWidget", "videoPreviewLeftStackedWidget", 1, NONE},
    {"gridLayout_6", "QGridLayout", "importVideoPreviewPageInLeftWidget", "", -1, NONE},
    {"frame_9", "QFrame", "importVideoPreviewPageInLeftWidget", "gridLayout_6", 0, NONE},
    {"verticalLayout_26", "QVBoxLayout", "frame_9", "", -1, NONE},
    {"importVideoLeftButton", "QPushButton", "frame_9", "verticalLayout_26", 0, CENTRED},
    {"frame_13", "QFrame", "frame_5", "verticalLayout_57", 1, Qt::AlignBottom},
    {"verticalLayout_66", "QVBoxLayout", "frame_13", "", -1, NONE},
    {"videoDurationLeftSlider", "QSlider", "frame_13", "verticalLayout_66", 0, Qt::AlignBottom},
    {"horizontalLayout_76", "QHBoxLayout", "verticalLayout_66", "verticalLayout_66", 1, NONE},
    {"currentTimeLeftTextLable", "QLabel", "frame_13", "horizontalLayout_76", 0, LEFT_TOP},
    {"horizontalSpacer_59", "QSpacerItem", "", "horizontalLayout_76", 1, NONE},
    {"horizontalLayout_78", "QHBoxLayout", "horizontalLayout_76", "horizontalLayout_76", 2, NONE},
    {"tenSecondsBackLeftButton", "QPushButton", "frame_13", "horizontalLayout_78", 0, NONE},
    {"playLeftButton", "QPushButton", "frame_13", "horizontalLayout_78", 1, NONE},
    {"tenSecondsForwardLeftButton", "QPushButton", "frame_13", "horizontalLayout_78", 2, NONE},
    {"horizontalLayout_79", "QHBoxLayout", "horizontalLayout_76", "horizontalLayout_76", 3, NONE},
    {"soundLeftLabel", "QPushButton", "frame_13", "horizontalLayout_79", 0, NONE},
    {"currentVolumeLeftHorizontalSlider", "QSlider", "frame_13", "horizontalLayout_79", 1, NONE},
    {"horizontalSpacer_25", "QSpacerItem", "", "horizontalLayout_76", 4, NONE},
    {"label_59", "InstantTooltipLabel", "frame_13", "horizontalLayout_76", 5, NONE},
    {"changeVideoLeftButton", "QPushButton", "frame_13", "horizontalLayout_76", 6, NONE},
    {"horizontalSpacer_58", "QSpacerItem", "", "horizontalLayout_76", 7, NONE},
    {"videoTotalDurationLeftTextLable", "QLabel", "frame_13", "horizontalLayout_76", 8, RIGHT_TOP},

    {"frame_4", "QFrame", "frame", "horizontalLayout_3", 1, NONE},
    {"verticalLayout_20", "QVBoxLayout", "frame_4", "", -1, NONE},
    {"videoPreviewRightStackedWidget", "QStackedWidget", "frame_4", "verticalLayout_20", 0, NONE},
    {"videoPreviewPageInRightWidget", "QWidget", "videoPreviewRightStackedWidget", "videoPreviewRightStackedWidget", 0, NONE},
    {"verticalLayout_17", "QVBoxLayout", "videoPreviewPageInRightWidget", "", -1, NONE},
    {"frame_2", "QFrame", "videoPreviewPageInRightWidget", "verticalLayout_17", 0, NONE},
    {"verticalLayout_19", "QVBoxLayout", "frame_2", "", -1, NONE},
    {"videoPreviewRight", "QVideoWidget", "frame_2", "verticalLayout_19", 0, Qt::AlignHCenter},
    {"importVideoPreviewPageInRightWidget", "QWidget", "videoPreviewRightStackedWidget", "videoPreviewRightStackedWidget", 1, NONE},
    {"gridLayout_5", "QGridLayout", "importVideoPreviewPageInRightWidget", "", -1, NONE},
    {"frame_8", "QFrame", "importVideoPreviewPageInRightWidget", "gridLayout_5", 0, NONE},
    {"verticalLayout_24", "QVBoxLayout", "frame_8", "", -1, NONE},
    {"importVideoRightButton", "QPushButton", "frame_8", "verticalLayout_24", 0, CENTRED},
    {"frame_10", "QFrame", "frame_4", "verticalLayout_20", 1, Qt::AlignBottom},
    {"verticalLayout_27", "QVBoxLayout", "frame_10", "", -1, NONE},
    {"videoDurationRightSlider", "QSlider", "frame_10", "verticalLayout_27", 0, Qt::AlignBottom},
    {"horizontalLayout_27", "QHBoxLayout", "verticalLayout_27", "verticalLayout_27", 1, NONE},
    {"currentTimeRightTextLable", "QLabel", "frame_10", "horizontalLayout_27", 0, LEFT_TOP},
    {"horizontalSpacer_60", "QSpacerItem", "", "horizontalLayout_27", 1, NONE},
    {"horizontalLayout_29", "QHBoxLayout", "horizontalLayout_27", "horizontalLayout_27", 2, NONE},
    {"tenSecondsBackRightButton", "QPushButton", "frame_10", "horizontalLayout_29", 0, NONE},
    {"playRightButton", "QPushButton", "frame_10", "horizontalLayout_29", 1, NONE},
    {"tenSecondsForwardRightButton", "QPushButton", "frame_10", "horizontalLayout_29", 2, NONE},
    {"horizontalLayout_30", "QHBoxLayout", "horizontalLayout_27", "horizontalLayout_27", 3, NONE},
    {"soundRightLabel", "QPushButton", "frame_10", "horizontalLayout_30", 0, NONE},
    {"currentVolumeRightHorizontalSlider", "QSlider", "frame_10", "horizontalLayout_30", 1, NONE},
    {"horizontalSpacer_24", "QSpacerItem", "", "horizontalLayout_27", 4, NONE},
    {"label_58", "InstantTooltipLabel", "frame_10", "horizontalLayout_27", 5, NONE},
    {"changeVideoRightButton", "QPushButton", "frame_10", "horizontalLayout_27", 6, NONE},
    {"horizontalSpacer_23", "QSpacerItem", "", "horizontalLayout_27", 7, NONE},
    {"videoTotalDurationRightTextLable", "QLabel", "frame_10", "horizontalLayout_27", 8, RIGHT_TOP},

    {"horizontalLayout_5", "QHBoxLayout", "verticalLayout_18", "verticalLayout_18", 1, NONE},
    {"horizontalSpacer_3", "QSpacerItem", "", "horizontalLayout_5", 0, NONE},
    {"label_62", "InstantTooltipLabel", "allFunctionalityPage", "horizontalLayout_5", 1, NONE},
    {"compareTwoVideosButton", "QPushButton", "allFunctionalityPage", "horizontalLayout_5", 2, NONE},
    {"horizontalSpacer_5", "QSpacerItem", "", "horizontalLayout_5", 3, NONE},

    {"bottomFrame", "QFrame", "centralwidget", "verticalLayout_21", 2, NONE},
    {"verticalLayout_22", "QVBoxLayout", "bottomFrame", "", -1, NONE},
    {"horizontalLayout_4", "QHBoxLayout", "verticalLayout_22", "verticalLayout_22", 0, NONE},
    {"comparsionProgressLabel", "QLabel", "bottomFrame", "horizontalLayout_4", 0, NONE},
    {"comparsionProgressBar", "CustomProgressBar", "bottomFrame", "horizontalLayout_4", 1, NONE},
    {"horizontalLayout", "QHBoxLayout", "verticalLayout_22", "verticalLayout_22", 1, NONE},
    {"label_60", "InstantTooltipLabel", "bottomFrame", "horizontalLayout", 0, NONE},
    {"similarityRateLabel", "QLabel", "bottomFrame", "horizontalLayout", 1, NONE},
    {"similarityRateResultLabel", "QLabel", "bottomFrame", "horizontalLayout", 2, NONE},
    {"horizontalSpacer", "QSpacerItem", "", "horizontalLayout", 3, NONE},
    {"horizontalLayout_2", "QHBoxLayout", "verticalLayout_22", "verticalLayout_22", 2, NONE},
    {"label_61", "InstantTooltipLabel", "bottomFrame", "horizontalLayout_2", 0, NONE},
    {"similarityConclusionLabel", "QLabel", "bottomFrame", "horizontalLayout_2", 1, NONE},
    {"similarityConclusionResultLabel", "QLabel", "bottomFrame", "horizontalLayout_2", 2, NONE},
    {"horizontalSpacer_2", "QSpacerItem", "", "horizontalLayout_2", 3, NONE},

    {"adBottomFrame", "QFrame", "centralwidget", "verticalLayout_21", 3, Qt::AlignHCenter},
    {"horizontalLayout_22", "QHBoxLayout", "adBottomFrame", "", -1, NONE},
    {"fake_lable", "QPushButton", "adBottomFrame", "horizontalLayout_22", 0, NONE},
    {"SorlennReferralPushButton", "QPushButton", "adBottomFrame", "horizontalLayout_22", 1, NONE},
};
// clang-format on

const char* const BLUE_RULES =
    "QPushButton{font-family:'Roboto', sans-serif;border-radius:6px;border:none;color:#fff;"
    "background:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, stop:0 #4B91F7, stop:1 "
    "#367AF6)}\n"
    "QPushButton::hover{background:rgb(56, 160, 255)}";
// Appended to BLUE_RULES for the two change-video buttons and the compare button, the three rows
// that also start disabled; rendered_colours reads this colour on the disabled compare button.
const char* const DISABLED_RULE = "\nQPushButton:disabled{background:rgb(143, 182, 247)}";
// Shared by the nine text labels of the two player bars and the bottom frame.
const char* const LIGHT_LABEL = "QLabel{color:rgb(243, 243, 243)}";
// Shared by the six rewind and play buttons; its hover colour is what rendered_colours reads on
// tenSecondsBackLeftButton.
const char* const PLAYER_BUTTON = "QPushButton{background-color:transparent;border:none}\n"
                                  "QPushButton:hover{background:rgb(87, 87, 87);border-radius:3px}";

// The duration and volume sliders differ only in the filled part's colour, so that colour is the
// one argument and %1 is replaced in the finished literal.
QString slider_rules(const char* sub_page) {
    return QStringLiteral(
               "QSlider::groove:horizontal{height:5px;background:#555;border-radius:15px}\n"
               "QSlider::sub-page:horizontal{height:5px;background:%1;border-radius:10px}\n"
               "QSlider::handle:horizontal{width:9px;height:9px;border-radius:4px;"
               "background:#f3f3f3;margin:-2px 0}")
        .arg(QLatin1String(sub_page));
}

// The exit button passes a red hover colour and the other two header buttons a grey one; the rest
// of the rule is the same for all three.
QString header_button_rules(const char* hover) {
    return QStringLiteral(
               "QPushButton{border-radius:1px;background-color:transparent;color:#DFDEDF}\n"
               "QPushButton:hover{background:%1}")
        .arg(QLatin1String(hover));
}

// One line per rule, "selector{property:value;...}", whitespace collapsed; declarations
// without a selector give a line starting with "{".
QString normalized_style(const QString& sheet) {
    // simplified trims both ends and turns each inner run of whitespace into one space, so
    // "rgb(27,  27,\n 28)" becomes "rgb(27, 27, 28)"; single spaces inside values stay and must
    // match the expected text.
    const auto squeeze = [](const QString& text) { return text.simplified(); };
    QStringList rules;
    // Splits a rule body on ';', dropping empty pieces, and rebuilds each declaration as
    // name:value with both sides squeezed.
    const auto declarations_of = [&](const QString& body) {
        QStringList out;
        for (const QString& declaration : body.split(u';', Qt::SkipEmptyParts)) {
            // Only the first colon splits, so a value such as qlineargradient(spread:pad, x1:0,
            // ...) keeps its own colons intact.
            const qsizetype colon = declaration.indexOf(u':');
            // A piece without a colon is kept as written unless blank; the blank piece after a
            // final ';' and a newline is dropped here, so "color:#fff;\n" gives just "color:#fff".
            if (colon < 0) {
                if (!declaration.trimmed().isEmpty())
                    out << squeeze(declaration);
                continue;
            }
            // Example: " background-color : transparent " becomes "background-color:transparent".
            out << squeeze(declaration.left(colon)) + u':' + squeeze(declaration.mid(colon + 1));
        }
        return out.join(u';');
    };
    // A sheet without braces is a bare declaration list for the widget itself and is wrapped as
    // "{...}"; a blank sheet gives an empty string, matching the empty rows of style_sheets_data.
    if (!sheet.contains(u'{'))
        return sheet.trimmed().isEmpty() ? QString() : u'{' + declarations_of(sheet) + u'}';
    // Each '}' ends a rule; text after the last '}' has no '{' and is skipped by the check below,
    // like any other piece without an opening brace.
    for (const QString& chunk : sheet.split(u'}', Qt::SkipEmptyParts)) {
        const qsizetype brace = chunk.indexOf(u'{');
        if (brace < 0)
            continue;
        // Example: "QFrame#frame {\n  background-color: transparent;\n  border: none;\n}" becomes
        // "QFrame#frame{background-color:transparent;border:none}".
        rules << squeeze(chunk.left(brace)) + u'{' + declarations_of(chunk.mid(brace + 1)) + u'}';
    }
    // Rules stay in the sheet's own order, one per line, so two sheets styling alike but listing
    // rules in another order do not compare equal.
    return rules.join(u'\n');
}

QString similarity_explanation() {
    // Assembled from its pieces so that the straight quotes and the backslashes stand out.
    const QString quote = QStringLiteral("\"");
    // Expected both as label_60's shown help and by long_texts_read_as_meant, which checks its
    // length, four paragraphs and two bold spans; each doubled backslash in the literal is one
    // backslash in the text.
    return QStringLiteral(
               "<html><head/><body><p>Использует компьютерное зрение (computer vision) для оценки "
               "насколько два видео похожи друг на друга. Чем выше процент - тем хуже "
               "уникализировано видео. Чем ниже процент - тем лучше.</p><p>Два идентичных ролика "
               "будут иметь 100% схожести. Два полностью разных видео - 10%.</p><p>Автоматически "
               "использует механизм &quot;<span style=") +
           quote + QStringLiteral(" font-weight:700;") + quote +
           QStringLiteral(">Индексирования видео</span>&quot; как наиболее распространенный при "
                          "проверке роликов в социальных сетях "
                          "Instagram\\TikTok\\YouTube.</p><p>Чтобы <span style=") +
           quote + QStringLiteral(" font-weight:700;") + quote +
           QStringLiteral(">проверить надежность </span>механизма - загрузите два видео, которые "
                          "максимально отличаются и посмотрите, сможет ли программа верно указать, "
                          "что ролики не похожи друг на друга.</p></body></html>");
}

// Starting text of both result labels; the second literal is the quoted button name that
// long_texts_read_as_meant expects at the end, together with a length of 83.
QString not_started_text() {
    return QStringLiteral("Сравнение не запускалось. Загрузите два видео, а затем нажмите ") +
           QStringLiteral("\"Сравнить два видео\"");
}

// Shared by label_58 and label_59, the marks placed just before the two change-video buttons in
// their bars.
QString change_video_help() {
    return QStringLiteral("<html><head/><body><p>Кнопка справа позволяет Вам выбрать другое видео "
                          "для проверки.</p></body></html>");
}

// True as soon as one pixel has alpha above 128; an empty image, or one whose pixels are all at
// most half opaque, gives false, so an icon drawing nothing visible fails.
bool has_opaque_pixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                return true;
    return false;
}

// Per-channel absolute difference of at most tolerance, alpha ignored; e.g. actual (78, 143, 250)
// against (75, 145, 247) differs by 3, 2 and 3, within the default 6.
bool close_to(QColor actual, QColor expected, int tolerance = 6) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace

// Lets the alignment column of object_tree_data be stored in the test data table and read back
// with QFETCH.
Q_DECLARE_METATYPE(Qt::Alignment)

class TestMainForm : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> window;
    // Filled by setupUi in initTestCase; its pointers refer to children of window and dangle once
    // cleanupTestCase destroys it.
    Ui_MainWindow ui;
    // Form members keyed by member name; a value is a widget or a layout, told apart with
    // qobject_cast wherever it is used.
    QHash<QString, QObject*> objects;
    // QSpacerItem is not a QObject, so spacers need a table of their own and cannot be reached
    // through parents or findChildren.
    QHash<QString, QSpacerItem*> spacers;

    // Null when the name is unknown or names a layout, since the cast fails.
    QWidget* widget(const QString& name) const {
        return qobject_cast<QWidget*>(objects.value(name));
    }
    // Null when the name is unknown or names a widget; object_tree tries the stack cast through
    // widget() first and falls back to this.
    QLayout* layout(const QString& name) const {
        return qobject_cast<QLayout*>(objects.value(name));
    }

    // The colour the window shows at a point of one of its widgets.
    QColor pixel_at(QWidget* target, QPoint point) const {
        // Grabs the whole window, not just target, so parents' backgrounds and borders show
        // through transparent widgets as on screen; each call renders anew and so sees hover and
        // page changes made just before.
        const QImage image = window->grab().toImage();
        // mapTo turns target's local point into window coordinates; a point outside the grab gives
        // an invalid colour rather than a neighbour's.
        return image.pixelColor(target->mapTo(window.get(), point));
    }

    // The help text the info mark shows in its own tooltip window when the pointer enters it.
    static QString shown_help_text(InstantTooltipLabel* mark) {
        // The pointer is placed at the mark's centre; the three positions given are local, window
        // and global, as QEnterEvent takes them.
        const QPoint inside(mark->width() / 2, mark->height() / 2);
        QEnterEvent enter(inside, mark->mapTo(mark->window(), inside), mark->mapToGlobal(inside));
        // sendEvent delivers at once, so the tooltip's visibility can be read on the next line
        // without running the event loop.
        QCoreApplication::sendEvent(mark, &enter);
        // Text counts only if the mark's tooltip is visible after the enter; a mark that shows
        // nothing yields an empty string and fails any non-empty expectation.
        const QString text = mark->tooltip->isVisible() ? mark->tooltip->text() : QString();
        // A Leave follows, so every call gives the mark the same enter-then-leave pair a passing
        // pointer would.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(mark, &leave);
        return text;
    }

private slots:
    // Built once for the whole class; every later slot uses this same window, so the slots that
    // switch pages or resize it put it back before they end.
    void initTestCase() {
        window = std::make_unique<QMainWindow>();
        ui.setupUi(window.get());
        // clang-format off
#define FORM_MEMBER(m) objects.insert(QStringLiteral(#m), ui.m)
// Same for spacers, which have no object name, so only their presence and placement are checked.
#define FORM_SPACER(m) spacers.insert(QStringLiteral(#m), ui.m)
        // A form widget left out of this list fails the findChildren check, and a name here
        // without a PLACEMENTS row makes the total count differ.
        FORM_MEMBER(centralwidget); FORM_MEMBER(verticalLayout_21); FORM_MEMBER(headerFrame);
        FORM_MEMBER(horizontalLayout_6); FORM_MEMBER(horizontalLayout_7); FORM_MEMBER(headerAppLogo);
        FORM_MEMBER(rightUpperButtonsResizingButtonsLayout); FORM_SPACER(horizontalSpacer_4);
        FORM_MEMBER(headerMinimizeToTaskbarButton); FORM_MEMBER(headerChangeWindowSize);
        FORM_MEMBER(headerExitButton); FORM_MEMBER(mainStackedWidget);
        FORM_MEMBER(allFunctionalityPage); FORM_MEMBER(verticalLayout_18); FORM_MEMBER(frame);
        FORM_MEMBER(horizontalLayout_3);
        FORM_MEMBER(frame_5); FORM_MEMBER(verticalLayout_57); FORM_MEMBER(videoPreviewLeftStackedWidget);
        FORM_MEMBER(videoPreviewPageInLeftWidget); FORM_MEMBER(verticalLayout_61); FORM_MEMBER(frame_11);
        FORM_MEMBER(verticalLayout_65); FORM_MEMBER(videoPreviewLeft);
        FORM_MEMBER(importVideoPreviewPageInLeftWidget); FORM_MEMBER(gridLayout_6); FORM_MEMBER(frame_9);
        FORM_MEMBER(verticalLayout_26); FORM_MEMBER(importVideoLeftButton);
        FORM_MEMBER(frame_13); FORM_MEMBER(verticalLayout_66); FORM_MEMBER(videoDurationLeftSlider);
        FORM_MEMBER(horizontalLayout_76); FORM_MEMBER(currentTimeLeftTextLable);
        FORM_SPACER(horizontalSpacer_59); FORM_MEMBER(horizontalLayout_78);
        FORM_MEMBER(tenSecondsBackLeftButton); FORM_MEMBER(playLeftButton);
        FORM_MEMBER(tenSecondsForwardLeftButton); FORM_MEMBER(horizontalLayout_79);
        FORM_MEMBER(soundLeftLabel); FORM_MEMBER(currentVolumeLeftHorizontalSlider);
        FORM_SPACER(horizontalSpacer_25); FORM_MEMBER(label_59); FORM_MEMBER(changeVideoLeftButton);
        FORM_SPACER(horizontalSpacer_58); FORM_MEMBER(videoTotalDurationLeftTextLable);
        FORM_MEMBER(frame_4); FORM_MEMBER(verticalLayout_20); FORM_MEMBER(videoPreviewRightStackedWidget);
        FORM_MEMBER(videoPreviewPageInRightWidget); FORM_MEMBER(verticalLayout_17); FORM_MEMBER(frame_2);
        FORM_MEMBER(verticalLayout_19); FORM_MEMBER(videoPreviewRight);
        FORM_MEMBER(importVideoPreviewPageInRightWidget); FORM_MEMBER(gridLayout_5); FORM_MEMBER(frame_8);
        FORM_MEMBER(verticalLayout_24); FORM_MEMBER(importVideoRightButton);
        FORM_MEMBER(frame_10); FORM_MEMBER(verticalLayout_27); FORM_MEMBER(videoDurationRightSlider);
        FORM_MEMBER(horizontalLayout_27); FORM_MEMBER(currentTimeRightTextLable);
        FORM_SPACER(horizontalSpacer_60); FORM_MEMBER(horizontalLayout_29);
        FORM_MEMBER(tenSecondsBackRightButton); FORM_MEMBER(playRightButton);
        FORM_MEMBER(tenSecondsForwardRightButton); FORM_MEMBER(horizontalLayout_30);
        FORM_MEMBER(soundRightLabel); FORM_MEMBER(currentVolumeRightHorizontalSlider);
        FORM_SPACER(horizontalSpacer_24); FORM_MEMBER(label_58); FORM_MEMBER(changeVideoRightButton);
        FORM_SPACER(horizontalSpacer_23); FORM_MEMBER(videoTotalDurationRightTextLable);
        FORM_MEMBER(horizontalLayout_5); FORM_SPACER(horizontalSpacer_3); FORM_MEMBER(label_62);
        FORM_MEMBER(compareTwoVideosButton); FORM_SPACER(horizontalSpacer_5);
        FORM_MEMBER(bottomFrame); FORM_MEMBER(verticalLayout_22); FORM_MEMBER(horizontalLayout_4);
        FORM_MEMBER(comparsionProgressLabel); FORM_MEMBER(comparsionProgressBar);
        FORM_MEMBER(horizontalLayout); FORM_MEMBER(label_60); FORM_MEMBER(similarityRateLabel);
        FORM_MEMBER(similarityRateResultLabel); FORM_SPACER(horizontalSpacer);
        FORM_MEMBER(horizontalLayout_2); FORM_MEMBER(label_61); FORM_MEMBER(similarityConclusionLabel);
        FORM_MEMBER(similarityConclusionResultLabel); FORM_SPACER(horizontalSpacer_2);
        FORM_MEMBER(adBottomFrame); FORM_MEMBER(horizontalLayout_22); FORM_MEMBER(fake_lable);
        FORM_MEMBER(SorlennReferralPushButton);
#undef FORM_MEMBER
#undef FORM_SPACER
        // clang-format on
        window->show();
        // Exposure is needed before grabs, hover and isVisible mean anything, and before layouts
        // have given real geometry to measure.
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test_support::window_limit_ms()));
    }

    void cleanupTestCase() {
        // Deletes the window and with it every child the ui pointers refer to.
        window.reset();
    }

    // Every member is set, carries its own name, and the window holds no named widget that
    // the form does not know.
    void members_carry_their_object_names() {
        // A name registered twice would overwrite its QHash entry and leave the total one short,
        // so this also catches duplicates.
        QCOMPARE(objects.size() + spacers.size(), qsizetype(std::size(PLACEMENTS)));
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            // A null pointer means setupUi never assigned that member.
            QVERIFY2(it.value(), qPrintable(it.key()));
            QCOMPARE(it.value()->objectName(), it.key());
        }
        for (auto it = spacers.cbegin(); it != spacers.cend(); ++it)
            QVERIFY2(it.value(), qPrintable(it.key()));
        // findChildren lists widgets only, so layouts are covered by the count and object_tree
        // rather than here; unnamed widgets and names with the qt_ prefix are passed over.
        for (QWidget* child : window->findChildren<QWidget*>()) {
            const QString name = child->objectName();
            if (name.isEmpty() || name.startsWith(u"qt_"))
                continue;
            QVERIFY2(objects.contains(name), qPrintable(name));
        }
        // The form is expected to name an unnamed window; window_keeps_a_name_it_already_has
        // covers a window that already has a name.
        QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
        // The central widget's row has no container, so its placement by the window is checked
        // here.
        QCOMPARE(window->centralWidget(), ui.centralwidget);
    }

    // One row per PLACEMENTS entry, tagged with its name; object_tree reads the name back from the
    // tag, so the name needs no column.
    void object_tree_data() {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("container");
        QTest::addColumn<int>("index");
        QTest::addColumn<Qt::Alignment>("alignment");
        for (const Placement& p : PLACEMENTS)
            QTest::newRow(p.name) << QString::fromLatin1(p.cls) << QString::fromLatin1(p.parent)
                                  << QString::fromLatin1(p.container) << p.index << p.alignment;
    }

    void object_tree() {
        QFETCH(QString, cls);
        QFETCH(QString, parent);
        QFETCH(QString, container);
        QFETCH(int, index);
        QFETCH(Qt::Alignment, alignment);
        // The data tag is the object's name, as given in object_tree_data.
        const QString name = QString::fromLatin1(QTest::currentDataTag());

        QObject* object = objects.value(name);
        QSpacerItem* spacer = spacers.value(name);
        // Neither table holding the name means the form lost that member.
        QVERIFY(object || spacer);
        if (object) {
            // className is the most derived class, so a widget of a subclass fails against its
            // base's name and the reverse.
            QCOMPARE(QString::fromLatin1(object->metaObject()->className()), cls);
            // Every registered object has a QObject parent: for a nested layout it is the
            // enclosing layout, for an installed one its widget.
            QVERIFY(object->parent());
            QCOMPARE(object->parent()->objectName(), parent);
        } else {
            // Spacers have no QObject parent to compare; their 40 by 20 hint and
            // Expanding-by-Minimum policy are checked instead, alike for every spacer in the form.
            QCOMPARE(cls, QStringLiteral("QSpacerItem"));
            QCOMPARE(spacer->sizeHint(), QSize(40, 20));
            QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
            QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
        }

        // No container: either the central widget, held by the window, or a layout installed on
        // its parent widget, which must then be that widget's layout().
        if (container.isEmpty()) {
            if (auto* installed = qobject_cast<QLayout*>(object))
                QCOMPARE(installed->parentWidget()->layout(), installed);
            return;
        }
        // Stack containers are tried first; pages carry no alignment or stretch, so the check ends
        // at the page index.
        if (auto* stack = qobject_cast<QStackedWidget*>(widget(container))) {
            QCOMPARE(stack->indexOf(widget(name)), index);
            return;
        }
        // Otherwise the container must be a layout, and the item at index must be this very
        // object, compared by pointer through the item's spacer, layout or widget accessor.
        QLayout* holder = layout(container);
        QVERIFY(holder);
        QLayoutItem* item = holder->itemAt(index);
        QVERIFY(item);
        if (spacer)
            QCOMPARE(item->spacerItem(), spacer);
        else if (auto* nested = qobject_cast<QLayout*>(object))
            QCOMPARE(item->layout(), nested);
        else
            QCOMPARE(item->widget(), widget(name));
        // A row with NONE asserts the item was added with no alignment at all.
        QCOMPARE(item->alignment(), alignment);
        // stretch is read at the item's own index, so any non-zero stretch factor on a placed item
        // fails here.
        if (auto* box = qobject_cast<QBoxLayout*>(holder))
            QCOMPARE(box->stretch(index), 0);
        // Each grid in the table holds one item, which must sit at row 0, column 0 and span a
        // single cell.
        if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
            int row = -1, column = -1, rows = -1, columns = -1;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            QCOMPARE(QList<int>({row, column, rows, columns}), QList<int>({0, 0, 1, 1}));
        }
    }

    // No layout holds an item the form does not place.
    void layouts_hold_nothing_else() {
        // Expected number of items per container, from the table; installed layouts and the
        // central widget have index -1 and count for no container.
        QHash<QString, int> expected;
        for (const Placement& p : PLACEMENTS)
            if (p.index >= 0)
                ++expected[QString::fromLatin1(p.container)];
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            // A layout or stack never named as a container expects 0 from QHash::value's default;
            // any extra item, even a spacer the table omits, makes the counts differ.
            if (auto* holder = qobject_cast<QLayout*>(it.value()))
                QVERIFY2(holder->count() == expected.value(it.key()), qPrintable(it.key()));
            else if (auto* stack = qobject_cast<QStackedWidget*>(it.value()))
                QVERIFY2(stack->count() == expected.value(it.key()), qPrintable(it.key()));
        }
    }

    void sizes_policies_states_data() {
        QTest::addColumn<int>("horizontal"); // -1: the class's own policy is not checked
        QTest::addColumn<int>("vertical");
        // Exact minimumSize and maximumSize; an unset bound is compared as well, with the values
        // below.
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("cursor"); // -1: no cursor of its own
        QTest::addColumn<int>("focus");  // -1: not checked

        using P = QSizePolicy;
        // (0, 0) is a widget's minimum when none is set.
        const QSize none(0, 0);
        // QWIDGETSIZE_MAX both ways is a widget's maximum when none is set, so rows using it
        // assert that no maximum was given.
        const QSize unbounded(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // focus defaults to -1, so only rows passing it check the focus policy.
        const auto row = [&](const char* name, int h, int v, QSize min, QSize max, bool enabled,
                             int cursor, int focus = -1) {
            QTest::newRow(name) << h << v << min << max << enabled << cursor << focus;
        };
        // Fixed vertically, so the header keeps its height when the window grows, which
        // layout_follows_window_size checks.
        row("headerFrame", P::Minimum, P::Fixed, none, unbounded, true, -1);
        // Capped at 36 by 36 with Maximum policies; icons checks the logo's pixmap and
        // single_settings that it is scaled into this size.
        row("headerAppLogo", P::Maximum, P::Maximum, none, QSize(36, 36), true, -1);
        for (const char* name :
             {"headerMinimizeToTaskbarButton", "headerChangeWindowSize", "headerExitButton"})
            row(name, P::Fixed, P::Fixed, QSize(35, 25), unbounded, true, -1);
        row("mainStackedWidget", P::Preferred, P::Preferred, none, unbounded, true, -1);
        for (const char* name : {"frame_5", "frame_4"})
            row(name, P::Expanding, P::Preferred, none, unbounded, true, -1);
        for (const char* name : {"videoPreviewLeftStackedWidget", "videoPreviewRightStackedWidget",
                                 "frame_11", "frame_2"})
            row(name, P::Preferred, P::Preferred, none, unbounded, true, -1);
        for (const char* name :
             {"videoPreviewPageInLeftWidget", "videoPreviewPageInRightWidget",
              "importVideoPreviewPageInLeftWidget", "importVideoPreviewPageInRightWidget"})
            row(name, P::Expanding, P::Expanding, none, unbounded, true, -1);
        // At least 480 by 270 and never focused; layout_follows_window_size checks the minimum
        // still holds in a grown window.
        for (const char* name : {"videoPreviewLeft", "videoPreviewRight"})
            row(name, P::Preferred, P::Preferred, QSize(480, 270), unbounded, true, -1,
                Qt::NoFocus);
        for (const char* name : {"importVideoLeftButton", "importVideoRightButton"})
            row(name, P::Fixed, P::Fixed, QSize(300, 35), unbounded, true, Qt::PointingHandCursor);
        for (const char* name : {"videoDurationLeftSlider", "videoDurationRightSlider"})
            row(name, P::Preferred, P::Fixed, none, unbounded, true, Qt::PointingHandCursor);
        for (const char* name :
             {"currentVolumeLeftHorizontalSlider", "currentVolumeRightHorizontalSlider"})
            row(name, P::Fixed, P::Fixed, none, unbounded, true, Qt::PointingHandCursor);
        for (const char* name :
             {"tenSecondsBackLeftButton", "playLeftButton", "tenSecondsForwardLeftButton",
              "tenSecondsBackRightButton", "playRightButton", "tenSecondsForwardRightButton"})
            row(name, P::Preferred, P::Fixed, QSize(30, 30), unbounded, true,
                Qt::PointingHandCursor);
        // ArrowCursor is given explicitly: WA_SetCursor must still be set, so these rows differ
        // from -1 although the cursor looks like the default.
        for (const char* name : {"soundLeftLabel", "soundRightLabel"})
            row(name, P::Fixed, P::Fixed, none, unbounded, true, Qt::ArrowCursor);
        // The five info marks, capped at 15 by 15 with the What's This cursor;
        // layout_follows_window_size checks label_62 keeps within that cap.
        for (const char* name : {"label_58", "label_59", "label_60", "label_61", "label_62"})
            row(name, P::Preferred, P::Preferred, none, QSize(15, 15), true, Qt::WhatsThisCursor);
        // These two and the compare button below are the only rows that start disabled, the state
        // their disabled style rule and rendered_colours' disabled colour rely on.
        for (const char* name : {"changeVideoLeftButton", "changeVideoRightButton"})
            row(name, P::Fixed, P::Fixed, QSize(25, 25), unbounded, false, Qt::PointingHandCursor);
        row("compareTwoVideosButton", P::Fixed, P::Fixed, QSize(200, 35), unbounded, false,
            Qt::PointingHandCursor);
        for (const char* name :
             {"currentTimeLeftTextLable", "videoTotalDurationLeftTextLable",
              "comparsionProgressLabel", "similarityRateLabel", "similarityConclusionLabel"})
            row(name, P::Preferred, P::Preferred, none, unbounded, true, -1);
        // A minimum of 800 by 0 sets only a width floor.
        for (const char* name : {"similarityRateResultLabel", "similarityConclusionResultLabel"})
            row(name, P::Preferred, P::Preferred, QSize(800, 0), unbounded, true, -1);
        // The progress bar's policy is left to its class; its 400-wide minimum is checked here and
        // again in the grown window.
        row("comparsionProgressBar", -1, -1, QSize(400, 0), unbounded, true, -1);
        row("adBottomFrame", P::Fixed, P::Fixed, none, unbounded, true, -1);
        // These two rows and the video previews are the only ones passing a focus policy to check.
        row("fake_lable", P::Fixed, P::Fixed, none, unbounded, true, Qt::ArrowCursor,
            Qt::StrongFocus);
        row("SorlennReferralPushButton", P::Fixed, P::Fixed, none, unbounded, true,
            Qt::PointingHandCursor, Qt::StrongFocus);
    }

    void sizes_policies_states() {
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QFETCH(QSize, minimum);
        QFETCH(QSize, maximum);
        QFETCH(bool, enabled);
        QFETCH(int, cursor);
        QFETCH(int, focus);
        // The tag is the widget name; a tag naming a layout or an unknown object leaves w null and
        // fails here.
        QWidget* w = widget(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w);
        const QSizePolicy policy = w->sizePolicy();
        // A horizontal -1 skips both directions; the stretch factors below are checked for every
        // row.
        if (horizontal >= 0) {
            QCOMPARE(int(policy.horizontalPolicy()), horizontal);
            QCOMPARE(int(policy.verticalPolicy()), vertical);
        }
        QCOMPARE(policy.horizontalStretch(), 0);
        QCOMPARE(policy.verticalStretch(), 0);
        // Exact sizes: an unset bound must equal (0, 0) or the unbounded maximum, not merely lie
        // below or above a limit.
        QCOMPARE(w->minimumSize(), minimum);
        QCOMPARE(w->maximumSize(), maximum);
        QCOMPARE(w->isEnabled(), enabled);
        // WA_SetCursor is set only when a cursor was given, so -1 rows assert none was and the
        // other rows assert one was.
        QCOMPARE(w->testAttribute(Qt::WA_SetCursor), cursor >= 0);
        // The shape is compared as int because the column holds Qt::CursorShape values as ints.
        if (cursor >= 0)
            QCOMPARE(int(w->cursor().shape()), cursor);
        if (focus >= 0)
            QCOMPARE(int(w->focusPolicy()), focus);
    }

    void layout_spacing_and_margins_data() {
        QTest::addColumn<int>("spacing"); // INT_MIN: not set by the form
        QTest::addColumn<QMargins>("margins");
        const QMargins zero(0, 0, 0, 0);
        // INT_MIN as the left margin marks margins the form leaves unset;
        // layout_spacing_and_margins returns before comparing them.
        const QMargins unset(INT_MIN, 0, 0, 0);
        // Left and right margins of 9 make the 18 that layout_follows_window_size subtracts from
        // the window width.
        QTest::newRow("verticalLayout_21") << 6 << QMargins(9, 3, 9, 9);
        QTest::newRow("horizontalLayout_6") << 6 << QMargins(9, 3, 3, 3);
        QTest::newRow("horizontalLayout_7") << 15 << unset;
        QTest::newRow("verticalLayout_18") << 10 << QMargins(5, 10, 5, 10);
        // Spacing is left unchecked here, but the margins must all be zero.
        QTest::newRow("horizontalLayout_3") << INT_MIN << zero;
        for (const char* name : {"verticalLayout_57", "verticalLayout_20"})
            QTest::newRow(name) << 3 << QMargins(9, 9, 9, 3);
        for (const char* name :
             {"verticalLayout_61", "verticalLayout_17", "verticalLayout_65", "verticalLayout_19"})
            QTest::newRow(name) << 0 << zero;
        for (const char* name :
             {"gridLayout_6", "gridLayout_5", "verticalLayout_26", "verticalLayout_24"})
            QTest::newRow(name) << INT_MIN << zero;
        for (const char* name : {"verticalLayout_66", "verticalLayout_27"})
            QTest::newRow(name) << 3 << zero;
        for (const char* name : {"horizontalLayout_76", "horizontalLayout_27"})
            QTest::newRow(name) << 6 << unset;
        for (const char* name : {"horizontalLayout_78", "horizontalLayout_29"})
            QTest::newRow(name) << 3 << unset;
        for (const char* name : {"horizontalLayout_79", "horizontalLayout_30"})
            QTest::newRow(name) << 0 << unset;
        // Left margin -1: the style's default.
        QTest::newRow("verticalLayout_22") << INT_MIN << QMargins(-1, 10, 0, 10);
        QTest::newRow("horizontalLayout_22") << 3 << zero;
    }

    void layout_spacing_and_margins() {
        QFETCH(int, spacing);
        QFETCH(QMargins, margins);
        QLayout* l = layout(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(l);
        // Spacing is checked before the unset-margins return, so rows with unset margins still
        // check their spacing.
        if (spacing != INT_MIN)
            QCOMPARE(l->spacing(), spacing);
        if (margins.left() == INT_MIN)
            return;
        QMargins expected = margins;
        // contentsMargins reports the margin in use, so the form's -1 is compared with the parent
        // widget's style metric for a layout's left margin.
        if (expected.left() == -1)
            expected.setLeft(l->parentWidget()->style()->pixelMetric(QStyle::PM_LayoutLeftMargin,
                                                                     nullptr, l->parentWidget()));
        QCOMPARE(l->contentsMargins(), expected);
    }

    void style_sheets_data() {
        QTest::addColumn<QString>("rules");
        // Expected strings are written in normalized_style's form: one rule per line, no spaces
        // around ':' or after ';'.
        const QString blue = QString::fromLatin1(BLUE_RULES);
        const QString blue_disabled = blue + QString::fromLatin1(DISABLED_RULE);
        // %1 takes the frame's own name, so frame_5 and frame_4 share the rule while each selects
        // only itself.
        const QString panel =
            QStringLiteral("QFrame#%1{background-color:rgb(27, 27, "
                           "28);border-radius:8px;border:1px solid rgb(46, 46, 46)}");
        // The window's own sheet; style_sheets reads it from the window, which is not in objects.
        QTest::newRow("MainWindow") << QStringLiteral(
            "QToolTip{border:1px solid #121212;color:#f3f3f3;background-color:#2e2e2e}");
        QTest::newRow("centralwidget") << QStringLiteral(
            "#centralwidget{border-radius:15px;background-color:rgb(18, 18, 18)}");
        QTest::newRow("headerFrame")
            << QStringLiteral("QFrame{background-color:transparent;border-radius:8px}");
        QTest::newRow("headerMinimizeToTaskbarButton") << header_button_rules("rgb(55, 55, 55)");
        QTest::newRow("headerChangeWindowSize") << header_button_rules("rgb(55, 55, 55)");
        QTest::newRow("headerExitButton") << header_button_rules("rgb(255, 14, 14)");
        QTest::newRow("mainStackedWidget") << QStringLiteral(
            "#mainStackedWidget{background-color:rgb(27, 27, 28);border-radius:8px;"
            "border:1px solid rgb(46, 46, 46)}");
        QTest::newRow("frame") << QStringLiteral(
            "QFrame#frame{background-color:transparent;border:none}");
        QTest::newRow("frame_5") << panel.arg(u"frame_5");
        QTest::newRow("frame_4") << panel.arg(u"frame_4");
        // Sheets without a selector normalize to a line starting with '{'.
        for (const char* name : {"videoPreviewLeftStackedWidget", "videoPreviewRightStackedWidget"})
            QTest::newRow(name) << QStringLiteral("{border:transparent;background:transparent}");
        for (const char* name : {"importVideoLeftButton", "importVideoRightButton"})
            QTest::newRow(name) << blue;
        for (const char* name :
             {"changeVideoLeftButton", "changeVideoRightButton", "compareTwoVideosButton"})
            QTest::newRow(name) << blue_disabled;
        QTest::newRow("frame_13") << QStringLiteral(
            "#frame_13{background-color:rgb(27, 27, 28);border:none}");
        QTest::newRow("frame_10") << QStringLiteral(
            "#frame_10{background-color:rgb(27, 27, 28);border:none}");
        for (const char* name : {"videoDurationLeftSlider", "videoDurationRightSlider"})
            QTest::newRow(name) << slider_rules("rgb(52, 103, 169)");
        for (const char* name :
             {"currentVolumeLeftHorizontalSlider", "currentVolumeRightHorizontalSlider"})
            QTest::newRow(name) << slider_rules("rgb(200, 200, 200)");
        for (const char* name :
             {"tenSecondsBackLeftButton", "playLeftButton", "tenSecondsForwardLeftButton",
              "tenSecondsBackRightButton", "playRightButton", "tenSecondsForwardRightButton"})
            QTest::newRow(name) << QString::fromLatin1(PLAYER_BUTTON);
        for (const char* name : {"soundLeftLabel", "soundRightLabel"})
            QTest::newRow(name) << QStringLiteral(
                "QPushButton{background-color:transparent;border:none}");
        for (const char* name :
             {"currentTimeLeftTextLable", "videoTotalDurationLeftTextLable",
              "currentTimeRightTextLable", "videoTotalDurationRightTextLable",
              "comparsionProgressLabel", "similarityRateLabel", "similarityRateResultLabel",
              "similarityConclusionLabel", "similarityConclusionResultLabel"})
            QTest::newRow(name) << QString::fromLatin1(LIGHT_LABEL);
        QTest::newRow("bottomFrame")
            << QStringLiteral("#bottomFrame{background-color:rgb(27, 27, 28);border-radius:8px;"
                              "border:1px solid rgb(46, 46, 46)}");
        // Bare declarations again; the referral row's two buttons below differ from this only in
        // colour.
        QTest::newRow("adBottomFrame")
            << QStringLiteral("{background-color:transparent;padding:0px;margin:0px;border:0px}");
        QTest::newRow("fake_lable")
            << QStringLiteral("{background-color:transparent;color:rgb(120, 120, "
                              "120);padding:0px;margin:0px;border:0px}");
        QTest::newRow("SorlennReferralPushButton")
            << QStringLiteral("{background-color:transparent;color:rgb(72, 142, "
                              "247);padding:0px;margin:0px;border:0px}");
        // Widgets that draw nothing of their own.
        for (const char* name :
             {"headerAppLogo", "allFunctionalityPage", "videoPreviewPageInLeftWidget", "frame_11",
              "videoPreviewLeft", "importVideoPreviewPageInLeftWidget", "frame_9",
              "videoPreviewPageInRightWidget", "frame_2", "videoPreviewRight",
              "importVideoPreviewPageInRightWidget", "frame_8", "label_58", "label_59", "label_60",
              "label_61", "label_62", "comparsionProgressBar"})
            QTest::newRow(name) << QString();
    }

    void style_sheets() {
        QFETCH(QString, rules);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // MainWindow is the window itself, not a member, so it is looked up apart, as in texts and
        // icons.
        QWidget* w = name == u"MainWindow" ? window.get() : widget(name);
        QVERIFY(w);
        // Comparing normalized forms ignores spacing and line breaks in the sheet but not rule
        // order, selector spelling or the text of values; an empty row asserts no sheet at all.
        QCOMPARE(normalized_style(w->styleSheet()), rules);
    }

    // Fonts, frames, images' scaling, slider ranges and the other single settings.
    void single_settings() {
        // The five blue buttons share one font: a family list including Roboto, 11 points, no
        // bold, italic or underline.
        for (const char* name :
             {"importVideoLeftButton", "importVideoRightButton", "changeVideoLeftButton",
              "changeVideoRightButton", "compareTwoVideosButton"}) {
            QWidget* button = widget(QString::fromLatin1(name));
            QVERIFY2(button->font().families().contains(u"Roboto"), name);
            QCOMPARE(button->font().pointSize(), 11);
            QVERIFY(!button->font().bold() && !button->font().italic() &&
                    !button->font().underline());
            QVERIFY2(!button->acceptDrops(), name);
        }
        // Only the second referral-row button is underlined, and its family list must equal
        // adBottomFrame's.
        QCOMPARE(ui.fake_lable->font().underline(), false);
        QCOMPARE(ui.SorlennReferralPushButton->font().underline(), true);
        QCOMPARE(ui.SorlennReferralPushButton->font().families(),
                 ui.adBottomFrame->font().families());
        // Both referral-row buttons: no context menu, left-to-right, and not flat.
        for (QPushButton* button : {ui.fake_lable, ui.SorlennReferralPushButton}) {
            QCOMPARE(button->contextMenuPolicy(), Qt::NoContextMenu);
            QCOMPARE(button->layoutDirection(), Qt::LeftToRight);
            QVERIFY(!button->isFlat());
        }
        // One label from each bar and one from the bottom frame must use their parent's font
        // unchanged.
        for (QLabel* label : {ui.currentTimeLeftTextLable, ui.videoTotalDurationRightTextLable,
                              ui.similarityRateResultLabel})
            QCOMPARE(label->font(), label->parentWidget()->font());

        QCOMPARE(ui.headerFrame->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(ui.playLeftButton->layoutDirection(), Qt::LeftToRight);
        QVERIFY(!ui.frame->acceptDrops());
        QVERIFY(!ui.frame->autoFillBackground());
        // QLabel and QStackedWidget derive from QFrame, so they are skipped; every other frame
        // among the members must be a raised StyledPanel.
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            auto* frame = qobject_cast<QFrame*>(it.value());
            if (!frame || qobject_cast<QLabel*>(frame) || qobject_cast<QStackedWidget*>(frame))
                continue;
            QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
            QCOMPARE(frame->frameShadow(), QFrame::Raised);
        }
        // Line width 0 on the two frames directly around the video previews.
        QCOMPARE(ui.frame_11->lineWidth(), 0);
        QCOMPARE(ui.frame_2->lineWidth(), 0);

        QCOMPARE(ui.headerAppLogo->textFormat(), Qt::RichText);
        QVERIFY(ui.headerAppLogo->hasScaledContents());
        // Logo alignment as set, with both the leading and left flags.
        QCOMPARE(ui.headerAppLogo->alignment(),
                 Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
        QVERIFY(!ui.headerAppLogo->wordWrap());
        // The marks scale their pixmap and take no text interaction.
        for (QLabel* mark : {ui.label_58, ui.label_59, ui.label_60, ui.label_61, ui.label_62}) {
            QVERIFY(mark->hasScaledContents());
            QCOMPARE(mark->textInteractionFlags(), Qt::NoTextInteraction);
        }
        QVERIFY(ui.similarityRateResultLabel->wordWrap());
        QVERIFY(ui.similarityConclusionResultLabel->wordWrap());

        // All four sliders: horizontal, 0 to 100, steps of 10, starting at 0, not inverted.
        for (QSlider* slider :
             {ui.videoDurationLeftSlider, ui.videoDurationRightSlider,
              ui.currentVolumeLeftHorizontalSlider, ui.currentVolumeRightHorizontalSlider}) {
            QCOMPARE(slider->orientation(), Qt::Horizontal);
            QCOMPARE(slider->minimum(), 0);
            QCOMPARE(slider->maximum(), 100);
            QCOMPARE(slider->singleStep(), 10);
            QCOMPARE(slider->pageStep(), 10);
            QCOMPARE(slider->value(), 0);
            QVERIFY(!slider->invertedAppearance());
        }

        // The as-built size; layout_follows_window_size returns to it and screenshot checks the
        // grab against it, so these three slots share this number.
        QCOMPARE(window->size(), QSize(1036, 609));
        QCOMPARE(window->locale(), QLocale(QLocale::Russian, QLocale::Ukraine));
        // Compared with the value 1 as the form sets it.
        QCOMPARE(window->toolTipDuration(), 1);
        QCOMPARE(window->contextMenuPolicy(), Qt::DefaultContextMenu);
        QCOMPARE(window->windowOpacity(), 1.0);
        QVERIFY(!window->autoFillBackground());
    }

    void icons_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("icon_size"); // empty: the style's default
        // All paths but the window icon's are under this resource folder.
        const QString svg = QStringLiteral(":/resources/svg_icons/");
        // An empty QSize means a button's iconSize must equal a fresh QPushButton's.
        QTest::newRow("MainWindow") << QStringLiteral(":/resources/icons/Varionne.ico") << QSize();
        QTest::newRow("headerMinimizeToTaskbarButton")
            << svg + "minimize-window-pictavo.svg" << QSize();
        QTest::newRow("headerChangeWindowSize") << svg + "maximize-pictavo.svg" << QSize();
        QTest::newRow("headerExitButton") << svg + "cross-pictavo.svg" << QSize();
        for (const char* name : {"importVideoLeftButton", "importVideoRightButton",
                                 "changeVideoLeftButton", "changeVideoRightButton"})
            QTest::newRow(name) << svg + "plus-circle.svg" << QSize();
        // Only the rewind and play buttons set an icon size of their own.
        for (const char* name : {"tenSecondsBackLeftButton", "tenSecondsBackRightButton"})
            QTest::newRow(name) << svg + "10_sec_back.svg" << QSize(20, 20);
        for (const char* name : {"playLeftButton", "playRightButton"})
            QTest::newRow(name) << svg + "play_button.svg" << QSize(16, 16);
        for (const char* name : {"tenSecondsForwardLeftButton", "tenSecondsForwardRightButton"})
            QTest::newRow(name) << svg + "10_sec_forward.svg" << QSize(20, 20);
        for (const char* name : {"soundLeftLabel", "soundRightLabel"})
            QTest::newRow(name) << svg + "sound.svg" << QSize();
        // Labels that show a picture keep the pixmap they were given and scale it when drawn.
        QTest::newRow("headerAppLogo") << svg + "Varionne.svg" << QSize();
        for (const char* name : {"label_58", "label_59", "label_60", "label_61", "label_62"})
            QTest::newRow(name) << svg + "info-pictavo.svg" << QSize();
    }

    // An icon that silently fails to load draws nothing, so every image is compared with the
    // resource it names and must draw something.
    void icons() {
        QFETCH(QString, path);
        QFETCH(QSize, icon_size);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        // A missing resource would load as null on both sides and could compare equal, so the
        // file's existence is checked first.
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // Labels hold a pixmap rather than an icon; it must equal a fresh load of the resource
        // pixel for pixel.
        if (auto* label = qobject_cast<QLabel*>(widget(name))) {
            const QPixmap shown = label->pixmap();
            QVERIFY(!shown.isNull());
            QCOMPARE(shown.toImage(), QPixmap(path).toImage());
            // Converted to ARGB32 so every pixel carries an alpha that has_opaque_pixel can read.
            QVERIFY(has_opaque_pixel(shown.toImage().convertToFormat(QImage::Format_ARGB32)));
            return;
        }
        // The window's icon stands in for MainWindow; every other row here is a push button.
        const QIcon icon = name == u"MainWindow" ? window->windowIcon()
                                                 : qobject_cast<QPushButton*>(widget(name))->icon();
        QVERIFY(!icon.isNull());
        // Both icons go through the same helper at 32, so the comparison is between equal-sized
        // renderings; the opaque check catches an icon that renders fully transparent.
        const QImage drawn = test_support::icon_image(icon, 32);
        QVERIFY(has_opaque_pixel(drawn));
        QCOMPARE(drawn, test_support::icon_image(QIcon(path), 32));
        if (auto* button = qobject_cast<QPushButton*>(widget(name))) {
            // A fresh QPushButton reports the style's default icon size, the value a button
            // without its own size has.
            const QSize expected = icon_size.isEmpty() ? QPushButton().iconSize() : icon_size;
            QCOMPARE(button->iconSize(), expected);
        }
    }

    void texts_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("expected");
        // The starting time shown by all four time labels.
        const QString time = QStringLiteral("00:00:00");
        const QString back = QStringLiteral("Перемотать видео на 10 секунд назад");
        const QString forward = QStringLiteral("Перемотать видео на 10 секунд вперед");
        QTest::newRow("MainWindow") << "windowTitle"
                                    << "Varionne";
        // Icon-only buttons and the info marks must have an empty text property; tags here take
        // the form "name text".
        for (const char* name :
             {"headerAppLogo", "headerMinimizeToTaskbarButton", "headerChangeWindowSize",
              "headerExitButton", "playLeftButton", "playRightButton", "tenSecondsBackLeftButton",
              "tenSecondsBackRightButton", "tenSecondsForwardLeftButton",
              "tenSecondsForwardRightButton", "soundLeftLabel", "soundRightLabel",
              "changeVideoLeftButton", "changeVideoRightButton", "label_58", "label_59", "label_60",
              "label_61", "label_62"})
            QTest::addRow("%s text", name) << "text" << QString();
        QTest::newRow("importVideoLeftButton") << "text"
                                               << "Загрузить оригинальное видео";
        QTest::newRow("importVideoRightButton") << "text"
                                                << "Загрузить уникализированное видео";
        for (const char* name : {"currentTimeLeftTextLable", "videoTotalDurationLeftTextLable",
                                 "currentTimeRightTextLable", "videoTotalDurationRightTextLable"})
            QTest::newRow(name) << "text" << time;
        // "tip" rows read toolTip on the same buttons whose "text" rows are above, kept apart by
        // their tags.
        QTest::addRow("tenSecondsBackLeftButton tip") << "toolTip" << back;
        QTest::addRow("tenSecondsBackRightButton tip") << "toolTip" << back;
        QTest::addRow("tenSecondsForwardLeftButton tip") << "toolTip" << forward;
        QTest::addRow("tenSecondsForwardRightButton tip") << "toolTip" << forward;
        // help is not a property: texts shows the mark's own tooltip through shown_help_text and
        // compares its text.
        QTest::addRow("label_59 help") << "help" << change_video_help();
        QTest::addRow("label_58 help") << "help" << change_video_help();
        QTest::addRow("label_62 help")
            << "help"
            << QStringLiteral(
                   "<html><head/><body><p>Кнопка справа запускает процесс сравнения двух "
                   "загруженных видео.</p><p>Если эта кнопка неактивна - пожалуйста сначала "
                   "укажите оба ролика в программе.</p></body></html>");
        QTest::addRow("label_60 help") << "help" << similarity_explanation();
        QTest::addRow("label_61 help")
            << "help"
            << QStringLiteral(
                   "<html><head/><body><p>Показывае какое заключение можно сделать исходя из "
                   "результатов проверки.</p></body></html>");
        QTest::newRow("compareTwoVideosButton") << "text"
                                                << "Сравнить два видео";
        QTest::newRow("comparsionProgressLabel") << "text"
                                                 << "Прогресс проверки:";
        QTest::newRow("similarityRateLabel") << "text"
                                             << "Оценка схожести:";
        // Both result labels start with the same not-started text.
        QTest::newRow("similarityRateResultLabel") << "text" << not_started_text();
        QTest::newRow("similarityConclusionLabel") << "text"
                                                   << "Вывод:";
        QTest::newRow("similarityConclusionResultLabel") << "text" << not_started_text();
        QTest::newRow("fake_lable") << "text"
                                    << "Нужно много уникальных видео? Попробуйте наше";
        QTest::newRow("SorlennReferralPushButton") << "text"
                                                   << "приложение для уникализации видео";
    }

    void texts() {
        QFETCH(QString, property);
        QFETCH(QString, expected);
        // The widget name is the tag's first word, so "label_60 help" and "label_60 text" both
        // address label_60, and plain tags are the name alone.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).section(u' ', 0, 0);
        QWidget* w = name == u"MainWindow" ? window.get() : widget(name);
        QVERIFY(w);
        if (property == u"help")
            QCOMPARE(shown_help_text(qobject_cast<InstantTooltipLabel*>(w)), expected);
        else
            QCOMPARE(w->property(property.toLatin1().constData()).toString(), expected);
    }

    // Only the four rewind buttons carry a toolkit tooltip; the info marks keep theirs to
    // themselves, so the delayed toolkit tooltip never shows over them.
    void no_other_toolkit_tooltips() {
        // Every other member widget, and the window, must have an empty toolTip.
        const QStringList with_tooltip{"tenSecondsBackLeftButton", "tenSecondsForwardLeftButton",
                                       "tenSecondsBackRightButton", "tenSecondsForwardRightButton"};
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            // Layouts are not widgets and are passed over by the cast.
            auto* w = qobject_cast<QWidget*>(it.value());
            if (w && !with_tooltip.contains(it.key()))
                QVERIFY2(w->toolTip().isEmpty(), qPrintable(it.key()));
        }
        QVERIFY(window->toolTip().isEmpty());
    }

    // The long texts: their lengths, and the rich text reads as the paragraphs and bold spans
    // it is meant to show.
    void long_texts_read_as_meant() {
        // Length in QString's UTF-16 units; together with the ending it catches a changed wording
        // or lost quotes.
        QCOMPARE(not_started_text().size(), 83);
        QVERIFY(not_started_text().endsWith(u"\"Сравнить два видео\""));
        // Read as the mark shows it, so this checks what the user sees rather than the expected
        // copy.
        const QString explanation = shown_help_text(ui.label_60);
        QCOMPARE(explanation.size(), 740);
        QVERIFY(explanation.contains(u"Instagram\\TikTok\\YouTube"));

        QTextDocument document;
        // setHtml turns each <p> into a block, hence four blocks, and decodes &quot; to a straight
        // quote in the plain text.
        document.setHtml(explanation);
        QCOMPARE(document.blockCount(), 4);
        QVERIFY(document.toPlainText().contains(u"\"Индексирования видео\""));
        QStringList bold;
        // Fragments break where the character format changes, so each bold span comes out as one
        // fragment; weights of Bold (700) or more count, as the spans' font-weight:700 gives.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                if (fragment.fragment().charFormat().fontWeight() >= QFont::Bold)
                    bold << fragment.fragment().text();
        // The second span keeps its trailing space because that space sits inside the span.
        QCOMPARE(bold, QStringList({"Индексирования видео", "проверить надежность "}));
    }

    void initial_state() {
        // The form starts on the first page of every stack: the main page and both preview pages.
        QCOMPARE(ui.mainStackedWidget->currentIndex(), 0);
        QCOMPARE(ui.videoPreviewLeftStackedWidget->currentWidget(),
                 ui.videoPreviewPageInLeftWidget);
        QCOMPARE(ui.videoPreviewRightStackedWidget->currentWidget(),
                 ui.videoPreviewPageInRightWidget);
        // isVisible is true only while every ancestor is shown, which initTestCase's show allows;
        // a frame the form hid would fail here.
        QVERIFY(ui.bottomFrame->isVisible());
        QVERIFY(ui.frame_13->isVisible() && ui.frame_10->isVisible());
    }

    void window_keeps_a_name_it_already_has() {
        // A window of its own, so the shared window stays untouched.
        QMainWindow named;
        named.setObjectName(QStringLiteral("ComparisonWindow"));
        Ui_MainWindow form;
        form.setupUi(&named);
        // The form is expected to name only a window that has no name yet.
        QCOMPARE(named.objectName(), QStringLiteral("ComparisonWindow"));
        // The form's widgets end up inside the window passed to setupUi.
        QCOMPARE(form.headerExitButton->window(), &named);
    }

    // Tab order follows the order of construction: header, left panel, right panel, the compare
    // button, then the referral row.
    void focus_chain_follows_construction() {
        const QList<QWidget*> expected{ui.headerMinimizeToTaskbarButton,
                                       ui.headerChangeWindowSize,
                                       ui.headerExitButton,
                                       ui.importVideoLeftButton,
                                       ui.videoDurationLeftSlider,
                                       ui.tenSecondsBackLeftButton,
                                       ui.playLeftButton,
                                       ui.tenSecondsForwardLeftButton,
                                       ui.soundLeftLabel,
                                       ui.currentVolumeLeftHorizontalSlider,
                                       ui.changeVideoLeftButton,
                                       ui.importVideoRightButton,
                                       ui.videoDurationRightSlider,
                                       ui.tenSecondsBackRightButton,
                                       ui.playRightButton,
                                       ui.tenSecondsForwardRightButton,
                                       ui.soundRightLabel,
                                       ui.currentVolumeRightHorizontalSlider,
                                       ui.changeVideoRightButton,
                                       ui.compareTwoVideosButton,
                                       ui.fake_lable,
                                       ui.SorlennReferralPushButton};
        // Walks the circular focus chain from the window back to itself, keeping only listed
        // widgets; others in the chain are passed over, so only the relative order of the listed
        // ones counts.
        QList<QWidget*> chain;
        QWidget* at = window.get();
        do {
            if (expected.contains(at))
                chain << at;
            at = at->nextInFocusChain();
        } while (at != window.get());
        // A listed widget missing from the chain also fails, since the lists then differ in
        // length.
        QCOMPARE(chain, expected);
        // The preview is kept out of the list; its NoFocus is checked here instead.
        QCOMPARE(ui.videoPreviewLeft->focusPolicy(), Qt::NoFocus);
    }

    // What the user sees: backgrounds, the disabled look, the hover colours and the gradient.
    void rendered_colours() {
        const QColor window_colour(18, 18, 18);
        const QColor panel_colour(27, 27, 28);
        const QColor border_colour(46, 46, 46);
        // x = 4 lies inside verticalLayout_21's left margin of 9, where only the central widget's
        // own background shows.
        QCOMPARE(pixel_at(ui.centralwidget, QPoint(4, ui.centralwidget->height() / 2)),
                 window_colour);
        // x = 0 is the one-pixel border of the stack's sheet and x = 2 its fill.
        QCOMPARE(pixel_at(ui.mainStackedWidget, QPoint(0, ui.mainStackedWidget->height() / 2)),
                 border_colour);
        QCOMPARE(pixel_at(ui.mainStackedWidget, QPoint(2, ui.mainStackedWidget->height() / 2)),
                 panel_colour);
        QCOMPARE(pixel_at(ui.frame_5, QPoint(0, ui.frame_5->height() / 2)), border_colour);
        // frame_13's sheet has no border, so a pixel near its edge is already the panel colour.
        QCOMPARE(pixel_at(ui.frame_13, QPoint(1, ui.frame_13->height() - 2)), panel_colour);
        QCOMPARE(pixel_at(ui.bottomFrame, QPoint(0, ui.bottomFrame->height() / 2)), border_colour);
        // The compare button starts disabled, so its fill is the disabled rule's colour rather
        // than the gradient.
        QCOMPARE(
            pixel_at(ui.compareTwoVideosButton, QPoint(3, ui.compareTwoVideosButton->height() / 2)),
            QColor(143, 182, 247));
        // fake_lable is transparent, so the window colour shows at its corner.
        QCOMPARE(pixel_at(ui.fake_lable, QPoint(0, 0)), window_colour);

        // The exit button is transparent until hovered, so unhovered it shows the window colour.
        QCOMPARE(pixel_at(ui.headerExitButton, QPoint(2, ui.headerExitButton->height() / 2)),
                 window_colour);
        // Moves the pointer to the widget's centre, waits until it counts as under the mouse,
        // samples at x = 2, then moves to a spot on the central widget without a hover rule and
        // waits for the widget to lose it, so the next measurement starts unhovered.
        const auto hovered = [&](QWidget* w) -> QColor {
            QTest::mouseMove(w, QPoint(w->width() / 2, w->height() / 2));
            // A transparent colour marks a timeout; it equals none of the opaque expected colours,
            // so the compare fails rather than passing on an unhovered pixel.
            if (!QTest::qWaitFor([w] { return w->underMouse(); }, test_support::event_limit_ms()))
                return Qt::transparent;
            const QColor colour = pixel_at(w, QPoint(2, w->height() / 2));
            QTest::mouseMove(ui.centralwidget, QPoint(4, ui.centralwidget->height() / 2));
            const bool left =
                QTest::qWaitFor([w] { return !w->underMouse(); }, test_support::event_limit_ms());
            return left ? colour : QColor(Qt::transparent);
        };
        // The hover colours given to header_button_rules and PLAYER_BUTTON.
        QCOMPARE(hovered(ui.headerExitButton), QColor(255, 14, 14));
        QCOMPARE(hovered(ui.headerMinimizeToTaskbarButton), QColor(55, 55, 55));
        QCOMPARE(hovered(ui.tenSecondsBackLeftButton), QColor(87, 87, 87));
        // The sound icon has no hover rule: it looks the same under the pointer.
        QCOMPARE(hovered(ui.soundLeftLabel),
                 pixel_at(ui.soundLeftLabel, QPoint(2, ui.soundLeftLabel->height() / 2)));

        // The import button keeps its gradient although the stack makes backgrounds transparent.
        ui.videoPreviewLeftStackedWidget->setCurrentWidget(ui.importVideoPreviewPageInLeftWidget);
        QWidget* button = ui.importVideoLeftButton;
        // Pixels in the button's first and last rows, at its horizontal centre.
        const QColor top = pixel_at(button, QPoint(button->width() / 2, 0));
        const QColor bottom = pixel_at(button, QPoint(button->width() / 2, button->height() - 1));
        // The first page is shown again before the checks, so a failure still leaves the as-built
        // page for the later slots.
        ui.videoPreviewLeftStackedWidget->setCurrentWidget(ui.videoPreviewPageInLeftWidget);
        // The tolerance allows for the first and last rows not lying exactly on the gradient's
        // stops.
        QVERIFY2(close_to(top, QColor(0x4B, 0x91, 0xF7)), qPrintable(top.name()));
        QVERIFY2(close_to(bottom, QColor(0x36, 0x7A, 0xF6)), qPrintable(bottom.name()));
    }

    // Growing the window: the referral row keeps its width and stays centred, the bars and the
    // header keep their height, the fixed buttons their size, and the compare row stays centred.
    void layout_follows_window_size() {
        const int referral_width = ui.adBottomFrame->width();
        const int header_height = ui.headerFrame->height();
        const int bar_height = ui.frame_13->height();
        // Grows by 364 by 291 from the as-built 1036 by 609.
        window->resize(1400, 900);
        // The resize reaches the widgets through events, so the width is polled until the central
        // widget has it.
        QTRY_COMPARE_WITH_TIMEOUT(ui.centralwidget->width(), 1400, test_support::event_limit_ms());
        // activate applies the layout now, so the geometries read below are final.
        ui.centralwidget->layout()->activate();

        QCOMPARE(ui.adBottomFrame->width(), referral_width);
        // adBottomFrame is centred horizontally in verticalLayout_21, whose left and right margins
        // are equal, so its centre should be 1400 / 2 = 700, within a pixel for rounding.
        QVERIFY(std::abs(ui.adBottomFrame->geometry().center().x() - 700) <= 1);
        // 18 is verticalLayout_21's left and right margins of 9 each.
        QCOMPARE(ui.headerFrame->width(), 1400 - 18);
        QCOMPARE(ui.mainStackedWidget->width(), 1400 - 18);
        QCOMPARE(ui.headerFrame->height(), header_height);
        QCOMPARE(ui.frame_13->height(), bar_height);
        // Both sides are in frame_5's coordinates; the 3 is verticalLayout_57's bottom margin, so
        // the bar stays at the panel's bottom as it grows.
        QCOMPARE(ui.frame_13->geometry().bottom(), ui.frame_5->contentsRect().bottom() - 3);
        // Fixed policies hold the button at its size hint, raised to the 200 by 35 minimum where
        // the hint is smaller.
        QCOMPARE(ui.compareTwoVideosButton->size(),
                 ui.compareTwoVideosButton->sizeHint().expandedTo(
                     ui.compareTwoVideosButton->minimumSize()));
        QVERIFY(ui.compareTwoVideosButton->width() >= 200);
        QVERIFY(ui.label_62->geometry().right() < ui.compareTwoVideosButton->geometry().left());
        // Centre of the mark-and-button pair, which the expanding spacers on either side keep in
        // the middle; e.g. a pair from 590 to 790 gives 690, within 10 of 691 on a page 1382 wide.
        const int row_centre =
            (ui.label_62->geometry().left() + ui.compareTwoVideosButton->geometry().right()) / 2;
        QVERIFY(std::abs(row_centre - ui.allFunctionalityPage->width() / 2) <= 10);
        QVERIFY(ui.label_62->width() <= 15 && ui.label_62->height() <= 15);
        QVERIFY(ui.videoPreviewLeft->width() >= 480 && ui.videoPreviewLeft->height() >= 270);
        QVERIFY(ui.comparsionProgressBar->width() >= 400);

        // Back to the as-built size, which screenshot's grab checks.
        window->resize(1036, 609);
        QTRY_COMPARE_WITH_TIMEOUT(ui.centralwidget->width(), 1036, test_support::event_limit_ms());
    }

    // A picture of the form for the documentation: as built, and as the main window shows it
    // before any video is chosen. Written only when a folder is given.
    void screenshot() {
        // Holds only because layout_follows_window_size restored the as-built size before this
        // slot.
        QCOMPARE(window->grab().size(), QSize(1036, 609));
        const QString folder = qEnvironmentVariable("VARIONNE_FORM_SCREENSHOT_DIR");
        // Without the folder only the size is checked.
        if (folder.isEmpty())
            return;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(window->grab().save(folder + "/main_form_as_built.png"));
        // The second picture shows the import pages; both stacks are switched back afterwards, so
        // the window ends as built.
        ui.videoPreviewLeftStackedWidget->setCurrentWidget(ui.importVideoPreviewPageInLeftWidget);
        ui.videoPreviewRightStackedWidget->setCurrentWidget(ui.importVideoPreviewPageInRightWidget);
        QVERIFY(window->grab().save(folder + "/main_form_import_pages.png"));
        ui.videoPreviewLeftStackedWidget->setCurrentWidget(ui.videoPreviewPageInLeftWidget);
        ui.videoPreviewRightStackedWidget->setCurrentWidget(ui.videoPreviewPageInRightWidget);
    }
};

// Runs the slots in declaration order with a widget application, so each slot sees the window as
// the earlier ones left it.
QTEST_MAIN(TestMainForm)
#include "test_main_form.moc"
