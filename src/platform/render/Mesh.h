#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

// Axis-aligned box in the mesh's own space.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half the size on each axis
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    float Radius() const;  // of the sphere around the box
};

// A range of the index list drawn with one material (materials[i] of the renderer).
struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

// Triangle geometry shared by any number of renderers. The attribute arrays run in
// parallel (normals, uvs and colours are either empty or one per position); a missing
// normal array is filled with flat normals and missing colours read as white.
//
// Triangles are clockwise when seen from their front, as in the game's left-handed
// world: the face normal is cross(b - a, c - a). The builders emit one vertex per
// face corner (flat shading), so normals never blend across an edge.
//
// After editing the arrays call MarkModified(): it refreshes the bounds and makes the
// next draw upload the mesh again. Static meshes are uploaded once and stay on the GPU.
//
// Memory: once a static mesh is on the GPU its arrays are let go (a big map holds tens
// of megabytes of them), keeping only the counts, the submeshes and the bounds. Whoever
// reads the arrays later (collision or picking built after the first draw, a copy or
// a combine made from a drawn mesh) sets keepArrays. Static meshes with the same
// vertices and indices share one set of GPU buffers. On the GPU a mesh takes the
// narrowest form that draws it: a mesh without uvs or colours uploads none (leave them
// empty where the material never reads them), 16-bit indices below 65,536 vertices,
// and none at all when every corner is its own vertex in order.
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh();

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
    // Empty means one submesh over every index.
    std::vector<SubMesh> submeshes;
    // A mesh edited every frame (hint for the upload path); it keeps its arrays.
    bool dynamic = false;
    // A static mesh that keeps its arrays after upload.
    bool keepArrays = false;

    // These survive the arrays being let go after upload.
    size_t vertexCount() const { return released_ ? releasedVertices_ : positions.size(); }
    size_t indexCount() const { return released_ ? releasedIndices_ : indices.size(); }
    size_t triangleCount() const { return indexCount() / 3; }
    // True while the arrays are gone because the mesh is on the GPU.
    bool arraysReleased() const { return released_; }
    int subMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    SubMesh GetSubMesh(int index) const;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // One normal per triangle written to its three corners. Only meaningful when no
    // vertex is shared between faces.
    void RecalculateFlatNormals();
    // Bounds now, GPU copy at the next draw.
    void MarkModified();
    // The mesh is complete: nothing edits it or reads its arrays from here on (copy or
    // combine it first; set keepArrays for a later reader). With a GL context current it
    // goes to the GPU now, so a static mesh lets its arrays go before the next one is
    // built and a scene's peak holds one mesh's arrays, not all of them. In a run that
    // never draws (SetHeadless) the arrays simply go. Counts, submeshes and bounds stay.
    void Finish();
    // Set once at start-up by a run without rendering: finished meshes then keep nothing
    // a draw would need.
    static void SetHeadless(bool headless);

    // --- renderer internals --------------------------------------------------------
    // Binds the vertex array, uploading first when needed. Needs a current GL context.
    // Returns false for an empty mesh.
    bool Bind();
    // Draws indices [indexStart, indexStart + indexCount) as triangles, `instances` times,
    // with this mesh's vertex array bound (after Bind()). The indices may be 16-bit or
    // none at all on the GPU; the range is always counted in the mesh's own indices.
    void DrawBound(uint32_t indexStart, uint32_t indexCount, int instances = 1) const;
    // The vertex array the mesh draws with (0 before its first upload); identical
    // static meshes report the same one.
    uint32_t vertexArray() const;

    // The GPU buffers of one distinct mesh; shared by identical static meshes.
    struct GpuBuffers;

private:
    // Uploads when the GPU copy is missing or older than the arrays; false when there is
    // no context or nothing to draw.
    bool UploadIfStale();
    void Upload();
    void ReleaseArrays();
    Bounds bounds_;
    uint64_t version_ = 1;
    uint64_t uploadedVersion_ = 0;
    std::shared_ptr<GpuBuffers> gpu_;
    bool released_ = false;
    size_t releasedVertices_ = 0;
    size_t releasedIndices_ = 0;
};

}  // namespace platform
