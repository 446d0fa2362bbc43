/*
 * Turns skeleton and atlas JSON into range-checked shared data and does the track bookkeeping of
 * the node that plays it. Text passes a nesting check, the JSON parser and then field checks that
 * keep the first error; bones, slots and skins are read in that order so that names resolve on the
 * spot. Loaded data sits in one mutex-guarded cache, and a node builds its own bones and slots
 * that point into the data it holds. Track changes settle the clock, alter the tracks, queue
 * notifications and then drain them, so listeners see the tracks already changed. World poses come
 * from the local ones in a single parent-first pass.
 */
#include "engine/skeleton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/files.h"
#include "engine/seams.h"

namespace stage {

using nlohmann::json;

namespace {

constexpr const char* kTag = "skeleton";
// Listener notifications one drain may deliver (a listener that keeps restarting its own track
// would otherwise never return).
constexpr size_t kMaxNotifications = 100000;

// Nesting depth of a JSON text, counted outside strings; stops early past the limit.
bool nestingWithin(const std::string& text, int limit) {
  // Runs over the raw text before the parser builds any tree. "[[1]]" reaches depth 2; with a
  // limit of 32 the 33rd unclosed bracket ends the scan.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // close the string, while the quote after a doubled backslash does.
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') inString = false;
      continue;
    }
    if (ch == '"') inString = true;
    else if (ch == '[' || ch == '{') {
      if (++depth > limit) return false;
    } else if (ch == ']' || ch == '}') {
      // Surplus closing brackets stop at zero; a negative depth would let later openers exceed the
      // limit unnoticed. Unbalanced text passes here and is left to the parser to reject.
      if (depth > 0) --depth;
    }
  }
  return true;
}

// Reads the fields of one file with type and range checks; the first fault is kept.
struct Reader {
  std::string error;

  // Returns false so that callers can write "return r.fail(...)". Later faults do not overwrite
  // the first message.
  bool fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }

  // An optional array member; false (with an error) when it is there but is no array or too long.
  bool array(const json& obj, const char* key, const json** out, const std::string& where) {
    *out = nullptr;
    auto it = obj.find(key);
    // An absent list is no error: *out stays null and the callers skip their loop. An explicit
    // JSON null does count as present and fails the type check below.
    if (it == obj.end()) return true;
    if (!it->is_array()) return fail(where + ": \"" + key + "\" is not a list");
    // The limit applies to one list at a time, and exactly kMaxItems entries still pass. A total
    // over several lists has to be counted by the caller, as parseAtlas does for regions.
    if (it->size() > SkeletonData::kMaxItems) return fail(where + ": too many \"" + key + "\"");
    *out = &*it;
    return true;
  }

  // A required string must be present and not empty. An optional one that is absent leaves *out as
  // it was, so the struct's default stands.
  bool string(const json& obj, const char* key, std::string* out, bool required,
              const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return required ? fail(where + ": \"" + key + "\" missing") : true;
    if (!it->is_string()) return fail(where + ": \"" + key + "\" is not a string");
    *out = it->get<std::string>();
    if (required && out->empty()) return fail(where + ": \"" + key + "\" is empty");
    return true;
  }

  // Both limits are inclusive, and a missing field keeps the default already in *out. Whole
  // numbers are accepted as well as fractions.
  bool number(const json& obj, const char* key, float* out, float lo, float hi,
              const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) return fail(where + ": \"" + key + "\" is not a number");
    double v = it->get<double>();
    // Compared as double before the narrowing, so a value slightly beyond a limit cannot round
    // onto it and pass.
    if (!std::isfinite(v) || v < lo || v > hi)
      return fail(where + ": \"" + key + "\" is out of range");
    *out = static_cast<float>(v);
    return true;
  }

  bool integer(const json& obj, const char* key, int* out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number_integer()) return fail(where + ": \"" + key + "\" is not an integer");
    // The parser stores non-negative integers as unsigned. Reading them as int64_t could wrap:
    // 18446744073709551615 would turn into -1 and pass the range check. Read this way, 3000000000
    // is also refused, being above 2147483647.
    if (it->is_number_unsigned()) {
      auto u = it->get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return fail(where + ": \"" + key + "\" is out of range");
      *out = static_cast<int>(u);
      return true;
    }
    auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      return fail(where + ": \"" + key + "\" is out of range");
    *out = static_cast<int>(v);
    return true;
  }
};

// Applies to the numbers as written in the file; the load scale is multiplied in only after the
// check.
constexpr float kC = SkeletonData::kMaxCoordinate;

