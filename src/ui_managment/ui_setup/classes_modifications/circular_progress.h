// Round progress indicator: a gradient arc over an optional ring, with an optional centred value.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QPropertyAnimation;

class CircularProgress : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE value)

public:
    // The constructor's parameters; callers name only the ones they change, e.g.
    // CircularProgress({.enable_text = false, .enable_bg = false}).
    struct Options {
        int value = 0;
        int progress_width = 10;
        bool is_rounded = true;
        int max_value = 10000;
        bool enable_text = true;
        QString font_family = QStringLiteral("Segoe UI");
        int font_size = 25;
        QString suffix = QStringLiteral("%");
        QString text_color = QStringLiteral("#DFDEDF");
        bool enable_bg = true;
        QString bg_color = QStringLiteral("#1b1b1c");
        QString start_color = QStringLiteral("#4B91F7");
        QString end_color = QStringLiteral("#367AF6");
    };

    // Made without a parent: the caller places the widget afterwards.
    CircularProgress();
    explicit CircularProgress(const Options& options);

    int value() const { return _value; }
    void value(int new_value);

    // Animates from the value on screen to `value` percent (stored in hundredths).
    void set_value(int value);
    void add_shadow(bool enable, int r = 255, int g = 255, int b = 255, int a = 150);

    // Appearance, read afresh at every paint; changing one does not repaint by itself.
    int progress_width;
    bool progress_rounded_cap;
    int max_value;
    QString start_color;
    QString end_color;
    bool enable_text;
    QString font_family;
    int font_size;
    QString suffix;
    QString text_color;
    bool enable_bg;
    QString bg_color;

    // Child of this widget, reused for every change.
    QPropertyAnimation* const animation;
    // The effect installed last; a later add_shadow replaces (and Qt deletes) it.
    QPointer<QGraphicsDropShadowEffect> shadow;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _value;
};
