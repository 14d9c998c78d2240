// renderer.cpp — GL resources and the pass order of one frame.
//
//   Program        a linked shader program with uniform lookup
//   upload         rewriting a stream buffer, growing it only when needed
//   GpuInstance    one instance as the vertex shader reads it
//   Renderer::Impl GL objects, the cached terrain mesh and land mask,
//                  per-frame instance buckets by pass, shape and detail
//   draw passes    terrain, opaque instances, sky and sun, sea, translucent
//                  instances, rain, flash, interface
#include "app/frontend/renderer.h"

#include "app/frontend/gl.h"
#include "app/frontend/matrix.h"
#include "app/frontend/shaders.h"
#include "app/frontend/shapes.h"
#include "app/frontend/terrain_mesh.h"
#include "app/frontend/ui_batch.h"
#include "platform/port.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <future>
#include <optional>
#include <system_error>
#include <vector>

namespace cw::desktop {

namespace {

constexpr int kSeaCells = 96;
constexpr float kHighestWave = 1.2f; // metres above sea level the sea shader can reach
// Half size on screen, in pixels, below which instances use the coarser meshes, or none.
constexpr float kLowDetailPixels = 20;
constexpr float kTinyDetailPixels = 6;
constexpr float kTinyPixels = 0.6f;
constexpr int kMaxRainStreaks = 900;
// The terrain's patch list is gathered again only when the eye moved or turned
// this far; each gather looks from this far behind the eye with a lens this
// much wider, so what such a move brings into view is in the list already.
constexpr float kTerrainRegatherMetres = 0.5f;
constexpr float kTerrainRegatherDegrees = 3.0f;
constexpr float kTerrainGatherBack = 1.0f;
constexpr float kTerrainGatherWiden = 1.2f; // the tangent of the half angle

const void* byteOffset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

/// A linked program. Whatever it shares with the others comes from the frame
/// block; its own few uniforms are looked up once, at link time, and a value
/// it already holds is not sent again.
struct Program {
    GLuint id = 0;
    GLint color = -1; // u_color, where the program has one
    Color sentColor{-1, -1, -1, -1};
    void setColor(Color c) {
        if (color < 0 || c == sentColor) return;
        gl::Uniform4f(color, c.r, c.g, c.b, c.a);
        sentColor = c;
    }
};

/// The frame block of shaders.h as the uniform buffer holds it (std140: every
/// field a vec4 or a mat4).
struct FrameBlock {
    float viewProj[16];
    float eyeAmbient[4];
    float toSunTime[4];
    float fogColorSeaLevel[4];
    float fogWaveAspect[4];
    float deepRadius[4];
    float skyTop[4];
    float skyHorizon[4];
    float seaColor[4];
    float centre[4];
    float screenSun[4];
};
static_assert(sizeof(FrameBlock) == 16 * 4 + 10 * 16,
              "the frame block's layout must match the shaders'");
constexpr GLuint kFrameBinding = 0;

/// The GL state a frame sets, with what was last set: a pass asks for what it
/// needs and only changes reach the driver. Forgotten at each frame's start,
/// as anything else drawn between frames may have changed it.
class GlState {
  public:
    void forget() { *this = GlState{}; }
    void enable(GLenum cap, bool on) {
        int& known = cap == GL_BLEND ? blend_ : cap == GL_DEPTH_TEST ? depthTest_ : cullFace_;
        if (known == (on ? 1 : 0)) return;
        on ? gl::Enable(cap) : gl::Disable(cap);
        known = on ? 1 : 0;
    }
    void depthMask(bool on) {
        if (depthMask_ == (on ? 1 : 0)) return;
        gl::DepthMask(on ? GL_TRUE : GL_FALSE);
        depthMask_ = on ? 1 : 0;
    }
    void depthFunc(GLenum f) {
        if (depthFunc_ == f) return;
        gl::DepthFunc(f);
        depthFunc_ = f;
    }
    void use(const Program& p) {
        if (program_ == p.id) return;
        gl::UseProgram(p.id);
        program_ = p.id;
    }
    void vao(GLuint v) {
        if (vao_ == v) return;
        gl::BindVertexArray(v);
        vao_ = v;
    }

