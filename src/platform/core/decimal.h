#pragma once
// Numbers as decimal text and back, the same on every target (the web's C++ library has no
// floating-point to_chars/from_chars): the shortest text that reads back as the same number.
#include <string>
#include <string_view>

namespace hg {

// "0.5", "1e+20", "1e-04": the shortest digits, fixed or scientific, whichever is shorter (fixed on
// a tie); "inf", "-inf", "nan" for the others.
std::string ShortestText(double value);
// The same, shortest for a float (the digits that read back as this float).
std::string ShortestText(float value);
// The shortest digits written without an exponent ("100000000000000000000", "0.0000001").
std::string ShortestFixedText(double value);

// A decimal number and nothing else: an optional minus sign, digits with an optional point, an
// optional exponent; "inf", "infinity" and "nan" in any case. No spaces, no plus sign, no hex.
// False when the text is not one, or its value is beyond the range of a double.
bool ReadDecimal(std::string_view text, double& out);

}  // namespace hg
