/*
 * Builds the cars from a table of sizes and fits them with look components. BuildBody turns one
 * table row into boxes and wedges, Parts merges these into a mesh with paint in submesh 0 and trim
 * in submesh 1, and MeshesOf keeps the result for later models of the same car. Build hangs the
 * shared meshes, sticker sprites and wheels in an object tree, and Dress walks that tree to add
 * components, so it has to run after Build. Material lists must keep the submesh order: paint or
 * tyre first, trim second.
 */
#include "garage/CarModels.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "garage/AssignStickerColor.h"
#include "garage/CarSpecs.h"
#include "garage/DummyModels.h"
#include "garage/DummyModels2.h"
#include "garage/DummyModels3.h"
#include "garage/GetStickerColor.h"
#include "garage/LookApplier.h"
#include "garage/ShowcaseModel.h"
#include "garage/SpecsModel1.h"
#include "garage/SpecsModel2.h"
#include "garage/StickerColor.h"
#include "garage/StickerMotifs.h"
#include "garage/TovoVehicleData.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"

namespace brevlo {
namespace {

using platform::Color;
using platform::Mat4;
using platform::Material;
using platform::Mesh;
using platform::MeshBuilder;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;

// The silhouette of one car, metres. z runs from the tail (-length/2) to the nose.
struct Shape {
    const char* kind;
    float length, width, clearance, bodyHeight;
    float wheelRadius, wheelWidth, wheelbase, axleShift;
    float roofRear, roofFront;  // z of the roof's edges
    float screenRun, rearRun;   // horizontal run of the windscreen and of the rear window
    float cabinHeight;          // glass house above the belt line
    float inset;                // glass house narrower than the body, each side
    float noseDrop;             // share of the body height the bonnet slopes down by
    float bedLength;            // open load bed at the tail (pick-up only)
    float stickerZ;             // middle of the door stickers
};

// Row order is the car number minus one. The kind text also selects code: BuildBody and Build
// compare it to add the spoiler, wing, rails and spare wheel, so a renamed kind loses those parts
// unless the comparisons change with it.
constexpr std::array<Shape, 5> kShapes{{
    // Short tail, steep hatch, roof running to the back.
    {"Hatchback", 3.8f, 1.72f, 0.2f, 0.62f, 0.3f, 0.2f, 2.45f, 0.0f, -1.45f, 0.35f, 0.6f, 0.38f, 0.56f, 0.1f,
     0.3f, 0.0f, -0.25f},
    // Three boxes: bonnet, cabin, boot.
    {"Saloon", 4.7f, 1.8f, 0.19f, 0.6f, 0.32f, 0.22f, 2.8f, 0.05f, -0.75f, 0.45f, 0.65f, 0.6f, 0.5f, 0.1f, 0.25f,
     0.0f, -0.1f},
    // Low and wide, long raked screen and fastback, wing on the tail.
    {"Coupe", 4.45f, 1.88f, 0.14f, 0.5f, 0.33f, 0.26f, 2.6f, -0.05f, -0.65f, 0.0f, 0.8f, 1.05f, 0.42f, 0.14f,
     0.45f, 0.0f, -0.2f},
    // Tall body, big wheels, upright tail with a spare wheel.
    {"SUV", 4.7f, 1.95f, 0.36f, 0.74f, 0.4f, 0.28f, 2.8f, 0.0f, -2.2f, 0.6f, 0.45f, 0.12f, 0.64f, 0.08f, 0.15f,
     0.0f, -0.2f},
    // Short cab up front, open bed behind.
    {"Pickup", 5.3f, 1.95f, 0.34f, 0.68f, 0.39f, 0.28f, 3.25f, 0.0f, -0.45f, 0.75f, 0.5f, 0.04f, 0.6f, 0.08f, 0.12f,
     2.0f, 0.2f},
}};

// Car 5 reads row 4; 0, -3 and 6 all fall back to row 0, the hatchback.
const Shape& ShapeOf(int carNumber) { return kShapes[carNumber >= 1 && carNumber <= 5 ? carNumber - 1 : 0]; }

constexpr Color kGlass = Color::Hex(0x1E2A36);
constexpr Color kRubberTrim = Color::Hex(0x2A2A2A);
constexpr Color kHeadlight = Color::Hex(0xFFF4C8);
constexpr Color kTaillight = Color::Hex(0xC4161C);
constexpr Color kGrille = Color::Hex(0x161616);
constexpr Color kPlate = Color::Hex(0xEDEDED);
constexpr Color kRim = Color::Hex(0xC9CCD1);
constexpr Color kHub = Color::Hex(0x555555);

// Glass, lights, bumpers and rims draw with vertex colours under one white material,
// shared by every car so they batch.
std::shared_ptr<Material> TrimMaterial() {
    // Created on the first call and kept for the rest of the run, so changing this material
    // changes the trim of all cars.
    static std::shared_ptr<Material> trim = [] {
        auto m = Material::Create(platform::ShaderKind::Lit, Color::White(), "CarTrim");
        m->SetFloat("_Glossiness", 0.5f);
        return m;
    }();
    return trim;
}

std::shared_ptr<Material> OrFallback(const std::shared_ptr<Material>& m, Color color, const char* name) {
    return m ? m : Material::Create(platform::ShaderKind::Lit, color, name);
}

// The rotation applies first, about the part's own centre, and the move second; swapped, a turned
// part would swing round the car's origin.
Mat4 Pose(Vec3 centre, Quat rotation = Quat{1, 0, 0, 0}) {
    return glm::translate(Mat4(1.0f), centre) * glm::mat4_cast(rotation);
}

// Parts collected for one merged mesh: painted ones go to submesh 0, trim to submesh 1.
class Parts {
public:
    // The white default leaves painted panels to the colour of their material, while trim parts
    // pass their own colour.
    void Box(bool painted, Vec3 centre, Vec3 size, Color color = Color::White()) {
        Add(painted, MeshBuilder::Box(size, color), Pose(centre));
    }
    // Sloping up towards the tail when `upToTail`, else towards the nose.
    void Wedge(bool painted, Vec3 centre, Vec3 size, bool upToTail, Color color = Color::White()) {
        Add(painted, MeshBuilder::Wedge(size, color),
            Pose(centre, upToTail ? platform::EulerDegrees(0, 180, 0) : Quat{1, 0, 0, 0}));
    }
    void Add(bool painted, Mesh mesh, const Mat4& pose) {
        store_.push_back(std::move(mesh));
        (painted ? paint_ : trim_).push_back({&store_.back(), pose, Color::White()});
    }
    Mesh Finish(const char* name) {
        Mesh painted = MeshBuilder::Combine(paint_);
        Mesh trim = MeshBuilder::Combine(trim_);
        // Gives the trim an empty submesh 0 and puts all its indices in submesh 1. Without this
        // the trim would merge into the painted range and draw with the body or tyre material.
        trim.submeshes = {{0, 0}, {0, static_cast<uint32_t>(trim.indices.size())}};
        Mesh out = MeshBuilder::Combine({{&painted, Mat4(1.0f), Color::White()}, {&trim, Mat4(1.0f), Color::White()}});
        out.name = name;
        return out;
    }

private:
    // The instance lists hold pointers into this store. A vector would move its meshes as it grows
    // and leave them dangling, whereas a deque's push_back does not. For the same reason a Parts
    // must not be copied: the copy's instances would still point into the original.
    std::deque<Mesh> store_;  // stable addresses for the instances
    std::vector<platform::CombineInstance> paint_, trim_;
};

// A wheel centred on its object: tyre round the axis `axis` (x for the road wheels).
Mesh WheelMesh(float radius, float width, const Quat& toAxis) {
    Parts parts;
    // Here the painted submesh stands for the tyre, so it takes the tyre material. Rim and hub are
    // wider than the tyre by 0.02 and 0.05, so they stand 0.01 and 0.025 proud on each side
    // instead of vanishing inside it.
    parts.Add(true, MeshBuilder::Cylinder(radius, width, 18, Color::White()), Pose({0, 0, 0}, toAxis));
    parts.Add(false, MeshBuilder::Cylinder(radius * 0.6f, width + 0.02f, 12, kRim), Pose({0, 0, 0}, toAxis));
    parts.Add(false, MeshBuilder::Cylinder(radius * 0.2f, width + 0.05f, 8, kHub), Pose({0, 0, 0}, toAxis));
    return parts.Finish("Wheel");
}

// Heights stack up from the ground. For the hatchback the belt line is 0.2 + 0.62 = 0.82, and the
// nose top is 0.82 - 0.62 * 0.3 = 0.634.
void BuildBody(Parts& p, const Shape& s) {
    const float halfL = s.length * 0.5f;
    const float belt = s.clearance + s.bodyHeight;
    // With no drop there is no separate nose, which would need a wedge of zero height; the main
    // box then runs to the front.
    const float noseLen = s.noseDrop > 0 ? 0.55f : 0.0f;
    const float noseTop = belt - s.bodyHeight * s.noseDrop;
    const float bodyRear = -halfL + s.bedLength;

    // Lower body, a lower nose, and the bonnet's slope onto it.
    const float mainFront = halfL - noseLen;
    // Spans bodyRear to mainFront: -1.9 to 1.35 on the hatchback, so 3.25 long and centred at
    // -0.275. On the pick-up it starts at -2.65 + 2.0 = -0.65 and leaves the tail to the bed.
    p.Box(true, {0, s.clearance + s.bodyHeight * 0.5f, (bodyRear + mainFront) * 0.5f},
          {s.width, s.bodyHeight, mainFront - bodyRear});
    if (noseLen > 0) {
        p.Box(true, {0, (s.clearance + noseTop) * 0.5f, halfL - noseLen * 0.5f}, {s.width, noseTop - s.clearance, noseLen});
        // Fills the step between nose top and belt line, 0.186 high on the hatchback, with the
        // high edge against the main box.
        p.Wedge(true, {0, (noseTop + belt) * 0.5f, halfL - noseLen * 0.5f}, {s.width, belt - noseTop, noseLen}, true);
    }

    // Load bed: floor, two walls and the tailgate, lined in dark rubber.
    if (s.bedLength > 0) {
        const float bedMid = -halfL + s.bedLength * 0.5f;
        const float floorH = 0.25f;
        p.Box(true, {0, s.clearance + floorH * 0.5f, bedMid}, {s.width, floorH, s.bedLength});
        // Each wall is 0.08 thick and centred 0.04 inside the flank, so its outer face is flush
        // with the cab. The liner below is narrower by both walls, 0.16.
        for (float side : {-1.0f, 1.0f})
            p.Box(true, {side * (s.width * 0.5f - 0.04f), s.clearance + s.bodyHeight * 0.5f, bedMid},
                  {0.08f, s.bodyHeight, s.bedLength});
        p.Box(true, {0, s.clearance + s.bodyHeight * 0.5f, -halfL + 0.04f}, {s.width, s.bodyHeight, 0.08f});
        p.Box(false, {0, s.clearance + floorH + 0.01f, bedMid}, {s.width - 0.16f, 0.02f, s.bedLength - 0.16f},
              kRubberTrim);
        // Roll bar behind the cab.
        const float barZ = bodyRear - 0.1f;
        // The posts' outer faces line up with the ends of the crossbar: on the pick-up 0.835 +
        // 0.03 = 0.865, half of 1.95 - 0.22 = 1.73.
        for (float side : {-1.0f, 1.0f})
            p.Box(false, {side * (s.width * 0.5f - 0.14f), belt + 0.2f, barZ}, {0.06f, 0.4f, 0.06f}, kRubberTrim);
        p.Box(false, {0, belt + 0.4f, barZ}, {s.width - 0.22f, 0.06f, 0.06f}, kRubberTrim);
    }

    // Glass house with its raked screen and rear window, roof on top.
    const float glassW = s.width - 2 * s.inset;
    const float roofLen = s.roofFront - s.roofRear;
    const float cabMidY = belt + s.cabinHeight * 0.5f;
    const float top = belt + s.cabinHeight;
    p.Box(false, {0, cabMidY, (s.roofFront + s.roofRear) * 0.5f}, {glassW, s.cabinHeight, roofLen}, kGlass);
    // Both wedges put their high edge against the central glass box. On the hatchback the
    // windscreen falls from z 0.35 to 0.95 and the rear window from -1.45 to -1.83.
    p.Wedge(false, {0, cabMidY, s.roofFront + s.screenRun * 0.5f}, {glassW, s.cabinHeight, s.screenRun}, true, kGlass);
    p.Wedge(false, {0, cabMidY, s.roofRear - s.rearRun * 0.5f}, {glassW, s.cabinHeight, s.rearRun}, false, kGlass);
    p.Box(true, {0, top + 0.03f, (s.roofFront + s.roofRear) * 0.5f}, {glassW + 0.04f, 0.06f, roofLen + 0.04f});
    // Long roofs get a painted pillar that splits the side glass: the hatchback (1.8) at z -0.64
    // and the SUV (2.8) at -0.94. One box spans the cabin and stands 0.01 proud of the glass on
    // both sides.
    if (roofLen > 1.4f)
        p.Box(true, {0, cabMidY, s.roofRear + roofLen * 0.45f}, {glassW + 0.02f, s.cabinHeight, 0.09f});
    // These blocks reach 0.09 beyond each flank, which the width from Dimensions does not include.
    for (float side : {-1.0f, 1.0f})
        p.Box(true, {side * (s.width * 0.5f + 0.04f), belt + 0.08f, s.roofFront + s.screenRun * 0.7f},
              {0.1f, 0.08f, 0.14f});

    // Nose and tail details.
    for (float end : {1.0f, -1.0f}) {
        // The sign of end also pushes each offset outwards. The bumper's face lies 0.08 beyond the
        // body and the plate's at 0.095, so the plate stays visible in front of it.
        const float z = end * halfL;
        p.Box(false, {0, s.clearance + 0.1f, z + end * 0.02f}, {s.width + 0.02f, 0.16f, 0.12f}, kRubberTrim);
        p.Box(false, {0, s.clearance + 0.1f, z + end * 0.085f}, {0.42f, 0.11f, 0.02f}, kPlate);
    }
    for (float side : {-1.0f, 1.0f}) {
        // The lamps are sunk partly into the body and stand 0.025 proud, so their faces do not
        // coincide with the panel. Headlights hang from the lowered nose top, tail lights from the
        // full belt line.
        p.Box(false, {side * (s.width * 0.5f - 0.28f), noseTop - 0.1f, halfL + 0.005f}, {0.34f, 0.1f, 0.04f}, kHeadlight);
        p.Box(false, {side * (s.width * 0.5f - 0.25f), belt - 0.12f, -halfL - 0.005f}, {0.3f, 0.12f, 0.04f}, kTaillight);
    }
    p.Box(false, {0, noseTop - 0.14f, halfL + 0.006f}, {s.width * 0.38f, 0.14f, 0.04f}, kGrille);

    // The kind's own features.
    const std::string_view kind = s.kind;
    // Compared as text through string_view; comparing the raw char pointers would compare
    // addresses. The saloon and pick-up match no branch, the pick-up's bed having been built from
    // bedLength above.
    if (kind == "Hatchback") {
        p.Box(true, {0, top + 0.05f, s.roofRear - 0.06f}, {glassW, 0.04f, 0.22f});
    } else if (kind == "Coupe") {
        const float wingZ = -halfL + 0.22f;
        for (float side : {-1.0f, 1.0f})
            p.Box(false, {side * 0.55f, belt + 0.07f, wingZ}, {0.05f, 0.14f, 0.05f}, kRubberTrim);
        // The struts end at belt + 0.14, exactly where the underside of this blade begins.
        p.Box(true, {0, belt + 0.16f, wingZ}, {s.width - 0.2f, 0.04f, 0.28f});
        // The length keeps the strip between the wheels: 2.6 - 0.66 - 0.1 = 1.84.
        p.Box(false, {0, s.clearance + 0.04f, 0}, {s.width + 0.04f, 0.08f, s.wheelbase - 2 * s.wheelRadius - 0.1f},
              kRubberTrim);
    } else if (kind == "SUV") {
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (glassW * 0.5f - 0.1f);
            p.Box(false, {x, top + 0.13f, (s.roofFront + s.roofRear) * 0.5f}, {0.05f, 0.05f, roofLen * 0.9f}, kRubberTrim);
            // The feet span top + 0.04 to top + 0.12, so they sink into both the roof panel and
            // the rail and leave no gap.
            for (float z : {s.roofRear + 0.15f, s.roofFront - 0.15f})
                p.Box(false, {x, top + 0.08f, z}, {0.05f, 0.08f, 0.05f}, kRubberTrim);
        }
        p.Box(false, {0, s.clearance + 0.08f, 0}, {s.width + 0.02f, 0.16f, s.length - 0.3f}, kRubberTrim);
    }
}

// Every model of a car number draws the same geometry: the truck's display slots
// hold dozens of models, so the meshes are built (and uploaded) once per run.
struct CarMeshes {
    std::shared_ptr<Mesh> body, wheel, spare;
    std::shared_ptr<Mesh> wheelShadow;  // a twelve-sided drum casts for tyre, rim and hub
};

// Needs a number from 1 to 5, because it indexes the cache directly; Build clamps before calling.
// The body pointer doubles as the mark that a car's meshes exist.
const CarMeshes& MeshesOf(int carNumber) {
    static std::array<CarMeshes, 5> cache;
    CarMeshes& m = cache[carNumber - 1];
    if (!m.body) {
        const Shape& s = ShapeOf(carNumber);
        Parts parts;
        BuildBody(parts, s);
        m.body = std::make_shared<Mesh>(parts.Finish(s.kind));
        // Turning the cylinder about z lays its axis across the car for the road wheels; the spare
        // is turned about x instead, so its axis runs lengthwise and its flat side faces the tail.
        m.wheel = std::make_shared<Mesh>(WheelMesh(s.wheelRadius, s.wheelWidth, platform::EulerDegrees(0, 0, 90)));
        m.spare = std::make_shared<Mesh>(WheelMesh(s.wheelRadius * 0.9f, s.wheelWidth, platform::EulerDegrees(90, 0, 0)));
        Mesh drum = MeshBuilder::Cylinder(s.wheelRadius, s.wheelWidth, 12);
        MeshBuilder::Transform(drum, Pose({0, 0, 0}, platform::EulerDegrees(0, 0, 90)));
        m.wheelShadow = std::make_shared<Mesh>(std::move(drum));
    }
    return m;
}

SceneObject& AddRenderer(platform::World& world, const char* name, SceneObject& parent, std::shared_ptr<Mesh> mesh,
                         std::vector<std::shared_ptr<Material>> materials) {
    SceneObject& o = world.CreateObject(name, &parent);
    o.AddComponent<platform::MeshRenderer>(std::move(mesh), std::move(materials));
    return o;
}

}  // namespace

