// The libFuzzer target of the import's line reader and row parser (`make fuzz`).
#include "fuzz/ImportFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    importFuzzEntry(data, size);
    return 0;
}
