#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/render/GpuContext.h"

namespace platform {
namespace {

// Interleaved vertex as the shaders read it (locations 0..3).
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
static_assert(sizeof(PackedVertex) == 36);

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
    std::memcpy(&last, p + i, bytes - i);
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

void Mesh::Upload() {
    if (positions.empty() || indices.empty()) {
        // Nothing to draw; a mesh whose arrays went after upload to a context that has
        // since gone cannot come back (one context a run, so only tests see this).
        gpu_.reset();
        uploadedVersion_ = version_;
        return;
    }
    if (normals.size() != positions.size()) RecalculateFlatNormals();
    std::vector<PackedVertex> packed(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        PackedVertex& v = packed[i];
        std::memcpy(v.position, &positions[i], sizeof v.position);
        std::memcpy(v.normal, &normals[i], sizeof v.normal);
        const Vec2 uv = i < uvs.size() ? uvs[i] : Vec2{0, 0};
        v.uv[0] = uv.x;
        v.uv[1] = uv.y;
        const Color c = i < colors.size() ? colors[i] : Color::White();
        v.color[0] = ToByte(c.r);
        v.color[1] = ToByte(c.g);
        v.color[2] = ToByte(c.b);
        v.color[3] = ToByte(c.a);
    }
    const uint64_t live = GpuContext::Current();
    const size_t vbytes = packed.size() * sizeof(PackedVertex);
    const size_t ibytes = indices.size() * sizeof(uint32_t);
    uploadedVersion_ = version_;

    if (dynamic) {
        // Its own buffers, rewritten in place while the new data fits.
        if (!gpu_ || gpu_->key != 0) gpu_ = std::make_shared<GpuBuffers>();
    } else {
        const uint64_t key = HashBytes(HashBytes(live, packed.data(), vbytes), indices.data(), ibytes) | 1u;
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
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const GLsizei stride = sizeof(PackedVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    } else {
        glBindVertexArray(g.vao);
    }
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    if (dynamic && vbytes <= g.vboBytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, packed.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, vbytes, packed.data(), usage);
        g.vboBytes = vbytes;
    }
    // The element buffer binding is part of the vertex array, which is bound.
    if (dynamic && ibytes <= g.iboBytes) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indices.data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, indices.data(), usage);
        g.iboBytes = ibytes;
    }
    if (!dynamic) ReleaseArrays();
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
