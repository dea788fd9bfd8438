#pragma once
// Files of the source tree (shipped data, manifests, goldens, sources) read whole by tests.
#include <string>

// The whole of `relative` (a path under the source tree, e.g. "data/game/itemDB.xml"). A file
// that cannot be read fails the calling test with its path and gives an empty string, so a
// test over a missing file can never pass as a test over an empty one.
std::string ReadSourceFile(const std::string& relative);
