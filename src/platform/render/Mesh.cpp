#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/render/GpuContext.h"

namespace platform {
namespace {

// Interleaved vertices as the shaders read them (locations 0..3): position and normal
// as floats, then the uv (two floats) and the colour (four bytes) where the mesh has
// them. An attribute a mesh lacks is no array at all: the shader reads the context's
// constant for it instead, (0, 0) for the uv and white for the colour, which is what a
// filled-in array would hold. Most of the map (terrain, trees) is untextured, and the
// software driver keeps every uploaded byte in memory.
constexpr size_t kPositionBytes = 3 * sizeof(float), kNormalBytes = 3 * sizeof(float);
constexpr size_t kUvBytes = 2 * sizeof(float), kColorBytes = 4;
constexpr uint32_t kUvLocation = 2, kColorLocation = 3;

// Rounds half away from zero as lround would (in double, x + 0.5 is exact for every
// float here), without its library call: a map's upload converts millions of these.
uint8_t ToByte(float v) { return static_cast<uint8_t>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255.0f) + 0.5); }

}  // namespace

float Bounds::Radius() const { return glm::length(extents); }

// One distinct mesh on the GPU. Identical static meshes find each other by a hash of
// what they upload, so a hundred equal crates hold one copy; the names are deleted when
// the last mesh using them lets go, and only while their context lives.
struct Mesh::GpuBuffers {
    uint64_t generation = 0;
    uint64_t key = 0;  // content hash; 0 for a mesh of its own (dynamic)
    uint32_t vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;
    // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT; 0 draws the vertices in order without an index
    // buffer (a mesh whose every corner is its own vertex needs none).
    uint32_t indexType = 0;

    GpuBuffers() = default;
    GpuBuffers(const GpuBuffers&) = delete;
    GpuBuffers& operator=(const GpuBuffers&) = delete;
    ~GpuBuffers();
};

namespace {

// Shared buffers by content hash, while any mesh holds them.
// Never destroyed: meshes in static caches may let go of their buffers at exit, after
// any map made on first use would have gone.
std::unordered_map<uint64_t, std::weak_ptr<Mesh::GpuBuffers>>& SharedBuffers() {
    static auto* shared = new std::unordered_map<uint64_t, std::weak_ptr<Mesh::GpuBuffers>>();
    return *shared;
}

// 64 bits over the bytes, a word at a time; the lengths go in first, so a prefix never
// matches the whole.
uint64_t HashBytes(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    const auto mix = [&h](uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    };
    mix(bytes);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        mix(w);
    }
    uint64_t last = 0;
    if (bytes > i) std::memcpy(&last, p + i, bytes - i);  // an empty array may have no data at all
    mix(last);
    return h;
}

}  // namespace

Mesh::GpuBuffers::~GpuBuffers() {
    if (GpuContext::IsLive(generation)) {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
    }
    if (key) {
        auto& shared = SharedBuffers();
        if (auto it = shared.find(key); it != shared.end() && it->second.expired()) shared.erase(it);
    }
}

// A copy has the arrays and none of the GPU state: it uploads (or finds its twin) when
// it is first drawn.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      submeshes(other.submeshes),
      dynamic(other.dynamic),
      keepArrays(other.keepArrays),
      bounds_(other.bounds_) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    positions = other.positions;
    normals = other.normals;
    uvs = other.uvs;
    colors = other.colors;
    indices = other.indices;
    submeshes = other.submeshes;
    dynamic = other.dynamic;
    keepArrays = other.keepArrays;
    bounds_ = other.bounds_;
    released_ = false;
    gpu_.reset();
    ++version_;
    return *this;
}

Mesh::Mesh(Mesh&& other) noexcept = default;
Mesh& Mesh::operator=(Mesh&& other) noexcept = default;
Mesh::~Mesh() = default;

SubMesh Mesh::GetSubMesh(int index) const {
    if (submeshes.empty()) return {0, static_cast<uint32_t>(indexCount())};
    if (index < 0 || index >= static_cast<int>(submeshes.size())) return {};
    return submeshes[index];
}

