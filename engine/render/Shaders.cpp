/*
 * Holds the GLSL text of the renderer's programs and picks the vertex and fragment pair for each.
 * Textured and AlphaTexture share a vertex stage and differ in how they use the sample, while
 * Solid passes on the colour alone. The pointers handed out are to string constants, so nobody
 * frees them.
 */
#include "engine/render/Shaders.h"

#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Texture coordinates run far past 1 on tiled sprites (thousands of repeats), so they travel
// and are sampled at high precision wherever the fragment stage has it.
constexpr const char* kVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying lowp vec4 v_color;
varying highp vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

constexpr const char* kVertexSolid = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform vec4 u_projection;
varying lowp vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_color = a_color;
}
)";

// Highp is optional in a GLSL ES 1.00 fragment stage, hence the test. Each directive ends in its
// own newline because adjacent literals join into one string.
#define ENGINE_FRAGMENT_PRECISION          \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"  \
    "precision highp float;\n"             \
    "#define TEXCOORD_PRECISION highp\n"   \
    "#else\n"                              \
    "precision mediump float;\n"           \
    "#define TEXCOORD_PRECISION mediump\n" \
    "#endif\n"

constexpr const char* kTextured = ENGINE_FRAGMENT_PRECISION R"(
uniform sampler2D u_texture;
varying lowp vec4 v_color;
varying TEXCOORD_PRECISION vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

constexpr const char* kSolid = ENGINE_FRAGMENT_PRECISION R"(
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Coverage scales all four components, which keeps the colour premultiplied: (0.5, 0, 0, 0.5) at
// coverage 0.5 gives (0.25, 0, 0, 0.25).
constexpr const char* kAlphaTexture = ENGINE_FRAGMENT_PRECISION R"(
uniform sampler2D u_texture;
varying lowp vec4 v_color;
varying TEXCOORD_PRECISION vec2 v_texCoord;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord).a;
}
)";

}  // namespace

ShaderSources shaderSources(Program program) {
    switch (program) {
        case Program::Textured:
            return {kVertex, kTextured};
        case Program::Solid:
            return {kVertexSolid, kSolid};
        case Program::AlphaTexture:
            return {kVertex, kAlphaTexture};
    }
    // Reached only by a value outside the enumerators.
    return {kVertexSolid, kSolid};
}

}  // namespace engine
