// Custom widgets: the animated percentage bar, the instant-tooltip label with its tooltip
// window, the media preview tooltip, the preset range sliders, and the animated page stack with
// its style file.
#pragma once

#include "platform/errors.h"
#include "ui_managment/ui_setup/classes_modifications/range_sliders/labeled_sliders.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QProgressBar>
#include <QSize>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string_view>

class QAbstractButton;
class QCloseEvent;
class QEnterEvent;
class QHideEvent;
class QMediaPlayer;
class QMouseEvent;
class QMovie;
class QPaintEvent;
class QPropertyAnimation;
class QTimeLine;
class QVariant;
class QVBoxLayout;

// A progress bar that draws itself: dark rounded track, blue gradient fill and the
// percentage as text. Every change of the shown value is animated.
class CustomProgressBar : public QProgressBar {
    Q_OBJECT
    Q_PROPERTY(int progress_value READ progress_value WRITE progress_value)

public:
    explicit CustomProgressBar(QWidget* parent = nullptr);

    int progress_value() const { return _value; }
    void progress_value(int new_value);

    // Returns at once; the bar then moves from the value on screen to `value` over 500 ms.
    void set_value(int value);

    // Child of the bar, reused for every change.
    QPropertyAnimation* const animation;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _value = 0;
};

// A top-level tooltip window that stays up until it is told to hide.
class PersistentTooltip : public QLabel {
    Q_OBJECT

public:
    explicit PersistentTooltip(QWidget* parent = nullptr);

    // `pos` is the wanted top-left corner in global coordinates; the window is moved back
    // inside the available area of that screen when its text would make it run past it, and
    // off the pointer when that would put it under the pointer.
    void showAt(const QPoint& pos, const QString& text);
    void hideTooltip();
};

// A label that shows its help text as soon as the pointer enters it, with no tool-tip delay.
class InstantTooltipLabel : public QLabel {
    Q_OBJECT

public:
    explicit InstantTooltipLabel(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    explicit InstantTooltipLabel(const QString& text, QWidget* parent = nullptr,
                                 Qt::WindowFlags f = Qt::WindowFlags());
    ~InstantTooltipLabel() override;

    // Keeps the help text for the next entry; the standard (delayed) tool tip stays empty.
    void setToolTip(const QString& text);

    // This label's own window; top-level, so it is owned here rather than by a Qt parent.
    const std::unique_ptr<PersistentTooltip> tooltip;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString _tooltip_text;
};

// A frameless tooltip window previewing one media file (still image, GIF or silent looping
// video, chosen by extension) above an optional caption. Its owner shows and places it.
class MediaToolTip : public QWidget {
    Q_OBJECT

public:
    explicit MediaToolTip(const QString& media_path = QString(), const QString& text = QString(),
                          QWidget* parent = nullptr);
    ~MediaToolTip() override;

    QSize sizeHint() const override;

    // Stops and releases the player and the animation; safe to call any number of times.
    void cleanup();

    // The tooltip's own layout, the same object that QWidget::layout() returns.
    QVBoxLayout* layout() const { return layout_; }

    // The preview (a QLabel or a QVideoWidget); null when no preview was built.
    QWidget* media_widget = nullptr;
    // Owned here until cleanup() releases them; null for the other kinds of media.
    QMediaPlayer* media_player() const { return media_player_.get(); }
    QMovie* movie() const { return movie_.get(); }
    // Exists only when a caption was given.
    QLabel* text_label = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVBoxLayout* layout_;
    std::unique_ptr<QMediaPlayer> media_player_;
    std::unique_ptr<QMovie> movie_;
};

// --- Preset range sliders ----------------------------------------------------------------
// Eight horizontal labelled range sliders of whole numbers for the variant engine's settings,
// each with a fixed range, a default pair (low, high) and tick marks below the groove. Their
// edge labels are hidden, so the range cannot be edited; one number label stands above each
// handle. The settings form reads and writes the pair with value() and setValue.

// -50 to 50, (-10, 10), a tick every 5.
class QModifiedRangeSlider50_50 : public LabeledRangeSlider {
    Q_OBJECT

public:
    explicit QModifiedRangeSlider50_50(QWidget* parent = nullptr);
};

// 1 to 30, (1, 5), a tick every 5.
class QModifiedRangeSlider1_30 : public LabeledRangeSlider {
    Q_OBJECT

public:
    explicit QModifiedRangeSlider1_30(QWidget* parent = nullptr);
};

// 50 to 100, (95, 97), a tick every 5.
class QModifiedRangeSlider50_100 : public LabeledRangeSlider {
    Q_OBJECT

public:
    explicit QModifiedRangeSlider50_100(QWidget* parent = nullptr);
};

// 1 to 50, (1, 5), a tick every 5.
class QModifiedRangeSlider1_50 : public LabeledRangeSlider {
    Q_OBJECT

public:
    explicit QModifiedRangeSlider1_50(QWidget* parent = nullptr);
};

// -180 to 180, (-20, 20), a tick every 5.
class QModifiedRangeSlider_180_180 : public LabeledRangeSlider {
    Q_OBJECT

public:
    explicit QModifiedRangeSlider_180_180(QWidget* parent = nullptr);
};

// 1 to 100, (15, 35), a tick every 5.
class QModifiedRangeSlider1_100 : public LabeledRangeSlider {
    Q_OBJECT

public:
    explicit QModifiedRangeSlider1_100(QWidget* parent = nullptr);
};

// -100 to 100, (-10, 10), a tick every 5.
class QModifiedRangeSlider_100_100 : public LabeledRangeSlider {
    Q_OBJECT

public:
    explicit QModifiedRangeSlider_100_100(QWidget* parent = nullptr);
};

// 1 to 500, (1, 200), a tick every 10.
class QModifiedRangeSlider1_500 : public LabeledRangeSlider {
    Q_OBJECT

public:
    explicit QModifiedRangeSlider1_500(QWidget* parent = nullptr);
};

// =========================================================================================
// Animated page stack: CustomStackedWidget, its fade overlay FadeWidgetTransition, the
// easing-curve and direction names, and the style file "custom_qstacked_widgets.json".
// =========================================================================================

// What the page stack and the functions beside it throw. what() is the message; values() are
// all the error carries, the message first (the curve-name error also carries "animation").
class PageStackError : public platform::Error {
public:
    explicit PageStackError(const QString& message, const QStringList& more = {});
    const QStringList& values() const { return values_; }

private:
    QStringList values_;
};

class CustomStackedWidget;

// A snapshot of the outgoing page laid over the incoming one, fading out with the stack's
// fadeTime and fadeEasingCurve. A child of the incoming page; it deletes itself once faded.
class FadeWidgetTransition : public QWidget {
    Q_OBJECT

public:
    // Throws PageStackError, before anything is built, when a page (or the stack) is missing.
    FadeWidgetTransition(const CustomStackedWidget* animationSettings, QWidget* oldWidget,
                         QWidget* newWidget);

