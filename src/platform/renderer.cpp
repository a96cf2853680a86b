/*
 * Draws a frame with OpenGL ES 3.0 shaders: the 3D views, an optional blur, then the interface.
 * Init must succeed under a current context before anything is rendered, because it links the
 * programs and creates the built-in meshes in a fixed order. Render sends each view through
 * DrawView, which draws instanced meshes, lines, see-through surfaces and glows. With blur on, the
 * views go to an offscreen target that BlurInto softens and composes onto the window. DrawUi
 * finally turns the command list into one vertex buffer, split where the clip changes. The passes
 * share GL state, so they restore what later ones rely on.
 */
#include "platform/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/log.h"
#include "platform/gl.h"
#include "platform/icons.h"
#include "platform/vector_canvas.h"

namespace knotwork::platform {

// ---------------------------------------------------------------- geometry

void ComputeNormals(MeshGeometry& m) {
  // Every normal starts at zero because the loop below adds the triangles up; normals already in
  // the mesh are thrown away.
  m.normals.assign(m.positions.size(), Vector3(0));
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // A triangle with an index past the vertex list is skipped whole, so it adds to none of its
    // corners.
    if (a >= m.positions.size() || b >= m.positions.size() || c >= m.positions.size()) continue;
    // The cross product is left unnormalised. Its length is twice the triangle's area, so large
    // faces pull a shared vertex normal harder than slivers do.
    const Vector3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    m.normals[a] += n;
    m.normals[b] += n;
    m.normals[c] += n;
  }
  for (Vector3& n : m.normals) {
    const float l = glm::length(n);
    // A vertex without a usable triangle has a sum near zero. It gets the up vector, since
    // dividing by that length would put NaN or infinity into the shader.
    n = l > 1e-12f ? n / l : Vector3(0, 1, 0);
  }
}

// Walks rings from the north pole (phi 0) to the south pole (phi pi), giving a sphere of radius
// 0.5. The last column of each ring repeats the position of the first, so a ring has segments + 1
// vertices. MakeSphere(10, 18) yields 11 * 19 = 209 vertices and 18 * (2 * 10 - 2) = 324
// triangles. Both arguments must be above zero, as they are divisors.
MeshGeometry MakeSphere(int rings, int segments) {
  MeshGeometry m;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / rings;
    const float phi = v * 3.14159265f;
    for (int s = 0; s <= segments; ++s) {
      const float th = 6.2831853f * s / segments;
      const Vector3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
      m.positions.push_back(n * 0.5f);
      m.normals.push_back(n);
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // Vertex a is on ring r and b directly below it on the next ring, one row of segments + 1
      // vertices later.
      const uint32_t a = r * row + s, b = a + row;
      // At a pole a whole ring falls on one point, so one triangle of each quad has no area. The
      // first ring leaves out the upper one and the last ring the lower one.
      if (r != 0) { m.indices.insert(m.indices.end(), {a, a + 1, b}); }
      if (r != rings - 1) { m.indices.insert(m.indices.end(), {a + 1, b + 1, b}); }
    }
  return m;
}

// Builds an open tube of radius 0.5 along y from -1 to 1, so its length is 2 before the model
// matrix scales it. Vertices come in bottom and top pairs, with the first pair repeated at the end
// to close the ring.
MeshGeometry MakeRod(int segments) {
  MeshGeometry m;
  // Side only: the ends always sit inside the knots they join.
  for (int s = 0; s <= segments; ++s) {
    const float th = 6.2831853f * s / segments;
    const Vector3 n(std::cos(th), 0, std::sin(th));
    m.positions.push_back(Vector3(n.x * 0.5f, -1, n.z * 0.5f));
    m.normals.push_back(n);
    m.positions.push_back(Vector3(n.x * 0.5f, 1, n.z * 0.5f));
    m.normals.push_back(n);
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = s * 2;
    // With pairs laid out as bottom a, top a + 1, then the next pair a + 2 and a + 3, both
    // triangles wind outwards, as the culling in DrawView needs. Twelve segments give 26 vertices
    // and 24 triangles.
    m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  return m;
}

// Makes a cube of side 1 centred on the origin. Each face has four vertices of its own, 24 in all,
// because a corner shared between faces could hold only one normal and the edges would shade as if
// round.
MeshGeometry MakeCube() {
  MeshGeometry m;
  const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : normals) {
    // u may be any axis at right angles to n: x for the top and bottom faces, y for the others.
    // With v = n x u, the product u x v is n again, so the corner order below winds outwards on
    // all six faces.
    const Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    const Vector3 v = glm::cross(n, u);
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      m.positions.push_back((n + u * static_cast<float>(a) + v * static_cast<float>(b)) * 0.5f);
      m.normals.push_back(n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

// ---------------------------------------------------------------- shaders

namespace {

// Places one instance of a mesh. Locations 0 and 1 come from the mesh's own buffer, 2 to 10 from
// the Instance record whose pointers BindInstances sets, so numbers and layout have to change
// together.
const char* kMeshVs = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aM0;
layout(location=3) in vec4 aM1;
layout(location=4) in vec4 aM2;
layout(location=5) in vec4 aM3;
layout(location=6) in vec4 aColor;
layout(location=7) in vec4 aParams;
layout(location=8) in vec3 aN0;
layout(location=9) in vec3 aN1;
layout(location=10) in vec3 aN2;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vParams;
void main() {
  mat4 model = mat4(aM0, aM1, aM2, aM3);
  vec4 world = model * vec4(aPos, 1.0);
  // The normal matrix comes with the instance: inverting per vertex is
  // what a software renderer can least afford.
  vNormal = mat3(aN0, aN1, aN2) * aNormal;
  vWorld = world.xyz;
  vColor = aColor;
  vParams = aParams;
  gl_Position = uViewProj * world;
}
)";

// Shades meshes. vParams.x selects lighting and vParams.y blends from the lit result to the plain
// colour, so an emission of 1 ignores the light. The normal is turned round on back faces, which
// the see-through pass draws on purpose. In the flat branch the rim factor runs from 0.78 edge-on
// to 1 face-on; an ndv of 0.25 gives 0.78 + 0.22 * 0.5 = 0.89.
const char* kMeshFs = R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vParams;
uniform vec3 uEye;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uLightOn;
uniform float uAmbient;
out vec4 outColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uEye - vWorld);
  if (!gl_FrontFacing) n = -n;
  float ndv = clamp(dot(n, v), 0.0, 1.0);
  vec3 rgb;
  if (vParams.x > 0.5 && uLightOn > 0.5) {
    vec3 l = normalize(-uLightDir);
    float diff = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), 48.0) * 0.35;
    // A soft fill from the viewer's side keeps the far side of the puzzle
    // from sinking into the dark when it is turned away from the light.
    vec3 lit = vColor.rgb * (uAmbient + 0.3 * ndv + diff * uLightColor) + spec * uLightColor;
    rgb = mix(lit, vColor.rgb, clamp(vParams.y, 0.0, 1.0));
  } else {
    // Flat colour, with the rim a little darker so round things read as round.
    rgb = vColor.rgb * mix(0.78, 1.0, sqrt(ndv));
  }
  outColor = vec4(rgb, vColor.a);
}
)";