// Fills *atlas page by page and stops at the first fault, leaving what was read so far in place;
// SkeletonData::parse then throws the whole data set away.
bool parseAtlas(const std::string& text, AtlasData* atlas, float scale, Reader& r) {
  if (!nestingWithin(text, SkeletonData::kMaxNesting)) return r.fail("atlas: nested too deeply");
  // With exceptions turned off, a syntax error comes back as a discarded value, which has to be
  // tested before the value is used.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return r.fail("atlas: not JSON");
  if (!j.is_object()) return r.fail("atlas: not an object");
  const json* pages = nullptr;
  if (!r.array(j, "pages", &pages, "atlas")) return false;
  if (!pages) return true;
  size_t regionCount = 0;
  for (size_t p = 0; p < pages->size(); ++p) {
    const json& pj = (*pages)[p];
    std::string where = "atlas page " + std::to_string(p);
    if (!pj.is_object()) return r.fail(where + ": not an object");
    AtlasData::Page page;
    if (!r.string(pj, "file", &page.file, true, where) ||
        !r.number(pj, "width", &page.width, 0, kC, where) ||
        !r.number(pj, "height", &page.height, 0, kC, where))
      return false;
    const json* regions = nullptr;
    if (!r.array(pj, "regions", &regions, where)) return false;
    if (regions) {
      // Summed over all pages, since the list check alone would allow kMaxItems regions on each of
      // them.
      regionCount += regions->size();
      if (regionCount > SkeletonData::kMaxItems) return r.fail("atlas: too many regions");
      for (size_t i = 0; i < regions->size(); ++i) {
        const json& rj = (*regions)[i];
        std::string rwhere = where + " region " + std::to_string(i);
        if (!rj.is_object()) return r.fail(rwhere + ": not an object");
        AtlasRegion region;
        region.page = page.file;
        if (!r.string(rj, "name", &region.name, true, rwhere) ||
            !r.number(rj, "x", &region.x, 0, kC, rwhere) ||
            !r.number(rj, "y", &region.y, 0, kC, rwhere) ||
            !r.number(rj, "width", &region.width, 0, kC, rwhere) ||
            !r.number(rj, "height", &region.height, 0, kC, rwhere))
          return false;
        // Searches the regions of earlier pages too: names must be unique in the whole atlas
        // because attachments refer to a region by name alone, without its page.
        if (atlas->findRegion(region.name)) return r.fail(rwhere + ": duplicate name " + region.name);
        atlas->regions.push_back(std::move(region));
      }
    }
    // Pushed after its regions, because the loop above still reads page.file and the move empties
    // the local page.
    atlas->pages.push_back(std::move(page));
  }
  (void)scale;  // regions are measured in page pixels
  return true;
}

