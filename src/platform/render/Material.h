#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

class Texture;

// Which shader draws a material.
//  Lit:         sun, hemispheric ambient, shadows, fog; _Color x _MainTex x vertex colour.
//  Unlit:       _Color x _MainTex x vertex colour, fogged; no lighting.
//  Sky:         the procedural gradient sky (a RenderSettings or camera skybox).
//  Transparent: Lit, alpha-blended, drawn back to front after the opaque pass.
//  Water:       waving, fresnel-tinted, alpha-blended surface.
enum class ShaderKind { Lit, Unlit, Sky, Transparent, Water };

// A shared asset with named properties, looked up by the names the shaders use:
//   colours "_Color" (all), "_EmissionColor" (keyword "_EMISSION"),
//           Sky: "_SkyTint" (zenith), "_HorizonColor", "_GroundColor", "_CloudColor";
//           Water: "_DeepColor";
//   floats  "_Glossiness" (0..1 sun highlight), "_Cutoff" (alpha test, keyword
//           "_ALPHATEST_ON"), Sky: "_Exposure" (1 = normal), "_Rotation" (degrees about
//           the vertical), "_SunSize", "_CloudCover"; Water: "_WaveScale", "_WaveSpeed";
//   textures "_MainTex" (all but Sky), "_CloudTex" (Sky), each with offset and scale;
//   keyword "_NOFOG": drawn as if there were no fog (a goal's beacon seen from afar).
// Unknown names are kept and ignored by the shaders, so game code may set anything.
//
// Renderers share one material; MeshRenderer::material() hands out a private Clone().
class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = {});
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    static std::shared_ptr<Material> Create(ShaderKind shader, Color color = Color::White(), std::string name = {});
    // Same shader, properties and keywords; a new identity.
    std::shared_ptr<Material> Clone() const;

    ShaderKind shader;
    std::string name;

    void SetColor(std::string_view property, Color value);
    // Black with alpha 0 when the property was never set.
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    bool HasFloat(std::string_view property) const;

    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    // Added to uvs after scaling (uv * scale + offset), in texture repeats.
    void SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vec2 scale);
    Vec2 GetTextureScale(std::string_view property) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    // Distinct per material object (copies get their own); the renderer sorts by it.
    uint64_t id() const { return id_; }
    bool isTransparent() const { return shader == ShaderKind::Transparent || shader == ShaderKind::Water; }

private:
    struct TextureSlot {
        std::string name;
        std::shared_ptr<Texture> texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    TextureSlot* FindSlot(std::string_view property);
    const TextureSlot* FindSlot(std::string_view property) const;
    TextureSlot& Slot(std::string_view property);

    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<TextureSlot> textures_;
    std::vector<std::string> keywords_;
    uint64_t id_;
};

}  // namespace platform
