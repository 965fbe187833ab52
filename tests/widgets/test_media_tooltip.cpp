// Tests of the media preview tooltip: the preview chosen by extension, image scaling, the
// caption and size hint, and the release of the player and the animation.
#include "support/core/media.h"
#include "support/core/programs.h"
#include "support/core/time_limits.h"
#include "ui_managment/ui_setup/classes_modifications/QSuperWidgets.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMediaPlayer>
#include <QMovie>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QVideoSink>
#include <QVideoWidget>

// A single temporary directory holds every fixture file; initTestCase fills it before any other
// slot runs.
class TestMediaTooltip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void preview_is_chosen_by_extension_data();
    void preview_is_chosen_by_extension();
    void video_preview_plays_silently_in_a_loop();
    void still_images_are_scaled_down_only_data();
    void still_images_are_scaled_down_only();
    void animation_keeps_its_own_frame_size();
    void caption_and_size_hint();
    void hiding_releases_the_player_and_the_animation();
    void destroying_an_active_tooltip_frees_its_player();

private:
    // Resolves a name inside the temporary directory.
    QString path(const QString& name) const { return dir.filePath(name); }
    QString copy_as(const QString& source, const QString& name) const;

    // Removed together with its contents when the test object is destroyed.
    QTemporaryDir dir;
};

// QFile::copy does not overwrite an existing file, so the target is removed first; on failure the
// empty result makes the caller's check fail.
QString TestMediaTooltip::copy_as(const QString& source, const QString& name) const {
    QFile::remove(path(name));
    return QFile::copy(path(source), path(name)) ? path(name) : QString();
}

// Builds a one-second 160x120 clip, a 0.6-second 500x400 GIF, a 640x480 picture in three formats,
// a .png file that holds plain text, and a directory whose name ends in .mp4.
void TestMediaTooltip::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(test_support::make_lavfi_clip(path("clip.mp4"), "testsrc2=s=160x120:r=10", 1.0));
    QVERIFY(
        test_support::run_ffmpeg({"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                  "testsrc=s=500x400:r=5", "-t", "0.6", path("anim.gif")}));
    // 640x480 shrinks by the same factor, 1.6, on both axes into the 400x300 limit, so the
    // previews of these pictures are exactly 400x300.
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path("still.png")));
    QVERIFY(image.save(path("still.jpeg")));
    QVERIFY(image.save(path("still.bmp")));
    QFile broken(path("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not an image at all");
    broken.close();
    QVERIFY(QDir(dir.path()).mkdir("folder.mp4"));
}

// The preview is chosen only by the final suffix, ignoring case: content is never inspected (the
// text file still gets an image label), but the path must exist (a missing .png gets nothing, an
// existing folder named .mp4 gets a video widget).
void TestMediaTooltip::preview_is_chosen_by_extension_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");

    QTest::newRow("gif") << "anim.gif"
                         << "anim.gif"
                         << "animation";
    QTest::newRow("gif in capitals") << "anim.gif"
                                     << "ANIM.GIF"
                                     << "animation";
    QTest::newRow("suffix after gif") << "anim.gif"
                                      << "anim.gif.txt"
                                      << "none";
    // Names made up only of dots and the suffix show nothing.
    QTest::newRow("dot file") << "anim.gif"
                              << ".gif"
                              << "none";
    QTest::newRow("dots before the suffix") << "anim.gif"
                                            << "..gif"
                                            << "none";
    QTest::newRow("mp4") << "clip.mp4"
                         << "clip.mp4"
                         << "video";
    QTest::newRow("mixed-case mp4") << "clip.mp4"
                                    << "clip.Mp4"
                                    << "video";
    QTest::newRow("mkv") << "clip.mp4"
                         << "clip.mkv"
                         << "video";
    QTest::newRow("avi") << "clip.mp4"
                         << "clip.avi"
                         << "video";
    QTest::newRow("mov") << "clip.mp4"
                         << "clip.mov"
                         << "video";
    QTest::newRow("png") << "still.png"
                         << "still.PNG"
                         << "image";
    QTest::newRow("jpeg") << "still.jpeg"
                          << "still.jpeg"
                          << "image";
    QTest::newRow("jpg") << "still.jpeg"
                         << "still.jpg"
                         << "image";
    QTest::newRow("bmp") << "still.bmp"
                         << "still.bmp"
                         << "image";
    QTest::newRow("other extension") << "still.png"
                                     << "still.tiff"
                                     << "none";
    QTest::newRow("no extension") << "still.png"
                                  << "still"
                                  << "none";
    QTest::newRow("undecodable image") << "broken.png"
                                       << "broken.png"
                                       << "image";
    // An empty source means the path is used as it is, with no copy; missing.png is never created.
    QTest::newRow("missing file") << ""
                                  << "missing.png"
                                  << "none";
    QTest::newRow("existing folder") << ""
                                     << "folder.mp4"
                                     << "video";
    QTest::newRow("no path") << ""
                             << ""
                             << "none";
}