// The order of the sections matters: slots look up bones, and attachments look up slots. As in
// parseAtlas, a failure leaves *d partly filled and the caller discards it.
bool parseSkeleton(const std::string& text, SkeletonData* d, float scale, Reader& r) {
  if (!nestingWithin(text, SkeletonData::kMaxNesting)) return r.fail("nested too deeply");
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return r.fail("not JSON");
  if (!j.is_object()) return r.fail("not an object");

  auto sk = j.find("skeleton");
  if (sk != j.end()) {
    if (!sk->is_object()) return r.fail("\"skeleton\" is not an object");
    float x = 0, y = 0, w = 0, h = 0;
    if (!r.number(*sk, "x", &x, -kC, kC, "skeleton") || !r.number(*sk, "y", &y, -kC, kC, "skeleton") ||
        !r.number(*sk, "width", &w, 0, kC, "skeleton") ||
        !r.number(*sk, "height", &h, 0, kC, "skeleton"))
      return false;
    // Position and size are both scaled: x -60 and width 120 at scale 0.5 give -30 and 60.
    d->bounds = Rect(x * scale, y * scale, w * scale, h * scale);
  }

  const json* bones = nullptr;
  if (!r.array(j, "bones", &bones, "skeleton")) return false;
  if (bones) {
    for (size_t i = 0; i < bones->size(); ++i) {
      const json& bj = (*bones)[i];
      std::string where = "bone " + std::to_string(i);
      if (!bj.is_object()) return r.fail(where + ": not an object");
      BoneData b;
      std::string parent;
      if (!r.string(bj, "name", &b.name, true, where) ||
          !r.string(bj, "parent", &parent, false, where) ||
          !r.number(bj, "x", &b.x, -kC, kC, where) || !r.number(bj, "y", &b.y, -kC, kC, where) ||
          !r.number(bj, "rotation", &b.rotation, -kC, kC, where) ||
          !r.number(bj, "scaleX", &b.scaleX, -kC, kC, where) ||
          !r.number(bj, "scaleY", &b.scaleY, -kC, kC, where))
        return false;
      // Lookups by name return the first match, so a second bone of the same name could never be
      // reached. The linear search per bone stays affordable through kMaxItems: 4096 bones need at
      // most about 8.4 million comparisons.
      if (d->findBone(b.name) >= 0) return r.fail(where + ": duplicate name " + b.name);
      if (!parent.empty()) {
        // The bone itself is not in the list yet, so a parent can only be an earlier one. That
        // rules out cycles and gives parent < own index, which the node's constructor and
        // updateWorldTransform rely on.
        b.parent = d->findBone(parent);
        if (b.parent < 0) return r.fail(where + ": parent " + parent + " is not an earlier bone");
      }
      // Only the offset is scaled. Rotation and the scale factors have no length, and scaling them
      // as well would apply the load scale again at every level of the hierarchy.
      b.x *= scale;
      b.y *= scale;
      d->bones.push_back(std::move(b));
    }
  }

  const json* slots = nullptr;
  if (!r.array(j, "slots", &slots, "skeleton")) return false;
  if (slots) {
    for (size_t i = 0; i < slots->size(); ++i) {
      const json& sj = (*slots)[i];
      std::string where = "slot " + std::to_string(i);
      if (!sj.is_object()) return r.fail(where + ": not an object");
      SlotData s;
      std::string bone;
      if (!r.string(sj, "name", &s.name, true, where) || !r.string(sj, "bone", &bone, true, where) ||
          !r.string(sj, "attachment", &s.attachment, false, where))
        return false;
      if (d->findSlot(s.name) >= 0) return r.fail(where + ": duplicate name " + s.name);
      // Resolved to an index rather than a pointer, so it stays right when the vectors grow or the
      // data is moved.
      s.bone = d->findBone(bone);
      if (s.bone < 0) return r.fail(where + ": no bone " + bone);
      d->slots.push_back(std::move(s));
    }
  }

  const json* skins = nullptr;
  if (!r.array(j, "skins", &skins, "skeleton")) return false;
  if (skins) {
    for (size_t i = 0; i < skins->size(); ++i) {
      const json& kj = (*skins)[i];
      std::string where = "skin " + std::to_string(i);
      if (!kj.is_object()) return r.fail(where + ": not an object");
      SkinData skin;
      if (!r.string(kj, "name", &skin.name, true, where)) return false;
      if (d->findSkin(skin.name)) return r.fail(where + ": duplicate name " + skin.name);
      const json* atts = nullptr;
      if (!r.array(kj, "attachments", &atts, where)) return false;
      if (atts) {
        for (size_t a = 0; a < atts->size(); ++a) {
          const json& aj = (*atts)[a];
          std::string awhere = where + " attachment " + std::to_string(a);
          if (!aj.is_object()) return r.fail(awhere + ": not an object");
          AttachmentData att;
          if (!r.string(aj, "slot", &att.slot, true, awhere) ||
              !r.string(aj, "name", &att.name, true, awhere) ||
              !r.string(aj, "region", &att.region, false, awhere) ||
              !r.number(aj, "x", &att.x, -kC, kC, awhere) ||
              !r.number(aj, "y", &att.y, -kC, kC, awhere) ||
              !r.number(aj, "width", &att.width, 0, kC, awhere) ||
              !r.number(aj, "height", &att.height, 0, kC, awhere))
            return false;
          if (d->findSlot(att.slot) < 0) return r.fail(awhere + ": no slot " + att.slot);
          // Unique per slot and name within one skin. Other skins may use the same pair, which is
          // how changing the skin changes the picture.
          if (skin.find(att.slot, att.name)) return r.fail(awhere + ": duplicate " + att.name);
          if (att.region.empty()) att.region = att.name;
          att.x *= scale;
          att.y *= scale;
          att.width *= scale;
          att.height *= scale;
          skin.attachments.push_back(std::move(att));
        }
      }
      d->skins.push_back(std::move(skin));
    }
  }

  const json* anims = nullptr;
  if (!r.array(j, "animations", &anims, "skeleton")) return false;
  if (anims) {
    for (size_t i = 0; i < anims->size(); ++i) {
      const json& aj = (*anims)[i];
      std::string where = "animation " + std::to_string(i);
      if (!aj.is_object()) return r.fail(where + ": not an object");
      AnimationData anim;
      // The duration is read before the events because it is the upper limit of their times.
      // Without a duration it is 0, and an event is then accepted only at time 0.
      if (!r.string(aj, "name", &anim.name, true, where) ||
          !r.number(aj, "duration", &anim.duration, 0, SkeletonData::kMaxDuration, where))
        return false;
      if (d->findAnimation(anim.name)) return r.fail(where + ": duplicate name " + anim.name);
      const json* events = nullptr;
      if (!r.array(aj, "events", &events, where)) return false;
      if (events) {
        for (size_t e = 0; e < events->size(); ++e) {
          const json& ej = (*events)[e];
          std::string ewhere = where + " event " + std::to_string(e);
          if (!ej.is_object()) return r.fail(ewhere + ": not an object");
          EventData ev;
          if (!r.string(ej, "name", &ev.name, true, ewhere) ||
              !r.number(ej, "time", &ev.time, 0, anim.duration, ewhere) ||
              !r.integer(ej, "int", &ev.intValue, ewhere) ||
              !r.number(ej, "float", &ev.floatValue, -kC, kC, ewhere) ||
              !r.string(ej, "string", &ev.stringValue, false, ewhere))
            return false;
          anim.events.push_back(std::move(ev));
        }
        // Playback order depends on this sort, while the file may list events in any order. Being
        // stable, it keeps events of equal time in file order.
        std::stable_sort(anim.events.begin(), anim.events.end(),
                         [](const EventData& a, const EventData& b) { return a.time < b.time; });
      }
      d->animations.push_back(std::move(anim));
    }
  }
  return true;
}