// Lines reach this shader as world-space triangles already widened by DrawLines, so it only
// projects them.
const char* kLineVs = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* kLineFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Spreads a unit quad around the glow's centre along the camera's right and up axes, so it faces
// the viewer. aCenter.w is the radius in world units.
const char* kGlowVs = R"(#version 300 es
layout(location=0) in vec2 aCorner;
layout(location=1) in vec4 aCenter;
layout(location=2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vec3 p = aCenter.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCenter.w;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kGlowFs = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
  float d2 = dot(vCorner, vCorner);
  float a = exp(-d2 * 4.5) * (1.0 - smoothstep(0.8, 1.0, d2));
  outColor = vec4(vColor.rgb * vColor.a * a, 1.0);
}
)";

// Interface positions are pixels with the origin at the bottom left and y upwards. On a 1280 x 720
// screen (0, 0) becomes (-1, -1) and (640, 360) becomes the centre.
const char* kUiVs = R"(#version 300 es
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec2 aLocal;
layout(location=3) in vec4 aColor;
layout(location=4) in vec4 aP0;
layout(location=5) in vec4 aP1;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out vec4 vP0;
out vec4 vP1;
void main() {
  vUv = aUv; vLocal = aLocal; vColor = aColor; vP0 = aP0; vP1 = aP1;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One shader serves the whole interface; vP0.w picks the mode: 0 rounded rectangle, 1 text, 2
// icon, 3 backdrop. For rectangles roundRect returns a signed distance in pixels, negative inside:
// the middle of a 100 x 40 box with radius 10 gives -20. Clamping 0.5 - d makes a one-pixel soft
// edge, and a positive vP1.x keeps only a ring of that width. With width 2, d = -1 stays opaque
// and d = -3 vanishes. DrawUi fills the parameters and has to agree on these meanings.
const char* kUiFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in vec4 vP0;
in vec4 vP1;
uniform sampler2D uFont;
uniform sampler2D uIcons;
uniform sampler2D uBackdrop;
out vec4 outColor;
float roundRect(vec2 p, vec2 hs, float r) {
  vec2 q = abs(p) - hs + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  int mode = int(vP0.w + 0.5);
  vec4 c = vColor;
  if (mode == 0) {
    float d = roundRect(vLocal, vP0.xy, vP0.z);
    float a = clamp(0.5 - d, 0.0, 1.0);
    if (vP1.x > 0.0) a *= clamp(0.5 + d + vP1.x, 0.0, 1.0);
    c.a *= a;
  } else if (mode == 1) {
    float dist = texture(uFont, vUv).r;
    c.a *= smoothstep(0.5 - vP0.x, 0.5 + vP0.x, dist);
  } else if (mode == 2) {
    c.a *= texture(uIcons, vUv).r;
    if (vP1.z > 0.5) {
      // Radial fill: clockwise from the top.
      float ang = atan(vLocal.x, vLocal.y) / 6.2831853;
      if (ang < 0.0) ang += 1.0;
      if (ang > vP1.y) discard;
    }
  } else {
    c = vec4(texture(uBackdrop, vUv).rgb * vColor.rgb, vColor.a);
  }
  if (c.a <= 0.002) discard;
  outColor = c;
}
)";

// Positions from -1 to 1 become texture coordinates 0 to 1; the parts of the oversized triangle
// beyond that are clipped.
const char* kFullscreenVs = R"(#version 300 es
layout(location=0) in vec2 aPos;
out vec2 vUv;
void main() { vUv = aPos * 0.5 + 0.5; gl_Position = vec4(aPos, 0.0, 1.0); }
)";

// The offsets fall between texels, so each outer read fetches two of them and needs a linearly
// filtered texture. The weights add up to 1, so repeated passes do not change the brightness.
// uStep holds one direction at a time.
const char* kBlurFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uStep;
out vec4 outColor;
void main() {
  // Nine taps of a Gaussian, folded into five bilinear reads.
  vec3 c = texture(uTex, vUv).rgb * 0.2270270270;
  c += texture(uTex, vUv + uStep * 1.3846153846).rgb * 0.3162162162;
  c += texture(uTex, vUv - uStep * 1.3846153846).rgb * 0.3162162162;
  c += texture(uTex, vUv + uStep * 3.2307692308).rgb * 0.0702702703;
  c += texture(uTex, vUv - uStep * 3.2307692308).rgb * 0.0702702703;
  outColor = vec4(c, 1.0);
}
)";

// Copies a texture and writes uAlpha as its opacity, which has an effect only while blending is
// on.
const char* kBlitFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTex;
uniform float uAlpha;
out vec4 outColor;
void main() { outColor = vec4(texture(uTex, vUv).rgb, uAlpha); }
)";

// The factor peaks at 1.12 slightly above the middle. The bottom corners get 1.12 - 0.5525 * 0.9,
// about 0.62, and the top corners about 0.71.
const char* kVignetteFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform vec3 uColor;
out vec4 outColor;
void main() {
  // The background colour, a touch lighter behind the puzzle and darker
  // towards the corners.
  vec2 d = vUv - vec2(0.5, 0.55);
  float k = 1.12 - dot(d, d) * 0.9;
  outColor = vec4(uColor * k, 1.0);
}
)";

// Returns 0 after logging the driver's message when the source does not compile; name only labels
// that message.
GLuint Compile(GLenum type, const char* src, const char* name) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The buffer is zeroed and one byte is held back, so the text ends in a null even if the
    // driver writes nothing.
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
    Log::Error(std::string("Shader ") + name + " does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Builds a program from two sources, or returns 0. Both shaders are compiled before the check, so
// errors in both are logged in one run.
GLuint Link(const char* vs, const char* fs, const char* name) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL keeps it until the program goes too.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
    Log::Error(std::string("Shader ") + name + " does not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The per-instance record, copied to the GPU byte for byte. Offsets are model 0, color 64, params
// 80 and normal 96, and BindInstances repeats them as numbers. params holds the lit flag and the
// emission; the last two are zero.
struct Instance {
  float model[16];
  float color[4];
  float params[4];
  float normal[9];
};
// 33 floats without padding; a new field has to be matched in BindInstances and the mesh shader.
static_assert(sizeof(Instance) == 132);

// A corner of an interface quad: pixel position, texture coordinates, position relative to the
// shape's centre, colour as bytes, then the shader's two parameter vectors. AddUiQuad fills it by
// position, so the field order matters.
struct UiVertex {
  float x, y, u, v, lx, ly;
  uint8_t r, g, b, a;
  float p0[4];
  float p1[4];
};

// An offscreen framebuffer with a colour texture and, if asked for, a depth buffer. It owns these
// GL objects and replaces them when the size changes.
struct RenderTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
  void Ensure(int width, int height, bool withDepth) {
    // Only the size is compared, so a target has to be requested with the same withDepth each
    // time. When it does rebuild, Ensure leaves the new framebuffer and texture bound; callers
    // bind what they need afterwards.
    if (fbo && w == width && h == height) return;
    Release();
    w = width;
    h = height;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has one level and GL's default minifying filter expects mipmaps, so a filter
    // must be set. Linear also gives the blur its reads between texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
  }
  void Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    // Zeroed names make the next Ensure rebuild whatever size it is asked for, as fbo is tested
    // first.
    fbo = color = depth = 0;
  }
};