  private:
    int blend_ = -1, depthTest_ = -1, cullFace_ = -1, depthMask_ = -1; // -1 unknown
    GLenum depthFunc_ = 0;
    GLuint program_ = ~0u, vao_ = ~0u;
};

bool compile(GLenum type, const std::string& source, GLuint& out, std::string& error) {
    GLuint s = gl::CreateShader(type);
    const char* text = source.c_str();
    gl::ShaderSource(s, 1, &text, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        gl::DeleteShader(s);
        return false;
    }
    out = s;
    return true;
}

bool link(Program& p, const std::string& vs, const std::string& fs, std::string& error) {
    const std::string header = gl::shaderHeader();
    GLuint v = 0, f = 0;
    const std::string front = header + shaders::kFrameBlock;
    if (!compile(GL_VERTEX_SHADER, front + vs, v, error)) return false;
    if (!compile(GL_FRAGMENT_SHADER, front + fs, f, error)) {
        gl::DeleteShader(v);
        return false;
    }
    p.id = gl::CreateProgram();
    gl::AttachShader(p.id, v);
    gl::AttachShader(p.id, f);
    gl::LinkProgram(p.id);
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        return false;
    }
    const GLuint block = gl::GetUniformBlockIndex(p.id, "Frame");
    if (block != GL_INVALID_INDEX) gl::UniformBlockBinding(p.id, block, kFrameBinding);
    p.color = gl::GetUniformLocation(p.id, "u_color");
    p.sentColor = Color{-1, -1, -1, -1};
    // Samplers name their texture unit for good: the atlas on 0, the icons on 1.
    gl::UseProgram(p.id);
    if (const GLint atlas = gl::GetUniformLocation(p.id, "u_atlas"); atlas >= 0)
        gl::Uniform1i(atlas, 0);
    if (const GLint icons = gl::GetUniformLocation(p.id, "u_icons"); icons >= 0)
        gl::Uniform1i(icons, 1);
    gl::UseProgram(0);
    return true;
}

/// A shader body with the lighting and fog functions in front of it.
std::string litFs(const char* body) { return std::string("precision highp float;\n") + shaders::kLitCommon + body; }

/// Writes `bytes` into `buffer` (bound to `target`), growing its storage only
/// when it is too small: a steady frame allocates nothing in the driver.
/// Vertex data is read when the draw is issued, so rewriting it next frame
/// never waits on the rasteriser.
void upload(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    gl::BindBuffer(target, buffer);
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        gl::BufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    gl::BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

/// One instance as the vertex shader reads it: the rows of its affine model
/// matrix, the columns of its normal matrix (worked out here once instead of
/// for every vertex) and its colour.
struct GpuInstance {
    float rows[3][4];
    float normal[3][4];
    float color[4];
};
static_assert(sizeof(GpuInstance) == 112, "instance layout must match the attribute pointers");
constexpr GLuint kInstanceAttribs = 7; // vec4s from location 2 on

GpuInstance gpuInstance(const DrawInstance& d) {
    GpuInstance g{};
    const float* m = d.model;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) g.rows[r][c] = m[c * 4 + r];
    // Normals go through the inverse transpose; the cofactor matrix is that up
    // to the determinant, whose sign alone matters before normalising.
    const Vec3 a{m[0], m[1], m[2]}, b{m[4], m[5], m[6]}, c{m[8], m[9], m[10]};
    const float sign = dot(a, cross(b, c)) < 0 ? -1.0f : 1.0f;
    const Vec3 cols[3] = {cross(b, c) * sign, cross(c, a) * sign, cross(a, b) * sign};
    for (int i = 0; i < 3; ++i) {
        g.normal[i][0] = cols[i].x, g.normal[i][1] = cols[i].y, g.normal[i][2] = cols[i].z;
    }
    g.color[0] = d.color.r, g.color[1] = d.color.g, g.color[2] = d.color.b;
    g.color[3] = std::min(d.color.a, 1.0f);
    return g;
}

struct TerrainKey {
    bool present = false;
    int revision = 0;
    float originX = 0, originZ = 0, size = 0, seaLevel = 0;
    bool operator==(const TerrainKey&) const = default;
};

TerrainKey terrainKeyOf(const RenderList& list) {
    const TerrainView& t = list.terrain;
    return {t.present, t.revision, t.originX, t.originZ, t.size, list.sea ? list.seaLevel : -1e30f};
}

/// The ground's mesh for a list and where it hides the sea: no GL in it, so
/// it can be made on another thread.
struct BuiltTerrain {
    TerrainKey key;
    TerrainMesh mesh;
    LandMask land;
};

BuiltTerrain buildTerrain(const TerrainView& view, bool sea, float seaLevel,
                          const TerrainKey& key) {
    BuiltTerrain b;
    b.key = key;
    TerrainMeshOptions options;
    // Deep sea floor is hidden by the water (and tinted to the deep colour the
    // sky below the horizon shows anyway); leave those cells out.
    if (sea) options.dropBelow = seaLevel - 4.5f;
    b.mesh = buildTerrainMesh(view, options);
    // Above the highest wave (a storm's, with room to spare) the ground hides the sea.
    b.land.build(b.mesh, sea ? seaLevel + kHighestWave : 1e30f);
    return b;
}

/// What every pass of a frame shares: the camera and the light.
struct FrameView {
    int w = 0, h = 0;
    float aspect = 1, fov = 60, pixelsPerRadian = 1;
    Mat4 viewProj;
    CameraBasis basis;
    Vec3 deep, toSun;
    float farPlane = 800, sunUp = 0, seaRadius = 300;
};

} // namespace

struct Renderer::Impl {
    std::string error;
    RendererStats stats;
    Font font;
    bool initialised = false;
    bool timeTerrain = false;

    Program sky, sun, flat, terrain, instance, sea, rain, uiRect, uiText, uiIcon;
    GLuint emptyVao = 0;
    GLuint terrainVao = 0, terrainVbo = 0, terrainIbo = 0;
    size_t terrainIboCapacity = 0; // indices the buffer holds
    TerrainMesh terrainMesh;
    LandMask land; // where no sea needs drawing
    TerrainDrawList terrainDraw;
    bool terrainBuilt = false;
    TerrainKey terrainKey;
    std::future<BuiltTerrain> preparing;  // prepareTerrain's work under way
    std::optional<BuiltTerrain> prepared; // until a draw of a terrain uses or replaces it
    GLuint shapeVbo = 0, shapeIbo = 0, instanceVbo = 0;
    struct Range {
        size_t firstIndex = 0;
        GLsizei count = 0;
    } shapeRanges[kShapeCount][kShapeDetails];
    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
    GLsizei skyIndexCount = 0;
    GLuint seaVao = 0, seaVbo = 0, seaIbo = 0;
    struct SeaChunk {
        size_t firstIndex, indexCount;
        float minX, minZ, maxX, maxZ; // grid space, -1..1 (times the radius round the eye)
    };
    std::vector<SeaChunk> seaChunks;
    GLuint uiVao = 0, uiVbo = 0, atlasTex = 0, iconTex = 0;
    IconGrid iconGrid;
    std::vector<uint8_t> iconPixels;
    int iconW = 0, iconH = 0;
    void bakeIcons(const std::vector<RenderList>& scenes, int cell);
    uint64_t atlasUploaded = 0; // the font atlas version in the texture
    int atlasUploadedH = 0;
    size_t uiVboCapacity = 0, instanceVboCapacity = 0; // bytes
    UiBatch uiBatch;

    std::vector<const DrawInstance*> buckets[2][kShapeCount][kShapeDetails]; // [translucent][shape][detail]
    // Each bucket draws from a region of its own in the instance buffer,
    // through a vertex array pointed at that region once: a frame re-points
    // nothing until a bucket outgrows its region.
    struct BucketSlot {
        GLuint vao = 0;
        size_t base = 0, capacity = 0; // instances
        bool moved = false;            // its pointers need setting (layOutInstanceSlots)
    } slots[2][kShapeCount][kShapeDetails];
    size_t instanceSlots = 0;              // instances the buffer has room for
    std::vector<GpuInstance> instanceData; // laid out as the buffer is, region by region
    size_t instanceEnd = 0;                // past the last region in use this frame
    GLuint frameUbo = 0;
    FrameBlock frameBlock{};
    GlState state;
    // The terrain's index list of the last gather, kept while the camera stays near where it was.
    struct TerrainGather {
        bool valid = false;
        int builds = -1;
        Vec3 eye, forward;
        float fov = 0, aspect = 0, pixelsPerRadian = 0, fogStart = 0, fogEnd = 0;
    } terrainGather;
    // The interface as last laid out: the same items at the same scale are not laid out again.
    struct UiLayoutKey {
        std::vector<UiItem> items;
        float sx = 0, sy = 0;
        IconGrid icons;
        bool valid = false;
    } uiLaidOut;
    bool uiUploaded = false; // the vertex buffer holds uiBatch's vertices

