// Custom widgets of the main window: the animated percentage bar, the instant-tooltip label
// with its tooltip window, and the media preview tooltip.
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMediaPlayer>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <algorithm>
#include <climits>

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
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), _layout(new QVBoxLayout(this)) {
    _layout->setContentsMargins(5, 5, 5, 5);

    if (!media_path.isEmpty() && QFileInfo::exists(media_path)) {
        const QString extension = media_extension(media_path);
        if (extension == QLatin1String(".gif")) {
            auto* label = new QLabel;
            _layout->addWidget(label);
            _movie = std::make_unique<QMovie>(media_path);
            label->setMovie(_movie.get());
            _movie->start();
            media_widget = label;
        } else if (video_extensions.contains(extension)) {
            auto* video = new QVideoWidget;
            video->setMinimumHeight(250);
            _layout->addWidget(video);
            // No audio output: the preview plays silently.
            _media_player = std::make_unique<QMediaPlayer>();
            _media_player->setVideoOutput(video);
            _media_player->setSource(QUrl::fromLocalFile(media_path));
            _media_player->setLoops(QMediaPlayer::Infinite);
            _media_player->play();
            media_widget = video;
        } else if (image_extensions.contains(extension)) {
            auto* label = new QLabel;
            label->setAlignment(Qt::AlignCenter);
            _layout->addWidget(label);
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
        _layout->addWidget(text_label);
    }

    setStyleSheet(
        QStringLiteral("background-color: white; border: 1px solid #CCCCCC; border-radius: 4px;"));
}

MediaToolTip::~MediaToolTip() {
    // Detach the player from the video widget before either is destroyed.
    if (_media_player) {
        _media_player->stop();
        _media_player->setVideoOutput(nullptr);
        _media_player.reset();
    }
    if (_movie) {
        _movie->stop();
        if (auto* label = qobject_cast<QLabel*>(media_widget))
            label->setMovie(nullptr);
        _movie.reset();
    }
}

QSize MediaToolTip::sizeHint() const {
    return QSize(250, _layout->sizeHint().height());
}

void MediaToolTip::cleanup() {
    if (_media_player) {
        _media_player->stop();
        _media_player->setVideoOutput(nullptr);
        // Deferred because cleanup may run inside one of the player's own signals; as a
        // child it still goes with this tooltip if that is destroyed first.
        QMediaPlayer* player = _media_player.release();
        player->setParent(this);
        player->deleteLater();
    }
    if (_movie) {
        _movie->stop();
        if (auto* label = qobject_cast<QLabel*>(media_widget))
            label->setMovie(nullptr);
        _movie.reset();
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
