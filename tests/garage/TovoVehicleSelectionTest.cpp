/*
 * Drives the garage controller as a player would: the store is seeded with an earlier visit, the
 * scene is built, a frame is run, and then the button methods are called. Results are read from
 * the store, the catalogue's materials, the sticker slots and the panels. A settable clock stands
 * in for the system one, so the 24-hour unlock can be tested across a daylight saving change.
 * Seeding has to come before Build and the first frame, which act on the stored values.
 */
#include "garage/TovoVehicleSelection.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garage/FreeLookRig.h"
#include "garage/GarageFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/services/WallClock.h"
#include "progress/BinaryDate.h"
#include "progress/Manager.h"

namespace brevlo {
namespace {

using platform::SceneObject;
using platform::Ticks;
using platform::Vec3;
using platform::kTicksPerHour;

// A zone that leaves summer time at a given instant: one hour ahead of UTC before it,
// level with UTC after it. Daylight saving in miniature.
class ZoneClock final : public platform::WallClock {
public:
    // The default time is 13 hours before the switch, so the zone is one hour ahead of UTC unless
    // a test moves the clock.
    Ticks now = platform::CivilToTicks(2024, 10, 26, 12, 0, 0);
    Ticks switchAt = platform::CivilToTicks(2024, 10, 27, 1, 0, 0);
    Ticks NowUtc() const override { return now; }
    // The comparison is strict, so the switch instant itself already has offset 0.
    Ticks UtcOffsetAt(Ticks utc) const override { return utc < switchAt ? kTicksPerHour : 0; }
};

class Garage : public testing::GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        Manager::ResetForTests();
        platform::WallClock::SetCurrent(&clock);
    }
    void TearDown() override {
        // The clock is a member of this fixture, so the global pointer to it has to go before the
        // fixture does.
        platform::WallClock::SetCurrent(nullptr);
        GarageFixture::TearDown();
    }

    // The controller wired to five garage cars, three panels and a rig with a camera.
    TovoVehicleSelection& Build() {
        std::vector<platform::Ref<SceneObject>> cars;
        // Cars are numbered from 1 but stored from index 0, so car 2 is cars[1] and its materials
        // are carMats[1], while its store keys end in 2.
        for (int car = 1; car <= 5; ++car) cars.push_back(&Car(car, CarLookRole::Garage));
        platform::World::BuildScope scope(world);
        auto& g = world.CreateObject("garage").AddComponent<TovoVehicleSelection>();
        g.cars = cars;
        for (const char* name : {"carLock", "Ind", "congrats", "paintData", "tyresData", "stickersData"}) {
            SceneObject& o = world.CreateObject(name);
            // Only the three panels, whose names contain "Data", start active. The lock, the hint
            // and the congratulations start hidden, so a test that sees one shown knows the
            // controller did it.
            o.SetActive(std::string(name).find("Data") != std::string::npos);
        }
        g.carLock = world.FindAny("carLock");
        g.Ind = world.FindAny("Ind");
        g.congrats = world.FindAny("congrats");
        g.paintData = world.Find("paintData");
        g.tyresData = world.Find("tyresData");
        g.stickersData = world.Find("stickersData");
        SceneObject& rig = world.CreateObject("freeLook");
        SceneObject& pivot = world.CreateObject("pivot", &rig);
        world.CreateObject("mCam", &pivot).AddComponent<platform::Camera>();
        rig.AddComponent<FreeLookRig>().autoTargetPlayer = false;
        g.freeLook = &rig;
        g.pivot = &pivot;
        g.freeLookPos = {{0, 1.3f, 0}};
        g.pivotPos = {{0, 0.8f, 0}};
        // Entry 1 of this list and of pivotRot is the view the Tyres button swings to: yaw 12 for
        // the rig and tilt -15 for the pivot.
        g.freeLookRot = {{0, -18, 0, 0}, {0, 12, 0, 0}};
        g.pivotRot = {{1.2f, 0, 0, 0}, {-15, 0, 0, 0}};
        return g;
    }

    // Seeds the store as a visit `hoursAgo` hours back would have left it.
    void Visited(double hoursAgo, int unlocked) {
        store.SetInt("SaveIt", 1);
        // CarLock is the number of the last open car: with 2 stored, cars 1 and 2 are open and car
        // 3 is the next to unlock.
        store.SetInt("CarLock", unlocked);
        // The product is taken in double and cast afterwards, so 23.5 hours keeps its half hour.
        // The instant is relative to clock.now, so a test that moves the clock must do so before
        // calling this.
        store.SetString("SavedTime",
                        BinaryDate::EncodeUtc(clock.now - static_cast<Ticks>(hoursAgo * static_cast<double>(kTicksPerHour))));
    }