// Guards the map returned by cache(). As a local static it is created on first use, so a load
// during the start-up of other globals works as well.
std::mutex& cacheMutex() {
  static std::mutex m;
  return m;
}
// Callers must hold cacheMutex() for as long as they use the returned reference.
std::map<std::tuple<std::string, std::string, float>, std::shared_ptr<const SkeletonData>>& cache() {
  static std::map<std::tuple<std::string, std::string, float>, std::shared_ptr<const SkeletonData>> c;
  return c;
}

}  // namespace

// ------------------------------------------------------------------------------------------------

const AttachmentData* SkinData::find(const std::string& slot, const std::string& name) const {
  // The result points into the vector and stays good only while the list is not changed.
  for (const auto& a : attachments)
    if (a.slot == slot && a.name == name) return &a;
  return nullptr;
}

const AtlasRegion* AtlasData::findRegion(const std::string& name) const {
  for (const auto& r : regions)
    if (r.name == name) return &r;
  return nullptr;
}

// Returns an index, or -1 when there is no such bone; test for it before indexing with the result.
int SkeletonData::findBone(const std::string& name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

const SkinData* SkeletonData::findSkin(const std::string& name) const {
  for (const auto& s : skins)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimationData* SkeletonData::findAnimation(const std::string& name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonData::parse(const std::string& skeletonJson,
                                                  const std::string& atlasJson, float scale,
                                                  std::string* error) {
  Reader r;
  auto data = std::make_shared<SkeletonData>();
  bool ok = false;
  // Zero and negative scales are accepted. The limit keeps scaled values far inside float range:
  // 1e7 times 1e4 is 1e11.
  if (!std::isfinite(scale) || std::fabs(scale) > 1e4f) {
    r.fail("bad scale");
  } else if (skeletonJson.size() > kMaxFileBytes || atlasJson.size() > kMaxFileBytes) {
    r.fail("file too large");
  } else {
    data->scale = scale;
    try {
      // The atlas is parsed only after the skeleton succeeded, and an empty atlas text is skipped
      // rather than treated as bad JSON.
      ok = parseSkeleton(skeletonJson, data.get(), scale, r) &&
           (atlasJson.empty() || parseAtlas(atlasJson, &data->atlas, scale, r));
    } catch (const std::exception& e) {
      // Exceptions thrown while reading are turned into an ordinary failure here, so the caller
      // sees a null result with a message.
      ok = r.fail(e.what());
    }
  }
  if (!ok) {
    if (error) *error = r.error;
    return nullptr;
  }
  return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& skeletonFile,
                                                       const std::string& atlasFile, float scale) {
  FileUtils* files = FileUtils::getInstance();
  std::string jsonPath = files->fullPathForFilename(skeletonFile);
  std::string atlasPath = files->fullPathForFilename(atlasFile);
  // A name that resolves to no path stands in for itself, so the key is still distinct per file.
  // The scale belongs to the key because it is baked into the coordinates.
  auto key = std::make_tuple(jsonPath.empty() ? skeletonFile : jsonPath,
                             atlasPath.empty() ? atlasFile : atlasPath, scale);
  {
    // Locked for the lookup only; reading and parsing run without the lock, so a slow load does
    // not hold up the others.
    std::lock_guard<std::mutex> lock(cacheMutex());
    auto it = cache().find(key);
    if (it != cache().end()) return it->second;
  }

  auto empty = [&] {
    auto d = std::make_shared<SkeletonData>();
    d->skeletonFile = skeletonFile;
    d->atlasFile = atlasFile;
    d->scale = scale;
    return d;
  };
  std::string jsonText, atlasText;
  if (jsonPath.empty() || !files->getContents(jsonPath, jsonText)) {
    logTagged(LogLevel::Error, kTag, "Skeleton file not found: %s", skeletonFile.c_str());
    return empty();
  }
  if (atlasPath.empty() || !files->getContents(atlasPath, atlasText)) {
    logTagged(LogLevel::Error, kTag, "Atlas file not found: %s", atlasFile.c_str());
    // A missing atlas is not fatal: the empty text makes parse skip it, and bones, slots and
    // animations load as usual. This result does go into the cache.
    atlasText.clear();
  }
  std::string error;
  auto data = parse(jsonText, atlasText, scale, &error);
  if (!data) {
    logTagged(LogLevel::Error, kTag, "Skeleton %s / %s unusable: %s", skeletonFile.c_str(),
              atlasFile.c_str(), error.c_str());
    return empty();
  }
  data->skeletonFile = skeletonFile;
  data->atlasFile = atlasFile;
  // Regions missing from the atlas are only reported; the attachment is kept. Without an atlas the
  // check is skipped, as it would warn about every attachment.
  if (!atlasText.empty()) {
    for (const auto& skin : data->skins)
      for (const auto& att : skin.attachments)
        if (!data->atlas.findRegion(att.region))
          logTagged(LogLevel::Warn, kTag, "%s: region %s of skin %s is not in %s",
                    skeletonFile.c_str(), att.region.c_str(), skin.name.c_str(), atlasFile.c_str());
  }
  std::lock_guard<std::mutex> lock(cacheMutex());
  auto& slot = cache()[key];
  // Another thread may have loaded the same files in the meantime. Its result is kept and this one
  // dropped, so that both callers share one object.
  if (!slot) slot = data;
  return slot;
}

// Nodes keep their data through their own shared_ptr, so only later loads are affected: they read
// the files again.
void SkeletonData::clearCache() {
  std::lock_guard<std::mutex> lock(cacheMutex());
  cache().clear();
}

size_t SkeletonData::cacheSize() {
  std::lock_guard<std::mutex> lock(cacheMutex());
  return cache().size();
}

// ------------------------------------------------------------------------------------------------

float Bone::getWorldRotation() const { return radiansToDegrees(std::atan2(world_.b, world_.a)); }
// The length of the matrix's x column, so the sign is lost: a bone with scaleX -1 and no rotation
// reports scale 1 and a world rotation of half a turn.
float Bone::getWorldScaleX() const { return std::sqrt(world_.a * world_.a + world_.b * world_.b); }
// A bone mirrored in y reports a positive scale too, and its world rotation does not show the
// mirroring either; use getWorldTransform where that matters.
float Bone::getWorldScaleY() const { return std::sqrt(world_.c * world_.c + world_.d * world_.d); }

// Resolved on each call from the attachment name, so a new skin or name takes effect at the next
// call. The node's skin is tried first, then "default"; null means no name is set or neither skin
// has it.
const AttachmentData* Slot::getAttachment() const {
  if (attachment_.empty() || !owner_) return nullptr;
  if (const SkinData* skin = owner_->getSkin())
    if (const AttachmentData* a = skin->find(data_->name, attachment_)) return a;
  if (const SkinData* def = owner_->getSkeletonData().findSkin("default"))
    return def->find(data_->name, attachment_);
  return nullptr;
}

float TrackEntry::getTrackTime() const {
  // Silent frames are counted without touching trackTime_, so their steps are added before it is
  // read.
  if (owner_) owner_->catchUpClock();
  return static_cast<float>(trackTime_);
}

float TrackEntry::getAnimationTime() const {
  if (owner_) owner_->catchUpClock();
  double d = animation_->duration;
  // A negative time means the entry still waits out its delay on an empty track; 0 makes it hold
  // the first frame.
  if (trackTime_ <= 0) return 0;
  // Must come before fmod, which gives NaN for a zero divisor.
  if (d <= 0) return 0;
  // With a duration of 1.5, a track time of 4 gives 1, and exactly 3 gives 0: the end of a loop
  // reads as the start of the next.
  if (loop_) return static_cast<float>(std::fmod(trackTime_, d));
  return static_cast<float>(std::min(trackTime_, d));
}

// ------------------------------------------------------------------------------------------------

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile,
                                           const std::string& atlasFile, float scale) {
  return createWithData(SkeletonData::load(skeletonFile, atlasFile, scale));
}

SkeletonNode* SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
  auto* node = new SkeletonNode(std::move(data));
  node->autorelease();
  return node;
}

// Builds this node's pose objects in data order, so indexes in the data fit bones_ and slots_
// alike. The raw pointers into the data hold because data_ is kept for the node's lifetime.
SkeletonNode::SkeletonNode(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  // Null is replaced by an empty set, so the other methods use data_ without testing it.
  if (!data_) data_ = std::make_shared<SkeletonData>();
  for (const auto& bd : data_->bones) {
    auto bone = std::make_unique<Bone>();
    bone->data_ = &bd;
    // The parent's index is smaller than the bone's own, so its object already exists. Data built
    // by hand must keep that order too.
    bone->parent_ = bd.parent >= 0 ? bones_[bd.parent].get() : nullptr;
    bones_.push_back(std::move(bone));
  }
  for (const auto& sd : data_->slots) {
    auto slot = std::make_unique<Slot>();
    slot->data_ = &sd;
    slot->bone_ = bones_[sd.bone].get();
    slot->owner_ = this;
    slots_.push_back(std::move(slot));
  }
  // Falls back on the first skin listed when none is called "default"; skin_ stays null only when
  // the data has no skins.
  skin_ = data_->findSkin("default");
  if (!skin_ && !data_->skins.empty()) skin_ = &data_->skins.front();
  setToSetupPose();
}

// Drops the entries queued after e one by one (a long queue would otherwise be freed through a
// deep chain of destructors).
void SkeletonNode::dropQueue(TrackEntry* e) {
  std::shared_ptr<TrackEntry> n = std::move(e->next_);
  e->next_.reset();
  while (n) {
    // The successor is taken out first, so that n is released with an empty next_ and its
    // destructor has nothing to follow.
    std::shared_ptr<TrackEntry> after = std::move(n->next_);
    n->next_.reset();
    n = std::move(after);
  }
}

SkeletonNode::~SkeletonNode() {
  for (auto& t : tracks_)
    if (t) dropQueue(t.get());
}

bool SkeletonNode::setSkin(const std::string& name) {
  const SkinData* skin = data_->findSkin(name);
  if (!skin) {
    logTagged(LogLevel::Warn, kTag, "Skin not found: %s (%s)", name.c_str(),
              data_->skeletonFile.c_str());
    return false;
  }
  // Slots keep their attachment names; only what Slot::getAttachment finds for them changes.
  skin_ = skin;
  return true;
}

const std::string& SkeletonNode::getSkinName() const {
  static const std::string none;
  return skin_ ? skin_->name : none;
}

// Accepts 0 to kMaxTracks - 1. Callers check before newEntry, which grows tracks_ to whatever
// index it is given.
bool SkeletonNode::checkTrack(int track, const char* what) const {
  if (track >= 0 && track < kMaxTracks) return true;
  logTagged(LogLevel::Warn, kTag, "%s: no track %d", what, track);
  return false;
}

const AnimationData* SkeletonNode::lookUp(const std::string& name, const char* what) const {
  const AnimationData* anim = data_->findAnimation(name);
  if (!anim)
    logTagged(LogLevel::Warn, kTag, "%s: animation not found: %s (%s)", what, name.c_str(),
              data_->skeletonFile.c_str());
  return anim;
}

std::shared_ptr<TrackEntry> SkeletonNode::newEntry(int track, const AnimationData* anim, bool loop) {
  auto e = std::make_shared<TrackEntry>();
  e->owner_ = this;
  e->animation_ = anim;
  e->track_ = track;
  e->loop_ = loop;
  // After this call tracks_[track] exists, so callers can index it directly. It may reallocate, so
  // hold no reference into tracks_ across it.
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(track + 1);
  return e;
}

// Makes a new entry even when the same animation is already playing, so the track restarts from
// time 0. Both checks come before the first change, so a refused call leaves the track as it was.
TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
  if (!checkTrack(track, "setAnimation")) return nullptr;
  const AnimationData* anim = lookUp(name, "setAnimation");
  if (!anim) return nullptr;
  // Silent frames not yet added to the track times belong to the old entry; left uncounted, they
  // would later be added to the new one. It also voids the count of silent frames ahead.
  settleClock();
  auto entry = newEntry(track, anim, loop);
  if (auto old = tracks_[track]) {
    // Queued entries that never became current vanish without notifications; only the playing one
    // gets an end.
    dropQueue(old.get());
    queueEntry(Pending::End, old);
  }
  tracks_[track] = entry;
  queueEntry(Pending::Start, entry);
  // Called from inside a listener this returns at once, and the loop already running delivers the
  // new notifications after those due.
  drain();
  return entry.get();
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
  if (!checkTrack(track, "addAnimation")) return nullptr;
  const AnimationData* anim = lookUp(name, "addAnimation");
  if (!anim) return nullptr;
  settleClock();
  if (!std::isfinite(delay)) delay = 0;
  auto entry = newEntry(track, anim, loop);
  std::shared_ptr<TrackEntry> cur = tracks_[track];
  if (!cur) {
    // Counts up from minus the delay: 2 seconds start the entry at -2. A negative delay counts as
    // 0 here.
    entry->trackTime_ = -std::max(0.0f, delay);
    tracks_[track] = entry;
    queueEntry(Pending::Start, entry);
    drain();
    return entry.get();
  }
  // New entries go to the tail, so they are timed against the last one queued, not against the one
  // playing.
  TrackEntry* last = cur.get();
  while (last->next_) last = last->next_.get();
  double d = last->animation_->duration;
  double end = d;
  // Only the current entry has played time to consider; a queued one counts as a single duration.
  // With duration 1.5 and track time 4, a looping entry ends at 1.5 * (2 + 1) = 4.5, while a
  // finished non-looping one ends now, at 4.
  if (last == cur.get() && last->trackTime_ > 0) {
    if (last->loop_ && d > 0)
      end = d * (std::floor(last->trackTime_ / d) + 1);
    else
      end = std::max(d, last->trackTime_);
  }
  // Measured on the predecessor's clock. A negative delay overlaps its end: 4.5 with a delay of -2
  // gives 3.5 - 1 = 2.5. Clamping at 0 keeps it from preceding the predecessor's start. Nothing is
  // notified until the entry becomes current.
  entry->offset_ = std::max(0.0, end + delay);
  last->next_ = entry;
  return entry.get();
}

