// Custom widgets: the animated percentage bar, the instant-tooltip label with its tooltip
// window, the media preview tooltip, the preset range sliders, and the animated page stack with
// its style file.
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include "console_line.h"
#include "json_text.h"
#include "platform/regular_file.h"

#include <QAbstractButton>
#include <QCursor>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMediaPlayer>
#include <QMovie>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimeLine>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QVideoWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

// --- CustomProgressBar -------------------------------------------------------------------

CustomProgressBar::CustomProgressBar(QWidget* parent)
    : QProgressBar(parent), animation(new QPropertyAnimation(this, "progress_value", this)) {
    setMinimumSize(100, 30);
    animation->setDuration(500);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
}

void CustomProgressBar::progress_value(int new_value) {
    // Animation steps that land on the shown integer cost no repaint.
    if (new_value == _value)
        return;
    _value = new_value;
    update();
}

void CustomProgressBar::set_value(int value) {
    animation->stop();
    animation->setStartValue(_value);
    animation->setEndValue(value);
    animation->start();
}

void CustomProgressBar::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The 3-pixel strips on the right and at the bottom stay unpainted.
    const QRect track(0, 0, width() - 3, height() - 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(26, 26, 26));
    painter.drawRoundedRect(track, 6, 6);

    // A negative value draws no fill. Past 100 the fill runs on beyond the track and is
    // cut off at the bar's edge; bounding it just past that edge (beyond the rounded end)
    // draws the same pixels and keeps the arithmetic in range.
    const qint64 full_width = qint64(track.width()) * _value / 100;
    const int fill_width = int(std::min<qint64>(full_width, qint64(width()) + 12));
    if (fill_width > 0) {
        QLinearGradient gradient(0, 0, 0, track.height());
        gradient.setColorAt(0, QColor("#4B91F7"));
        gradient.setColorAt(1, QColor("#367AF6"));
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRect(0, 0, fill_width, track.height()), 6, 6);
    }

    painter.setPen(QColor("#f3f3f3"));
    QFont font(QStringLiteral("Arial"), 14);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(track, Qt::AlignCenter, QString::number(_value) + QStringLiteral("%"));
}

// --- PersistentTooltip -------------------------------------------------------------------

namespace {

// The screen holding `pos`, else the one nearest to it (the point may lie just past an edge).
QScreen* screen_near(const QPoint& pos) {
    if (QScreen* screen = QGuiApplication::screenAt(pos))
        return screen;
    QScreen* nearest = nullptr;
    qint64 best = LLONG_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        const qint64 dx = std::max({area.left() - pos.x(), 0, pos.x() - area.right()});
        const qint64 dy = std::max({area.top() - pos.y(), 0, pos.y() - area.bottom()});
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    return nearest;
}

// Moves `pos` so that a window of `size` there lies inside `area`; the top-left corner wins
// when the window is larger than the area.
QPoint inside(const QPoint& pos, const QSize& size, const QRect& area) {
    const int x = std::max(std::min(pos.x(), area.x() + area.width() - size.width()), area.x());
    const int y = std::max(std::min(pos.y(), area.y() + area.height() - size.height()), area.y());
    return QPoint(x, y);
}

// How far the tooltip keeps from the pointer, the same distance the label leaves below and
// to the right of it.
constexpr int pointer_gap = 10;

// `pos` moved inside `area`, but never under the pointer. Pushed back into a corner, the window
// would cover the pointer, which takes the pointer off the label: the label hides the window,
// the pointer is back over the label, which shows it again, and so on. Like the toolkit's own
// tooltips, such a window goes above the pointer instead, or to its left when there is no
// room above.
QPoint placed_off_pointer(const QPoint& pos, const QSize& size, const QRect& area,
                          const QPoint& pointer) {
    const QPoint fitted = inside(pos, size, area);
    if (!QRect(fitted, size).contains(pointer))
        return fitted;
    const QPoint above(fitted.x(), pointer.y() - pointer_gap - size.height());
    const QPoint left(pointer.x() - pointer_gap - size.width(), fitted.y());
    for (const QPoint& candidate : {above, left}) {
        const QPoint moved = inside(candidate, size, area);
        if (!QRect(moved, size).contains(pointer))
            return moved;
    }
    return fitted;
}

} // namespace

PersistentTooltip::PersistentTooltip(QWidget* parent) : QLabel(parent) {
    setWindowFlags(Qt::ToolTip);
    setStyleSheet(
        QStringLiteral("border: 1px solid #121212; color: #f3f3f3; background-color: #2e2e2e;"));
    setWordWrap(true);
    hide();
}

