#include "platform/render/GlCallCounter.h"

#include <tuple>
#include <type_traits>

#include <epoxy/gl.h>

namespace platform {
namespace {

enum class Kind { Draw, DrawInstanced, Uniform, State, Program, Texture, VertexArray, Upload, Other };

GlCallCounts counts;
int installed = 0;

void Count(Kind kind, int64_t instances) {
    ++counts.total;
    switch (kind) {
        case Kind::Draw: ++counts.draws; counts.instances += 1; break;
        case Kind::DrawInstanced: ++counts.draws; counts.instances += instances; break;
        case Kind::Uniform: ++counts.uniforms; break;
        case Kind::Program: ++counts.programs; ++counts.stateChanges; break;
        case Kind::Texture: ++counts.textures; ++counts.stateChanges; break;
        case Kind::VertexArray: ++counts.vertexArrays; ++counts.stateChanges; break;
        case Kind::State: ++counts.stateChanges; break;
        case Kind::Upload: ++counts.uploads; break;
        case Kind::Other: break;
    }
}

// The instance count of an instanced draw: its last argument (the base-vertex and
// base-instance forms, where it is not, are not hooked).
template <class... A>
int64_t InstancesOf(A... args) {
    return static_cast<int64_t>(std::get<sizeof...(A) - 1>(std::forward_as_tuple(args...)));
}

// One hook per GL entry point, in front of the loader's pointer. The loader's pointer
// starts out at a stub that resolves the function on its first call, but only while
// the pointer still holds the stub, and then calls through the pointer: so the hook
// hands the pointer back for the length of each call and afterwards keeps whatever
// the pointer then holds (the resolved function) as its next.
template <auto& Pointer, Kind K, class F>
struct Hook;

template <auto& Pointer, Kind K, class R, class... A>
struct Hook<Pointer, K, R (*)(A...)> {
    static inline R (*next)(A...) = nullptr;

    static R Call(A... args) {
        if constexpr (K == Kind::DrawInstanced) Count(K, InstancesOf(args...));
        else Count(K, 1);
        Pointer = next;
        if constexpr (std::is_void_v<R>) {
            next(args...);
            Reinstall();
        } else {
            R r = next(args...);
            Reinstall();
            return r;
        }
    }
    static void Reinstall() {
        next = Pointer;
        Pointer = &Call;
    }
    static void Install() {
        if (Pointer == &Call) return;
        Reinstall();
    }
    static void Uninstall() {
        if (Pointer == &Call) Pointer = next;
    }
};

#define BREVLO_GL_HOOKS(X)                                                                                        \
    X(glDrawElements, Draw) X(glDrawArrays, Draw) X(glDrawElementsInstanced, DrawInstanced)                       \
    X(glDrawArraysInstanced, DrawInstanced)                                                                       \
    X(glUniform1f, Uniform) X(glUniform1i, Uniform) X(glUniform2f, Uniform) X(glUniform2fv, Uniform)              \
    X(glUniform3fv, Uniform) X(glUniform4fv, Uniform) X(glUniform4f, Uniform) X(glUniformMatrix3fv, Uniform)      \
    X(glUniformMatrix4fv, Uniform) X(glUniform1fv, Uniform) X(glUniform1iv, Uniform)                              \
    X(glUseProgram, Program) X(glBindTexture, Texture) X(glBindVertexArray, VertexArray)                          \
    X(glActiveTexture, State) X(glEnable, State) X(glDisable, State) X(glDepthFunc, State) X(glDepthMask, State)  \
    X(glCullFace, State) X(glFrontFace, State) X(glBlendFunc, State) X(glBlendFuncSeparate, State)                \
    X(glBlendEquation, State) X(glColorMask, State) X(glPolygonOffset, State) X(glViewport, State)                \
    X(glScissor, State) X(glBindFramebuffer, State) X(glBindBuffer, State) X(glBindBufferBase, State)             \
    X(glBindBufferRange, State) X(glClearColor, State) X(glClearDepth, State) X(glClearDepthf, State)             \
    X(glPixelStorei, State) X(glTexParameteri, State) X(glVertexAttribPointer, State)                             \
    X(glEnableVertexAttribArray, State) X(glVertexAttribDivisor, State)                                           \
    X(glBufferData, Upload) X(glBufferSubData, Upload) X(glTexImage2D, Upload) X(glTexSubImage2D, Upload)         \
    X(glClear, Other) X(glFlush, Other) X(glFinish, Other) X(glGetError, Other) X(glReadPixels, Other)

void InstallAll() {
#define X(name, kind) Hook<epoxy_##name, Kind::kind, decltype(epoxy_##name)>::Install();
    BREVLO_GL_HOOKS(X)
#undef X
}

void UninstallAll() {
#define X(name, kind) Hook<epoxy_##name, Kind::kind, decltype(epoxy_##name)>::Uninstall();
    BREVLO_GL_HOOKS(X)
#undef X
}

}  // namespace

GlCallCounter::GlCallCounter() {
    if (installed++ == 0) InstallAll();
    Reset();
}

GlCallCounter::~GlCallCounter() {
    if (--installed == 0) UninstallAll();
}

GlCallCounts GlCallCounter::Counts() const { return counts; }

void GlCallCounter::Reset() { counts = {}; }

}  // namespace platform
