#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class btCollisionShape;

namespace platform {

struct CollisionMesh;

// Builds the search trees of static triangle meshes on a helper thread, in the order
// they are ordered: a collider orders its mesh as it registers, so the trees of a
// scene's terrain and roads are built while the rest of the scene is, not in its first
// physics step. The helper starts with the first order and waits for work after that.
class MeshShapeWorkshop {
public:
    using Shape = std::shared_ptr<btCollisionShape>;

    MeshShapeWorkshop() = default;
    ~MeshShapeWorkshop();  // finishes the mesh in hand, drops the rest
    MeshShapeWorkshop(const MeshShapeWorkshop&) = delete;
    MeshShapeWorkshop& operator=(const MeshShapeWorkshop&) = delete;

    // A static triangle mesh's shape with its search tree, built here and now. Reads
    // only the mesh, so any thread may build any number at once.
    static Shape Build(const std::shared_ptr<const CollisionMesh>& mesh);

    // Queues a mesh; returns at once. A mesh already ordered is not ordered twice.
    void Order(std::shared_ptr<const CollisionMesh> mesh);
    // The shapes of ordered meshes, one per mesh asked for: the finished one, or, for
    // the mesh the helper has in hand, the one it is finishing. Empty for a mesh never
    // ordered or still waiting in the queue, which is taken out of it for the caller to
    // build (side by side with the others, at once, rather than one by one here).
    std::vector<Shape> Collect(const std::vector<const CollisionMesh*>& meshes);
    // Drops every order not collected: a shape nobody asked for is not kept.
    void Clear();

private:
    void Work(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<std::shared_ptr<const CollisionMesh>> queue_;
    const CollisionMesh* inHand_ = nullptr;
    std::unordered_map<const CollisionMesh*, Shape> done_;
    std::jthread helper_;  // last: stopped and joined before the rest goes
};

}  // namespace platform
