// The program at a real (pseudo-)terminal: a UTF-8 terminal sees UTF-8 and
// can type Japanese; a terminal in the C locale gets the bytes unchanged; the
// spacing after an answer typed at the terminal; Ctrl-D at a pause and at an
// answer.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/cp932_text.h"
#include "support/transcript.h"

namespace orifice::test {
namespace {

/// The program on the slave side of a pseudo-terminal; the test types on the
/// master side and reads what the terminal receives.
class PtySession {
public:
    PtySession(const RunDirectory& dir, const std::vector<std::string>& extra_env) {
        std::vector<std::string> env = dir.environment(extra_env);
        env.push_back("TERM=xterm");
        struct winsize ws{};
        ws.ws_row = 50;
        ws.ws_col = 100;
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            std::vector<char*> envp;
            for (auto& e : env) envp.push_back(e.data());
            envp.push_back(nullptr);
            if (chdir(dir.path.c_str()) != 0) _exit(126);
            char arg0[] = ORIFICE_BINARY;
            char* argv[] = {arg0, nullptr};
            execve(ORIFICE_BINARY, argv, envp.data());
            _exit(127);
        }
    }
    ~PtySession() {
        if (pid_ > 0 && status_ == -2) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    /// Reads until `bytes` has arrived after the previous match; false on timeout.
    bool expect(std::string_view bytes) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            std::size_t at = screen().find(bytes, mark_);
            if (at != std::string::npos) {
                mark_ = at + bytes.size();
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline || read_some(100) == Read::closed) return false;
        }
    }
    /// Types a line and the Enter key.
    void type(std::string_view line) { send(std::string(line) + "\r"); }
    void send(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    /// Reads until the program has ended; its exit status.
    int finish() {
        while (read_some(10000) == Read::data) {
        }
        int st = 0;
        waitpid(pid_, &st, 0);
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return status_;
    }
    /// Everything the terminal received, with the terminal's own CR before
    /// each line end (output post-processing) taken out again.
    std::string screen() const {
        std::string s;
        for (std::size_t i = 0; i < raw_.size(); ++i) {
            if (raw_[i] == '\r' && i + 2 < raw_.size() && raw_[i + 1] == '\r' && raw_[i + 2] == '\n') continue;
            s += raw_[i];
        }
        return s;
    }

private:
    enum class Read { data, quiet, closed };
    Read read_some(int timeout_ms) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) == 0) return Read::quiet;
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) return Read::closed;  // EIO once the program has gone
        raw_.append(buf, static_cast<std::size_t>(n));
        return Read::data;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -2;
    std::string raw_;
    std::size_t mark_ = 0;
};

const std::vector<std::string> kUtf8 = {"LANG=C.UTF-8"};

// The flange case with Japanese texts. The TAG number is 19 bytes in code page
// 932 before "～" (0x8160), so its cut at 20 bytes becomes a blank.
const std::vector<std::string> kCase = {"主蒸気ＦＴ－１０１A～B", "J-1", "過熱蒸気", "3",   "6000", "4500",  "6.5", "300",
                                        "15",                      "0.0203", "1.3",  "1", "102.3", "4",  "5000"};

/// From the printer question answered with 1 to the paper prompt's pause answered.
void print_case_to_the_sheet(PtySession& s) {
    s.type("1");
    for (const std::string& answer : kCase) s.type(answer);
    ASSERT_TRUE(s.expect("or a DOS command.\r\n"));
    s.type("");
    ASSERT_TRUE(s.expect("を選んで下さい。: "));
    s.type("1");
    ASSERT_TRUE(s.expect("用紙をセットしてください: \r\n 準備ができたらキーをどれか押して下さい。\r\n"));
    s.type("");
}

