#pragma once
// The cross-promotion pictures of the stand-in Java part. On a device the Java part downloads them
// and reports their local files; here its download draws a placeholder of each into the save
// folder, so the title's cross-promotion button has files to show.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base.h"
#include "engine/node.h"
#include "engine/object.h"
#include "javapart/java_part.h"

namespace host {

// Made on the engine's thread, which also ends it, after the Java part that downloads is gone:
// the scenes of the pictures are engine objects and only their drawing runs on the download's
// thread.
class PromotionPictures {
 public:
  // warn is told once when a picture cannot be written, from the download's thread.
  PromotionPictures(const std::filesystem::path& saveDir, std::function<void(const std::string&)> warn);

  // The stand-in's cross-promotion whose download makes each missing picture a file in
  // saveDir/promotion and hands over the files; a picture that cannot be written keeps its bare
  // name. With none missing it hands over the files and has no download.
  javapart::CrossPromotion promotion();

 private:
  struct Picture {
    std::filesystem::path file;
    stage::Size size;
    stage::Ref<stage::Node> scene;  // null when the file was there already
  };
  void fetch(javapart::CrossPromotion& promotion);

  std::filesystem::path dir_;
  std::function<void(const std::string&)> warn_;
  std::vector<Picture> buttons_, popups_;
};

}  // namespace host