void SkeletonNode::clearTrack(int track) {
  if (!checkTrack(track, "clearTrack")) return;
  // A track that was never used may lie beyond the end of tracks_; like an empty one, it is left
  // alone without a log line.
  if (static_cast<size_t>(track) >= tracks_.size() || !tracks_[track]) return;
  settleClock();
  // The track is emptied before its end is delivered, so a listener finds it free and an animation
  // it starts there is not wiped afterwards.
  auto old = std::move(tracks_[track]);
  tracks_[track].reset();
  dropQueue(old.get());
  queueEntry(Pending::End, old);
  drain();
}

void SkeletonNode::clearTracks() {
  settleClock();
  for (size_t t = 0; t < tracks_.size(); ++t) {
    if (!tracks_[t]) continue;
    auto old = std::move(tracks_[t]);
    tracks_[t].reset();
    dropQueue(old.get());
    queueEntry(Pending::End, old);
  }
  // Drained once, after all tracks are empty. Draining inside the loop would let a listener start
  // an animation on a higher track that the loop then clears.
  drain();
}

TrackEntry* SkeletonNode::getCurrent(int track) const {
  // Unlike checkTrack this logs nothing: asking about an unused or invalid track is simply
  // answered with null.
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[track].get();
}

bool SkeletonNode::hasQueued(int track) const {
  TrackEntry* e = getCurrent(track);
  return e && e->next_;
}

