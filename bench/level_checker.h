#pragma once
// The level checker's header: tools/ holds it; builds before it moved there kept it beside
// generation. Benchmarks include this one so that their sources also build at such a commit
// (bench/compare.sh runs the same benchmark sources at both commits it compares).
#if __has_include("tools/level_gen_check.h")
#include "tools/level_gen_check.h"
#else
#include "levelgen/level_gen_check.h"
#endif