void PersistentTooltip::showAt(const QPoint& pos, const QString& text) {
    setText(text);
    move(pos);
    adjustSize();
    show();
    // A tooltip near the right or bottom edge would otherwise run off the screen. Checked
    // once shown, when the size includes any frame the platform adds.
    if (QScreen* screen = screen_near(pos)) {
        const QPoint fitted = placed_off_pointer(pos, frameGeometry().size(),
                                                 screen->availableGeometry(), QCursor::pos());
        if (fitted != pos)
            move(fitted);
    }
}

void PersistentTooltip::hideTooltip() {
    hide();
}

// --- InstantTooltipLabel -----------------------------------------------------------------

InstantTooltipLabel::InstantTooltipLabel(QWidget* parent, Qt::WindowFlags f)
    : QLabel(parent, f), tooltip(std::make_unique<PersistentTooltip>()) {
    setMouseTracking(true);
}

InstantTooltipLabel::InstantTooltipLabel(const QString& text, QWidget* parent, Qt::WindowFlags f)
    : QLabel(text, parent, f), tooltip(std::make_unique<PersistentTooltip>()) {
    setMouseTracking(true);
}

InstantTooltipLabel::~InstantTooltipLabel() = default;

void InstantTooltipLabel::setToolTip(const QString& text) {
    _tooltip_text = text;
}

void InstantTooltipLabel::enterEvent(QEnterEvent* event) {
    if (!_tooltip_text.isEmpty())
        tooltip->showAt(QCursor::pos() + QPoint(10, 10), _tooltip_text);
    QLabel::enterEvent(event);
}

void InstantTooltipLabel::leaveEvent(QEvent* event) {
    tooltip->hideTooltip();
    QLabel::leaveEvent(event);
}

void InstantTooltipLabel::mousePressEvent(QMouseEvent* /*event*/) {
    // Swallowed: the event stays accepted, so neither the label nor its parent reacts.
}

// --- MediaToolTip ------------------------------------------------------------------------

