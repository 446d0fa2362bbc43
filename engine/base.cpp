/*
 * Defines the named colours and the longer transform operations: inverting a transform and finding
 * the box around a transformed rectangle.
 */
#include "engine/base.h"

#include <algorithm>

namespace stage {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::GRAY{166, 166, 166};

const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::RED{255, 0, 0, 255};
const Color4B Color4B::GREEN{0, 255, 0, 255};
const Color4B Color4B::BLUE{0, 0, 255, 255};
const Color4B Color4B::YELLOW{255, 255, 0, 255};
const Color4B Color4B::ORANGE{255, 127, 0, 255};
const Color4B Color4B::GRAY{166, 166, 166, 255};

// Scaling by 2 with tx = 10 has determinant 4, so the inverse has a = 0.5 and tx = -20 / 4 = -5;
// it takes 12 back to 1.
AffineTransform AffineTransform::inverse() const {
  const float det = a * d - b * c;
  // A transform that flattens the plane has no inverse; identity avoids dividing by zero.
  if (det == 0) return identity();
  const float inv = 1.0f / det;
  AffineTransform r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = (c * ty - d * tx) * inv;
  r.ty = (b * tx - a * ty) * inv;
  return r;
}

// Rotation or mirroring can make any corner the extreme one, so all four are transformed and
// compared.
Rect AffineTransform::applyToRect(const Rect& rc) const {
  const Vec2 p[4] = {apply({rc.getMinX(), rc.getMinY()}), apply({rc.getMaxX(), rc.getMinY()}),
                     apply({rc.getMinX(), rc.getMaxY()}), apply({rc.getMaxX(), rc.getMaxY()})};
  // Starting from a real corner keeps the point 0,0 from stretching the box.
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace stage
