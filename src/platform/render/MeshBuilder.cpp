/*
 * Generates triangle meshes for simple solids, roads and terrain, and reworks existing meshes by
 * transforming, tinting, splitting and merging them. The generators feed faces to a FaceWriter,
 * which settles winding and normals from an outward direction and hands over the mesh with its
 * submesh ranges and bounds set. The splitting and merging functions first fill the vertex streams
 * a mesh lacks, so one index is valid in all of them, then rebuild the index list submesh by
 * submesh so that material slots keep their numbers. All of them read the CPU arrays, so they must
 * run before a mesh has let its arrays go.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "platform/render/Material.h"

namespace platform {
namespace {

constexpr float kTau = glm::two_pi<float>();

// Accumulates flat-shaded faces. A face given an outward direction is wound so that its
// front faces that way, whatever order its corners arrive in.
class FaceWriter {
public:
    // With the default zero outward vector the facing test in AddTriangle gives 0, so the corners
    // keep the order they came in.
    void Tri(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Color color, Vec3 outward = Vec3{0}) {
        MeshBuilder::AddTriangle(mesh, a, b, c, ua, ub, uc, color, outward);
    }

    // Corners in ring order (either direction). A flat quad shares its four corners
    // between its two triangles (still flat-shaded: one normal); a bent one is split.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud, Color color, Vec3 outward) {
        // Unit normals of the two halves on either side of the diagonal a-c. A dot product under
        // 0.99999, roughly a quarter of a degree of bend, counts as bent. A half without area has
        // no usable normal, so the length test comes first and sends it to Tri as well.
        const Vec3 n1 = glm::cross(b - a, c - a);
        const Vec3 n2 = glm::cross(c - a, d - a);
        const float l1 = glm::length(n1), l2 = glm::length(n2);
        if (l1 < 1e-12f || l2 < 1e-12f || glm::dot(n1 / l1, n2 / l2) < 0.99999f) {
            Tri(a, b, c, ua, ub, uc, color, outward);
            Tri(a, c, d, ua, uc, ud, color, outward);
            return;
        }
        const Vec3 corners[] = {a, b, c, d};
        const Vec2 uvs[] = {ua, ub, uc, ud};
        Polygon(corners, uvs, color, outward);
    }

    // A flat convex polygon, corners in ring order (either direction), sharing its
    // corners between its triangles: n corners make n - 2 triangles fanned from the
    // first (a cylinder cap: a third of a centre fan's vertices, two triangles fewer).
    void Polygon(std::span<const Vec3> corners, std::span<const Vec2> uvs, Color color, Vec3 outward) {
        // The first three corners decide normal and winding for the whole polygon, so they should
        // not lie on one line; if they do, outward supplies the normal and must not be zero. There
        // must be a uv for every corner.
        const size_t n = corners.size();
        if (n < 3) return;
        const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
        Vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
        const bool flip = glm::dot(normal, outward) < 0;
        const float len = glm::length(normal);
        normal = len > 1e-12f ? normal / len * (flip ? -1.0f : 1.0f) : glm::normalize(outward);
        for (size_t i = 0; i < n; ++i) {
            mesh.positions.push_back(corners[i]);
            mesh.normals.push_back(normal);
            mesh.uvs.push_back(uvs[i]);
            mesh.colors.push_back(color);
        }
        // Four corners give (0, 1, 2) and (0, 2, 3), or (0, 2, 1) and (0, 3, 2) when flipped. The
        // flip has to match the sign given to the normal above, or the face would be lit from its
        // back.
        for (uint32_t i = 1; i + 1 < n; ++i) {
            if (flip) mesh.indices.insert(mesh.indices.end(), {base, base + i + 1, base + i});
            else mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i + 1});
        }
    }

    // Closes the current index range as a submesh.
    void EndSubMesh() {
        // A range starts where the previous one ended, so the ranges cover the index list without
        // gaps: after a first range of 12 indices the next starts at 12.
        const uint32_t end = static_cast<uint32_t>(mesh.indices.size());
        const uint32_t start = mesh.submeshes.empty() ? 0 : mesh.submeshes.back().indexStart + mesh.submeshes.back().indexCount;
        mesh.submeshes.push_back({start, end - start});
    }

    // Closes a range only if none was closed before, so a builder that uses EndSubMesh must also
    // call it after its last faces, or they belong to no submesh. The mesh is moved out, which
    // leaves the writer spent.
    Mesh Finish(const char* name) {
        if (mesh.submeshes.empty()) EndSubMesh();
        mesh.name = name;
        mesh.MarkModified();
        return std::move(mesh);
    }

    Mesh mesh;
};

Color Scale(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Deterministic per-face shade variation: low-poly surfaces read better when
// neighbouring faces differ a little.
float FaceJitter(Vec3 p) {
    // Depends on the position alone, so rebuilding the same surface gives the same shades. Keeping
    // only the fraction brings the result into the range 0 to 1.
    const float h = std::sin(p.x * 12.9898f + p.z * 78.233f + p.y * 37.719f) * 43758.5453f;
    return h - std::floor(h);
}

// Right-hand direction of travel along `t` in the left-handed world (x right, z forward).
Vec3 RightOf(Vec3 t) {
    // Turns the horizontal part of t by a quarter: forward (0, 0, 1) gives (1, 0, 0), and (1, 0,
    // 0) gives (0, 0, -1). A vertical t has no horizontal part and falls back to +x.
    Vec3 r{t.z, 0, -t.x};
    const float len = glm::length(r);
    return len > 1e-6f ? r / len : Vec3{1, 0, 0};
}

// Brings every stream to one entry per position. Normals of the wrong count are computed afresh,
// while uvs and colours keep what they have and are padded or cut to length.
void FillMissing(Mesh& m) {
    if (m.normals.size() != m.positions.size()) m.RecalculateFlatNormals();
    m.uvs.resize(m.positions.size(), Vec2{0, 0});
    m.colors.resize(m.positions.size(), Color::White());
}

}  // namespace

Mesh MeshBuilder::Box(Vec3 size, Color color, float uvPerMetre) {
    FaceWriter w;
    const Vec3 h = size * 0.5f;
    struct Face {
        Vec3 n, u, v;
    };
    // u points right and v up as the face is seen from outside.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
    };
    for (const Face& f : faces) {
        // The axes are unit vectors along x, y or z, so the dot product with their absolute value
        // picks one half size: n = (-1, 0, 0) gives h.x.
        const float hn = glm::dot(glm::abs(f.n), h);
        const float hu = glm::dot(glm::abs(f.u), h);
        const float hv = glm::dot(glm::abs(f.v), h);
        const Vec3 c = f.n * hn;
        // With a positive uvPerMetre the texture repeats by real size, so a face 4 m wide at 0.5
        // spans 2 repeats; otherwise each face shows the texture once.
        const Vec2 uvMax = uvPerMetre > 0 ? Vec2{2 * hu, 2 * hv} * uvPerMetre : Vec2{1, 1};
        w.Quad(c - f.u * hu - f.v * hv, c + f.u * hu - f.v * hv, c + f.u * hu + f.v * hv, c - f.u * hu + f.v * hv,
               {0, 0}, {uvMax.x, 0}, uvMax, {0, uvMax.y}, color, f.n);
    }
    return w.Finish("Box");
}

Mesh MeshBuilder::Cylinder(float radius, float height, int sides, Color color, bool caps) {
    sides = std::max(sides, 3);
    FaceWriter w;
    const float hy = height * 0.5f;
    // Point i = sides comes round to point 0 again. The wall still writes separate vertices there,
    // because u is 1 at the end of the last side and 0 at the start of the first.
    auto ring = [&](int i, float y) {
        const float a = kTau * static_cast<float>(i) / sides;
        return Vec3{radius * std::cos(a), y, radius * std::sin(a)};
    };
    for (int i = 0; i < sides; ++i) {
        const float u0 = static_cast<float>(i) / sides;
        const float u1 = static_cast<float>(i + 1) / sides;
        // The direction through the middle of the side is its outward normal: with 4 sides, side 0
        // faces 45 degrees.
        const float mid = kTau * (i + 0.5f) / sides;
        const Vec3 out{std::cos(mid), 0, std::sin(mid)};
        w.Quad(ring(i, -hy), ring(i + 1, -hy), ring(i + 1, hy), ring(i, hy), {u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}, color, out);
    }
    if (caps) {
        std::vector<Vec3> corners(static_cast<size_t>(sides));
        std::vector<Vec2> uvs(corners.size());
        for (float y : {hy, -hy}) {
            for (int i = 0; i < sides; ++i) {
                corners[i] = ring(i, y);
                // Maps -radius..radius to 0..1, so the cap cuts a disc out of the texture. The
                // radius must not be 0 here.
                uvs[i] = {corners[i].x / (2 * radius) + 0.5f, corners[i].z / (2 * radius) + 0.5f};
            }
            // Both caps list their corners the same way round; Polygon reverses the one that would
            // face inwards.
            w.Polygon(corners, uvs, color, Vec3{0, y > 0 ? 1.0f : -1.0f, 0});
        }
    }
    return w.Finish("Cylinder");
}

// A ramp inside a box centred on the origin: it rises from the bottom edge at -z to full height at
// +z.
Mesh MeshBuilder::Wedge(Vec3 size, Color color) {
    FaceWriter w;
    const Vec3 h = size * 0.5f;
    const Vec3 b0{-h.x, -h.y, -h.z}, b1{h.x, -h.y, -h.z}, b2{h.x, -h.y, h.z}, b3{-h.x, -h.y, h.z};
    const Vec3 t2{h.x, h.y, h.z}, t3{-h.x, h.y, h.z};
    w.Quad(b0, b1, b2, b3, {0, 0}, {1, 0}, {1, 1}, {0, 1}, color, {0, -1, 0});
    // The slope runs along (0, h.y, h.z), and (0, h.z, -h.y) is perpendicular to it and points up.
    // For size (2, 1, 4) that is (0, 2, -0.5) against (0, 0.5, 2), whose dot product is 1 - 1 = 0.
    w.Quad(b0, b1, t2, t3, {0, 0}, {1, 0}, {1, 1}, {0, 1}, color, {0, h.z, -h.y});
    w.Quad(b2, b3, t3, t2, {0, 0}, {1, 0}, {1, 1}, {0, 1}, color, {0, 0, 1});
    w.Tri(b1, b2, t2, {0, 0}, {1, 0}, {1, 1}, color, {1, 0, 0});
    w.Tri(b0, b3, t3, {1, 0}, {0, 0}, {0, 1}, color, {-1, 0, 0});
    return w.Finish("Wedge");
}

// Lies at y = 0 around the origin, with size.y measured along z. Cells do not share vertices with
// their neighbours, so 2 by 3 cells make 6 quads and 24 vertices.
Mesh MeshBuilder::Plane(Vec2 size, int cellsX, int cellsZ, Color color, Vec2 uvTiles) {
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    FaceWriter w;
    auto at = [&](int i, int j) {
        return Vec3{(static_cast<float>(i) / cellsX - 0.5f) * size.x, 0, (static_cast<float>(j) / cellsZ - 0.5f) * size.y};
    };
    auto uv = [&](int i, int j) { return Vec2{static_cast<float>(i) / cellsX * uvTiles.x, static_cast<float>(j) / cellsZ * uvTiles.y}; };
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i)
            w.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), uv(i, j), uv(i + 1, j), uv(i + 1, j + 1),
                   uv(i, j + 1), color, kUp);
    return w.Finish("Plane");
}

Mesh MeshBuilder::Sphere(float radius, int segments, int rings, Color color) {
    segments = std::max(segments, 3);
    // The first and last ring are handled as separate cases below, so there must be at least two.
    rings = std::max(rings, 2);
    FaceWriter w;
    // Ring 0 is the top pole and ring number rings the bottom one; v runs from 1 down to 0
    // accordingly.
    auto at = [&](int r, int s) {
        const float phi = glm::pi<float>() * static_cast<float>(r) / rings;
        const float theta = kTau * static_cast<float>(s) / segments;
        return Vec3{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)} * radius;
    };
    auto uv = [&](int r, int s) { return Vec2{static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings}; };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const Vec3 p00 = at(r, s), p01 = at(r, s + 1), p10 = at(r + 1, s), p11 = at(r + 1, s + 1);
            // The sphere is centred on the origin, so the sum of the corners points away from its
            // middle and serves as the outward direction.
            const Vec3 out = p00 + p01 + p10 + p11;
            // At the top p00 and p01 are the same point, and at the bottom p10 and p11 are, so
            // these rings take one triangle per segment. With 8 segments and 4 rings that makes 8
            // + 2 * 16 + 8 = 48 triangles.
            if (r == 0) {
                w.Tri(p00, p11, p10, uv(r, s), uv(r + 1, s + 1), uv(r + 1, s), color, out);
            } else if (r == rings - 1) {
                w.Tri(p00, p01, p10, uv(r, s), uv(r, s + 1), uv(r + 1, s), color, out);
            } else {
                w.Quad(p00, p01, p11, p10, uv(r, s), uv(r, s + 1), uv(r + 1, s + 1), uv(r + 1, s), color, out);
            }
        }
    }
    return w.Finish("Sphere");
}

// Counts the span back to the start only for more than two points, the same condition RoadStrip
// uses. Three sides of a unit square measure 3 open; its four corners measure 4 closed.
float MeshBuilder::PolylineLength(const std::vector<Vec3>& points, bool closed) {
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += glm::length(points[i] - points[i - 1]);
    if (closed && points.size() > 2) total += glm::length(points.front() - points.back());
    return total;
}

Mesh MeshBuilder::RoadStrip(const std::vector<Vec3>& input, const RoadOptions& o) {
    FaceWriter w;
    std::vector<Vec3> pts = input;
    const bool closed = o.closed && pts.size() > 2;
    // Too few points for a span: the result has no vertices and one empty submesh.
    if (pts.size() < 2) return w.Finish("Road");
    // Repeating the first point turns the closing span into an ordinary one for the loops below.
    // The input must not repeat it already, as that would add a span of no length whose direction
    // falls back to +z.
    if (closed) pts.push_back(pts.front());
    const size_t n = pts.size();

    // Height is left out so that the cross-section stays level from edge to edge on a climb.
    auto flatDir = [](Vec3 a, Vec3 b) {
        Vec3 d{b.x - a.x, 0, b.z - a.z};
        const float len = glm::length(d);
        return len > 1e-6f ? d / len : Vec3{0, 0, 1};
    };
    // Cross-section frames: a mitred right vector at every point, so the edges stay
    // parallel through bends; the clamp stops hairpins from shooting spikes.
    std::vector<Vec3> right(n);
    std::vector<float> dist(n, 0);
    for (size_t i = 0; i < n; ++i) {
        Vec3 t;
        Vec3 segRight;
        const bool first = i == 0, last = i == n - 1;
        // Both ends of a loop get the same frame, made from the last and the first span, so the
        // strip meets itself without a gap.
        if ((first || last) && closed) {
            t = glm::normalize(flatDir(pts[n - 2], pts[0]) + flatDir(pts[0], pts[1]));
            segRight = RightOf(flatDir(pts[0], pts[1]));
        } else if (first) {
            t = flatDir(pts[0], pts[1]);
            segRight = RightOf(t);
        } else if (last) {
            t = flatDir(pts[n - 2], pts[n - 1]);
            segRight = RightOf(t);
        } else {
            const Vec3 sum = flatDir(pts[i - 1], pts[i]) + flatDir(pts[i], pts[i + 1]);
            // On a full reversal the two directions cancel and the sum cannot be normalised, so
            // the outgoing one is used.
            t = glm::length(sum) > 1e-6f ? glm::normalize(sum) : flatDir(pts[i], pts[i + 1]);
            segRight = RightOf(flatDir(pts[i], pts[i + 1]));
        }
        const Vec3 r = RightOf(t);
        // The mitre lengthens the vector by one over the cosine of half the bend. A right-angle
        // bend has a dot product of about 0.707 and a length of about 1.41; the floor of 0.35
        // limits the length to about 2.86.
        right[i] = r / std::max(glm::dot(r, segRight), 0.35f);
        if (i > 0) dist[i] = dist[i - 1] + glm::length(pts[i] - pts[i - 1]);
    }
    const float hw = o.width * 0.5f;
    const Vec3 lift{0, o.lift, 0};
    // A negative across lies left of the line and a positive one right of it. Road and kerbs both
    // place their points through this, so their shared edge coincides.
    auto edge = [&](size_t i, float across) { return pts[i] + right[i] * across + lift; };
    for (size_t i = 0; i + 1 < n; ++i) {
        // v grows by 1 for each uvLength travelled and carries on from span to span, so the
        // texture does not restart at every point. uvLength must not be 0.
        const float v0 = dist[i] / o.uvLength, v1 = dist[i + 1] / o.uvLength;
        w.Quad(edge(i, -hw), edge(i, hw), edge(i + 1, hw), edge(i + 1, -hw), {0, v0}, {1, v0}, {1, v1}, {0, v1}, o.color, kUp);
    }
    // Submesh 0 is the road surface. The kerbs, when there are any, become submesh 1, so they can
    // have their own material or be dropped with KeepSubmeshes.
    w.EndSubMesh();

    if (o.kerbWidth > 0) {
        const Vec3 up{0, o.kerbHeight, 0};
        for (int side : {-1, 1}) {
            const float inner = side * hw, outer = side * (hw + o.kerbWidth);
            for (size_t i = 0; i + 1 < n; ++i) {
                const float segLen = dist[i + 1] - dist[i];
                // Rounds to whole stripes per span, with at least one: 5 m at a stripe of 1.5 m is
                // 3.33, so 3 pieces. The floor of 0.1 keeps a tiny or zero stripe from dividing by
                // nothing or making a flood of faces.
                const int pieces = std::max(1, static_cast<int>(std::round(segLen / std::max(o.kerbStripe, 0.1f))));
                for (int k = 0; k < pieces; ++k) {
                    const float f0 = static_cast<float>(k) / pieces, f1 = static_cast<float>(k + 1) / pieces;
                    // Interpolates between the two mitred cross-sections, so neighbouring pieces
                    // share their ends exactly, through bends too.
                    auto at = [&](float f, float across) { return glm::mix(edge(i, across), edge(i + 1, across), f); };
                    const float mid = dist[i] + segLen * (f0 + f1) * 0.5f;
                    // The colour follows the distance along the whole line rather than k, so the
                    // pattern runs on across spans and matches on both sides. With a stripe of 2
                    // m, a piece centred at 3 m falls in stripe 1 and takes kerbColor2.
                    const Color c = (static_cast<int>(std::floor(mid / std::max(o.kerbStripe, 0.1f))) % 2) ? o.kerbColor2 : o.kerbColor;
                    const Vec3 i0 = at(f0, inner), i1 = at(f1, inner), o0 = at(f0, outer), o1 = at(f1, outer);
                    const float v0 = (dist[i] + segLen * f0) / o.uvLength, v1 = (dist[i] + segLen * f1) / o.uvLength;
                    w.Quad(i0 + up, o0 + up, o1 + up, i1 + up, {0, v0}, {1, v0}, {1, v1}, {0, v1}, c, kUp);
                    // Each piece has a top and this upright face on the road side. The sign turns
                    // the right vector inwards: on the left kerb side is -1, so it points right.
                    const Vec3 towardRoad = right[i] * static_cast<float>(-side);
                    w.Quad(i0, i1, i1 + up, i0 + up, {0, v0}, {0, v1}, {1, v1}, {1, v0}, c, towardRoad);
                }
            }
        }
        w.EndSubMesh();
    }
    return w.Finish("Road");
}

Color MeshBuilder::DefaultTerrainColor(float height, float slope) {
    const Color sand = Color::Hex(0xD8C48E), grass = Color::Hex(0x86B45A), darkGrass = Color::Hex(0x5A8F42);
    const Color rock = Color::Hex(0x8E8378);
    // Slope is the angle from level divided by 90 degrees, as Terrain computes it, so 0.6 is 54
    // degrees.
    if (slope > 0.6f) return rock;
    // Sand only below the ground's zero level (shores and banks), grass above, darker
    // with height, greying into rock as it steepens.
    Color c = height < -0.25f ? sand : Lerp(grass, darkGrass, height / 20.0f);
    // Fades from sand at -0.25 to grass at 0, which joins the two choices above without a hard
    // line; at -0.125 the mix is half and half.
    if (height >= -0.25f && height < 0.0f) c = Lerp(grass, sand, -height / 0.25f);
    // Reaches full rock at 0.6, where the early return takes over. A slope of 0.5 is half rock.
    if (slope > 0.4f) c = Lerp(c, rock, (slope - 0.4f) / 0.2f);
    return c;
}

Mesh MeshBuilder::Terrain(const TerrainOptions& o) {
    FaceWriter w;
    const int cx = std::max(o.cellsX, 1), cz = std::max(o.cellsZ, 1);
    // Heights are sampled once per grid point, so the cells around a point use the same position
    // and leave no cracks. N cells need N + 1 points along each axis.
    std::vector<Vec3> grid(static_cast<size_t>(cx + 1) * (cz + 1));
    for (int j = 0; j <= cz; ++j) {
        for (int i = 0; i <= cx; ++i) {
            const float x = o.centre.x + (static_cast<float>(i) / cx - 0.5f) * o.size.x;
            const float z = o.centre.y + (static_cast<float>(j) / cz - 0.5f) * o.size.y;
            grid[static_cast<size_t>(j) * (cx + 1) + i] = {x, o.height ? o.height(x, z) : 0.0f, z};
        }
    }
    auto at = [&](int i, int j) { return grid[static_cast<size_t>(j) * (cx + 1) + i]; };
    // Taken from the world position rather than the cell, so the texture runs on across separately
    // built tiles.
    auto uv = [&](Vec3 p) { return Vec2{p.x, p.z} * o.uvPerMetre; };
    auto face = [&](Vec3 a, Vec3 b, Vec3 c) {
        Vec3 n = glm::cross(b - a, c - a);
        // The corner order of a face does not matter here: the normal is turned upwards before the
        // slope is measured, and Tri fixes the winding from kUp.
        if (n.y < 0) n = -n;
        n = glm::normalize(n);
        // Gives 0 for level ground and 0.5 at 45 degrees. The clamp matters because rounding can
        // push n.y just above 1, where acos has no result.
        const float slope = std::acos(std::clamp(n.y, -1.0f, 1.0f)) / glm::half_pi<float>();
        const Vec3 centre = (a + b + c) / 3.0f;
        Color col = o.color ? o.color(centre.y, slope) : DefaultTerrainColor(centre.y, slope);
        // Varies the brightness between about 0.95 and 1.05 without touching alpha.
        col = Scale(col, 0.95f + 0.1f * FaceJitter(centre));
        w.Tri(a, b, c, uv(a), uv(b), uv(c), col, kUp);
    };
    for (int j = 0; j < cz; ++j) {
        for (int i = 0; i < cx; ++i) {
            const Vec3 p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1);
            // A flat cell (most of a drivable map) is one quad of four vertices.
            const Vec3 q1 = glm::cross(p10 - p00, p11 - p00), q2 = glm::cross(p11 - p00, p01 - p00);
            // The same diagonal and threshold as in Quad, which then shares the corners: 4
            // vertices where two separate triangles take 6. The whole cell gets one colour, so two
            // facets must not differ visibly in slope.
            if (glm::dot(glm::normalize(q1), glm::normalize(q2)) > 0.99999f) {
                const Vec3 centre = (p00 + p10 + p01 + p11) * 0.25f;
                Vec3 n = glm::normalize(q1);
                if (n.y < 0) n = -n;
                const float slope = std::acos(std::clamp(n.y, -1.0f, 1.0f)) / glm::half_pi<float>();
                Color col = o.color ? o.color(centre.y, slope) : DefaultTerrainColor(centre.y, slope);
                col = Scale(col, 0.95f + 0.1f * FaceJitter(centre));
                w.Quad(p00, p10, p11, p01, uv(p00), uv(p10), uv(p11), uv(p01), col, kUp);
                continue;
            }
            // Alternate the diagonal so the facets do not all lean one way.
            if ((i + j) % 2 == 0) {
                face(p00, p10, p11);
                face(p00, p11, p01);
            } else {
                face(p00, p10, p01);
                face(p10, p11, p01);
            }
        }
    }
    return w.Finish("Terrain");
}

// Tiles come out row by row, so tile (tx, tz) is at tz * tilesX + tx. Neighbours sample their
// common edge separately and fit together only if the height function depends on nothing but x and
// z.
std::vector<Mesh> MeshBuilder::TerrainTiles(const TerrainOptions& o, int tilesX, int tilesZ) {
    tilesX = std::max(tilesX, 1);
    tilesZ = std::max(tilesZ, 1);
    std::vector<Mesh> tiles;
    const Vec2 tileSize{o.size.x / tilesX, o.size.y / tilesZ};
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            TerrainOptions part = o;
            part.size = tileSize;
            // Starts at the low corner and steps to the middle of the tile: a size of 100 around 0
            // in 4 tiles puts the first centre at -50 + 25 * 0.5 = -37.5.
            part.centre = o.centre - o.size * 0.5f + tileSize * Vec2{tx + 0.5f, tz + 0.5f};
            // Whole-number division: 100 cells over 8 tiles give 12 each, 96 in all. The tiles
            // still cover the full size, with slightly larger cells.
            part.cellsX = std::max(1, o.cellsX / tilesX);
            part.cellsZ = std::max(1, o.cellsZ / tilesZ);
            tiles.push_back(Terrain(part));
        }
    }
    return tiles;
}

void MeshBuilder::Transform(Mesh& mesh, const Mat4& m) {
    const glm::mat3 linear(m);
    // The inverse transpose keeps normals perpendicular when the axes scale differently:
    // stretching x by 2 turns (1, 1, 0) into (0.5, 1, 0) before it is normalised. The linear part
    // must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    for (Vec3& p : mesh.positions) p = Vec3(m * Vec4(p, 1));
    for (Vec3& n : mesh.normals) {
        const Vec3 t = normalMatrix * n;
        const float len = glm::length(t);
        n = len > 1e-12f ? t / len : n;
    }
    // A mirroring transform turns every face inside out; swap two corners to undo it.
    if (glm::determinant(linear) < 0)
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    mesh.MarkModified();
}

void MeshBuilder::Tint(Mesh& mesh, Color t) {
    // Missing colours start as white, so the tint itself becomes their colour. Alpha is multiplied
    // as well, and repeated tints build up.
    mesh.colors.resize(mesh.positions.size(), Color::White());
    for (Color& c : mesh.colors) c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
    mesh.MarkModified();
}

void MeshBuilder::SetColor(Mesh& mesh, Color color) {
    mesh.colors.assign(mesh.positions.size(), color);
    mesh.MarkModified();
}

// Appends to all five arrays but leaves submeshes and bounds alone, so the caller has to close the
// range and call MarkModified. The vertex arrays must already run in parallel, or the new entries
// would not line up.
void MeshBuilder::AddTriangle(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Color color, Vec3 outward) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, outward) < 0) {
        std::swap(b, c);
        // The uvs move with their corners, and the normal turns so that it agrees with the new
        // winding.
        std::swap(ub, uc);
        n = -n;
    }
    const float len = glm::length(n);
    // A triangle without area takes its normal from outward, or straight up if that is zero too.
    n = len > 1e-12f ? n / len : (glm::length(outward) > 0 ? glm::normalize(outward) : Vec3{0, 1, 0});
    const uint32_t base = static_cast<uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), {a, b, c});
    mesh.normals.insert(mesh.normals.end(), {n, n, n});
    mesh.uvs.insert(mesh.uvs.end(), {ua, ub, uc});
    mesh.colors.insert(mesh.colors.end(), {color, color, color});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
}

namespace {

// A mesh of the given faces of `mesh` (index lists per submesh) holding only the
// vertices they use. `mesh` has every vertex stream filled.
Mesh Gathered(const Mesh& mesh, const std::vector<std::vector<uint32_t>>& bySub, const std::string& name) {
    Mesh m;
    // One map serves all submeshes, so a vertex used by two of them is stored once. The list 7, 9,
    // 7 becomes 0, 1, 0 with two vertices copied.
    std::unordered_map<uint32_t, uint32_t> remap;
    for (const auto& list : bySub) {
        // An empty list still gets its range, so later submeshes keep their numbers and with them
        // their materials.
        m.submeshes.push_back({static_cast<uint32_t>(m.indices.size()), static_cast<uint32_t>(list.size())});
        for (uint32_t i : list) {
            auto [it, fresh] = remap.try_emplace(i, static_cast<uint32_t>(m.positions.size()));
            if (fresh) {
                m.positions.push_back(mesh.positions[i]);
                m.normals.push_back(mesh.normals[i]);
                m.uvs.push_back(mesh.uvs[i]);
                m.colors.push_back(mesh.colors[i]);
            }
            m.indices.push_back(it->second);
        }
    }
    m.name = name;
    m.MarkModified();
    return m;
}

}  // namespace

std::vector<Mesh> MeshBuilder::SplitByArea(const Mesh& input, float cellSize) {
    Mesh mesh = input;
    FillMissing(mesh);
    const int subs = mesh.subMeshCount();
    struct Piece {
        std::vector<std::vector<uint32_t>> bySub;  // indices into `mesh`
    };
    // An ordered map, so the pieces come out sorted by cell and in the same order on each run.
    std::map<std::pair<int, int>, Piece> pieces;
    for (int s = 0; s < subs; ++s) {
        const SubMesh sm = mesh.GetSubMesh(s);
        for (uint32_t k = 0; k + 2 < sm.indexCount; k += 3) {
            const uint32_t* tri = &mesh.indices[sm.indexStart + k];
            const Vec3 c = (mesh.positions[tri[0]] + mesh.positions[tri[1]] + mesh.positions[tri[2]]) / 3.0f;
            // The floor matters below zero: with a cell size of 10, x = -5 belongs to cell -1,
            // while a bare cast would put it into cell 0. A triangle goes whole into the cell of
            // its centre, so a piece can reach over its border. cellSize must be above 0.
            const std::pair<int, int> cell{static_cast<int>(std::floor(c.x / cellSize)), static_cast<int>(std::floor(c.z / cellSize))};
            Piece& piece = pieces[cell];
            piece.bySub.resize(subs);
            piece.bySub[s].insert(piece.bySub[s].end(), tri, tri + 3);
        }
    }
    std::vector<Mesh> out;
    out.reserve(pieces.size());
    for (const auto& [cell, piece] : pieces) out.push_back(Gathered(mesh, piece.bySub, input.name));
    return out;
}

Mesh MeshBuilder::KeepSubmeshes(const Mesh& input, int count) {
    Mesh mesh = input;
    FillMissing(mesh);
    std::vector<std::vector<uint32_t>> bySub(static_cast<size_t>(mesh.subMeshCount()));
    // Submeshes from count on stay as empty ranges, while the vertices only they used are dropped.
    for (int s = 0; s < std::min(count, mesh.subMeshCount()); ++s) {
        const SubMesh sm = mesh.GetSubMesh(s);
        bySub[s].assign(mesh.indices.begin() + sm.indexStart, mesh.indices.begin() + sm.indexStart + sm.indexCount);
    }
    return Gathered(mesh, bySub, input.name);
}

void MeshBuilder::FinishFor(Mesh& mesh, const Material& material) {
    // Must come before Finish, which may upload the arrays and let them go. Dropping the uvs saves
    // 8 bytes a vertex on the GPU, but the mesh then has none for a textured material.
    if (!material.mainTexture()) mesh.uvs.clear();
    mesh.Finish();
}

Mesh MeshBuilder::Combine(const std::vector<CombineInstance>& parts) {
    Mesh out;
    std::vector<std::vector<uint32_t>> bySub;
    for (const CombineInstance& part : parts) {
        if (!part.mesh) continue;
        // Works on a copy, so the caller's mesh keeps its place and colours.
        Mesh piece = *part.mesh;
        FillMissing(piece);
        const bool identity = part.transform == Mat4(1.0f);
        if (!identity) Transform(piece, part.transform);
        if (!(part.tint == Color::White())) Tint(piece, part.tint);
        // Taken before the piece is appended, as it shifts the piece's indices: after 24 vertices,
        // index 0 becomes 24.
        const uint32_t base = static_cast<uint32_t>(out.positions.size());
        out.positions.insert(out.positions.end(), piece.positions.begin(), piece.positions.end());
        out.normals.insert(out.normals.end(), piece.normals.begin(), piece.normals.end());
        out.uvs.insert(out.uvs.end(), piece.uvs.begin(), piece.uvs.end());
        out.colors.insert(out.colors.end(), piece.colors.begin(), piece.colors.end());
        const int subs = piece.subMeshCount();
        // Submesh s of every part ends up in submesh s of the result, so parts should agree on
        // what each material slot means.
        if (static_cast<int>(bySub.size()) < subs) bySub.resize(subs);
        for (int s = 0; s < subs; ++s) {
            const SubMesh sm = piece.GetSubMesh(s);
            for (uint32_t k = 0; k < sm.indexCount; ++k) bySub[s].push_back(base + piece.indices[sm.indexStart + k]);
        }
    }
    // Ranges must be contiguous, so the indices are written only once all parts have added to
    // their lists.
    for (const auto& list : bySub) {
        out.submeshes.push_back({static_cast<uint32_t>(out.indices.size()), static_cast<uint32_t>(list.size())});
        out.indices.insert(out.indices.end(), list.begin(), list.end());
    }
    out.name = "Combined";
    out.MarkModified();
    return out;
}

void MeshBuilder::Append(Mesh& dst, const Mesh& src, const Mat4& transform, Color tint) {
    FillMissing(dst);
    // dst is emptied here, so src must be a different mesh. Combine returns a new mesh, which is
    // why the name is put back afterwards and the dynamic and keepArrays flags return to their
    // defaults.
    Mesh self = std::move(dst);
    std::vector<CombineInstance> parts{{&self, Mat4(1.0f), Color::White()}, {&src, transform, tint}};
    std::string name = self.name;
    dst = Combine(parts);
    dst.name = name;
}

}  // namespace platform
