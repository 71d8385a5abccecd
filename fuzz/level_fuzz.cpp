// libFuzzer target: scripts/fuzz.sh level [SECONDS]
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return hg::fuzz::Verdict(hg::fuzz::Level(hg::fuzz::AsText(data, size)));
}
