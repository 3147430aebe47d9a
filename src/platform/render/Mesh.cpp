#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

float Bounds::Radius() const { return glm::length(extents); }

Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      submeshes(other.submeshes),
      dynamic(other.dynamic),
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
    bounds_ = other.bounds_;
    ++version_;
    return *this;
}

// Moving hands the GPU names over: the source forgets them so it will not delete them.
Mesh::Mesh(Mesh&& other) noexcept
    : name(std::move(other.name)),
      positions(std::move(other.positions)),
      normals(std::move(other.normals)),
      uvs(std::move(other.uvs)),
      colors(std::move(other.colors)),
      indices(std::move(other.indices)),
      submeshes(std::move(other.submeshes)),
      dynamic(other.dynamic),
      bounds_(other.bounds_),
      version_(other.version_),
      uploadedVersion_(other.uploadedVersion_),
      glGeneration_(other.glGeneration_),
      vao_(other.vao_),
      vbo_(other.vbo_),
      ibo_(other.ibo_),
      vboBytes_(other.vboBytes_),
      iboBytes_(other.iboBytes_) {
    other.vao_ = other.vbo_ = other.ibo_ = 0;
    other.glGeneration_ = 0;
    other.uploadedVersion_ = 0;
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this == &other) return *this;
    ReleaseGpu();
    name = std::move(other.name);
    positions = std::move(other.positions);
    normals = std::move(other.normals);
    uvs = std::move(other.uvs);
    colors = std::move(other.colors);
    indices = std::move(other.indices);
    submeshes = std::move(other.submeshes);
    dynamic = other.dynamic;
    bounds_ = other.bounds_;
    version_ = other.version_;
    uploadedVersion_ = other.uploadedVersion_;
    glGeneration_ = other.glGeneration_;
    vao_ = other.vao_;
    vbo_ = other.vbo_;
    ibo_ = other.ibo_;
    vboBytes_ = other.vboBytes_;
    iboBytes_ = other.iboBytes_;
    other.vao_ = other.vbo_ = other.ibo_ = 0;
    other.glGeneration_ = 0;
    other.uploadedVersion_ = 0;
    return *this;
}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::ReleaseGpu() {
    if (GpuContext::IsLive(glGeneration_)) {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
    vboBytes_ = iboBytes_ = 0;
    glGeneration_ = 0;
}

SubMesh Mesh::GetSubMesh(int index) const {
    if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    if (index < 0 || index >= static_cast<int>(submeshes.size())) return {};
    return submeshes[index];
}

void Mesh::RecalculateBounds() {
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
    RecalculateBounds();
    ++version_;
}

bool Mesh::Bind() {
    const uint64_t live = GpuContext::Current();
    if (live == 0 || positions.empty() || indices.empty()) return false;
    if (glGeneration_ != live) {
        vao_ = vbo_ = ibo_ = 0;
        vboBytes_ = iboBytes_ = 0;
        uploadedVersion_ = 0;
    }
    if (!vao_) {
        glGeneration_ = live;
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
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
        glBindVertexArray(vao_);
    }
    if (uploadedVersion_ == version_) return true;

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
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const size_t vbytes = packed.size() * sizeof(PackedVertex);
    const size_t ibytes = indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (dynamic && vbytes <= vboBytes_) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, packed.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, vbytes, packed.data(), usage);
        vboBytes_ = vbytes;
    }
    // The element buffer binding is part of the vertex array, which is bound.
    if (dynamic && ibytes <= iboBytes_) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indices.data());
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, ibytes, indices.data(), usage);
        iboBytes_ = ibytes;
    }
    uploadedVersion_ = version_;
    return true;
}

}  // namespace platform