    bool init(const RendererOptions& options);
    void shutdown();
    void buildShapes();
    void buildSea();
    void buildSky();
    void buildUi();
    void updateTerrain(const RenderList& list);
    void layOutInstanceSlots();
    void pointInstances(GLuint vao, size_t base);
    void drawInstances(bool translucent);
    void writeFrameBlock(const RenderList& list, const FrameView& view);
    [[nodiscard]] bool terrainGatherHolds(const RenderList& list, const FrameView& view) const;
    // One frame, pass by pass, in the order draw() runs them.
    void beginFrame(const RenderList& list, int w, int h, FrameView& view);
    void drawTerrain(const RenderList& list, const FrameView& view);
    void bucketInstances(const RenderList& list, const FrameView& view);
    [[nodiscard]] bool uploadInstances(); // false when there are none
    void drawSky(const RenderList& list, const FrameView& view);
    void drawSun(const RenderList& list, const FrameView& view);
    void drawSea(const RenderList& list, const FrameView& view);
    void drawWeather(const RenderList& list, const FrameView& view);
    void layOutInterface(const RenderList& list, int w, int h);
    void drawInterface(const RenderList& list, int w, int h);
    void draw(const RenderList& list, int w, int h);
};

bool Renderer::Impl::init(const RendererOptions& options) {
    if (!gl::loaded()) {
        error = "OpenGL functions are not loaded (open a Window first)";
        return false;
    }
    if (!link(sky, shaders::kSkyVs, shaders::kSkyFs, error) || !link(sun, shaders::kSunVs, shaders::kSunFs, error) ||
        !link(flat, shaders::kFullscreenVs, shaders::kFlatFs, error) ||
        !link(terrain, litFs(shaders::kTerrainVs), shaders::kVertexColourFs, error) ||
        !link(instance, litFs(shaders::kInstanceVs), shaders::kVertexColourFs, error) ||
        !link(sea, litFs(shaders::kSeaVs), shaders::kVertexColourFs, error) ||
        !link(rain, shaders::kRainVs, shaders::kRainFs, error) ||
        !link(uiRect, shaders::kUiVs, shaders::kUiRectFs, error) ||
        !link(uiText, shaders::kUiVs, shaders::kUiTextFs, error) ||
        !link(uiIcon, shaders::kUiVs, shaders::kUiIconFs, error)) {
        shutdown();
        return false;
    }
    gl::GenVertexArrays(1, &emptyVao);
    gl::GenBuffers(1, &frameUbo);
    gl::BindBuffer(GL_UNIFORM_BUFFER, frameUbo);
    gl::BufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    gl::BindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, frameUbo);
    buildShapes();
    buildSea();
    buildSky();

    if (!font.load(options.regularFont, options.boldFont)) {
        std::fprintf(stderr, "castaway: %s; interface text is not drawn\n", font.error().c_str());
    }
    buildUi();
    initialised = true;
    return true;
}

void Renderer::Impl::buildShapes() {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    for (int s = 0; s < kShapeCount; ++s)
        for (int detail = 0; detail < kShapeDetails; ++detail) {
            MeshData m = unitMesh(static_cast<Shape>(s), detail);
            // One buffer for all shapes; ES 3.0 has no base vertex, so indices are made absolute.
            const auto base = static_cast<uint32_t>(vertices.size());
            shapeRanges[s][detail].firstIndex = indices.size();
            shapeRanges[s][detail].count = static_cast<GLsizei>(m.indices.size());
            for (uint32_t i : m.indices) indices.push_back(base + i);
            vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
        }
    gl::GenBuffers(1, &shapeVbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, shapeVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                   vertices.data(), GL_STATIC_DRAW);
    gl::GenBuffers(1, &shapeIbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shapeIbo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    gl::GenBuffers(1, &instanceVbo);
    // The buckets' vertex arrays are made as the first instances arrive (layOutInstanceSlots).
}

/// Points `vao` at the shapes' mesh and at the instances from `base` on.
void Renderer::Impl::pointInstances(GLuint vao, size_t base) {
    gl::BindVertexArray(vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, shapeVbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), byteOffset(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), byteOffset(12));
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, shapeIbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint a = 2; a < 2 + kInstanceAttribs; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                                byteOffset(base * sizeof(GpuInstance) + (a - 2) * 16));
        gl::VertexAttribDivisor(a, 1);
    }
}

/// Gives every bucket a region with room to spare over what it holds now and
/// points its vertex array there; the buffer grows to hold them all. Runs when
/// a bucket outgrows its region: a few times as a game starts, then rarely.
void Renderer::Impl::layOutInstanceSlots() {
    size_t base = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s < kShapeCount; ++s)
            for (int d = 0; d < kShapeDetails; ++d) {
                BucketSlot& slot = slots[pass][s][d];
                const size_t n = buckets[pass][s][d].size();
                if (n > slot.capacity) slot.capacity = n + n / 2 + 16;
                slot.moved = slot.base != base || !slot.vao;
                slot.base = base;
                base += slot.capacity;
            }
    gl::BindVertexArray(0);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // The buffer's storage grows with room to spare; the regions that stayed
    // where they were keep their vertex arrays' pointers.
    if (base > instanceSlots) {
        instanceSlots = base + base / 2;
        gl::BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(instanceSlots * sizeof(GpuInstance)), nullptr,
                       GL_DYNAMIC_DRAW);
        instanceVboCapacity = instanceSlots * sizeof(GpuInstance);
    }
    for (auto& pass : slots)
        for (auto& shape : pass)
            for (BucketSlot& slot : shape) {
                if (slot.capacity == 0 || !slot.moved) continue;
                if (!slot.vao) gl::GenVertexArrays(1, &slot.vao);
                pointInstances(slot.vao, slot.base);
            }
    gl::BindVertexArray(0);
    state.forget();
    instanceData.resize(instanceSlots);
}

