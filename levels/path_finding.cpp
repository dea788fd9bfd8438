/*
 * Finds paths over the current level's grid with A*. AStarSquare answers a search's questions for
 * one square: the Manhattan estimate, the cost of leaving it, and its passable orthogonal
 * neighbours, with passability judged for PathMover. PathSearch draws its records from a
 * PathNodePool free list and keeps open records in a min-heap on f and closed ones in a vector. It
 * finds a square's listed record through the square's searchRecord, trusted only while
 * searchSerial matches its own serial. FindPath steps one static search, sized to the level, then
 * copies the path out and resets it; PathSurelyMissing walks out from the goal under a serial of
 * its own.
 */
#include "levels/path_finding.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "levels/game_obj.h"
#include "levels/level.h"

// Outside FindPath it is null, so searches stepped through the wrapper functions test passability
// with a null mover.
GameObj* PathMover = nullptr;

namespace {

// One serial number per search started anywhere, so that the bookkeeping a search leaves
// in the nodes is never mistaken for another search's.
uint32_t NextSearchSerial() {
    // PathSearch serials and PathSurelyMissing marks share this counter, so no two of them use the
    // same value until it wraps; after 4294967295 it wraps to 0 and is bumped to 1.
    static uint32_t serial = 0;
    ++serial;
    if (serial == 0) ++serial;  // 0 is what untouched nodes hold
    return serial;
}

// Min-heap on f: the standard heap operations with "a.f greater than b.f".
bool HeapGreater(const PathNode* a, const PathNode* b) { return a->f > b->f; }

// The four orthogonal neighbours, in the order north, south, east, west.
constexpr int32_t kNeighbourDX[4] = {0, 0, 1, -1};
constexpr int32_t kNeighbourDY[4] = {-1, 1, 0, 0};

}  // namespace

// ---- aiNode --------------------------------------------------------------------------

int32_t aiNode::GetNeighbours(aiNode* out[kMaxNeighbours]) {
    // Asks GetNeighbour for each index below GetNumNeighbours and keeps the non-null answers in
    // order, stopping once kMaxNeighbours are written.
    int32_t count = GetNumNeighbours();
    int32_t written = 0;
    for (int32_t i = 0; i < count && written < kMaxNeighbours; ++i) {
        aiNode* neighbour = GetNeighbour(i);
        if (neighbour != nullptr) out[written++] = neighbour;
    }
    return written;
}

// ---- AStarSquare ---------------------------------------------------------------------

float AStarSquare::GoalDistanceEstimate(aiNode* goal) {
    // The goal is taken to be a square. From (2, 3) to (5, 1) the estimate is 3 + 2 = 5; since
    // every orthogonal step costs at least 1 (GetCost), the estimate never exceeds the true
    // remaining cost.
    const AStarSquare* target = static_cast<const AStarSquare*>(goal);
    int32_t dx = std::abs(x - target->x);
    int32_t dy = std::abs(y - target->y);
    return static_cast<float>(dx + dy);
}

float AStarSquare::GetCost() {
    Level* level = CurrentLevel;
    if (level == nullptr) return 1.0f;
    // Blocked is tested first, so a blocked staircase costs kPathBlockedCost, not the detour cost.
    // The cost is that of leaving this square, so the start's own cost is charged to every first
    // step alike and the goal's is never charged.
    if (level->IsSquareBlocked(x, y, false, true)) return kPathBlockedCost;
    const LevelCell* cell = level->GetCell(x, y);
    if (cell == nullptr) return kPathBlockedCost;
    if (cell->type == SquareType::StairsUp || cell->type == SquareType::StairsDown) {
        return kPathDetourCost;
    }
    // Any object whose IsSpottedTrap is true is enough to make the square a detour.
    for (GameObj* obj : cell->contents) {
        if (obj->IsSpottedTrap()) return kPathDetourCost;
    }
    return 1.0f;
}

int32_t AStarSquare::GetNumNeighbours() {
    Level* level = CurrentLevel;
    if (level == nullptr) return 0;
    int32_t count = 0;
    // Counts with the same order and test as GetNeighbour, so indices 0 to the count minus one are
    // exactly the ones GetNeighbour answers.
    for (int32_t i = 0; i < 4; ++i) {
        if (level->IsSquarePassable(PathMover, x + kNeighbourDX[i], y + kNeighbourDY[i])) ++count;
    }
    return count;
}

