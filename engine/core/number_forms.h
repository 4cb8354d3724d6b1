// The three conversions between numbers and their decimal texts.
#pragma once

#include "engine/core/number.h"
#include "engine/core/text.h"

// Longest text format_number ever returns.
inline constexpr int format_number_max_length = 143;

// Makes the text hold v with 10 significant digits: plain digits for whole values below 10^10, a
// fraction without trailing zeros, exponent form ("1.23456789e+10") from 10^10 up and for tiny
// values, never a point at the end. Non-finite values are written "inf", "-inf" and "nan".
void text_from_number(text_value& text, Number v);
// Reads a decimal number from the start of the text: leading white space, an optional sign, digits
// with an optional point, an optional exponent. Reading stops at the first character that cannot
// continue the number; a text holding no number reads 0. No hexadecimal, no "inf" or "nan", no
// locale. Beyond the range of a double it gives an infinity of the number's sign; below the
// smallest subnormal, a zero of that sign.
Number number_from_text(const text_value& text);
// v in exact fixed-point decimal notation with `decimals` digits after the point (none and no point
// when decimals is 0 or less), rounded to nearest, ties to even; blanks added on the left up to
// `width` characters. Both counts are truncated toward zero. The result holds at most 143
// characters, a longer one being cut to its first 143. Non-finite values give "inf", "-inf" or
// "nan", padded the same way.
text_value format_number(Number width, Number decimals, Number v);
