// Numbers as the variant engine and the colour picker write them: a whole number and a real
// number are different values with different texts (1 against 1.0), so the kind travels with
// the value.
#pragma once

#include <QString>

#include <cstdint>
#include <variant>

// A whole (int64) or a real (double) number. Arithmetic follows the usual rules of the settings
// the program reads: whole with whole stays whole (but for division, which is always real),
// anything with a real operand is real; trunc_whole() truncates toward zero into a whole number.
// Whole arithmetic that would overflow, and truncating a value that is not finite or lies
// outside the int64 range, throw platform::Error.
class Number {
public:
    constexpr Number() : value_(std::int64_t{0}) {}
    constexpr Number(std::int64_t whole) : value_(whole) {}
    constexpr Number(int whole) : value_(std::int64_t{whole}) {}
    constexpr Number(double real) : value_(real) {}

    static constexpr Number whole(std::int64_t value) { return Number(value); }
    static constexpr Number real(double value) { return Number(value); }

    bool is_whole() const { return std::holds_alternative<std::int64_t>(value_); }
    bool is_real() const { return !is_whole(); }
    // The whole value; throws platform::Error for a real number.
    std::int64_t whole_value() const;
    // The value as a double (a whole number converted).
    double as_double() const;

    // The whole part, toward zero, as a whole number (a whole number stays as it is).
    Number trunc_whole() const;

    Number operator-() const;
    friend Number operator+(const Number& a, const Number& b);
    friend Number operator-(const Number& a, const Number& b);
    friend Number operator*(const Number& a, const Number& b);
    // Always real; throws platform::Error on a zero divisor.
    friend Number operator/(const Number& a, const Number& b);

    // Compared by value, whatever the kinds (1 == 1.0).
    friend bool operator==(const Number& a, const Number& b);
    friend bool operator<(const Number& a, const Number& b);
    friend bool operator>(const Number& a, const Number& b) { return b < a; }
    friend bool operator<=(const Number& a, const Number& b) { return !(b < a); }
    friend bool operator>=(const Number& a, const Number& b) { return !(a < b); }

    // Same kind and same value (1 and 1.0 differ; -0.0 and 0.0 differ).
    bool identical(const Number& other) const;

private:
    std::variant<std::int64_t, double> value_;
};

// A whole number in plain decimal; a real number as the shortest decimal that reads back as the
// same double: 0.0 and -0.0, fixed notation with at least one digit after the point from 0.0001
// up to (not including) 1e16, otherwise the shortest digits in exponent form with at least two
// exponent digits (3e-05, 1.25e-07, 1e+16). "inf", "-inf" and "nan" for the values that are no
// numbers.
QString number_text(const Number& value);
QString number_text(double value);
QString number_text(std::int64_t value);
QString number_text(int value);

// `value` rounded to `decimals` digits after the point (to nearest, ties to the even digit on
// the exact double value: 2.25 gives 2.2), with a leading "+" on non-negative values when
// `with_sign` is set ("-0.0" for a small negative value).
QString fixed_text(double value, int decimals, bool with_sign = false);