std::string SkeletonNode::getCurrentAnimationName(int track) const {
  TrackEntry* e = getCurrent(track);
  return e ? e->getAnimationName() : std::string();
}

std::string SkeletonNode::getShownAnimationName() const {
  // The test comes before the decrement, so the body sees size - 1 down to 0 and the unsigned
  // index never wraps inside it, even with no tracks.
  for (size_t t = tracks_.size(); t-- > 0;)
    if (tracks_[t]) return tracks_[t]->getAnimationName();
  return std::string();
}

std::string SkeletonNode::getFirstAnimationName() const {
  return data_->animations.empty() ? std::string() : data_->animations.front().name;
}

bool SkeletonNode::hasAnimation(const std::string& name) const {
  return data_->findAnimation(name) != nullptr;
}

// --- pose -----------------------------------------------------------------------------------------

void SkeletonNode::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void SkeletonNode::setBonesToSetupPose() {
  for (auto& b : bones_) {
    b->x = b->data_->x;
    b->y = b->data_->y;
    b->rotation = b->data_->rotation;
    b->scaleX = b->data_->scaleX;
    b->scaleY = b->data_->scaleY;
  }
  // The world poses still hold the old values at this point and are derived again at once.
  updateWorldTransform();
}

void SkeletonNode::setSlotsToSetupPose() {
  // Attachment names do not enter the bones' transforms, so the pose needs no recomputing.
  for (auto& s : slots_) s->attachment_ = s->data_->attachment;
}

