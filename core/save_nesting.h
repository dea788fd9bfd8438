// How deep saved objects may be read one inside another.
#pragma once

#include <cstdint>

// Objects read from a save one inside another (a creature carrying a creature carrying a chest
// ...): play nests a few; SerializableRegistry::CreateFromSave, through which every saved object
// is made, refuses one nested deeper, so that no file can exhaust the stack of the reader.
constexpr int32_t kMaxSavedObjectNesting = 32;
