#pragma once
// Small OpenGL helpers: shader programs with cached uniform locations and uploaded meshes.
#include <string>
#include <unordered_map>

#include "platform/desktop/render/gl.h"
#include "platform/desktop/render/mat4.h"
#include "platform/desktop/render/shapes.h"

namespace hg::desktop {

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; on failure `error` names the stage and the driver's log.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const { glUseProgram(id_); }
    bool built() const { return id_ != 0; }
    GLint Location(const char* uniform);

    void Set(const char* u, float v) { glUniform1f(Location(u), v); }
    void Set(const char* u, int v) { glUniform1i(Location(u), v); }
    void Set(const char* u, Vec3 v) { glUniform3f(Location(u), v.x, v.y, v.z); }
    void Set(const char* u, Color c) { glUniform4f(Location(u), c.r, c.g, c.b, c.a); }
    void Set(const char* u, const Mat4& m) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, m.data()); }
    void Set(const char* u, float x, float y) { glUniform2f(Location(u), x, y); }
    void Set(const char* u, float x, float y, float z, float w) { glUniform4f(Location(u), x, y, z, w); }

  private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

// A mesh on the GPU: positions, normals and detail tints, indexed.
class GpuMesh {
  public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Upload(const MeshData& data, bool dynamic = false);
    void Draw() const;
    // Only `count` indices from index `first` (the mesh's vertex array stays bound for more).
    void DrawRange(uint32_t first, uint32_t count) const;
    bool empty() const { return count_ == 0; }
    // Radius of a sphere around the origin that holds every vertex.
    float radius() const { return radius_; }
    Vec3 centre() const { return centre_; }

  private:
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
    GLsizei count_ = 0;
    float radius_ = 0;
    Vec3 centre_{};
};

}  // namespace hg::desktop
