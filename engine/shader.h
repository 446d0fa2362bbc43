#pragma once
// Shader programs. Nothing is compiled here: a program keeps its sources, and a per-sprite program
// state records the uniform values set on it, which the renderer reads and applies.
#include <array>
#include <map>
#include <string>

#include "engine/object.h"

namespace stage {

class ShaderProgram : public Object {
 public:
  // The standard vertex stage: position, texture coordinate and colour per vertex.
  static const char* const kPositionTextureColorVertex;
  // Attribute and uniform names the standard vertex stage provides to fragment stages.
  static const char* const kAttributePosition;   // "a_position"
  static const char* const kAttributeTexCoord;   // "a_texCoord"
  static const char* const kAttributeColor;      // "a_color"
  static const char* const kUniformTexture;      // "u_texture"

  static ShaderProgram* create(const std::string& vertexSource, const std::string& fragmentSource);
  // The standard vertex stage with the fragment stage given.
  static ShaderProgram* createWithFragment(const std::string& fragmentSource);

  const std::string& getVertexSource() const { return vertex_; }
  const std::string& getFragmentSource() const { return fragment_; }
  bool usesStandardVertex() const;

 private:
  std::string vertex_, fragment_;
};

// Programs kept by name for the whole run.
class ProgramCache {
 public:
  static ProgramCache* getInstance();
  // Retains the program; replaces one kept under the same name.
  void addProgram(ShaderProgram* program, const std::string& name);
  ShaderProgram* getProgram(const std::string& name) const;  // null when absent
  void removeAll();
  ~ProgramCache();

 private:
  ProgramCache() = default;
  std::map<std::string, ShaderProgram*> programs_;
};

struct Uniform {
  enum class Type { FLOAT, MAT3 };
  Type type = Type::FLOAT;
  // FLOAT uses values[0]; MAT3 holds nine values, row after row, as they were handed over.
  std::array<float, 9> values{};
};

// The program of one sprite with the uniform values it draws with.
class ProgramState : public Object {
 public:
  static ProgramState* create(ShaderProgram* program);
  ~ProgramState() override;
  ShaderProgram* getProgram() const { return program_; }

  void setUniformFloat(const std::string& name, float v);
  void setUniformMat3(const std::string& name, const float m[9]);
  void setUniformMat3(const std::string& name, const std::array<float, 9>& m) { setUniformMat3(name, m.data()); }

  const std::map<std::string, Uniform>& getUniforms() const { return uniforms_; }
  bool hasUniform(const std::string& name) const { return uniforms_.count(name) != 0; }
  // 0 / the identity when the uniform was never set.
  float getUniformFloat(const std::string& name) const;
  std::array<float, 9> getUniformMat3(const std::string& name) const;
  // Counts every set call, so a renderer or test can see that values were handed over again.
  unsigned getUpdateCount() const { return updates_; }

 private:
  ShaderProgram* program_ = nullptr;  // retained
  std::map<std::string, Uniform> uniforms_;
  unsigned updates_ = 0;
};

}  // namespace stage
