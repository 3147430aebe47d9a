/*
 * Holds the GLSL sources of the renderer and the UI, and builds programs from them on first
 * request. Get joins a header of version and feature defines with shared chunks and a stage's
 * body, compiles the pair and caches the result by kind and flags, failures included. The defines
 * decide which values pass from vertex to fragment stage, so an `out` and its matching `in` must
 * stay under conditions that agree. Uniform names and attribute locations are likewise a contract
 * with the code that draws.
 */
#include "platform/render/ShaderLibrary.h"

namespace platform {
namespace {

// Colour handling: material colours and textures are authored in display (gamma)
// space; lighting and fog are done on squared values (close to linear light) and the
// result is square-rooted back, which is cheap and keeps falloffs looking natural.
constexpr const char* kCommon = R"(
vec3 ToLinear(vec3 c) { return c * c; }
vec3 ToGamma(vec3 c) { return sqrt(max(c, vec3(0.0))); }
uniform vec4 uFogParams;  // x mode (0 off, 1 linear, 2 exp, 3 exp2), y start, z end, w density
uniform vec3 uFogColor;   // linear
float FogVisibility(float dist) {
    float visible = 1.0;
    if (uFogParams.x > 2.5) {
        float d = uFogParams.w * dist;
        visible = exp(-d * d);
    } else if (uFogParams.x > 1.5) {
        visible = exp(-uFogParams.w * dist);
    } else if (uFogParams.x > 0.5) {
        visible = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
    }
    return visible;
}
vec3 ApplyFog(vec3 linearColor, float dist) { return mix(uFogColor, linearColor, FogVisibility(dist)); }
)";

// Vertex stage of the lit, unlit and water programs. Folding the colours works because the square
// of a product is the product of the squares: (0.5 * 0.8)^2 = 0.16 = 0.25 * 0.64. Ambient light
// blends by the normal's height: n.y of 1 takes the sky colour, -1 the ground colour and 0 half of
// each. Emission goes into the fog term, so a texture does not tint it. With uFogless at 1 the
// visibility is 1 at any distance, which leaves only emission in that term.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uMainTexST;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;       // towards the sun
uniform vec3 uSunColor;     // linear, intensity applied
uniform vec3 uAmbientSky;   // linear
uniform vec3 uAmbientGround;
uniform vec3 uEmission;     // linear
uniform float uFogless;     // 1 for a material that shows through fog (keyword "_NOFOG")
out vec2 vUv;
out float vAlpha;
// Faces are flat, so everything but shadows, highlights and the texture is exact per
// vertex; and since squaring (to linear light) is multiplicative, the vertex colour,
// light and fog all fold into three terms here:
//   colour = vFogAdd + texture^2 * (vLitAmbient + vLitSun * shadow)
// which keeps the per-pixel work (the cost on software GL) to a few operations. With no
// texture, fog joins the ambient term, and with no shadow the sun joins it too: every
// term passed on is interpolated for every pixel.
out vec3 vLitAmbient;
#if defined(TEXTURED) || defined(SHADOWS)
out vec3 vLitSun;
#endif
#if defined(TEXTURED) || defined(WATER)
out vec3 vFogAdd;
#endif
#if defined(WATER) || defined(GLOSSY)
out vec4 vColor;
out float vFog;
out vec3 vWorldPos;
out vec3 vNormal;
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vShadowPos;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec4 base = aColor * uColor;
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    vAlpha = base.a;
    float fog = mix(FogVisibility(length(uCameraPos - world.xyz)), 1.0, uFogless);
    vec3 albedo = ToLinear(base.rgb) * fog;
#ifdef UNLIT
    vec3 ambient = albedo;
    vec3 sun = vec3(0.0);
#else
    vec3 ambient = albedo * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 sun = albedo * uSunColor * max(dot(n, uSunDir), 0.0);
#endif
    vec3 fogAdd = uFogColor * (1.0 - fog) + uEmission * fog;
#if defined(TEXTURED) || defined(WATER)
    vFogAdd = fogAdd;
    vLitAmbient = ambient;
#else
    vLitAmbient = ambient + fogAdd;
#endif
#if defined(TEXTURED) || defined(SHADOWS)
    vLitSun = sun;
#else
    vLitAmbient += sun;
#endif
#if defined(WATER) || defined(GLOSSY)
    vColor = base;
    vFog = fog;
    vWorldPos = world.xyz;
    vNormal = n;
#endif
#ifdef SHADOWS
    // Sampling from a point pushed out along the normal keeps lit faces free of acne
    // without a depth bias large enough to detach shadows from their casters.
    vShadowPos = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
#endif
    gl_Position = uViewProj * world;
}
)";