// Also checks the common frame for every kind: tooltip flags, a 5-pixel margin, and the preview
// widget as the first item of the layout.
void TestMediaTooltip::preview_is_chosen_by_extension() {
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, kind);

    QString media;
    // The fixture is used in place when the name is unchanged; otherwise a copy under the new name
    // lets one fixture stand for many extensions. An empty name leaves the path empty.
    if (!name.isEmpty())
        media = source.isEmpty() || source == name ? path(name) : copy_as(source, name);
    if (!source.isEmpty())
        QVERIFY(!media.isEmpty());

    MediaToolTip tooltip(media);
    // Only these two flags are checked; any others the tooltip sets are masked off.
    QCOMPARE(tooltip.windowFlags() & (Qt::ToolTip | Qt::FramelessWindowHint),
             Qt::ToolTip | Qt::FramelessWindowHint);
    // The tooltip's own layout() returns the same layout object that is installed on the widget.
    QCOMPARE(static_cast<QLayout*>(tooltip.layout()), tooltip.QWidget::layout());
    QCOMPARE(tooltip.layout()->contentsMargins(), QMargins(5, 5, 5, 5));

    if (kind == "none") {
        QCOMPARE(tooltip.media_widget, nullptr);
        QCOMPARE(tooltip.media_player(), nullptr);
        QCOMPARE(tooltip.movie(), nullptr);
        QCOMPARE(tooltip.layout()->count(), 0);
        return;
    }
    QVERIFY(tooltip.media_widget);
    QCOMPARE(tooltip.media_widget->parentWidget(), &tooltip);
    QCOMPARE(tooltip.layout()->indexOf(tooltip.media_widget), 0);

    if (kind == "animation") {
        auto* label = qobject_cast<QLabel*>(tooltip.media_widget);
        QVERIFY(label);
        QVERIFY(tooltip.movie());
        QCOMPARE(label->movie(), tooltip.movie());
        // The animation is already running straight after construction.
        QCOMPARE(tooltip.movie()->state(), QMovie::Running);
        QCOMPARE(tooltip.media_player(), nullptr);
    } else if (kind == "video") {
        auto* video = qobject_cast<QVideoWidget*>(tooltip.media_widget);
        QVERIFY(video);
        QCOMPARE(video->minimumHeight(), 250);
        QMediaPlayer* player = tooltip.media_player();
        QVERIFY(player);
        QCOMPARE(player->videoOutput(), video);
        // No audio output is attached, so the preview plays with no sound.
        QCOMPARE(player->audioOutput(), nullptr);
        QCOMPARE(player->source(), QUrl::fromLocalFile(media));
        QCOMPARE(player->loops(), int(QMediaPlayer::Infinite));
        QCOMPARE(tooltip.movie(), nullptr);
    } else {
        auto* label = qobject_cast<QLabel*>(tooltip.media_widget);
        QVERIFY(label);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(tooltip.media_player(), nullptr);
        QCOMPARE(tooltip.movie(), nullptr);
        // The unreadable file still gets an image label, just with a null pixmap.
        if (name.startsWith("broken"))
            QVERIFY(label->pixmap().isNull());
        else
            QCOMPARE(label->pixmap().size(), QSize(400, 300));
    }
}

