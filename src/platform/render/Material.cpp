/*
 * Keeps a material's properties in small lists searched by name from front to back. Setters
 * overwrite an entry that exists and append one that does not, so a name occurs once in its list;
 * getters return a fallback for an unknown name and add nothing. The constructor seeds the
 * defaults of its shader through these same setters, and Create and later callers write over them.
 * Texture, offset and scale share one slot per name, and any of the three may be set first.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/render/Texture.h"

namespace platform {
namespace {
// Counts up from 1 for the whole process, so 0 is not handed out as an id.
uint64_t NextId() {
    static uint64_t next = 1;
    return next++;
}

// The pointer leads into the vector and holds only until the next append, so callers use it at
// once. Null means the name is absent.
template <class T>
T* FindNamed(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    for (auto& [key, value] : list)
        if (key == name) return &value;
    return nullptr;
}
template <class T>
const T* FindNamed(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    for (const auto& [key, value] : list)
        if (key == name) return &value;
    return nullptr;
}
}  // namespace

Material::Material(ShaderKind shaderKind, std::string materialName)
    : shader(shaderKind), name(std::move(materialName)), id_(NextId()) {
    // Set before the switch so that every shader kind has a _Color; Water then finds this entry
    // and overwrites it.
    SetColor("_Color", Color::White());
    switch (shader) {
        case ShaderKind::Sky:
            SetColor("_SkyTint", Color::Hex(0x3F7FD0));
            SetColor("_HorizonColor", Color::Hex(0xCFE3F0));
            SetColor("_GroundColor", Color::Hex(0x6F7A78));
            SetColor("_CloudColor", Color::Hex(0xFFFFFF));
            SetFloat("_Exposure", 1.0f);
            SetFloat("_Rotation", 0.0f);
            SetFloat("_SunSize", 0.04f);
            SetFloat("_CloudCover", 0.5f);
            break;
        case ShaderKind::Water:
            SetColor("_Color", Color::Hex(0x3A9AC0, 0.8f));
            SetColor("_DeepColor", Color::Hex(0x0E3F5C, 0.95f));
            SetFloat("_WaveScale", 0.35f);
            SetFloat("_WaveSpeed", 1.0f);
            SetFloat("_Glossiness", 0.8f);
            break;
        default:
            break;
    }
}

std::shared_ptr<Material> Material::Create(ShaderKind shaderKind, Color color, std::string materialName) {
    auto m = std::make_shared<Material>(shaderKind, std::move(materialName));
    // Written after the constructor's defaults, so it replaces Water's own _Color too.
    m->SetColor("_Color", color);
    return m;
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    // The copy constructor brings the id along, so without this line the clone would sort as the
    // same material. The textures stay shared, as only their pointers are copied.
    copy->id_ = NextId();
    return copy;
}

void Material::SetColor(std::string_view property, Color value) {
    if (Color* c = FindNamed(colors_, property)) {
        *c = value;
    } else {
        colors_.emplace_back(std::string(property), value);
    }
}

Color Material::GetColor(std::string_view property) const {
    const Color* c = FindNamed(colors_, property);
    return c ? *c : Color::Clear();
}

bool Material::HasColor(std::string_view property) const { return FindNamed(colors_, property) != nullptr; }

void Material::SetFloat(std::string_view property, float value) {
    if (float* f = FindNamed(floats_, property)) {
        *f = value;
    } else {
        floats_.emplace_back(std::string(property), value);
    }
}

float Material::GetFloat(std::string_view property, float fallback) const {
    const float* f = FindNamed(floats_, property);
    return f ? *f : fallback;
}

bool Material::HasFloat(std::string_view property) const { return FindNamed(floats_, property) != nullptr; }

Material::TextureSlot* Material::FindSlot(std::string_view property) {
    for (TextureSlot& s : textures_)
        if (s.name == property) return &s;
    return nullptr;
}

const Material::TextureSlot* Material::FindSlot(std::string_view property) const {
    for (const TextureSlot& s : textures_)
        if (s.name == property) return &s;
    return nullptr;
}

// Adds a slot with no texture, offset (0, 0) and scale (1, 1) when the name is new. The reference
// holds until another slot is added.
Material::TextureSlot& Material::Slot(std::string_view property) {
    if (TextureSlot* s = FindSlot(property)) return *s;
    textures_.push_back(TextureSlot{std::string(property), nullptr});
    return textures_.back();
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    // A null texture leaves the slot in place with its offset and scale; GetTexture then answers
    // as it does for an unknown name.
    Slot(property).texture = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const TextureSlot* s = FindSlot(property);
    return s ? s->texture : nullptr;
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset) { Slot(property).offset = offset; }

Vec2 Material::GetTextureOffset(std::string_view property) const {
    const TextureSlot* s = FindSlot(property);
    return s ? s->offset : Vec2{0, 0};
}

void Material::SetTextureScale(std::string_view property, Vec2 scale) { Slot(property).scale = scale; }

Vec2 Material::GetTextureScale(std::string_view property) const {
    const TextureSlot* s = FindSlot(property);
    return s ? s->scale : Vec2{1, 1};
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace platform
