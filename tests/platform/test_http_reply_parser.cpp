// The reply parser fed directly: the same outcome whether a reply comes whole or a byte at a
// time, and every bound met at its edge, which a TLS server on the way can hardly show.
#include <QtTest>

#include "platform/http_reply_parser.h"

using platform::HttpReplyParser;

namespace {

// Body bound for every parser here; 16 bytes keeps the rows at and past the bound short.
constexpr qint64 BODY_LIMIT = 16;
// The head and chunk-size bounds come from the parser itself, so the rows at and past them use its
// own values.
constexpr qsizetype HEAD_LIMIT = HttpReplyParser::HEAD_LIMIT;
constexpr qsizetype CHUNK_SIZE_LINE_LIMIT = HttpReplyParser::CHUNK_SIZE_LINE_LIMIT;

// Turns the parser's state into one comparable string: the state, then the status with the body or
// location where the state has one, or the error text.
QString outcome_of(const HttpReplyParser& parser) {
    switch (parser.state()) {
    case HttpReplyParser::State::incomplete:
        return QStringLiteral("incomplete");
    case HttpReplyParser::State::whole:
        return QStringLiteral("whole %1 %2")
            .arg(parser.status())
            .arg(QString::fromLatin1(parser.body()));
    case HttpReplyParser::State::failed:
        return QStringLiteral("failed: ") + parser.error();
    case HttpReplyParser::State::redirect:
        return QStringLiteral("redirect %1 %2")
            .arg(parser.status())
            .arg(QString::fromLatin1(parser.location()));
    }
    // Reached only for a state outside the four listed.
    return {};
}

// Lines that begin with `start` and make a block of exactly `size` bytes with its empty line.
QByteArray block_of_size(qsizetype size, const QByteArray& start = {}) {
    const QByteArray filled = start + "X-Filler: ";
    // The filler fills what the start and the closing "\r\n\r\n" leave. For example, size 40 with
    // no start: "X-Filler: " takes 10 bytes, so 26 x's follow, and 10 + 26 + 4 = 40.
    return filled + QByteArray(size - filled.size() - 4, 'x') + "\r\n\r\n";
}

} // namespace

class TestHttpReplyParser : public QObject {
    Q_OBJECT
private slots:
    void a_reply_comes_out_alike_however_it_is_cut_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("keep_body");
        QTest::addColumn<bool>("needs_close"); // the outcome is known only at the connection's end
        QTest::addColumn<QString>("outcome");
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        // Lists a coding before "chunked", yet the body comes out as sent, so only the chunking is
        // undone.
        const QByteArray chunked = ok + "Transfer-Encoding: gzip, chunked\r\n\r\n";
        const QString too_long = QStringLiteral("failed: the reply is longer than 16 bytes");

        // Content-Length 5 takes "hello". The bytes after it are ignored, not an error, and the
        // reply is whole without a close.
        QTest::newRow("by length, with bytes after it")
            << ok + "Content-Length: 5\r\n\r\nhello, more" << true << false << "whole 200 hello";
        QTest::newRow("chunked, with extensions and trailers")
            << chunked + "5;x=1\r\nhello\r\n1 \r\n!\r\n0\r\nX-Sum: 1\r\n\r\n"
            << true << false << "whole 200 hello!";
        // The 100 reply is skipped, bare line feeds end lines, and the line " b" continues the X-A
        // header rather than starting a new one.
        QTest::newRow("an interim reply, bare line feeds, a folded header")
            << QByteArray("HTTP/1.1 100 Continue\n\nHTTP/1.0 404 Gone\nX-A: a\n b\n"
                          "Content-Length: 2\n\nab")
            << true << false << "whole 404 ab";
        // No length and no chunking: the body runs to the connection's end, so the parser stays
        // incomplete until close.
        QTest::newRow("to the end of the connection")
            << ok + "\r\nall of it" << true << true << "whole 200 all of it";
        QTest::newRow("a redirect, its first location")
            << QByteArray("HTTP/1.1 307 Moved\r\nLocation: /new?a=1\r\nLocation: /b\r\n\r\n")
            << true << false << "redirect 307 /new?a=1";
        QTest::newRow("closed inside the body")
            << ok + "Content-Length: 5\r\n\r\nhel" << true << true
            << "failed: the connection closed before the reply was whole";