// Playback starts at construction, so it is checked without ever showing the tooltip.
void TestMediaTooltip::video_preview_plays_silently_in_a_loop() {
    MediaToolTip tooltip(path("clip.mp4"));
    auto* video = qobject_cast<QVideoWidget*>(tooltip.media_widget);
    QVERIFY(video);
    QMediaPlayer* player = tooltip.media_player();
    QVERIFY(player);

    // Playing from construction on, before the tooltip is ever shown; a one-second clip
    // that keeps delivering frames long after its end has started again.
    int frames = 0;
    // Frames are counted at the video sink, which receives them even though the widget is never
    // shown.
    connect(video->videoSink(), &QVideoSink::videoFrameChanged, this, [&] { ++frames; });
    QTRY_VERIFY_WITH_TIMEOUT(frames > 0, test_support::time_limit_ms(20000));
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QCOMPARE(player->error(), QMediaPlayer::NoError);
    int loops_seen = 0;
    connect(player, &QMediaPlayer::positionChanged, this,
            [&, last = qint64(0)](qint64 position) mutable {
                // Only a backward jump of more than 200 ms counts as a restart, so small backward
                // steps in the reports are ignored; for example, 950 then 30 counts because 230 <
                // 950.
                if (position + 200 < last)
                    ++loops_seen;
                last = position;
            });
    QTRY_VERIFY_WITH_TIMEOUT(loops_seen > 0, test_support::time_limit_ms(20000));
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    QCOMPARE(player->audioOutput(), nullptr);
}

// The limit box is 400x300; the aspect ratio is kept, and pictures are only ever shrunk.
void TestMediaTooltip::still_images_are_scaled_down_only_data() {
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("shown");

    QTest::newRow("exactly the limit") << QSize(400, 300) << QSize(400, 300);
    QTest::newRow("twice the limit") << QSize(800, 600) << QSize(400, 300);
    // 300x600 is limited by height: 300/600 = 0.5 gives 150x300.
    QTest::newRow("too tall") << QSize(300, 600) << QSize(150, 300);
    // 500x100 is limited by width: 400/500 = 0.8 gives 400x80.
    QTest::newRow("too wide") << QSize(500, 100) << QSize(400, 80);
    QTest::newRow("small is not enlarged") << QSize(120, 90) << QSize(120, 90);
}

