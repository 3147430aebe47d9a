/*
 * Gives a test its own world backed by an in-memory store, with a vehicle catalogue already in the
 * scene. SetUp installs the store and makes the world current before the catalogue is built, and
 * TearDown takes the store out again. Tests then dress cars from that one catalogue, step frames
 * by hand and read back log lines or sticker slots.
 */
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "garage/CarModels.h"
#include "garage/TovoVehicleData.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/Prefs.h"

namespace brevlo::testing {

// A world with a fresh store and a catalogue, as the garage and gameplay scenes have.
class GarageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Prefs::Install(&store);
        world.MakeCurrent();
        platform::Log::SetQuiet(true);
        platform::Log::ClearMemory();
        platform::World::BuildScope scope(world);
        catalogue = &world.CreateObject("vehicleData").AddComponent<TovoVehicleData>();
    }
    void TearDown() override {
        // The store is a member and dies with the fixture, so the process-wide pointer to it is
        // cleared first.
        platform::Prefs::Install(nullptr);
        platform::Log::SetQuiet(false);
    }

    platform::SceneObject& Car(int carNumber, CarLookRole role, platform::SceneObject* parent = nullptr) {
        platform::World::BuildScope scope(world);
        return CarModels::BuildDressed(world, carNumber, role, *catalogue, parent);
    }

    void Frame() { world.RunFrame(1 / 60.f); }

    static int LogCount(std::string_view text) {
        int n = 0;
        // The comparison adds 0 or 1, so a line holding the text twice still counts once.
        for (const std::string& line : platform::Log::Lines()) n += line.find(text) != std::string::npos;
        return n;
    }

    // Which sticker slots of a model are shown, as a string of 0/1 by slot.
    static std::string ShownStickers(platform::SceneObject& model) {
        std::string out;
        platform::Transform* slots = model.transform().Find("Chassis/Body/Stickers");
        // A model without the sticker node gives an empty string, which differs from "0000000",
        // where all slots exist but are off.
        for (int i = 0; slots && i < slots->childCount(); ++i) out += slots->GetChild(i)->gameObject().activeSelf() ? '1' : '0';
        return out;
    }

    platform::MemoryStore store;
    platform::World world;
    TovoVehicleData* catalogue = nullptr;
};

}  // namespace brevlo::testing