namespace {

// The last path component's suffix from its last dot, lower case; none when the component
// has no dot or only dots before it (".gif" alone names a hidden file, not a GIF).
QString media_extension(const QString& path) {
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(separator + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    const bool only_dots_before =
        std::all_of(name.begin(), name.begin() + dot, [](QChar c) { return c == u'.'; });
    return only_dots_before ? QString() : name.mid(dot).toLower();
}

const QStringList video_extensions = {".mp4", ".avi", ".mov", ".mkv"};
const QStringList image_extensions = {".jpg", ".jpeg", ".png", ".bmp", ".webp"};

} // namespace

MediaToolTip::MediaToolTip(const QString& media_path, const QString& text, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(5, 5, 5, 5);

    if (!media_path.isEmpty() && QFileInfo::exists(media_path)) {
        const QString extension = media_extension(media_path);
        if (extension == QLatin1String(".gif")) {
            auto* label = new QLabel;
            layout_->addWidget(label);
            movie_ = std::make_unique<QMovie>(media_path);
            label->setMovie(movie_.get());
            movie_->start();
            media_widget = label;
        } else if (video_extensions.contains(extension)) {
            auto* video = new QVideoWidget;
            video->setMinimumHeight(250);
            layout_->addWidget(video);
            // No audio output: the preview plays silently.
            media_player_ = std::make_unique<QMediaPlayer>();
            media_player_->setVideoOutput(video);
            media_player_->setSource(QUrl::fromLocalFile(media_path));
            media_player_->setLoops(QMediaPlayer::Infinite);
            media_player_->play();
            media_widget = video;
        } else if (image_extensions.contains(extension)) {
            auto* label = new QLabel;
            label->setAlignment(Qt::AlignCenter);
            layout_->addWidget(label);
            QPixmap pixmap(media_path);
            if (pixmap.width() > 400 || pixmap.height() > 300)
                pixmap = pixmap.scaled(400, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            label->setPixmap(pixmap);
            media_widget = label;
        }
    }

    if (!text.isEmpty()) {
        text_label = new QLabel(text);
        text_label->setAlignment(Qt::AlignCenter);
        text_label->setWordWrap(true);
        layout_->addWidget(text_label);
    }

    setStyleSheet(
        QStringLiteral("background-color: white; border: 1px solid #CCCCCC; border-radius: 4px;"));
}

MediaToolTip::~MediaToolTip() {
    // Detach the player from the video widget before either is destroyed.
    if (media_player_) {
        media_player_->stop();
        media_player_->setVideoOutput(nullptr);
        media_player_.reset();
    }
    if (movie_) {
        movie_->stop();
        if (auto* label = qobject_cast<QLabel*>(media_widget))
            label->setMovie(nullptr);
        movie_.reset();
    }
}

QSize MediaToolTip::sizeHint() const {
    return QSize(250, layout_->sizeHint().height());
}

void MediaToolTip::cleanup() {
    if (media_player_) {
        media_player_->stop();
        media_player_->setVideoOutput(nullptr);
        // Deferred because cleanup may run inside one of the player's own signals; as a
        // child it still goes with this tooltip if that is destroyed first.
        QMediaPlayer* player = media_player_.release();
        player->setParent(this);
        player->deleteLater();
    }
    if (movie_) {
        movie_->stop();
        if (auto* label = qobject_cast<QLabel*>(media_widget))
            label->setMovie(nullptr);
        movie_.reset();
    }
}

void MediaToolTip::closeEvent(QCloseEvent* event) {
    cleanup();
    QWidget::closeEvent(event);
}

void MediaToolTip::hideEvent(QHideEvent* event) {
    cleanup();
    QWidget::hideEvent(event);
}

// --- Preset range sliders ----------------------------------------------------------------

namespace {

struct PresetRange {
    int minimum;
    int maximum;
    int low;
    int high;
    int tick_interval;
};

// The range comes before the pair: the pair is clamped into the range in force, and the base's
// 0 to 99 would cut negative lows and highs above 99.
void set_up_preset(LabeledRangeSlider& slider, QWidget& min_label, QWidget& max_label,
                   const PresetRange& preset) {
    slider.setRange(preset.minimum, preset.maximum);
    slider.setValue(QList<int>{preset.low, preset.high});
    slider.setTickPosition(QSlider::TicksBelow);
    slider.setTickInterval(preset.tick_interval);
    min_label.setVisible(false);
    max_label.setVisible(false);
}

} // namespace

QModifiedRangeSlider50_50::QModifiedRangeSlider50_50(QWidget* parent)
    : LabeledRangeSlider(Qt::Horizontal, parent) {
    set_up_preset(*this, *_min_label, *_max_label, {-50, 50, -10, 10, 5});
}

QModifiedRangeSlider1_30::QModifiedRangeSlider1_30(QWidget* parent)
    : LabeledRangeSlider(Qt::Horizontal, parent) {
    set_up_preset(*this, *_min_label, *_max_label, {1, 30, 1, 5, 5});
}

QModifiedRangeSlider50_100::QModifiedRangeSlider50_100(QWidget* parent)
    : LabeledRangeSlider(Qt::Horizontal, parent) {
    set_up_preset(*this, *_min_label, *_max_label, {50, 100, 95, 97, 5});
}

QModifiedRangeSlider1_50::QModifiedRangeSlider1_50(QWidget* parent)
    : LabeledRangeSlider(Qt::Horizontal, parent) {
    set_up_preset(*this, *_min_label, *_max_label, {1, 50, 1, 5, 5});
}

QModifiedRangeSlider_180_180::QModifiedRangeSlider_180_180(QWidget* parent)
    : LabeledRangeSlider(Qt::Horizontal, parent) {
    set_up_preset(*this, *_min_label, *_max_label, {-180, 180, -20, 20, 5});
}

QModifiedRangeSlider1_100::QModifiedRangeSlider1_100(QWidget* parent)
    : LabeledRangeSlider(Qt::Horizontal, parent) {
    set_up_preset(*this, *_min_label, *_max_label, {1, 100, 15, 35, 5});
}

QModifiedRangeSlider_100_100::QModifiedRangeSlider_100_100(QWidget* parent)
    : LabeledRangeSlider(Qt::Horizontal, parent) {
    set_up_preset(*this, *_min_label, *_max_label, {-100, 100, -10, 10, 5});
}

QModifiedRangeSlider1_500::QModifiedRangeSlider1_500(QWidget* parent)
    : LabeledRangeSlider(Qt::Horizontal, parent) {
    set_up_preset(*this, *_min_label, *_max_label, {1, 500, 1, 200, 10});
}

// =========================================================================================
// Animated page stack: CustomStackedWidget, FadeWidgetTransition, the easing-curve and
// direction names, and the style file.
// =========================================================================================

PageStackError::PageStackError(const QString& message, const QStringList& more)
    : platform::Error(message), values_(QStringList{message} + more) {}

// --- FadeWidgetTransition ----------------------------------------------------------------

namespace {

// The overlay's parent, once both pages are known to exist: checked before the base is built.
QWidget* overlay_parent(const CustomStackedWidget* settings, QWidget* oldWidget,
                        QWidget* newWidget) {
    if (!settings || !oldWidget || !newWidget)
        throw PageStackError(
            QStringLiteral("A fade needs the page stack, the outgoing and the incoming page"));
    return newWidget;
}

} // namespace

FadeWidgetTransition::FadeWidgetTransition(const CustomStackedWidget* animationSettings,
                                           QWidget* oldWidget, QWidget* newWidget)
    : QWidget(overlay_parent(animationSettings, oldWidget, newWidget)),
      oldPixmap(newWidget->size()), timeline(new QTimeLine(1000, this)) {
    if (!oldPixmap.isNull()) {
        oldPixmap.fill(Qt::transparent);
        oldWidget->render(&oldPixmap);
    }
    connect(timeline, &QTimeLine::valueChanged, this, &FadeWidgetTransition::animate);
    connect(timeline, &QTimeLine::finished, this, &QWidget::close);
    // A faded overlay is never shown again; kept, it would hold a page-sized pixmap until
    // its page went, one more with every fade.
    connect(timeline, &QTimeLine::finished, this, &QObject::deleteLater);
    timeline->setDuration(animationSettings->fadeTime);
    timeline->setEasingCurve(QEasingCurve(animationSettings->fadeEasingCurve));
    timeline->start();
    resize(newWidget->size());
    show();
}

void FadeWidgetTransition::animate(double value) {
    pixmapOpacity = 1.0 - value;
    repaint();
}

void FadeWidgetTransition::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setOpacity(pixmapOpacity);
    painter.drawPixmap(0, 0, oldPixmap);
}

// --- CustomStackedWidget -----------------------------------------------------------------

namespace {

bool only_bool(const QVariant& state, const char* setter) {
    if (state.typeId() != QMetaType::Bool)
        throw PageStackError(QString::fromLatin1(setter) +
                             QStringLiteral("() only accepts boolean variables"));
    return state.toBool();
}

QString describe_widget(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("null");
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(widget->metaObject()->className()),
                                         widget->objectName());
}

} // namespace

