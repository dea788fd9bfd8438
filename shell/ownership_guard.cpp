/*
 * Runs the item ownership check at moments the game names, but only when the environment variable
 * asks for it. A passing check only adds to a counter. A failing check prints its findings and
 * ends the process at once.
 */
#include "shell/ownership_guard.h"

#include "items_fixtures/ownership_check.h"
#include "shell/game_input.h"
#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Unset reads as "".
const char* CheckSetting() {
    const char* value = std::getenv("VAULTMERE_OWNERSHIP_CHECK");
    return value != nullptr ? value : "";
}

int32_t ChecksPassed = 0;

}  // namespace

bool OwnershipCheckAsked() {
    // Read once per process; later changes to the environment are not seen.
    static const bool asked = [] {
        const char* value = CheckSetting();
        return value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return asked;
}

void GuardOwnership(const char* moment) {
    if (!OwnershipCheckAsked()) return;
    const std::vector<std::string> findings = FindOwnershipFaults();
    if (findings.empty()) {
        ++ChecksPassed;
        if (std::strcmp(moment, kGameEndMoment) == 0 && std::strcmp(CheckSetting(), "report") == 0) {
            std::printf("Ownership: %d checks passed, the last as the game ended after hero turn %d\n", ChecksPassed,
                        HeroInputTurns);
        }
        return;
    }
    // Flushes stdout before writing to stderr, so output that was already printed comes out first.
    std::fflush(stdout);
    std::fprintf(stderr, "Ownership check failed %s (hero turn %d): %zu finding%s\n", moment, HeroInputTurns,
                 findings.size(), findings.size() == 1 ? "" : "s");
    for (const std::string& line : findings) std::fprintf(stderr, "Ownership check: %s\n", line.c_str());
    std::fflush(stderr);
    // _Exit skips atexit handlers and static destructors and does not flush stdio, which is why
    // both streams are flushed above.
    std::_Exit(kExitOwnershipFault);
}
