// Fuzz target: any text as a scenario. It must parse or be refused with a message, and
// a script that parses must run -- against a small world, for a bounded number of
// frames -- without a crash, an exception or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/app/ScenarioRunner.h"
#include "platform/app/ScenarioScript.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"

using namespace platform;

namespace {

// The runner's view of a game that accepts every action.
class FuzzActions final : public ScenarioActions {
public:
    World w;
    World& world() override { return w; }
    std::string PointerDown(SceneObject&, int) override { return {}; }
    std::string PointerUp(SceneObject&, int) override { return {}; }
    std::string Slide(SceneObject&, float, int) override { return {}; }
    std::string Drag(SceneObject&, Vec2, int) override { return {}; }
    std::string PointerMove(SceneObject&, int) override { return {}; }
    std::string Teleport(SceneObject& t, Vec3 position, float) override {
        t.transform().SetPosition(position);
        return {};
    }
    std::string Screenshot(const std::filesystem::path&) override { return "no renderer"; }
    void ShiftClock(Ticks) override {}
    bool HasEvent(std::string_view name) override { return name == "GP_Success_1"; }
};

// Enough frames to reach lines after a wait or two; a day-long wait is cut off.
constexpr int kMaxFrames = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Log::SetQuiet(true);
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScenarioParse parse = ParseScenarioText(text, "fuzz.scn");
    if (!parse.error.empty()) {
        if (!parse.commands.empty()) std::abort();  // a script that does not parse runs nothing
        return 0;
    }
    MemoryStore store;
    Prefs::Install(&store);
    {
        FuzzActions actions;
        actions.w.MakeCurrent();
        actions.w.CreateObject("Gas");
        actions.w.CreateObject("levelCompletePanel").SetActive(false);
        ScenarioRunner runner(std::move(parse.commands), "fuzz.scn", actions);
        runner.Prelude();
        int frames = 0;
        while (frames < kMaxFrames && runner.BeforeFrame()) ++frames;
        if (frames == kMaxFrames) runner.GameEnded();
        if (runner.ExitCode() != 0 && runner.failures().empty()) std::abort();
    }
    Prefs::Install(nullptr);
    Log::ClearMemory();
    return 0;
}