CustomStackedWidget::CustomStackedWidget(QWidget* parent) : QStackedWidget(parent) {}

void CustomStackedWidget::setTransitionDirection(Qt::Orientation direction) {
    transitionDirection = direction;
}

void CustomStackedWidget::setTransitionSpeed(int speed) {
    transitionTime = speed;
}

void CustomStackedWidget::setFadeSpeed(int speed) {
    fadeTime = speed;
}

void CustomStackedWidget::setTransitionEasingCurve(QEasingCurve::Type aesingCurve) {
    transitionEasingCurve = aesingCurve;
}

void CustomStackedWidget::setFadeCurve(QEasingCurve::Type aesingCurve) {
    fadeEasingCurve = aesingCurve;
}

void CustomStackedWidget::setFadeTransition(const QVariant& fadeState) {
    fadeTransition = only_bool(fadeState, "setFadeTransition");
}

void CustomStackedWidget::setSlideTransition(const QVariant& slideState) {
    slideTransition = only_bool(slideState, "setSlideTransition");
}

void CustomStackedWidget::slideToPreviousWidget() {
    const int index = currentIndex();
    if (index > 0)
        slideToWidgetIndex(index - 1);
}

void CustomStackedWidget::slideToNextWidget() {
    const int index = currentIndex();
    if (index < count() - 1)
        slideToWidgetIndex(index + 1);
}

void CustomStackedWidget::slideToWidgetIndex(int index) {
    const int pages = count();
    if (pages == 0)
        throw PageStackError(QStringLiteral("The page stack has no page to show"));
    // Floored, so that any index lands on a page: C++'s remainder of -7 by 3 is -1, not 2.
    index = ((index % pages) + pages) % pages;
    if (slideTransition)
        slideToWidget(widget(index));
    else
        setCurrentIndex(index);
}

void CustomStackedWidget::slideToWidget(QWidget* newWidget) {
    if (widgetActive)
        return;
    const int current = currentIndex();
    const int next = indexOf(newWidget);
    if (current == next)
        return;
    // Checked before the flag is set, so that a failed request leaves the stack idle.
    if (next < 0)
        throw PageStackError(QStringLiteral("Cannot slide to %1: it is not a page of this stack")
                                 .arg(describe_widget(newWidget)));
    widgetActive = true;

    QWidget* const incoming = widget(next);
    QWidget* const outgoing = widget(current);
    const QRect frame = frameRect();
    incoming->setGeometry(frame);

    const bool forward = current < next;
    const QPoint offset = transitionDirection == Qt::Horizontal
                              ? QPoint(forward ? -frame.width() : frame.width(), 0)
                              : QPoint(0, forward ? -frame.height() : frame.height());
    const QPoint nextPos = incoming->pos();
    const QPoint curPos = outgoing->pos();
    _currentWidgetPosition = curPos;

    incoming->move(nextPos - offset);
    incoming->show();
    incoming->raise();

    auto* group = new QParallelAnimationGroup(this);
    connect(group, &QAbstractAnimation::finished, this, &CustomStackedWidget::animationDoneSlot);
    const auto add_slide = [&](QWidget* page, const QPoint& from, const QPoint& to) {
        auto* animation = new QPropertyAnimation(page, "pos");
        animation->setDuration(transitionTime);
        animation->setEasingCurve(transitionEasingCurve);
        animation->setStartValue(from);
        animation->setEndValue(to);
        group->addAnimation(animation);
    };
    add_slide(outgoing, curPos, curPos + offset);
    add_slide(incoming, nextPos - offset, nextPos);

    nextWidget = next;
    currentWidget = current;
    slide_outgoing_ = outgoing;
    slide_incoming_ = incoming;
    group->start(QAbstractAnimation::DeleteWhenStopped);

    if (fadeTransition)
        new FadeWidgetTransition(this, outgoing, incoming);
}