void Mesh::RecalculateBounds() {
    if (positions.empty() && released_) return;  // the bounds outlive the arrays
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = positions[0];
    Vec3 hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateFlatNormals() {
    normals.assign(positions.size(), Vec3{0, 1, 0});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3& a = positions[indices[i]];
        const Vec3& b = positions[indices[i + 1]];
        const Vec3& c = positions[indices[i + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        const Vec3 unit = len > 1e-12f ? n / len : Vec3{0, 1, 0};
        normals[indices[i]] = normals[indices[i + 1]] = normals[indices[i + 2]] = unit;
    }
}

void Mesh::MarkModified() {
    // Edited arrays are the mesh again, whatever was let go before.
    released_ = false;
    RecalculateBounds();
    ++version_;
}

namespace {
bool gHeadless = false;
}  // namespace

void Mesh::SetHeadless(bool headless) { gHeadless = headless; }

void Mesh::Finish() {
    if (GpuContext::Current() != 0) {
        UploadIfStale();
    } else if (gHeadless) {
        ReleaseArrays();
    }
}

bool Mesh::UploadIfStale() {
    const uint64_t live = GpuContext::Current();
    if (live == 0) return false;
    if (gpu_ && gpu_->generation != live) {
        // A new context: the old names are dead (never deleted), the mesh uploads again.
        gpu_.reset();
        uploadedVersion_ = 0;
    }
    if (!gpu_ || uploadedVersion_ != version_) Upload();
    return gpu_ != nullptr;
}

bool Mesh::Bind() {
    if (!UploadIfStale()) return false;
    glBindVertexArray(gpu_->vao);
    return true;
}

uint32_t Mesh::vertexArray() const { return gpu_ ? gpu_->vao : 0; }

namespace {

// What Upload hands the driver: the interleaved vertices and the indices in the
// narrowest form that holds them.
struct PackedMesh {
    bool hasUv = false, hasColor = false;
    size_t stride = 0;
    std::vector<uint8_t> vertices;
    GLenum indexType = 0;
    std::vector<uint8_t> indices;
};

// True when the indices are 0, 1, 2, ... one per vertex: drawing the vertices in order
// is then the same triangles in the same order.
bool InOrder(const std::vector<uint32_t>& indices, size_t vertexCount) {
    if (indices.size() != vertexCount) return false;
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] != i) return false;
    return true;
}

template <typename T>
void AppendBytes(std::vector<uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

}  // namespace

void Mesh::Upload() {
    if (positions.empty() || indices.empty()) {
        // Nothing to draw; a mesh whose arrays went after upload to a context that has
        // since gone cannot come back (one context a run, so only tests see this).
        gpu_.reset();
        uploadedVersion_ = version_;
        return;
    }
    if (normals.size() != positions.size()) RecalculateFlatNormals();
    PackedMesh pm;
    pm.hasUv = !uvs.empty();
    pm.hasColor = !colors.empty();
    pm.stride = kPositionBytes + kNormalBytes + (pm.hasUv ? kUvBytes : 0) + (pm.hasColor ? kColorBytes : 0);
    pm.vertices.reserve(positions.size() * pm.stride);
    for (size_t i = 0; i < positions.size(); ++i) {
        AppendBytes(pm.vertices, positions[i]);
        AppendBytes(pm.vertices, normals[i]);
        if (pm.hasUv) AppendBytes(pm.vertices, i < uvs.size() ? uvs[i] : Vec2{0, 0});
        if (pm.hasColor) {
            const Color c = i < colors.size() ? colors[i] : Color::White();
            const uint8_t bytes[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
            AppendBytes(pm.vertices, bytes);
        }
    }
    if (InOrder(indices, positions.size())) {
        pm.indexType = 0;
    } else if (positions.size() <= 0x10000) {
        pm.indexType = GL_UNSIGNED_SHORT;
        pm.indices.reserve(indices.size() * sizeof(uint16_t));
        for (uint32_t i : indices) AppendBytes(pm.indices, static_cast<uint16_t>(i));
    } else {
        pm.indexType = GL_UNSIGNED_INT;
        pm.indices.resize(indices.size() * sizeof(uint32_t));
        std::memcpy(pm.indices.data(), indices.data(), pm.indices.size());
    }
    const uint64_t live = GpuContext::Current();
    uploadedVersion_ = version_;

    if (dynamic) {
        // Its own buffers, rewritten in place while the new data fits.
        if (!gpu_ || gpu_->key != 0) gpu_ = std::make_shared<GpuBuffers>();
    } else {
        // The layout goes into the key too: the same bytes under another stride are
        // another mesh.
        const uint64_t layout = (pm.stride << 32) | pm.indexType;
        uint64_t key = HashBytes(live, &layout, sizeof layout);
        key = HashBytes(HashBytes(key, pm.vertices.data(), pm.vertices.size()), pm.indices.data(), pm.indices.size()) | 1u;
        auto& shared = SharedBuffers();
        gpu_.reset();
        if (auto it = shared.find(key); it != shared.end()) gpu_ = it->second.lock();
        if (gpu_) {
            ReleaseArrays();
            return;
        }
        gpu_ = std::make_shared<GpuBuffers>();
        gpu_->key = key;
        shared[key] = gpu_;
    }
    GpuBuffers& g = *gpu_;
    if (!g.vao) {
        g.generation = live;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Set on every upload: a dynamic mesh may gain or lose an attribute between two.
    const auto stride = static_cast<GLsizei>(pm.stride);
    const auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(kPositionBytes));
    size_t offset = kPositionBytes + kNormalBytes;
    if (pm.hasUv) {
        glEnableVertexAttribArray(kUvLocation);
        glVertexAttribPointer(kUvLocation, 2, GL_FLOAT, GL_FALSE, stride, at(offset));
        offset += kUvBytes;
    } else {
        glDisableVertexAttribArray(kUvLocation);
    }
    if (pm.hasColor) {
        glEnableVertexAttribArray(kColorLocation);
        glVertexAttribPointer(kColorLocation, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offset));
    } else {
        glDisableVertexAttribArray(kColorLocation);
    }
    if (!pm.hasUv || !pm.hasColor) {
        // The constants a missing attribute reads. They are the context's, not the
        // vertex array's, and nothing else in the game sets them, so once a context is
        // enough.
        static uint64_t constantsFor = 0;
        if (constantsFor != live) {
            glVertexAttrib4f(kUvLocation, 0, 0, 0, 1);
            glVertexAttrib4f(kColorLocation, 1, 1, 1, 1);
            constantsFor = live;
        }
    }
    g.indexType = pm.indexType;
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const size_t vbytes = pm.vertices.size(), ibytes = pm.indices.size();
    if (dynamic && vbytes <= g.vboBytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), pm.vertices.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), pm.vertices.data(), usage);
        g.vboBytes = vbytes;
    }
    // The element buffer binding is part of the vertex array, which is bound.
    if (ibytes == 0) {
        // Drawn in order: nothing to keep (a dynamic mesh's earlier indices stay unused).
    } else if (dynamic && ibytes <= g.iboBytes) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), pm.indices.data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), pm.indices.data(), usage);
        g.iboBytes = ibytes;
    }
    if (!dynamic) ReleaseArrays();
}

