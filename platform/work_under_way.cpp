/*
 * Keeps one process-wide stack of entries, pushed and popped by the WorkUnderWay and
 * LettingEventsIn guards, each tagged with the event loop level it began at. The queries scan that
 * stack from the innermost entry outward. runAfterWork queues commands while any work entry
 * exists; when the last one goes, Remove asks the post hook to run RunPending, or runs it directly
 * when no hook is set. The hooks also report the loop level and the start and end of the outermost
 * long work.
 */
#include "platform/work_under_way.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "platform/event_guard.h"

namespace platform {
namespace {

using Kind = WorkUnderWay::Kind;

// A piece of work, or long work's letting events in, with the event loop level it began at.
// Code runs at the level it began at; a box's own loop runs above it.
struct Entry {
    // The guard's address; together with letIn it finds the entry to remove.
    const void* owner;
    bool letIn;  // else work
    Kind kind;
    // Taken from the loopLevel hook at Add time; 0 when no hook is set.
    int loopLevel;
};

bool IsLong(Kind kind) {
    return kind == Kind::Long || kind == Kind::Scan;
}

bool IsLong(const Entry& e) {
    return !e.letIn && IsLong(e.kind);
}

struct State {
    std::vector<Entry> entries;  // innermost last
    std::deque<std::function<void()>> pending;
    // Allows only one posted RunPending at a time; RunPending clears it.
    bool runPosted = false;
    WorkHooks hooks;
};

State& state() {
    static State s;
    return s;
}

int LoopLevel() {
    const State& s = state();
    return s.hooks.loopLevel ? s.hooks.loopLevel() : 0;
}

bool RunsHere(const Entry& e) {
    return LoopLevel() == e.loopLevel;
}

bool AnyWork(bool (*matches)(const Entry&)) {
    const std::vector<Entry>& entries = state().entries;
    return std::any_of(entries.begin(), entries.end(), matches);
}

bool AnyWork() {
    return AnyWork([](const Entry& e) { return !e.letIn; });
}

void RunPending() {
    State& s = state();
    s.runPosted = false;
    // Checked before each command: one that leaves work under way stops the drain, and the rest
    // wait for that work's Remove.
    while (!s.pending.empty() && !AnyWork()) {
        std::function<void()> command = std::move(s.pending.front());
        s.pending.pop_front();
        guarded(command);
    }
}

void PostPending() {
    State& s = state();
    if (s.pending.empty() || s.runPosted)
        return;
    // Without a post hook, the commands run at once, inside Remove or runAfterWork.
    if (!s.hooks.post) {
        RunPending();
        return;
    }
    s.runPosted = true;
    s.hooks.post(RunPending);
}

void Add(const void* owner, bool letIn, Kind kind) {
    State& s = state();
    // Computed before the push, so longWorkBegan fires only for the outermost long work; letIn
    // entries never count as long.
    const bool firstLong = IsLong(kind) && !letIn && !longWorkUnderWay();
    s.entries.push_back({owner, letIn, kind, LoopLevel()});
    if (firstLong && s.hooks.longWorkBegan)
        s.hooks.longWorkBegan();
}

void Remove(const void* owner, bool letIn) {
    State& s = state();
    // Innermost first; an entry kept by a window (a start-up that is due) may end out of turn.
    const auto it = std::find_if(
        s.entries.rbegin(), s.entries.rend(),
        [owner, letIn](const Entry& e) { return e.owner == owner && e.letIn == letIn; });
    if (it == s.entries.rend())
        return;
    const bool wasLong = IsLong(*it);
    // Converts the reverse iterator into the forward iterator that points at the same entry.
    s.entries.erase(std::next(it).base());
    if (wasLong && !longWorkUnderWay() && s.hooks.longWorkEnded)
        s.hooks.longWorkEnded();
    // letIn entries do not count, so removing the last work entry starts the queued commands.
    if (!AnyWork())
        PostPending();
}

}  // namespace

WorkUnderWay::WorkUnderWay(Kind kind) {
    Add(this, false, kind);
}

WorkUnderWay::~WorkUnderWay() {
    Remove(this, false);
}

bool workUnderWay() {
    return AnyWork();
}

bool workUnderWay(Kind kind) {
    const std::vector<Entry>& entries = state().entries;
    return std::any_of(entries.begin(), entries.end(),
                       [kind](const Entry& e) { return !e.letIn && e.kind == kind; });
}

bool longWorkUnderWay() {
    return AnyWork([](const Entry& e) { return IsLong(e); });
}

bool scanUnderWay() {
    return workUnderWay(Kind::Scan);
}

bool outsideLongWork() {
    // The innermost long work's own code runs when nothing it let in is under way and the
    // loop level is its own.
    const std::vector<Entry>& entries = state().entries;
    const auto work =
        std::find_if(entries.rbegin(), entries.rend(), [](const Entry& e) { return IsLong(e); });
    if (work == entries.rend())
        return false;
    // A letIn entry newer than the long work means an event it let in is running now.
    const bool lettingIn =
        std::any_of(entries.rbegin(), work, [](const Entry& e) { return e.letIn; });
    // For example, long work begun at level 1 that shows a box whose loop runs at level 2 counts
    // as outside.
    return lettingIn || !RunsHere(*work);
}

bool longWorkLettingEventsInHere() {
    const std::vector<Entry>& entries = state().entries;
    const auto letIn =
        std::find_if(entries.rbegin(), entries.rend(), [](const Entry& e) { return e.letIn; });
    return letIn != entries.rend() && RunsHere(*letIn);
}

void runAfterWork(std::function<void()> command) {
    State& s = state();
    // A non-empty queue sends even a no-work call to the back of it, so commands keep their order.
    if (!AnyWork() && s.pending.empty()) {
        command();
        return;
    }
    s.pending.push_back(std::move(command));
    if (!AnyWork())
        PostPending();
}

bool workEndAwaited() {
    return !state().pending.empty();
}

LettingEventsIn::LettingEventsIn() {
    // Outside long work nothing is added, and the destructor's Remove finds no entry and returns.
    if (longWorkUnderWay())
        Add(this, true, Kind::Long);
}

LettingEventsIn::~LettingEventsIn() {
    Remove(this, true);
}

void setWorkHooks(WorkHooks hooks) {
    state().hooks = std::move(hooks);
}

}  // namespace platform
