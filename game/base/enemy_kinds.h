// The enemy kinds, each named once, in one table that the rest of the game and its tools read: the
// archetype shelf (which archetype names belong to which kind), the level file's "kind" values, the
// trace (the kind a record names), the bot (what it may fear of a figure) and the balance report (what
// killed the character). An enemy carries its kind as a tag (Enemy::Kind()).
//
//   const EnemyKindInfo& k = describe(enemy->Kind());   // k.name "MovingEnemy", k.word "walker"
//
// A new kind is an entry in EnemyKind, a row in ENEMY_KINDS and its component passing the tag
// (docs/level-format.md, "Adding a kind of enemy").
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Quorral {

enum class EnemyKind : std::uint8_t { Idle, Walker, Chaser, Gunner, Boss };

// What a kind's component is built on: its archetype's fields, its rules and the records it shares.
enum class EnemyFamily : std::uint8_t {
  Plain,     // stands until it dies (Enemy)
  Melee,     // walks or chases; its touch kills the character (MeleeEnemy)
  Shooting,  // fires from its post once its warning is up (ShootingEnemy)
};

struct EnemyKindInfo {
  EnemyKind kind;
  std::string_view name;  // its component's class, as the trace names it
  // Its "kind" in a level file and the first word of its archetypes' names (the plain kind's archetypes
  // are every name no other kind claims); what the balance report calls a death by its touch.
  std::string_view word;
  EnemyFamily family;
  bool boss;  // the one with the health bar: the loop cannot hold it, a bomb's blast kills it
};

inline constexpr std::array<EnemyKindInfo, 5> ENEMY_KINDS{{
    {EnemyKind::Idle, "IdleEnemy", "idle", EnemyFamily::Plain, false},
    {EnemyKind::Walker, "MovingEnemy", "walker", EnemyFamily::Melee, false},
    {EnemyKind::Chaser, "TargetingMovingEnemy", "chaser", EnemyFamily::Melee, false},
    {EnemyKind::Gunner, "StaticEnemy", "gunner", EnemyFamily::Shooting, false},
    {EnemyKind::Boss, "BossStaticEnemy", "boss", EnemyFamily::Shooting, true},
}};

constexpr std::span<const EnemyKindInfo> enemyKinds() { return ENEMY_KINDS; }

constexpr const EnemyKindInfo& describe(EnemyKind kind) {
  for (const auto& k : ENEMY_KINDS)
    if (k.kind == kind) return k;
  return ENEMY_KINDS.front();
}

}  // namespace Quorral