void Mesh::DrawBound(uint32_t indexStart, uint32_t indexCount, int instances) const {
    if (!gpu_ || indexCount == 0 || instances <= 0) return;
    const auto count = static_cast<GLsizei>(indexCount);
    if (gpu_->indexType == 0) {
        if (instances == 1) {
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(indexStart), count);
        } else {
            glDrawArraysInstanced(GL_TRIANGLES, static_cast<GLint>(indexStart), count, instances);
        }
        return;
    }
    const size_t indexBytes = gpu_->indexType == GL_UNSIGNED_SHORT ? sizeof(uint16_t) : sizeof(uint32_t);
    const auto* first = reinterpret_cast<const void*>(static_cast<uintptr_t>(indexStart) * indexBytes);
    if (instances == 1) {
        glDrawElements(GL_TRIANGLES, count, gpu_->indexType, first);
    } else {
        glDrawElementsInstanced(GL_TRIANGLES, count, gpu_->indexType, first, instances);
    }
}

void Mesh::ReleaseArrays() {
    if (keepArrays || dynamic || released_) return;
    releasedVertices_ = positions.size();
    releasedIndices_ = indices.size();
    released_ = true;
    // swap with empties: clear() would keep the capacity, which is the memory.
    std::vector<Vec3>().swap(positions);
    std::vector<Vec3>().swap(normals);
    std::vector<Vec2>().swap(uvs);
    std::vector<Color>().swap(colors);
    std::vector<uint32_t>().swap(indices);
}

}  // namespace platform
