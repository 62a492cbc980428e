#pragma once

#include <cstdint>

// VB6 arithmetic. Expected values throughout the system depend on these rules:
// conversions round halves to the even neighbour, Int floors while Fix cuts
// toward zero, Single intermediates are 32-bit floats, and a result that does
// not fit its type is the overflow error 6 (VbError::overflow()).
namespace vb {

inline constexpr int16_t True = -1;  // automation boolean
inline constexpr int16_t False = 0;
inline constexpr int16_t Bool(bool b) {
    return b ? True : False;
}

// Nearest whole number, halves to the even neighbour.
double RoundHalfEven(double x);

int16_t CInt(double x);   // 16-bit Integer
int32_t CLng(double x);   // 32-bit Long
uint8_t CByte(double x);  // 0..255
float CSng(double x);     // 32-bit Single; overflow beyond its range (and for inf/NaN)

// Round(x, digits): halves to even at the given number of decimals.
double Round(double x, int digits = 0);

double Int(double x);  // floor
double Fix(double x);  // toward zero

// Range checks for values kept in Integer and Long variables.
int16_t ToInteger(int64_t x);
int32_t ToLong(int64_t x);

// a \ b: both operands rounded to whole numbers first, quotient toward zero;
// division by zero is error 11.
int32_t IntDiv(double a, double b);
// a Mod b: operands rounded first, the result takes the dividend's sign.
int32_t Mod(double a, double b);

}  // namespace vb
