// Fuzzes the HTTP reply parser with any bytes as a server's reply, fed whole and in pieces.
// The first byte picks the body's bound and whether the body is kept; the second, the number of
// piece lengths that follow it (low four bits) and how often the reply's last 64 bytes are sent
// again after it (high four bits, 128 times each), so that the 64 KiB bounds are reached. Fed
// whole or in pieces, the reply comes out alike, before and after the end of the connection;
// the parser never holds more than its bounds, and a whole reply's body is within its bound.
#include "platform/http_reply_parser.h"

#include "fuzz_support.h"

namespace {

using platform::HttpReplyParser;

bool is_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Outcome {
    HttpReplyParser::State state;
    int status;
    bool answered;
    QByteArray body;
    QString error;
    QByteArray location;

    explicit Outcome(const HttpReplyParser& parser)
        : state(parser.state()), status(parser.status()), answered(parser.answered()),
          body(parser.body()), error(parser.error()), location(parser.location()) {}
    bool operator==(const Outcome&) const = default;
};

void require_within_bounds(const HttpReplyParser& parser, qint64 max_body_bytes, bool keep_body) {
    fuzz_support::require(parser.buffered() <= HttpReplyParser::HEAD_LIMIT,
                          "no more than the header bound is held unparsed");
    if (keep_body)
        fuzz_support::require(parser.body().size() <= max_body_bytes,
                              "a kept body is within its bound");
    else
        fuzz_support::require(parser.body().isEmpty(), "a dropped body is never held");
}

void require_consistent(const HttpReplyParser& parser) {
    switch (parser.state()) {
    case HttpReplyParser::State::incomplete:
        break;
    case HttpReplyParser::State::whole:
        fuzz_support::require(parser.answered() && parser.status() >= 200 && parser.status() <= 999,
                              "a whole reply has a final status");
        break;
    case HttpReplyParser::State::failed:
        fuzz_support::require(!parser.error().isEmpty() && parser.body().isEmpty(),
                              "a failed reply has an error and no body");
        break;
    case HttpReplyParser::State::redirect:
        fuzz_support::require(parser.answered() && is_redirect(parser.status()),
                              "a redirect has a redirect status");
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const bool keep_body = (data[0] & 1) != 0;
    const qint64 max_body_bytes = (data[0] >> 1) * 16; // 0 to 2032
    const std::size_t piece_count = data[1] & 0x0f;
    const int repeats = (data[1] >> 4) * 128;
    if (size < 2 + piece_count)
        return 0;
    const std::uint8_t* pieces = data + 2;
    QByteArray reply = fuzz_support::bytes(data + 2 + piece_count, size - 2 - piece_count);
    const QByteArray tail = reply.right(64);
    for (int i = 0; i < repeats; ++i)
        reply += tail;

    HttpReplyParser whole(max_body_bytes, keep_body);
    whole.feed(reply);
    require_within_bounds(whole, max_body_bytes, keep_body);
    require_consistent(whole);

    // Pieces of 1 to 256 bytes as the input lists them, in turn; many times longer when the
    // reply is repeated, so a long reply is not fed in tens of thousands of pieces.
    HttpReplyParser cut(max_body_bytes, keep_body);
    const qsizetype scale = repeats > 0 ? 64 : 1;
    qsizetype at = 0;
    for (std::size_t i = 0; at < reply.size(); ++i) {
        const qsizetype length = (piece_count == 0 ? 1 : 1 + pieces[i % piece_count]) * scale;
        cut.feed(QByteArrayView(reply).sliced(at, std::min(length, reply.size() - at)));
        at += length;
        require_within_bounds(cut, max_body_bytes, keep_body);
    }
    fuzz_support::require(Outcome(cut) == Outcome(whole), "fed in pieces, the reply is alike");

    whole.close();
    cut.close();
    require_within_bounds(whole, max_body_bytes, keep_body);
    require_consistent(whole);
    fuzz_support::require(whole.state() != HttpReplyParser::State::incomplete,
                          "the end of the connection ends the reply");
    fuzz_support::require(Outcome(cut) == Outcome(whole),
                          "fed in pieces, the reply is alike at the connection's end");

    // Once it has ended, nothing more changes it.
    const Outcome ended(whole);
    whole.feed(reply);
    whole.close();
    fuzz_support::require(Outcome(whole) == ended, "an ended reply takes no more bytes");
    return 0;
}
