// HTTP/1.1 reply parsing: the status line, the header lines and the body's framing.
#include "platform/http_reply_parser.h"

#include <QList>
#include <QPair>

#include <algorithm>
#include <cctype>
#include <optional>

namespace platform {

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>; // names in lower case

// Where the block of lines at the start of `bytes` ends (after its empty line), or -1 while
// the empty line has not come. Lines end in CR LF or in a bare LF. `searched` says how far an
// earlier search of the same block went, and is moved on: a block that comes a byte at a time is
// searched once, not once a byte from its start.
qsizetype end_of_line_block(const QByteArray& bytes, qsizetype& searched) {
    if (bytes.startsWith("\r\n"))
        return 2;
    if (bytes.startsWith('\n'))
        return 1;
    // The last two bytes searched may begin an end that the next bytes complete.
    const qsizetype from = std::max<qsizetype>(0, searched - 2);
    searched = bytes.size();
    for (qsizetype i = bytes.indexOf('\n', from); i >= 0; i = bytes.indexOf('\n', i + 1)) {
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            return i + 2;
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
            return i + 3;
    }
    return -1;
}

QList<QByteArray> lines_of(const QByteArray& block) {
    QList<QByteArray> lines = block.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// "HTTP/1.x NNN" with an optional reason; 0 when the line is no status line.
int status_of(const QByteArray& line) {
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !std::isdigit(uchar(line[7])) ||
        line[8] != ' ' || (line.size() > 12 && line[12] != ' '))
        return 0;
    int status = 0;
    for (int i = 9; i < 12; ++i) {
        if (!std::isdigit(uchar(line[i])))
            return 0;
        status = status * 10 + (line[i] - '0');
    }
    return status >= 100 ? status : 0;
}

std::optional<Headers> headers_of(const QList<QByteArray>& lines) {
    Headers headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith(' ') || line.startsWith('\t')) {
            // A folded line continues the header before it.
            if (headers.isEmpty())
                return std::nullopt;
            headers.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return std::nullopt;
        const QByteArray name = line.left(colon);
        if (name.contains(' ') || name.contains('\t'))
            return std::nullopt;
        headers.append({name.toLower(), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

QList<QByteArray> values_of(const Headers& headers, const QByteArray& name) {
    QList<QByteArray> values;
    for (const auto& [header, value] : headers) {
        if (header == name)
            values.append(value);
    }
    return values;
}

// Digits only: no sign, no blank, no base prefix, within `max_digits`.
std::optional<qint64> number_of(const QByteArray& text, int base, int max_digits) {
    if (text.isEmpty() || text.size() > max_digits)
        return std::nullopt;
    for (const char c : text) {
        if (!(base == 16 ? std::isxdigit(uchar(c)) : std::isdigit(uchar(c))))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, base);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

bool is_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

HttpReplyParser::HttpReplyParser(qint64 max_body_bytes, bool keep_body)
    : max_body_bytes_(max_body_bytes), keep_body_(keep_body) {}

void HttpReplyParser::feed(QByteArrayView bytes) {
    while (!bytes.isEmpty() && state_ == State::incomplete) {
        // What is held waiting is at most HEAD_LIMIT bytes; taking one more than that at a time
        // is enough for every bound to be seen, so a large read costs no more memory.
        const qsizetype room = std::max<qsizetype>(HEAD_LIMIT + 1 - buffer_.size(), 1);
        const qsizetype count = std::min(room, bytes.size());
        buffer_.append(bytes.first(count));
        bytes = bytes.sliced(count);
        while (state_ == State::incomplete &&
               (stage_ == Stage::head ? parse_head() : parse_body())) {
        }
    }
}

void HttpReplyParser::close() {
    if (state_ != State::incomplete)
        return;
    if (stage_ == Stage::close_body)
        end_with(State::whole);
    else
        fail(answered_ ? QStringLiteral("the connection closed before the reply was whole")
                       : QStringLiteral("the connection closed before any reply"));
}

void HttpReplyParser::restart() {
    *this = HttpReplyParser(max_body_bytes_, keep_body_);
    answered_ = true;
}

bool HttpReplyParser::parse_head() {
    if (!status_line_can_be_http()) {
        fail(QStringLiteral("the reply is not HTTP"));
        return false;
    }
    // Interim replies and blank lines before the status line share the bound with the final
    // header block: an endless run of them is as endless as one header block.
    const qsizetype room = HEAD_LIMIT - head_bytes_;
    const qsizetype end = end_of_line_block(buffer_, block_searched_);
    if (end < 0 || end > room) {
        if (end > room || buffer_.size() > room)
            fail(QStringLiteral("the reply's header lines are longer than %1 bytes")
                     .arg(HEAD_LIMIT));
        return false;
    }
    const QList<QByteArray> lines = lines_of(buffer_.left(end));
    buffer_.remove(0, end);
    block_searched_ = 0;
    first_line_searched_ = 0;
    first_line_judged_ = false;
    head_bytes_ += end;
    if (lines.isEmpty())
        return true; // an empty line before the status line
    const int status = status_of(lines.first());
    const std::optional<Headers> headers = headers_of(lines);
    if (status == 0 || !headers) {
        fail(QStringLiteral("the reply is not HTTP"));
        return false;
    }
    if (status == 101) {
        fail(QStringLiteral("the server switched protocols unasked"));
        return false;
    }
    if (status < 200)
        return true; // an interim reply; the real one follows
    answered_ = true;
    status_ = status;

    const QList<QByteArray> locations = values_of(*headers, "location");
    if (is_redirect(status) && !locations.isEmpty()) {
        location_ = locations.first();
        end_with(State::redirect);
        return false;
    }
    if (status == 204 || status == 304) {
        end_with(State::whole);
        return false;
    }
    const QList<QByteArray> codings = values_of(*headers, "transfer-encoding");
    if (!codings.isEmpty()) {
        // Chunked when it is the last coding; any other coding runs to the end of the
        // connection.
        const QByteArray last = codings.last().split(',').last().trimmed().toLower();
        stage_ = last == "chunked" ? Stage::chunk_size : Stage::close_body;
        return true;
    }
    const QList<QByteArray> lengths = values_of(*headers, "content-length");
    if (lengths.isEmpty()) {
        stage_ = Stage::close_body;
        return true;
    }
    const std::optional<qint64> length = number_of(lengths.first(), 10, 18);
    if (!length || std::any_of(lengths.begin(), lengths.end(),
                               [&](const QByteArray& other) { return other != lengths.first(); })) {
        fail(QStringLiteral("the reply's length is malformed"));
        return false;
    }
    if (keep_body_ && *length > max_body_bytes_) {
        fail(QStringLiteral("the reply is longer than %1 bytes").arg(max_body_bytes_));
        return false;
    }
    remaining_ = *length;
    stage_ = Stage::length_body;
    return true;
}

bool HttpReplyParser::status_line_can_be_http() {
    if (first_line_judged_ || buffer_.startsWith('\n') || buffer_.startsWith("\r\n") ||
        buffer_ == "\r")
        return true; // judged already, or a blank line (or what may begin one)
    const qsizetype end = buffer_.indexOf('\n', first_line_searched_);
    if (end < 0) {
        // Until the line ends, its first bytes must at least begin one.
        first_line_searched_ = buffer_.size();
        const QByteArrayView start = "HTTP/";
        return start.startsWith(buffer_.first(std::min(buffer_.size(), start.size())));
    }
    QByteArray line = buffer_.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    first_line_judged_ = true;
    return status_of(line) != 0;
}

bool HttpReplyParser::parse_body() {
    switch (stage_) {
    case Stage::head:
        return false;
    case Stage::length_body: {
        const qint64 count = std::min<qint64>(remaining_, buffer_.size());
        if (!take_body_bytes(count))
            return false;
        remaining_ -= count;
        if (remaining_ == 0)
            end_with(State::whole);
        return false;
    }
    case Stage::chunk_size: {
        const qsizetype end = buffer_.indexOf('\n');
        if (end < 0 || end > CHUNK_SIZE_LINE_LIMIT) {
            if (end > CHUNK_SIZE_LINE_LIMIT || buffer_.size() > CHUNK_SIZE_LINE_LIMIT)
                fail(QStringLiteral("the reply's chunk size line is too long"));
            return false;
        }
        QByteArray line = buffer_.left(end);
        buffer_.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype extension = line.indexOf(';');
        const std::optional<qint64> size =
            number_of((extension < 0 ? line : line.left(extension)).trimmed(), 16, 15);
        if (!size) {
            fail(QStringLiteral("the reply's chunk size is malformed"));
            return false;
        }
        if (*size == 0) {
            stage_ = Stage::trailers;
            return true;
        }
        if (keep_body_ && body_bytes_ + *size > max_body_bytes_) {
            fail(QStringLiteral("the reply is longer than %1 bytes").arg(max_body_bytes_));
            return false;
        }
        remaining_ = *size;
        stage_ = Stage::chunk_data;
        return true;
    }
    case Stage::chunk_data: {
        const qint64 count = std::min<qint64>(remaining_, buffer_.size());
        if (!take_body_bytes(count))
            return false;
        remaining_ -= count;
        if (remaining_ > 0)
            return false;
        stage_ = Stage::chunk_end;
        return true;
    }
    case Stage::chunk_end:
        if (buffer_.startsWith("\r\n") || buffer_.startsWith('\n')) {
            buffer_.remove(0, buffer_.startsWith('\n') ? 1 : 2);
            stage_ = Stage::chunk_size;
            return true;
        }
        if (buffer_.isEmpty() || buffer_ == "\r")
            return false;
        fail(QStringLiteral("the reply's chunk is malformed"));
        return false;
    case Stage::trailers: {
        const qsizetype end = end_of_line_block(buffer_, block_searched_);
        if (end >= 0 && end <= HEAD_LIMIT)
            end_with(State::whole);
        else if (end > HEAD_LIMIT || buffer_.size() > HEAD_LIMIT)
            fail(QStringLiteral("the reply's trailer lines are longer than %1 bytes")
                     .arg(HEAD_LIMIT));
        return false;
    }
    case Stage::close_body:
        take_body_bytes(buffer_.size());
        return false;
    }
    return false;
}

bool HttpReplyParser::take_body_bytes(qint64 count) {
    body_bytes_ += count;
    if (keep_body_) {
        if (body_bytes_ > max_body_bytes_) {
            fail(QStringLiteral("the reply is longer than %1 bytes").arg(max_body_bytes_));
            return false;
        }
        body_.append(buffer_.constData(), static_cast<qsizetype>(count));
    }
    buffer_.remove(0, static_cast<qsizetype>(count));
    return true;
}

void HttpReplyParser::end_with(State state) {
    state_ = state;
    // What follows the reply is never read.
    buffer_.clear();
}

void HttpReplyParser::fail(const QString& error) {
    error_ = error;
    body_.clear();
    end_with(State::failed);
}

} // namespace platform