    // Steps until the summed time reaches the request, so a part of a frame becomes a whole one:
    // 0.12 s is 7.2 frames and runs 8.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.f) Frame();
    }

    // An unset or dead reference counts as not shown. LocalY below has no such check and needs a
    // live object.
    static bool Shown(const platform::Ref<SceneObject>& o) { return o.Get() && o.Get()->activeSelf(); }
    static float LocalY(const platform::Ref<SceneObject>& o) { return o.Get()->transform().localPosition().y; }

    ZoneClock clock;
};

TEST(GarageWaitingText, CountsTheHoursLeftRoundedUp) {
    struct Case {
        double elapsed;
        const char* text;
    };
    // The expected number is the whole part of the hours left, plus one. After 20.5 hours 3.5 are
    // left and the text says 4, but after exactly 20 hours 4 are left and it says 5. A stored time
    // ahead of the clock gives negative elapsed hours: -6.5 leaves 30.5 and reads 31. One hour
    // takes the singular.
    const Case cases[] = {
        {20.5, "This will be unlock after 4 hours."}, {23.9, "This will be unlock after 1 hour."},
        {20.0, "This will be unlock after 5 hours."}, {0.0, "This will be unlock after 25 hours."},
        {0.01, "This will be unlock after 24 hours."}, {-6.5, "This will be unlock after 31 hours."},
    };
    for (const Case& c : cases) EXPECT_EQ(TovoVehicleSelection::WaitingText(c.elapsed), c.text) << c.elapsed;
}

// The 24 hours are UTC hours: the night the clocks go back moves the unlock by nothing.
// 23.5 UTC hours read 22.5 on this wall clock and 24.5 read 23.5, either side of the
// day that the wall clock alone would misjudge.
struct DstCase {
    double utcHours;  // between the stored instant and now
    bool unlocks;
};
class GarageAcrossDst : public Garage, public ::testing::WithParamInterface<DstCase> {};

TEST_P(GarageAcrossDst, UnlockCountsUtcHours) {
    // Twelve hours past the switch puts the two stored instants 11.5 and 12.5 hours before it, so
    // both cases straddle the change.
    clock.now = clock.switchAt + 12 * kTicksPerHour;
    Visited(GetParam().utcHours, 2);
    auto& g = Build();
    Frame();
    EXPECT_EQ(store.GetInt("CarLock"), GetParam().unlocks ? 3 : 2);
    EXPECT_EQ(Shown(g.congrats), GetParam().unlocks);
}
INSTANTIATE_TEST_SUITE_P(Garage, GarageAcrossDst, ::testing::Values(DstCase{23.5, false}, DstCase{24.5, true}));

TEST_F(Garage, UnlockingLeavesTheLockOnACarThatStaysLocked) {
    // Thirty hours is past the 24 needed, so this visit opens car 3. It opens that one car only,
    // and car 5, the one on show, stays locked.
    Visited(30, 2);
    store.SetInt("CurrentCar", 5);  // car index 4 on show, two cars short of open
    auto& g = Build();
    Frame();
    EXPECT_EQ(store.GetInt("CarLock"), 3);
    EXPECT_TRUE(Shown(g.congrats));
    EXPECT_TRUE(Shown(g.carLock)) << "car 5 is still locked after car 3 opened";
    EXPECT_FALSE(Shown(g.Ind));
    g.SelectButton();
    EXPECT_TRUE(Shown(g.Ind)) << "so Select on it says why nothing happens";
}

TEST_F(Garage, ChoicesOnALockedCarChangeNothing) {
    // One hour is too short for an unlock, so only car 1 is open and car 2, on show, is locked.
    Visited(1, 1);
    store.SetInt("CurrentCar", 2);
    auto& g = Build();
    Frame();
    // The look is sampled after the first frame, so what the garage applies on starting does not
    // count as a change.
    const platform::Color paint = catalogue->carMats[1]->color();
    const auto tread = catalogue->tyreMats[1]->mainTexture();
    g.PaintCar(3);
    g.ChangeTyres(2);
    g.TyresColor(2);
    g.ChangeStickers(1);
    g.StickerColor(2);
    // These four keys read 1, the first entry, though the test stored none of them. The sticker
    // key gets no such default, so for a refused choice it has to be absent.
    for (const char* key : {"CarColor2", "Tyre2", "TyreColor2", "StickerColor2"}) EXPECT_EQ(store.GetInt(key), 1) << key;
    EXPECT_FALSE(store.HasKey("CurrentSticker2"));
    EXPECT_EQ(catalogue->carMats[1]->color(), paint);
    EXPECT_EQ(catalogue->tyreMats[1]->mainTexture(), tread);
    EXPECT_EQ(ShownStickers(*g.cars[1].Get()), "0000000");
}

