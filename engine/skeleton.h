#pragma once
// Skeletal animation: skeleton data read from a skeleton file and an atlas file, and a node that
// plays the data's animations on numbered tracks.
//
// Skeleton file (JSON; every list keeps its order, the first animation is the first listed):
//   {
//     "skeleton":   {"x": -60, "y": 0, "width": 120, "height": 200},   // bounds, optional
//     "bones":      [{"name": "root"},
//                    {"name": "head", "parent": "root", "x": 0, "y": 150,
//                     "rotation": 0, "scaleX": 1, "scaleY": 1}],       // parents come first
//     "slots":      [{"name": "face", "bone": "head", "attachment": "face"}],  // draw order
//     "skins":      [{"name": "Skin1",
//                     "attachments": [{"slot": "face", "name": "face", "region": "face_1",
//                                      "x": 0, "y": 0, "width": 40, "height": 40}]}],
//     "animations": [{"name": "Idle_EB", "duration": 1.5,
//                     "events": [{"name": "blink", "time": 0.5,
//                                 "int": 0, "float": 0, "string": ""}]}]
//   }
// Atlas file (JSON): the pictures the attachments' regions come from.
//   {"pages": [{"file": "old_man.png", "width": 256, "height": 256,
//               "regions": [{"name": "face_1", "x": 0, "y": 0, "width": 40, "height": 40}]}]}
// Units are skeleton units (y up; bone rotation in degrees, counter-clockwise); the load scale
// multiplies positions and sizes. An attachment's "region" defaults to its name. A file that is
// missing or does not parse gives a logged error and an empty skeleton.
//
// Tracks. setAnimation replaces what a track plays and drops its queue. addAnimation queues an
// entry that starts at the end of its predecessor plus delay (never before the predecessor
// starts): the end of a looping predecessor is the end of the loop in progress (one loop of it
// for an entry not yet playing), that of a non-looping one its duration, or now when that has
// passed. So a delay of 0 after a looping entry means "after one loop of it". On an empty track
// the entry becomes current at once and holds its first frame for delay seconds. A finished
// non-looping entry stays current, holding its last frame, until it is replaced or cleared.
//
// Listeners fire in this order: events of the animation (by time), complete (at the end of each
// loop, or once at the end), end (when the entry leaves its track), then start of the next entry.
// A listener may change tracks; its changes take effect at once and their notifications follow
// the ones already due.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base.h"
#include "engine/node.h"
#include "engine/scheduler.h"

namespace stage {

// ------------------------------------------------------------------------------------------------
// Data (immutable once loaded, shared by every node made from the same files)

struct BoneData {
  std::string name;
  int parent = -1;  // index into SkeletonData::bones, -1 for a root
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;            // index into SkeletonData::bones
  std::string attachment;  // set-up attachment, empty for none
};

struct AttachmentData {
  std::string slot;
  std::string name;
  std::string region;  // atlas region the picture comes from
  float x = 0, y = 0, width = 0, height = 0;  // box centred at (x, y) in the slot's bone space
};

struct SkinData {
  std::string name;
  std::vector<AttachmentData> attachments;
  const AttachmentData* find(const std::string& slot, const std::string& name) const;
};

struct EventData {
  std::string name;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<EventData> events;  // sorted by time
};

struct AtlasRegion {
  std::string name;
  std::string page;  // picture file of the page
  float x = 0, y = 0, width = 0, height = 0;
};

struct AtlasData {
  struct Page {
    std::string file;
    float width = 0, height = 0;
  };
  std::vector<Page> pages;
  std::vector<AtlasRegion> regions;
  const AtlasRegion* findRegion(const std::string& name) const;
};

class SkeletonData {
 public:
  // Limits of what a file may hold; anything beyond is an error.
  static constexpr size_t kMaxFileBytes = 8u << 20;
  static constexpr size_t kMaxItems = 4096;    // bones, slots, skins, animations, regions...
  static constexpr int kMaxNesting = 32;       // JSON nesting depth
  static constexpr float kMaxDuration = 1e6f;  // seconds
  static constexpr float kMaxCoordinate = 1e7f;

  // Files are cached by their full paths and the scale: many nodes share one load.
  // Never null; an empty data set (with a logged error) when the files cannot be used.
  static std::shared_ptr<const SkeletonData> load(const std::string& skeletonFile,
                                                  const std::string& atlasFile, float scale);
  // Parses file contents; null with *error set on failure. The atlas text may be empty.
  static std::shared_ptr<SkeletonData> parse(const std::string& skeletonJson,
                                             const std::string& atlasJson, float scale,
                                             std::string* error);
  static void clearCache();
  static size_t cacheSize();

  std::string skeletonFile, atlasFile;
  float scale = 1;
  Rect bounds;  // in scaled skeleton units; zero when the file names none
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<SkinData> skins;
  std::vector<AnimationData> animations;
  AtlasData atlas;

