// The smallest batch that the engine's document gives its callers
// (docs/examples/smallest_batch.cpp, built as the program smallest_batch beside the tests), run as
// a caller runs it: three mirrored copies of one clip, kept or deleted by the VMAF check and by the
// fingerprint check, with the bookkeeping it prints; and the document showing that very file.
#include "support/core/media.h"
#include "support/core/programs.h"
#include "support/core/time_limits.h"
#include "support/engine/builder_fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

namespace {

struct BatchRun {
    int exit_code = -1;
    QStringList lines;               // its standard output
    QString error_text;              // its standard error
    QMap<QString, QString> verdicts; // copy path as printed: "keep", "delete" or "failed"
    nlohmann::ordered_json bookkeeping;
};

// Runs the example in `folder` with `arguments` and reads what it printed.
BatchRun run_batch(const QString& folder, const QStringList& arguments) {
    BatchRun run;
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath("smallest_batch"),
                  arguments);
    const int limit_ms = test_support::time_limit_ms(600000);
    if (!process.waitForFinished(limit_ms)) {
        process.kill();
        process.waitForFinished();
        run.error_text = QString("the batch did not end within %1 s").arg(limit_ms / 1000);
        return run;
    }
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.error_text = QString::fromUtf8(process.readAllStandardError());
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    for (const QString& line : run.lines) {
        for (const QString verdict : {"keep", "delete", "failed"}) {
            if (line.endsWith(".mp4: " + verdict)) {
                run.verdicts[line.chopped(verdict.size() + 2)] = verdict;
            }
        }
        if (line.startsWith("bookkeeping: ")) {
            run.bookkeeping = nlohmann::ordered_json::parse(line.mid(13).toStdString());
        }
    }
    return run;
}

