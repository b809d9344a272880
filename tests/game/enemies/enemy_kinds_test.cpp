// The enemy kinds table tells the truth about every enemy the shipped levels build: its tag's row names
// its class, and the row's family and boss flag are what its component is (the bot and the trace cast
// by them).
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/core/core.h"
#include "game/base/enemy_kinds.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_reader.h"
#include "game/content/level/level_template.h"
#include "game/enemies/boss_static_enemy.h"
#include "game/enemies/melee_enemy.h"
#include "game/enemies/shooting_enemy.h"

namespace Quorral {
namespace {

std::string className(const Enemy& e) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
  const std::string full = status == 0 && name ? name.get() : "";
  return full.substr(full.rfind(':') + 1);
}

TEST(EnemyKinds, EveryEnemyOfTheShippedLevelsIsWhatItsRowSays) {
  engine::Problems problems;
  auto levels = content::readLevelIndex(content::levelsDirectory() + "/index.json", problems);
  ASSERT_TRUE(levels) << problems.text();
  levels->push_back(content::levelPath("sandbox"));
  content::ArchetypeShelf shelf;
  std::set<EnemyKind> seen;
  for (const std::string& path : *levels) {
    auto level = content::readLevel(path, shelf, problems);
    ASSERT_TRUE(level) << problems.text();
    engine::Engine engine;
    engine::Engine::Running running(engine);
    engine::Node* root = content::levelTemplate(std::make_shared<const content::LevelDescription>(*level)).instantiate(engine.scene());
    for (Enemy* e : root->getComponentsInChildren<Enemy>()) {
      const EnemyKindInfo& row = describe(e->Kind());
      const std::string where = std::filesystem::path(path).stem().string() + ": " + e->node().name();
      EXPECT_EQ(row.name, className(*e)) << where;
      EXPECT_EQ(row.family == EnemyFamily::Melee, dynamic_cast<MeleeEnemy*>(e) != nullptr) << where;
      EXPECT_EQ(row.family == EnemyFamily::Shooting, dynamic_cast<ShootingEnemy*>(e) != nullptr) << where;
      EXPECT_EQ(row.boss, dynamic_cast<BossStaticEnemy*>(e) != nullptr) << where;
      seen.insert(e->Kind());
    }
  }
  EXPECT_EQ(seen.size(), enemyKinds().size()) << "every kind stands in a shipped level";
}

TEST(EnemyKinds, EachKindHasOneRowAndOneWord) {
  std::set<EnemyKind> kinds;
  std::set<std::string_view> words, names;
  for (const auto& k : enemyKinds()) {
    EXPECT_TRUE(kinds.insert(k.kind).second);
    EXPECT_TRUE(words.insert(k.word).second) << k.word;
    EXPECT_TRUE(names.insert(k.name).second) << k.name;
    EXPECT_EQ(&describe(k.kind), &k);
  }
}

}  // namespace
}  // namespace Quorral
