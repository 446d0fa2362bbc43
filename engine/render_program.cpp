// Reading a shader program's fragment source for what the software renderer can carry out: a
// colour matrix and an alpha factor.
#include <cctype>
#include <string>
#include <vector>

#include "engine/render_raster.h"

namespace stage {
namespace raster {

// Identifiers and single punctuation characters of a shader source.
namespace {

std::vector<std::string> shaderTokens(const std::string& src) {
  std::vector<std::string> out;
  size_t i = 0;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (i < src.size()) {
    char c = src[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (word(c)) {
      size_t j = i;
      while (j < src.size() && word(src[j])) ++j;
      out.push_back(src.substr(i, j - i));
      i = j;
    } else {
      out.push_back(std::string(1, c));
      ++i;
    }
  }
  return out;
}

}  // namespace

ProgramForm readProgram(const std::string& src) {
  ProgramForm form;
  const std::vector<std::string> t = shaderTokens(src);
  const size_t n = t.size();
  std::vector<std::string> matrices;
  for (size_t i = 0; i + 2 < n; ++i) {
    if (t[i] != "uniform") continue;
    size_t k = i + 1;
    if (k + 1 < n && (t[k] == "lowp" || t[k] == "mediump" || t[k] == "highp")) ++k;
    if (k + 1 < n && t[k] == "mat3") matrices.push_back(t[k + 1]);
  }
  for (const std::string& m : matrices) {
    for (size_t i = 0; i + 3 < n && form.matrix.empty(); ++i) {
      // "x.rgb * m": the colour as a row vector.
      if (t[i] == "." && t[i + 1] == "rgb" && t[i + 2] == "*" && t[i + 3] == m) {
        form.matrix = m;
        form.rowVector = true;
      }
      // "m * x.rgb": the colour as a column vector.
      if (t[i] == m && t[i + 1] == "*") {
        size_t k = i + 2;
        while (k + 2 < n && t[k + 1] == "." && t[k + 2] != "rgb") k += 2;
        if (k + 2 < n && t[k + 1] == "." && t[k + 2] == "rgb") form.matrix = m;
      }
    }
    if (!form.matrix.empty()) break;
  }
  for (size_t i = 0; i + 3 < n; ++i)
    if (t[i] == "." && t[i + 1] == "a" && t[i + 2] == "*") {
      form.alpha = t[i + 3];
      break;
    }
  return form;
}

}  // namespace raster
}  // namespace stage
