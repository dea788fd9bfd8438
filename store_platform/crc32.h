// The CRC-32 of zlib and ZIP, as the cloud copies, the save sums and the save checks use it.
#pragma once

#include <cstddef>
#include <cstdint>

// Carries a CRC-32 (that of zlib and ZIP, 0 for nothing) over `length` more bytes. On a
// processor with carry-less multiplication the bulk of a long run is folded sixteen bytes at a
// time (several times faster than zlib's tables: a save's five megabytes are summed on the
// player's wait); the rest, and everything elsewhere, goes through zlib. Same value either way.
uint32_t ExtendCrc32(uint32_t crc, const void* data, size_t length);
// ExtendCrc32 through zlib alone, for checking the folded path against it.
uint32_t ExtendCrc32WithZlib(uint32_t crc, const void* data, size_t length);
