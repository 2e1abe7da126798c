#pragma once

#include <cstdint>

#include "common/text20.h"

namespace orifice {

/// The one record of a calculation case: dialogue answers, identification
/// texts, process inputs, intermediate values and results. Field names are the
/// labels of the calculation sheet, so `Dt`/`dt` and `D20`/`d20` differ.
struct SizingCase {
    // Dialogue fields
    std::int32_t IPRINT = 0;  ///< 1 = print the sheet, 2 = do not print
    std::int32_t IOUT = 0;    ///< sheet destination: 6 = printer output, 0 = screen
    std::int32_t INEXT = 0;   ///< answer to the next-step menu, 1..3
    std::int32_t IEND = 0;    ///< answer to the final menu, 1..3

    // Identification texts
    Text20 TAGNO{};   ///< TAG number of the measuring point
    Text20 SEIBAN{};  ///< job number
    Text20 FLUID{};   ///< name of the fluid

    // Process inputs
    std::int32_t ITAP = 0;  ///< tap arrangement: 1 corner, 2 D and D/2, 3 flange
    float WMAX = 0;         ///< maximum mass flow, kg/h
    float WAV = 0;          ///< average mass flow, kg/h
    float GAMMA1 = 0;       ///< density at working conditions, kg/m3
    float T1 = 0;           ///< temperature, deg C
    float P1 = 0;           ///< pressure, kg/cm2 gauge
    float IITA = 0;         ///< viscosity, cP
    float KAPPA = 0;        ///< isentropic exponent
    std::int32_t MATP = 0;  ///< pipe material number, 1..9
    float D20 = 0;          ///< pipe inner diameter as entered (at 20 deg C), mm
    std::int32_t MATO = 0;  ///< orifice-plate material number, 1..9
    float DP = 0;           ///< differential pressure at maximum flow, mmH2O

    // Intermediate values of the sizing
    float SQDPG = 0;  ///< sqrt(GAMMA1 * DP)
    float RATIO = 0;  ///< WAV / WMAX
    float ALAMP = 0;  ///< mean linear expansion coefficient of the pipe at T1, 1/deg C
    float ALAMO = 0;  ///< mean linear expansion coefficient of the plate at T1, 1/deg C

    // Results
    float Dt = 0;      ///< pipe inner diameter at working temperature, mm
    float EAB2 = 0;    ///< required product eps * alpha * beta^2
    float REDMAX = 0;  ///< pipe Reynolds number at WMAX
    float REDAV = 0;   ///< pipe Reynolds number at WAV
    float C = 0;       ///< discharge coefficient
    float E = 0;       ///< velocity-of-approach factor
    float EPS = 0;     ///< expansibility factor
    float ALPHA = 0;   ///< flow coefficient C * E
    float AB2 = 0;     ///< alpha * beta^2
    float BETA = 0;    ///< diameter ratio d / D
    /// diameter ratio of the fourth pass; tells whether the iteration settled, never printed
    float BETA4 = 0;
    float AM = 0;    ///< area ratio beta^2
    float dt = 0;    ///< bore at working temperature, mm
    float d20 = 0;   ///< bore at 20 deg C, mm
    float PL = 0;    ///< pressure loss, mmH2O
    float XU = 0;    ///< upstream tap distance, mm
    float XD = 0;    ///< downstream tap distance, mm
    float E1 = 0;    ///< area expansion factor of the pipe
    float E2 = 0;    ///< area expansion factor of the orifice plate
    float Wcal = 0;  ///< check flow computed back from the results, kg/h
};

}  // namespace orifice