void Renderer::Impl::buildSea() {
    // Cells grow away from the centre: fine ripples near the eye, few
    // vertices out to the horizon.
    std::vector<float> grid;
    std::vector<uint32_t> indices;
    const int n = kSeaCells + 1;
    auto warp = [](float u) { return u * (0.25f + 0.75f * std::fabs(u)); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            grid.push_back(warp(-1 + 2.0f * static_cast<float>(i) / kSeaCells));
            grid.push_back(warp(-1 + 2.0f * static_cast<float>(j) / kSeaCells));
        }
    // In chunks, so the half of the sea behind the camera is never sent.
    constexpr int kChunk = 12;
    for (int cj = 0; cj < kSeaCells; cj += kChunk)
        for (int ci = 0; ci < kSeaCells; ci += kChunk) {
            SeaChunk chunk{indices.size(), 0, warp(-1 + 2.0f * static_cast<float>(ci) / kSeaCells),
                           warp(-1 + 2.0f * static_cast<float>(cj) / kSeaCells),
                           warp(-1 + 2.0f * static_cast<float>(std::min(ci + kChunk, kSeaCells)) / kSeaCells),
                           warp(-1 + 2.0f * static_cast<float>(std::min(cj + kChunk, kSeaCells)) / kSeaCells)};
            for (int j = cj; j < std::min(cj + kChunk, kSeaCells); ++j)
                for (int i = ci; i < std::min(ci + kChunk, kSeaCells); ++i) {
                    const auto a = static_cast<uint32_t>(j * n + i), b = a + 1;
                    const auto c = a + static_cast<uint32_t>(n), d = c + 1;
                    indices.insert(indices.end(), {a, c, d, a, d, b});
                }
            chunk.indexCount = indices.size() - chunk.firstIndex;
            seaChunks.push_back(chunk);
        }
    gl::GenVertexArrays(1, &seaVao);
    gl::BindVertexArray(seaVao);
    gl::GenBuffers(1, &seaVbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, seaVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), byteOffset(0));
    gl::GenBuffers(1, &seaIbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, seaIbo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    gl::BindVertexArray(0);
}

void Renderer::Impl::buildSky() {
    // Rings of elevation, close together near the horizon (where the
    // gradient bends and the sea's haze begins) and sparse overhead.
    static constexpr float kElevations[] = {-90, -45, -24, -14, -9, -6, -4, -2.5f, -1.5f, -0.75f, 0, 0.5f, 1, 1.75f,
                                            2.75f, 4, 6, 9, 13, 18, 25, 34, 46, 60, 75, 90};
    constexpr int kAround = 48;
    std::vector<float> dirs;
    std::vector<uint16_t> indices;
    const int rings = static_cast<int>(std::size(kElevations));
    for (int r = 0; r < rings; ++r) {
        const float e = radians(kElevations[r]);
        for (int a = 0; a <= kAround; ++a) {
            const float az = static_cast<float>(a) * 2 * kPi / kAround;
            dirs.insert(dirs.end(), {std::cos(e) * std::cos(az), std::sin(e), std::cos(e) * std::sin(az)});
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int a = 0; a < kAround; ++a) {
            const auto i0 = static_cast<uint16_t>(r * (kAround + 1) + a), i1 = static_cast<uint16_t>(i0 + 1);
            const auto j0 = static_cast<uint16_t>(i0 + kAround + 1), j1 = static_cast<uint16_t>(j0 + 1);
            indices.insert(indices.end(), {i0, j0, j1, i0, j1, i1});
        }
    skyIndexCount = static_cast<GLsizei>(indices.size());
    gl::GenVertexArrays(1, &skyVao);
    gl::BindVertexArray(skyVao);
    gl::GenBuffers(1, &skyVbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, skyVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), byteOffset(0));
    gl::GenBuffers(1, &skyIbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                   GL_STATIC_DRAW);
    gl::BindVertexArray(0);
}

void Renderer::Impl::buildUi() {
    gl::GenVertexArrays(1, &uiVao);
    gl::BindVertexArray(uiVao);
    gl::GenBuffers(1, &uiVbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof(UiVertex), nullptr, GL_STREAM_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), byteOffset(offsetof(UiVertex, x)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), byteOffset(offsetof(UiVertex, u)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                            byteOffset(offsetof(UiVertex, halfW)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                            byteOffset(offsetof(UiVertex, r)));
    gl::BindVertexArray(0);

    gl::GenTextures(1, &atlasTex);
    gl::BindTexture(GL_TEXTURE_2D, atlasTex);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t blank = 0;
    if (font.ok()) {
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED,
                       GL_UNSIGNED_BYTE, font.atlas().data());
        atlasUploaded = font.atlasVersion();
        atlasUploadedH = font.atlasHeight();
    } else {
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    }
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Renderer::Impl::shutdown() {
    // After the window is gone there is nothing left to delete (the context took it all).
    if (!gl::loaded() || !SDL_GL_GetCurrentContext()) {
        initialised = false;
        return;
    }
    for (Program* p : {&sky, &sun, &flat, &terrain, &instance, &sea, &rain, &uiRect, &uiText, &uiIcon}) {
        if (p->id) gl::DeleteProgram(p->id);
        p->id = 0;
    }
    for (GLuint* vao : {&emptyVao, &terrainVao, &skyVao, &seaVao, &uiVao}) {
        if (*vao) gl::DeleteVertexArrays(1, vao);
        *vao = 0;
    }
    for (auto& pass : slots)
        for (auto& shape : pass)
            for (BucketSlot& slot : shape) {
                if (slot.vao) gl::DeleteVertexArrays(1, &slot.vao);
                slot = BucketSlot{};
            }
    instanceSlots = instanceEnd = 0;
    for (GLuint* b : {&terrainVbo, &terrainIbo, &shapeVbo, &shapeIbo, &instanceVbo, &skyVbo,
                      &skyIbo, &seaVbo, &seaIbo, &uiVbo, &frameUbo}) {
        if (*b) gl::DeleteBuffers(1, b);
        *b = 0;
    }
    if (atlasTex) gl::DeleteTextures(1, &atlasTex);
    atlasTex = 0;
    if (iconTex) gl::DeleteTextures(1, &iconTex);
    iconTex = 0;
    iconGrid = {};
    terrainIboCapacity = 0;
    uiVboCapacity = instanceVboCapacity = 0;
    terrainMesh = TerrainMesh{};
    land = LandMask{};
    terrainBuilt = false;
    terrainGather = TerrainGather{};
    uiLaidOut = UiLayoutKey{};
    uiUploaded = false;
    state.forget();
    initialised = false;
}

void Renderer::Impl::updateTerrain(const RenderList& list) {
    const TerrainKey key = terrainKeyOf(list);
    if (terrainBuilt && key == terrainKey) return;
    terrainKey = key;
    terrainBuilt = true;
    if (preparing.valid()) prepared = preparing.get();
    if (prepared && prepared->key == key) {
        terrainMesh = std::move(prepared->mesh);
        land = std::move(prepared->land);
        prepared.reset();
    } else {
        BuiltTerrain b = buildTerrain(list.terrain, list.sea, list.seaLevel, key);
        terrainMesh = std::move(b.mesh);
        land = std::move(b.land);
        // The icons' scenes have no ground: what was made for the game's stays for its first draw.
        if (key.present) prepared.reset();
    }
    const TerrainMesh& mesh = terrainMesh;
    ++stats.terrainBuilds;
    if (mesh.indices.empty()) return;
    if (!terrainVao) {
        gl::GenVertexArrays(1, &terrainVao);
        gl::GenBuffers(1, &terrainVbo);
        gl::GenBuffers(1, &terrainIbo);
    }
    gl::BindVertexArray(terrainVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, terrainVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(TerrainVertex)),
                   mesh.vertices.data(), GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex), byteOffset(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex), byteOffset(12));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TerrainVertex), byteOffset(24));
    // The frame's indices change every frame; room for every patch at its finest.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, terrainIbo);
    terrainIboCapacity = mesh.indices.size();
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(terrainIboCapacity * sizeof(uint32_t)), nullptr,
                   GL_DYNAMIC_DRAW);
    gl::BindVertexArray(0);
}

