/*
 * Builds Bullet triangle mesh shapes on a helper thread, ahead of need. Order queues a mesh and
 * starts the helper on first use, Work builds queued meshes one at a time and files each shape
 * under its mesh's address, and Collect takes finished shapes out. The queue, the mesh in hand and
 * the finished shapes are shared under mutex_; changed_ signals both new work and a finished
 * build.
 */
#include "platform/physics/MeshShapeWorkshop.h"

#include <algorithm>
#include <utility>

#include <btBulletCollisionCommon.h>

#include "platform/physics/CollisionMesh.h"

namespace platform {
namespace {

// A triangle mesh shape that owns the vertex view Bullet reads from and keeps the mesh
// alive; the view must outlive the search tree built over it.
class OwnedTriangleMeshShape : public btBvhTriangleMeshShape {
public:
    // The base receives the raw pointer before view_ takes ownership; moving the unique_ptr leaves
    // the view at the same address.
    OwnedTriangleMeshShape(std::unique_ptr<btTriangleIndexVertexArray> view, std::shared_ptr<const CollisionMesh> mesh)
        : btBvhTriangleMeshShape(view.get(), true, true), view_(std::move(view)), mesh_(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleIndexVertexArray> view_;
    std::shared_ptr<const CollisionMesh> mesh_;
};

}  // namespace

MeshShapeWorkshop::~MeshShapeWorkshop() {
    {
        std::lock_guard lock(mutex_);
        // After a stop request the helper's wait still returns true while the queue holds work, so
        // the queue is emptied first; join then waits for no more than the build in hand.
        queue_.clear();
    }
    if (helper_.joinable()) {
        helper_.request_stop();
        helper_.join();
    }
}

MeshShapeWorkshop::Shape MeshShapeWorkshop::Build(const std::shared_ptr<const CollisionMesh>& mesh) {
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->TriangleCount());
    // Bullet reads both arrays in place, so they must not change or move while the shape lives.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    auto view = std::make_unique<btTriangleIndexVertexArray>();
    view->addIndexedMesh(part, PHY_INTEGER);
    return std::make_shared<OwnedTriangleMeshShape>(std::move(view), mesh);
}

void MeshShapeWorkshop::Order(std::shared_ptr<const CollisionMesh> mesh) {
    {
        std::lock_guard lock(mutex_);
        const CollisionMesh* key = mesh.get();
        if (key == inHand_ || done_.contains(key) ||
            std::any_of(queue_.begin(), queue_.end(), [key](const auto& m) { return m.get() == key; }))
            return;
        queue_.push_back(std::move(mesh));
    }
    if (!helper_.joinable()) helper_ = std::jthread([this](std::stop_token stop) { Work(stop); });
    changed_.notify_all();
}

std::vector<MeshShapeWorkshop::Shape> MeshShapeWorkshop::Collect(const std::vector<const CollisionMesh*>& meshes) {
    const auto wanted = [&meshes](const CollisionMesh* m) { return std::find(meshes.begin(), meshes.end(), m) != meshes.end(); };
    std::unique_lock lock(mutex_);
    // Meshes not yet started are withdrawn rather than waited for, so their slots come back null,
    // as does a repeated mesh after its first slot.
    std::erase_if(queue_, [&](const auto& m) { return wanted(m.get()); });
    changed_.wait(lock, [&] { return !wanted(inHand_); });
    std::vector<Shape> shapes(meshes.size());
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (auto it = done_.find(meshes[i]); it != done_.end()) {
            shapes[i] = std::move(it->second);
            done_.erase(it);
        }
    }
    return shapes;
}

void MeshShapeWorkshop::Clear() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    done_.clear();
}

void MeshShapeWorkshop::Work(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (changed_.wait(lock, stop, [this] { return !queue_.empty(); })) {
        std::shared_ptr<const CollisionMesh> mesh = std::move(queue_.front());
        queue_.pop_front();
        inHand_ = mesh.get();
        // Building without the lock keeps Order from blocking meanwhile; the local shared pointer
        // keeps the mesh alive.
        lock.unlock();
        Shape shape = Build(mesh);
        lock.lock();
        done_[inHand_] = std::move(shape);
        inHand_ = nullptr;
        changed_.notify_all();
    }
}

}  // namespace platform