std::string_view CarModels::KindName(int carNumber) { return ShapeOf(carNumber).kind; }

CarDimensions CarModels::Dimensions(int carNumber) {
    const Shape& s = ShapeOf(carNumber);
    CarDimensions d;
    d.length = s.length;
    d.width = s.width;
    // The 0.06 is the thickness of the roof panel in BuildBody, so the two must change together.
    // The SUV's rails and the hatchback's spoiler reach higher and are not counted.
    d.height = s.clearance + s.bodyHeight + s.cabinHeight + 0.06f;
    d.clearance = s.clearance;
    d.wheelRadius = s.wheelRadius;
    d.wheelWidth = s.wheelWidth;
    // Puts the tyre's outer face 0.04 outside the flank: on the hatchback 0.86 - 0.1 + 0.04 = 0.8
    // for the centre and 0.9 for the face. The body box has no wheel arches, so a wheel further in
    // would be partly hidden.
    const float x = s.width * 0.5f - s.wheelWidth * 0.5f + 0.04f;
    // The shift moves both axles alike: the saloon's sit at 0.05 + 1.4 = 1.45 and 0.05 - 1.4 =
    // -1.35.
    const float front = s.axleShift + s.wheelbase * 0.5f;
    const float rear = s.axleShift - s.wheelbase * 0.5f;
    d.wheelCentres[0] = {-x, s.wheelRadius, front};
    d.wheelCentres[1] = {x, s.wheelRadius, front};
    d.wheelCentres[2] = {-x, s.wheelRadius, rear};
    d.wheelCentres[3] = {x, s.wheelRadius, rear};
    return d;
}

