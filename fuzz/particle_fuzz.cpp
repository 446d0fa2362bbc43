// Particle systems from arbitrary property lists: any numbers in the file, simulated for a while,
// must stay bounded and never reach undefined conversions.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/object.h"
#include "engine/particles.h"
#include "engine/value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  stage::PlistResult r = stage::parsePlist(reinterpret_cast<const char*>(data), size);
  if (!r.ok || r.root.getType() != stage::Value::Type::MAP) return 0;
  {
    stage::Ref<stage::ParticleSystemQuad> p(stage::ParticleSystemQuad::create(r.root.asValueMap()));
    for (int i = 0; i < 20; ++i) p->update(0.05f);
    if (p->getParticleCount() > p->getTotalParticles()) std::abort();
    for (const auto& particle : p->getParticles())
      if (std::isnan(particle.timeToLive)) std::abort();
  }
  stage::AutoreleasePool::instance().drain();
  return 0;
}
