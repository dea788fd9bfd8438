// Checks of cloud copies beyond their header (cloud_files.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Carries a CRC-32 (that of zlib and ZIP, 0 for nothing) over `length` more bytes.
uint32_t ExtendCrc32(uint32_t crc, const void* data, size_t length);
// Whether a cloud file's stream holds what its header states: it inflates whole to the stated
// length, and its contents have the stated CRC. An empty file is whole; a missing one is not.
// A header may be intact over garbled data, which only this finds out.
bool CloudFileIsWhole(const char* cloudName);
