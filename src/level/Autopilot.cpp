#include "level/Autopilot.h"

#include "level/Tovo03GamePlay.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleAutopilot.h"
#include "platform/vehicle/VehicleController.h"

#include <cmath>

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

namespace {
float FlatLength(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

std::vector<Vec3> Autopilot::RouteToSpot(Tovo03GamePlay& director) const {
    std::vector<Vec3> route = routeFor ? routeFor(director.currentLevel) : std::vector<Vec3>{};
    SceneObject* spot = director.parkingPoint.Get();
    if (!spot || !spot->activeInHierarchy()) return route;
    const Vec3 at = spot->transform().position();
    // A bay on a truck's deck is reached up the ramp at its rear: line up behind the
    // truck first, unless the route already ends at the ramp's foot.
    if (SceneObject* truck = director.dummyTruck.Get(); truck && truck->activeInHierarchy()) {
        const Vec3 local = truck->transform().InverseTransformPoint(at);
        if (std::abs(local.x) < 1.5f && std::abs(local.z) < 9.0f) {
            const Vec3 foot = truck->transform().TransformPoint({0, 0, -17.0f});
            if (route.empty() || FlatLength(route.back() - foot) > 5.0f) {
                // Drop the route's last points around the truck: they would lead past the
                // ramp's side, and the line-up would then lie behind the car.
                auto nearTruck = [&](const Vec3& p) {
                    const Vec3 l = truck->transform().InverseTransformPoint(p);
                    return l.z > -27.0f && std::abs(l.x) < 10.0f;
                };
                while (route.size() > 1 && nearTruck(route.back())) route.pop_back();
                for (float z : {-25.0f, -21.0f, -17.0f}) route.push_back(truck->transform().TransformPoint({0, 0, z}));
            }
        }
    }
    if (route.empty() || FlatLength(route.back() - at) > 2.0f) route.push_back(at);
    return route;
}

void Autopilot::Drive() {
    Tovo03GamePlay* director = Tovo03GamePlay::Current();
    SceneObject* vehicle = director ? director->mainPlayer.Get() : nullptr;
    if (!vehicle || !vehicle->activeInHierarchy()) return;
    VehicleController* controller = vehicle->GetComponent<VehicleController>();
    if (!controller) return;
    const Vec3 position = vehicle->transform().position();

    if (driving_.Get() != vehicle) {
        driving_ = vehicle;
        route_ = RouteToSpot(*director);
        // A car that starts on a truck's deck facing the cab backs down the ramp first.
        reversing_ = false;
        if (!route_.empty()) {
            const Vec3 toFirst = Flat(route_.front() - position);
            if (FlatLength(toFirst) > 3.0f && glm::dot(Flat(vehicle->transform().forward()), toFirst) < 0) {
                reversing_ = true;
                reverseUntil_ = route_.front() + glm::normalize(toFirst) * 6.0f;
                reverseDirection_ = glm::normalize(toFirst);
            }
        }
        Log::Info("autopilot: driving level " + std::to_string(director->currentLevel) + " along " +
                  std::to_string(route_.size()) + " points" + (reversing_ ? ", backing off the truck first" : ""));
    }
    if (reversing_) {
        // At a standstill the brake reverses: straight down the ramp, then swinging the
        // nose round so the route ahead is no longer behind the car.
        if (glm::dot(Flat(position - reverseUntil_), reverseDirection_) < 0) {
            controller->SetExternalInput(VehicleInput{.brake = 1.0f});
            return;
        }
        if (swingSeconds_ < kSwingSeconds) {
            swingSeconds_ += Time::deltaTime();
            controller->SetExternalInput(VehicleInput{.brake = 1.0f, .steer = 1.0f});
            return;
        }
        reversing_ = false;
        controller->SetExternalInput(std::nullopt);
    }
    VehicleAutopilot* pilot = vehicle->GetComponent<VehicleAutopilot>();
    if (!pilot) {
        pilot = &vehicle->AddComponent<VehicleAutopilot>();
        pilot->route = route_;
        pilot->cruiseKmh = cruiseKmh;
        // A long truck cannot thread every point of a town route; close is enough.
        if (controller->tuning.longVehicle) {
            pilot->arriveDistance = 7.0f;
            pilot->passPointsBehind = true;
            pilot->cruiseKmh = cruiseKmh * 0.8f;
        }
        // Steering as the player would, through the wheel when that is the scheme shown.
        pilot->wheel = controller->wheel;
        pilot->Restart();
    }
    reportTimer_ += Time::deltaTime();
    if (reportTimer_ >= 10.0f) {
        reportTimer_ = 0;
        Log::Info("autopilot: at " + std::to_string(position.x) + " " + std::to_string(position.y) + " " +
                  std::to_string(position.z) + ", " + std::to_string(static_cast<int>(controller->speed)) +
                  " km/h, heading for point " + std::to_string(pilot->nextPoint) + " of " +
                  std::to_string(pilot->route.size()));
    }
    if (pilot->finished() && !arrivedLogged_) {
        Log::Info("autopilot: arrived at " + std::to_string(position.x) + " " + std::to_string(position.y) + " " +
                  std::to_string(position.z));
        arrivedLogged_ = true;
    }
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
