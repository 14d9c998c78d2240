// shapes.cpp — generation of the unit box, sphere, cylinder, cone, capsule and plane.
#include "app/frontend/shapes.h"

#include <algorithm>
#include <cmath>

namespace cw::desktop {

namespace {


/// Segments round the axis and along curved profiles, per detail level.
/// Few enough that hundreds of instances stay cheap on software renderers and
/// phones; the lower levels are for shapes a few dozen, and a few, pixels
/// across. Eight slices at least, so every shape still reaches its box.
struct Tessellation {
    int slices, sphereStacks, capStacks;
};
constexpr Tessellation kDetail[kShapeDetails] = {{16, 10, 4}, {8, 6, 2}, {8, 4, 1}};

struct Ring {
    float radius, y;   // where the ring sits
    float nr, ny;      // its normal in the (radial, up) plane
};

void addVertex(MeshData& m, Vec3 p, Vec3 n) {
    n = n.normalized();
    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
}

/// A surface of revolution about y through `rings`, listed bottom to top.
void addLathe(MeshData& m, const std::vector<Ring>& rings, int slices) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (const Ring& r : rings) {
        for (int j = 0; j <= slices; ++j) {
            float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
            float c = std::cos(a), s = std::sin(a);
            addVertex(m, {r.radius * c, r.y, r.radius * s}, {r.nr * c, r.ny, r.nr * s});
        }
    }
    const auto row = static_cast<uint32_t>(slices + 1);
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
            uint32_t lo = base + i * row + j, hi = lo + row;
            m.indices.insert(m.indices.end(), {lo, hi, lo + 1, lo + 1, hi, hi + 1});
        }
    }
}

/// A flat disc of radius `r` at height `y`, facing up or down.
void addCap(MeshData& m, float r, float y, bool up, int slices) {
    const auto centre = static_cast<uint32_t>(m.vertices.size());
    Vec3 n{0, up ? 1.0f : -1.0f, 0};
    addVertex(m, {0, y, 0}, n);
    for (int j = 0; j <= slices; ++j) {
        float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
        addVertex(m, {r * std::cos(a), y, r * std::sin(a)}, n);
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
        uint32_t a = centre + 1 + j, b = a + 1;
        if (up) {
            m.indices.insert(m.indices.end(), {centre, b, a});
        } else {
            m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
}

MeshData box() {
    MeshData m;
    // Each face's normal with two edge directions whose cross product is that normal.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& f : faces) {
        const auto base = static_cast<uint32_t>(m.vertices.size());
        const Vec3 n = f[0], u = f[1], v = f[2];
        const float su[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, sv[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        for (int k = 0; k < 4; ++k) addVertex(m, n * 0.5f + u * su[k] + v * sv[k], n);
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

MeshData sphere(const Tessellation& t) {
    MeshData m;
    std::vector<Ring> rings;
    const int stacks = t.sphereStacks;
    for (int i = 0; i <= stacks; ++i) {
        float phi = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(stacks);
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    addLathe(m, rings, t.slices);
    return m;
}

MeshData cylinder(const Tessellation& t) {
    MeshData m;
    addLathe(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, t.slices);
    addCap(m, 0.5f, 0.5f, true, t.slices);
    addCap(m, 0.5f, -0.5f, false, t.slices);
    return m;
}

MeshData cone(const Tessellation& t) {
    MeshData m;
    // Side normal of a cone of radius 0.5 over height 1: (1, 0.5) in (radial, up).
    addLathe(m, {{0.5f, -0.5f, 1, 0.5f}, {0, 0.5f, 1, 0.5f}}, t.slices);
    addCap(m, 0.5f, -0.5f, false, t.slices);
    return m;
}

MeshData capsule(const Tessellation& t) {
    MeshData m;
    std::vector<Ring> rings;
    const int capStacks = t.capStacks;
    constexpr float kCapHeight = 0.25f;
    // Half-ellipsoid caps of radius 0.5 and height 0.25: normals scale by 1/axis².
    auto cap = [&](float centreY, float fromPhi) {
        for (int i = 0; i <= capStacks; ++i) {
            float phi = fromPhi + (kPi / 2) * static_cast<float>(i) / static_cast<float>(capStacks);
            float c = std::cos(phi), s = std::sin(phi);
            rings.push_back({0.5f * c, centreY + kCapHeight * s, c / 0.5f, s / kCapHeight});
        }
    };
    cap(-0.5f + kCapHeight, -kPi / 2);
    cap(0.5f - kCapHeight, 0);
    addLathe(m, rings, t.slices);
    return m;
}

MeshData plane() {
    MeshData m;
    const Vec3 n{0, 1, 0};
    addVertex(m, {-0.5f, 0, -0.5f}, n);
    addVertex(m, {-0.5f, 0, 0.5f}, n);
    addVertex(m, {0.5f, 0, 0.5f}, n);
    addVertex(m, {0.5f, 0, -0.5f}, n);
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

} // namespace

MeshData unitMesh(Shape shape, int detail) {
    const Tessellation& t = kDetail[std::clamp(detail, 0, kShapeDetails - 1)];
    switch (shape) {
    case Shape::Box: return box();
    case Shape::Sphere: return sphere(t);
    case Shape::Cylinder: return cylinder(t);
    case Shape::Cone: return cone(t);
    case Shape::Capsule: return capsule(t);
    case Shape::Plane: return plane();
    }
    return box();
}

} // namespace cw::desktop
