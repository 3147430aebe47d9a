#pragma once

// A world with physics for tests: objects are made outside a build scope, so Awake and
// OnEnable run at AddComponent, and frames are ticked by hand at exactly 1/60 s.

#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"

namespace platform::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

struct PhysicsTestWorld {
    World world;
    PhysicsWorld physics;

    PhysicsTestWorld() {
        world.MakeCurrent();
        physics.MakeCurrent();
    }

    // One whole frame in engine order, with exactly one physics step.
    void Frame() {
        world.RunFrame(kFrame, {.physics = [this] { physics.Step(world, world.time().delta); }});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    SceneObject& Ground(float size = 200.0f) {
        SceneObject& g = world.CreateObject("Ground");
        g.transform().SetLocalPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>(Vec3{size, 1, size});
        return g;
    }

    SceneObject& Box(const std::string& name, const Vec3& position, const Vec3& size = {1, 1, 1}, float mass = 1.0f,
                     bool kinematic = false) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetLocalPosition(position);
        o.AddComponent<Rigidbody>(mass, kinematic);
        o.AddComponent<BoxCollider>(size);
        return o;
    }

    SceneObject& Trigger(const std::string& name, const Vec3& position, const Vec3& size) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetLocalPosition(position);
        o.SetTag(name);
        auto& box = o.AddComponent<BoxCollider>(size);
        box.SetTrigger(true);
        return o;
    }
};

// Writes down every physics callback its object receives, with the step it came in.
class EventRecorder : public Component {
public:
    struct Entry {
        std::string kind;   // "enter", "stay", "exit", "collision"
        std::string other;  // the other collider's object name
        uint64_t step;
        float relativeSpeed = 0;
        Vec3 normal{0, 0, 0};
    };
    std::vector<Entry> entries;

    void OnTriggerEnter(Collider& other) override { Add("enter", other.gameObject().name()); }
    void OnTriggerStay(Collider& other) override { Add("stay", other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { Add("exit", other.gameObject().name()); }
    void OnCollisionEnter(Collision& c) override {
        Add("collision", c.collider.gameObject().name());
        entries.back().relativeSpeed = c.relativeSpeed;
        entries.back().normal = c.normal;
    }

    int Count(const std::string& kind) const {
        int n = 0;
        for (const Entry& e : entries) n += e.kind == kind;
        return n;
    }
    int Count(const std::string& kind, const std::string& other) const {
        int n = 0;
        for (const Entry& e : entries) n += e.kind == kind && e.other == other;
        return n;
    }
    // The kinds in order, with runs of "stay" folded into one, e.g. "enter stay exit".
    std::string Sequence() const {
        std::string out;
        std::string last;
        for (const Entry& e : entries) {
            if (e.kind == "collision") continue;
            if (e.kind == "stay" && last == "stay") continue;
            if (!out.empty()) out += ' ';
            out += e.kind;
            last = e.kind;
        }
        return out;
    }

private:
    void Add(std::string kind, std::string other) {
        entries.push_back({std::move(kind), std::move(other), PhysicsWorld::Current().stepCount()});
    }
};

}  // namespace platform::testing
