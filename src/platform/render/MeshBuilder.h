#pragma once

#include <functional>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace platform {

class Material;

// Options of a road strip laid along a polyline.
struct RoadOptions {
    float width = 8.0f;
    // Metres of road per repeat of the texture along the road (v coordinate).
    float uvLength = 8.0f;
    // Height of the surface above the polyline points (keeps it above the terrain).
    float lift = 0.02f;
    bool closed = false;
    Color color = Color::White();
    // Kerbs along both edges when kerbWidth > 0: submesh 1, striped in two colours; a
    // top and the face towards the road (the outer face is left out: it is rarely seen
    // and would cost a third more vertices).
    float kerbWidth = 0.0f;
    float kerbHeight = 0.15f;
    float kerbStripe = 3.0f;  // metres per colour stripe
    Color kerbColor = Color::Hex(0xD83A2E);
    Color kerbColor2 = Color::White();
};

// Options of a terrain grid sampled from a height function.
struct TerrainOptions {
    Vec2 size{200, 200};   // x and z extent
    Vec2 centre{0, 0};     // world x, z of the middle (the height function gets world x, z)
    int cellsX = 50;
    int cellsZ = 50;
    std::function<float(float x, float z)> height;
    // Colour of a face from its mean height and slope (0 flat .. 1 vertical). Empty: the
    // default palette (sand below height 0, grass darkening upwards, rock on steep faces).
    std::function<Color(float height, float slope)> color;
    float uvPerMetre = 0.1f;
};

// One mesh placed into a combined mesh.
struct CombineInstance {
    const Mesh* mesh = nullptr;
    Mat4 transform{1.0f};
    Color tint = Color::White();
};

// Builders of the low-poly meshes the scenes are made of. Every mesh comes out
// flat-shaded (one vertex per face corner), centred on the origin unless stated, with
// uvs, per-vertex colours, one submesh, bounds set, and clockwise front faces.
class MeshBuilder {
public:
    // uvPerMetre 0: each face maps the whole texture; otherwise the texture tiles.
    static Mesh Box(Vec3 size, Color color = Color::White(), float uvPerMetre = 0.0f);
    // Axis along y. u runs once around the side (tyre treads wrap), v along the axis.
    static Mesh Cylinder(float radius, float height, int sides, Color color = Color::White(), bool caps = true);
    // A ramp inside the box of `size`: its floor at -y, rising from -z (zero height) to +z.
    static Mesh Wedge(Vec3 size, Color color = Color::White());
    // Grid in the xz plane at y = 0, facing up; uv 0..uvTiles across.
    static Mesh Plane(Vec2 size, int cellsX = 1, int cellsZ = 1, Color color = Color::White(), Vec2 uvTiles = {1, 1});
    static Mesh Sphere(float radius, int segments = 12, int rings = 8, Color color = Color::White());
    // Road through the points (world xz path, y followed). u runs 0..1 from the left
    // edge to the right edge, v is distance / uvLength, so markings repeat along it.
    static Mesh RoadStrip(const std::vector<Vec3>& points, const RoadOptions& options = {});
    static Mesh Terrain(const TerrainOptions& options);
    // The same terrain cut into tilesX x tilesZ meshes (cells split evenly, so each
    // tile has cellsX / tilesX cells across), each with its own bounds, so the renderer
    // culls the parts out of view instead of shading every vertex of a large map.
    // Vertices are in world x, z: place every tile at the origin.
    static std::vector<Mesh> TerrainTiles(const TerrainOptions& options, int tilesX, int tilesZ);
    static Color DefaultTerrainColor(float height, float slope);

    // --- combining ---------------------------------------------------------------------
    static void Transform(Mesh& mesh, const Mat4& transform);
    static void Tint(Mesh& mesh, Color tint);
    static void SetColor(Mesh& mesh, Color color);
    // Appends one flat triangle to a mesh with a single submesh, its corners reordered
    // if need be so that its front faces `outward` (zero: as given).
    static void AddTriangle(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Color color,
                            Vec3 outward = Vec3{0});
    // Appends src, transformed, into dst. Submesh i of src joins submesh i of dst, so a
    // multi-material part lands in the right slots. Rebuilds dst's index list: for many
    // parts, Combine is the linear-time route.
    static void Append(Mesh& dst, const Mesh& src, const Mat4& transform = Mat4(1.0f), Color tint = Color::White());
    static Mesh Combine(const std::vector<CombineInstance>& parts);
    // Finish() for a mesh drawn with `material` alone: an untextured material never reads
    // texture coordinates, so they do not go to the GPU (a third less of its bytes).
    static void FinishFor(Mesh& mesh, const Material& material);
    // Cuts a mesh spread over a wide area into pieces, one per square cell (metres, in
    // the xz plane) holding the triangles whose centre lies in it, so that cameras can
    // skip the pieces they do not see. Each piece keeps every submesh (some may be
    // empty) and only the vertices it uses; pieces come out ordered by cell.
    static std::vector<Mesh> SplitByArea(const Mesh& mesh, float cellSize);
    // The faces of the first `count` submeshes only, with just the vertices they use; the
    // others stay as empty submeshes, so a renderer's materials still line up.
    static Mesh KeepSubmeshes(const Mesh& mesh, int count);

    // Length of a polyline measured in the xz plane plus rise, point to point.
    static float PolylineLength(const std::vector<Vec3>& points, bool closed = false);
};

}  // namespace platform