// Lit and Unlit (with UNLIT the sun term is zero and shadows are not compiled in).
constexpr const char* kLitFragment = R"(
in vec2 vUv;
in float vAlpha;
in vec3 vLitAmbient;
#if defined(TEXTURED) || defined(SHADOWS)
in vec3 vLitSun;
#endif
#ifdef TEXTURED
in vec3 vFogAdd;
#endif
#ifdef GLOSSY
in vec4 vColor;
in float vFog;
in vec3 vWorldPos;
in vec3 vNormal;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uGloss;
#endif
#ifdef SHADOWS
in vec3 vShadowPos;
uniform highp sampler2DShadow uShadowMap;
uniform vec4 uShadowParams;  // x strength, y texel size, z fade start, w fade end (metres)
#endif
uniform sampler2D uMainTex;
uniform float uCutoff;
layout(location = 0) out vec4 fragColor;

void main() {
    float alpha = vAlpha;
#ifdef TEXTURED
    vec4 t = texture(uMainTex, vUv);
    vec3 texel = t.rgb * t.rgb;
    alpha *= t.a;
#endif
#ifdef ALPHATEST
    if (alpha < uCutoff) discard;
#endif
    float sun = 1.0;
#ifdef SHADOWS
    // One comparison tap with bilinear filtering: a 2x2-texel soft edge. More taps
    // cost more than the rest of the shader on a software rasterizer. Shadows fade
    // out towards the edges of the shadowed square, reaching nothing at the edge, so
    // the fade alone keeps whatever lies beside the square unshadowed.
    vec3 p = vShadowPos;
    vec2 off = abs(p.xy - 0.5);
    float fade = clamp((0.5 - max(off.x, off.y)) * 12.0, 0.0, 1.0);
    sun = 1.0 - uShadowParams.x * fade * step(p.z, 1.0) * (1.0 - texture(uShadowMap, p));
#endif
#ifdef TEXTURED
    vec3 c = vFogAdd + texel * (vLitAmbient + vLitSun * sun);
#elif defined(SHADOWS)
    vec3 c = vLitAmbient + vLitSun * sun;
#else
    vec3 c = vLitAmbient;
#endif
#ifdef GLOSSY
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 h = normalize(v + uSunDir);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss));
    c += uSunColor * (specular * uGloss * 0.6 * sun * step(0.0, dot(n, uSunDir)) * vFog);
#endif
    fragColor = vec4(ToGamma(c), alpha);
}
)";

