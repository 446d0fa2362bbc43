/*
 * Keeps shader sources, a by-name cache of programs and the uniform values set for drawing. The
 * cache and each program state hold their own reference to a program, so emptying the cache leaves
 * a state's program alive. Setting a uniform only records it by name and raises the update count.
 */
#include "engine/shader.h"

namespace stage {

const char* const ShaderProgram::kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
  gl_Position = u_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
}
)";
const char* const ShaderProgram::kAttributePosition = "a_position";
const char* const ShaderProgram::kAttributeTexCoord = "a_texCoord";
const char* const ShaderProgram::kAttributeColor = "a_color";
const char* const ShaderProgram::kUniformTexture = "u_texture";

ShaderProgram* ShaderProgram::create(const std::string& vertexSource, const std::string& fragmentSource) {
  auto* p = stage::create<ShaderProgram>();
  p->vertex_ = vertexSource;
  p->fragment_ = fragmentSource;
  return p;
}

ShaderProgram* ShaderProgram::createWithFragment(const std::string& fragmentSource) {
  return create(kPositionTextureColorVertex, fragmentSource);
}

// Compares the text, not the pointer, so a program given an equal copy of the standard source
// counts too.
bool ShaderProgram::usesStandardVertex() const { return vertex_ == kPositionTextureColorVertex; }

ProgramCache* ProgramCache::getInstance() {
  static ProgramCache cache;
  return &cache;
}

ProgramCache::~ProgramCache() { removeAll(); }

void ProgramCache::addProgram(ShaderProgram* program, const std::string& name) {
  if (!program) return;
  // Retained before the old entry is released: adding the same program again under its name could
  // otherwise free it in between.
  program->retain();
  auto it = programs_.find(name);
  if (it != programs_.end()) {
    it->second->release();
    it->second = program;
  } else {
    programs_[name] = program;
  }
}

// The pointer comes without a reference of its own; a caller that keeps it beyond a replacement or
// removeAll must retain it.
ShaderProgram* ProgramCache::getProgram(const std::string& name) const {
  auto it = programs_.find(name);
  return it == programs_.end() ? nullptr : it->second;
}

void ProgramCache::removeAll() {
  for (auto& [name, p] : programs_) p->release();
  programs_.clear();
}

ProgramState* ProgramState::create(ShaderProgram* program) {
  auto* s = stage::create<ProgramState>();
  s->program_ = program;
  if (program) program->retain();
  return s;
}

ProgramState::~ProgramState() {
  if (program_) program_->release();
}

void ProgramState::setUniformFloat(const std::string& name, float v) {
  Uniform& u = uniforms_[name];
  u.type = Uniform::Type::FLOAT;
  // Clears what a matrix set earlier under this name left behind: setting 2 leaves a 2 followed by
  // eight zeros.
  u.values.fill(0);
  u.values[0] = v;
  ++updates_;
}

void ProgramState::setUniformMat3(const std::string& name, const float m[9]) {
  Uniform& u = uniforms_[name];
  u.type = Uniform::Type::MAT3;
  for (int i = 0; i < 9; ++i) u.values[i] = m[i];
  ++updates_;
}

float ProgramState::getUniformFloat(const std::string& name) const {
  auto it = uniforms_.find(name);
  return it == uniforms_.end() ? 0.0f : it->second.values[0];
}

std::array<float, 9> ProgramState::getUniformMat3(const std::string& name) const {
  auto it = uniforms_.find(name);
  // A name last set as a float also gives the identity, whereas getUniformFloat does not look at
  // the type and returns a matrix's first element.
  if (it == uniforms_.end() || it->second.type != Uniform::Type::MAT3) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
  return it->second.values;
}

}  // namespace stage
