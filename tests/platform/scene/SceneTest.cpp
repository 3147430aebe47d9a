/*
 * Checks how a World runs the life of its objects: when component hooks fire and in what order,
 * when destroys take effect, and what handles, lookups, transforms, timers and scene changes
 * report before and after. Tests of hooks attach components that write to the fixture's journal,
 * step the world with Frame, or with FlushFrameEnd when just the deferred work matters, and
 * compare the journal with the exact lines expected. The order of steps within a test is part of
 * what it checks, since hooks run at once in some calls and wait for a scope or a frame end in
 * others.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/WorldFrames.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"

using namespace platform;
using platform::test::Frame;

namespace {

// Records every hook it receives into a shared journal as "name:hook".
struct Journal {
    // Kept in the order the hooks ran, so comparing the whole vector also checks their order.
    std::vector<std::string> lines;
    // Looks for one exact line anywhere in the journal, for checks where neither order nor number
    // matters.
    bool Has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// Adds one line to the journal in each of the six hooks overridden here; LateUpdate is not among
// them and leaves no trace. The journal is held by reference and must outlive the component, while
// the name is the component's own copy and tells several recorders apart.
class Recorder : public Component {
public:
    Recorder(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}
    void Awake() override { j_.lines.push_back(name_ + ":Awake"); }
    void OnEnable() override { j_.lines.push_back(name_ + ":OnEnable"); }
    void Start() override { j_.lines.push_back(name_ + ":Start"); }
    void Update() override { j_.lines.push_back(name_ + ":Update"); }
    void OnDisable() override { j_.lines.push_back(name_ + ":OnDisable"); }
    void OnDestroy() override { j_.lines.push_back(name_ + ":OnDestroy"); }

private:
    Journal& j_;
    std::string name_;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { world.MakeCurrent(); }
    Journal journal;  // before the world: the world's teardown still writes to it
    World world;
};

TEST_F(SceneTest, BuildScopeWakesAfterWiringAndStartPrecedesFirstUpdate) {
    Recorder* rec = nullptr;
    {
        // Hooks are held back while the scope lives. Its destructor at the closing brace lets them
        // run, so the inner block decides when Awake happens and must stay around the building
        // code.
        World::BuildScope scope(world);
        SceneObject& o = world.CreateObject("a");
        rec = &o.AddComponent<Recorder>(journal, "a");
        EXPECT_TRUE(journal.lines.empty()) << "Awake must wait until the builder has wired the scene";
    }
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    // Two frames, to show that Start comes once, ahead of the first Update, and that the second
    // frame adds an Update alone.
    Frame(world);
    Frame(world);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Update"}));
    (void)rec;
}

TEST_F(SceneTest, InactiveObjectWakesOnlyWhenActivatedAndDisablesWithParent) {
    SceneObject* child = nullptr;
    SceneObject* parent = nullptr;
    {
        World::BuildScope scope(world);
        parent = &world.CreateObject("parent");
        child = &world.CreateObject("child", parent);
        child->AddComponent<Recorder>(journal, "child");
        // Switched off while the scope still holds the hooks back. The child therefore has never
        // been awake when the scope ends, and the journal stays empty even after a frame.
        parent->SetActive(false);
    }
    Frame(world);
    EXPECT_TRUE(journal.lines.empty());
    // The child's own flag was never touched; it is inactive only through its parent. activeSelf
    // reports the flag, activeInHierarchy the flag together with the ancestors'.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    // Outside a build scope activation wakes the child within the call, without waiting for a
    // frame.
    parent->SetActive(true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"child:Awake", "child:OnEnable"}));
    // Switched off again before any frame has run, so the Start still due must not happen in the
    // frame that follows.
    parent->SetActive(false);
    EXPECT_TRUE(journal.Has("child:OnDisable"));
    Frame(world);
    EXPECT_FALSE(journal.Has("child:Start")) << "no Start while inactive";
}

TEST_F(SceneTest, DestroyIsDeferredAndHandlesReadEmptyEvenAfterSlotReuse) {
    SceneObject& o = world.CreateObject("doomed");
    SceneObject& kid = world.CreateObject("kid", &o);
    kid.AddComponent<Recorder>(journal, "kid");
    Ref<SceneObject> handle(o);
    Ref<Recorder> compHandle(kid.GetComponent<Recorder>());
    // Just the parent is queued; the kid and its component go along with it, which the checks on
    // compHandle and on the kid's journal lines show.
    world.Destroy(o);
    EXPECT_TRUE(handle) << "destroy waits for the end of the frame";
    world.FlushFrameEnd();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(compHandle);
    EXPECT_TRUE(journal.Has("kid:OnDisable"));
    EXPECT_TRUE(journal.Has("kid:OnDestroy"));

    SceneObject& newcomer = world.CreateObject("newcomer");
    // An ASSERT, because the next check means something only when the newcomer really sits in the
    // old slot. The handle still gives its old id here although it no longer resolves.
    ASSERT_EQ(newcomer.Id().index, handle.Object().index) << "the freed slot is reused";
    EXPECT_FALSE(handle) << "a stale handle must not resolve to the slot's new object";
    // The doomed object and its kid are both gone, which leaves the newcomer.
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(SceneTest, LookUpsByNamePathTagAndType) {
    SceneObject& root = world.CreateObject("Canvas");
    SceneObject& panel = world.CreateObject("pausePanel", &root);
    SceneObject& button = world.CreateObject("Resume", &panel);
    button.SetTag("UI");
    button.AddComponent<Recorder>(journal, "r");
    // Makes the button inactive as well, since it hangs below the panel. The lookups that see only
    // active objects must miss both, while FindAny and the call with true still find them.
    panel.SetActive(false);

    EXPECT_EQ(world.Find("pausePanel"), nullptr) << "Find sees active objects only";
    EXPECT_EQ(world.FindAny("pausePanel"), &panel);
    EXPECT_EQ(world.FindAny("Canvas/pausePanel/Resume"), &button);
    EXPECT_EQ(world.FindWithTag("UI"), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(world.FindObjectOfType<Recorder>(true), button.GetComponent<Recorder>());
    panel.SetActive(true);
    EXPECT_EQ(world.Find("Canvas/pausePanel/Resume"), &button);
    EXPECT_EQ(world.FindWithTag("UI"), &button);
    // The path starts below the transform it is called on, so the root's own name is left out,
    // unlike in the world's lookups by path.
    EXPECT_EQ(root.transform().Find("pausePanel/Resume"), &button.transform());
}

TEST_F(SceneTest, ActiveDuplicateNameWinsOverInactiveOne) {
    // Made first and then hidden, so a search that stopped at the first match by name would return
    // the wrong object.
    SceneObject& hidden = world.CreateObject("Gas");
    hidden.SetActive(false);
    SceneObject& shown = world.CreateObject("Gas");
    EXPECT_EQ(world.FindAny("Gas"), &shown);
}

TEST_F(SceneTest, ReparentKeepsWorldPoseAndRefreshesActivity) {
    SceneObject& a = world.CreateObject("a");
    a.transform().SetLocalPosition({10, 0, 0});
    a.transform().SetLocalEulerAngles({0, 90, 0});
    SceneObject& b = world.CreateObject("b");
    b.transform().SetLocalPosition({10, 0, 5});
    // Keeps the world pose by default, so the local position has to be worked out anew. The parent
    // stands at (10, 0, 0) turned 90 degrees, which takes its local x axis to world -z; the child,
    // 5 units off along world +z, therefore gets the local position (-5, 0, 0).
    b.transform().SetParent(&a.transform());
    const Vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // Turned 90 degrees about y, the parent's forward is world +x.
    EXPECT_NEAR(a.transform().forward().x, 1, 1e-5);
    // The child follows its parent into inactivity and becomes active again on leaving it, because
    // its own flag was never off. The activity has to be refreshed by SetParent itself, as nothing
    // else is called in between.
    a.SetActive(false);
    EXPECT_FALSE(b.activeInHierarchy());
    b.transform().SetParent(nullptr);
    EXPECT_TRUE(b.activeInHierarchy());
}

// The world version moves with every write that can move the object in the world, its
// ancestors' included, and holds still otherwise; what the physics adapter skips on.
TEST_F(SceneTest, WorldVersionMovesWithEveryWriteThatCanMoveTheObject) {
    SceneObject& root = world.CreateObject("root");
    SceneObject& mid = world.CreateObject("mid", &root);
    SceneObject& leaf = world.CreateObject("leaf", &mid);
    SceneObject& other = world.CreateObject("other");
    struct Write {
        const char* what;
        std::function<void()> apply;
        // Whether the version read after the write must differ from the one read before it.
        bool moves;
    };
    // Adds to the present local position instead of setting a fixed one, so the write is sure to
    // change the value.
    const auto nudge = [](SceneObject& o, const Vec3& by) { o.transform().SetLocalPosition(o.transform().localPosition() + by); };
    // The rows build on one another and cannot be reordered. The old parent's move counts as a
    // stranger's only because the leaf has already changed parents, and the parent made after mid
    // was destroyed is meant to land in mid's freed slot, where a comparison by slot alone could
    // take the new parent for the old one.
    const Write writes[] = {
        {"nothing", [] {}, false},
        {"own position", [&] { nudge(leaf, {1, 0, 0}); }, true},
        {"own rotation", [&] { leaf.transform().SetLocalEulerAngles({0, 30, 0}); }, true},
        {"own scale", [&] { leaf.transform().SetLocalScale({2, 2, 2}); }, true},
        {"world position", [&] { leaf.transform().SetPosition({4, 5, 6}); }, true},
        {"parent's rotation", [&] { mid.transform().Rotate({0, 10, 0}); }, true},
        {"grandparent's position", [&] { nudge(root, {0, 3, 0}); }, true},
        {"a stranger's position", [&] { nudge(other, {0, 0, 9}); }, false},
        {"new parent", [&] { leaf.transform().SetParent(&other.transform()); }, true},
        {"the new parent's scale", [&] { other.transform().SetLocalScale({1, 3, 1}); }, true},
        {"the old parent's position", [&] { nudge(mid, {-2, 0, 0}); }, false},
        {"the old parent destroyed", [&] { world.DestroyImmediate(mid); }, false},
        {"a parent made in the freed slot",
         [&] { leaf.transform().SetParent(&world.CreateObject("mid again", &root).transform(), false); }, true},
        {"the same values written again", [&] {
             // The values are copied first and then written back, so the setters get equal values
             // from separate objects. A write that changes nothing must leave the version where it
             // is.
             Transform& t = leaf.transform();
             t.SetLocalPosition(Vec3(t.localPosition()));
             t.SetLocalRotation(Quat(t.localRotation()));
             t.SetLocalScale(Vec3(t.localScale()));
         }, false},
    };
    uint64_t last = leaf.transform().WorldVersion();
    for (const Write& w : writes) {
        w.apply();
        const uint64_t now = leaf.transform().WorldVersion();
        EXPECT_EQ(now != last, w.moves) << w.what;
        // Reading must not move the version, or a caller that compares it with a remembered value
        // would see movement where there was none.
        EXPECT_EQ(leaf.transform().WorldVersion(), now) << w.what << ": asking again changes nothing";
        last = now;
    }
}

// TakeMoved hands out exactly the watched transforms that a write since the last call
// may have moved: those at or below the written one. What it leaves out a system that
// relies on it (the physics adapter) would never look at again, so each row is a way a
// watched transform can move, or a write that must not reach it.
TEST_F(SceneTest, TakeMovedListsTheWatchedTransformsAtOrBelowEachWrite) {
    SceneObject& root = world.CreateObject("root");
    SceneObject& mid = world.CreateObject("mid", &root);
    SceneObject& leaf = world.CreateObject("leaf", &mid);
    SceneObject& side = world.CreateObject("side", &root);  // watched by nobody
    SceneObject& dock = world.CreateObject("dock");
    SceneObject& post = world.CreateObject("post", &dock);
    // Just leaf and post are watched. The other objects are written to throughout, yet their names
    // must never turn up in the results.
    leaf.transform().Watch();
    post.transform().Watch();
    const auto nudge = [](SceneObject& o) { o.transform().SetLocalPosition(o.transform().localPosition() + Vec3(1, 0, 0)); };
    // Collects the names from one TakeMoved call. Repeats are dropped and the names sorted, so the
    // rows depend neither on the order in which transforms are handed out nor on one being handed
    // out twice. The expected lists must be in alphabetical order for the same reason.
    const auto taken = [&] {
        std::vector<std::string> names;
        world.TakeMoved([&](Transform& t) {
            if (std::find(names.begin(), names.end(), t.gameObject().name()) == names.end())
                names.push_back(t.gameObject().name());
        });
        std::sort(names.begin(), names.end());
        return names;
    };
    using Names = std::vector<std::string>;
    struct Write {
        const char* what;
        std::function<void()> apply;
        Names moved;
    };
    // Each row starts from the tree the earlier rows left. The leaf hangs under mid at first, then
    // under post, which hangs under dock, and finally is a root; a write to dock thus reaches both
    // watched transforms in one row and none in the last, when post is gone and the leaf is no
    // longer watched.
    const Write writes[] = {
        {"nothing", [] {}, {}},
        {"its own position", [&] { nudge(leaf); }, {"leaf"}},
        {"its grandparent's rotation", [&] { root.transform().Rotate({0, 10, 0}); }, {"leaf"}},
        {"a sibling of its parent", [&] { nudge(side); }, {}},
        {"the same values again", [&] { mid.transform().SetLocalScale(Vec3(mid.transform().localScale())); }, {}},
        {"both trees", [&] {
             nudge(mid);
             dock.transform().SetLocalScale({2, 2, 2});
         }, {"leaf", "post"}},
        {"its parent, then itself", [&] {
             // Both writes reach the leaf before anything is taken, and one entry has to cover
             // them.
             nudge(mid);
             leaf.transform().SetLocalEulerAngles({0, 45, 0});
         }, {"leaf"}},
        {"a new parent, keeping its world pose", [&] { leaf.transform().SetParent(&post.transform()); }, {"leaf"}},
        {"the old parent, once it has gone", [&] { nudge(mid); }, {}},
        {"the new grandparent", [&] { nudge(dock); }, {"leaf", "post"}},
        {"a root again, keeping its local values", [&] { leaf.transform().SetParent(nullptr, false); }, {"leaf"}},
        {"the parent it left", [&] { nudge(post); }, {"post"}},
        {"written, then its watch undone", [&] {
             // The write comes first, so the leaf is already due to be reported when its watch
             // ends; undoing the watch must withdraw that report too.
             nudge(leaf);
             leaf.transform().Unwatch();
         }, {}},
        {"unwatched now", [&] { nudge(leaf); }, {}},
        {"written, then destroyed", [&] {
             nudge(post);
             post.transform().Unwatch();  // as its watcher does before it goes
             world.DestroyImmediate(post);
             // Writes above the place where post used to hang, to show that the walk down from
             // dock meets nothing of the destroyed object.
             nudge(dock);
         }, {}},
    };
    for (const Write& w : writes) {
        w.apply();
        EXPECT_EQ(taken(), w.moved) << w.what;
        // Taking also empties the list, so a second call with no write in between must find
        // nothing.
        EXPECT_EQ(taken(), Names{}) << w.what << ": taken once";
    }
}

TEST_F(SceneTest, SceneChangeHappensAtFrameEndAndKeepsSurvivors) {
    // Counts the builder runs: Boot by LoadNow, the menu by position, and Boot again by
    // LoadSceneAsync make the 3 checked at the end.
    int built = 0;
    world.scenes().Register("Boot", [&](World& w) { w.CreateObject("bootThing"); ++built; });
    world.scenes().Register("TovoMainMenu", [&](World& w) { w.CreateObject("menuThing"); ++built; });
    // Builds at once, unlike LoadScene, so bootThing and the survivor are both in the world before
    // the change is asked for.
    ASSERT_TRUE(world.scenes().LoadNow("Boot"));
    SceneObject& keeper = world.CreateObject("catalogue");
    // Takes the object out of the clearing that a scene change does; without it catalogue would go
    // the way of bootThing.
    world.DontDestroyOnLoad(keeper);

    // Positions follow the order of the Register calls from 0, so 1 is the menu. The call only
    // notes the request: the old scene can still be found until Frame has reached its end.
    ASSERT_TRUE(world.scenes().LoadScene(1));
    EXPECT_NE(world.Find("bootThing"), nullptr) << "the change waits for the end of the frame";
    Frame(world);
    EXPECT_EQ(world.scenes().activeName(), "TovoMainMenu");
    EXPECT_EQ(world.scenes().activePosition(), 1);
    EXPECT_EQ(world.Find("bootThing"), nullptr);
    EXPECT_NE(world.Find("menuThing"), nullptr);
    EXPECT_NE(world.Find("catalogue"), nullptr);

    // The returned object lets a caller follow the load: isDone stays false until the frame end at
    // which the scene is really changed.
    auto load = world.scenes().LoadSceneAsync("Boot");
    EXPECT_FALSE(load->isDone);
    Frame(world);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(world.scenes().activeName(), "Boot");
    // A name or position nobody registered is refused by the return value straight away, with no
    // need to wait for a frame.
    EXPECT_FALSE(world.scenes().LoadScene("NoSuchScene"));
    EXPECT_FALSE(world.scenes().LoadScene(7));
    EXPECT_EQ(built, 3);
}

// Start-up looks the first scene's preparer up by list position (or by name with
// --scene); a scene reachable by name only holds no position.
TEST_F(SceneTest, PreparersAreFoundByNameAndListPosition) {
    std::string ran;
    const auto builder = [](World&) {};
    // Registered before the others on purpose: Boot must still be at position 0, which shows that
    // an extra scene takes no place in the list.
    world.scenes().RegisterExtra("tool", builder, [&] { ran += "tool "; });
    world.scenes().Register("Boot", builder, [&] { ran += "boot "; });
    world.scenes().Register("Menu", builder);
    world.scenes().Register("Play", builder, [&] { ran += "play "; });

    for (const SceneManager::Preparer& p :
         {world.scenes().PreparerAt(0), world.scenes().PreparerAt(2), world.scenes().PreparerOf("tool")})
        p();
    // The loop asks for position 0, position 2 and then the name, so the text shows which preparer
    // each lookup gave, not merely that there was one.
    EXPECT_EQ(ran, "boot play tool ");
    EXPECT_FALSE(world.scenes().PreparerAt(1)) << "a scene without one";
    // Three scenes hold positions 0 to 2, so 3 is the first one past the end and gives an empty
    // preparer.
    EXPECT_FALSE(world.scenes().PreparerAt(3));
    EXPECT_FALSE(world.scenes().PreparerOf("NoSuchScene"));
}

TEST_F(SceneTest, DisablingAComponentCallsOnDisableAndSkipsUpdate) {
    SceneObject& o = world.CreateObject("o");
    auto& rec = o.AddComponent<Recorder>(journal, "o");
    Frame(world);
    rec.SetEnabled(false);
    // Drops the lines of waking and disabling, so that an empty journal after the next frame means
    // that no Update ran.
    journal.lines.clear();
    Frame(world);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{}));
    // Enabling takes effect within the call and does not wake the component a second time:
    // OnEnable is the only line, with no new Awake.
    rec.SetEnabled(true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"o:OnEnable"}));
}

// The frame passes call only the hooks a type overrides; an override inherited from a
// base class counts, and a component started late (its object activated later) still
// gets its Start before its first Update.
class LateOnly : public Component {
public:
    explicit LateOnly(Journal& j) : j_(j) {}
    void LateUpdate() override { j_.lines.push_back("late:LateUpdate"); }

private:
    Journal& j_;
};
// Overrides nothing itself; its Update comes from Recorder. It stands for types whose hooks would
// be missed if only their own members were looked at.
class InheritsUpdate : public Recorder {
public:
    using Recorder::Recorder;
};

TEST_F(SceneTest, FramePassesReachOverriddenAndInheritedHooksOnly) {
    SceneObject* b = nullptr;
    {
        World::BuildScope scope(world);
        world.CreateObject("a").AddComponent<LateOnly>(journal);
        b = &world.CreateObject("b");
        b->AddComponent<InheritsUpdate>(journal, "b");
        // Switched off before the scope ends, so the component on b has neither woken nor started
        // when the first frame runs.
        b->SetActive(false);
    }
    // The hooks are worked out from the type alone, without an instance. Recorder's Awake, Start
    // and the rest do not appear in the second mask, as it holds only the hooks that the frame
    // passes call.
    EXPECT_EQ(Component::FrameHooksOf<LateOnly>(), Component::kLateUpdate);
    EXPECT_EQ(Component::FrameHooksOf<InheritsUpdate>(), Component::kUpdate);
    Frame(world);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"late:LateUpdate"}));
    journal.lines.clear();
    // Awake and OnEnable run within this call; Start waits for the frame and comes ahead of the
    // Update in it. The late pass follows the update pass, so LateOnly comes last although it was
    // attached first.
    b->SetActive(true);
    Frame(world);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"b:Awake", "b:OnEnable", "b:Start", "b:Update", "late:LateUpdate"}));
}

}  // namespace

// Deferred component destroys are resolved when the flush reaches them: an earlier
// OnDestroy that destroys a later entry's whole object at once must leave that entry
// with nothing to do, not with a pointer into freed memory.
class DestroysOtherObject : public Component {
public:
    // A handle and not a pointer: it reads empty once the object has gone, so OnDestroy then has
    // nothing to do.
    Ref<SceneObject> victim;
    void OnDestroy() override {
        if (SceneObject* o = victim.Get()) world().DestroyImmediate(*o);
    }
};

TEST_F(SceneTest, DeferredComponentDestroyOutlivesItsObjectDestroyedByAnEarlierEntry) {
    SceneObject& first = world.CreateObject("first");
    SceneObject& second = world.CreateObject("second");
    auto& killer = first.AddComponent<DestroysOtherObject>();
    auto& doomed = second.AddComponent<Recorder>(journal, "second");
    killer.victim = second;
    Frame(world);
    // The order of these two calls matters. The killer is reached first and destroys the second
    // object at once, while the entry for that object's recorder is still waiting in the same
    // flush.
    first.DestroyComponent(killer);
    second.DestroyComponent(doomed);
    world.FlushFrameEnd();
    EXPECT_EQ(world.Find("second"), nullptr);
    EXPECT_EQ(first.GetComponent<DestroysOtherObject>(), nullptr);
    // The recorder is torn down with its object and its own queued entry then finds nothing, so
    // the hook is counted once and not twice.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "second:OnDestroy"), 1);
    // One more frame, to run the passes over what is left after the flush.
    Frame(world);
}

// One frame's deferred destroys go in one teardown: a child queued before its parent,
// a tree whose OnDestroy destroys a later tree at once, and a component queued on an
// object that goes as well must each run their hooks once and free each object once.
class DestroysLater : public Component {
public:
    // Set by the test after the component is attached, and used in OnDestroy without a check, so
    // it must be set before the object can be destroyed.
    Journal* journal = nullptr;
    Ref<SceneObject> later;
    // Writes its line before it destroys the other object, so that line precedes whatever the
    // other object's own hooks write.
    void OnDestroy() override {
        journal->lines.push_back(gameObject().name() + ":OnDestroy");
        if (SceneObject* o = later.Get()) world().DestroyImmediate(*o);
    }
};

TEST_F(SceneTest, ABatchOfDeferredDestroysTearsEachTreeDownOnce) {
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& child = world.CreateObject("child", &parent);
    SceneObject& other = world.CreateObject("other");
    SceneObject& last = world.CreateObject("last");
    SceneObject& keeper = world.CreateObject("keeper");
    SceneObject& kept = world.CreateObject("kept", &keeper);
    SceneObject& gone = world.CreateObject("gone", &keeper);
    child.AddComponent<Recorder>(journal, "child");
    auto& trigger = other.AddComponent<DestroysLater>();
    trigger.journal = &journal;
    trigger.later = last;
    auto& lastRec = last.AddComponent<Recorder>(journal, "last");
    gone.AddComponent<Recorder>(journal, "gone");
    Frame(world);

    // The flush meets the child ahead of the parent it hangs from, then other, whose OnDestroy
    // destroys last at once. By then the recorder on last and last itself are still queued, so
    // both entries must come to nothing.
    world.Destroy(child);
    world.Destroy(parent);
    world.Destroy(other);
    world.Destroy(gone);
    last.DestroyComponent(lastRec);
    world.Destroy(last);
    world.FlushFrameEnd();

    for (const char* line : {"child:OnDestroy", "other:OnDestroy", "last:OnDestroy", "gone:OnDestroy"})
        EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), line), 1) << line;
    // Seven objects were made and five are gone: parent, child, other, last and gone. That leaves
    // keeper and kept.
    EXPECT_EQ(world.ObjectCount(), 2u);
    ASSERT_EQ(world.Roots(), (std::vector<SceneObject*>{&keeper}));
    // A parent that survives must drop the destroyed child from its list and keep the other one,
    // still reachable as child 0.
    EXPECT_EQ(keeper.transform().childCount(), 1);
    EXPECT_EQ(keeper.transform().GetChild(0), &kept.transform());
    Frame(world);
}

// A component's serial resolves in one step and never again once the component is
// gone, even when a newcomer takes its slot; its timers die with it.
class Pinger : public Component {
public:
    // Points at a counter in the test. It is set on the newcomer as well, so a timer that wrongly
    // passed to it would be counted rather than write through null.
    int* fired = nullptr;
    void Ping() { ++*fired; }
};

TEST_F(SceneTest, ComponentHandlesAndTimersDieWithTheComponentAcrossSlotReuse) {
    int fired = 0;
    SceneObject& o = world.CreateObject("o");
    auto& pinger = o.AddComponent<Pinger>();
    pinger.fired = &fired;
    // Due after half a second; the full second of frames at the end goes well beyond that, so a
    // timer that had survived would have fired.
    pinger.Invoke(&Pinger::Ping, 0.5f);
    Ref<Pinger> handle(pinger);
    const uint64_t serial = pinger.Serial();
    EXPECT_EQ(world.ResolveComponent(serial), &pinger);
    EXPECT_TRUE(world.IsAlive(serial));

    o.DestroyComponent(pinger);
    EXPECT_FALSE(world.IsAlive(serial)) << "a component marked for destruction lets no timer fire";
    world.FlushFrameEnd();
    auto& newcomer = o.AddComponent<Pinger>();
    newcomer.fired = &fired;
    EXPECT_NE(newcomer.Serial(), serial);
    // The low 32 bits of a serial name the slot and the rest tells its successive users apart. The
    // low halves are equal here while the serials as wholes differ, and that difference is what
    // lets the old serial stop resolving.
    EXPECT_EQ(newcomer.Serial() & 0xffffffffu, serial & 0xffffffffu) << "the freed slot is reused";
    EXPECT_FALSE(handle);
    EXPECT_EQ(world.ResolveComponent(serial), nullptr);
    EXPECT_FALSE(newcomer.IsInvoking());
    platform::test::Frames(world, 1.0f);
    EXPECT_EQ(fired, 0);
}

// The hook passes call components in the order they were attached, across objects;
// one attached during a pass waits for the next frame, one destroyed at once during
// a pass is skipped, and a disabled one keeps its place for when it comes back.
class Orderly : public Component {
public:
    Orderly(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}
    // An action to run in the middle of the update pass, for one frame only.
    std::function<void()> onUpdate;
    void Update() override {
        j_.lines.push_back(name_ + ":Update");
        // The action is taken out of the member before it is called, so it runs once and later
        // frames find the member empty.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void LateUpdate() override { j_.lines.push_back(name_ + ":LateUpdate"); }

private:
    Journal& j_;
    std::string name_;
};

TEST_F(SceneTest, HookPassesKeepAttachOrderThroughAdditionsAndRemovals) {
    SceneObject& a = world.CreateObject("a");
    SceneObject& b = world.CreateObject("b");
    // Attached to a, b and a again, so the order of attaching differs from a walk object by
    // object, which would give a1, a2, b1.
    auto& a1 = a.AddComponent<Orderly>(journal, "a1");
    b.AddComponent<Orderly>(journal, "b1");
    auto& a2 = a.AddComponent<Orderly>(journal, "a2");
    SceneObject& c = world.CreateObject("c");
    c.AddComponent<Orderly>(journal, "c1");
    Frame(world);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a1:Update", "b1:Update", "a2:Update", "c1:Update",
                                                       "a1:LateUpdate", "b1:LateUpdate", "a2:LateUpdate",
                                                       "c1:LateUpdate"}));
    journal.lines.clear();
    // Runs inside a1's Update, while b1, a2 and c1 are still to come in the same pass. The new b2
    // must wait for the next frame, in the late pass too; c1 is gone and a2 disabled before their
    // turn, so the frame leaves lines from a1 and b1 alone.
    a1.onUpdate = [&] {
        b.AddComponent<Orderly>(journal, "b2");
        world.DestroyImmediate(c);
        a2.SetEnabled(false);
    };
    Frame(world);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a1:Update", "b1:Update", "a1:LateUpdate", "b1:LateUpdate"}));
    journal.lines.clear();
    // Back in its old place between b1 and b2, not at the end, although b2 was attached while it
    // was disabled.
    a2.SetEnabled(true);
    Frame(world);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a1:Update", "b1:Update", "a2:Update", "b2:Update",
                                                       "a1:LateUpdate", "b1:LateUpdate", "a2:LateUpdate",
                                                       "b2:LateUpdate"}));
}