// The lighting normal comes from the waves and not from the mesh, and is built around straight up,
// so this suits level surfaces. The waves depend on world x and z, so neighbouring meshes continue
// one pattern. `facing` steers the look: at 1 (seen from straight above) the body is the shallow
// colour with uColor's alpha. At 0 (grazing) it is the deep colour, mixed 55% towards the
// brightened sky ambient, with uDeepColor's alpha plus 0.3, clamped to 1. Fog comes last, so it
// covers the highlight too.
constexpr const char* kWaterFragment = R"(
in float vFog;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vFogAdd;
uniform vec4 uColor;       // shallow colour, alpha = transparency when seen from above
uniform vec4 uDeepColor;
uniform sampler2D uMainTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uCameraPos;
uniform float uGloss;
uniform float uTime;
uniform vec2 uWaveParams;  // x wave scale (slope), y speed
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 p = vWorldPos.xz;
    float t = uTime * uWaveParams.y;
    // A few crossing sine waves give a moving normal without any texture.
    vec2 slope = vec2(cos(p.x * 0.9 + t * 1.3) + 0.6 * cos(p.x * 2.1 - p.y * 1.3 + t * 2.1),
                      cos(p.y * 0.7 - t * 1.1) + 0.6 * cos(p.y * 1.9 + p.x * 1.7 + t * 1.7)) * (0.25 * uWaveParams.x);
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 toCamera = uCameraPos - vWorldPos;
    float dist = length(toCamera);
    vec3 v = toCamera / max(dist, 0.001);
    float facing = max(dot(n, v), 0.0);
    float fresnel = pow(1.0 - facing, 4.0);
    vec3 shallow = ToLinear(vColor.rgb * texture(uMainTex, vUv).rgb);
    vec3 deep = ToLinear(uDeepColor.rgb);
    vec3 body = mix(shallow, deep, 1.0 - facing * facing);
    float ndl = max(dot(n, uSunDir), 0.0);
    vec3 c = body * (uAmbientSky * 0.9 + uSunColor * (0.35 + 0.65 * ndl));
    c = mix(c, uAmbientSky * 1.6, fresnel * 0.55);
    vec3 h = normalize(v + uSunDir);
    c += uSunColor * pow(max(dot(n, h), 0.0), 140.0) * (1.5 * uGloss);
    float alpha = clamp(mix(uColor.a, uDeepColor.a, 1.0 - facing) + fresnel * 0.3, 0.0, 1.0);
    fragColor = vec4(ToGamma(mix(uFogColor, c, vFog)), alpha);
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), a triangle that
// contains the whole clip square. Writing z equal to w puts it at depth 1 exactly, so over a depth
// buffer cleared to 1 it appears only if the depth test accepts equality. The division by w must
// stay, as the inverse projection returns homogeneous points.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewRot;   // inverse of projection x view rotation: clip to world direction
out vec3 vDir;
void main() {
    // One triangle covering the screen, on the far plane. The view ray is affine in
    // screen position, so interpolating it is exact and saves the per-pixel matrix.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewRot * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The square root makes the horizon colour give way quickly: at y = 0.25 the sky is already
// halfway to the zenith tint, while at y = -0.25 the ground colour is complete. The sun is a disc
// with a thin soft rim plus two glows, the 12th and 128th powers of the cosine, made by repeated
// multiplication. Adding 0.08 to y bounds the cloud coordinates at the horizon, where the clouds
// also fade out. Cover sets the noise threshold: with cover 0.5, noise of 0.7 gives (0.7 - 0.5) *
// 2.8 = 0.56.
constexpr const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uSkyTint;      // zenith, linear, exposure applied
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform vec4 uCloudColor;   // linear rgb (exposure applied), a = opacity
uniform vec4 uSkyParams;    // x, y cos and sin of the rotation, z cos of the sun's radius, w cloud cover
uniform vec3 uSunDir;
uniform vec3 uSunColor;     // exposure applied
uniform sampler2D uCloudTex;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDir);
    float y = dir.y;
    float up = sqrt(max(y, 0.0));
    float down = min(max(-y, 0.0) * 4.0, 1.0);
    vec3 c = mix(mix(uHorizonColor, uSkyTint, up), uGroundColor, down);
    float sd = max(dot(dir, uSunDir), 0.0);
    float s2 = sd * sd, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    float s256 = s16 * s16;
    s256 *= s256;
    s256 *= s256;
    float disc = clamp((sd - uSkyParams.z) * 1250.0 + 1.0, 0.0, 1.0);
    c += uSunColor * (disc * 4.0 + s8 * s4 * 0.25 + s256 * 0.6);
    // Clouds on a flat layer overhead: perspective comes for free and the layer
    // turns with _Rotation about the vertical.
    vec2 flat2 = vec2(uSkyParams.x * dir.x - uSkyParams.y * dir.z, uSkyParams.y * dir.x + uSkyParams.x * dir.z);
    vec2 uv = flat2 * (0.22 / (max(y, 0.0) + 0.08));
    float n = texture(uCloudTex, uv).a;
    float cover = uSkyParams.w;
    float amount = clamp((n - (1.0 - cover)) * 2.8, 0.0, 1.0) * clamp(y * 5.5, 0.0, 1.0);
    float shade = 0.8 + 0.3 * n;
    c = mix(c, uCloudColor.rgb * shade, amount * uCloudColor.a);
    fragColor = vec4(ToGamma(c), 1.0);
}
)";

