#pragma once
// The fuzz entry of the import's line reader and row parser: any bytes are read as a file of
// each delimiter, and every record is parsed as a row of each of the six files, with each
// date pattern in turn. It must never crash or read past a record's end; the libFuzzer
// target (fuzz/, `make fuzz`) and a test over the fixtures and seeded random inputs both
// call it. Returns the records read, so the test can see that it did work.
#include <cstddef>
#include <cstdint>

int importFuzzEntry(const std::uint8_t* data, std::size_t size);