QString read_text(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class SmallestBatchTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString settings_file_;
    // As the batch is given them: relative to its working folder, and so are the copies' paths
    // and the keys.
    const QString source_ = "./source.mp4";
    const QStringList copies_{"./source.mp4 copy 1.mp4", "./source.mp4 copy 2.mp4",
                              "./source.mp4 copy 3.mp4"};
    // Plain colours, which a mirror leaves as they are.
    const QString colours_ = "./colours.mp4";
    const QStringList colour_copies_{"./colours.mp4 copy 1.mp4", "./colours.mp4 copy 2.mp4",
                                     "./colours.mp4 copy 3.mp4"};

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(test_support::make_lavfi_clip(dir_.filePath("source.mp4"),
                                              "testsrc2=s=160x120:r=25", 2.0, true));
        QVERIFY(test_support::make_colour_sequence_clip(dir_.filePath("colours.mp4"),
                                                        {"red", "green", "blue"}, 1));
        // The smallest settings with every copy mirrored: each copy then differs from the
        // original, and the copies, built alike, do not differ from one another.
        nlohmann::ordered_json settings = test_support::all_off_settings();
        settings["general"]["horizontal_flip"]["current_text"] = "Всегда";
        settings_file_ = dir_.filePath("settings.json");
        QFile file(settings_file_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(settings.dump(2)));
    }

    void cleanup() {
        for (const QString& copy : copies_ + colour_copies_) {
            QFile::remove(QDir(dir_.path()).filePath(copy));
        }
    }

    // VMAF: every mirrored copy stays under 90 against the original, and any two copies score
    // over it, so the copy whose check records it first is kept and the others are deleted.
    void the_vmaf_batch_keeps_one_copy_and_deletes_the_others() {
        QString reason;
        const QString vmaf = test_support::vmaf_ffmpeg(&reason);
        if (vmaf.isEmpty()) {
            if (qEnvironmentVariable("CI") == "true") {
                QFAIL(qPrintable("the FFmpeg build with libvmaf is needed under CI: " + reason));
            }
            QSKIP(qPrintable(reason));
        }
        const BatchRun run =
            run_batch(dir_.path(), {settings_file_, source_, "3", "90", "vmaf", vmaf});
        QVERIFY2(run.exit_code == 0, qPrintable(run.error_text + run.lines.join('\n')));
        QCOMPARE(run.verdicts.keys(), copies_);
        QCOMPARE(run.verdicts.values().count("keep"), 1);
        QCOMPARE(run.verdicts.values().count("delete"), 2);

        // The keys are the paths as the batch gave them, the copies in the order they were
        // recorded; the job's verdicts are the bookkeeping's, and the example deleted the
        // marked copies once the batch had ended.
        QCOMPARE(run.bookkeeping.size(), std::size_t{1});
        const nlohmann::ordered_json& entries = run.bookkeeping.at(source_.toStdString());
        QCOMPARE(entries.size(), std::size_t{3});
        int row_of_the_first = -1;
        for (const auto& [key, entry] : entries.items()) {
            const QString copy = QString::fromStdString(key);
            QVERIFY2(copies_.contains(copy), key.c_str());
            QCOMPARE(entry.at("usages"), 0);
            const bool kept = run.verdicts.value(copy) == "keep";
            QCOMPARE(entry.at("status"), kept ? "active" : "delete");
            QCOMPARE(QFileInfo::exists(QDir(dir_.path()).filePath(copy)), kept);
            if (row_of_the_first < 0) {
                row_of_the_first = int(copies_.indexOf(copy));
                QVERIFY2(kept, "the first copy recorded is kept");
            }
        }
        // The cells: the first copy recorded compared with no other, each other one marked
        // after it measured the copies recorded before it.
        QVERIFY(
            run.lines.contains(QString("row %1, column 4: Первая копия").arg(row_of_the_first)));
        for (int row = 0; row < copies_.size(); ++row) {
            QCOMPARE(run.lines.contains(QString("row %1, column 1: Метка:Удаление").arg(row)),
                     run.verdicts.value(copies_.at(row)) == "delete");
        }
    }

    // The fingerprint check compares each copy with the original only: a mirrored copy of plain
    // colours has the original's colour every second (100, over 90), so every copy is deleted,
    // none of them for being like another, and the bookkeeping stays empty.
    void the_fingerprint_batch_judges_each_copy_against_the_original_only() {
        const BatchRun run =
            run_batch(dir_.path(), {settings_file_, colours_, "3", "90", "fingerprint"});
        QVERIFY2(run.exit_code == 0, qPrintable(run.error_text + run.lines.join('\n')));
        QCOMPARE(run.verdicts.keys(), colour_copies_);
        QCOMPARE(run.verdicts.values().count("delete"), 3);
        QCOMPARE(run.bookkeeping, nlohmann::ordered_json::object());
        QVERIFY(!run.lines.join('\n').contains("Проверяю сходство с копией"));
        for (const QString& copy : colour_copies_) {
            QVERIFY(!QFileInfo::exists(QDir(dir_.path()).filePath(copy)));
        }
    }

    // A call it cannot run says why, with the usage (2); a source it cannot copy says why (1);
    // neither writes a copy.
    void a_call_it_cannot_run_says_why_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("said");
        const QString settings = dir_.filePath("settings.json");
        QTest::newRow("no arguments") << QStringList{} << 2 << "usage: smallest_batch";
        QTest::newRow("an unknown check")
            << QStringList{settings, "./source.mp4", "1", "90", "psnr"} << 2
            << "usage: smallest_batch";
        QTest::newRow("no copies")
            << QStringList{settings, "./source.mp4", "0", "90", "fingerprint"} << 2
            << "usage: smallest_batch";
        QTest::newRow("a threshold that is no number")
            << QStringList{settings, "./source.mp4", "1", "high", "fingerprint"} << 2
            << "usage: smallest_batch";
        QTest::newRow("no settings file")
            << QStringList{dir_.filePath("none.json"), "./source.mp4", "1", "90", "fingerprint"}
            << 2 << "Cannot read the settings";
        QTest::newRow("a text file as the source")
            << QStringList{settings, "./notes.txt", "1", "90", "fingerprint"} << 1
            << "./notes.txt has no video stream";
        QTest::newRow("a sound as the source")
            << QStringList{settings, "./sound.m4a", "1", "90", "fingerprint"} << 1
            << "./sound.m4a has no video stream";
    }
    void a_call_it_cannot_run_says_why() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exit_code);
        QFETCH(QString, said);
        QFile notes(dir_.filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("no video here\n") > 0);
        notes.close();
        if (!QFileInfo::exists(dir_.filePath("sound.m4a")))
            QVERIFY(test_support::make_audio_only_clip(dir_.filePath("sound.m4a"), 1.0));
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        const BatchRun run = run_batch(dir_.path(), arguments);
        QCOMPARE(run.exit_code, exit_code);
        QVERIFY2(run.error_text.contains(said), qPrintable(run.error_text));
        QVERIFY2(!run.error_text.contains("bad optional access"), qPrintable(run.error_text));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
    }

    // The document's "Batches" section shows the example whole, as an indented block.
    void the_document_shows_the_example_as_it_is() {
        const QString example = read_text(VARIONNE_SMALLEST_BATCH_SOURCE);
        const QString document = read_text(VARIONNE_ENGINE_DOCUMENT);
        QVERIFY(!example.isEmpty());
        QVERIFY(!document.isEmpty());
        QStringList block;
        for (const QString& line : example.chopped(1).split('\n')) {
            block << (line.isEmpty() ? line : "    " + line);
        }
        QVERIFY2(document.contains("\n\n" + block.join('\n') + "\n\n"),
                 "docs/variant-engine.md no longer shows docs/examples/smallest_batch.cpp as it "
                 "is: copy the file into its block again");
    }
};

QTEST_GUILESS_MAIN(SmallestBatchTest)
#include "test_smallest_batch.moc"