// Locations 0 and 2 match those of the mesh vertex stage, so a mesh's vertex data serves both.
// With INSTANCED each instance picks its matrix by gl_InstanceID, so one draw may hold at most
// MAX_INSTANCES. The texture coordinate matters only to the alpha-tested variant; solid casters
// are drawn without setting uMainTexST.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
#ifdef INSTANCED
uniform mat4 uModels[MAX_INSTANCES];
#define MODEL uModels[gl_InstanceID]
#else
uniform mat4 uModel;
#define MODEL uModel
#endif
uniform vec4 uMainTexST;
out vec2 vUv;
void main() {
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    gl_Position = uViewProj * (MODEL * vec4(aPosition, 1.0));
}
)";

// There is no colour output, since the shadow framebuffer has only depth, which the rasterizer
// writes. A discarded pixel writes none and so lets light through: texture alpha 0.6 with tint
// alpha 0.5 gives 0.3, which a cut-off of 0.5 rejects.
constexpr const char* kShadowFragment = R"(
in vec2 vUv;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform float uCutoff;
void main() {
#ifdef ALPHATEST
    if ((texture(uMainTex, vUv) * uColor).a < uCutoff) discard;
#endif
}
)";

// The box follows the camera, but wrapping keeps each drop at its place in the world. Take a box
// 20 wide and a drop at 5: with the box starting at 90, mod(5 - 90, 20) = 15 puts it at 105;
// starting at 91, the remainder 14 gives 105 again. Only drops that leave on one side jump to the
// other, and the distance fade softens that. Each seed falls at 0.85 to 1.15 times the set speed,
// so the drops do not move in lockstep. About two thirds of the box lies above the camera.
constexpr const char* kRainVertex = R"(
layout(location = 0) in vec4 aSeed;  // xyz position in the box 0..1, w 0 head / 1 tail
uniform mat4 uViewProj;
uniform vec3 uRainCenter;
uniform vec3 uRainBox;
uniform vec3 uRainVelocity;
uniform float uRainStreak;
uniform float uTime;
out float vFade;
out float vDist;
void main() {
    vec3 boxMin = uRainCenter - vec3(uRainBox.x * 0.5, uRainBox.y * 0.35, uRainBox.z * 0.5);
    vec3 travelled = aSeed.xyz * uRainBox + uRainVelocity * (uTime * (0.85 + 0.3 * fract(aSeed.x * 17.0)));
    vec3 head = boxMin + mod(travelled - boxMin, uRainBox);
    vec3 p = head - normalize(uRainVelocity) * (uRainStreak * aSeed.w);
    vDist = length(p - uRainCenter);
    vFade = (1.0 - 0.85 * aSeed.w) * clamp(1.0 - vDist / (uRainBox.x * 0.55), 0.0, 1.0);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// The fade runs along the line from full at the head to 15% at the tail. The colour is already in
// display space, so no square root is taken.
constexpr const char* kRainFragment = R"(
in float vFade;
in float vDist;
uniform vec4 uColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(uColor.rgb, uColor.a * vFade);
}
)";

// Turns pixels into clip space and flips y, because GL's points up: on an 800x600 screen (0,0)
// becomes (-1,1) and (400,150) becomes (0,0.5). The parameters are interpolated like everything
// else, so all corners of a quad must carry the same ones.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;  // screen pixels, y down
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;    // x mode, then per mode
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    vec2 ndc = aPosition / uScreenSize * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
}
)";

// What both UI fragment programs read, and the coverage of a flat rounded rectangle:
// uv is the pixel's offset from the centre, params yz its half size, w its corner
// radius, antialiased over one pixel.
constexpr const char* kUiFragmentCommon = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
layout(location = 0) out vec4 fragColor;
float RoundRectCoverage() {
    vec2 q = abs(vUv) - vParams.yz + vec2(vParams.w);
    float dist = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - vParams.w;
    return clamp(0.5 - dist, 0.0, 1.0);
}
)";

// Every UI quad: params.x 0 draws texture x colour; 1 a distance-field glyph
// (params y = edge, z = softness); 2 a flat rounded rectangle. Software GL runs every
// path of a per-pixel branch anyway, so all three are computed and the mode selects,
// which keeps any mix of quads in one draw.
constexpr const char* kUiFragment = R"(
uniform sampler2D uUiTex;
void main() {
    vec4 t = texture(uUiTex, vUv);
    float glyph = smoothstep(vParams.y - vParams.z, vParams.y + vParams.z, t.a);
    vec4 c = vParams.x < 0.5 ? t : vec4(1.0, 1.0, 1.0, vParams.x < 1.5 ? glyph : RoundRectCoverage());
    fragColor = c * vColor;
}
)";