void SkeletonNode::updateWorldTransform() {
  // Marks the pose as current, so ensurePose does nothing until another frame passes.
  frames_.touched = false;
  // Parents come before their children in the data, so one pass suffices.
  for (auto& b : bones_) {
    // Rotation and scale form the columns (a, b) for x and (c, d) for y, with scale applied before
    // rotation.
    float r = degreesToRadians(b->rotation);
    float cs = std::cos(r), sn = std::sin(r);
    AffineTransform local;
    local.a = cs * b->scaleX;
    local.b = sn * b->scaleX;
    local.c = -sn * b->scaleY;
    local.d = cs * b->scaleY;
    local.tx = b->x;
    local.ty = b->y;
    if (!b->parent_) {
      b->world_ = local;
      continue;
    }
    // Parent times local. A child at (0, 150) under a parent turned by 90 degrees (a 0, b 1, c -1,
    // d 0) lands at (-150, 0) relative to the parent's origin.
    const AffineTransform& p = b->parent_->world_;
    AffineTransform w;
    w.a = p.a * local.a + p.c * local.b;
    w.b = p.b * local.a + p.d * local.b;
    w.c = p.a * local.c + p.c * local.d;
    w.d = p.b * local.c + p.d * local.d;
    w.tx = p.a * local.tx + p.c * local.ty + p.tx;
    w.ty = p.b * local.tx + p.d * local.ty + p.ty;
    b->world_ = w;
  }
}

