#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/math/Math.h"

namespace platform {

// Every uniform any of the renderer's shaders reads. Locations are looked up once at
// link time; a program that lacks one gets -1 and the setters skip it.
enum class Uniform : int {
    ViewProj, Model, Models, NormalMatrix, MainTexST, ShadowMatrix, ShadowNormalOffset,
    Color, MainTex, SunDir, SunColor, AmbientSky, AmbientGround, CameraPos, FogParams, FogColor,
    Emission, Fogless, Gloss, Cutoff, ShadowParams, ShadowMap, Time, DeepColor, WaveParams,
    InvViewRot, SkyTint, HorizonColor, GroundColor, CloudColor, SkyParams, CloudTex,
    RainCenter, RainBox, RainVelocity, RainStreak, ScreenSize, UiTex,
    Count
};

// One linked GL program (internal to the renderer; the header holds no GL types).
//
// A program keeps its uniforms' values while others draw, so each setter remembers
// what it last gave GL and skips a call that would store the same bits again: the
// per-camera values, the same material bound again, the unit of a sampler. Every
// uniform of a program must be set through these setters for that to hold.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    // Compiles and links; on failure logs the GL message and returns false.
    bool Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    bool valid() const { return id_ != 0; }
    // The GL program name: handed out in creation order, so it orders programs the same
    // way every run (addresses would not).
    uint32_t nativeId() const { return id_; }
    void Use() const;

    bool Has(Uniform u) const { return location(u) >= 0; }
    void Set(Uniform u, float v) const;
    void Set(Uniform u, int v) const;
    void Set(Uniform u, const Vec2& v) const;
    void Set(Uniform u, const Vec3& v) const;
    void Set(Uniform u, const Vec4& v) const;
    void Set(Uniform u, const glm::mat3& m) const;
    void Set(Uniform u, const Mat4& m) const;
    // Arrays are not remembered: they change with every draw that sets one.
    void Set(Uniform u, std::span<const Mat4> array) const;

    // Per-camera uniforms are set once per pass; this stamp says for which pass.
    uint64_t passStamp = 0;

private:
    int location(Uniform u) const { return locations_[static_cast<int>(u)]; }
    // The location to set, or -1 when the program lacks the uniform or already holds
    // these `words` 32-bit words (which it then remembers).
    int Changed(Uniform u, const void* value, int words) const;
    uint32_t id_ = 0;
    uint64_t generation_ = 0;
    std::array<int, static_cast<int>(Uniform::Count)> locations_{};
    // What each uniform holds, as bits (a matrix at most); `words` 0 until first set.
    struct Held {
        int words = 0;
        std::array<uint32_t, 16> bits{};
    };
    mutable std::array<Held, static_cast<int>(Uniform::Count)> held_{};
};

}  // namespace platform
