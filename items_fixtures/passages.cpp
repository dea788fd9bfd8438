/*
 * Builds, saves and loads the levers, stairs, portals and teleporters. Each load constructor reads
 * its fields in the same order its Save writes them. Stepping on stairs or a portal hands the
 * level change to PassageTravelActions, so a test can swap in its own functions. Levers add
 * themselves to LiveLevers in both constructors and remove themselves in the destructor. This lets
 * ForgetChestLinks reach every lever when a chest is destroyed.
 */
#include "items_fixtures/passages.h"

#include <algorithm>
#include <vector>

#include "core/event_log.h"
#include "shell/shell_services.h"
#include "creatures/player.h"
#include "levels/level.h"
#include "levels/object_queue.h"
#include "media/sound.h"

// The default travel functions; a test may replace them.
PassageTravel PassageTravelActions = {DescendStairs, AscendStairs, TravelThroughPortal};

SERIALIZABLE_REGISTRATION(Door);
FIXTURE_CLASS_KEYS(Door)
SERIALIZABLE_REGISTRATION(Lever);
FIXTURE_CLASS_KEYS(Lever)
SERIALIZABLE_REGISTRATION(Stairs);
FIXTURE_CLASS_KEYS(Stairs)
SERIALIZABLE_REGISTRATION(Portal);
FIXTURE_CLASS_KEYS(Portal)
SERIALIZABLE_REGISTRATION(Teleporter);
FIXTURE_CLASS_KEYS(Teleporter)

namespace {

// Every lever alive, so that a chest that goes can be taken out of their links.
std::vector<Lever*> LiveLevers;

}  // namespace

Lever::Lever() {
    blocksSight = 0;
    RefreshPicture();
    // Registering here and in the load constructor puts every lever in LiveLevers, however it was
    // made.
    LiveLevers.push_back(this);
}

Lever::Lever(SaveReader& in) : Activatable(in) {
    // Read order: kind, targetX, targetY. It must match Save.
    kind = in.ReadInt32();
    targetX = in.ReadInt32();
    targetY = in.ReadInt32();
    RefreshPicture();
    LiveLevers.push_back(this);
}

Lever::~Lever() {
    // Erase-remove drops every entry for this lever, so a destroyed lever never stays in the list
    // for ForgetChestLinks to touch.
    LiveLevers.erase(std::remove(LiveLevers.begin(), LiveLevers.end(), this), LiveLevers.end());
}

void ForgetChestLinks(const GameObj* chest) {
    if (chest == nullptr) return;
    for (Lever* lever : LiveLevers) {
        if (lever->linked != chest) continue;
        // The chest's square is copied into the target before the link is cleared, so the saved
        // record stays the same.
        lever->targetX = chest->x;
        lever->targetY = chest->y;
        lever->linked = nullptr;
    }
}

bool Lever::Save(SaveWriter& out) {
    // The linked chest may have moved since the link was made.
    if (linked != nullptr) {
        targetX = linked->x;
        targetY = linked->y;
    }
    bool ok = Activatable::Save(out);
    // The write comes before "&& ok", so it still happens after an earlier failure; the function
    // returns false if any write failed.
    ok = out.WriteInt32(kind) && ok;
    ok = out.WriteInt32(targetX) && ok;
    return out.WriteInt32(targetY) && ok;
}

void Lever::RefreshPicture() {
    ShowFixtureSprite(*this, "Lever", "dungeon/lever1.spr", false);
    // Frame 1 when activated, frame 0 otherwise.
    ShowFixtureFrame(*this, activated != 0 ? 1 : 0);
}

Stairs::Stairs(int32_t isUp) : up(isUp) { RefreshPicture(); }

Stairs::Stairs(SaveReader& in) : GameObj(in) {
    // The saved bool is turned back into 0 or 1.
    up = in.ReadBool() ? 1 : 0;
    RefreshPicture();
}

