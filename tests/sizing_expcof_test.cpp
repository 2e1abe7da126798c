// Expansion coefficients: the step-function lookup at and between row
// temperatures, below the first and above the last row of each table.

#include <gtest/gtest.h>

#include <cmath>

#include "sizing/expcof.h"

namespace orifice {
namespace {

struct Lookup {
    std::int32_t MAT;
    float T;     ///< deg C
    float ALAM;  ///< expected, 1/deg C, as a float constant
};

// Edge cases of the material tables; a row temperature takes its own row, a
// temperature between rows the next row up. Compared exactly (same float).
// Figures: the rows of the expansion tables of the nine material groups.
constexpr Lookup kLookups[] = {
    {1, 340.0f, 1.328E-5f}, {1, 340.5f, 1.39E-5f},   {1, 350.0f, 1.39E-5f},  {1, 600.0f, 1.47E-5f},
    {1, 1000.0f, 1.47E-5f}, {1, 10.0f, 1.096E-5f},   {1, 20.0f, 1.096E-5f},  {1, 0.0f, 1.08E-5f},
    {1, -40.0f, 1.08E-5f},  {1, -200.0f, 1.08E-5f},  {1, 300.0f, 1.299E-5f}, {2, 320.5f, 1.419E-5f},
    {2, 350.0f, 1.419E-5f}, {3, 350.0f, 1.178E-5f},  {4, 350.0f, 1.132E-5f}, {4, 300.0f, 1.092E-5f},
    {5, 350.0f, 1.528E-5f}, {5, 1000.0f, 1.528E-5f}, {2, 320.0f, 1.412E-5f}, {6, -200.0f, 1.33E-5f},
    {6, -184.0f, 1.33E-5f}, {6, -73.0f, 1.33E-5f},   {6, -72.9f, 1.48E-5f},  {6, -17.8f, 1.48E-5f},
    {6, 21.0f, 1.57E-5f},   {6, 22.0f, 1.73E-5f},    {6, 350.0f, 1.84E-5f},  {6, 900.0f, 1.89E-5f},
    {7, -40.0f, 1.58E-5f},  {7, -0.5f, 1.58E-5f},    {7, 0.0f, 1.58E-5f},    {7, 0.5f, 1.6E-5f},
    {7, 100.0f, 1.6E-5f},   {7, 350.0f, 1.75E-5f},   {7, 900.0f, 2.0E-5f},   {8, -40.0f, 1.13E-5f},
    {8, 0.0f, 1.13E-5f},    {8, 100.0f, 1.13E-5f},   {8, 101.0f, 1.27E-5f},  {8, 350.0f, 1.31E-5f},
    {8, 900.0f, 1.4E-5f},   {9, -200.0f, 8.4E-6f},   {9, 0.0f, 8.4E-6f},     {9, 350.0f, 8.4E-6f},
    {9, 1000.0f, 8.4E-6f},
};

TEST(EXPCOF, StepFunctionOfTemperature) {
    for (const Lookup& l : kLookups) {
        float ALAM = -1.0f;
        EXPCOF(l.MAT, l.T, ALAM);
        EXPECT_EQ(ALAM, l.ALAM) << "material " << l.MAT << " at " << l.T << " deg C";
    }
}

TEST(EXPCOF, JustAboveARowTakesTheNextRow) {
    const float above_340 = std::nextafter(340.0f, 1000.0f);
    float ALAM = 0.0f;
    EXPCOF(1, above_340, ALAM);
    EXPECT_EQ(ALAM, 1.39E-5f);
}

TEST(EXPCOF, UnknownMaterialLeavesTheCoefficient) {
    for (const std::int32_t MAT : {0, 10, -1, 2147483647}) {
        float ALAM = 12.5f;
        EXPCOF(MAT, 300.0f, ALAM);
        EXPECT_EQ(ALAM, 12.5f) << "material " << MAT;
    }
}

}  // namespace
}  // namespace orifice