aiNode* AStarSquare::GetNeighbour(int32_t index) {
    Level* level = CurrentLevel;
    if (level == nullptr || index < 0) return nullptr;
    // Impassable squares use up no index: with north impassable and south and east passable, index
    // 1 gives east.
    for (int32_t i = 0; i < 4; ++i) {
        int32_t nx = x + kNeighbourDX[i];
        int32_t ny = y + kNeighbourDY[i];
        if (!level->IsSquarePassable(PathMover, nx, ny)) continue;
        if (index == 0) return &level->GetCell(nx, ny)->pathNode;
        --index;
    }
    return nullptr;
}

int32_t AStarSquare::GetNeighbours(aiNode* out[kMaxNeighbours]) {
    Level* level = CurrentLevel;
    if (level == nullptr) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < 4; ++i) {
        int32_t nx = x + kNeighbourDX[i];
        int32_t ny = y + kNeighbourDY[i];
        // At most four are written, within the kMaxNeighbours slots of the array.
        if (level->IsSquarePassable(PathMover, nx, ny)) out[count++] = &level->GetCell(nx, ny)->pathNode;
    }
    return count;
}

// ---- PathNodePool --------------------------------------------------------------------

int32_t PathPoolCapacityFor(const Level* level) {
    // An 80 by 50 level needs 4000 + 5 = 4005 records. A 20 by 20 level's 405 is below the floor,
    // so it gets 1000. The product is taken in 64 bits and capped at INT32_MAX.
    if (level == nullptr || level->width <= 0 || level->height <= 0) return kPathPoolSize;
    const int64_t squares = static_cast<int64_t>(level->width) * static_cast<int64_t>(level->height);
    const int64_t wanted = squares + kPathSpareRecords;
    if (wanted <= kPathPoolSize) return kPathPoolSize;
    return wanted > INT32_MAX ? INT32_MAX : static_cast<int32_t>(wanted);
}

// A negative capacity gives an empty pool with no storage and a null free list; otherwise every
// record starts zeroed and on the free list in storage order.
PathNodePool::PathNodePool(int32_t poolCapacity) : capacity(poolCapacity < 0 ? 0 : poolCapacity) {
    storage = capacity > 0 ? new PathNode[static_cast<size_t>(capacity)] : nullptr;
    Chain(0, capacity);
    freeHead = capacity > 0 ? storage : nullptr;
}

PathNodePool::~PathNodePool() { delete[] storage; }

void PathNodePool::Chain(int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
        PathNode& node = storage[i];
        std::memset(&node, 0, sizeof(node));
        node.prev = i > 0 ? &storage[i - 1] : nullptr;
        // The last chained record's next points at the record after it even when that record lies
        // past end, so chaining a prefix joins it to the untouched records that follow.
        node.next = i + 1 < capacity ? &storage[i + 1] : nullptr;
    }
}

void PathNodePool::Reset() {
    usedHead = nullptr;
    freeHead = capacity > 0 ? storage : nullptr;
    // Records beyond the touched ones are still zero and chained in storage order.
    Chain(0, touched_);
    // The first untouched record's prev may have changed meanwhile, since AllocateNode and
    // FreeNode rewrite the prev of whatever record heads the free list. With touched_ 3, records 0
    // to 2 are rechained, record 2's next already names record 3, and record 3's prev is set back
    // to record 2.
    if (touched_ < capacity && touched_ > 0) storage[touched_].prev = &storage[touched_ - 1];
    touched_ = 0;
}

void PathNodePool::Resize(int32_t newCapacity) {
    if (newCapacity < 0) newCapacity = 0;
    if (newCapacity == capacity) {
        // Same size: the block is kept and only reset.
        Reset();
        return;
    }
    // Squares may still hold record indices into the old block; the fresh serial that
    // EnsurePoolCapacity's InitSearchState gives afterwards makes them count as absent.
    delete[] storage;
    capacity = newCapacity;
    storage = capacity > 0 ? new PathNode[static_cast<size_t>(capacity)] : nullptr;
    Chain(0, capacity);
    usedHead = nullptr;
    freeHead = capacity > 0 ? storage : nullptr;
    touched_ = 0;
}

