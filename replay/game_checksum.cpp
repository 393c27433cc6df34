/*
 * Hashes a match's game-deciding state into one 64-bit value. Each field's raw bytes go, in a
 * fixed order, through an FNV-1a hasher: the match's own fields, the player, the enemy count, each
 * enemy with its boarding fields, then the cannons, the ship, the shake and the circle.
 */
#include "replay/game_checksum.h"

#include <cstring>

#include "match/match.h"

namespace {
// FNV-1a over the exact bits of every value.
class Hasher {
 public:
  template <typename T>
  Hasher& operator<<(T value) {
    unsigned char bytes[sizeof(T)];
    // memcpy takes the value's bytes in memory order, so floats hash by their bit patterns and the
    // result follows the machine's byte order.
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 1099511628211ull;
    return *this;
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

void AddFigure(Hasher& h, const Character& c) {
  h << c.fallen << c.x << c.y << c.z << c.vx << c.vy << c.vz << c.movedX << c.movedY
    << c.shoveState << c.animFrame << c.frameTimer << c.stunTimer << c.leftFootX << c.leftFootY
    << c.rightFootX << c.rightFootY << c.leftTargetX << c.leftTargetY << c.rightTargetX
    << c.rightTargetY << c.leftStepping << c.rightStepping << c.airborne << c.onRope << c.angle;
}
}  // namespace

uint64_t GameChecksum(const Match& m) {
  Hasher h;
  h << int32_t(m.phase) << m.score << m.tutorialPage << m.random.State();
  AddFigure(h, m.player);
  // The count goes in before the enemies, so lists of different lengths whose fields happen to
  // line up still hash apart.
  h << uint64_t(m.enemies.size()) << m.waveTimer;
  for (const Enemy& e : m.enemies) {
    AddFigure(h, e);
    h << e.kind << e.targetX << e.targetY << e.ropeX << e.ropeY << e.anchorX << e.anchorY
      << e.boarding << e.retargetTimer << e.ropeSpeed << e.ropeDirX << e.ropeDirY;
  }
  const Cannons& c = m.cannons;
  h << c.countdown << c.warnLit << c.ballX << c.ballY << c.ballSpeed << c.lane << c.fromLeft;
  h << m.ship.roll << m.ship.rollSpeed;
  const Shake& s = m.shake;
  h << s.magnitude << s.decay << s.targetX << s.targetY << s.cameraX << s.cameraY;
  h << m.circle.scale << m.circle.closing;
  return h.value();
}
