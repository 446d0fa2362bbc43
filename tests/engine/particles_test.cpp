// Particle motion: what a frame-by-frame update gives, whenever and however often the particles
// are looked at.
#include "engine/particles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/files.h"

using namespace stage;

namespace {

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::reset();
    FileUtils::getInstance()->setAssetRoot(MM_ASSET_DIR);
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
    Director::getInstance()->tick(0);
  }
  void TearDown() override { Director::reset(); }
  Scene* scene_ = nullptr;
};

// Every field, exactly.
std::vector<float> fieldsOf(const ParticleSystem& p) {
  std::vector<float> out;
  for (const ParticleSystem::Particle& q : p.getParticles()) {
    Vec2 at = p.particlePositionInNodeSpace(q);
    out.insert(out.end(), {at.x, at.y, q.velocity.x, q.velocity.y, q.color.r, q.color.g, q.color.b, q.color.a,
                           q.deltaColor.a, q.size, q.deltaSize, q.timeToLive});
  }
  return out;
}

TEST_F(ParticlesTest, AParticleMovesFadesAndShrinksAsItsSpeedGravityAndLifeSay) {
  // One particle, born in the first frame; every value below is exact in binary.
  ValueMap d{{"maxParticles", Value(1)},      {"duration", Value(0.1)},          {"particleLifespan", Value(1.0)},
             {"emissionRate", Value(100.0)},  {"angle", Value(0.0)},             {"speed", Value(100.0)},
             {"gravityy", Value(-100.0)},     {"startParticleSize", Value(10.0)}, {"finishParticleSize", Value(0.0)},
             {"finishColorRed", Value(0.0)},  {"positionType", Value(2)}};
  ParticleSystemQuad* p = ParticleSystemQuad::create(d);
  scene_->addChild(p);
  const float dt = 0.125f;
  // Looked at in some frames only: the others must not change what is seen.
  int frames = 0;
  for (int k : {1, 2, 5, 7}) {
    for (; frames < k; ++frames) Director::getInstance()->tick(dt);
    ASSERT_EQ(p->getParticleCount(), 1) << k;
    const ParticleSystem::Particle& q = p->getParticles()[0];
    EXPECT_EQ(q.velocity, Vec2(100, -12.5f * k)) << k;
    EXPECT_EQ(q.pos, Vec2(12.5f * k, -1.5625f * k * (k + 1) / 2)) << k;
    EXPECT_EQ(q.color.r, 1 - dt * k) << k;
    EXPECT_EQ(q.color.a, 1 - dt * k) << k;
    EXPECT_EQ(q.color.g, 1) << k;
    EXPECT_EQ(q.size, 10 - 1.25f * k) << k;
    EXPECT_EQ(q.timeToLive, 1 - dt * k) << k;
  }
  Director::getInstance()->tick(dt);  // its life is up
  EXPECT_EQ(p->getParticleCount(), 0);
  EXPECT_TRUE(p->getParticles().empty());
  EXPECT_TRUE(p->isFinished());
}

TEST_F(ParticlesTest, WhatIsSeenDoesNotDependOnWhenItWasLastLookedAt) {
  struct Look {
    const char* what;
    int every;  // frames between looks; 0: only at the checks
  };
  const Look looks[] = {{"every frame", 1}, {"every eleventh frame", 11}, {"only at the checks", 0}};
  // Frames of mixed steps, a change of gravity and of the particle count on the way, and
  // systems of the game's files (free, grouped, with deaths and rebirths).
  for (const char* file : {"CoinDoubleEffectContinue.plist", "DailyMissionpar_3.plist", "FlowParticle.plist"}) {
    std::vector<std::vector<float>> seen[3];
    for (int l = 0; l < 3; ++l) {
      Director::reset();
      scene_ = Scene::create();
      Director::getInstance()->runWithScene(scene_);
      Director::getInstance()->tick(0);
      ParticleSystemQuad* p = ParticleSystemQuad::create(file);
      p->setPosition(40, 60);
      scene_->addChild(p);
      for (int frame = 1; frame <= 900; ++frame) {
        if (frame == 330) p->setGravity(Vec2(30, -50));
        if (frame == 500) p->setTotalParticles(p->getTotalParticles() / 2);
        if (frame == 520) p->setPosition(80, 20);
        Director::getInstance()->tick(frame % 5 == 0 ? 1.0f / 30 : frame % 97 == 0 ? 0 : 1.0f / 60);
        if (looks[l].every && frame % looks[l].every == 0) p->getParticles();
        if (frame % 150 == 0 || frame == 340 || frame == 501) {
          seen[l].push_back(fieldsOf(*p));
          ASSERT_EQ(seen[l].back().size(), 12u * static_cast<size_t>(p->getParticleCount())) << file;
        }
      }
      ASSERT_FALSE(seen[l].front().empty()) << file;
    }
    EXPECT_EQ(seen[1], seen[0]) << file << ", " << looks[1].what;
    EXPECT_EQ(seen[2], seen[0]) << file << ", " << looks[2].what;
  }
}

}  // namespace