  int findBone(const std::string& name) const;
  int findSlot(const std::string& name) const;
  const SkinData* findSkin(const std::string& name) const;
  const AnimationData* findAnimation(const std::string& name) const;
};

// ------------------------------------------------------------------------------------------------
// Runtime pose

class SkeletonNode;

class Bone {
 public:
  const BoneData& getData() const { return *data_; }
  const std::string& getName() const { return data_->name; }
  Bone* getParent() const { return parent_; }

  // Local pose, relative to the parent bone; setToSetupPose restores the data's values.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;

  // World pose in the skeleton node's own space, as of the last pose update (every frame and
  // whenever a bone or slot is looked up).
  float getWorldX() const { return world_.tx; }
  float getWorldY() const { return world_.ty; }
  Vec2 getWorldPosition() const { return {world_.tx, world_.ty}; }
  float getWorldRotation() const;  // degrees, counter-clockwise
  float getWorldScaleX() const;
  float getWorldScaleY() const;
  const AffineTransform& getWorldTransform() const { return world_; }

 private:
  friend class SkeletonNode;
  const BoneData* data_ = nullptr;
  Bone* parent_ = nullptr;
  AffineTransform world_;
};

class Slot {
 public:
  const SlotData& getData() const { return *data_; }
  const std::string& getName() const { return data_->name; }
  Bone* getBone() const { return bone_; }
  // The attachment name shown, empty for none.
  const std::string& getAttachmentName() const { return attachment_; }
  void setAttachmentName(const std::string& name) { attachment_ = name; }
  // The shown attachment from the node's skin (falling back on a skin named "default").
  const AttachmentData* getAttachment() const;
  // Position of the slot's bone in the skeleton node's space.
  Vec2 getWorldPosition() const { return bone_->getWorldPosition(); }

 private:
  friend class SkeletonNode;
  const SlotData* data_ = nullptr;
  Bone* bone_ = nullptr;
  const SkeletonNode* owner_ = nullptr;
  std::string attachment_;
};

// ------------------------------------------------------------------------------------------------
// Tracks

class TrackEntry {
 public:
  const AnimationData& getAnimation() const { return *animation_; }
  const std::string& getAnimationName() const { return animation_->name; }
  int getTrackIndex() const { return track_; }
  bool getLoop() const { return loop_; }
  float getDuration() const { return animation_->duration; }
  // Seconds played (node time scale applied); negative while it waits on an empty track.
  float getTrackTime() const;
  // Position inside the animation: wraps when looping, held at the end otherwise.
  float getAnimationTime() const;
  // Seconds into its predecessor at which a queued entry starts.
  float getStartOffset() const { return static_cast<float>(offset_); }
  // The entry queued right after this one, or null.
  TrackEntry* getNext() const { return next_.get(); }
  // True once a non-looping entry reached its end.
  bool isComplete() const { return completed_; }

 private:
  friend class SkeletonNode;
  const SkeletonNode* owner_ = nullptr;
  const AnimationData* animation_ = nullptr;
  int track_ = 0;
  bool loop_ = false;
  double trackTime_ = 0;
  double offset_ = 0;
  bool completed_ = false;
  std::shared_ptr<TrackEntry> next_;
  // The loop number of the time its last play reached, which the next play starts from.
  double loopAt_ = std::numeric_limits<double>::quiet_NaN();
  double loopOfAt_ = 0;
  // A track time the entry can play up to (not including) without any notification: frames
  // that stay below it only move the time on. Unknown until the first play.
  double quietUntil_ = -std::numeric_limits<double>::infinity();
};

// ------------------------------------------------------------------------------------------------
// The node

class SkeletonNode : public Node {
 public:
  using EntryListener = std::function<void(TrackEntry* entry)>;
  using EventListener = std::function<void(TrackEntry* entry, const EventData& event)>;

  static constexpr int kMaxTracks = 32;

