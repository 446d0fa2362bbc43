#pragma once
// The cross-promotion pictures of the stand-in Java part. On a device the Java part downloads them
// and reports their local files; here the host draws a placeholder of each into the save folder,
// so the title's cross-promotion button has files to show.
#include <filesystem>
#include <ostream>

#include "javapart/java_part.h"

namespace host {

// The stand-in's cross-promotion with every picture a file in saveDir/promotion (drawn there when
// missing). A picture that cannot be written keeps its bare name and says so on err once.
javapart::CrossPromotion promotionWithPictures(const std::filesystem::path& saveDir, std::ostream& err);

}  // namespace host