void Renderer::Impl::drawInstances(bool translucent) {
    state.use(instance);
    for (int s = 0; s < kShapeCount; ++s) {
        for (int detail = 0; detail < kShapeDetails; ++detail) {
            const auto& bucket = buckets[translucent ? 1 : 0][s][detail];
            if (bucket.empty()) continue;
            // Planes are seen from both sides.
            state.enable(GL_CULL_FACE, static_cast<Shape>(s) != Shape::Plane);
            state.vao(slots[translucent ? 1 : 0][s][detail].vao);
            gl::DrawElementsInstanced(GL_TRIANGLES, shapeRanges[s][detail].count, GL_UNSIGNED_INT,
                                      byteOffset(shapeRanges[s][detail].firstIndex * sizeof(uint32_t)),
                                      static_cast<GLsizei>(bucket.size()));
            ++stats.drawCalls;
        }
    }
}

void Renderer::Impl::beginFrame(const RenderList& list, int w, int h, FrameView& v) {
    state.forget();
    gl::Viewport(0, 0, w, h);
    state.depthMask(true);
    gl::ClearColor(list.fogColor.r, list.fogColor.g, list.fogColor.b, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    v.w = w, v.h = h;
    v.aspect = static_cast<float>(w) / static_cast<float>(h);
    v.fov = std::clamp(list.fovYDeg, 5.0f, 170.0f);
    v.farPlane = 2.0f * std::max(list.fogEnd, 400.0f);
    v.viewProj =
        perspective(v.fov, v.aspect, 0.15f, v.farPlane) * lookAt(list.cameraEye, list.cameraTarget);
    v.pixelsPerRadian = static_cast<float>(h) / (2 * std::tan(radians(v.fov * 0.5f)));
    v.basis = cameraBasis(list.cameraEye, list.cameraTarget);
    // The colour of deep water: what the sea shows where no ground is near below it.
    v.deep = Vec3{list.seaColor.r, list.seaColor.g, list.seaColor.b} *
             (0.35f + 0.3f * std::clamp(list.ambient, 0.0f, 1.0f));
    v.toSun = (-list.sunDir).normalized();
    if (v.toSun.lengthSq() == 0) v.toSun = {0, 1, 0};
    v.sunUp = std::clamp(v.toSun.y * 4.0f, 0.0f, 1.0f);
    v.seaRadius = std::max(list.fogEnd * 1.3f, 300.0f);
    writeFrameBlock(list, v);
}

void Renderer::Impl::writeFrameBlock(const RenderList& list, const FrameView& v) {
    FrameBlock& b = frameBlock;
    const auto put = [](float* out, float x, float y, float z, float w) {
        out[0] = x, out[1] = y, out[2] = z, out[3] = w;
    };
    std::copy(std::begin(v.viewProj.m), std::end(v.viewProj.m), b.viewProj);
    const Vec3 eye = list.cameraEye;
    put(b.eyeAmbient, eye.x, eye.y, eye.z, std::clamp(list.ambient, 0.0f, 1.0f));
    put(b.toSunTime, v.toSun.x, v.toSun.y, v.toSun.z, std::fmod(list.time, 3600.0f));
    put(b.fogColorSeaLevel, list.fogColor.r, list.fogColor.g, list.fogColor.b,
        list.sea ? list.seaLevel : -1e30f);
    put(b.fogWaveAspect, list.fogStart, list.fogEnd, std::clamp(list.waveScale, 0.0f, 5.0f),
        v.aspect);
    put(b.deepRadius, v.deep.x, v.deep.y, v.deep.z, v.seaRadius);
    put(b.skyTop, list.skyTop.r, list.skyTop.g, list.skyTop.b, 1);
    put(b.skyHorizon, list.skyHorizon.r, list.skyHorizon.g, list.skyHorizon.b, 1);
    put(b.seaColor, list.seaColor.r, list.seaColor.g, list.seaColor.b, list.seaColor.a);
    put(b.centre, eye.x, list.seaLevel, eye.z, 1);
    put(b.screenSun, static_cast<float>(v.w), static_cast<float>(v.h), v.sunUp,
        std::tan(radians(4.5f)));
    gl::BindBuffer(GL_UNIFORM_BUFFER, frameUbo);
    gl::BufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &b);
}

/// True while the last gather of the terrain still covers what this frame
/// sees: the same ground and lens, the eye within half a metre of where it
/// was and turned less than three degrees. The gather looked from a little
/// behind the eye with a wider lens, so that much movement uncovers nothing.
bool Renderer::Impl::terrainGatherHolds(const RenderList& list, const FrameView& v) const {
    const TerrainGather& g = terrainGather;
    return g.valid && g.builds == stats.terrainBuilds && g.fov == v.fov && g.aspect == v.aspect &&
           g.pixelsPerRadian == v.pixelsPerRadian && g.fogStart == list.fogStart &&
           g.fogEnd == list.fogEnd && distance(g.eye, list.cameraEye) < kTerrainRegatherMetres &&
           dot(g.forward, v.basis.forward) >
               std::cos(radians(kTerrainRegatherDegrees));
}