void CustomStackedWidget::animationDoneSlot() {
    // Either page may have been removed from the stack or deleted while it slid: only pages
    // still here are touched, and the outgoing one stays shown if it is still the current one.
    if (slide_incoming_ && indexOf(slide_incoming_) >= 0)
        setCurrentIndex(indexOf(slide_incoming_));
    if (slide_outgoing_ && indexOf(slide_outgoing_) >= 0) {
        if (currentIndex() != indexOf(slide_outgoing_))
            slide_outgoing_->hide();
        slide_outgoing_->move(_currentWidgetPosition);
    }
    slide_outgoing_.clear();
    slide_incoming_.clear();
    widgetActive = false;
}

void CustomStackedWidget::setCurrentWidget(QWidget* widget) {
    const int nextIndex = indexOf(widget);
    if (nextIndex < 0) {
        // A style file may name another stack's page; a click must not slide to the last page
        // (the fold of -1) nor throw out of the button's signal.
        qWarning().noquote() << "CustomStackedWidget::setCurrentWidget:" << describe_widget(widget)
                             << "is not a page of" << describe_widget(this) << "- ignored";
        return;
    }
    if (currentIndex() == nextIndex)
        return;
    if (slideTransition)
        slideToWidgetIndex(nextIndex);
    if (fadeTransition) {
        QWidget* const outgoing = QStackedWidget::widget(currentIndex());
        QWidget* const incoming = QStackedWidget::widget(nextIndex);
        // The stack lays out only its current page: one not shown since the stack was last
        // resized (or never shown) still has an old size, and the overlay, which takes the
        // page's size, would cover only part of it. It goes where the current page stands.
        if (!slideTransition)
            incoming->setGeometry(outgoing->geometry());
        fader_widget = new FadeWidgetTransition(this, outgoing, incoming);
        if (!slideTransition)
            setCurrentIndex(nextIndex);
    }
    if (!slideTransition && !fadeTransition)
        setCurrentIndex(nextIndex);
}

// --- Easing-curve and direction names -----------------------------------------------------

namespace {

struct CurveName {
    const char* name;
    QEasingCurve::Type type;
};

// A fixed table rather than the meta-enum: that would also take the curve, spline and custom
// types, which the style file cannot use.
constexpr std::array<CurveName, 41> curve_names{{
    {"Linear", QEasingCurve::Linear},
    {"InQuad", QEasingCurve::InQuad},
    {"OutQuad", QEasingCurve::OutQuad},
    {"InOutQuad", QEasingCurve::InOutQuad},
    {"OutInQuad", QEasingCurve::OutInQuad},
    {"InCubic", QEasingCurve::InCubic},
    {"OutCubic", QEasingCurve::OutCubic},
    {"InOutCubic", QEasingCurve::InOutCubic},
    {"OutInCubic", QEasingCurve::OutInCubic},
    {"InQuart", QEasingCurve::InQuart},
    {"OutQuart", QEasingCurve::OutQuart},
    {"InOutQuart", QEasingCurve::InOutQuart},
    {"OutInQuart", QEasingCurve::OutInQuart},
    {"InQuint", QEasingCurve::InQuint},
    {"OutQuint", QEasingCurve::OutQuint},
    {"InOutQuint", QEasingCurve::InOutQuint},
    {"OutInQuint", QEasingCurve::OutInQuint},
    {"InSine", QEasingCurve::InSine},
    {"OutSine", QEasingCurve::OutSine},
    {"InOutSine", QEasingCurve::InOutSine},
    {"OutInSine", QEasingCurve::OutInSine},
    {"InExpo", QEasingCurve::InExpo},
    {"OutExpo", QEasingCurve::OutExpo},
    {"InOutExpo", QEasingCurve::InOutExpo},
    {"OutInExpo", QEasingCurve::OutInExpo},
    {"InCirc", QEasingCurve::InCirc},
    {"OutCirc", QEasingCurve::OutCirc},
    {"InOutCirc", QEasingCurve::InOutCirc},
    {"OutInCirc", QEasingCurve::OutInCirc},
    {"InElastic", QEasingCurve::InElastic},
    {"OutElastic", QEasingCurve::OutElastic},
    {"InOutElastic", QEasingCurve::InOutElastic},
    {"OutInElastic", QEasingCurve::OutInElastic},
    {"InBack", QEasingCurve::InBack},
    {"OutBack", QEasingCurve::OutBack},
    {"InOutBack", QEasingCurve::InOutBack},
    {"OutInBack", QEasingCurve::OutInBack},
    {"InBounce", QEasingCurve::InBounce},
    {"OutBounce", QEasingCurve::OutBounce},
    {"InOutBounce", QEasingCurve::InOutBounce},
    {"OutInBounce", QEasingCurve::OutInBounce},
}};

} // namespace