constexpr int kIconCell = 128;
// Must equal the position of the coarse sphere among the CreateMesh calls in Init, which is the
// fourth.
constexpr MeshId kCoarseSphereMesh = 3;
// Ids below this belong to the renderer: DestroyMesh refuses them and CreateMesh never reuses
// them.
constexpr MeshId kBuiltinMeshes = 4;
constexpr float kCoarseBelowPixels = 14.0f;  // on-screen radius
constexpr int kIconColumns = 8;

}  // namespace

struct Renderer::Impl {
  // A mesh slot; its index in meshes is the MeshId. A slot that is not alive is skipped when
  // drawing and can be handed out again from kBuiltinMeshes on.
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool alive = false;
  };
  std::vector<GpuMesh> meshes;
  GLuint meshProgram = 0, lineProgram = 0, glowProgram = 0, uiProgram = 0, blurProgram = 0, blitProgram = 0,
         vignetteProgram = 0;
  GLuint instanceBuffer = 0;
  GLuint lineVao = 0, lineVbo = 0;
  GLuint glowVao = 0, glowQuad = 0, glowInstances = 0;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint fullscreenVao = 0, fullscreenVbo = 0;
  GLuint fontTex = 0, iconTex = 0, whiteTex = 0;
  RenderTarget scene, blurA, blurB;
  // True only between BlurInto and the end of the same frame's interface; Render resets it, so a
  // backdrop cannot show an old picture.
  bool backdropReady = false;
  // Not owned. DrawUi reads it every frame, so the font has to outlive the renderer's use.
  const Font* font = nullptr;
  std::vector<Instance> instances;
  // Copies of sphere items switched to the coarse mesh, since the view's own items are const.
  // DrawView keeps pointers into this vector, so it must not grow once they are taken.
  std::vector<MeshItem> coarse;
  std::vector<UiVertex> uiVerts;
  std::vector<float> lineVerts;
  std::vector<float> glowData;

  struct MeshUniforms {
    GLint viewProj, eye, lightDir, lightColor, lightOn, ambient;
  } mu{};

  // Fills a slot, new or existing, from mesh data. It works on a copy so that missing normals can
  // be computed without touching the caller's mesh.
  void Upload(GpuMesh& g, const MeshGeometry& src) {
    MeshGeometry m = src;
    // A normal list of the wrong length counts as missing, which also keeps the loop below inside
    // both arrays.
    if (m.normals.size() != m.positions.size()) ComputeNormals(m);
    std::vector<float> verts;
    verts.reserve(m.positions.size() * 6);
    for (size_t i = 0; i < m.positions.size(); ++i) {
      verts.insert(verts.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z});
      verts.insert(verts.end(), {m.normals[i].x, m.normals[i].y, m.normals[i].z});
    }
    // An update finds the objects already there and only replaces their contents, so the id and
    // its vertex array stay valid.
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Position and normal are interleaved: six floats, 24 bytes per vertex, with the normal at
    // byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    // The index buffer binding is stored in the vertex array, so this has to happen while g.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Locations 2 to 10 advance once per instance instead of once per vertex. Their pointers are
    // left to BindInstances, because they differ from one batch to the next.
    for (int k = 0; k < 9; ++k) {
      glEnableVertexAttribArray(2 + k);
      glVertexAttribDivisor(2 + k, 1);
    }
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    g.alive = true;
  }

  // Points the instance attributes of `vao` at instances [first, ...).
  void BindInstances(GLuint vao, size_t first) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // The instanced draw call has no argument for a first instance, so the start goes into the
    // pointers: first = 10 begins at byte 10 * 132 = 1320. A mat4 takes four consecutive vec4
    // locations, a mat3 three vec3 ones.
    const size_t base = first * sizeof(Instance);
    for (int k = 0; k < 4; ++k)
      glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + k * 16));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 64));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 80));
    for (int k = 0; k < 3; ++k)
      glVertexAttribPointer(8 + k, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + 96 + k * 12));
  }

  // Rasterises every icon once into a grid of cells, in enum order. 21 icons in 8 columns need (21
  // + 7) / 8 = 3 rows, a 1024 x 384 texture. DrawUi repeats this arithmetic to find an icon.
  void BuildIconAtlas() {
    const int count = static_cast<int>(Icon::Count);
    const int rows = (count + kIconColumns - 1) / kIconColumns;
    const int w = kIconColumns * kIconCell, h = rows * kIconCell;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h, 0);
    for (int i = 0; i < count; ++i) {
      CoverageMask mask(kIconCell, kIconCell);
      // A cell's border stays empty so mipmaps do not bleed between icons.
      DrawIcon(mask, static_cast<Icon>(i), 4, 4, kIconCell - 8);
      // Icon 10 goes to column 2, row 1, which starts at pixel (256, 128).
      const int cx = (i % kIconColumns) * kIconCell, cy = (i / kIconColumns) * kIconCell;
      for (int y = 0; y < kIconCell; ++y)
        for (int x = 0; x < kIconCell; ++x)
          px[static_cast<size_t>(cy + y) * w + cx + x] = static_cast<uint8_t>(std::lround(mask.At(x, y) * 255));
    }
    glGenTextures(1, &iconTex);
    glBindTexture(GL_TEXTURE_2D, iconTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
    // Icons are usually drawn smaller than their 128-pixel cell; the mipmaps keep them from
    // flickering and breaking up.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  void DrawFullscreen() {
    // The caller has to bind the program, texture and target. Culling must be off, since DrawView
    // may have made clockwise the front and this triangle winds the other way.
    glBindVertexArray(fullscreenVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  void DrawView(const View3D& v, int fbW, int fbH, RenderStats& stats);
  void DrawLines(const View3D& v, const Matrix4& viewProj, RenderStats& stats);
  void DrawGlows(const View3D& v, const Matrix4& viewProj, RenderStats& stats);
  void BlurInto(int fbW, int fbH, float amount, RenderStats& stats);
  void DrawUi(const DrawFrame& f, RenderStats& stats);
  void AddUiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, float lx0,
                 float ly0, float lx1, float ly1, Color c, const float p0[4], const float p1[4]);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
  // GL objects go with the context; nothing to free when it is already gone.
}

