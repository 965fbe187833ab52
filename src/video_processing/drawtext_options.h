// How an overlay text and a font name are written into a drawtext filter so that FFmpeg draws
// them as they are, and whether the FFmpeg at hand knows drawtext's text_align option.
#pragma once

#include <QString>

#include <chrono>

namespace video_processing {

// The text for drawtext=text='…': a backslash before each \ " : [ ], then every ' as '\\\''
// (the quote closed, an escaped quote, the quote opened again). Through FFmpeg's two levels of
// unescaping, every character (: , % [ " \ ' included) reaches the picture as written. Blanks,
// tabs and line breaks at either end get a backslash, as the option level would drop them.
QString escape_drawtext_text(const QString& text);

// A value outside quotes (the font name): a backslash before \ ' : for the option level, then
// before \ ' [ ] , ; for the graph level, so a ':' or ',' cannot start another option or filter.
// A plain name stays as it is ("Time New Roman").
QString escape_filter_option_value(const QString& value);

// True when `program -hide_banner -h filter=drawtext` lists "text_align" (FFmpeg 6.1 and later;
// Debian's 5.1 rejects any drawtext that carries it). The answer is kept per program for the
// process; while one build asks, the others that ask about the same program wait for that
// answer. A program that cannot be started gives true and is asked again next time. One that has
// not answered within `time_limit` is ended and gives false to the builds that asked and waited,
// and is asked again by the next build: so one FFmpeg that hangs holds no build for much longer
// than the limit.
bool drawtext_supports_text_align(const QString& program,
                                  std::chrono::milliseconds time_limit = std::chrono::seconds(10));

} // namespace video_processing
