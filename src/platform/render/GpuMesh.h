#pragma once
// A mesh in GL buffers, drawn instanced: per-vertex position, normal and colour, and per-instance
// placement, colour and emissive flag read from whatever instance buffer the draw names.

#include <memory>

#include "platform/render/GlApi.h"

#include "platform/render/MeshData.h"

namespace sl {

// One instance as the shaders read it: the world matrix's first three rows, the normal matrix
// (column by column), the colour and the emissive flag.
struct MeshInstance {
    float model[12];
    float normal[9];
    float color[4];
    float emissive;
};

class GpuMesh {
public:
    explicit GpuMesh(const MeshData& data);
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    // Draws `count` instances starting at instance `first` of `instanceBuffer`.
    void draw(GLuint instanceBuffer, size_t first, size_t count);
    size_t triangleCount() const { return size_t(indexCount_) / 3; }

    // Frames since it was last drawn; the renderer drops long-unused composed meshes.
    int idleFrames = 0;
    // Shared with every mesh component whose CPU copy went once this buffer had it: while one
    // of them lives the buffer is its only copy and stays, however long it goes undrawn.
    std::shared_ptr<const void> holders = std::make_shared<char>(0);

private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    GLsizei indexCount_ = 0;
};

}  // namespace sl