// Whole frames that wait unplayed against every frame played at once: births, random draws,
// clocks, the end of a finite emission and the removal on finish, for systems of every kind of
// position, changed along the way by the calls a game makes.
TEST_F(ParticlesTest, FramesThatWaitPlayAsIfEveryFrameHadBeenPlayed) {
  struct Case {
    const char* file;  // or a hand-made grouped system of finite duration
    bool autoRemove;
  };
  const Case cases[] = {{"FlowParticle.plist", false},
                        {"DailyMissionpar_3.plist", false},
                        {"CoinDoubleEffectContinue.plist", false},  // free: waits only while stopped
                        {"SmokeParticle.plist", true},
                        {nullptr, false}};
  // 0: every frame played at once; then waiting, looked at every frame, every thirteenth, at the
  // checks only.
  const int looks[] = {0, 1, 13, 0};
  for (const Case& c : cases) {
    std::vector<std::vector<float>> seen[4];
    for (int l = 0; l < 4; ++l) {
      ParticleSystem::setFramesWait(l != 0);
      Director::reset();
      scene_ = Scene::create();
      Director::getInstance()->runWithScene(scene_);
      Director::getInstance()->tick(0);
      ParticleSystemQuad* p =
          c.file ? ParticleSystemQuad::create(c.file)
                 : ParticleSystemQuad::create(ValueMap{{"maxParticles", Value(12)},
                                                       {"duration", Value(1.5)},
                                                       {"particleLifespan", Value(0.7)},
                                                       {"particleLifespanVariance", Value(0.3)},
                                                       {"speed", Value(40.0)},
                                                       {"speedVariance", Value(20.0)},
                                                       {"angleVariance", Value(180.0)},
                                                       {"positionType", Value(2)}});
      Ref<ParticleSystemQuad> hold(p);
      p->setAutoRemoveOnFinish(c.autoRemove);
      p->setPosition(40, 60);
      scene_->addChild(p);
      for (int frame = 1; frame <= 1200; ++frame) {
        if (frame == 200) p->stopSystem();
        if (frame == 330) p->start();
        if (frame == 450) p->setEmissionRate(p->getEmissionRate() * 2);
        if (frame == 520) p->setPosition(80, 20);
        if (frame == 603) p->pause();
        if (frame == 640) p->resume();
        if (frame == 700) p->resetSystem();
        if (frame == 820) p->setGravity(Vec2(30, -50));
        if (frame == 900) p->setTotalParticles(p->getTotalParticles() / 2);
        Director::getInstance()->tick(frame % 5 == 0 ? 1.0f / 30 : frame % 97 == 0 ? 0 : 1.0f / 60);
        if (looks[l] && frame % looks[l] == 0) p->getParticles();
        if (frame % 50 == 0 || frame == 199 || frame == 701) {
          // Each read in turn comes first, with frames waiting.
          float reads[3];
          for (int r = 0; r < 3; ++r) {
            const int which = (r + frame / 50) % 3;
            reads[which] = which == 0   ? p->getElapsed()
                           : which == 1 ? static_cast<float>(p->isActive())
                                        : static_cast<float>(p->getParticleCount());
          }
          std::vector<float> v = fieldsOf(*p);
          v.insert(v.end(), {reads[0], reads[1], reads[2], static_cast<float>(p->getParent() != nullptr)});
          seen[l].push_back(std::move(v));
        }
      }
    }
    ParticleSystem::setFramesWait(true);
    const std::string name = c.file ? c.file : "hand-made";
    ASSERT_EQ(seen[0].size(), 26u) << name;
    EXPECT_NE(seen[0][0].size(), 4u) << name << ": particles were seen";
    for (int l = 1; l < 4; ++l) EXPECT_EQ(seen[l], seen[0]) << name << ", looks " << l;
  }
}
