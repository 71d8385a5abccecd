/*
 * Wraps OpenGL shader programs and indexed meshes in objects that own their GL names. Sources pass
 * through a header swap, then compile and link, and uniform locations are looked up once per name.
 * A mesh records its vertex layout on the first upload, and later uploads replace only the
 * contents and bounds. These calls need a current GL context, and a program must be in use before
 * its uniforms are set.
 */
#include "platform/desktop/render/gl_util.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace hg::desktop {

namespace {

// Must match the start of a source exactly; otherwise the source keeps its first line and the
// target's header is put in front of it.
constexpr std::string_view kWrittenVersion = "#version 330 core\n";

// The sources are written for OpenGL 3.3; their first line becomes the target's own.
std::string ForTarget(std::string_view source) {
    if (source.substr(0, kWrittenVersion.size()) == kWrittenVersion)
        source.remove_prefix(kWrittenVersion.size());
    return kShaderHeader + std::string(source);
}

// Returns 0 on failure, which GL never gives to a real shader, with the driver's message in `log`,
// cut to 2047 characters.
GLuint Compile(GLenum stage, const char* written, std::string& log) {
    const std::string text = ForTarget(written);
    const char* source = text.c_str();
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetShaderInfoLog(s, sizeof buffer, nullptr, buffer);
        log = buffer;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

// A shader that compiled is deleted when the other one fails, so no early return leaves one
// behind.
bool ShaderProgram::Build(const char* name, const char* vs, const char* fs, std::string& error) {
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
    if (!v) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, log);
    if (!f) {
        glDeleteShader(v);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // Deleting an attached shader only flags it; GL frees it once the program goes.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetProgramInfoLog(id_, sizeof buffer, nullptr, buffer);
        error = std::string(name) + " link: " + buffer;
        return false;
    }
    return true;
}

GLint ShaderProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, uniform);
    // A missing uniform is cached too, as -1, which the glUniform calls silently ignore.
    locations_.emplace(uniform, loc);
    return loc;
}

// A mesh that was never uploaded has only zero names and makes no GL calls here.
GpuMesh::~GpuMesh() {
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::Upload(const MeshData& data, bool dynamic) {
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        // The vertex array remembers these pointers together with the buffer bound now, so they
        // are set once. Locations 0, 1 and 2 must agree with the vertex shaders' inputs.
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, tint)));
    }
    // Must come before the index buffer is bound, because that binding belongs to whichever vertex
    // array is current.
    glBindVertexArray(vao_);
    GLenum usage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), usage);
    // Unbound so that a later index buffer binding elsewhere cannot alter this mesh.
    glBindVertexArray(0);
    count_ = static_cast<GLsizei>(data.indices.size());
    // Bounds for culling: the box centre and the farthest vertex from it.
    if (data.vertices.empty()) return;
    Vec3 lo = data.vertices[0].position, hi = lo;
    for (const MeshVertex& v : data.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    centre_ = (lo + hi) * 0.5f;
    // Half the box's diagonal, measured from centre_ and not from the origin. It reaches the
    // corners, so it holds every vertex: a flat 6 by 8 box gives 5.
    radius_ = Vec3::Magnitude(hi - lo) * 0.5f;
}

// GL takes the start as a byte offset into the index buffer: index 300 becomes 1200. The range is
// not checked against count_, so callers must stay within the uploaded indices.
void GpuMesh::DrawRange(uint32_t first, uint32_t count) const {
    if (!count_ || !count) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
}

void GpuMesh::Draw() const {
    if (!count_) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace hg::desktop