Bone* SkeletonNode::findBone(const std::string& name) {
  int i = data_->findBone(name);
  if (i < 0) return nullptr;
  // Recomputed even when no frame has passed, since x, rotation and the other local fields are
  // public and writing them sets no flag.
  updateWorldTransform();
  return bones_[i].get();
}

Slot* SkeletonNode::findSlot(const std::string& name) {
  int i = data_->findSlot(name);
  if (i < 0) return nullptr;
  updateWorldTransform();
  return slots_[i].get();
}

Vec2 SkeletonNode::getBoneWorldPosition(const Bone* bone) const {
  // A null bone stands for the skeleton's origin. The overload taking a name relies on this for
  // unknown bones.
  if (!bone) return convertToWorldSpace(Vec2());
  // Recomputes only when a frame has passed since the last pose; after writing local fields by
  // hand, call updateWorldTransform first.
  ensurePose();
  return convertToWorldSpace(bone->getWorldPosition());
}

Vec2 SkeletonNode::getBoneWorldPosition(const std::string& boneName) {
  return getBoneWorldPosition(findBone(boneName));
}

void SkeletonNode::queueEntry(int kind, const std::shared_ptr<TrackEntry>& entry) {
  // The queue shares ownership of the entry, so one that has already left its track is still alive
  // when its listener runs.
  pending_.push_back(Pending{static_cast<Pending::Kind>(kind), entry, nullptr});
}

void SkeletonNode::queueEvent(const std::shared_ptr<TrackEntry>& entry, const EventData* event) {
  // The event is held by plain pointer into the animation's data, which the node keeps alive
  // through data_.
  pending_.push_back(Pending{Pending::Event, entry, event});
}

void SkeletonNode::drain() {
  // Listeners may call methods that drain again. The flag turns those calls into no-ops, which
  // keeps delivery in queue order and the stack flat.
  if (draining_ || pending_.empty()) return;
  draining_ = true;
  retain();  // a listener may remove this node from its parent
  size_t delivered = 0;
  // The size is read anew on each pass, so notifications queued by listeners are delivered by this
  // same loop.
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (++delivered > kMaxNotifications) {
      logTagged(LogLevel::Error, kTag, "listeners keep restarting %s; notifications dropped",
                data_->skeletonFile.c_str());
      break;
    }
    // Copied, because a listener that queues more can make pending_ reallocate and leave a
    // reference dangling.
    Pending p = pending_[i];
    switch (p.kind) {
      case Pending::Start:
        // The function is copied before the call, since a listener may replace or clear itself and
        // would otherwise destroy the object being run. The cases below do the same.
        if (onStart_) { auto fn = onStart_; fn(p.entry.get()); }
        break;
      case Pending::End:
        if (onEnd_) { auto fn = onEnd_; fn(p.entry.get()); }
        break;
      case Pending::Complete:
        if (onComplete_) { auto fn = onComplete_; fn(p.entry.get()); }
        break;
      case Pending::Event:
        if (onEvent_) { auto fn = onEvent_; fn(p.entry.get(), *p.event); }
        break;
    }
  }
  // Also discards whatever the limit above left undelivered, and lets go of the entries the queue
  // kept alive.
  pending_.clear();
  draining_ = false;
  // Comes last because it may destroy the node; no member may be touched after it.
  release();
}

}  // namespace stage