  // Never null: a file that cannot be used gives a node without bones or animations.
  static SkeletonNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                      float scale = 1);
  static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data);
  explicit SkeletonNode(std::shared_ptr<const SkeletonData> data);
  ~SkeletonNode() override;

  const SkeletonData& getSkeletonData() const { return *data_; }
  std::shared_ptr<const SkeletonData> getSharedData() const { return data_; }

  // --- skins ----------------------------------------------------------------------------------
  // False (and logged) for an unknown skin; the skin in force stays.
  bool setSkin(const std::string& name);
  const std::string& getSkinName() const;
  const SkinData* getSkin() const { return skin_; }

  // --- tracks ---------------------------------------------------------------------------------
  // Null (and logged, nothing changed) for an unknown animation name or a bad track index.
  TrackEntry* setAnimation(int track, const std::string& name, bool loop);
  TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
  void clearTracks();
  void clearTrack(int track = 0);
  // The entry playing on a track, or null. Entries stay valid while they are current or queued.
  TrackEntry* getCurrent(int track = 0) const;
  // Whether anything is queued after the current entry of a track.
  bool hasQueued(int track = 0) const;
  // The animation name playing on a track, empty when none.
  std::string getCurrentAnimationName(int track = 0) const;
  // The animation of the highest track that has an entry, empty when none: what a picture of the
  // node would name (the screens play most characters on track 1).
  std::string getShownAnimationName() const;
  // The first animation of the data, empty when it has none.
  std::string getFirstAnimationName() const;
  bool hasAnimation(const std::string& name) const;

  void setTimeScale(float scale) {
    timeScale_ = scale;
    frames_.left = 0;  // counted for the old scale's step
  }
  float getTimeScale() const { return timeScale_; }

  // --- listeners (node-wide, all tracks) ------------------------------------------------------
  void setStartListener(EntryListener fn) { onStart_ = std::move(fn); }
  void setEndListener(EntryListener fn) { onEnd_ = std::move(fn); }
  void setCompleteListener(EntryListener fn) { onComplete_ = std::move(fn); }
  void setEventListener(EventListener fn) { onEvent_ = std::move(fn); }

  // --- pose -----------------------------------------------------------------------------------
  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  // Null when there is no such bone or slot. The pose is brought up to date first.
  Bone* findBone(const std::string& name);
  Slot* findSlot(const std::string& name);
  // The pose is brought up to date first.
  const std::vector<std::unique_ptr<Bone>>& getBones() const {
    ensurePose();
    return bones_;
  }
  // Draw order.
  const std::vector<std::unique_ptr<Slot>>& getSlots() const {
    ensurePose();
    return slots_;
  }
  // Recomputes every bone's world pose from the local poses.
  void updateWorldTransform();
  // A bone's position in world space (through this node's own transform).
  Vec2 getBoneWorldPosition(const Bone* bone) const;
  Vec2 getBoneWorldPosition(const std::string& boneName);

  // Bounds from the skeleton file, in this node's space (the content size stays zero: the
  // node's position is the skeleton's origin).
  Rect getBounds() const { return data_->bounds; }

  // --- frame ----------------------------------------------------------------------------------
  void onEnter() override;
  void update(float dt) override;

 private:
  friend class TrackEntry;  // its times are brought up to date through the node
  struct Pending {
    enum Kind { Start, End, Complete, Event } kind;
    std::shared_ptr<TrackEntry> entry;
    const EventData* event;
  };
  static void dropQueue(TrackEntry* e);
  std::shared_ptr<TrackEntry> newEntry(int track, const AnimationData* anim, bool loop);
  bool checkTrack(int track, const char* what) const;
  const AnimationData* lookUp(const std::string& name, const char* what) const;
  // A frame that is not known to be silent.
  void play(double step, float dt);
  void advanceTrack(int track, double dt);
  // Notifications for trackTime going from `from` to `to` (events and completions).
  void playRange(const std::shared_ptr<TrackEntry>& entry, double from, double to);
  // The entry's quietUntil_ for its present time.
  static double quietFrom(const TrackEntry& entry);
  // Frames of `step` after this one that every track passes without a notification.
  uint32_t countQuietFrames(double step) const;
  // Adds the silent frames' steps to the tracks' times, one frame at a time as update would.
  void catchUpClock() const;
  // Before a change of tracks: the times brought up to date, the silent frames counted again.
  void settleClock() {
    catchUpClock();
    frames_.left = 0;
  }
  void queueEntry(int kind, const std::shared_ptr<TrackEntry>& entry);
  void queueEvent(const std::shared_ptr<TrackEntry>& entry, const EventData* event);
  void drain();

  // What every frame reads comes first, together. Frames known to pass silently add nothing
  // but their step, and that only when someone looks: the coming frames of step quietStep_
  // (frame time frames_.dt) that are silent (frames_.left), and those passed whose step the
  // tracks' times still lack (frames_.passed). The scheduler counts them itself. The frame's
  // update only advances the tracks; the world pose follows when someone looks
  // (frames_.touched: a frame passed since the pose was made).
  mutable CountedFrames frames_;
  float timeScale_ = 1;
  double quietStep_ = 0;
  void ensurePose() const {
    if (frames_.touched) const_cast<SkeletonNode*>(this)->updateWorldTransform();
  }
  std::shared_ptr<const SkeletonData> data_;
  const SkinData* skin_ = nullptr;
  std::vector<std::unique_ptr<Bone>> bones_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
  EntryListener onStart_, onEnd_, onComplete_;
  EventListener onEvent_;
  std::vector<Pending> pending_;
  bool draining_ = false;
};

}  // namespace stage