void Renderer::Impl::drawTerrain(const RenderList& list, const FrameView& v) {
    state.enable(GL_BLEND, false);
    state.enable(GL_DEPTH_TEST, true);
    state.depthFunc(GL_LESS);
    state.enable(GL_CULL_FACE, true);
    gl::CullFace(GL_BACK);
    // Meshes wind counter-clockwise seen from outside; the left-handed view mirrors that.
    gl::FrontFace(GL_CW);
    updateTerrain(list);
    if (!list.terrain.present || terrainMesh.patches.empty()) return;
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    std::clock_t startCpu = 0;
    if (timeTerrain) {
        gl::Finish(); // the clear, and anything before, is not the terrain's
        start = Clock::now();
        startCpu = std::clock();
    }
    state.vao(terrainVao);
    if (!terrainGatherHolds(list, v)) {
        // Patches in view and nearer than the fog's end, each at the detail
        // its distance needs, near to far in one call.
        TerrainLodParams lod;
        lod.eye = list.cameraEye;
        lod.pixelsPerRadian = v.pixelsPerRadian;
        lod.fogStart = list.fogStart;
        lod.fogEnd = list.fogEnd;
        lod.maxDistance = list.fogEnd > list.fogStart ? list.fogEnd : 1e30f;
        const float wideFov = degrees(2 * std::atan(std::tan(radians(v.fov * 0.5f)) * kTerrainGatherWiden));
        const Vec3 back = v.basis.forward * kTerrainGatherBack;
        const Mat4 wide = perspective(std::min(wideFov, 175.0f), v.aspect, 0.15f,
                                      v.farPlane + kTerrainGatherBack) *
                          lookAt(list.cameraEye - back, list.cameraTarget - back);
        gatherTerrain(terrainMesh, Frustum(wide), lod, terrainDraw);
        terrainGather = {true,     stats.terrainBuilds, list.cameraEye, v.basis.forward, v.fov,
                         v.aspect, v.pixelsPerRadian,   list.fogStart,  list.fogEnd};
        const size_t count = std::min(terrainDraw.indices.size(), terrainIboCapacity);
        if (count > 0)
            gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                              static_cast<GLsizeiptr>(count * sizeof(uint32_t)),
                              terrainDraw.indices.data());
    }
    stats.terrainTriangles = terrainDraw.triangles;
    stats.terrainPatches = terrainDraw.patches;
    if (terrainDraw.indices.empty()) return;
    state.use(terrain);
    const size_t count = std::min(terrainDraw.indices.size(), terrainIboCapacity);
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, byteOffset(0));
    ++stats.drawCalls;
    if (timeTerrain) {
        gl::Finish();
        stats.terrainMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        stats.terrainCpuMs = 1000.0 * static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
    }
}

void Renderer::Impl::bucketInstances(const RenderList& list, const FrameView& v) {
    for (auto& pass : buckets)
        for (auto& shape : pass)
            for (auto& b : shape) b.clear();
    // Instances outside the view, or past the fog's end where they would be
    // pure fog colour against fog-coloured sea and horizon, are not sent at all.
    const Frustum frustum(v.viewProj);
    const float fogFar = list.fogEnd > list.fogStart ? list.fogEnd : 1e30f;
    for (const DrawInstance& inst : list.instances) {
        if (inst.color.a <= 0) continue;
        const auto s = static_cast<size_t>(inst.shape);
        if (s >= static_cast<size_t>(kShapeCount)) continue;
        const float* m = inst.model;
        const Vec3 centre{m[12], m[13], m[14]};
        // The unit meshes fit a sphere of radius sqrt(3)/2; the longest axis scales it.
        const float scale = std::sqrt(std::max({m[0] * m[0] + m[1] * m[1] + m[2] * m[2],
                                                m[4] * m[4] + m[5] * m[5] + m[6] * m[6],
                                                m[8] * m[8] + m[9] * m[9] + m[10] * m[10]}));
        const float radius = 0.8661f * scale;
        if (!frustum.intersects(centre, radius) || distance(centre, list.cameraEye) - radius > fogFar) {
            ++stats.culled;
            continue;
        }
        const float pixels =
            0.5f * scale * v.pixelsPerRadian / std::max(distance(centre, list.cameraEye), 0.01f);
        // Far pebbles and twigs under a pixel across would cover a pixel now
        // and then and flicker as the camera moves; they are left out.
        if (pixels < kTinyPixels) {
            ++stats.culled;
            continue;
        }
        // Round shapes drawn only a few dozen pixels across lose nothing with
        // half the segments, those a few pixels across with fewer still.
        const int detail = pixels < kTinyDetailPixels ? 2 : pixels < kLowDetailPixels ? 1 : 0;
        buckets[inst.color.a < 1 ? 1 : 0][s][detail].push_back(&inst);
    }
    const Vec3 eye = list.cameraEye;
    auto distSq = [&](const DrawInstance* d) {
        return (Vec3{d->model[12], d->model[13], d->model[14]} - eye).lengthSq();
    };
    // Opaque near to far (what is hidden is rejected before it is shaded), translucent far to near.
    for (auto& shape : buckets[0])
        for (auto& b : shape)
            std::sort(b.begin(), b.end(), [&](const DrawInstance* a, const DrawInstance* c) { return distSq(a) < distSq(c); });
    for (auto& shape : buckets[1])
        for (auto& b : shape)
            std::sort(b.begin(), b.end(), [&](const DrawInstance* a, const DrawInstance* c) { return distSq(a) > distSq(c); });
}

bool Renderer::Impl::uploadInstances() {
    bool fits = true;
    size_t total = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s < kShapeCount; ++s)
            for (int d = 0; d < kShapeDetails; ++d) {
                total += buckets[pass][s][d].size();
                if (buckets[pass][s][d].size() > slots[pass][s][d].capacity) fits = false;
            }
    stats.instances = static_cast<int>(total);
    if (total == 0) return false;
    if (!fits) layOutInstanceSlots();
    instanceEnd = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s < kShapeCount; ++s)
            for (int d = 0; d < kShapeDetails; ++d) {
                const auto& b = buckets[pass][s][d];
                if (b.empty()) continue;
                const BucketSlot& slot = slots[pass][s][d];
                GpuInstance* out = instanceData.data() + slot.base;
                for (const DrawInstance* inst : b)
                    *out++ = gpuInstance(*inst);
                instanceEnd = slot.base + b.size();
            }
    // One write up to the last region in use; the unused room between regions goes along.
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0,
                      static_cast<GLsizeiptr>(instanceEnd * sizeof(GpuInstance)),
                      instanceData.data());
    return true;
}

