/*
 * Holds the catalogue of looks: the colours and treads to choose from, and eight material lists
 * with one entry per car. The constructor fills the choices first and then builds the materials
 * from their first entries. Awake keeps the object through scene loads, and the Find functions and
 * FindOrCreate lead other code to it. The report methods share one set of messages, so the same
 * message is logged once per catalogue.
 */
#include "garage/TovoVehicleData.h"

#include <iterator>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "platform/services/Log.h"
#include "progress/ProgressKeys.h"

namespace brevlo {
namespace {

using platform::Color;
using platform::Material;
using platform::ShaderKind;

// Paint a player can tell apart on a small phone screen, first entry the factory red.
constexpr Color kCarColors[] = {
    Color::Hex(0xC8102E),  // red
    Color::Hex(0xF2F2F2),  // white
    Color::Hex(0x1C1C1E),  // black
    Color::Hex(0x1F4FBF),  // blue
    Color::Hex(0xF5C518),  // yellow
    Color::Hex(0x2E8B3A),  // green
    Color::Hex(0xF26A1B),  // orange
    Color::Hex(0xA8ADB4),  // silver
    Color::Hex(0x6A2C91),  // purple
    Color::Hex(0x00A3A3),  // teal
};
// Matched to kCarColors by position: index 3 is blue in both, and the store holds it as 4.
constexpr const char* kCarColorNames[] = {
    "RACING RED", "PEARL WHITE", "JET BLACK", "OCEAN BLUE", "SUNNY YELLOW",
    "FOREST GREEN", "SUNSET ORANGE", "SILVER", "ROYAL PURPLE", "TEAL",
};
// Compares only the lengths; the order of the two lists has to be kept in step by hand.
static_assert(std::size(kCarColorNames) == std::size(kCarColors));
// Multiplied with the light-grey tread pictures, so entry 0 reads as ordinary dark rubber.
constexpr Color kTyreColors[] = {
    Color::Hex(0x303030),  // rubber
    Color::Hex(0x7A7A7A),  // grey
    Color::Hex(0xEDEDED),  // white
    Color::Hex(0xB22222),  // red
    Color::Hex(0x2850A8),  // blue
    Color::Hex(0xE8B90F),  // yellow
};
// Stored values point here by position plus 1, so 3 means red. An entry inserted in the middle
// would recolour stickers already chosen, while one added at the end leaves them alone.
constexpr Color kStickerColors[] = {
    Color::Hex(0xFFFFFF),  // white
    Color::Hex(0x111111),  // black
    Color::Hex(0xE21B1B),  // red
    Color::Hex(0xFFD400),  // yellow
    Color::Hex(0x00B8D9),  // cyan
    Color::Hex(0x7ED321),  // lime
    Color::Hex(0xFF5FA2),  // pink
    Color::Hex(0xFF7A00),  // orange
};

// Street blocks, zigzag, directional V, ribs, off-road lugs. Drawn once per run: the
// pictures never change, and a catalogue made again (a test, a tool scene) shares them.
const std::vector<std::shared_ptr<platform::Texture>>& TreadPictures() {
    // A local static is initialised once, on the first call, and lives until the program ends, so
    // the returned reference stays valid.
    static const std::vector<std::shared_ptr<platform::Texture>> treads = [] {
        std::vector<std::shared_ptr<platform::Texture>> out;
        for (int style = 0; style < platform::ProceduralTextures::kTyreTreadCount; ++style) {
            // style is captured by value, so the function stays usable after the loop variable has
            // changed or gone.
            out.push_back(platform::Texture::KeptOnGpu([style] { return platform::ProceduralTextures::TyreTread(style, 256, 64); }));
            // Names count from 1 like the stored values: style 0 is "TyreTread1".
            out.back()->name = "TyreTread" + std::to_string(style + 1);
        }
        return out;
    }();
    return treads;
}

// Gives each car a material of its own, so painting one leaves the other four alone. The index is
// the car number - 1: "CarBody3" sits at index 2.
std::vector<std::shared_ptr<Material>> BodyFamily(const char* family, Color paint) {
    std::vector<std::shared_ptr<Material>> mats;
    for (int car = 1; car <= keys::kCarCount; ++car) {
        auto m = Material::Create(ShaderKind::Lit, paint, std::string(family) + std::to_string(car));
        m->SetFloat("_Glossiness", 0.65f);
        // The move leaves m empty, so its properties have to be set before this.
        mats.push_back(std::move(m));
    }
    return mats;
}

// All five materials start with the same tread picture, shared and not copied. The detail texture
// is left unset here; LookApplier::Paint sets it along with the chosen tread.
std::vector<std::shared_ptr<Material>> TyreFamily(const char* family, Color rubber,
                                                  const std::shared_ptr<platform::Texture>& tread) {
    std::vector<std::shared_ptr<Material>> mats;
    for (int car = 1; car <= keys::kCarCount; ++car) {
        auto m = Material::Create(ShaderKind::Lit, rubber, std::string(family) + std::to_string(car));
        m->SetMainTexture(tread);
        m->SetFloat("_Glossiness", 0.1f);
        mats.push_back(std::move(m));
    }
    return mats;
}

}  // namespace

// The result is dropped on purpose: the call fills the static list, and a catalogue built later
// reuses it.
void TovoVehicleData::PrepareTreads() { TreadPictures(); }

TovoVehicleData::TovoVehicleData()
    : carColors(std::begin(kCarColors), std::end(kCarColors)),
      carColorNames(std::begin(kCarColorNames), std::end(kCarColorNames)),
      tyreColors(std::begin(kTyreColors), std::end(kTyreColors)),
      stickerColors(std::begin(kStickerColors), std::end(kStickerColors)) {
    // Has to come before the tyre families, which take front() of this list; front() of an empty
    // vector is undefined. The copy shares the textures with the static list.
    tyreTextures = TreadPictures();
    // Three separate body lists let models of the same car show different looks at the same time,
    // since a material holds one colour.
    carMats = BodyFamily("CarBody", carColors.front());
    carMats2 = BodyFamily("DisplayBody", carColors.front());
    carMats3 = BodyFamily("DeckBody", carColors.front());
    tyreMats = TyreFamily("CarTyre", tyreColors.front(), tyreTextures.front());
    tyreMats2 = TyreFamily("DisplayTyre", tyreColors.front(), tyreTextures.front());
    tyreMats3 = TyreFamily("DeckTyre", tyreColors.front(), tyreTextures.front());
    // With its own lists, a showcase car can be painted without changing the garage or gameplay
    // materials.
    showcaseMats = BodyFamily("ShowcaseBody", carColors.front());
    showcaseTyreMats = TyreFamily("ShowcaseTyre", tyreColors.front(), tyreTextures.front());
}

// The painted materials and the set of reported messages live on with the object from scene to
// scene.
void TovoVehicleData::Awake() { world().DontDestroyOnLoad(gameObject()); }

TovoVehicleData* TovoVehicleData::Find(const platform::World& world) {
    return world.FindObjectOfType<TovoVehicleData>();
}

// Gives null both when there is no current world and when that world has no catalogue, so callers
// must check.
TovoVehicleData* TovoVehicleData::Find() {
    const platform::World* world = platform::World::CurrentOrNull();
    return world ? Find(*world) : nullptr;
}

// Searching first keeps repeated calls from adding a second catalogue.
TovoVehicleData& TovoVehicleData::FindOrCreate(platform::World& world) {
    if (TovoVehicleData* existing = Find(world)) return *existing;
    return world.CreateObject("TovoVehicleData").AddComponent<TovoVehicleData>();
}

// insert reports true only for a text not yet in the set. The whole text counts, so the same bad
// number reported under another class name is logged too.
bool TovoVehicleData::FirstReport(const std::string& message) { return reported_.insert(message).second; }

// position counts from 0 here, unlike the stored value in ReportChoiceOnce, which counts from 1.
void TovoVehicleData::ReportOnce(std::string_view what, int position, size_t count) {
    std::string line = "TovoVehicleData: " + std::string(what) + " picks entry " + std::to_string(position) +
                       " of a list of " + std::to_string(count);
    // The line is tested before its ending is added, but it already holds the count, so a list of
    // another length is reported anew.
    if (!FirstReport(line)) return;
    platform::Log::Error(line + (count ? "; using entry 0" : "; the list is empty"));
}

void TovoVehicleData::ReportChoiceOnce(std::string_view key, int32_t stored, size_t count) {
    // A key never written is no mistake, so it leaves before a message is built. A colour key
    // holding 12 against ten colours goes on and logs "holds 12, not 1 to 10; using the first".
    if (keys::NeverWritten(key, stored)) return;
    std::string line = "TovoVehicleData: " + std::string(key) + " holds " + std::to_string(stored) + ", not 1 to " +
                       std::to_string(count);
    if (!FirstReport(line)) return;
    platform::Log::Error(line + (count ? "; using the first" : "; the list is empty"));
}

}  // namespace brevlo