void PathNodePool::NoteHandedOut(const PathNode* node) {
    const int32_t index = static_cast<int32_t>(node - storage);
    // Keeps touched_ one past the highest index ever handed out, so Reset rechains only that
    // prefix.
    if (index >= touched_) touched_ = index + 1;
}

// ---- PathSearch ----------------------------------------------------------------------

PathSearch::PathSearch(int32_t poolCapacity) : pool(poolCapacity) {
    // Room for the four orthogonal successors a square gives.
    successors.reserve(4);
    InitSearchState();
}

void PathSearch::EnsurePoolCapacity(int32_t poolCapacity) {
    // Only grows: a smaller level afterwards keeps the bigger block.
    if (poolCapacity > pool.capacity) pool.Resize(poolCapacity);
    InitSearchState();
}

void PathSearch::InitSearchState() {
    pool.Reset();
    openList.clear();
    closedList.clear();
    successors.clear();
    state = kSearchNotStarted;
    steps = 0;
    startNode = nullptr;
    goalNode = nullptr;
    currentSolution = nullptr;
    nodesInUse = 0;
    resultPath.clear();
    // A fresh serial makes every searchRecord left in the squares by earlier searches or
    // PathSurelyMissing count as absent, without touching any square.
    serial_ = NextSearchSerial();
}

PathNode* PathSearch::AllocateNode() {
    // Takes the free list's head and pushes it onto the front of the used list; null when the pool
    // is empty, which AddSuccessors and SetStartAndGoal handle.
    PathNode* node = pool.freeHead;
    if (node == nullptr) return nullptr;
    pool.NoteHandedOut(node);
    pool.freeHead = node->next;
    if (pool.freeHead != nullptr) pool.freeHead->prev = nullptr;
    node->prev = nullptr;
    node->next = pool.usedHead;
    if (pool.usedHead != nullptr) pool.usedHead->prev = node;
    pool.usedHead = node;
    ++nodesInUse;
    node->g = 0.0f;
    node->h = 0.0f;
    node->f = 0.0f;
    node->parent = nullptr;
    node->child = nullptr;
    node->square = nullptr;
    node->list = 0;
    return node;
}

void PathSearch::FreeNode(PathNode* node) {
    if (node == nullptr) return;
    // Clears the square's link only while it still names this record. When SearchStep drops a new
    // successor because the square's listed record is cheaper, freeing the new one must leave the
    // square linked to the listed one.
    if (node->square != nullptr && node->square->searchRecord == RecordIndex(node)) {
        node->square->searchRecord = -1;
    }
    node->list = 0;
    if (node->prev != nullptr) node->prev->next = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    if (pool.usedHead == node) pool.usedHead = node->next;
    node->prev = nullptr;
    node->next = pool.freeHead;
    if (pool.freeHead != nullptr) pool.freeHead->prev = node;
    pool.freeHead = node;
    --nodesInUse;
}

void PathSearch::FreeAllNodes() {
    for (PathNode* node : openList) FreeNode(node);
    for (PathNode* node : closedList) FreeNode(node);
    openList.clear();
    closedList.clear();
    // The goal record sits on neither list, since it only holds the goal square, so it is freed on
    // its own.
    if (goalNode != nullptr) {
        FreeNode(goalNode);
        goalNode = nullptr;
    }
}

void PathSearch::FreeUnusedNodes() {
    for (PathNode* node : openList) {
        // Only records on the solution chain have child set (by SearchStep's backtrack), so every
        // other listed record is freed and the chain stays for Step to read.
        if (node->child == nullptr) FreeNode(node);
    }
    for (PathNode* node : closedList) {
        if (node->child == nullptr) FreeNode(node);
    }
    openList.clear();
    closedList.clear();
}

