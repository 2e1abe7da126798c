#include "sizing/expcof.h"

#include <array>
#include <cstddef>
#include <span>

namespace orifice {
namespace {

/// One row of an expansion table: row temperature (deg C) and mean linear expansion coefficient (1/deg C).
struct ExpansionRow {
    float T;     ///< row temperature, deg C
    float ALAM;  ///< coefficient for temperatures above the previous row up to this one, 1/deg C
};

// Groups 1 to 5 share the rows every 20 deg C from 0 to 340 deg C; SS41P goes on to 600 deg C.
constexpr std::array<ExpansionRow, 21> kSS41P{{
    {0.0f, 1.08E-5f},    {20.0f, 1.096E-5f},  {40.0f, 1.11E-5f},   {60.0f, 1.123E-5f},  {80.0f, 1.136E-5f},
    {100.0f, 1.15E-5f},  {120.0f, 1.163E-5f}, {140.0f, 1.177E-5f}, {160.0f, 1.191E-5f}, {180.0f, 1.208E-5f},
    {200.0f, 1.225E-5f}, {220.0f, 1.24E-5f},  {240.0f, 1.256E-5f}, {260.0f, 1.27E-5f},  {280.0f, 1.285E-5f},
    {300.0f, 1.299E-5f}, {320.0f, 1.313E-5f}, {340.0f, 1.328E-5f}, {400.0f, 1.39E-5f},  {500.0f, 1.43E-5f},
    {600.0f, 1.47E-5f},
}};

constexpr std::array<ExpansionRow, 18> kSCPH2{{
    {0.0f, 1.24E-5f},
    {20.0f, 1.249E-5f},
    {40.0f, 1.26E-5f},
    {60.0f, 1.271E-5f},
    {80.0f, 1.281E-5f},
    {100.0f, 1.314E-5f},
    {120.0f, 1.324E-5f},
    {140.0f, 1.335E-5f},
    {160.0f, 1.343E-5f},
    {180.0f, 1.35E-5f},
    {200.0f, 1.357E-5f},
    {220.0f, 1.368E-5f},
    {240.0f, 1.379E-5f},
    {260.0f, 1.39E-5f},
    {280.0f, 1.397E-5f},
    {300.0f, 1.404E-5f},
    {320.0f, 1.412E-5f},
    {340.0f, 1.419E-5f},
}};

constexpr std::array<ExpansionRow, 18> kFC20{{
    {0.0f, 9.8E-6f},
    {20.0f, 9.9E-6f},
    {40.0f, 1.001E-5f},
    {60.0f, 1.012E-5f},
    {80.0f, 1.023E-5f},
    {100.0f, 1.034E-5f},
    {120.0f, 1.044E-5f},
    {140.0f, 1.055E-5f},
    {160.0f, 1.066E-5f},
    {180.0f, 1.077E-5f},
    {200.0f, 1.087E-5f},
    {220.0f, 1.098E-5f},
    {240.0f, 1.109E-5f},
    {260.0f, 1.12E-5f},
    {280.0f, 1.135E-5f},
    {300.0f, 1.149E-5f},
    {320.0f, 1.164E-5f},
    {340.0f, 1.178E-5f},
}};

constexpr std::array<ExpansionRow, 18> kSUS410{{
    {0.0f, 9.55E-6f},
    {20.0f, 9.62E-6f},
    {40.0f, 9.69E-6f},
    {60.0f, 9.76E-6f},
    {80.0f, 9.84E-6f},
    {100.0f, 9.91E-6f},
    {120.0f, 9.98E-6f},
    {140.0f, 1.005E-5f},
    {160.0f, 1.016E-5f},
    {180.0f, 1.027E-5f},
    {200.0f, 1.038E-5f},
    {220.0f, 1.048E-5f},
    {240.0f, 1.059E-5f},
    {260.0f, 1.07E-5f},
    {280.0f, 1.081E-5f},
    {300.0f, 1.092E-5f},
    {320.0f, 1.102E-5f},
    {340.0f, 1.132E-5f},
}};

constexpr std::array<ExpansionRow, 18> kSUS310{{
    {0.0f, 1.355E-5f},
    {20.0f, 1.362E-5f},
    {40.0f, 1.369E-5f},
    {60.0f, 1.376E-5f},
    {80.0f, 1.383E-5f},
    {100.0f, 1.391E-5f},
    {120.0f, 1.398E-5f},
    {140.0f, 1.405E-5f},
    {160.0f, 1.419E-5f},
    {180.0f, 1.434E-5f},
    {200.0f, 1.448E-5f},
    {220.0f, 1.456E-5f},
    {240.0f, 1.463E-5f},
    {260.0f, 1.47E-5f},
    {280.0f, 1.485E-5f},
    {300.0f, 1.499E-5f},
    {320.0f, 1.514E-5f},
    {340.0f, 1.528E-5f},
}};

// The two rows at -184 and -73 deg C carry the same coefficient and stay separate rows.
constexpr std::array<ExpansionRow, 8> kSUS304{{
    {-184.0f, 1.33E-5f},
    {-73.0f, 1.33E-5f},
    {-17.8f, 1.48E-5f},
    {21.0f, 1.57E-5f},
    {100.0f, 1.73E-5f},
    {316.0f, 1.78E-5f},
    {538.0f, 1.84E-5f},
    {650.0f, 1.89E-5f},
}};

// Exactly 0 deg C takes the first row, as every row takes its own temperature.
constexpr std::array<ExpansionRow, 6> kSUS316{{
    {0.0f, 1.58E-5f},
    {100.0f, 1.6E-5f},
    {315.0f, 1.62E-5f},
    {538.0f, 1.75E-5f},
    {650.0f, 1.85E-5f},
    {816.0f, 2.0E-5f},
}};

constexpr std::array<ExpansionRow, 6> kHC{{
    {0.0f, 1.13E-5f},
    {100.0f, 1.13E-5f},
    {315.0f, 1.27E-5f},
    {427.0f, 1.31E-5f},
    {538.0f, 1.34E-5f},
    {650.0f, 1.4E-5f},
}};

constexpr std::array<ExpansionRow, 1> kTITAN{{
    {0.0f, 8.4E-6f},
}};

/// Expansion tables of material groups 1..9, in group order.
constexpr std::array<std::span<const ExpansionRow>, kMaterialCount> kGroups{
    kSS41P, kSCPH2, kFC20, kSUS410, kSUS310, kSUS304, kSUS316, kHC, kTITAN,
};

/// Coefficient (1/deg C) of the first row at or above T (deg C); the last row above every row.
float lookup(std::span<const ExpansionRow> rows, float T) {
    for (const ExpansionRow& row : rows) {
        if (row.T >= T) return row.ALAM;
    }
    return rows.back().ALAM;
}

}  // namespace

void EXPCOF(const std::int32_t& MAT, const float& T, float& ALAM) {
    if (MAT < 1 || MAT > kMaterialCount) return;
    ALAM = lookup(kGroups[static_cast<std::size_t>(MAT - 1)], T);
}

}  // namespace orifice
