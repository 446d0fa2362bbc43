// Skeleton loader fuzz target. Input: skeleton file text, a zero byte, atlas file text.
//   cmake --preset fuzz && cmake --build --preset fuzz --target skeleton_fuzz
//   mkdir -p build/fuzz/corpus-skeleton
//   build/fuzz/fuzz/skeleton_fuzz -max_total_time=120 -max_len=65536 build/fuzz/corpus-skeleton fuzz/corpus/skeleton
// (new inputs go to the first folder, so the seeds here stay as they are)
// Whatever parses is then played: every skin, the first animations on a few tracks, updates.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/seams.h"
#include "engine/skeleton.h"

using namespace stage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    setLogSink([](LogLevel, const std::string&, const std::string&) {});
    return true;
  }();
  (void)quiet;

  std::string input(reinterpret_cast<const char*>(data), size);
  size_t zero = input.find('\0');
  std::string skeleton = input.substr(0, zero);
  std::string atlas = zero == std::string::npos ? std::string() : input.substr(zero + 1);

  std::string error;
  auto parsed = SkeletonData::parse(skeleton, atlas, 0.5f, &error);
  if (!parsed) return 0;

  SkeletonNode* node = SkeletonNode::createWithData(parsed);
  for (const auto& skin : parsed->skins) node->setSkin(skin.name);
  const auto& anims = parsed->animations;
  size_t n = anims.size() < 6 ? anims.size() : 6;
  for (size_t i = 0; i < n; ++i) {
    int track = static_cast<int>(i % 3);
    if (i % 2 == 0)
      node->setAnimation(track, anims[i].name, i % 4 == 0);
    else
      node->addAnimation(track, anims[i].name, i % 3 == 0, static_cast<float>(i) * 0.1f - 0.2f);
  }
  node->setCompleteListener([node](TrackEntry* e) {
    if (e->getTrackIndex() == 2) node->clearTrack(2);
  });
  for (float dt : {0.0f, 1.0f / 60, 0.5f, 3.0f, 1e6f}) node->update(dt);
  for (const auto& bone : parsed->bones) {
    if (Bone* b = node->findBone(bone.name)) (void)b->getWorldRotation();
  }
  for (const auto& slot : parsed->slots) {
    if (Slot* s = node->findSlot(slot.name)) (void)s->getAttachment();
  }
  node->setToSetupPose();
  node->clearTracks();
  AutoreleasePool::instance().drain();
  return 0;
}
