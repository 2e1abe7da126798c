// A fault inside the sheet: the check flow of a case whose maximum flow is
// the largest a real answer may be lies beyond the single-precision range.
// The part of the sheet written before it still reaches the printer, cut
// where the check flow would stand, and the run ends with the report.

#include <gtest/gtest.h>

#include <string>

#include "support/cp932_text.h"
#include "support/transcript.h"

namespace orifice::test {
namespace {

// Printing chosen; flange taps; WMAX 3.402823e38 kg/h, WAV 3e22 kg/h, 9e34 kg/m3,
// 20 deg C (so Dt is D20 and d20 is dt), 15 kg/cm2 G, 1 cP, 1.3, SS41P,
// 1000 mm, SUS410, 2e30 mmH2O: the sizing stays within range, Wcal does not.
constexpr const char* kInput =
    "1\nFT-101\nJ-2026-04\nSTEAM\n3\n3402823E32\n3E22\n9E34\n20\n15\n1\n1.3\n1\n1000\n4\n2E30\n"
    "\n"   // the check screen's pause
    "1\n"  // the next-step menu: the sheet
    "\n";  // the paper pause

// The sheet from its first record to the constant line; the values that do not
// fit their fields are asterisks.
constexpr const char* kHead = R"sheet(<CRLF>
                ***********************************<CRLF>
                *                                 *<CRLF>
                *   オリフィスの「絞り径」の計算  *<CRLF>
                *   （飽和・過熱蒸気）(Ver.4.61)  *<CRLF>
                ***********************************<CRLF>
<CRLF>
      ＴＡＧ Ｎｏ：                FT-101              <CRLF>
      製　番：                     J-2026-04           <CRLF>
<CRLF>
      *** 計算条件 ***<CRLF>
<CRLF>
      流体名：                     STEAM               <CRLF>
      配 管 の 材 質：             SS41P(SS41 SGP STPG etc.)<CRLF>
      オリフィスタップ：           フランジタップ<CRLF>
      オリフィス材質：             SUS410(SUS410 SUS430 SUS630 SUS440A etc.)<CRLF>
<CRLF>
      最 大 流 量                  WMAX   *********      (Kg/h)<CRLF>
      平 均 流 量                  WAV    *********      (Kg/h)<CRLF>
      流 体 温 度                  T1         20.00      (DEG-C)<CRLF>
      流 体 圧 力                  P1         15.00      (Kg/cm2_G)<CRLF>
      流 体 密 度                  GAMMA1    ********    (Kg/m3)<CRLF>
      流 体 粘 度                  IITA        1.0000    (cP)<CRLF>
      差  圧                       DP     *********      (mmH2O)<CRLF>
      管 内 径                     D20      1000.00      (mm)<CRLF>
      比 熱 比                     KAPPA       1.300<CRLF>
<CRLF>
      *** 計算結果 ***<CRLF>
<CRLF>
      計 算 定 数                              0.012522<CRLF>
)sheet";

// From the pipe diameter to the last Reynolds line, with the line end that
// closes it at the end of the run.
constexpr const char* kTail = R"sheet(
      管内径（使用状態）           Dt       1000.000     (mm)<CRLF>)sheet";
constexpr const char* kEnd = R"sheet(<CRLF>
      圧 力 損 失                  PL     *********      (mmH2O)<CRLF>
      レイノルズ数（最大流量時）   RED************<CRLF>
                  （平均流量時）   RED************<CRLF>)sheet";

TEST(CutSheet, AFaultAtTheCheckFlowSendsTheSheetWrittenSoFar) {
    RunOutcome r = run_orifice(kInput);
    EXPECT_EQ(r.err, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(encode(" 準備ができたらキーをどれか押して下さい。<CRLF> <ESC>[2J<CRLF>")))
        << decode(r.out.substr(r.out.size() - 100));
    ASSERT_EQ(r.jobs.size(), 1u);
    const std::string& job = r.jobs[0];
    const std::string head = encode(kHead), tail = encode(kTail), end = encode(kEnd);
    EXPECT_EQ(decode(job.substr(0, head.size())), decode(head));
    EXPECT_NE(job.find(tail), std::string::npos) << decode(job);
    EXPECT_TRUE(job.ends_with(end)) << decode(job);
    EXPECT_EQ(job.find(encode("計算流量")), std::string::npos);
}

}  // namespace
}  // namespace orifice::test