void PathSearch::FreeSolutionNodes() {
    bool goalFreed = false;
    PathNode* node = startNode;
    while (node != nullptr) {
        PathNode* next = node->child;
        // When start and goal are the same square, the start record has no child and the goal
        // record is off the chain, so it is freed after the walk. Otherwise the walk ends on the
        // goal record and the flag keeps it from being freed twice.
        goalFreed = goalFreed || node == goalNode;
        FreeNode(node);
        node = next;
    }
    if (!goalFreed && goalNode != nullptr) FreeNode(goalNode);
    startNode = nullptr;
    goalNode = nullptr;
}

float PathSearch::GoalDistance(const PathNode* node, const PathNode* goal) {
    return node->square->GoalDistanceEstimate(goal->square);
}

float PathSearch::StepCost(const PathNode* node, const PathNode*) { return node->square->GetCost(); }

void PathSearch::SetStartAndGoal(aiNode* start, aiNode* goal) {
    // Both records are taken before the checks, so even a failed start holds two records until
    // InitSearchState. The goal record never enters the open list; SearchStep recognises the goal
    // by comparing squares.
    startNode = AllocateNode();
    goalNode = AllocateNode();
    if (startNode == nullptr || goalNode == nullptr || start == nullptr || goal == nullptr) {
        state = kSearchFailed;
        return;
    }
    startNode->square = start;
    goalNode->square = goal;
    state = kSearchSearching;
    startNode->g = 0.0f;
    startNode->h = GoalDistance(startNode, goalNode);
    startNode->f = startNode->g + startNode->h;
    startNode->parent = nullptr;
    openList.push_back(startNode);
    std::push_heap(openList.begin(), openList.end(), HeapGreater);
    startNode->list = 1;
    start->searchRecord = RecordIndex(startNode);
    start->searchSerial = serial_;
    steps = 0;
}

PathNode* PathSearch::FindListedRecord(aiNode* square) const {
    // A mark left by another search or by PathSurelyMissing counts as absent.
    if (square->searchSerial != serial_) return nullptr;
    if (square->searchRecord < 0 || square->searchRecord >= pool.capacity) return nullptr;
    PathNode* record = &pool.storage[square->searchRecord];
    // A list of 0 means the record was popped for expansion or freed, so it is in neither list.
    if (record->list == 0) return nullptr;
    return record;
}

void PathSearch::RemoveFromOpen(PathNode* node) {
    // Linear search, then the heap is rebuilt, since erasing from the middle breaks the heap
    // order.
    auto found = std::find(openList.begin(), openList.end(), node);
    if (found == openList.end()) return;
    openList.erase(found);
    std::make_heap(openList.begin(), openList.end(), HeapGreater);
}

void PathSearch::RemoveFromClosed(PathNode* node) {
    auto found = std::find(closedList.begin(), closedList.end(), node);
    if (found != closedList.end()) closedList.erase(found);
}

void PathSearch::AddSuccessors(PathNode* node) {
    successors.clear();
    aiNode* neighbours[aiNode::kMaxNeighbours];
    int32_t count = node->square->GetNeighbours(neighbours);
    for (int32_t i = 0; i < count; ++i) {
        aiNode* neighbour = neighbours[i];
        PathNode* record = AllocateNode();
        if (record == nullptr) continue;  // pool exhausted: the neighbour is left out
        record->square = neighbour;
        successors.push_back(record);
    }
}

