#include "replay/game_checksum.h"

#include <cstring>

#include "characters/enemy.h"
#include "characters/enemy_list.h"
#include "characters/player.h"
#include "frontend/tutorial.h"
#include "game/death_circle.h"
#include "game/engine_screen.h"
#include "game/screen_shake.h"
#include "shell/random.h"
#include "world/cannons.h"
#include "world/ship.h"

namespace {
// FNV-1a over the exact bits of every value.
class Hasher {
 public:
  template <typename T>
  Hasher& operator<<(T value) {
    unsigned char bytes[sizeof(T)];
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

uint64_t GameChecksum(const EngineScreen& screen) {
  Hasher h;
  h << int32_t(screen.state) << screen.score << tutorialPage << RandomState();
  AddFigure(h, *screen.player);
  h << uint64_t(enemies.size()) << waveTimer;
  for (const Enemy* e : enemies) {
    AddFigure(h, *e);
    h << e->kind << e->targetX << e->targetY << e->ropeX << e->ropeY << e->anchorX << e->anchorY
      << e->boarding << e->retargetTimer << e->ropeSpeed << e->ropeDirX << e->ropeDirY;
  }
  const Cannons& c = *screen.cannons;
  h << c.countdown << c.warnLit << c.ballX << c.ballY << c.ballSpeed << c.lane << c.fromLeft;
  h << screen.ship->roll << screen.ship->rollSpeed;
  h << shakeMagnitude << shakeDecay << shakeTargetX << shakeTargetY << cameraX << cameraY;
  h << circleScale << circleClosing;
  return h.value();
}
