#pragma once

namespace engine {

enum class Program;

// GLSL ES 1.00 sources of the renderer's programs. Every program takes the same attributes
// (a_position, a_color, a_texCoord) and the projection as a scale and an offset.
struct ShaderSources {
    const char* vertex;
    const char* fragment;
};
ShaderSources shaderSources(Program program);

}  // namespace engine
