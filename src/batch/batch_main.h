#pragma once

namespace orifice::batch {

/// The program run as `orifice --batch FILE [--sheets PATH]` (argv[1] is "--batch"): sizes every row of
/// the instrument index FILE ("-" for standard input) and writes the result table on standard output.
/// Returns the exit status: 0 every row sized, 1 some row not, 2 bad usage or an unusable file, output
/// or sheet.
int batch_main(int argc, char** argv);

}  // namespace orifice::batch
