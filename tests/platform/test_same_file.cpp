// Whether an output path is one of the inputs, for the spellings a caller may give it: each is
// checked against what the system itself opens under that name.
#include "platform/same_file.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool make_link(const QString& target, const QString& name) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) ==
           0;
}

// Where the system itself would write `path`: the file it creates there, read back through the
// input's name. True when that write reached the input.
bool a_write_reaches(const QString& path, const QString& input) {
    const QByteArray marker = "written through " + QFile::encodeName(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, marker.constData(), marker.size()) == marker.size();
    ::close(fd);
    QFile file(input);
    return written && file.open(QIODevice::ReadOnly) && file.readAll() == marker;
}

} // namespace

class TestSameFile : public QObject {
    Q_OBJECT

private slots:
    // The working folder holds source.mp4, a folder sub, deep/er and a link jump to deep/er.
    void a_spelling_is_the_input_where_the_system_opens_it_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("same");
        QTest::newRow("the name itself") << "source.mp4" << true;
        QTest::newRow("./") << "./source.mp4" << true;
        QTest::newRow("a doubled slash") << ".//source.mp4" << true;
        QTest::newRow("sub/..") << "sub/../source.mp4" << true;
        QTest::newRow("a missing folder and ..") << "missing/../source.mp4" << true;
        QTest::newRow("absolute") << "@/source.mp4" << true;
        QTest::newRow("through /proc/self/cwd") << "/proc/self/cwd/source.mp4" << true;
        QTest::newRow("a link to the source") << "link.mp4" << true;
        QTest::newRow("a link to a link to the source") << "chain.mp4" << true;
        QTest::newRow("a hard link") << "hard.mp4" << true;
        QTest::newRow("a linked folder, then .. twice") << "jump/../../source.mp4" << true;
        QTest::newRow("a linked folder, then ..: a new file beside its target")
            << "jump/../source.mp4" << false;
        QTest::newRow("a linked folder, then ..: another file beside its target")
            << "jump/../other.mp4" << false;
        QTest::newRow("a linked folder, then . and ..") << "jump/./../../source.mp4" << true;
        QTest::newRow("a new name") << "new.mp4" << false;
        QTest::newRow("a new name in a linked folder") << "jump/source.mp4" << false;
        QTest::newRow("a copy") << "copy.mp4" << false;
    }
    void a_spelling_is_the_input_where_the_system_opens_it() {
        QFETCH(QString, output);
        QFETCH(bool, same);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        QDir here(folder.path());
        QVERIFY(write_file("source.mp4", "the source"));
        QVERIFY(write_file("copy.mp4", "the source"));
        QVERIFY(here.mkdir("sub") && here.mkpath("deep/er"));
        QVERIFY(write_file("deep/other.mp4", "beside the link's target"));
        QVERIFY(make_link("deep/er", "jump"));
        QVERIFY(make_link("source.mp4", "link.mp4"));
        QVERIFY(make_link(here.filePath("link.mp4"), "chain.mp4"));
        QCOMPARE(::link("source.mp4", "hard.mp4"), 0);
        output.replace("@", QDir::currentPath());

        QCOMPARE(platform::is_same_file(output, "source.mp4"), same);
        QCOMPARE(platform::is_same_file(output, here.filePath("source.mp4")), same);
        // What the system does with the name: it writes over the source exactly where the
        // check says so (a missing folder aside, where the system writes nothing at all).
        if (!output.startsWith("missing/"))
            QCOMPARE(a_write_reaches(output, "source.mp4"), same);
    }
};

QTEST_GUILESS_MAIN(TestSameFile)
#include "test_same_file.moc"
