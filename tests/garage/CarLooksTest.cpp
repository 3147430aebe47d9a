/*
 * Checks how stored integers become the paint, tyres and stickers of a car. A test writes keys to
 * the store, builds a car in some role, runs frames, then reads the catalogue's materials, the
 * sticker objects and the log. Stored choices count from one while the lists count from zero, so a
 * stored 5 is compared with entry 4. Materials are shared through the catalogue and indexed by
 * car, so a test must look at the list that belongs to the role it built. Some roles read the
 * car's own keys, others a numbered slot's snapshot.
 */
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "garage/AssignCarColor.h"
#include "garage/CarModels.h"
#include "garage/CarSpecs.h"
#include "garage/DummyModels2.h"
#include "garage/DummyModels3.h"
#include "garage/GarageFixture.h"
#include "garage/GetStickerColor.h"
#include "garage/OnCustomCar1.h"
#include "garage/OnCustomCar2.h"
#include "garage/ShowcaseModel.h"
#include "garage/SpecsModel1.h"
#include "garage/SpecsModel2.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "progress/Manager.h"
#include "progress/ProgressKeys.h"

namespace brevlo {
namespace {

using platform::Color;

// Adds shortcuts for reaching a sticker's sprite and for writing several keys at once to the
// garage fixture.
class CarLooks : public testing::GarageFixture {
protected:
    // Takes a zero-based slot, while the object names count from one: slot 2 resolves to
    // "Sticker3/Left". The path is used without a null check, so the slot must exist on the model.
    platform::SpriteRenderer& Sprite(platform::SceneObject& car, int slot, const char* side = "Left") {
        auto* t = car.transform().Find("Chassis/Body/Stickers/Sticker" + std::to_string(slot + 1) + "/" + side);
        return *t->gameObject().GetComponent<platform::SpriteRenderer>();
    }
    // Writes straight to the store in list order, so a key given twice keeps its last value.
    void Set(std::initializer_list<std::pair<const char*, int>> values) {
        for (const auto& [key, value] : values) store.SetInt(key, value);
    }
};

TEST_F(CarLooks, CarSpecsSeedsAnEmptyStoreAndShowsNoSticker) {
    platform::SceneObject& car = Car(3, CarLookRole::Garage);
    // Car 2's colour is kept to show later that dressing car 3 leaves its neighbour's entry alone.
    const Color before = catalogue->carMats[1]->color();
    // Black first, so that finding the first list colour afterwards proves the component painted
    // it.
    catalogue->carMats[2]->SetColor(Color::Black());
    Frame();
    for (const char* key : {"CarColor3", "Tyre3", "TyreColor3", "StickerColor3"}) EXPECT_EQ(store.GetInt(key), 1) << key;
    EXPECT_FALSE(store.HasKey("CurrentSticker3")) << "the sticker key is never seeded";
    // One digit for each of the seven sticker slots, with 1 where a slot is shown.
    EXPECT_EQ(ShownStickers(car), "0000000");
    const auto& tyre = *catalogue->tyreMats[2];
    EXPECT_EQ(catalogue->carMats[2]->color(), catalogue->carColors[0]);
    EXPECT_EQ(tyre.mainTexture(), catalogue->tyreTextures[0]);
    // The same tyre texture must be in the detail map as well as the main one, and the keyword
    // below must be on for that map.
    EXPECT_EQ(tyre.GetTexture("_DetailAlbedoMap"), catalogue->tyreTextures[0]);
    EXPECT_TRUE(tyre.IsKeywordEnabled("_DetailAlbedoMap"));
    EXPECT_EQ(tyre.color(), catalogue->tyreColors[0]);
    EXPECT_EQ(catalogue->carMats[1]->color(), before) << "only car 3's entry is painted";
    EXPECT_EQ(LogCount("error"), 0);
}

TEST_F(CarLooks, CarSpecsKeepsStoredChoicesAndAppliesThem) {
    // Each value differs from the seed of 1, so both overwriting a key and ignoring it would show
    // up.
    Set({{"CarColor2", 5}, {"Tyre2", 4}, {"TyreColor2", 3}, {"StickerColor2", 6}});
    Car(2, CarLookRole::Garage);
    Frame();
    EXPECT_EQ(store.GetInt("CarColor2"), 5);
    EXPECT_EQ(store.GetInt("StickerColor2"), 6);
    // Stored 5 selects entry 4; likewise tyre 4 selects entry 3 and tyre colour 3 selects entry 2
    // below.
    EXPECT_EQ(catalogue->carMats[1]->color(), catalogue->carColors[4]);
    EXPECT_EQ(catalogue->tyreMats[1]->mainTexture(), catalogue->tyreTextures[3]);
    EXPECT_EQ(catalogue->tyreMats[1]->color(), catalogue->tyreColors[2]);
}

// A stored sticker number, the slots it should show, and whether the log should name the key.
struct StickerCase {
    int stored;
    const char* shown;
    bool logged;
};

class CarSpecsSticker : public CarLooks, public ::testing::WithParamInterface<StickerCase> {};

TEST_P(CarSpecsSticker, ShowsTheStoredSlot) {
    const StickerCase c = GetParam();
    store.SetInt("CurrentSticker2", c.stored);
    platform::SceneObject& car = Car(2, CarLookRole::Garage);
    Frame();
    // The second frame would reveal a complaint repeated every frame, since the count below must
    // stay at one.
    Frame();
    EXPECT_EQ(ShownStickers(car), c.shown);
    EXPECT_EQ(LogCount("CurrentSticker2"), c.logged ? 1 : 0);
}

// 0 means no sticker and 1 to 7 name a slot. Other values fall back to the first sticker and are
// logged; INT32_MIN also catches a subtraction made before the range check.
INSTANTIATE_TEST_SUITE_P(Values, CarSpecsSticker,
                         ::testing::Values(StickerCase{0, "0000000", false}, StickerCase{1, "1000000", false},
                                           StickerCase{5, "0000100", false}, StickerCase{7, "0000001", false},
                                           StickerCase{8, "1000000", true}, StickerCase{-3, "1000000", true},
                                           StickerCase{INT32_MIN, "1000000", true}));

// A single look key and an out-of-range value for it.
struct BadLook {
    const char* key;
    int value;
};

class CarSpecsBadValue : public CarLooks, public ::testing::WithParamInterface<BadLook> {};

TEST_P(CarSpecsBadValue, UsesTheFirstEntryAndLogsOnce) {
    // Only this key is damaged. The other look keys are absent and get seeded with 1, so the first
    // entry is expected everywhere.
    store.SetInt(GetParam().key, GetParam().value);
    // Car 4's materials start black, so the first entries found later must have been applied by
    // the components.
    catalogue->carMats[3]->SetColor(Color::Black());
    catalogue->tyreMats[3]->SetColor(Color::Black());
    platform::SceneObject& car = Car(4, CarLookRole::Garage);
    Car(4, CarLookRole::Garage);  // a second model of the same car meets the same fault
    // A sticker has to be visible for its colour to be applied; without this line the sprite check
    // below would say nothing about StickerColor4.
    store.SetInt("CurrentSticker4", 1);
    Frame();
    // Six frames and two cars with the same damaged key must still add up to a single log line.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(catalogue->carMats[3]->color(), catalogue->carColors[0]);
    EXPECT_EQ(catalogue->tyreMats[3]->mainTexture(), catalogue->tyreTextures[0]);
    EXPECT_EQ(catalogue->tyreMats[3]->color(), catalogue->tyreColors[0]);
    EXPECT_EQ(Sprite(car, 0).color, catalogue->stickerColors[0]);
    EXPECT_EQ(store.GetInt(GetParam().key), GetParam().value) << "a reader never repairs the store";
    EXPECT_EQ(LogCount(GetParam().key), 1);
}

// Every key is tried with one value outside its list and with INT32_MIN, where taking one off for
// the index would overflow.
INSTANTIATE_TEST_SUITE_P(Values, CarSpecsBadValue,
                         ::testing::Values(BadLook{"CarColor4", 11}, BadLook{"Tyre4", 6}, BadLook{"TyreColor4", -2},
                                           BadLook{"StickerColor4", 99}, BadLook{"CarColor4", INT32_MIN},
                                           BadLook{"Tyre4", INT32_MIN}, BadLook{"TyreColor4", INT32_MIN},
                                           BadLook{"StickerColor4", INT32_MIN}));

// The component's `id` decides which car is dressed, not the model it sits on. Here the model is
// car 2 and the id 9, and the result lands on car 1.
TEST_F(CarLooks, CarNumberOutsideOneToFiveDressesCarOne) {
    store.SetInt("CarColor1", 3);
    {
        platform::World::BuildScope scope(world);
        platform::SceneObject& car =
            CarModels::Build(world, 2, nullptr, CarModels::MaterialsFor(*catalogue, CarLookRole::Garage, 2));
        car.AddComponent<CarSpecs>().id = 9;
    }
    Frame();
    Frame();
    // CarColor1 holds 3, so car 1's material takes entry 2.
    EXPECT_EQ(catalogue->carMats[0]->color(), catalogue->carColors[2]);
    // Seeding follows the corrected number too: Tyre1 appears in the store and no key is made for
    // car 9.
    EXPECT_EQ(store.GetInt("Tyre1"), 1);
    EXPECT_FALSE(store.HasKey("Tyre9"));
    EXPECT_EQ(LogCount("car number 9"), 1);
}

// The two cars use different sources, CurrentSticker1 = 2 for the garage car and StickerModel2 = 3
// for the player car, so the two sticker patterns show that each read its own key.
TEST_F(CarLooks, WithoutACatalogueTheLooksStillSeedAndShowAndNothingCrashes) {
    catalogue->SetEnabled(false);  // not found by type any more
    store.SetInt("CurrentSticker1", 2);
    store.SetInt("StickerModel2", 3);
    platform::SceneObject* garage = nullptr;
    platform::SceneObject* player = nullptr;
    {
        platform::World::BuildScope scope(world);
        garage = &CarModels::Build(world, 1);
        CarModels::Dress(*garage, 1, CarLookRole::Garage);
        player = &CarModels::Build(world, 1);
        CarModels::Dress(*player, 1, CarLookRole::PlayerCar);
        // The slot reader is switched on by hand here, because a player car applies no look until
        // one is enabled.
        player->GetComponent<SpecsModel2>()->SetEnabled(true);
    }
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(store.GetInt("CarColor1"), 1);
    EXPECT_EQ(ShownStickers(*garage), "0100000");
    EXPECT_EQ(ShownStickers(*player), "0010000");
    // Two lines after three frames with two dressed cars: the missing catalogue is not reported
    // again each frame.
    EXPECT_EQ(LogCount("no TovoVehicleData"), 2);
}

TEST_F(CarLooks, StickerColorFollowsItsKeyEveryFrame) {
    store.SetInt("CurrentSticker2", 3);
    store.SetInt("StickerColor2", 3);
    platform::SceneObject& car = Car(2, CarLookRole::Garage);
    Frame();
    // The first frame shows the sticker object; its sprites take their colour in the next one.
    Frame();
    EXPECT_EQ(Sprite(car, 2).color, catalogue->stickerColors[2]);
    EXPECT_EQ(Sprite(car, 2, "Right").color, catalogue->stickerColors[2]);
    store.SetInt("StickerColor2", 5);  // a garage choice, with no call to the sprite
    // One frame is enough now, since the sprites are already active and read the key for
    // themselves.
    Frame();
    EXPECT_EQ(Sprite(car, 2).color, catalogue->stickerColors[4]);
}

TEST_F(CarLooks, SavedLookModelsReadTheSlotSnapshotNotTheCarsLiveKeys) {
    // All of the car's live keys hold 2 and no snapshot key below does, so a read from the wrong
    // set fails at least one check.
    Set({{"CarColor2", 2}, {"Tyre2", 2}, {"TyreColor2", 2}, {"CurrentSticker2", 2}, {"StickerColor2", 2}});
    Set({{"ColorModel1", 4}, {"TyreModel1", 5}, {"TyreColorModel1", 6}, {"StickerModel1", 6}, {"StickerColorModel1", 3}});
    platform::SceneObject& player = Car(2, CarLookRole::PlayerCar);
    // A frame passes with both slot components still disabled, to prove that building the car
    // alone applies nothing.
    Frame();
    EXPECT_EQ(ShownStickers(player), "0000000") << "nothing applies before the director enables a slot";
    player.GetComponent<SpecsModel1>()->SetEnabled(true);
    Frame();
    Frame();
    // Snapshot values 4, 5 and 6 select entries 3, 4 and 5 for paint, tyre and tyre colour.
    EXPECT_EQ(catalogue->carMats[1]->color(), catalogue->carColors[3]);
    EXPECT_EQ(catalogue->tyreMats[1]->mainTexture(), catalogue->tyreTextures[4]);
    EXPECT_EQ(catalogue->tyreMats[1]->GetTexture("_DetailAlbedoMap"), catalogue->tyreTextures[4]);
    EXPECT_TRUE(catalogue->tyreMats[1]->IsKeywordEnabled("_DetailAlbedoMap"));
    EXPECT_EQ(catalogue->tyreMats[1]->color(), catalogue->tyreColors[5]);
    // StickerModel1 holds 6, so the sixth digit is set.
    EXPECT_EQ(ShownStickers(player), "0000010");
    EXPECT_EQ(player.GetComponent<GetStickerColor>()->stickerColor, catalogue->stickerColors[2]);
    EXPECT_EQ(Sprite(player, 5).color, catalogue->stickerColors[2]) << "the shown sticker took the model's colour";
    EXPECT_EQ(Sprite(player, 5, "Right").color, catalogue->stickerColors[2]);
    EXPECT_EQ(store.GetInt("ColorModel1"), 4);
    EXPECT_EQ(store.GetInt("CarColor2"), 2) << "the family writes no key";
}

// Two numbers are at work: the car number picks the entry within a material list, the slot number
// picks the keys to read. Car 2 in a slot 2 role therefore paints index 1 with ColorModel2.
TEST_F(CarLooks, FamilyMembersDressTheirOwnMaterialLists) {
    Set({{"ColorModel2", 6}, {"TyreModel2", 3}, {"TyreColorModel2", 4}, {"StickerModel2", 0}, {"StickerColorModel2", 1}});
    Set({{"ColorModel1", 2}, {"TyreModel1", 2}, {"TyreColorModel1", 2}, {"StickerColorModel1", 1}});
    const Color untouched = catalogue->carMats[1]->color();
    Car(2, CarLookRole::DisplaySlot2);
    platform::SceneObject& deck = Car(2, CarLookRole::DeckSlot2);
    Car(3, CarLookRole::DisplaySlot1);
    Frame();
    // ColorModel2 holds 6, so the display list and the deck list both get colour entry 5, each in
    // its own material.
    EXPECT_EQ(catalogue->carMats2[1]->color(), catalogue->carColors[5]);
    EXPECT_EQ(catalogue->carMats3[1]->color(), catalogue->carColors[5]);
    EXPECT_EQ(catalogue->tyreMats2[1]->color(), catalogue->tyreColors[3]);
    EXPECT_EQ(catalogue->tyreMats3[1]->mainTexture(), catalogue->tyreTextures[2]);
    // Car 3 stands in the slot 1 role, so index 2 takes ColorModel1 = 2, which is entry 1.
    EXPECT_EQ(catalogue->carMats2[2]->color(), catalogue->carColors[1]) << "DummyModels reads slot 1";
    EXPECT_EQ(catalogue->carMats[1]->color(), untouched) << "the garage material of car 2 is left alone";
    EXPECT_EQ(ShownStickers(deck), "0000000");
    // Each family's model draws with its own family's material.
    auto* body = deck.transform().Find("Chassis/Body")->gameObject().GetComponent<platform::MeshRenderer>();
    EXPECT_EQ(body->sharedMaterial(), catalogue->carMats3[1]);
    auto* wheel = deck.transform().Find("WheelRL")->gameObject().GetComponent<platform::MeshRenderer>();
    EXPECT_EQ(wheel->sharedMaterial(), catalogue->tyreMats3[1]);
}

// A slot the garage never saved (a first run started straight in a level) is dressed in
// the first entries without a word; a slot that holds a value outside the lists is
// dressed the same way and named once in the log, as a damaged save.
struct SlotCase {
    // Becomes the test's name through the generator passed at instantiation, so it must be unique
    // and hold only characters allowed in a test name.
    const char* name;
    bool written;  // false: the slot's keys are absent
    int stored;
    int logged;  // lines naming a slot-2 key
};

class SlotValue : public CarLooks, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotValue, OutsideTheListsUsesTheFirstEntries) {
    const SlotCase c = GetParam();
    // StickerModel2 is left unwritten in every case, so no sticker shows whatever the other four
    // keys hold.
    if (c.written)
        Set({{"ColorModel2", c.stored}, {"TyreModel2", c.stored}, {"TyreColorModel2", c.stored},
             {"StickerColorModel2", c.stored}});
    platform::SceneObject& player = Car(1, CarLookRole::PlayerCar);
    player.GetComponent<SpecsModel2>()->SetEnabled(true);
    Frame();
    // A second frame, so that a message repeated per frame would push the counts past one for each
    // key.
    Frame();
    EXPECT_EQ(catalogue->carMats[0]->color(), catalogue->carColors[0]);
    EXPECT_EQ(catalogue->tyreMats[0]->mainTexture(), catalogue->tyreTextures[0]);
    EXPECT_EQ(catalogue->tyreMats[0]->color(), catalogue->tyreColors[0]);
    EXPECT_EQ(ShownStickers(player), "0000000");
    // Matches the log's wording; for -7 it searches for "holds -7, not 1 to".
    const std::string holds = "holds " + std::to_string(c.stored) + ", not 1 to";
    EXPECT_EQ(LogCount(holds), c.logged) << "colour, tyre, tyre colour and sticker colour of slot 2, once each";
    // The surrounding spaces matter: TyreColorModel2 and StickerColorModel2 both contain
    // "ColorModel2" and would be counted without them.
    EXPECT_EQ(LogCount(" ColorModel2 "), c.logged ? 1 : 0);
    // The total of error lines must equal the expected ones, so no further error may hide among
    // them.
    EXPECT_EQ(LogCount("error"), c.logged);
    EXPECT_EQ(LogCount("StickerModel2"), 0) << "0 is the ordinary 'no sticker'";
}

INSTANTIATE_TEST_SUITE_P(Stored, SlotValue,
                         ::testing::Values(SlotCase{"NeverWritten", false, 0, 0}, SlotCase{"Zero", true, 0, 4},
                                           SlotCase{"PastTheEnd", true, 99, 4},
                                           SlotCase{"Negative", true, -7, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored car number, the child position it should turn on, and whether the log names the key.
struct CustomCarCase {
    int stored;
    int shown;  // child position, -1 for none
    bool logged;
};

class OnCustomCar : public CarLooks, public ::testing::WithParamInterface<CustomCarCase> {};

TEST_P(OnCustomCar, ShowsTheChosenCarAmongFive) {
    const CustomCarCase c = GetParam();
    store.SetInt("CustomCar2", c.stored);
    platform::SceneObject* holder = nullptr;
    {
        platform::World::BuildScope scope(world);
        holder = &world.CreateObject("Cars");
        holder->AddComponent<OnCustomCar2>();
        // Only the fifth car starts active. It reveals whether the component also hides cars it
        // did not choose.
        for (int car = 1; car <= 5; ++car) world.CreateObject("Car" + std::to_string(car), holder).SetActive(car == 5);
    }
    Frame();
    // The chosen child is on, and child 4 stays on as built: the component activates its choice
    // and leaves the others as they were.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(holder->transform().GetChild(i)->gameObject().activeSelf(), i == c.shown || i == 4) << "child " << i;
    EXPECT_EQ(LogCount("CustomCar2"), c.logged ? 1 : 0);
}

// Unlike a sticker, 0 is no valid choice here. It is logged and shows the first car, just as 6
// does.
INSTANTIATE_TEST_SUITE_P(Values, OnCustomCar,
                         ::testing::Values(CustomCarCase{4, 3, false}, CustomCarCase{1, 0, false},
                                           CustomCarCase{0, 0, true}, CustomCarCase{6, 0, true},
                                           CustomCarCase{INT32_MIN, 0, true}));

// The two slots hold different cars. Child 1 must come on from CustomCar1 = 2, and child 4 would
// come on only if slot 2 had been read.
TEST_F(CarLooks, OnCustomCar1ReadsSlotOne) {
    store.SetInt("CustomCar1", 2);
    store.SetInt("CustomCar2", 5);
    platform::SceneObject* holder = nullptr;
    {
        platform::World::BuildScope scope(world);
        holder = &world.CreateObject("Cars");
        holder->AddComponent<OnCustomCar1>();
        for (int car = 1; car <= 5; ++car) world.CreateObject("Car" + std::to_string(car), holder).SetActive(false);
    }
    Frame();
    EXPECT_TRUE(holder->transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_FALSE(holder->transform().GetChild(4)->gameObject().activeSelf());
}

TEST_F(CarLooks, AssignCarColorPaintsOnlyItsOwnCopy) {
    // The Manager is one instance shared by all tests in the process, so it is reset here and
    // again at the end to keep this colour from reaching another test.
    Manager::ResetForTests();
    Manager::Instance().bodyMainColor = Color{0.2f, 0.4f, 0.6f, 1};
    platform::SceneObject& car = Car(1, CarLookRole::Garage);
    auto* body = car.transform().Find("Chassis/Body")->gameObject().GetComponent<platform::MeshRenderer>();
    // Added to the object that carries the renderer, beside the looks that already paint the
    // shared material.
    car.transform().Find("Chassis/Body")->gameObject().AddComponent<AssignCarColor>();
    Frame();
    EXPECT_EQ(body->material()->color(), (Color{0.2f, 0.4f, 0.6f, 1}));
    // The renderer must hold a material of its own; painting the catalogue's would recolour each
    // model that shares it.
    EXPECT_NE(body->material(), catalogue->carMats[0]);
    // The shared material still gets its normal dressing: the store was empty, so the seeded 1
    // selects the first colour.
    EXPECT_EQ(catalogue->carMats[0]->color(), catalogue->carColors[0]);
    Manager::ResetForTests();
}

// The menu's display cars: what the garage stored, or the factory look of a car the
// garage never dressed. Values are as stored (choice + 1); sticker 0 shows none.
struct ShowcaseCase {
    // The `shown` values are listed as paint, tyre, tyre colour, sticker and sticker colour.
    // `stored` names only the keys present before the car is built.
    const char* what;
    int car;
    std::vector<std::pair<const char*, int>> stored;
    LookApplier::Values shown;
};

class Showcase : public CarLooks, public ::testing::WithParamInterface<ShowcaseCase> {};

TEST_P(Showcase, DressesFromTheCarsOwnKeysAndWritesNone) {
    const ShowcaseCase& c = GetParam();
    for (const auto& [key, value] : c.stored) store.SetInt(key, value);
    // Read before the showcase car exists, for comparison after it has been dressed.
    const Color garagePaint = catalogue->carMats[c.car - 1]->color();
    platform::SceneObject& car = Car(c.car, CarLookRole::Showcase);
    Frame();
    Frame();  // the shown sticker's sprites take their colour on their own first frame

    const int i = c.car - 1;
    // The expected values count from one like the stored ones, so each index takes one off. Only
    // the sticker may be 0, which is why it is guarded below.
    EXPECT_EQ(catalogue->showcaseMats[i]->color(), catalogue->carColors[c.shown.color - 1]);
    EXPECT_EQ(catalogue->showcaseTyreMats[i]->mainTexture(), catalogue->tyreTextures[c.shown.tyre - 1]);
    EXPECT_EQ(catalogue->showcaseTyreMats[i]->color(), catalogue->tyreColors[c.shown.tyreColor - 1]);
    // Builds the expected pattern: sticker 5 puts a 1 at index 4 and gives "0000100".
    std::string stickers(CarModels::kStickerSlots, '0');
    if (c.shown.sticker > 0) {
        stickers[static_cast<size_t>(c.shown.sticker - 1)] = '1';
        EXPECT_EQ(Sprite(car, c.shown.sticker - 1, "Right").color, catalogue->stickerColors[c.shown.stickerColor - 1]);
    }
    EXPECT_EQ(ShownStickers(car), stickers);

    EXPECT_EQ(catalogue->carMats[i]->color(), garagePaint) << "the garage's own materials are left alone";
    const LookApplier::Keys keys = LookApplier::CarKeys(c.car);
    // Each of the car's five keys may exist only if the case stored it. This differs from the
    // garage role, which seeds missing keys.
    for (const std::string* key : {&keys.color, &keys.tyre, &keys.tyreColor, &keys.sticker, &keys.stickerColor}) {
        bool wasStored = false;
        // The left side is a std::string, so this compares text and not pointers.
        for (const auto& [k, v] : c.stored) wasStored |= *key == k;
        EXPECT_EQ(store.HasKey(*key), wasStored) << *key;
    }
    EXPECT_EQ(LogCount("error"), 0);
}

// Two kinds of missing sticker key are set apart: with nothing stored, car 3 shows its factory
// sticker, but once other keys of a car exist, an absent sticker key means none. An absent paint
// key still gives the factory paint, 6 for car 4.
INSTANTIATE_TEST_SUITE_P(
    ShowcaseModel, Showcase,
    ::testing::Values(
        ShowcaseCase{"fresh install: the coupe's yellow with red flames", 3, {}, {5, 3, 1, 2, 3}},
        ShowcaseCase{"fresh install: the hatchback's factory red, no sticker", 1, {}, {1, 1, 1, 0, 1}},
        ShowcaseCase{"seeded by a garage visit: what the garage shows, no factory sticker",
                     2,
                     {{"CarColor2", 1}, {"Tyre2", 1}, {"TyreColor2", 1}, {"StickerColor2", 1}},
                     {1, 1, 1, 0, 1}},
        ShowcaseCase{"painted and fitted in the garage",
                     2,
                     {{"CarColor2", 9}, {"Tyre2", 3}, {"TyreColor2", 2}, {"CurrentSticker2", 5}, {"StickerColor2", 4}},
                     {9, 3, 2, 5, 4}},
        ShowcaseCase{"a key cleared by hand takes its factory value",
                     4,
                     {{"Tyre4", 2}, {"TyreColor4", 3}, {"StickerColor4", 5}},
                     {6, 2, 3, 0, 5}}),
    [](const ::testing::TestParamInfo<ShowcaseCase>& info) { return "Case" + std::to_string(info.index); });

// A set drops duplicates, so its size equals the number of cars only if no two factory paints
// match.
TEST_F(CarLooks, EveryCarLeavesTheFactoryInItsOwnPaint) {
    std::set<int> paints;
    for (int car = 1; car <= keys::kCarCount; ++car) paints.insert(ShowcaseModel::FactoryLook(car).color);
    EXPECT_EQ(paints.size(), static_cast<size_t>(keys::kCarCount));
}

}  // namespace
}  // namespace brevlo