// Sets up all GL objects and returns false if a program fails or GL reports an error. The steps
// depend on each other: the instance buffer has to exist before the first CreateMesh, because
// Upload binds it.
bool Renderer::Init(const Font* font) {
  Impl& I = *impl_;
  I.font = font;
  I.meshProgram = Link(kMeshVs, kMeshFs, "mesh");
  I.lineProgram = Link(kLineVs, kLineFs, "line");
  I.glowProgram = Link(kGlowVs, kGlowFs, "glow");
  I.uiProgram = Link(kUiVs, kUiFs, "interface");
  I.blurProgram = Link(kFullscreenVs, kBlurFs, "blur");
  I.blitProgram = Link(kFullscreenVs, kBlitFs, "blit");
  I.vignetteProgram = Link(kFullscreenVs, kVignetteFs, "background");
  // Checked only after all seven have been tried, so one run logs every broken shader.
  if (!I.meshProgram || !I.lineProgram || !I.glowProgram || !I.uiProgram || !I.blurProgram || !I.blitProgram ||
      !I.vignetteProgram)
    return false;
  I.mu.viewProj = glGetUniformLocation(I.meshProgram, "uViewProj");
  I.mu.eye = glGetUniformLocation(I.meshProgram, "uEye");
  I.mu.lightDir = glGetUniformLocation(I.meshProgram, "uLightDir");
  I.mu.lightColor = glGetUniformLocation(I.meshProgram, "uLightColor");
  I.mu.lightOn = glGetUniformLocation(I.meshProgram, "uLightOn");
  I.mu.ambient = glGetUniformLocation(I.meshProgram, "uAmbient");

  glGenBuffers(1, &I.instanceBuffer);
  // The starting size is no limit; DrawView replaces the storage with exactly what a view needs.
  glBindBuffer(GL_ARRAY_BUFFER, I.instanceBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(Instance) * 64, nullptr, GL_DYNAMIC_DRAW);

  // Knots are small on screen; this many facets look round with smooth
  // normals and keep vertex work low for software renderers.
  CreateMesh(MakeSphere(10, 18));
  // These calls fill an empty list, so their order gives ids 0 to 3. Inserting one in between
  // would shift the ids that follow.
  CreateMesh(MakeRod(12));
  CreateMesh(MakeCube());
  // Knots only a few pixels across get a coarser sphere (same size, same
  // shading); nobody sees the facets, the software renderer feels them.
  CreateMesh(MakeSphere(6, 10));

  glGenVertexArrays(1, &I.lineVao);
  glGenBuffers(1, &I.lineVbo);
  glBindVertexArray(I.lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, I.lineVbo);
  glEnableVertexAttribArray(0);
  // Seven floats, 28 bytes per vertex: position, then colour at byte 12, in the order DrawLines
  // writes them.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(12));

  glGenVertexArrays(1, &I.glowVao);
  glGenBuffers(1, &I.glowQuad);
  glGenBuffers(1, &I.glowInstances);
  glBindVertexArray(I.glowVao);
  // Two triangles over the square from -1 to 1; these corners are per vertex, while the two
  // attributes after them are per glow.
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, I.glowQuad);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, I.glowInstances);
  glEnableVertexAttribArray(1);
  // Eight floats per glow: centre and radius first, colour from byte 16.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
  glVertexAttribDivisor(2, 1);

  glGenVertexArrays(1, &I.uiVao);
  glGenBuffers(1, &I.uiVbo);
  glBindVertexArray(I.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, I.uiVbo);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, lx)));
  glEnableVertexAttribArray(3);
  // The bytes are normalised, so 255 arrives in the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, p0)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, p1)));

  glGenVertexArrays(1, &I.fullscreenVao);
  glGenBuffers(1, &I.fullscreenVbo);
  glBindVertexArray(I.fullscreenVao);
  glBindBuffer(GL_ARRAY_BUFFER, I.fullscreenVbo);
  // One triangle reaching to 3 covers the whole clip square, without the diagonal seam of two.
  const float tri[] = {-1, -1, 3, -1, -1, 3};
  glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glBindVertexArray(0);

  // Single-channel rows need not be multiples of four bytes long, which GL's default alignment
  // assumes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const uint8_t white = 255;
  // A white pixel that DrawUi binds when there is no font texture or backdrop, so those samplers
  // have a complete texture.
  glGenTextures(1, &I.whiteTex);
  glBindTexture(GL_TEXTURE_2D, I.whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Without a loaded font fontTex stays 0 and DrawUi skips text; the rest of the renderer still
  // works.
  if (font && font->Loaded()) {
    glGenTextures(1, &I.fontTex);
    glBindTexture(GL_TEXTURE_2D, I.fontTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->AtlasWidth(), font->AtlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font->Atlas().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  I.BuildIconAtlas();

  // Sampler units are kept by the program, so setting them once is enough. DrawUi has to bind
  // font, icons and backdrop to units 0, 1 and 2.
  glUseProgram(I.uiProgram);
  glUniform1i(glGetUniformLocation(I.uiProgram, "uFont"), 0);
  glUniform1i(glGetUniformLocation(I.uiProgram, "uIcons"), 1);
  glUniform1i(glGetUniformLocation(I.uiProgram, "uBackdrop"), 2);
  glUseProgram(I.blurProgram);
  glUniform1i(glGetUniformLocation(I.blurProgram, "uTex"), 0);
  glUseProgram(I.blitProgram);
  glUniform1i(glGetUniformLocation(I.blitProgram, "uTex"), 0);
  glUseProgram(0);
  // GL keeps errors until they are read, so one left over from before Init also counts here.
  return glGetError() == GL_NO_ERROR;
}

// Reuses the first free slot after the built-in ones or appends a new one. A destroyed mesh's id
// can therefore come back for a different mesh, and holders must drop it on destroying.
MeshId Renderer::CreateMesh(const MeshGeometry& data) {
  Impl& I = *impl_;
  MeshId id = -1;
  for (size_t i = kBuiltinMeshes; i < I.meshes.size(); ++i)
    if (!I.meshes[i].alive) { id = static_cast<MeshId>(i); break; }
  if (id < 0) {
    id = static_cast<MeshId>(I.meshes.size());
    I.meshes.emplace_back();
  }
  I.Upload(I.meshes[id], data);
  return id;
}

// Replaces the geometry under an unchanged id; an id outside the list is ignored.
void Renderer::UpdateMesh(MeshId id, const MeshGeometry& data) {
  Impl& I = *impl_;
  if (id < 0 || id >= static_cast<MeshId>(I.meshes.size())) return;
  I.Upload(I.meshes[id], data);
}

void Renderer::DestroyMesh(MeshId id) {
  Impl& I = *impl_;
  if (id < kBuiltinMeshes || id >= static_cast<MeshId>(I.meshes.size()) || !I.meshes[id].alive) return;
  auto& g = I.meshes[id];
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  // Clears the object names as well as alive, so a later Upload into this slot generates new ones.
  g = {};
}

// Draws one camera's picture in this order: background, opaque meshes, lines, see-through meshes,
// glows. The opaque part has to come first because the later ones test against its depth.
void Renderer::Impl::DrawView(const View3D& v, int fbW, int fbH, RenderStats& stats) {
  // The viewport is given in fractions of the framebuffer: (0.5, 0, 0.5, 1) on 1280 x 720 becomes
  // x 640, y 0, width 640, height 720. Width and height are kept at 1 or more.
  const int vx = static_cast<int>(std::lround(v.viewport.x * fbW));
  const int vy = static_cast<int>(std::lround(v.viewport.y * fbH));
  const int vw = std::max(1, static_cast<int>(std::lround(v.viewport.z * fbW)));
  const int vh = std::max(1, static_cast<int>(std::lround(v.viewport.w * fbH)));
  glViewport(vx, vy, vw, vh);
  // glViewport does not limit glClear; the scissor does, and so keeps the depth clear below out of
  // the neighbouring views.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  if (v.clear) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(vignetteProgram);
    glUniform3f(glGetUniformLocation(vignetteProgram, "uColor"), v.background.r, v.background.g, v.background.b);
    DrawFullscreen();
    ++stats.drawCalls;
  }
  // Every camera draws on its own depth, also one that keeps the picture
  // below it.
  glDepthMask(GL_TRUE);
  // Needs depth writes switched on, as a clear obeys the depth mask too.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);

  const Matrix4 viewProj = v.projection * v.view;
  // Meshes face outwards by (b - a) x (c - a). Seen through a right-handed
  // camera that winds anticlockwise on screen, through a left-handed one
  // (the engine's: x right, y up, z forward) clockwise.
  const bool leftHanded = glm::determinant(glm::mat3(viewProj)) > 0;
  // The sign of the determinant tells whether view and projection together mirror the scene, so
  // either kind of camera works without a setting.
  glFrontFace(leftHanded ? GL_CW : GL_CCW);
  glUseProgram(meshProgram);
  glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(mu.eye, 1, glm::value_ptr(v.eye));
  // A zero vector cannot be normalised, so it is replaced by light from straight above.
  const Vector3 ld = glm::length(v.light.direction) > 0 ? glm::normalize(v.light.direction) : Vector3(0, -1, 0);
  glUniform3fv(mu.lightDir, 1, glm::value_ptr(ld));
  const Vector3 lc = v.light.color * v.light.intensity;
  glUniform3fv(mu.lightColor, 1, glm::value_ptr(lc));
  glUniform1f(mu.lightOn, v.light.on ? 1.0f : 0.0f);
  glUniform1f(mu.ambient, v.ambient);

  // Opaque items, grouped by mesh: one instanced draw per mesh.
  std::vector<const MeshItem*> opaque, clear;
  // First the items are split into opaque and see-through; spheres that are small on screen wait
  // in coarse until the loop is over.
  coarse.clear();
  // Pixels covered by one unit at distance 1. With projection[1][1] = 1 and a view 720 high this
  // is 360, so a sphere of radius 0.25 at distance 10 measures 0.25 * 360 / 10 = 9 pixels and
  // becomes coarse; at distance 5 it measures 18 and does not.
  const float pixelsPerUnitAtOne = v.projection[1][1] * 0.5f * static_cast<float>(vh);
  for (const MeshItem& m : v.meshes) {
    // Ids that are out of range or whose mesh was destroyed are passed over, so a stale item
    // cannot index the list.
    if (m.mesh < 0 || m.mesh >= static_cast<MeshId>(meshes.size()) || !meshes[m.mesh].alive) continue;
    if (m.color.a <= 0.001f) continue;
    const MeshItem* item = &m;
    if (m.mesh == kSphereMesh) {
      // The mesh has radius 0.5 and the matrix columns carry the scale; the longest one decides
      // for stretched spheres.
      const float radius = 0.5f * std::max({glm::length(Vector3(m.model[0])), glm::length(Vector3(m.model[1])),
                                            glm::length(Vector3(m.model[2]))});
      const float dist = glm::length(Vector3(m.model[3]) - v.eye);
      // The distance test avoids dividing by zero for a sphere around the eye, which keeps the
      // fine mesh.
      if (dist > 1e-4f && radius * pixelsPerUnitAtOne / dist < kCoarseBelowPixels) {
        coarse.push_back(m);
        coarse.back().mesh = kCoarseSphereMesh;
        item = nullptr;
      }
    }
    if (item) (m.seeThrough || m.color.a < 0.999f ? clear : opaque).push_back(item);
  }
  // Pointers into coarse are taken only now that it is complete; a push_back during the loop could
  // have moved its elements.
  for (const MeshItem& m : coarse) (m.seeThrough || m.color.a < 0.999f ? clear : opaque).push_back(&m);
  // Puts equal meshes next to each other for batching; being stable, it keeps the given order
  // within a mesh.
  std::stable_sort(opaque.begin(), opaque.end(), [](const MeshItem* a, const MeshItem* b) { return a->mesh < b->mesh; });
  // Back to front for blending: farthest first.
  std::vector<std::pair<float, const MeshItem*>> sorted;
  sorted.reserve(clear.size());
  for (const MeshItem* m : clear) {
    const Vector3 c(m->model[3]);
    // The squared distance from the eye to the item's origin sorts the same as the distance and
    // saves the root.
    sorted.push_back({glm::dot(c - v.eye, c - v.eye), m});
  }
  // Stable, so items at equal distance keep their order and do not flicker between frames.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  instances.clear();
  auto push = [&](const MeshItem& m) {
    Instance in;
    std::memcpy(in.model, glm::value_ptr(m.model), sizeof(in.model));
    in.color[0] = m.color.r; in.color[1] = m.color.g; in.color[2] = m.color.b; in.color[3] = m.color.a;
    in.params[0] = m.lit ? 1.0f : 0.0f;
    in.params[1] = m.emission;
    in.params[2] = in.params[3] = 0;
    // The inverse transpose keeps normals at right angles to the surface under uneven scaling,
    // such as a stretched rod. It is computed once per instance here, not per vertex.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m.model)));
    std::memcpy(in.normal, glm::value_ptr(nm), sizeof(in.normal));
    instances.push_back(in);
  };
  // Opaque instances first, then the sorted ones. The see-through pass counts on this when it
  // starts at opaque.size().
  for (const MeshItem* m : opaque) push(*m);
  for (const auto& [d, m] : sorted) push(*m);
  if (!instances.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // One upload serves the whole view. It gives the buffer new storage, so draws already issued
    // for an earlier view keep their data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  size_t i = 0;
  // Each turn takes one run of equal meshes: ids 0, 0, 0, 1, 1 give a draw of 3 instances from 0
  // and one of 2 from 3.
  while (i < opaque.size()) {
    size_t j = i;
    while (j < opaque.size() && opaque[j]->mesh == opaque[i]->mesh) ++j;
    const GpuMesh& g = meshes[opaque[i]->mesh];
    BindInstances(g.vao, i);
    glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(j - i);
    stats.triangles += g.count / 3 * static_cast<int>(j - i);
    i = j;
  }

  // After the opaque meshes, so they can hide lines, and before the see-through ones, which then
  // tint the lines behind them.
  DrawLines(v, viewProj, stats);

  if (!sorted.empty()) {
    // DrawLines may have changed the program. The uniforms set above belong to meshProgram and are
    // still valid.
    glUseProgram(meshProgram);
    glEnable(GL_BLEND);
    // The alpha factors keep the framebuffer's own alpha, so a see-through item does not make the
    // finished picture transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // See-through items are still hidden by opaque ones, but do not write depth and so cannot cut
    // each other out.
    glDepthMask(GL_FALSE);
    const size_t base = opaque.size();
    size_t k = 0;
    while (k < sorted.size()) {
      // Only neighbours in the sorted order are batched, since the order matters more than the
      // number of draws: sphere, rod, sphere makes three runs.
      const MeshId id = sorted[k].second->mesh;
      size_t j = k;
      while (j < sorted.size() && sorted[j].second->mesh == id) ++j;
      const GpuMesh& g = meshes[id];
      BindInstances(g.vao, base + k);
      // Inside faces first, then the outside: a closed see-through surface
      // then shows its far side through its near side.
      glCullFace(GL_FRONT);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - k));
      glCullFace(GL_BACK);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - k));
      // Both culling passes count as draws and triangles, while the instances count once.
      stats.drawCalls += 2;
      stats.instances += static_cast<int>(j - k);
      stats.triangles += g.count / 3 * static_cast<int>(j - k) * 2;
      k = j;
    }
    glDepthMask(GL_TRUE);
  }

  // Last, because glows add light on top of whatever is there and are still hidden by nearer
  // opaque surfaces.
  DrawGlows(v, viewProj, stats);
  glBindVertexArray(0);
  // BlurInto and the next view's background draw a fullscreen triangle without setting culling
  // themselves, and a leftover scissor would crop the blur to the last view.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
}

