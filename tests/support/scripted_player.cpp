#include "support/scripted_player.h"

#include <cmath>

#include "match/enemy.h"
#include "match/enemy_list.h"
#include "match/player.h"
#include "game/engine_screen.h"
#include "match/cannons.h"

// The scripted player. It keeps out of a lane that a cannonball is about to
// cross; otherwise it takes up a spot on the inner side of the nearest
// boarder on deck, some way off, so that the boarder chasing it walks into
// its shove and is sent toward the nearer open side. With `leave` set, it
// walks off the left side of the deck, clear of the obstacles.
StepInput ScriptedPlayerMove(const EngineScreen& screen, bool leave) {
  const Player& p = screen.match.player;
  const Cannons& cannons = screen.match.cannons;
  StepInput in;
  in.hasMouse = true;
  in.mouseX = 512;
  in.mouseY = 400;
  auto walkTo = [&](float x, float y) {
    const float dead = 3.0f;
    in.a = x < p.x - dead;
    in.d = x > p.x + dead;
    in.w = y < p.y - dead;
    in.s = y > p.y + dead;
  };

  if (leave) {
    walkTo(-100.0f, p.y > 390.0f && p.y < 560.0f ? 380.0f : p.y);
    in.mouseX = 0;
    in.mouseY = int32_t(p.y);
    return in;
  }

  // A warned or flying ball: leave its lane by the shorter way.
  float laneY = cannons.BallFlying() ? cannons.ballY : cannons.lanes[cannons.lane];
  if ((cannons.countdown < 3.3 || cannons.BallFlying()) && std::fabs(p.y - laneY) < 100.0f) {
    float up = laneY - 105.0f, down = laneY + 105.0f;
    bool goUp = (up > 135.0f && p.y < laneY) || down > 645.0f;
    walkTo(p.x, goUp ? up : down);
    return in;
  }

  const Enemy* target = nullptr;
  float best = 1e30f;
  for (const Enemy& e : screen.match.enemies) {
    if (e.boarding || e.airborne || e.fallen) continue;
    float d = (e.x - p.x) * (e.x - p.x) + (e.y - p.y) * (e.y - p.y);
    if (d < best) {
      best = d;
      target = &e;
    }
  }
  if (!target) {
    walkTo(512.0f, 200.0f);
    return in;
  }
  float distance = std::sqrt(best);
  float side = target->x < 512.0f ? 1.0f : -1.0f;
  float inner = (p.x - target->x) * side;
  in.mouseX = int32_t(target->x);
  in.mouseY = int32_t(target->y);
  if (inner < 25.0f) {
    // On the wrong side: go round the boarder, out of its reach.
    float aside = p.y < target->y ? -90.0f : 90.0f;
    if (target->y + aside < 140.0f || target->y + aside > 640.0f) aside = -aside;
    walkTo(target->x + side * 80.0f, target->y + aside);
  } else if (distance > 100.0f) {
    walkTo(target->x + side * 85.0f, target->y);
  }
  // The boarder walks into the shove while it takes effect.
  in.click = inner >= 25.0f && distance < 95.0f && p.shoveState != 1;
  return in;
}
