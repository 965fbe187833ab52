// The reply to one HTTP/1.1 request, parsed from the bytes as they arrive.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <utility>

namespace platform {

// Takes the bytes a server sends, in pieces of any size, and the end of the connection, and
// tells when the reply is whole, has failed or is a redirect; however the bytes are cut into
// pieces, the outcome is the same. A reply that is no HTTP fails at its first line, as soon as
// that line has ended or its first bytes cannot begin "HTTP/", and does not wait for a header
// block that such a peer may never end. Interim (1xx) replies are skipped, within the header
// bound; the body is framed by its length, by chunks (trailers skipped) or by the end of the
// connection. It never holds more than its bounds: the header blocks, the trailer block and each
// chunk-size line are bounded, and a body that is kept is bounded by the caller, failing as soon
// as it is announced or has come past that bound.
class HttpReplyParser {
public:
    enum class State {
        incomplete, // more bytes or the end of the connection are needed
        whole,      // status() and body() hold the reply
        failed,     // error() says why; no body
        redirect,   // status() and location() say where the reply leads
    };

    // The status line and header lines of one reply, interim replies before it included, and
    // the trailer lines of a chunked body; real ones are a few hundred bytes.
    static constexpr qsizetype HEAD_LIMIT = 64 * 1024;
    // A chunk-size line with extensions; the size itself is at most 15 hexadecimal digits.
    static constexpr qsizetype CHUNK_SIZE_LINE_LIMIT = 1024;

    // A body that is not kept is dropped as it comes and no bound applies to it.
    explicit HttpReplyParser(qint64 max_body_bytes, bool keep_body = true);

    // Takes the bytes that came next; nothing once the reply has ended.
    void feed(QByteArrayView bytes);
    // The connection has ended: a body framed by the end of the connection is whole, any other
    // reply still incomplete fails.
    void close();
    // Parses the reply to a new request on a new connection, as after a redirect. That a status
    // line came stays known: the exchange has been answered.
    void restart();

    State state() const { return state_; }
    // The reply's status, once its (non-interim) status line came.
    int status() const { return status_; }
    // Whether a non-interim status line came, whatever followed it.
    bool answered() const { return answered_; }
    // The body of a whole reply (empty when it is not kept).
    const QByteArray& body() const { return body_; }
    QByteArray take_body() { return std::move(body_); }
    const QString& error() const { return error_; }
    // The first Location header of a redirect, as sent.
    const QByteArray& location() const { return location_; }
    // Bytes taken and not parsed yet: never more than HEAD_LIMIT between calls.
    qsizetype buffered() const { return buffer_.size(); }

private:
    enum class Stage { head, length_body, chunk_size, chunk_data, chunk_end, trailers, close_body };

    // Each returns false when it needs more bytes than have come, or the reply has ended.
    bool parse_head();
    bool parse_body();
    bool take_body_bytes(qint64 count);
    // False once the first line of the header block at the front of buffer_ has ended and is
    // no status line, or has begun with bytes that cannot begin one.
    bool status_line_can_be_http();
    void end_with(State state);
    void fail(const QString& error);

    qint64 max_body_bytes_;
    bool keep_body_;

    QByteArray buffer_;
    // How much of the header or trailer block at the front of buffer_ has been searched for its
    // end.
    qsizetype block_searched_ = 0;
    // How much of the first line of that block has been searched for its end, and whether that
    // line has ended and been found a status line: a reply that is no HTTP fails at its first
    // line, not only once its header block ends, which it may never do.
    qsizetype first_line_searched_ = 0;
    bool first_line_judged_ = false;
    // The header blocks parsed so far: interim replies, blank lines and the final one.
    qsizetype head_bytes_ = 0;
    State state_ = State::incomplete;
    Stage stage_ = Stage::head;
    int status_ = 0;
    bool answered_ = false;
    qint64 remaining_ = 0; // of the announced body or of the current chunk
    QByteArray body_;
    qint64 body_bytes_ = 0;
    QString error_;
    QByteArray location_;
};

} // namespace platform
