#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/WorldFrames.h"
#include "platform/scene/World.h"

using namespace platform;
using platform::test::Frame;

namespace {

// Records every hook it receives into a shared journal as "name:hook".
struct Journal {
    std::vector<std::string> lines;
    bool Has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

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
        World::BuildScope scope(world);
        SceneObject& o = world.CreateObject("a");
        rec = &o.AddComponent<Recorder>(journal, "a");
        EXPECT_TRUE(journal.lines.empty()) << "Awake must wait until the builder has wired the scene";
    }
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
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
        parent->SetActive(false);
    }
    Frame(world);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"child:Awake", "child:OnEnable"}));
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
    world.Destroy(o);
    EXPECT_TRUE(handle) << "destroy waits for the end of the frame";
    world.FlushFrameEnd();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(compHandle);
    EXPECT_TRUE(journal.Has("kid:OnDisable"));
    EXPECT_TRUE(journal.Has("kid:OnDestroy"));

    SceneObject& newcomer = world.CreateObject("newcomer");
    ASSERT_EQ(newcomer.Id().index, handle.Object().index) << "the freed slot is reused";
    EXPECT_FALSE(handle) << "a stale handle must not resolve to the slot's new object";
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(SceneTest, LookUpsByNamePathTagAndType) {
    SceneObject& root = world.CreateObject("Canvas");
    SceneObject& panel = world.CreateObject("pausePanel", &root);
    SceneObject& button = world.CreateObject("Resume", &panel);
    button.SetTag("UI");
    button.AddComponent<Recorder>(journal, "r");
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
    EXPECT_EQ(root.transform().Find("pausePanel/Resume"), &button.transform());
}

TEST_F(SceneTest, ActiveDuplicateNameWinsOverInactiveOne) {
    SceneObject& hidden = world.CreateObject("Gas");
    hidden.SetActive(false);
    SceneObject& shown = world.CreateObject("Gas");
    EXPECT_EQ(world.FindAny("Gas"), &shown);
}

TEST_F(SceneTest, ReparentKeepsWorldPoseAndRefreshesActivity) {
    SceneObject& a = world.CreateObject("a");
    a.transform().localPosition = {10, 0, 0};
    a.transform().SetLocalEulerAngles({0, 90, 0});
    SceneObject& b = world.CreateObject("b");
    b.transform().localPosition = {10, 0, 5};
    b.transform().SetParent(&a.transform());
    const Vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // Turned 90 degrees about y, the parent's forward is world +x.
    EXPECT_NEAR(a.transform().forward().x, 1, 1e-5);
    a.SetActive(false);
    EXPECT_FALSE(b.activeInHierarchy());
    b.transform().SetParent(nullptr);
    EXPECT_TRUE(b.activeInHierarchy());
}

TEST_F(SceneTest, SceneChangeHappensAtFrameEndAndKeepsSurvivors) {
    int built = 0;
    world.scenes().Register("Boot", [&](World& w) { w.CreateObject("bootThing"); ++built; });
    world.scenes().Register("TovoMainMenu", [&](World& w) { w.CreateObject("menuThing"); ++built; });
    ASSERT_TRUE(world.scenes().LoadNow("Boot"));
    SceneObject& keeper = world.CreateObject("catalogue");
    world.DontDestroyOnLoad(keeper);

    ASSERT_TRUE(world.scenes().LoadScene(1));
    EXPECT_NE(world.Find("bootThing"), nullptr) << "the change waits for the end of the frame";
    Frame(world);
    EXPECT_EQ(world.scenes().activeName(), "TovoMainMenu");
    EXPECT_EQ(world.scenes().activePosition(), 1);
    EXPECT_EQ(world.Find("bootThing"), nullptr);
    EXPECT_NE(world.Find("menuThing"), nullptr);
    EXPECT_NE(world.Find("catalogue"), nullptr);

    auto load = world.scenes().LoadSceneAsync("Boot");
    EXPECT_FALSE(load->isDone);
    Frame(world);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(world.scenes().activeName(), "Boot");
    EXPECT_FALSE(world.scenes().LoadScene("NoSuchScene"));
    EXPECT_FALSE(world.scenes().LoadScene(7));
    EXPECT_EQ(built, 3);
}

TEST_F(SceneTest, DisablingAComponentCallsOnDisableAndSkipsUpdate) {
    SceneObject& o = world.CreateObject("o");
    auto& rec = o.AddComponent<Recorder>(journal, "o");
    Frame(world);
    rec.SetEnabled(false);
    journal.lines.clear();
    Frame(world);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{}));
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
        b->SetActive(false);
    }
    EXPECT_EQ(Component::FrameHooksOf<LateOnly>(), Component::kLateUpdate);
    EXPECT_EQ(Component::FrameHooksOf<InheritsUpdate>(), Component::kUpdate);
    Frame(world);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"late:LateUpdate"}));
    journal.lines.clear();
    b->SetActive(true);
    Frame(world);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"b:Awake", "b:OnEnable", "b:Start", "b:Update", "late:LateUpdate"}));
}

}  // namespace