QEasingCurve::Type returnAnimationEasingCurve(const QString& easingCurveName) {
    for (const CurveName& entry : curve_names) {
        if (easingCurveName == QLatin1String(entry.name))
            return entry.type;
    }
    throw PageStackError(QStringLiteral("Unknown value'") + easingCurveName +
                             QStringLiteral("' for setEasingCurve() on "),
                         {QStringLiteral("animation")});
}

Qt::Orientation returnQtDirection(const QString& direction) {
    if (direction.isEmpty())
        throw PageStackError(QStringLiteral(
            "Empty direction name given, please use Vertical or Horizontal direction"));
    if (direction == QLatin1String("horizontal"))
        return Qt::Horizontal;
    if (direction == QLatin1String("vertical"))
        return Qt::Vertical;
    throw PageStackError(QStringLiteral("Unknown direction name given (") + direction +
                         QStringLiteral("), please use Vertical or Horizontal direction"));
}

// --- Navigation buttons and the style file -----------------------------------------------

namespace {

enum class PageAction { next, previous, page };

// The context of one button connection; it goes with its button, stack or page, and so does
// the connection. It also tells the style file which connections it has made already.
class NavigationConnection : public QObject {
public:
    NavigationConnection(QAbstractButton* button, CustomStackedWidget* stack, PageAction action,
                         QWidget* page)
        : QObject(button), stack(stack), action(action), page(page) {
        connect(stack, &QObject::destroyed, this, &QObject::deleteLater);
        if (page)
            connect(page, &QObject::destroyed, this, &QObject::deleteLater);
    }

    bool same(const CustomStackedWidget* other_stack, PageAction other_action,
              const QWidget* other_page) const {
        return stack == other_stack && action == other_action && page == other_page;
    }

    const QPointer<CustomStackedWidget> stack;
    const PageAction action;
    const QPointer<QWidget> page;
    bool from_style_file = false;
};

void connect_navigation(QAbstractButton* button, CustomStackedWidget* stack, PageAction action,
                        QWidget* page, bool from_style_file) {
    if (from_style_file) {
        for (QObject* child : button->children()) {
            const auto* made = dynamic_cast<const NavigationConnection*>(child);
            if (made && made->from_style_file && made->same(stack, action, page))
                return;
        }
    }
    auto* context = new NavigationConnection(button, stack, action, page);
    context->from_style_file = from_style_file;
    QObject::connect(button, &QAbstractButton::clicked, context, [context](bool /*checked*/) {
        CustomStackedWidget* const target = context->stack;
        if (!target)
            return;
        switch (context->action) {
        case PageAction::next:
            target->slideToNextWidget();
            break;
        case PageAction::previous:
            target->slideToPreviousWidget();
            break;
        case PageAction::page:
            if (context->page)
                target->setCurrentWidget(context->page);
            break;
        }
    });
}

} // namespace

void navigationButtons(CustomStackedWidget* stackedWidget, QAbstractButton* pushButton,
                       QWidget* widgetPage) {
    if (!stackedWidget || !pushButton || !widgetPage)
        throw PageStackError(
            QStringLiteral("navigationButtons() needs a page stack, a button and a page"));
    connect_navigation(pushButton, stackedWidget, PageAction::page, widgetPage, false);
}

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* style_file_name = "custom_qstacked_widgets.json";
// Outside input: a larger file is refused before it is parsed.
constexpr std::size_t style_text_limit = 1 << 20;

QString style_file_too_large() {
    return QStringLiteral("The style file is larger than 1 MiB; not read");
}

QString json_quoted(const std::string& key) {
    // Keys come from parsed, valid UTF-8 text, so dumping them cannot fail.
    return QString::fromStdString(Json(key).dump());
}

