/*
 * Turns GLSL source pairs into linked GL programs and feeds them uniforms while skipping redundant
 * calls. Build compiles both stages, links them, then looks up every uniform location once. Use
 * must come before Set, because glUniform calls write to whichever program is current. The
 * single-value setters go through Changed, which compares against a CPU copy of what the program
 * already holds.
 */
#include "platform/render/ShaderProgram.h"

#include <cstring>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GpuContext.h"
#include "platform/services/Log.h"

namespace platform {
namespace {

// Indexed by the Uniform enum's value, so the order here must match the enum exactly. The
// assertion below compares only the lengths: two swapped names would still compile and send values
// to the wrong uniforms.
constexpr const char* kUniformNames[] = {
    "uViewProj", "uModel", "uModels", "uNormalMatrix", "uMainTexST", "uShadowMatrix", "uShadowNormalOffset",
    "uColor", "uMainTex", "uSunDir", "uSunColor", "uAmbientSky", "uAmbientGround", "uCameraPos", "uFogParams", "uFogColor",
    "uEmission", "uFogless", "uGloss", "uCutoff", "uShadowParams", "uShadowMap", "uTime", "uDeepColor", "uWaveParams",
    "uInvViewRot", "uSkyTint", "uHorizonColor", "uGroundColor", "uCloudColor", "uSkyParams", "uCloudTex",
    "uRainCenter", "uRainBox", "uRainVelocity", "uRainStreak", "uScreenSize", "uUiTex",
};
static_assert(std::size(kUniformNames) == static_cast<size_t>(Uniform::Count));

// Returns 0 on failure, after logging the driver's message and deleting the shader, so the caller
// has nothing to free for that stage.
GLuint Compile(GLenum stage, const std::string& source, const std::string& name) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        // The extra zeroed byte keeps the buffer a valid, terminated string even when the driver
        // reports a log length of 0.
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetShaderInfoLog(shader, len, nullptr, log.data());
        Log::Error("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    // A GL name means something only in the context that made it; in a later one the same number
    // could belong to another program.
    if (id_ && GpuContext::IsLive(generation_)) glDeleteProgram(id_);
}

// Both stages are compiled before either is checked, so one run logs the errors of both. The
// members are assigned only after a successful link.
bool ShaderProgram::Build(const std::string& name, const std::string& vs, const std::string& fs) {
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, name);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion, so these stay alive until the program itself
    // is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetProgramInfoLog(program, len, nullptr, log.data());
        Log::Error("shader " + name + " (link): " + log.data());
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    generation_ = GpuContext::Current();
    // A freshly linked program holds none of the values remembered earlier, so the copy must start
    // empty.
    held_ = {};
    for (int i = 0; i < static_cast<int>(Uniform::Count); ++i) locations_[i] = glGetUniformLocation(program, kUniformNames[i]);
    return true;
}

void ShaderProgram::Use() const { glUseProgram(id_); }

// Records the value before it is sent, so a caller given a location must make the GL call. For a
// Vec3, 3 words means 12 bytes compared; a Mat4's 16 words fill the array.
int ShaderProgram::Changed(Uniform u, const void* value, int words) const {
    const int l = location(u);
    if (l < 0) return -1;
    Held& held = held_[static_cast<int>(u)];
    const size_t bytes = static_cast<size_t>(words) * sizeof(uint32_t);
    // Bits, not values: -0 and +0 or two NaNs are different uniforms to GL.
    if (held.words == words && std::memcmp(held.bits.data(), value, bytes) == 0) return -1;
    held.words = words;
    std::memcpy(held.bits.data(), value, bytes);
    return l;
}

void ShaderProgram::Set(Uniform u, float v) const {
    if (const int l = Changed(u, &v, 1); l >= 0) glUniform1f(l, v);
}
void ShaderProgram::Set(Uniform u, int v) const {
    if (const int l = Changed(u, &v, 1); l >= 0) glUniform1i(l, v);
}
void ShaderProgram::Set(Uniform u, const Vec2& v) const {
    if (const int l = Changed(u, glm::value_ptr(v), 2); l >= 0) glUniform2fv(l, 1, glm::value_ptr(v));
}
void ShaderProgram::Set(Uniform u, const Vec3& v) const {
    if (const int l = Changed(u, glm::value_ptr(v), 3); l >= 0) glUniform3fv(l, 1, glm::value_ptr(v));
}
void ShaderProgram::Set(Uniform u, const Vec4& v) const {
    if (const int l = Changed(u, glm::value_ptr(v), 4); l >= 0) glUniform4fv(l, 1, glm::value_ptr(v));
}
void ShaderProgram::Set(Uniform u, const glm::mat3& m) const {
    if (const int l = Changed(u, glm::value_ptr(m), 9); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::Set(Uniform u, const Mat4& m) const {
    if (const int l = Changed(u, glm::value_ptr(m), 16); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m));
}
// Uploads from element 0: a span of 3 replaces the first three matrices and leaves the rest.
void ShaderProgram::Set(Uniform u, std::span<const Mat4> array) const {
    if (const int l = location(u); l >= 0 && !array.empty())
        glUniformMatrix4fv(l, static_cast<GLsizei>(array.size()), GL_FALSE, glm::value_ptr(array.front()));
}

}  // namespace platform