int32_t PathSearch::SearchStep() {
    // Ended searches stay as they are, so further steps change nothing.
    if (state == kSearchSucceeded || state == kSearchFailed) return state;
    // An empty open list also ends a search that was never given ends: such a search in state 0
    // fails on its first step.
    if (openList.empty()) {
        FreeAllNodes();
        state = kSearchFailed;
        return state;
    }
    ++steps;
    std::pop_heap(openList.begin(), openList.end(), HeapGreater);
    PathNode* n = openList.back();
    openList.pop_back();
    n->list = 0;

    // The goal is tested when its record is popped, not when it is generated, so a cheaper route
    // still open can win first.
    if (n->square == goalNode->square) {
        // The goal record takes the popped record's place: it inherits n's parent, n is freed, and
        // child links are written back along the parent chain so the path reads from the start
        // forward.
        goalNode->parent = n->parent;
        // When n is the start, the start square is the goal: no chain is built and the path is the
        // start alone.
        if (n != startNode) {
            FreeNode(n);
            PathNode* node = goalNode;
            while (node != startNode && node->parent != nullptr) {
                node->parent->child = node;
                node = node->parent;
            }
        }
        FreeUnusedNodes();
        state = kSearchSucceeded;
        return state;
    }

    AddSuccessors(n);
    // What leaving n costs is the same for every successor.
    const float stepCost = successors.empty() ? 0.0f : StepCost(n, successors.front());
    for (PathNode* s : successors) {
        float newG = n->g + stepCost;
        PathNode* listed = FindListedRecord(s->square);
        // Ties keep the listed record; the new record is freed and the square stays linked to the
        // listed one.
        if (listed != nullptr && listed->g <= newG) {
            FreeNode(s);
            continue;
        }
        s->parent = n;
        s->g = newG;
        s->h = GoalDistance(s, goalNode);
        s->f = s->g + s->h;
        // A cheaper route replaces the listed record wherever it is, reopening a closed square.
        // The old record leaves its list and is freed, which also clears the square's link before
        // the new link is set below.
        if (listed != nullptr) {
            if (listed->list == 2) {
                RemoveFromClosed(listed);
            } else {
                RemoveFromOpen(listed);
            }
            FreeNode(listed);
        }
        openList.push_back(s);
        std::push_heap(openList.begin(), openList.end(), HeapGreater);
        s->list = 1;
        s->square->searchRecord = RecordIndex(s);
        s->square->searchSerial = serial_;
    }
    successors.clear();
    // Closed with list 2, so a later cheaper route to this square can find and replace its record.
    closedList.push_back(n);
    n->list = 2;
    return state;
}

bool PathSearch::Step() {
    int32_t before = state;
    SearchStep();
    // The path is collected only on the step that reaches success. FreeSolutionNodes then nulls
    // startNode, so collecting on a later Step would empty the path.
    if (state == kSearchSucceeded && before != kSearchSucceeded) {
        resultPath.clear();
        for (PathNode* node = startNode; node != nullptr; node = node->child) {
            resultPath.push_back(node->square);
        }
        FreeSolutionNodes();
    }
    // True for success and failure alike; GetPath tells them apart by the length.
    return state != kSearchSearching;
}

aiNode** PathSearch::GetPath(int32_t* length) {
    // Points into resultPath, which the next InitSearchState clears; FindPath copies it out before
    // that.
    int32_t count = static_cast<int32_t>(resultPath.size());
    if (length != nullptr) *length = count;
    return count > 0 ? resultPath.data() : nullptr;
}

// ---- wrappers ------------------------------------------------------------------------

PathSearch* CreatePathSearchForTests() { return new PathSearch(PathPoolCapacityFor(CurrentLevel)); }

void SetPathSearchEnds(PathSearch* search, aiNode* start, aiNode* goal) {
    if (search != nullptr) search->SetStartAndGoal(start, goal);
}

// A null search counts as ended, so a stepping loop stops at once.
bool StepPathSearch(PathSearch* search) { return search == nullptr || search->Step(); }

aiNode** GetPathSearchResult(PathSearch* search, int32_t* length) {
    if (search == nullptr) {
        if (length != nullptr) *length = 0;
        return nullptr;
    }
    return search->GetPath(length);
}

void DestroyPathSearchForTests(PathSearch* search) { delete search; }