TEST(Terminal, Utf8TerminalShowsTheDialogueAndTakesJapaneseTexts) {
    RunDirectory dir(LpMode::capture);
    PtySession s(dir, kUtf8);
    // The screen is cleared and the cursor sent home; the banner in UTF-8.
    ASSERT_TRUE(s.expect("\x1b[2J\x1b[H\r\n\r\n***********************************\r\n"));
    ASSERT_TRUE(s.expect("*  オリフィスの「絞り径」の計算   *\r\n"));
    ASSERT_TRUE(s.expect("1...印字する　2...印字しない。: "));
    s.type("2");
    ASSERT_TRUE(s.expect("TAG No.(半角20字まで): "));
    s.type(kCase[0]);
    // One empty line between the answer's line and the next prompt.
    ASSERT_TRUE(s.expect(kCase[0] + "\r\n\r\n製　番 (半角20字まで): "));
    // Typed ahead: the terminal keeps the lines until the program reads them.
    for (std::size_t i = 1; i < kCase.size(); ++i) s.type(kCase[i]);
    ASSERT_TRUE(s.expect("      管内径（使用状態）           Dt        102.672     (mm)\r\n"));
    ASSERT_TRUE(s.expect("                  （平均流量時）   RED    764300.0\r\n"));
    ASSERT_TRUE(s.expect("or a DOS command.\r\n"));
    s.type("");
    ASSERT_TRUE(s.expect("*   つぎの処理のメニュ－    *"));  // 0x817C shows as U+FF0D
    ASSERT_TRUE(s.expect("を選んで下さい。: "));
    s.type("1");
    ASSERT_TRUE(s.expect("      ＴＡＧ Ｎｏ：                主蒸気ＦＴ－１０１A \r\n"));
    ASSERT_TRUE(s.expect("      流体名：                     過熱蒸気            \r\n"));
    ASSERT_TRUE(s.expect(" キーをどれか押して下さい\r\n"));
    s.type("");
    // The same case again, printed: the printer gets code page 932.
    ASSERT_TRUE(s.expect("を選んで下さい。: "));
    s.type("2");
    ASSERT_TRUE(s.expect("2...印字しない。: "));
    print_case_to_the_sheet(s);
    ASSERT_TRUE(s.expect("を選んで下さい。: "));
    s.type("3");
    ASSERT_TRUE(s.expect("Stop - Program terminated.\r\n"));
    EXPECT_EQ(s.finish(), 0);

    std::vector<std::string> jobs = dir.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(jobs[0].find(encode("      ＴＡＧ Ｎｏ：                主蒸気ＦＴ－１０１A <CRLF>")), std::string::npos)
        << decode(jobs[0]);
    EXPECT_NE(jobs[0].find(encode("      流体名：                     過熱蒸気            <CRLF>")), std::string::npos);
}

TEST(Terminal, CtrlDEndsAPauseAndIsTheEndOfInputAtAnAnswer) {
    RunDirectory dir(LpMode::capture);
    PtySession s(dir, kUtf8);
    ASSERT_TRUE(s.expect("2...印字しない。: "));
    s.type("2");
    for (const std::string& answer : kCase) s.type(answer);
    ASSERT_TRUE(s.expect("or a DOS command.\r\n"));
    s.send("\x04");  // the pause simply ends
    ASSERT_TRUE(s.expect("*   1 ･･･ 処理を継続する。  *"));
    ASSERT_TRUE(s.expect("を選んで下さい。: "));
    s.send("\x04");  // no answer: the run ends with the report
    ASSERT_TRUE(s.expect("\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"));
    EXPECT_EQ(s.finish(), 1);
}

TEST(Terminal, AnUnreadableAnswerLeavesThePromptLineForTheEndOfTheRun) {
    RunDirectory dir(LpMode::capture);
    PtySession s(dir, kUtf8);
    ASSERT_TRUE(s.expect("2...印字しない。: "));
    s.type("x");
    // The echo, the report, and the screen's last line end after it.
    ASSERT_TRUE(s.expect("x\r\n\r\nrun-time error F6101: READ(CON)\r\n- invalid INTEGER\r\n\r\n"));
    EXPECT_EQ(s.finish(), 1);
    EXPECT_TRUE(s.screen().ends_with("- invalid INTEGER\r\n\r\n"));
}

