// The shapes a placed picture of a window background may name: every table the manifest knows.
#include "tools/art_manifest.h"

namespace artw {

namespace shapes {

ShapeFn FindPlaceableShape(const std::string& name) { return FindAnyShape(name); }

}  // namespace shapes

}  // namespace artw