// Large flat rounded rectangles alone (panels): no texture fetch, which over a
// third of the screen is worth a draw of its own.
constexpr const char* kUiShapeFragment = R"(
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * RoundRectCoverage());
}
)";

// The kind fills the upper 32 bits and the flags the lower, so different pairs cannot collide:
// kind 2 with flags 5 gives 0x200000005.
uint64_t Key(ProgramKind kind, uint32_t flags) { return (static_cast<uint64_t>(kind) << 32) | flags; }

}  // namespace

// GLSL wants #version before anything else, so this text must lead each source. GLSL ES has no
// default float precision in fragment shaders, hence the precision lines.
std::string ShaderLibrary::Header(uint32_t flags) const {
    std::string h = gles_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                          : "#version 330 core\n";
    if (flags & kProgramShadows) h += "#define SHADOWS 1\n";
    if (flags & kProgramAlphaTest) h += "#define ALPHATEST 1\n";
    if (flags & kProgramTextured) h += "#define TEXTURED 1\n";
    if (flags & kProgramGlossy) h += "#define GLOSSY 1\n";
    // Taking the limit from kMaxInstances keeps the shader's array as long as the one
    // DrawSolidCasters fills.
    if (flags & kProgramInstanced) h += "#define INSTANCED 1\n#define MAX_INSTANCES " + std::to_string(kMaxInstances) + "\n";
    return h;
}

// The library owns the program; callers get a plain pointer, or null if it did not build, and must
// check for that. The map holds unique_ptrs, so adding programs does not move those already handed
// out.
ShaderProgram* ShaderLibrary::Get(ProgramKind kind, uint32_t flags) {
    const uint64_t key = Key(kind, flags);
    // A failed build is found here as well and gives null again without another compile.
    if (auto it = programs_.find(key); it != programs_.end()) return it->second->valid() ? it->second.get() : nullptr;
    const std::string h = Header(flags);
    std::string vs, fs, name;
    switch (kind) {
        case ProgramKind::Lit:
            name = "lit";
            vs = h + kCommon + kMeshVertex;
            fs = h + kCommon + kLitFragment;
            break;
        case ProgramKind::Unlit:
            name = "unlit";
            // The define follows the header because of #version. It makes the vertex stage drop
            // the sun term and pass the plain colour as ambient.
            vs = h + "#define UNLIT 1\n" + kCommon + kMeshVertex;
            fs = h + "#define UNLIT 1\n" + kCommon + kLitFragment;
            break;
        case ProgramKind::Water:
            name = "water";
            // Only the vertex stage tests WATER, to pass on the extra values; the water fragment
            // stage declares them unconditionally.
            vs = h + "#define WATER 1\n" + kCommon + kMeshVertex;
            fs = h + kCommon + kWaterFragment;
            break;
        case ProgramKind::Sky:
            name = "sky";
            vs = h + kSkyVertex;
            // Only the fragment stage needs the shared chunk, for ToGamma.
            fs = h + kCommon + kSkyFragment;
            break;
        case ProgramKind::ShadowDepth:
            name = "shadow";
            vs = h + kShadowVertex;
            fs = h + kShadowFragment;
            break;
        case ProgramKind::Rain:
            name = "rain";
            vs = h + kRainVertex;
            fs = h + kRainFragment;
            break;
        case ProgramKind::Ui:
            name = "ui";
            vs = h + kUiVertex;
            fs = h + kUiFragmentCommon + kUiFragment;
            break;
        case ProgramKind::UiShape:
            name = "ui shape";
            // The same vertex stage as the other UI program, so one vertex layout feeds both.
            vs = h + kUiVertex;
            fs = h + kUiFragmentCommon + kUiShapeFragment;
            break;
    }
    auto program = std::make_unique<ShaderProgram>();
    program->Build(name, vs, fs);
    ShaderProgram* result = program->valid() ? program.get() : nullptr;
    // Stored whether it built or not, so Get can remember failures. Moving the unique_ptr leaves
    // the program where it is, and `result` stays valid.
    programs_[key] = std::move(program);
    return result;
}

}  // namespace platform