void Renderer::Impl::drawSky(const RenderList& list, const FrameView& v) {
    // After the opaque geometry: only the pixels still at the far plane
    // are shaded, which on a software renderer is most of the frame's saving.
    state.depthFunc(GL_LEQUAL);
    state.depthMask(false);
    state.enable(GL_CULL_FACE, false);
    state.use(sky);
    state.vao(skyVao);
    gl::DrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_SHORT, byteOffset(0));
    ++stats.drawCalls;
    drawSun(list, v);
    state.depthFunc(GL_LESS);
}

void Renderer::Impl::drawSun(const RenderList&, const FrameView& v) {
    // The sun's disc, added where the sky shows, while the sun is up and ahead.
    const float tanY = std::tan(radians(v.fov * 0.5f)), tanX = tanY * v.aspect;
    const float reach = std::min(std::atan(std::sqrt(tanX * tanX + tanY * tanY)) + 0.1f, kPi);
    if (v.sunUp <= 0 || dot(v.toSun, v.basis.forward) <= std::cos(reach)) return;
    state.enable(GL_BLEND, true);
    gl::BlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    state.use(sun);
    state.vao(emptyVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 6);
    ++stats.drawCalls;
    state.enable(GL_BLEND, false);
}

void Renderer::Impl::drawSea(const RenderList& list, const FrameView& v) {
    state.enable(GL_CULL_FACE, false);
    state.use(sea);
    state.vao(seaVao);
    const Frustum frustum(v.viewProj);
    const float seaRadius = v.seaRadius;
    const float waveHeight = 0.3f * std::clamp(list.waveScale, 0.0f, 5.0f) + 0.1f;
    size_t runStart = 0, runCount = 0;
    auto flush = [&] {
        if (runCount == 0) return;
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(runCount), GL_UNSIGNED_INT,
                         byteOffset(runStart * sizeof(uint32_t)));
        ++stats.drawCalls;
        runCount = 0;
    };
    for (const SeaChunk& c : seaChunks) {
        const Vec3 lo{list.cameraEye.x + c.minX * seaRadius, list.seaLevel - waveHeight,
                      list.cameraEye.z + c.minZ * seaRadius};
        const Vec3 hi{list.cameraEye.x + c.maxX * seaRadius, list.seaLevel + waveHeight,
                      list.cameraEye.z + c.maxZ * seaRadius};
        // Out of view, or wholly under the island where the ground hides it.
        if (!frustum.intersects((lo + hi) * 0.5f, (hi - lo).length() * 0.5f) ||
            (list.terrain.present && land.allLand(lo.x, lo.z, hi.x, hi.z))) {
            flush();
            continue;
        }
        stats.seaChunks++;
        if (runCount > 0 && runStart + runCount == c.firstIndex) {
            runCount += c.indexCount;
        } else {
            flush();
            runStart = c.firstIndex;
            runCount = c.indexCount;
        }
    }
    flush();
}

void Renderer::Impl::drawWeather(const RenderList& list, const FrameView&) {
    state.enable(GL_DEPTH_TEST, false);
    state.enable(GL_CULL_FACE, false);
    const float rainAmount = std::clamp(list.rain, 0.0f, 1.0f);
    const float flash = std::clamp(list.flash, 0.0f, 1.0f);
    if (rainAmount <= 0 && flash <= 0) return;
    state.vao(emptyVao);
    if (rainAmount > 0) {
        state.use(rain);
        rain.setColor(Color{0.78f, 0.82f, 0.9f, 0.25f + 0.2f * rainAmount});
        const int streaks = std::max(1, static_cast<int>(rainAmount * kMaxRainStreaks));
        gl::DrawArrays(GL_TRIANGLES, 0, streaks * 6);
        ++stats.drawCalls;
    }
    if (flash > 0) {
        state.use(flat);
        flat.setColor(Color{1, 1, 1, flash});
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
    }
}

void Renderer::Impl::layOutInterface(const RenderList& list, int w, int h) {
    const float sx = list.viewportW > 0 ? static_cast<float>(w) / static_cast<float>(list.viewportW) : 1.0f;
    const float sy = list.viewportH > 0 ? static_cast<float>(h) / static_cast<float>(list.viewportH) : 1.0f;
    UiLayoutKey& k = uiLaidOut;
    if (k.valid && k.sx == sx && k.sy == sy && k.icons.columns == iconGrid.columns &&
        k.icons.rows == iconGrid.rows && k.items == list.ui)
        return;
    const int atlasH = font.atlasHeight();
    uiBatch.build(list.ui, &font, sx, sy, iconGrid);
    // Glyphs drawn for the first time were baked into the atlas while the batch
    // was built; one that made the atlas taller moved every texture coordinate
    // laid out before it, so the batch is built again (all glyphs are in now).
    if (font.atlasHeight() != atlasH) uiBatch.build(list.ui, &font, sx, sy, iconGrid);
    k.items = list.ui; // copies into the strings' kept room: no allocation once they have grown
    k.sx = sx, k.sy = sy, k.icons = iconGrid, k.valid = true;
    uiUploaded = false;
    if (font.ok() && font.atlasVersion() != atlasUploaded) {
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, atlasTex);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (font.atlasHeight() != atlasUploadedH)
            gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED,
                           GL_UNSIGNED_BYTE, font.atlas().data());
        else
            gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font.atlasWidth(), font.atlasHeight(), GL_RED,
                              GL_UNSIGNED_BYTE, font.atlas().data());
        atlasUploaded = font.atlasVersion();
        atlasUploadedH = font.atlasHeight();
    }
}

