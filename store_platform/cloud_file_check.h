// Checks of cloud copies beyond their header (cloud_files.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "store_platform/crc32.h"

// Whether a cloud file's stream holds what its header states: it inflates whole to the stated
// length, and its contents have the stated CRC. An empty file is whole; a missing one is not.
// A header may be intact over garbled data, which only this finds out.
bool CloudFileIsWhole(const char* cloudName);