aiNode** FindPath(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t* length, GameObj* mover) {
    Level* level = CurrentLevel;
    // Either end outside the grid: no search is made and the length is 0.
    if (level == nullptr || !level->IsInside(x0, y0) || !level->IsInside(x1, y1)) {
        if (length != nullptr) *length = 0;
        return nullptr;
    }
    // The mover is read only while this search runs; it is not kept afterwards, since the
    // object may be gone by the time some later search looks at it.
    struct MoverScope {
        explicit MoverScope(GameObj* obj) { PathMover = obj; }
        ~MoverScope() { PathMover = nullptr; }
    } moverScope(mover);
    // Squares embed their own nodes, so start and goal are the level's nodes themselves.
    aiNode* start = &level->GetCell(x0, y0)->pathNode;
    aiNode* goal = &level->GetCell(x1, y1)->pathNode;

    // One search object serves every call: searches never interleave, and its pool and
    // lists are recycled instead of allocated per call. The pool holds a record for every
    // square of the level, so no neighbour is ever left out for want of one and every
    // reachable goal is found.
    static PathSearch search;
    // Grows the pool for this level if needed and resets the search, giving it a new serial.
    search.EnsurePoolCapacity(PathPoolCapacityFor(level));
    SetPathSearchEnds(&search, start, goal);
    // Each pass is one expansion. After kPathStepLimit of them the search is abandoned and length
    // is not written.
    for (int32_t call = 0; call < kPathStepLimit; ++call) {
        if (!StepPathSearch(&search)) continue;
        int32_t count = 0;
        aiNode** found = GetPathSearchResult(&search, &count);
        if (length != nullptr) *length = count;
        // A failed search yields count 0 and a null array.
        if (count == 0 || found == nullptr) {
            search.InitSearchState();
            return nullptr;
        }
        // Copied into a new array because the reset below clears the search's own path; the caller
        // owns the copy.
        aiNode** path = new aiNode*[static_cast<size_t>(count)];
        std::copy(found, found + count, path);
        // Resetting before returning puts every record back in the pool.
        search.InitSearchState();
        return path;
    }
    search.InitSearchState();
    return nullptr;
}

// Walks breadth first from the goal. A search enters a square only when that square is passable,
// whatever square it leaves from, so the squares it could cross toward the goal are the ones this
// walk meets.
bool PathSurelyMissing(int32_t x0, int32_t y0, int32_t x1, int32_t y1, GameObj* mover, int32_t budget) {
    Level* level = CurrentLevel;
    if (level == nullptr || !level->IsInside(x0, y0) || !level->IsInside(x1, y1)) return false;
    // Same square: FindPath finds the one-square path, so it is not missing.
    if (x0 == x1 && y0 == y1) return false;
    // A search enters the goal only when it is passable, like any other square.
    if (!level->IsSquarePassable(mover, x1, y1)) return true;
    // The squares met are marked through their nodes' bookkeeping, under a serial number of
    // their own that no search shares.
    const uint32_t mark = NextSearchSerial();
    // Kept between calls to reuse its memory. It holds every square met, and head walks it as a
    // queue without popping.
    static std::vector<std::pair<int32_t, int32_t>> queue;
    queue.clear();
    AStarSquare& goal = level->GetCell(x1, y1)->pathNode;
    // The goal is marked first, so no neighbour queues it again.
    goal.searchSerial = mark;
    goal.searchRecord = -1;
    queue.emplace_back(x1, y1);
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t x = queue[head].first;
        const int32_t y = queue[head].second;
        // The start can step onto a square on or beside it, and the start itself needs no
        // passability, so a path exists. For example, start (3, 3) and square (3, 4) differ by 1
        // and give false.
        if (std::abs(x - x0) + std::abs(y - y0) <= 1) return false;
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t nx = x + kNeighbourDX[i];
            const int32_t ny = y + kNeighbourDY[i];
            LevelCell* cell = level->GetCell(nx, ny);
            // GetCell gives null outside the grid; marked squares were already queued.
            if (cell == nullptr || cell->pathNode.searchSerial == mark) continue;
            if (!level->IsSquarePassable(mover, nx, ny)) continue;
            // budget caps the squares queued, the goal included: with budget 1, any passable
            // unmarked neighbour of the goal ends the walk with false.
            if (static_cast<int32_t>(queue.size()) >= budget) return false;
            cell->pathNode.searchSerial = mark;
            cell->pathNode.searchRecord = -1;
            queue.emplace_back(nx, ny);
        }
    }
    // Every square reachable from the goal was walked and none lies on or beside the start.
    return true;
}

void BuildAStarForLevel() {
    Level* level = CurrentLevel;
    if (level == nullptr) return;
    // Every square's node holds its own coordinates - also the squares a walker could
    // never enter, since movers that cross liquids reach those.
    for (int32_t y = 0; y < level->height; ++y) {
        for (int32_t x = 0; x < level->width; ++x) {
            AStarSquare& node = level->GetCell(x, y)->pathNode;
            node.x = x;
            node.y = y;
        }
    }
}
