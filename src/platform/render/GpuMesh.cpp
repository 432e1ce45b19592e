/*
 * Uploads a mesh once into static buffers and draws runs of instances from a buffer the caller
 * owns. The vertex array records the per-vertex layout and the index buffer for good, while the
 * per-instance pointers are set again in each draw, because both the buffer and the starting
 * instance can change. The attribute numbers here must match the locations the shaders declare.
 */
#include "platform/render/GpuMesh.h"

#include <cstddef>

namespace sl {

namespace {
// A matrix takes one location for each vector: the model's three rows use 3 to 5 and the normal
// matrix's three columns 6 to 8, which is why the colour starts at 9.
constexpr GLuint kInstanceRow0 = 3;
constexpr GLuint kInstanceNormal0 = 6;
constexpr GLuint kInstanceColor = 9;
constexpr GLuint kInstanceEmissive = 10;

const void* offsetOf(size_t bytes) { return reinterpret_cast<const void*>(bytes); }
}  // namespace

GpuMesh::GpuMesh(const MeshData& data) : indexCount_(GLsizei(data.indices.size())) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so it is made while vao_ is bound
    // and draw() need not repeat it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, offsetOf(offsetof(MeshVertex, color)));
    // Divisor 1 advances these once per instance instead of once per vertex. They have no pointers
    // yet; draw() sets them before anything is drawn.
    for (GLuint a = kInstanceRow0; a <= kInstanceEmissive; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound so that later buffer bindings elsewhere do not alter this mesh's vertex array.
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::draw(GLuint instanceBuffer, size_t first, size_t count) {
    if (count == 0 || indexCount_ == 0) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // GLES 3.0 has no base-instance draws, so the instance attributes are pointed at the run.
    const size_t base = first * sizeof(MeshInstance);
    const GLsizei stride = sizeof(MeshInstance);
    // An instance is 26 floats, 104 bytes. For first = 10 the base is 1040, so row 1 of the model
    // is read from 1056 and the normal's first column from 1088.
    for (GLuint r = 0; r < 3; ++r)
        glVertexAttribPointer(kInstanceRow0 + r, 4, GL_FLOAT, GL_FALSE, stride,
                              offsetOf(base + offsetof(MeshInstance, model) + r * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kInstanceNormal0 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              offsetOf(base + offsetof(MeshInstance, normal) + c * 3 * sizeof(float)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                          offsetOf(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(kInstanceEmissive, 1, GL_FLOAT, GL_FALSE, stride,
                          offsetOf(base + offsetof(MeshInstance, emissive)));
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    // Reached just when something was drawn; a call with no instances or an empty mesh returns
    // above and leaves the idle count running.
    idleFrames = 0;
}

}  // namespace sl