        // The status line is part of the block, so the whole head is exactly HEAD_LIMIT bytes and
        // passes; the next row, one byte longer, fails.
        QTest::newRow("header block at its bound")
            << block_of_size(HEAD_LIMIT, ok + "Content-Length: 1\r\n") + "b" << true << false
            << "whole 200 b";
        QTest::newRow("header block past its bound")
            << block_of_size(HEAD_LIMIT + 1, ok + "Content-Length: 1\r\n") + "b" << true << false
            << "failed: the reply's header lines are longer than 65536 bytes";
        // Interim replies share the bound with the reply that follows them.
        const QByteArray interims = QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(100);
        // 100 interim replies of 25 bytes each take 2,500 bytes, and the final head is sized to
        // fill the rest of the bound.
        QTest::newRow("interim replies and the header block at their bound")
            << interims +
                   block_of_size(HEAD_LIMIT - interims.size(), ok + "Content-Length: 1\r\n") + "b"
            << true << false << "whole 200 b";
        QTest::newRow("interim replies and the header block past their bound")
            << interims +
                   block_of_size(HEAD_LIMIT + 1 - interims.size(), ok + "Content-Length: 1\r\n") +
                   "b"
            << true << false << "failed: the reply's header lines are longer than 65536 bytes";
        // 65536 / 25 + 1 = 2,622 interim replies of 25 bytes make 65,550 bytes, past the bound
        // with no final reply at all.
        QTest::newRow("interim replies past the bound")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(HEAD_LIMIT / 25 + 1) << true
            << false << "failed: the reply's header lines are longer than 65536 bytes";
        QTest::newRow("trailer block past its bound")
            << chunked + "0\r\n" + block_of_size(HEAD_LIMIT + 1) << true << false
            << "failed: the reply's trailer lines are longer than 65536 bytes";
        // The line is "1;", then the e's, then CR LF: CHUNK_SIZE_LINE_LIMIT + 1 bytes passes here,
        // and one e more fails in the next row.
        QTest::newRow("chunk-size line at its bound")
            << chunked + "1;" + QByteArray(CHUNK_SIZE_LINE_LIMIT - 3, 'e') + "\r\nc\r\n0\r\n\r\n"
            << true << false << "whole 200 c";
        QTest::newRow("chunk-size line past its bound")
            << chunked + "1;" + QByteArray(CHUNK_SIZE_LINE_LIMIT - 2, 'e') + "\r\nc\r\n0\r\n\r\n"
            << true << false << "failed: the reply's chunk size line is too long";

        // A peer that speaks another protocol may never end a header block, nor the connection:
        // its first line tells, or the first bytes of it.
        const QString not_http = QStringLiteral("failed: the reply is not HTTP");
        QTest::newRow("another protocol's greeting")
            << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << true << false << not_http;
        // 1,024 bytes from a fixed formula, so the row is the same on every run.
        QByteArray binary(1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 37 + 11) & 0xff);
        QTest::newRow("binary bytes") << binary << true << false << not_http;
        // Begins with "HTTP/", yet it is still rejected as not HTTP.
        QTest::newRow("a first line that begins like a status line and is none")
            << QByteArray("HTTP/2 200\r\n") << true << false << not_http;
        QTest::newRow("an interim reply, then another protocol")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nSSH-2.0-OpenSSH_9.2\r\n") << true << false
            << not_http;
        // Empty lines, CR LF or bare LF, before the status line are skipped.
        QTest::newRow("blank lines before the status line")
            << "\r\n\n\r\n" + ok + "Content-Length: 1\r\n\r\nb" << true << false << "whole 200 b";
        // A status line cut short by the close fails with its own message, not with "not HTTP".
        QTest::newRow("a status line not ended yet")
            << QByteArray("HTTP/1.1 200") << true << true
            << "failed: the connection closed before any reply";

        const QByteArray sixteen(BODY_LIMIT, 'b');
        // Chunks of 0xa and 6 bytes make exactly 16, the bound, so the reply is whole.
        QTest::newRow("body at its bound, by chunks")
            << chunked + "a\r\n" + sixteen.left(10) + "\r\n6\r\n" + sixteen.left(6) +
                   "\r\n0\r\n\r\n"
            << true << false << "whole 200 " + QString::fromLatin1(sixteen);
        // The announced 17 bytes fail as soon as the head is read, with no body byte received and
        // no close needed.
        QTest::newRow("body past its bound, announced by length")
            << ok + "Content-Length: 17\r\n\r\n"
            << true << false << too_long;
        // The second chunk announces 7 bytes after 10, 17 in all, which fails on the size line
        // before its data.
        QTest::newRow("body past its bound, announced by chunks")
            << chunked + "a\r\n" + sixteen.left(10) + "\r\n7\r\n"
            << true << false << too_long;
        // With no length, the 17th body byte fails the reply before the connection closes.
        QTest::newRow("body past its bound, to the end of the connection")
            << ok + "\r\n" + sixteen + "b" << true << false << too_long;
        // keep_body false drops the body as it comes, so 17 bytes pass and the outcome shows an
        // empty body.
        QTest::newRow("a body dropped as it comes has no bound")
            << ok + "Content-Length: 17\r\n\r\n" + sixteen + "b" << false << false << "whole 200 ";
    }
    void a_reply_comes_out_alike_however_it_is_cut() {
        QFETCH(QByteArray, raw);
        QFETCH(bool, keep_body);
        QFETCH(bool, needs_close);
        QFETCH(QString, outcome);
        // One parser takes the whole reply in a single feed and the other one byte per feed; both
        // must reach the same outcome.
        HttpReplyParser whole(BODY_LIMIT, keep_body);
        whole.feed(raw);
        HttpReplyParser bytewise(BODY_LIMIT, keep_body);
        for (const char& byte : raw) {
            bytewise.feed(QByteArrayView(&byte, 1));
            // Fed a byte at a time, the parser must never hold more than HEAD_LIMIT bytes, so an
            // endless head or flood cannot grow its buffer.
            if (bytewise.buffered() > HEAD_LIMIT)
                QFAIL(qPrintable(QStringLiteral("%1 bytes held").arg(bytewise.buffered())));
        }
        for (HttpReplyParser* parser : {&whole, &bytewise}) {
            // Before close, only rows that wait for the connection's end may still be incomplete.
            // close then settles those rows and must leave a settled outcome as it was.
            QCOMPARE(parser->state() == HttpReplyParser::State::incomplete, needs_close);
            parser->close();
            QCOMPARE(outcome_of(*parser), outcome);
        }
    }
};

QTEST_GUILESS_MAIN(TestHttpReplyParser)
#include "test_http_reply_parser.moc"