// Where a value stands in the file, as the messages show it:
// "QStackedWidget"[1]."navigation"[0]."nextPage".
class Place {
public:
    static Place root_key(const std::string& key) { return Place(json_quoted(key)); }
    Place key(const std::string& name) const {
        return Place(text_ + QLatin1Char('.') + json_quoted(name));
    }
    Place at(std::size_t index) const {
        return Place(text_ + QLatin1Char('[') + QString::number(index) + QLatin1Char(']'));
    }
    [[noreturn]] void fail(const char* what) const {
        throw PageStackError(text_ + QStringLiteral(" must be ") + QString::fromLatin1(what));
    }

private:
    explicit Place(QString text) : text_(std::move(text)) {}
    QString text_;
};

// The value under `key` of an object, or null when the key is absent.
const Json* member(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json& as_list(const Json& value, const Place& place) {
    if (!value.is_array())
        place.fail("a list");
    return value;
}

const Json& as_object(const Json& value, const Place& place) {
    if (!value.is_object())
        place.fail("an object");
    return value;
}

QString as_text(const Json& value, const Place& place) {
    if (!value.is_string())
        place.fail("a string");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

// The truth of "active", as a script reads it: false, null, 0, "", [] and {} are false.
bool truth(const Json& value) {
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return value.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned:
        return value.get<std::uint64_t>() != 0;
    case Json::value_t::number_float:
        return value.get<double>() != 0.0;
    case Json::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
        return !value.empty();
    default:
        return false;
    }
}

// A duration in whole milliseconds (a fractional one rounded); none when it is 0 or less.
std::optional<int> milliseconds(const Json& value, const Place& place) {
    if (!value.is_number())
        place.fail("a number");
    constexpr double int_limit = static_cast<double>(INT_MAX);
    double rounded = 0;
    if (value.is_number_unsigned())
        rounded = static_cast<double>(value.get<std::uint64_t>());
    else if (value.is_number_integer())
        rounded = static_cast<double>(value.get<std::int64_t>());
    else
        rounded = std::round(value.get<double>());
    if (rounded > int_limit)
        place.fail("at most 2147483647 milliseconds");
    if (!(rounded > 0))
        return std::nullopt;
    return static_cast<int>(rounded);
}

// The window's widget of that object name at any depth; none for an empty name, which
// would otherwise match every unnamed widget.
QWidget* named_widget(QWidget* window, const QString& name) {
    if (name.isEmpty())
        return nullptr;
    return window->findChild<QWidget*>(name);
}

QAbstractButton* as_button(QWidget* widget, const QString& name) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button)
        throw PageStackError(QStringLiteral("Widget '") + name +
                             QStringLiteral("' is not a button. Please check your JSon file"));
    return button;
}

// Reads an "easingCurve" under `object`, if any, into `curve`.
void read_curve(const Json& object, const Place& place, QEasingCurve::Type& curve) {
    if (const Json* value = member(object, "easingCurve")) {
        const QString name = as_text(*value, place.key("easingCurve"));
        if (!name.isEmpty())
            curve = returnAnimationEasingCurve(name);
    }
}

void read_duration(const Json& object, const Place& place, int& duration) {
    if (const Json* value = member(object, "duration")) {
        if (const std::optional<int> ms = milliseconds(*value, place.key("duration")))
            duration = *ms;
    }
}

// Fade objects, then slide objects, in file order; an inactive object is ignored whole.
void apply_animation(CustomStackedWidget& stack, const Json& animation, const Place& place) {
    if (const Json* fades = member(animation, "fade")) {
        const Place list_place = place.key("fade");
        const Json& list = as_list(*fades, list_place);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Place at = list_place.at(i);
            const Json& fade = as_object(list[i], at);
            const Json* active = member(fade, "active");
            if (!active || !truth(*active))
                continue;
            stack.fadeTransition = true;
            read_duration(fade, at, stack.fadeTime);
            read_curve(fade, at, stack.fadeEasingCurve);
        }
    }
    if (const Json* slides = member(animation, "slide")) {
        const Place list_place = place.key("slide");
        const Json& list = as_list(*slides, list_place);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Place at = list_place.at(i);
            const Json& slide = as_object(list[i], at);
            const Json* active = member(slide, "active");
            if (!active || !truth(*active))
                continue;
            stack.slideTransition = true;
            read_duration(slide, at, stack.transitionTime);
            read_curve(slide, at, stack.transitionEasingCurve);
            if (const Json* value = member(slide, "direction")) {
                const QString name = as_text(*value, at.key("direction"));
                if (!name.isEmpty())
                    stack.transitionDirection = returnQtDirection(name);
            }
        }
    }
}

// "nextPage" and "previousPage": a name that finds no widget is reported and passed over.
void connect_step_button(QWidget* window, CustomStackedWidget& stack, const Json& navigation,
                         const char* key, PageAction action, const Place& place) {
    const Json* value = member(navigation, key);
    if (!value)
        return;
    const QString name = as_text(*value, place.key(key));
    QWidget* widget = named_widget(window, name);
    if (!widget) {
        write_console_line(QStringLiteral("No button found"));
        return;
    }
    connect_navigation(as_button(widget, name), &stack, action, nullptr, true);
}