SceneObject& CarModels::Build(platform::World& world, int carNumber, SceneObject* parent,
                              const CarModelMaterials& materials) {
    // Clamped once here, so the object name, sizes and meshes below agree on one car.
    const int car = carNumber >= 1 && carNumber <= 5 ? carNumber : 1;
    const Shape& s = ShapeOf(car);
    const CarDimensions dims = Dimensions(car);
    auto body = OrFallback(materials.body, Color::Hex(0xB0B4BA), "CarBodyStandIn");
    auto tyre = OrFallback(materials.tyre, Color::Hex(0x303030), "CarTyreStandIn");
    auto trim = TrimMaterial();

    SceneObject& root = world.CreateObject("Car" + std::to_string(car), parent);
    SceneObject& chassis = world.CreateObject("Chassis", &root);
    const CarMeshes& meshes = MeshesOf(car);
    SceneObject& bodyObject = AddRenderer(world, "Body", chassis, meshes.body, {body, trim});

    // Sticker slots: a decal on each flank at the doors, facing outwards.
    SceneObject& stickers = world.CreateObject("Stickers", &bodyObject);
    // The smallest limit wins: the hatchback gets 0.62 * 0.85 = 0.527, while the SUV's 0.629 is
    // capped at 0.6. The last term keeps the decal clear of the wheels should a shape have a short
    // wheelbase.
    const float decalSize = std::min({0.6f, s.bodyHeight * 0.85f, s.wheelbase - 2 * s.wheelRadius - 0.3f});
    const float y = s.clearance + s.bodyHeight * 0.5f;
    for (int slot = 0; slot < kStickerSlots; ++slot) {
        SceneObject& holder = world.CreateObject("Sticker" + std::to_string(slot + 1), &stickers);
        for (float flank : {-1.0f, 1.0f}) {
            SceneObject& decal = world.CreateObject(flank < 0 ? "Left" : "Right", &holder);
            // The 0.012 lifts the decal off the door so the surfaces do not flicker through each
            // other. It also clears the SUV's lower cladding, which stands 0.01 proud.
            decal.transform().SetLocalPosition({flank * (s.width * 0.5f + 0.012f), y, s.stickerZ});
            // A flat sprite faces its -z: turn it to face away from the car.
            decal.transform().SetLocalRotation(platform::EulerDegrees(0, flank < 0 ? 90.0f : -90.0f, 0));
            auto& sprite = decal.AddComponent<platform::SpriteRenderer>();
            sprite.texture = StickerMotifs::Get(slot);
            sprite.size = {decalSize, decalSize};
            sprite.flipX = flank > 0;  // both flanks point the motif at the nose
        }
        // Hidden only after its sprites are in place; a look component shows the chosen slot
        // later.
        holder.SetActive(false);
    }

    if (std::string_view(s.kind) == "SUV") {
        SceneObject& spare = AddRenderer(world, "SpareWheel", bodyObject, meshes.spare, {tyre, trim});
        // On the SUV the centre lies at z -2.35 - 0.14 - 0.02 = -2.51, which leaves the tyre 0.02
        // behind the tail.
        spare.transform().SetLocalPosition({0, s.clearance + s.bodyHeight * 0.55f, -s.length * 0.5f - s.wheelWidth * 0.5f - 0.02f});
    }

    // Same order as wheelCentres in Dimensions, since one index reads both.
    constexpr const char* kWheelNames[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        // Wheels hang from the root and not the chassis, so moving the chassis leaves them on the
        // ground.
        SceneObject& wheel = AddRenderer(world, kWheelNames[i], root, meshes.wheel, {tyre, trim});
        wheel.transform().SetLocalPosition(dims.wheelCentres[i]);
        wheel.GetComponent<platform::MeshRenderer>()->shadowMesh = meshes.wheelShadow;
    }

    SceneObject& cam = world.CreateObject("RotateCam", &root);
    // The margins are added to the car's own size, so longer and wider cars are viewed from
    // further out. For the hatchback the eye is at (-3.66, 1.55, 4.5).
    const Vec3 eye{-(s.width * 0.5f + 2.8f), 1.55f, s.length * 0.5f + 2.6f};
    const Vec3 target{0, s.clearance + s.bodyHeight * 0.8f, 0};
    cam.transform().SetLocalPosition(eye);
    cam.transform().SetLocalRotation(platform::LookRotation(target - eye));
    cam.SetActive(false);
    return root;
}

