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
