// Sine and cosine in whole degrees, from two 91-entry quarter-wave tables.
#pragma once

// Sine and cosine of a whole number of degrees (any sign) in fixed point,
// 4096 = 1.0.
int MathSin(int degrees);
int MathCos(int degrees);
// The same from the single-precision table (values rounded to 6 decimals).
float MathSinF(int degrees);
float MathCosF(int degrees);

// Row-major 4 x 4 float matrices from three angles in degrees (sines and
// cosines from the float table): the rotation in rows 0-2 and the translation
// in row 3 with a 1 in its last column. RotTrans puts (x, y, z) there rotated
// as a row vector by the 3 x 3 rotation, RotPos unchanged. The Matrix* names
// are wrappers of the Build* ones.
void MathBuildMatrixRotTrans(float out[16], float x, float y, float z, int ax, int ay, int az);
void MathMatrixRotTrans(float out[16], float x, float y, float z, int ax, int ay, int az);
void MathBuildMatrixRotPos(float out[16], int x, int y, int z, int ax, int ay, int az);
void MathMatrixRotPos(float out[16], int x, int y, int z, int ax, int ay, int az);
