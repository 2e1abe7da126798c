// Whole runs of the program against transcripts derived by hand: every byte of
// standard output, standard error and the print jobs, and the exit status.

#include "support/transcript.h"

#include <gtest/gtest.h>

#include "support/cp932_text.h"

namespace orifice::test {
namespace {

class TranscriptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TranscriptTest, MatchesByteForByte) {
    Transcript t = load_transcript(GetParam());
    RunOutcome r = run_orifice(t.input, t.options);
    // Compared in readable form first, so that a failure shows where.
    EXPECT_EQ(decode(r.out), decode(t.out)) << "standard output";
    EXPECT_EQ(r.out, t.out) << "standard output bytes";
    EXPECT_EQ(decode(r.err), decode(t.err)) << "standard error";
    ASSERT_EQ(r.jobs.size(), t.jobs.size()) << "print jobs";
    for (std::size_t i = 0; i < t.jobs.size(); ++i) {
        EXPECT_EQ(decode(r.jobs[i]), decode(t.jobs[i])) << "print job " << i + 1;
        EXPECT_EQ(r.jobs[i], t.jobs[i]) << "print job " << i + 1 << " bytes";
    }
    for (const auto& args : r.lp_args) EXPECT_EQ(args, "-s -o raw");
    EXPECT_EQ(r.status, t.status) << "exit status";
}

std::string case_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string n = info.param.substr(info.param.find_last_of('/') + 1);
    n = n.substr(0, n.find('.'));
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Runs, TranscriptTest, ::testing::ValuesIn(transcript_files("transcripts")),
                         case_name);

}  // namespace
}  // namespace orifice::test