CarModelMaterials CarModels::MaterialsFor(TovoVehicleData& data, CarLookRole role, int carNumber) {
    const int i = LookApplier::CarNumber(carNumber, "CarModels", &data) - 1;
    auto pick = [&](std::vector<std::shared_ptr<Material>>& list) {
        auto* entry = data.Entry(list, i, "the material of a built car");
        return entry ? *entry : nullptr;
    };
    switch (role) {
        case CarLookRole::DisplaySlot1:
        case CarLookRole::DisplaySlot2: return {pick(data.carMats2), pick(data.tyreMats2)};
        case CarLookRole::DeckSlot2: return {pick(data.carMats3), pick(data.tyreMats3)};
        case CarLookRole::Showcase: return {pick(data.showcaseMats), pick(data.showcaseTyreMats)};
        case CarLookRole::Garage:
        case CarLookRole::PlayerCar: break;
    }
    // Garage and player cars share this family. The pointers refer to the catalogue's own
    // materials, so repainting one shows on each model built with it.
    return {pick(data.carMats), pick(data.tyreMats)};
}

void CarModels::Dress(SceneObject& root, int carNumber, CarLookRole role) {
    // Garage sprites get their own StickerColor and the branch returns early, so no
    // GetStickerColor is added.
    if (role == CarLookRole::Garage) {
        root.AddComponent<CarSpecs>().id = carNumber;
        for (SceneObject* sprite : StickerSprites(root)) sprite->AddComponent<StickerColor>();
        return;
    }
    // The id is set after the component is created, which is why Dress has to run before the build
    // scope closes and the components start.
    auto place = [&](SavedLookModel& model, bool enabled) {
        model.id = carNumber;
        model.SetEnabled(enabled);
    };
    switch (role) {
        case CarLookRole::PlayerCar:
            place(root.AddComponent<SpecsModel1>(), false);
            place(root.AddComponent<SpecsModel2>(), false);
            break;
        case CarLookRole::DisplaySlot1: place(root.AddComponent<DummyModels>(), true); break;
        case CarLookRole::DisplaySlot2: place(root.AddComponent<DummyModels2>(), true); break;
        case CarLookRole::DeckSlot2: place(root.AddComponent<DummyModels3>(), true); break;
        case CarLookRole::Showcase: root.AddComponent<ShowcaseModel>().id = carNumber; break;
        case CarLookRole::Garage: break;
    }
    // Sits on the root so that the parent search of each AssignStickerColor below finds it;
    // without it the sprites would log an error and keep their colour.
    root.AddComponent<GetStickerColor>();
    for (SceneObject* sprite : StickerSprites(root)) sprite->AddComponent<AssignStickerColor>();
}

SceneObject& CarModels::BuildDressed(platform::World& world, int carNumber, CarLookRole role, TovoVehicleData& data,
                                     SceneObject* parent) {
    // The same role picks the materials and the components, so the components work on the family
    // the model draws with.
    SceneObject& root = Build(world, carNumber, parent, MaterialsFor(data, role, carNumber));
    Dress(root, carNumber, role);
    return root;
}

// Walks the transforms child by child, which reaches the sprites although their slots are
// inactive. A built car gives 7 * 2 = 14 entries, left before right in each slot; a root without
// slots gives an empty list. The world keeps ownership of the objects.
std::vector<SceneObject*> CarModels::StickerSprites(SceneObject& root) {
    std::vector<SceneObject*> out;
    platform::Transform* slots = LookApplier::StickerSlots(root);
    if (!slots) return out;
    for (int i = 0; i < slots->childCount(); ++i) {
        platform::Transform* slot = slots->GetChild(i);
        for (int k = 0; k < slot->childCount(); ++k) out.push_back(&slot->GetChild(k)->gameObject());
    }
    return out;
}

}  // namespace brevlo