void Renderer::Impl::drawInterface(const RenderList& list, int w, int h) {
    // In list order: rect and text runs, as few as the overlaps allow.
    layOutInterface(list, w, h);
    const auto& verts = uiBatch.vertices();
    stats.uiVertices = static_cast<int>(verts.size());
    if (verts.empty()) return;
    state.vao(uiVao);
    if (!uiUploaded) {
        upload(GL_ARRAY_BUFFER, uiVbo, uiVboCapacity, verts.data(), verts.size() * sizeof(UiVertex));
        uiUploaded = true;
    }
    bool textures = false;
    for (const UiRun& run : uiBatch.runs()) {
        if (run.kind == UiKind::Icon && !iconTex) continue;
        if (run.kind != UiKind::Rect && !textures) {
            // Texture units are the frame's to set: other drawing may have used them.
            gl::ActiveTexture(GL_TEXTURE1);
            gl::BindTexture(GL_TEXTURE_2D, iconTex);
            gl::ActiveTexture(GL_TEXTURE0);
            gl::BindTexture(GL_TEXTURE_2D, atlasTex);
            textures = true;
        }
        state.use(run.kind == UiKind::Text ? uiText : run.kind == UiKind::Icon ? uiIcon : uiRect);
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first),
                       static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
    }
}

void Renderer::Impl::draw(const RenderList& list, int w, int h) {
    const int builds = stats.terrainBuilds;
    stats = RendererStats{};
    stats.terrainBuilds = builds;
    if (!initialised || w <= 0 || h <= 0) return;
    FrameView view;
    beginFrame(list, w, h, view);
    drawTerrain(list, view);
    bucketInstances(list, view);
    if (uploadInstances()) drawInstances(false);
    drawSky(list, view);
    // Translucent: sea, then translucent instances, blended without depth writes.
    state.enable(GL_BLEND, true);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    state.depthMask(false);
    if (list.sea) drawSea(list, view);
    drawInstances(true);
    drawWeather(list, view);
    drawInterface(list, w, h);
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
}

void Renderer::Impl::bakeIcons(const std::vector<RenderList>& scenes, int cell) {
    if (!initialised || cell <= 0) return;
    if (scenes.empty()) {
        iconGrid = {};
        iconPixels.clear();
        iconW = iconH = 0;
        return;
    }
    const int n = static_cast<int>(scenes.size());
    const int cols = std::min(n, 8), rows = (n + cols - 1) / cols;
    iconW = cols * cell, iconH = rows * cell;
    iconPixels.assign(static_cast<size_t>(iconW) * static_cast<size_t>(iconH) * 4, 0);
    GLuint fbo = 0, colour = 0, depth = 0;
    gl::GenRenderbuffers(1, &colour);
    gl::BindRenderbuffer(GL_RENDERBUFFER, colour);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, cell, cell);
    gl::GenRenderbuffers(1, &depth);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, cell, cell);
    gl::GenFramebuffers(1, &fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const size_t bytes = static_cast<size_t>(cell) * static_cast<size_t>(cell) * 4;
    std::vector<uint8_t> rawA(bytes), rawB(bytes);
    // Drawn twice on two backgrounds: what differs is background (sky, fog and
    // the deep colour under the horizon alike) and turns transparent; the model
    // is the same both times.
    const auto drawOn = [&](RenderList s, Color bg, std::vector<uint8_t>& raw) {
        s.skyTop = s.skyHorizon = s.fogColor = s.seaColor = bg;
        draw(s, cell, cell);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, cell, cell, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    };
    for (int i = 0; i < n; ++i) {
        drawOn(scenes[static_cast<size_t>(i)], Color{1, 0, 1, 1}, rawA);
        drawOn(scenes[static_cast<size_t>(i)], Color{0, 1, 0, 1}, rawB);
        const int cx = (i % cols) * cell, cy = (i / cols) * cell;
        for (int y = 0; y < cell; ++y) {
            // GL's rows start at the bottom; the atlas's at the top.
            const size_t row = static_cast<size_t>(cell - 1 - y) * static_cast<size_t>(cell) * 4;
            const uint8_t* a = rawA.data() + row;
            const uint8_t* b = rawB.data() + row;
            uint8_t* dst = iconPixels.data() + (static_cast<size_t>(cy + y) * static_cast<size_t>(iconW) + static_cast<size_t>(cx)) * 4;
            for (int x = 0; x < cell; ++x, a += 4, b += 4, dst += 4) {
                const bool background = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
                dst[0] = a[0], dst[1] = a[1], dst[2] = a[2];
                dst[3] = background ? 0 : 255;
            }
        }
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::DeleteFramebuffers(1, &fbo);
    gl::DeleteRenderbuffers(1, &colour);
    gl::DeleteRenderbuffers(1, &depth);
    if (!iconTex) gl::GenTextures(1, &iconTex);
    gl::BindTexture(GL_TEXTURE_2D, iconTex);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iconW, iconH, 0, GL_RGBA, GL_UNSIGNED_BYTE, iconPixels.data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    iconGrid = {cols, rows};
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() {
    finishPreparing();
    shutdown();
}
bool Renderer::init(const RendererOptions& options) {
    impl_->shutdown();
    impl_->error.clear();
    return impl_->init(options);
}
void Renderer::shutdown() { impl_->shutdown(); }
const std::string& Renderer::error() const { return impl_->error; }
void Renderer::draw(const RenderList& list, int pixelW, int pixelH) { impl_->draw(list, pixelW, pixelH); }
const RendererStats& Renderer::stats() const { return impl_->stats; }
void Renderer::timeTerrainPass(bool on) {
    impl_->timeTerrain = on;
}
void Renderer::bakeIcons(const std::vector<RenderList>& scenes, int cell) { impl_->bakeIcons(scenes, cell); }
const std::vector<uint8_t>& Renderer::iconAtlas(int* width, int* height) const {
    if (width) *width = impl_->iconW;
    if (height) *height = impl_->iconH;
    return impl_->iconPixels;
}
const Font& Renderer::font() const { return impl_->font; }
void Renderer::prepareTerrain(const RenderList& list) {
    finishPreparing();
    impl_->prepared.reset();
    if (!list.terrain.present || port::hardwareThreads() < 2) return;
    try {
        impl_->preparing = std::async(std::launch::async, buildTerrain, list.terrain, list.sea,
                                      list.seaLevel, terrainKeyOf(list));
    } catch (const std::system_error&) {
        // No thread to be had: the first draw makes the mesh as it always did.
    }
}
bool Renderer::needsGround(const RenderList& list) const {
    if (!list.terrain.present || !impl_->initialised) return false;
    const bool prepared = impl_->prepared && impl_->prepared->key == terrainKeyOf(list);
    return !prepared && !(impl_->terrainBuilt && impl_->terrainKey == terrainKeyOf(list));
}

void Renderer::finishPreparing() {
    if (impl_->preparing.valid()) impl_->prepared = impl_->preparing.get();
}

} // namespace cw::desktop