TEST(Terminal, ASheetNotPrintedIsSaidOnTheNextScreen) {
    RunDirectory dir(LpMode::missing);
    PtySession s(dir, kUtf8);
    ASSERT_TRUE(s.expect("2...印字しない。: "));
    // Choosing to print with no lp on PATH is told at once, on the line after
    // the answer, before the empty line and the first prompt of the case.
    s.type("1");
    ASSERT_TRUE(s.expect(
        "1\r\norifice: 計算書は印刷できません (the sheets cannot be printed): no lp found on PATH\r\n"
        "\r\nTAG No.(半角20字まで): "))
        << decode(s.screen());
    for (const std::string& answer : kCase) s.type(answer);
    ASSERT_TRUE(s.expect("or a DOS command.\r\n"));
    s.type("");
    ASSERT_TRUE(s.expect("を選んで下さい。: "));
    s.type("1");
    ASSERT_TRUE(s.expect("用紙をセットしてください: \r\n 準備ができたらキーをどれか押して下さい。\r\n"));
    s.type("");
    // Not at the moment the job failed, when the final menu's clearing would
    // erase it at once, but on the first line of that cleared screen.
    ASSERT_TRUE(s.expect("\x1b[2J\x1b[H"));
    ASSERT_TRUE(s.expect("\x1b[2J\x1b[Horifice: 計算書は印刷されませんでした (the sheet was not printed): "
                         "cannot start lp: No such file or directory\r\n\r\n\r\n*******************************"))
        << decode(s.screen());
    s.type("3");
    EXPECT_EQ(s.finish(), 2) << "the run ends normally, but a sheet was not printed";
}

TEST(Terminal, APrintedSheetShowsAStatusAndIsSaidHandedOver) {
    RunDirectory dir(LpMode::capture);
    PtySession s(dir, kUtf8);
    ASSERT_TRUE(s.expect("2...印字しない。: "));
    print_case_to_the_sheet(s);
    // On the cleared screen while the job is handed over, then erased; the
    // final menu's screen says the sheet went to the spooler.
    ASSERT_TRUE(s.expect("\x1b[2J\x1b[H印刷しています...\r\x1b[K")) << decode(s.screen());
    ASSERT_TRUE(s.expect("\x1b[2J\x1b[H印刷を依頼しました\r\n\r\n\r\n*******************************"))
        << decode(s.screen());
    s.type("3");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(dir.jobs().size(), 1u);
}

TEST(Terminal, ASheetNotSavedIsSaidOnTheNextScreen) {
    RunDirectory dir(LpMode::capture);
    const std::string missing = dir.path + "/no-such-folder";
    PtySession s(dir, {"LANG=C.UTF-8", "ORIFICE_SHEETS=" + missing});
    ASSERT_TRUE(s.expect("2...印字しない。: "));
    s.type("2");
    for (const std::string& answer : kCase) s.type(answer);
    ASSERT_TRUE(s.expect("or a DOS command.\r\n"));
    s.type("");
    ASSERT_TRUE(s.expect("を選んで下さい。: "));
    s.type("1");
    // The sheet on the screen stays as it is until its pause has been
    // answered; the line stands on the final menu's screen.
    ASSERT_TRUE(s.expect("      流体名：                     過熱蒸気            \r\n"));
    ASSERT_TRUE(s.expect(" キーをどれか押して下さい\r\n"));
    EXPECT_EQ(s.screen().find("orifice:"), std::string::npos);
    s.type("");
    ASSERT_TRUE(s.expect("\x1b[2J\x1b[Horifice: 計算書は保存されませんでした (the sheet was not saved): " +
                         missing + "/主蒸気ＦＴ－１０１A_"))
        << decode(s.screen());
    ASSERT_TRUE(s.expect(".pdf: No such file or directory\r\n\r\n\r\n*******************************"));
    s.type("3");
    EXPECT_EQ(s.finish(), 2);
}

TEST(Terminal, CLocaleTerminalReceivesTheBytesUnchanged) {
    RunDirectory dir(LpMode::capture);
    PtySession s(dir, {"LANG=C", "LC_ALL=C"});
    ASSERT_TRUE(s.expect(encode("計算結果は、プリンターに印字しますか？<CRLF>1...印字する　2...印字しない。: ")));
    s.type("2");
    ASSERT_TRUE(s.expect(encode("<CRLF>TAG No.(半角20字まで): ")));
    s.send("\x04");
    ASSERT_TRUE(s.expect("run-time error F6501"));
    EXPECT_EQ(s.finish(), 1);
}

}  // namespace
}  // namespace orifice::test