TEST_F(Garage, ChoicesOnAnOpenCarShowAtOnceAndAreStoredUnderItsKeys) {
    Visited(1, 2);
    store.SetInt("CurrentCar", 2);
    auto& g = Build();
    Frame();
    g.PaintCar(3);
    g.ChangeTyres(4);
    g.TyresColor(2);
    g.ChangeStickers(6);
    g.StickerColor(2);
    // Buttons pass an index from 0 and the store keeps it plus one, so PaintCar(3) is stored as 4
    // and shows carColors[3].
    EXPECT_EQ(store.GetInt("CarColor2"), 4);
    EXPECT_EQ(store.GetInt("Tyre2"), 5);
    EXPECT_EQ(store.GetInt("TyreColor2"), 3);
    EXPECT_EQ(store.GetInt("CurrentSticker2"), 7);
    EXPECT_EQ(store.GetInt("StickerColor2"), 3);
    EXPECT_EQ(catalogue->carMats[1]->color(), catalogue->carColors[3]);
    const auto& tyre = *catalogue->tyreMats[1];
    EXPECT_EQ(tyre.mainTexture(), catalogue->tyreTextures[4]);
    // The tread goes into the detail slot as well as the main texture, and both have to change
    // together.
    EXPECT_EQ(tyre.GetTexture("_DetailAlbedoMap"), catalogue->tyreTextures[4]);
    EXPECT_EQ(tyre.color(), catalogue->tyreColors[2]);
    EXPECT_EQ(ShownStickers(*g.cars[1].Get()), "0000001");
    EXPECT_EQ(store.GetInt("CarColor1"), 1) << "car 1 keeps its own look";

    g.ChangeStickers(7);  // no such slot: all off, nothing stored
    EXPECT_EQ(ShownStickers(*g.cars[1].Get()), "0000000");
    EXPECT_EQ(store.GetInt("CurrentSticker2"), 7);
    g.PaintCar(99);  // a button wired past the list is refused, not stored
    EXPECT_EQ(store.GetInt("CarColor2"), 4);
    EXPECT_EQ(LogCount("choice 99 for CarColor2"), 1);
}

TEST_F(Garage, TabsSlideThePanelsAndSwingTheRigOnTheirTimes) {
    Visited(1, 1);
    auto& g = Build();
    Frame();
    g.PaintButton();
    // Long enough for the Paint panel to settle, so that the next press starts from a panel at
    // rest at kPaintPanelY.
    Run(1.6f);
    g.TyresButton();
    FreeLookRig* rig = g.freeLook.Get()->GetComponent<FreeLookRig>();
    // The rig component is switched off by the press while the controller swings its transforms.
    // The Tyres flags are the ones the rig takes its preset angles from when it runs, and they
    // match the view being swung to.
    EXPECT_FALSE(rig->enabled());
    const Manager& session = Manager::Instance();
    EXPECT_TRUE(session.fromTyre && session.fromTyreRot);
    EXPECT_FALSE(session.fromPaint || session.fromPaintRot);
    // At 0.2 s the Paint panel has to be strictly between its two resting heights, which shows
    // that it slides and does not jump.
    Run(0.2f);
    EXPECT_GT(LocalY(g.paintData), TovoVehicleSelection::kPaintPanelY);
    EXPECT_LT(LocalY(g.paintData), TovoVehicleSelection::kPanelAwayY);
    Run(0.12f);
    EXPECT_FLOAT_EQ(LocalY(g.paintData), TovoVehicleSelection::kPanelAwayY) << "away in 0.3 s";
    EXPECT_GT(LocalY(g.tyresData), TovoVehicleSelection::kTyresPanelY) << "the own panel takes 0.5 s";
    Run(0.2f);
    EXPECT_FLOAT_EQ(LocalY(g.tyresData), TovoVehicleSelection::kTyresPanelY);
    EXPECT_FLOAT_EQ(LocalY(g.stickersData), TovoVehicleSelection::kPanelAwayY);
    Run(1.0f);
    const Vec3 turn = platform::ToEulerDegrees(g.freeLook.Get()->transform().rotation());
    EXPECT_NEAR(turn.y, 12, 1e-3) << "the rig swung to the Tyres view";
    const Vec3 tilt = platform::ToEulerDegrees(g.pivot.Get()->transform().localRotation());
    // The tilt of -15 degrees reads back as 345, since the angles come out in 0..360.
    EXPECT_NEAR(tilt.x, 345, 1e-3);
}

TEST_F(Garage, SelectIsIgnoredOnceACarIsTaken) {
    Visited(1, 1);
    auto& g = Build();
    Frame();
    g.SelectButton();
    g.SelectButton();
    // Both presses come before any time passes, so the second meets a choice already made. The
    // load has to be still pending after 4.3 s, as a single timer.
    Run(4.3f);
    EXPECT_TRUE(g.isOk);
    EXPECT_EQ(world.timers().Count(), 1u) << "one load is armed, not two";
}

}  // namespace
}  // namespace brevlo