    // One timeline step: the snapshot's opacity becomes 1 - value, unclamped, painted at once.
    void animate(double value);

    QPixmap oldPixmap;
    double pixmapOpacity = 1.0;
    // Child of the overlay.
    QTimeLine* const timeline;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A stacked widget whose page changes can slide, fade, both, or neither (the default). The
// settings are read when a change starts. The int `currentWidget` hides the base's
// currentWidget(): the class reaches its pages by index.
class CustomStackedWidget : public QStackedWidget {
    Q_OBJECT

public:
    explicit CustomStackedWidget(QWidget* parent = nullptr);

    // Stored as given, unchecked.
    void setTransitionDirection(Qt::Orientation direction);
    void setTransitionSpeed(int speed);
    void setFadeSpeed(int speed);
    void setTransitionEasingCurve(QEasingCurve::Type aesingCurve);
    void setFadeCurve(QEasingCurve::Type aesingCurve);
    // Only a bool variant is taken; anything else (the int 1, a string, a null) throws
    // PageStackError and keeps the old value.
    void setFadeTransition(const QVariant& fadeState);
    void setSlideTransition(const QVariant& slideState);

public Q_SLOTS:
    // One page back or on; nothing at either end or on an empty stack.
    void slideToPreviousWidget();
    void slideToNextWidget();

public:
    // Wraps the index into the pages (floored: -7 of 3 pages is 2), then slides when
    // slideTransition is on, else switches at once. Throws PageStackError on an empty stack.
    void slideToWidgetIndex(int index);
    // Slides `newWidget` in; dropped while a slide runs, nothing for the current page. Throws
    // PageStackError, leaving the stack idle, for a widget that is not a page.
    void slideToWidget(QWidget* newWidget);

public Q_SLOTS:
    // Ends a slide: the incoming page becomes current, the outgoing one goes back in place.
    void animationDoneSlot();
    // Shows `widget` by slide, fade, both or a plain switch. A null or foreign widget changes
    // nothing but a warning. Hides the base's slot.
    void setCurrentWidget(QWidget* widget);

public:
    bool fadeTransition = false;
    bool slideTransition = false;
    Qt::Orientation transitionDirection = Qt::Vertical;
    int transitionTime = 500;
    int fadeTime = 500;
    QEasingCurve::Type transitionEasingCurve = QEasingCurve::OutBack;
    QEasingCurve::Type fadeEasingCurve = QEasingCurve::Linear;
    // Indexes of the pages the running or last slide leaves and brings in.
    int currentWidget = 0;
    int nextWidget = 0;
    QPoint _currentWidgetPosition;
    bool widgetActive = false;
    // The overlay setCurrentWidget made last; null once it has faded.
    QPointer<FadeWidgetTransition> fader_widget;

private:
    // The two pages of the running slide; either may go away before it ends.
    QPointer<QWidget> slide_outgoing_;
    QPointer<QWidget> slide_incoming_;
};

// Curve names are the 41 enumerator names of the In/Out/InOut/OutIn families and "Linear",
// exactly (case-sensitive, no trimming); any other text, the empty one included, throws
// PageStackError carrying "Unknown value'<name>' for setEasingCurve() on " and "animation".
QEasingCurve::Type returnAnimationEasingCurve(const QString& easingCurveName);

// "horizontal" or "vertical", lower case; anything else throws PageStackError.
Qt::Orientation returnQtDirection(const QString& direction);

// A click of `pushButton` shows `widgetPage` through the stack's setCurrentWidget; once the
// stack or the page is gone the click does nothing. Every call adds a connection.
void navigationButtons(CustomStackedWidget* stackedWidget, QAbstractButton* pushButton,
                       QWidget* widgetPage);

// Reads "custom_qstacked_widgets.json" in the working folder and applies it to the page
// stacks and buttons below `window`, found by object name. Throws PageStackError; what was
// applied before the error stays. Loading again adds no second identical connection.
void loadJsonStyle(QWidget* window);

// The text step of loadJsonStyle: applies one style-file text (at most 1 MiB) to `window`.
void apply_page_stack_style(QWidget* window, std::string_view text);
