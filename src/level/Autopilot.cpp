#include "level/Autopilot.h"

#include "level/Tovo03GamePlay.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleAutopilot.h"

namespace brevlo {

using namespace platform;

namespace {
// Pointer ids of the autopilot's "fingers", apart from real touches and scripts.
constexpr int kTapFinger = 40;
constexpr int kLeverFinger = 41;
}  // namespace

void Autopilot::Click(SceneObject& button) {
    EventSystem* events = EventSystem::current();
    const std::optional<Vec2> at = EventSystem::ScreenPointOf(button);
    if (!events || !at) return;
    events->PointerDown(kTapFinger, *at);
    events->PointerUp(kTapFinger, *at);
}

void Autopilot::HoldLever() {
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    Slider* slider = director ? director->slider.Get() : nullptr;
    EventSystem* events = EventSystem::current();
    if (!slider || !events || !slider->gameObject().activeInHierarchy()) return;
    if (const std::optional<Vec2> top = slider->ScreenPointOfValue(slider->maxValue)) {
        if (!leverHeld_) events->PointerDown(kLeverFinger, *top);
        events->PointerMove(kLeverFinger, *top);
        leverHeld_ = true;
    }
}

void Autopilot::Drive() {
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    SceneObject* vehicle = director ? director->mainPlayer.Get() : nullptr;
    if (!vehicle || !vehicle->activeInHierarchy() || driving_.Get() == vehicle) return;
    VehicleAutopilot* pilot = vehicle->GetComponent<VehicleAutopilot>();
    if (!pilot) pilot = &vehicle->AddComponent<VehicleAutopilot>();
    pilot->route = routeFor ? routeFor(director->currentLevel) : std::vector<Vec3>{};
    pilot->cruiseKmh = cruiseKmh;
    pilot->Restart();
    driving_ = vehicle;
    Log::Info("autopilot: driving level " + std::to_string(director->currentLevel) + " along " +
              std::to_string(pilot->route.size()) + " points");
}

void Autopilot::Update() {
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    if (!director) return;
    if (!director->levelStarted) {
        waited_ += Time::deltaTime();
        if (waited_ < startDelaySeconds) return;
        waited_ = 0;
        for (const Ref<SceneObject>& panel : {director->storyPanel, director->storyPanel1}) {
            SceneObject* p = panel.Get();
            if (!p || !p->activeInHierarchy()) continue;
            for (const char* start : {"StartLevel", "StartLevel1"})
                if (Transform* button = p->transform().Find(std::string("Card/") + start)) Click(button->gameObject());
        }
        return;
    }
    if (director->lifterControllesOn) {
        HoldLever();
    } else if (director->carControllesOn) {
        if (leverHeld_) {
            if (EventSystem* events = EventSystem::current()) events->PointerCancel(kLeverFinger);
            leverHeld_ = false;
        }
        Drive();
    }
}

}  // namespace brevlo
