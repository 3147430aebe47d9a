#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/render/ShaderProgram.h"

namespace platform {

enum class ProgramKind { Lit, Unlit, Water, Sky, ShadowDepth, Rain, Ui, UiShape };

// Feature switches compiled into a program variant.
enum ProgramFlag : uint32_t {
    kProgramShadows = 1u << 0,    // samples the sun's shadow map
    kProgramAlphaTest = 1u << 1,  // discards below _Cutoff (costs early depth rejection)
    kProgramTextured = 1u << 2,   // samples _MainTex (untextured materials skip the fetch)
    kProgramGlossy = 1u << 3,     // per-pixel sun highlight (_Glossiness > 0)
    kProgramInstanced = 1u << 4,  // model matrices from uModels[gl_InstanceID] (shadow depth)
};

// Instances one instanced draw may carry (the length of uModels).
constexpr int kMaxInstances = 16;

// Builds the renderer's programs on first use, one per kind and flag set. The GLSL is
// written once: each source gets "#version 330 core" or "#version 300 es" (with
// precision statements) in front, so the same bodies run on desktop GL and GLES 3.
class ShaderLibrary {
public:
    explicit ShaderLibrary(bool gles) : gles_(gles) {}

    // Null when the program failed to build (logged once).
    ShaderProgram* Get(ProgramKind kind, uint32_t flags = 0);

private:
    std::string Header(uint32_t flags) const;
    bool gles_;
    std::map<uint64_t, std::unique_ptr<ShaderProgram>> programs_;
};

}  // namespace platform
