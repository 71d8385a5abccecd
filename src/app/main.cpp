/*
 * A status from the parser ends the program before anything is run.
 */
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) {
    hg::CliOptions options;
    if (auto status = hg::ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *status;
    return hg::RunHaulage(options);
}
