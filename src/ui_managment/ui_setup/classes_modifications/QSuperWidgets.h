// Custom widgets of the main window: the animated percentage bar, the instant-tooltip label
// with its tooltip window, and the media preview tooltip.
#pragma once

#include "ui_managment/ui_setup/classes_modifications/range_sliders/labeled_sliders.h"

#include <QLabel>
#include <QProgressBar>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QEnterEvent;
class QHideEvent;
class QMediaPlayer;
class QMouseEvent;
class QMovie;
class QPaintEvent;
class QPropertyAnimation;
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
    QVBoxLayout* layout() const { return _layout; }

    // The preview (a QLabel or a QVideoWidget); null when no preview was built.
    QWidget* media_widget = nullptr;
    // Owned here until cleanup() releases them; null for the other kinds of media.
    QMediaPlayer* media_player() const { return _media_player.get(); }
    QMovie* movie() const { return _movie.get(); }
    // Exists only when a caption was given.
    QLabel* text_label = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVBoxLayout* _layout;
    std::unique_ptr<QMediaPlayer> _media_player;
    std::unique_ptr<QMovie> _movie;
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
