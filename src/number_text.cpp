// Whole and real numbers and their texts.
#include "number_text.h"

#include "platform/errors.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

// Runs one of the overflow-reporting builtins below and throws platform::Error naming the
// operation when it reports overflow, so a result is only returned when it fits in an int64.
template <typename Operation>
std::int64_t checked(Operation operation, std::int64_t a, std::int64_t b, const char* name) {
    std::int64_t result = 0;
    if (operation(a, b, &result))
        throw platform::Error(std::string("whole-number overflow in ") + name);
    return result;
}

bool add(std::int64_t a, std::int64_t b, std::int64_t* r) {
    return __builtin_add_overflow(a, b, r);
}
bool sub(std::int64_t a, std::int64_t b, std::int64_t* r) {
    return __builtin_sub_overflow(a, b, r);
}
bool mul(std::int64_t a, std::int64_t b, std::int64_t* r) {
    return __builtin_mul_overflow(a, b, r);
}

} // namespace

std::int64_t Number::whole_value() const {
    if (!is_whole())
        throw platform::Error("a real number where a whole number is needed");
    return std::get<std::int64_t>(value_);
}

double Number::as_double() const {
    if (is_whole())
        return static_cast<double>(std::get<std::int64_t>(value_));
    return std::get<double>(value_);
}

Number Number::trunc_whole() const {
    if (is_whole())
        return *this;
    const double value = std::trunc(std::get<double>(value_));
    // 2^63 is exactly representable; anything at or above it (or not finite) has no int64.
    constexpr double limit = 9223372036854775808.0;
    // The value is truncated first, so 9.9 becomes 9.0 before the test; -2^63 itself passes
    // because the test is strict, and it converts exactly to the int64 minimum, while 1e19 throws.
    if (!std::isfinite(value) || value >= limit || value < -limit)
        throw platform::Error("the whole part of " + number_text(*this).toStdString() +
                              " is out of range");
    return Number(static_cast<std::int64_t>(value));
}

Number Number::operator-() const {
    if (is_whole()) {
        // Negation is computed as 0 minus the value, so negating the int64 minimum, which has no
        // positive counterpart, throws instead of wrapping.
        return checked(sub, std::int64_t{0}, whole_value(), "negation");
    }
    return Number(-std::get<double>(value_));
}

Number operator+(const Number& a, const Number& b) {
    if (a.is_whole() && b.is_whole()) {
        return checked(add, a.whole_value(), b.whole_value(), "addition");
    }
    return Number(a.as_double() + b.as_double());
}

Number operator-(const Number& a, const Number& b) {
    if (a.is_whole() && b.is_whole()) {
        return checked(sub, a.whole_value(), b.whole_value(), "subtraction");
    }
    return Number(a.as_double() - b.as_double());
}

Number operator*(const Number& a, const Number& b) {
    if (a.is_whole() && b.is_whole()) {
        return checked(mul, a.whole_value(), b.whole_value(), "multiplication");
    }
    return Number(a.as_double() * b.as_double());
}

Number operator/(const Number& a, const Number& b) {
    // The divisor is tested as a double, so 0, 0.0 and -0.0 all throw; the quotient is always
    // real, so 6 / 3 gives 2.0.
    if (b.as_double() == 0.0)
        throw platform::Error("division by zero");
    return Number(a.as_double() / b.as_double());
}

bool operator==(const Number& a, const Number& b) {
    // Two whole numbers compare exactly as int64; any real operand makes both doubles, so 1 == 1.0
    // holds and a NaN equals nothing, itself included.
    if (a.is_whole() && b.is_whole())
        return a.whole_value() == b.whole_value();
    return a.as_double() == b.as_double();
}

bool operator<(const Number& a, const Number& b) {
    if (a.is_whole() && b.is_whole())
        return a.whole_value() < b.whole_value();
    return a.as_double() < b.as_double();
}

bool Number::identical(const Number& other) const {
    if (is_whole() != other.is_whole())
        return false;
    if (is_whole())
        return whole_value() == other.whole_value();
    const double mine = std::get<double>(value_);
    const double theirs = std::get<double>(other.value_);
    // NaN never equals itself under ==, so two NaNs match here by kind alone; for other values
    // signbit separates 0.0 from -0.0, which == treats as equal.
    if (std::isnan(mine) || std::isnan(theirs))
        return std::isnan(mine) && std::isnan(theirs);
    return mine == theirs && std::signbit(mine) == std::signbit(theirs);
}

QString number_text(std::int64_t value) {
    return QString::number(static_cast<qlonglong>(value));
}

QString number_text(int value) {
    return QString::number(value);
}

QString number_text(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // The shortest round-trip digits, in exponent form: [-]d[.ddd]e(+|-)XX.
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc())
        return QStringLiteral("nan");
    const std::string text(buffer, end);
    const std::size_t e_at = text.find('e');
    // The exponent is read from the text after 'e'; 1234.5 gives "1.2345e+03", exponent 3, which
    // falls in the fixed range below.
    const int exponent = std::stoi(text.substr(e_at + 1));
    // Exponents below -4, or at 16 and above, keep to_chars's exponent form unchanged, as "3e-05"
    // or "1e+16".
    if (exponent < -4 || exponent >= 16)
        return QString::fromStdString(text);

    const bool negative = text.front() == '-';
    std::string digits;
    // Gathers the significant digits without sign or point: "-1.2345e+03" gives "12345".
    for (std::size_t i = negative ? 1 : 0; i < e_at; ++i)
        if (text[i] != '.')
            digits += text[i];

    std::string fixed;
    if (exponent >= 0) {
        // With exponent 3 there are 4 digits before the point, so "12345" becomes "1234.5", while
        // "12" is padded with zeros to "1200.0".
        const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= integer_digits) {
            fixed = digits + std::string(integer_digits - digits.size(), '0') + ".0";
        } else {
            fixed = digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
        }
    } else {
        // A negative exponent puts -exponent-1 zeros after "0.": "1.5e-03" gives "0.0015".
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return QString::fromStdString((negative ? "-" : "") + fixed);
}

QString number_text(const Number& value) {
    return value.is_whole() ? number_text(value.whole_value()) : number_text(value.as_double());
}

QString fixed_text(double value, int decimals, bool with_sign) {
    if (!std::isfinite(value))
        return number_text(value);
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // When the digits do not fit the 400-byte buffer, as with many decimals on a large value, the
    // shortest text from number_text comes back instead.
    if (error != std::errc())
        return number_text(value);
    QString text = QString::fromLatin1(buffer, static_cast<int>(end - buffer));
    // The sign test looks at the text, so a value that rounds to "-0.0" keeps its minus and gets
    // no "+".
    if (with_sign && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('+'));
    return text;
}