bool Stairs::Save(SaveWriter& out) {
    bool ok = GameObj::Save(out);
    return out.WriteBool(up) && ok;
}

// No sprite is set here because the level draws the stairs; these fields just keep the square
// passable and see-through.
void Stairs::RefreshPicture() {
    anchorMode = 2;
    drawLayer = 0;
    blocksMovement = 0;
    blocksSight = 0;
}

void Stairs::PlayerEntered() {
    Player* hero = CurrentPlayer;
    Level* here = CurrentLevel;
    if (hero == nullptr || here == nullptr) return;
    hero->SetIdleAnimation();
    PlaySFX("stairs");
    const LevelCell* square = here->GetCell(hero->x, hero->y);
    // A missing cell gives stair index 0.
    const int32_t stairIndex = square != nullptr ? square->stairIndex : 0;
    if (up != 0) {
        LogEvent("Player ascended a staircase");
        // Going up targets the depth one less, so from depth 3 the hero goes to depth 2; going
        // down adds one.
        PassageTravelActions.ascend(stairIndex, here->branchId, here->depth - 1);
    } else {
        LogEvent("Player descended a staircase");
        PassageTravelActions.descend(stairIndex, here->branchId, here->depth + 1);
    }
    // This is set again after travel, since the hero may now stand on a new level.
    hero->SetIdleAnimation();
}

Portal::Portal() { RefreshPicture(); }

Portal::Portal(SaveReader& in) : GameObj(in) { RefreshPicture(); }

bool Portal::Save(SaveWriter& out) { return GameObj::Save(out); }

void Portal::RefreshPicture() {
    ShowFixtureSeries(*this, "portalC", "dungeon/portalC/portalC", 4, 0, 60, true, 2);
    drawLayer = 0;
    blocksMovement = 0;
    blocksSight = 0;
}

void Stairs::DrawOnMinimap(int32_t px, int32_t py, int32_t zoom) {
    DrawFixtureMinimapIcon(up != 0 ? "stairsup" : "stairsdown", px, py, zoom);
}

void Portal::PlayerEntered() {
    Player* hero = CurrentPlayer;
    if (hero != nullptr) hero->SetIdleAnimation();
    PlaySFX("portal");
    // The deletion is queued before travel, so a portal is used up after one trip.
    QueueObjectDeletion(this);
    PassageTravelActions.portal();
    if (hero != nullptr) hero->SetIdleAnimation();
}

Teleporter::Teleporter(int32_t toX, int32_t toY) : partnerX(toX), partnerY(toY) { RefreshPicture(); }

Teleporter::Teleporter(SaveReader& in) : GameObj(in) {
    partnerX = in.ReadInt32();
    partnerY = in.ReadInt32();
    RefreshPicture();
}

bool Teleporter::Save(SaveWriter& out) {
    bool ok = GameObj::Save(out);
    ok = out.WriteInt32(partnerX) && ok;
    return out.WriteInt32(partnerY) && ok;
}

void Teleporter::RefreshPicture() {
    ShowFixtureSeries(*this, "portalb", "dungeon/portalB/portalB", 5, 0, 150, true, 1);
    blocksMovement = 0;
    blocksSight = 0;
}

void Teleporter::DrawOnMinimap(int32_t px, int32_t py, int32_t zoom) { DrawFixtureMinimapIcon("teleport", px, py, zoom); }

void Teleporter::PlayerEntered() {
    Player* hero = CurrentPlayer;
    Level* here = CurrentLevel;
    if (hero == nullptr || here == nullptr) return;
    // Only plain floor receives the hero (a wall, water or anything else: nothing happens).
    if (here->SquareKind(partnerX, partnerY) != SquareType::Floor) return;
    hero->walkInterrupted = 1;
    // The glow is unlinked from its old tiles before the hero is placed at the partner square.
    hero->glowBob.UnlinkFromTiles();
    PlaySFX("teleport");
    hero->PlaceOnLevel(partnerX, partnerY, here, 0);
}