void TestMediaTooltip::still_images_are_scaled_down_only() {
    QFETCH(QSize, original);
    QFETCH(QSize, shown);

    QImage image(original, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The name carries the size, so each row writes its own file.
    const QString file =
        path(QStringLiteral("image_%1x%2.png").arg(original.width()).arg(original.height()));
    QVERIFY(image.save(file));

    MediaToolTip tooltip(file);
    auto* label = qobject_cast<QLabel*>(tooltip.media_widget);
    QVERIFY(label);
    QCOMPARE(label->pixmap().size(), shown);
}

// The animation is not held to the 400x300 limit of still pictures: an empty scaled size means no
// scaling, and frames stay at 500x400.
void TestMediaTooltip::animation_keeps_its_own_frame_size() {
    MediaToolTip tooltip(path("anim.gif"));
    QVERIFY(tooltip.movie());
    QCOMPARE(tooltip.movie()->scaledSize(), QSize());
    QCOMPARE(tooltip.movie()->currentPixmap().size(), QSize(500, 400));
}

// A tooltip with no path and no caption has no children at all, yet still reports a 250x10 size
// hint and carries its style sheet.
void TestMediaTooltip::caption_and_size_hint() {
    MediaToolTip empty;
    QVERIFY(empty.findChildren<QWidget*>().isEmpty());
    QCOMPARE(empty.text_label, nullptr);
    QCOMPARE(empty.sizeHint(), QSize(250, 10));
    QCOMPARE(
        empty.styleSheet(),
        QStringLiteral("background-color: white; border: 1px solid #CCCCCC; border-radius: 4px;"));

    MediaToolTip captioned(path("still.png"), QStringLiteral("Подпись к картинке"));
    QVERIFY(captioned.text_label);
    QCOMPARE(captioned.text_label->text(), QStringLiteral("Подпись к картинке"));
    QCOMPARE(captioned.text_label->alignment(), Qt::AlignCenter);
    QVERIFY(captioned.text_label->wordWrap());
    // The caption follows the preview in the layout.
    QCOMPARE(captioned.layout()->indexOf(captioned.text_label), 1);
    // Width fixed at 250 whatever the picture; height follows the layout, margins included.
    QCOMPARE(captioned.sizeHint().width(), 250);
    QCOMPARE(captioned.sizeHint().height(), captioned.layout()->sizeHint().height());
    // 300 for the picture plus 5 + 5 for the margins; anything above that is the caption's height.
    QVERIFY(captioned.sizeHint().height() > 300 + 10);

    // With no path, the caption is the layout's only item.
    MediaToolTip caption_only(QString(), QStringLiteral("caption"));
    QCOMPARE(caption_only.media_widget, nullptr);
    QCOMPARE(caption_only.layout()->count(), 1);
}

// Hiding releases only the animation; the label and caption stay, and the tooltip can be shown
// again.
void TestMediaTooltip::hiding_releases_the_player_and_the_animation() {
    MediaToolTip animation(path("anim.gif"), QStringLiteral("gif"));
    auto* label = qobject_cast<QLabel*>(animation.media_widget);
    animation.show();
    animation.hide();
    QCOMPARE(animation.movie(), nullptr);
    QCOMPARE(label->movie(), nullptr);
    QVERIFY(animation.text_label);
    animation.cleanup(); // again: nothing left to release
    animation.show();
    QVERIFY(animation.isVisible());

    MediaToolTip video(path("clip.mp4"));
    QPointer<QMediaPlayer> player = video.media_player();
    video.show();
    // close() counts as hiding here: the player is detached from the video output, stopped and
    // dropped, but it is deleted only once the event loop runs, hence the timed wait.
    video.close();
    QCOMPARE(video.media_player(), nullptr);
    QVERIFY(player);
    QCOMPARE(player->videoOutput(), nullptr);
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
    QTRY_VERIFY_WITH_TIMEOUT(player.isNull(), test_support::event_limit_ms());

    // A still picture keeps its pixmap across hide and show, unlike the animation.
    MediaToolTip still(path("still.png"), QStringLiteral("still"));
    still.show();
    still.hide();
    still.show();
    QVERIFY(!qobject_cast<QLabel*>(still.media_widget)->pixmap().isNull());
    QVERIFY(still.text_label->isVisible());
}

void TestMediaTooltip::destroying_an_active_tooltip_frees_its_player() {
    // Released by cleanup but not yet deleted: goes with the tooltip.
    auto released = std::make_unique<MediaToolTip>(path("clip.mp4"));
    QPointer<QMediaPlayer> player = released->media_player();
    // cleanup leaves the player alive, with its deletion still pending.
    released->cleanup();
    QVERIFY(player);
    released.reset();
    // No event loop ran, so the tooltip's destructor itself deleted the player.
    QVERIFY(player.isNull());

    // Never cleaned up: the tooltip's own destruction stops and frees player and movie.
    auto playing = std::make_unique<MediaToolTip>(path("clip.mp4"));
    player = playing->media_player();
    playing.reset();
    QVERIFY(player.isNull());

    auto animated = std::make_unique<MediaToolTip>(path("anim.gif"));
    QPointer<QMovie> movie = animated->movie();
    animated.reset();
    // The movie is freed the same way when the tooltip is destroyed without cleanup.
    QVERIFY(movie.isNull());
}

QTEST_MAIN(TestMediaTooltip)
#include "test_media_tooltip.moc"
