// libFuzzer target: scripts/fuzz.sh config [SECONDS]
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hg::fuzz::Verdict(hg::fuzz::Config(hg::fuzz::AsText(data, size)));
}