void apply_navigation(QWidget* window, CustomStackedWidget& stack, const Json& navigation,
                      const Place& place) {
    connect_step_button(window, stack, navigation, "nextPage", PageAction::next, place);
    connect_step_button(window, stack, navigation, "previousPage", PageAction::previous, place);
    const Json* buttons = member(navigation, "navigationButtons");
    if (!buttons)
        return;
    const Place list_place = place.key("navigationButtons");
    const Json& list = as_list(*buttons, list_place);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Place at = list_place.at(i);
        for (const auto& pair : as_object(list[i], at).items()) {
            const QString button_name = QString::fromStdString(pair.key());
            const QString page_name = as_text(pair.value(), at.key(pair.key()));
            QWidget* page = named_widget(window, page_name);
            if (!page)
                throw PageStackError(QStringLiteral("Unknown widget '") + page_name +
                                     QStringLiteral("'. Please check your JSon file"));
            QWidget* button = named_widget(window, button_name);
            if (!button)
                throw PageStackError(QStringLiteral("Unknown button '") + button_name +
                                     QStringLiteral("'. Please check your JSon file"));
            connect_navigation(as_button(button, button_name), &stack, PageAction::page, page,
                               true);
        }
    }
}

void apply_entry(QWidget* window, const Json& entry, const Place& place) {
    const Json* name_value = member(entry, "name");
    if (!name_value)
        return;
    const QString name = as_text(*name_value, place.key("name"));
    QWidget* widget = named_widget(window, name);
    if (!widget)
        return;
    auto* stack = qobject_cast<CustomStackedWidget*>(widget);
    if (!stack)
        throw PageStackError(QStringLiteral("Widget '") + name +
                             QStringLiteral("' is not a page stack. Please check your JSon file"));

    // Transitions first, then navigation, whatever the order of the keys in the file.
    if (const Json* animations = member(entry, "transitionAnimation")) {
        const Place list_place = place.key("transitionAnimation");
        const Json& list = as_list(*animations, list_place);
        for (std::size_t i = 0; i < list.size(); ++i)
            apply_animation(*stack, as_object(list[i], list_place.at(i)), list_place.at(i));
    }
    if (const Json* navigations = member(entry, "navigation")) {
        const Place list_place = place.key("navigation");
        const Json& list = as_list(*navigations, list_place);
        for (std::size_t i = 0; i < list.size(); ++i)
            apply_navigation(window, *stack, as_object(list[i], list_place.at(i)),
                             list_place.at(i));
    }
}

} // namespace

void apply_page_stack_style(QWidget* window, std::string_view text) {
    if (!window)
        throw PageStackError(QStringLiteral("The page-stack style needs a window"));
    if (text.size() > style_text_limit)
        throw PageStackError(style_file_too_large());
    std::string reason;
    const std::optional<Json> document = parse_json_text(text, &reason);
    if (!document)
        throw PageStackError(QStringLiteral("The style file is not valid JSON: ") +
                             QString::fromStdString(reason));
    if (!document->is_object())
        throw PageStackError(QStringLiteral("The style file's top level must be an object"));
    const Json* stacks = member(*document, "QStackedWidget");
    if (!stacks)
        return;
    const Place list_place = Place::root_key("QStackedWidget");
    const Json& list = as_list(*stacks, list_place);
    for (std::size_t i = 0; i < list.size(); ++i)
        apply_entry(window, as_object(list[i], list_place.at(i)), list_place.at(i));
}

void loadJsonStyle(QWidget* window) {
    const QString name = QString::fromLatin1(style_file_name);
    // Only a regular file is read, and what stands there is checked without blocking: a pipe
    // under the name would hold an ordinary open until something wrote to it.
    const platform::RegularFileRead read =
        platform::read_regular_file(name, qint64(style_text_limit));
    using Status = platform::RegularFileRead::Status;
    switch (read.status) {
    case Status::missing:
        throw PageStackError(QStringLiteral("Cannot read \"%1\": no such file").arg(name));
    case Status::not_regular:
        throw PageStackError(QStringLiteral("Cannot read \"%1\": not a regular file").arg(name));
    case Status::failed:
        throw PageStackError(QStringLiteral("Cannot read \"%1\": %2").arg(name, read.error));
    case Status::too_large:
        throw PageStackError(style_file_too_large());
    case Status::read:
        break;
    }
    apply_page_stack_style(
        window, std::string_view(read.bytes.constData(), std::size_t(read.bytes.size())));
}