// Turns each polyline into a flat ribbon facing the eye, because GL's own line width cannot be
// relied on. All lines of a view share one buffer and one draw.
void Renderer::Impl::DrawLines(const View3D& v, const Matrix4& viewProj, RenderStats& stats) {
  if (v.lines.empty()) return;
  lineVerts.clear();
  auto vert = [&](Vector3 p, const Color& c) {
    lineVerts.insert(lineVerts.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
  };
  bool anyClear = false;
  for (const LineItem& l : v.lines) {
    if (l.points.size() < 2) continue;
    // A single see-through line turns blending on for all of them; lines with alpha 1 look the
    // same either way.
    anyClear |= l.color.a < 0.999f;
    const size_t n = l.points.size();
    std::vector<Vector3> side(n);
    for (size_t i = 0; i < n; ++i) {
      // The direction at a point runs from the previous to the next one; the two ends use
      // themselves in place of the missing neighbour.
      const Vector3 a = l.points[i > 0 ? i - 1 : 0], b = l.points[i + 1 < n ? i + 1 : n - 1];
      Vector3 t = b - a;
      // Coinciding points have no direction, and normalising zero would give NaN, so any axis will
      // do.
      if (glm::length(t) < 1e-6f) t = Vector3(1, 0, 0);
      Vector3 s = glm::cross(glm::normalize(t), v.eye - l.points[i]);
      const float len = glm::length(s);
      // The offset is at right angles to the line and to the view, half the width long. Where the
      // line runs straight at the eye there is no such direction, and the ribbon closes to
      // nothing.
      side[i] = len > 1e-6f ? s / len * (l.width * 0.5f) : Vector3(0);
    }
    // Neighbouring segments use the same side vector at their shared point, so the ribbon has no
    // gaps at bends. Three points give 2 segments and 12 vertices.
    for (size_t i = 0; i + 1 < n; ++i) {
      const Vector3 a0 = l.points[i] - side[i], a1 = l.points[i] + side[i];
      const Vector3 b0 = l.points[i + 1] - side[i + 1], b1 = l.points[i + 1] + side[i + 1];
      vert(a0, l.color); vert(b0, l.color); vert(b1, l.color);
      vert(a0, l.color); vert(b1, l.color); vert(a1, l.color);
    }
  }
  if (lineVerts.empty()) return;
  glUseProgram(lineProgram);
  glUniformMatrix4fv(glGetUniformLocation(lineProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glBindVertexArray(lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVerts.size() * sizeof(float)), lineVerts.data(),
               GL_STREAM_DRAW);
  // The ribbon's winding depends on the direction of the line, so culling would drop some of them.
  // It is turned on again below for the see-through meshes.
  glDisable(GL_CULL_FACE);
  if (anyClear) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  }
  // Seven floats make a vertex and 21 a triangle: 84 floats are 12 vertices, 4 triangles.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineVerts.size() / 7));
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(lineVerts.size() / 21);
}

// Draws all glows as instances of one quad. They are not sorted, because adding colours gives the
// same sum in any order.
void Renderer::Impl::DrawGlows(const View3D& v, const Matrix4& viewProj, RenderStats& stats) {
  if (v.glows.empty()) return;
  glowData.clear();
  for (const GlowItem& g : v.glows) {
    if (g.color.r + g.color.g + g.color.b <= 0.003f || g.radius <= 0) continue;  // a black light shines nothing
    glowData.insert(glowData.end(), {g.position.x, g.position.y, g.position.z, g.radius, g.color.r, g.color.g,
                                     g.color.b, g.color.a});
  }
  if (glowData.empty()) return;
  glUseProgram(glowProgram);
  glUniformMatrix4fv(glGetUniformLocation(glowProgram, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  // The rows of the view's rotation are the camera's axes in world space. glm indexes columns
  // first, so row 0 is view[0][0], view[1][0], view[2][0].
  const Vector3 right(v.view[0][0], v.view[1][0], v.view[2][0]);
  const Vector3 up(v.view[0][1], v.view[1][1], v.view[2][1]);
  glUniform3fv(glGetUniformLocation(glowProgram, "uRight"), 1, glm::value_ptr(right));
  glUniform3fv(glGetUniformLocation(glowProgram, "uUp"), 1, glm::value_ptr(up));
  glBindVertexArray(glowVao);
  glBindBuffer(GL_ARRAY_BUFFER, glowInstances);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(glowData.size() * sizeof(float)), glowData.data(),
               GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  // Pure addition that leaves the framebuffer's alpha alone.
  glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
  // Glows test depth but do not write it, otherwise the square of one would cut into the next.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(glowData.size() / 8));
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  ++stats.drawCalls;
}

// Takes the finished scene texture, leaves the composed picture in the window's framebuffer and a
// blurred copy in blurA, which the interface uses as its backdrop.
void Renderer::Impl::BlurInto(int fbW, int fbH, float amount, RenderStats& stats) {
  // Quarter size, two separable passes, twice: a soft, cheap blur.
  const int bw = std::max(1, fbW / 4), bh = std::max(1, fbH / 4);
  blurA.Ensure(bw, bh, false);
  blurB.Ensure(bw, bh, false);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glActiveTexture(GL_TEXTURE0);
  // The scene is first shrunk into blurA; the loop starts from there.
  glBindFramebuffer(GL_FRAMEBUFFER, blurA.fbo);
  glViewport(0, 0, bw, bh);
  glUseProgram(blitProgram);
  glUniform1f(glGetUniformLocation(blitProgram, "uAlpha"), 1.0f);
  glBindTexture(GL_TEXTURE_2D, scene.color);
  DrawFullscreen();
  glUseProgram(blurProgram);
  const GLint step = glGetUniformLocation(blurProgram, "uStep");
  // At most 1.6 texels per step. An amount of 0.5 gives 0.8, which on a 320-wide target is a step
  // of 0.0025.
  const float spread = std::clamp(amount, 0.0f, 1.0f) * 1.6f;
  // Each pass blurs across from A to B, then down from B to A, as a texture must not be read while
  // it is drawn to. The result ends up in blurA.
  for (int pass = 0; pass < 2; ++pass) {
    glBindFramebuffer(GL_FRAMEBUFFER, blurB.fbo);
    glBindTexture(GL_TEXTURE_2D, blurA.color);
    glUniform2f(step, spread / bw, 0);
    DrawFullscreen();
    glBindFramebuffer(GL_FRAMEBUFFER, blurA.fbo);
    glBindTexture(GL_TEXTURE_2D, blurB.color);
    glUniform2f(step, 0, spread / bh);
    DrawFullscreen();
    stats.drawCalls += 2;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The small targets had their own viewport; the window needs its full size again.
  glViewport(0, 0, fbW, fbH);
  // The sharp picture, then the blurred one over it as far as blurred.
  glUseProgram(blitProgram);
  glBindTexture(GL_TEXTURE_2D, scene.color);
  glUniform1f(glGetUniformLocation(blitProgram, "uAlpha"), 1.0f);
  DrawFullscreen();
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glBindTexture(GL_TEXTURE_2D, blurA.color);
  // The blurred copy covers the sharp one completely from an amount of 2/3 on; at 0.4 it lies over
  // it with 0.6.
  glUniform1f(glGetUniformLocation(blitProgram, "uAlpha"), std::clamp(amount * 1.5f, 0.0f, 1.0f));
  DrawFullscreen();
  glDisable(GL_BLEND);
  // The shrinking copy and the two draws to the window; the loop has counted its own.
  stats.drawCalls += 3;
  backdropReady = true;
}

// Appends a quad as two triangles. Everything ending in 0 belongs to the left or bottom edge and
// everything ending in 1 to the right or top, so callers flip texture rows by passing the larger v
// as v0.
void Renderer::Impl::AddUiQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                               float lx0, float ly0, float lx1, float ly1, Color c, const float p0[4],
                               const float p1[4]) {
  // Clamped before the cast, since a colour above 1 would wrap round to a dark byte. 0.5 becomes
  // 128.
  auto b = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  UiVertex q[4];
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  const float lxs[4] = {lx0, lx1, lx1, lx0}, lys[4] = {ly0, ly0, ly1, ly1};
  for (int k = 0; k < 4; ++k) {
    q[k] = UiVertex{xs[k], ys[k], us[k], vs[k], lxs[k], lys[k], b(c.r), b(c.g), b(c.b), b(c.a), {}, {}};
    std::memcpy(q[k].p0, p0, sizeof(q[k].p0));
    std::memcpy(q[k].p1, p1, sizeof(q[k].p1));
  }
  for (int k : {0, 1, 2, 0, 2, 3}) uiVerts.push_back(q[k]);
}

// Works in two steps: it collects the vertices of all commands with a list of batches, then
// uploads once and draws the batches in order. Later commands cover earlier ones.
void Renderer::Impl::DrawUi(const DrawFrame& f, RenderStats& stats) {
  struct Batch {
    size_t first, count;
    bool clip;
    UiRect clipRect;
  };
  std::vector<Batch> batches;
  std::vector<UiRect> clips;
  uiVerts.clear();
  size_t batchStart = 0;
  // Closes the running batch with the clip in force, so it has to be called before clips changes.
  // With no new vertices it records nothing.
  auto cut = [&]() {
    if (uiVerts.size() > batchStart) {
      const bool clip = !clips.empty();
      batches.push_back({batchStart, uiVerts.size() - batchStart, clip, clip ? clips.back() : UiRect{0, 0, 0, 0}});
    }
    batchStart = uiVerts.size();
  };
  const float zero[4] = {0, 0, 0, 0};
  for (const UiCommand& c : f.ui.commands) {
    const UiRect& r = c.rect;
    switch (c.kind) {
      case UiCommand::Kind::PushClip: {
        cut();
        UiRect nr = r;
        // A nested clip can only shrink the outer one: (80, 50, 60, 60) inside (0, 0, 100, 100)
        // becomes (80, 50, 20, 50). Rectangles that do not meet get size zero.
        if (!clips.empty()) {
          const UiRect& o = clips.back();
          const float x0 = std::max(nr.x, o.x), y0 = std::max(nr.y, o.y);
          const float x1 = std::min(nr.x + nr.w, o.x + o.w), y1 = std::min(nr.y + nr.h, o.y + o.h);
          nr = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        clips.push_back(nr);
        break;
      }
      case UiCommand::Kind::PopClip:
        cut();
        // A surplus PopClip does nothing.
        if (!clips.empty()) clips.pop_back();
        break;
      case UiCommand::Kind::Rect: {
        if (r.w <= 0 || r.h <= 0 || c.color.a <= 0) break;
        float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        const float hw = r.w * 0.5f, hh = r.h * 0.5f;
        const float cx = r.x + hw, cy = r.y + hh;
        const float fill = std::clamp(c.fill, 0.0f, 1.0f);
        if (c.fillMethod == FillMethod::Horizontal) {
          // Filling moves one edge of the quad only. At x 100, width 200 and fill 0.25 the quad
          // ends at 150, or starts at 250 when filled from the end.
          if (c.fillFromEnd) x0 = x1 - r.w * fill; else x1 = x0 + r.w * fill;
        } else if (c.fillMethod == FillMethod::Vertical) {
          if (c.fillFromEnd) y0 = y1 - r.h * fill; else y1 = y0 + r.h * fill;
        }
        if (x1 <= x0 || y1 <= y0) break;
        // The half size is that of the full rectangle, so a partly filled bar is cut off straight
        // and keeps its rounded ends. The radius stops at half the shorter side: 30 on a 200 x 40
        // rectangle becomes 20.
        const float p0[4] = {hw, hh, std::min(c.radius, std::min(hw, hh)), 0};
        const float p1[4] = {c.outline, 0, 0, 0};
        AddUiQuad(x0, y0, x1, y1, 0, 0, 0, 0, x0 - cx, y0 - cy, x1 - cx, y1 - cy, c.color, p0, p1);
        break;
      }
      case UiCommand::Kind::Icon: {
        if (r.w <= 0 || r.h <= 0 || c.color.a <= 0) break;
        const int i = static_cast<int>(c.icon);
        if (i < 0 || i >= static_cast<int>(Icon::Count)) break;
        const int rows = (static_cast<int>(Icon::Count) + kIconColumns - 1) / kIconColumns;
        const float aw = static_cast<float>(kIconColumns * kIconCell), ah = static_cast<float>(rows * kIconCell);
        // Icons keep their square shape, centred in the rect.
        const float s = std::min(r.w, r.h);
        float x0 = r.x + (r.w - s) * 0.5f, y0 = r.y + (r.h - s) * 0.5f, x1 = x0 + s, y1 = y0 + s;
        // Icon 3 spans u from 384 / 1024 = 0.375 to 0.5.
        const float u0 = (i % kIconColumns) * kIconCell / aw, u1 = u0 + kIconCell / aw;
        // Image rows run downwards: the top of the icon is v0.
        const float vt = (i / kIconColumns) * kIconCell / ah, vb = vt + kIconCell / ah;
        float fu0 = u0, fu1 = u1, fvb = vb, fvt = vt;
        const float fill = std::clamp(c.fill, 0.0f, 1.0f);
        if (c.fillMethod == FillMethod::Horizontal) {
          // The texture range shrinks with the quad, so a partial fill uncovers the icon and does
          // not squeeze it.
          if (c.fillFromEnd) { x0 = x1 - s * fill; fu0 = u1 - (u1 - u0) * fill; }
          else { x1 = x0 + s * fill; fu1 = u0 + (u1 - u0) * fill; }
        } else if (c.fillMethod == FillMethod::Vertical) {
          if (c.fillFromEnd) { y0 = y1 - s * fill; fvb = vt + (vb - vt) * fill; }
          else { y1 = y0 + s * fill; fvt = vb - (vb - vt) * fill; }
        }
        if (x1 <= x0 || y1 <= y0) break;
        const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
        const float p0[4] = {0, 0, 0, 2};
        // A radial fill keeps the full quad; the shader drops the pixels past the angle, so 0.25
        // leaves the upper right quarter.
        const float p1[4] = {0, fill, c.fillMethod == FillMethod::Radial ? 1.0f : 0.0f, 0};
        // fvb goes in as v0 because y0 is the bottom edge on screen, while atlas rows run
        // downwards.
        AddUiQuad(x0, y0, x1, y1, fu0, fvb, fu1, fvt, x0 - cx, y0 - cy, x1 - cx, y1 - cy, c.color, p0, p1);
        break;
      }
      case UiCommand::Kind::Text: {
        if (!font || !font->Loaded() || c.text.empty() || c.color.a <= 0) break;
        float height = 0;
        const float width = c.wrap ? r.w : 0;
        auto glyphs = font->Layout(c.text, c.fontSize, width, c.align, &height);
        float originX = r.x;
        // Unwrapped text is laid out with width 0, so the point it is aligned to, the middle or
        // the right edge, is chosen here.
        if (!c.wrap && c.align == TextAlign::Center) originX = r.x + r.w * 0.5f;
        if (!c.wrap && c.align == TextAlign::Right) originX = r.x + r.w;
        // The top edge of the text block in y-up pixels: 0 aligns to the top, 2 to the bottom,
        // other values to the middle.
        const float top = c.verticalAlign == 0   ? r.y + r.h
                          : c.verticalAlign == 2 ? r.y + height
                                                 : r.y + r.h * 0.5f + height * 0.5f;
        // The soft edge in distance-field units grows as the font gets smaller, half the size
        // doubling it. The lower bound keeps the smoothstep's edges apart, the upper one keeps
        // empty texels transparent.
        const float smooth = std::clamp(Font::DistancePerPixel() * Font::BakeSize() / c.fontSize * 0.7f, 0.01f, 0.45f);
        const float p0[4] = {smooth, 0, 0, 1};
        const float aw = static_cast<float>(font->AtlasWidth()), ah = static_cast<float>(font->AtlasHeight());
        for (const PlacedGlyph& g : glyphs) {
          const float x0 = originX + g.x, x1 = x0 + g.w;
          // Glyph offsets count downwards from the block's top, screen y upwards.
          const float y1 = top - g.y, y0 = y1 - g.h;
          const GlyphInfo& gi = *g.glyph;
          AddUiQuad(x0, y0, x1, y1, gi.ax / aw, (gi.ay + gi.ah) / ah, (gi.ax + gi.aw) / aw, gi.ay / ah, 0, 0, 0, 0,
                    c.color, p0, zero);
        }
        break;
      }
      case UiCommand::Kind::Backdrop: {
        // Without blur in this frame there is no blurred copy, and the command draws nothing.
        if (!backdropReady) break;
        const float W = static_cast<float>(f.width), H = static_cast<float>(f.height);
        const float p0[4] = {0, 0, 0, 3};
        // Texture coordinates are the rectangle's own place on the screen, so the panel shows the
        // blurred picture of exactly what lies behind it.
        AddUiQuad(r.x, r.y, r.x + r.w, r.y + r.h, r.x / W, r.y / H, (r.x + r.w) / W, (r.y + r.h) / H, 0, 0, 0, 0,
                  c.color, p0, zero);
        break;
      }
    }
  }
  // The commands after the last clip change still have to become a batch.
  cut();
  if (uiVerts.empty()) return;
  glViewport(0, 0, f.width, f.height);
  glUseProgram(uiProgram);
  glUniform2f(glGetUniformLocation(uiProgram, "uScreen"), static_cast<float>(f.width), static_cast<float>(f.height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, fontTex ? fontTex : whiteTex);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, iconTex);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, backdropReady ? blurA.color : whiteTex);
  // Other passes bind textures without choosing a unit, so unit 0 is made active again.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(UiVertex)), uiVerts.data(),
               GL_STREAM_DRAW);
  // The order of commands alone decides what is on top.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  for (const Batch& b : batches) {
    if (b.clip) {
      // An empty clip hides its batch completely.
      if (b.clipRect.w <= 0 || b.clipRect.h <= 0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(static_cast<GLint>(std::floor(b.clipRect.x)), static_cast<GLint>(std::floor(b.clipRect.y)),
                static_cast<GLsizei>(std::ceil(b.clipRect.w)), static_cast<GLsizei>(std::ceil(b.clipRect.h)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(b.count / 3);
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

// Draws a whole frame to the window's framebuffer; swapping buffers is left to the caller.
// Statistics start again from zero each time.
void Renderer::Render(const DrawFrame& f) {
  Impl& I = *impl_;
  stats_ = {};
  // A window without area would give the offscreen target an invalid size.
  const int W = std::max(1, f.width), H = std::max(1, f.height);
  const bool blur = f.blur > 0.001f;
  I.backdropReady = false;
  if (blur) {
    // Ensured before binding, since a rebuild changes the framebuffer's name.
    I.scene.Ensure(W, H, true);
    glBindFramebuffer(GL_FRAMEBUFFER, I.scene.fbo);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, W, H);
  // Scissor and depth mask both restrict glClear, so they are reset first.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(f.background.r, f.background.g, f.background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const View3D& v : f.views) I.DrawView(v, W, H, stats_);
  if (blur) I.BlurInto(W, H, f.blur, stats_);
  // After the blur, so the interface stays sharp.
  I.DrawUi(f, stats_);
}

// Reads the window's framebuffer back as tightly packed RGB, the layout WritePngFile takes with 3
// channels. Call it after Render and before the buffers are swapped, as the contents are not
// guaranteed afterwards.
std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // GL's first row is the bottom one, so rows are copied in reverse: with height 720, output row
    // 0 comes from row 719.
    const uint8_t* src = rgba.data() + static_cast<size_t>(height - 1 - y) * width * 4;
    uint8_t* dst = rgb.data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      dst[x * 3] = src[x * 4];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return rgb;
}

}  // namespace knotwork::platform
