// Sine and cosine in whole degrees, from two 91-entry quarter-wave tables.
#pragma once

// Sine and cosine of a whole number of degrees (any sign) in fixed point,
// 4096 = 1.0.
int MathSin(int degrees);
int MathCos(int degrees);
// The same from the single-precision table (values rounded to 6 decimals).
float MathSinF(int degrees);
float MathCosF(int degrees);
