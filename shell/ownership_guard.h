#pragma once
// The ownership check of the running game (items_fixtures/ownership_check.h), run when the
// environment asks for it: VAULTMERE_OWNERSHIP_CHECK set to anything but "" or "0" runs it at
// the end of every turn and when a game ends. A finding is printed on standard error, one
// "Ownership check: ..." line each, and the process ends at once with kExitOwnershipFault
// (shell/startup.h), writing nothing more: a state that holds an item twice must not be saved.
// With the value "report" the game also prints, as a game ends, how many checks passed and the
// hero's turn ("Ownership: N checks passed, ...").
#include <cstdint>

// The moment GuardOwnership is told as a game ends.
constexpr const char* kGameEndMoment = "as the game ends";

// True when VAULTMERE_OWNERSHIP_CHECK asks for the check (read once).
bool OwnershipCheckAsked();
// Runs the check when it is asked for; `moment` says when in the finding's lines.
void GuardOwnership(const char* moment);
