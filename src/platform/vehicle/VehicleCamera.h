#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class SceneObject;

// The chase camera, on the object of the driving Camera. Follows `target` in one of
// several views; NextView() (the "ChangeCameraButton") cycles them.
//
// Smoothing runs in LateUpdate, after the physics step has moved the vehicle, and works
// on the vehicle's heading only (not its pitch or roll), so bumps do not shake the view.
// A target that jumps further than snapDistance in a frame (a respawn) is followed at once.
//
// Spring arm: the camera never sits inside or behind something solid. A ray from a
// pivot over the target to the camera's spot finds the first collider in between (a
// deck overhead, a trailer, a wall) and the camera comes in front of it at once; once
// the way is clear it backs out again smoothly. The target's own body is seen through.
// Before coming in, the arm swings (kSwings, the first that is clear): up over a wall
// behind the car, low and far back out of the open end of a truck whose deck covers
// the car, or up through the opening of the deck above it, so the
// view stays wide instead of ending in a close-up of the car's back. A swing is taken
// at once and given back gently, and only through clear ground, so the view never
// pumps; where gliding to a clear spot would carry the camera through a deck, it cuts.
class VehicleCamera : public Component {
public:
    struct View {
        Vec3 offset{0, 2.6f, -6.5f};  // from the target, in its heading frame (x right, z ahead)
        Vec3 lookAt{0, 1.0f, 2.0f};   // the point looked at, in the same frame
        float pivotHeight = 1.0f;     // metres over the target where the spring arm starts
        float fieldOfView = 60.0f;
        float followRate = 6.0f;      // 1/s: how fast the camera closes on its spot
        float headingRate = 4.0f;     // 1/s: how fast it swings round behind the target
        bool rigid = false;           // fixed to the target with its full rotation (bonnet view)
        bool topDown = false;         // straight down from above, turning with the heading
    };

    Ref<SceneObject> target;
    std::vector<View> views = DefaultViews();
    int viewIndex = 0;
    float snapDistance = 30.0f;
    // How close to an obstacle the camera may come, metres, and the shortest arm.
    float clearance = 0.35f;
    float shortestArm = 1.2f;
    float armOutRate = 2.5f;  // 1/s: how fast the arm grows back once clear

    // A way to swing the arm: degrees of elevation added, and its length as a share of
    // the view's.
    struct Swing {
        float liftDegrees = 0;
        float reach = 1;
    };
    // Tried in turn while the arm is blocked; the first is the view as it is. Low and far
    // comes before steep: a car inside the truck reads best through the truck's open end.
    static constexpr Swing kSwings[] = {{0, 1}, {20, 1}, {-5, 2.8f}, {40, 1}, {60, 1}};
    // Rays the arm may cast in one frame: the swings and the pull-in share them, the
    // last kept for the pull-in. Each stretch of the target's own body that a ray meets
    // costs one more. A swing whose rays run out counts as blocked.
    static constexpr int kMaxRaysPerFrame = 16;
    // Nothing solid may come this close in the upper half of the view (a deck's underside,
    // a deck's end at the camera's height), looked for along the view's middle at these
    // heights, as shares of its upper half.
    float openViewMetres = 8.0f;
    static constexpr float kViewRayHeights[] = {0.3f, 0.65f, 1.0f};
    // How much of openViewMetres a swing's view must keep open to be taken, and to be
    // kept once it is in use.
    static constexpr float kTakenViewMargin = 1.2f;
    static constexpr float kKeptViewShare = 0.85f;
    float swingBackRate = 1.2f;  // 1/s: how fast a swing is given back once the way is clear
    // Metres of arm the glide may lose to something in between before the camera cuts
    // to its clear spot instead.
    static constexpr float kLongestPullIn = 1.0f;

    static std::vector<View> DefaultViews();
    // For a vehicle four cars long and two decks high (the loaded car-carrier): high and
    // far behind, looking down over the trailer at the road ahead of the cab.
    static std::vector<View> LongVehicleViews();

    void NextView();
    void SetView(int index);
    // Jumps to the current view's spot without smoothing.
    void Snap();

    // Rays cast for the last placement, and the swing it used.
    int raysLastFrame() const { return rays_; }
    Swing swing() const { return swing_; }

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    void Place(float dt, bool snap);
    // `spot` pulled in along the arm from `pivot` to what lies in between; or, where
    // that would take more than kLongestPullIn off the arm, `clearSpot` (known clear) at once.
    Vec3 ClearSpot(const Vec3& pivot, const Vec3& spot, float dt, bool snap, const Vec3* clearSpot);
    // Metres free along `direction` from `pivot`, up to `length`; the target's own body
    // does not count. Spends rays from this frame's budget; with none left, 0.
    float FreeLength(const Vec3& pivot, const Vec3& direction, float length);
    // Whether `arm` swung by `swing` is free and its view open for `openMetres`;
    // `freeShare` gets the share of the arm left free.
    bool IsClear(const Vec3& pivot, const Vec3& arm, const Vec3& lookAt, float fieldOfView, Swing swing,
                 float openMetres, float* freeShare = nullptr);
    // The first of kSwings whose arm and view are clear, or the one that leaves the most
    // of its arm, an open view counting for half an arm.
    // `clear` says whether its arm is free (the first clear one's is, the best one's may be).
    int ClearSwing(const Vec3& pivot, const Vec3& arm, const Vec3& lookAt, float fieldOfView, bool* clear);

    float heading_ = 0;  // degrees, the smoothed heading followed
    bool placed_ = false;
    float arm_ = -1;   // metres of arm left free last frame; < 0 when unknown
    Swing swing_;      // the smoothed swing
    int swingIndex_ = 0;  // of kSwings: the one swing_ goes to
    Vec3 follow_{0};   // the spot as it glides after the wanted one, before the pull-in
    Vec3 lastTarget_{0};
    int rays_ = 0;     // rays cast so far in this placement
    int rayLimit_ = kMaxRaysPerFrame;  // of them, what the current step may reach
};

}  // namespace platform
